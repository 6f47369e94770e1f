/*
 * Runs a scene that wraps two others, draws both and then hands the director over to the incoming
 * one. Initialization takes the running scene as the outgoing one, onEnter starts the incoming
 * scene, and finish() schedules the replacement whose onExit completes the pair's lifecycle calls.
 * The fade drives this from a scheduled step that changes a colour layer's opacity, swaps the
 * scenes' visibility halfway and calls finish() at the end.
 */
#include "engine/scene/Transition.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/LayerColor.h"

#include <algorithm>

namespace engine {

namespace {
const char* kFinishKey = "transition_finish";
const char* kFadeKey = "transition_fade";
} // namespace

TransitionScene* TransitionScene::create(float duration, Scene* scene) {
    auto* t = new (std::nothrow) TransitionScene();
    if (t && t->initWithDuration(duration, scene)) {
        t->autorelease();
        return t;
    }
    delete t;
    return nullptr;
}

bool TransitionScene::initWithDuration(float duration, Scene* scene) {
    if (!scene) {
        ENGINE_ASSERT(false, "Argument scene must be non-nil");
        return false;
    }
    if (!Scene::init()) return false;
    _duration = duration;
    _inScene = scene;
    _outScene = Director::getInstance()->getRunningScene();
    if (!_outScene) _outScene = Scene::create(); // the first scene: fade from nothing
    // A scene cannot be both sides: it would get the enter and exit calls of both roles. The
    // failed init makes create() return null.
    if (_inScene == _outScene) {
        ENGINE_ASSERT(false, "Incoming scene must be different from the outgoing scene");
        return false;
    }
    sceneOrder();
    return true;
}

TransitionScene::~TransitionScene() = default;

void TransitionScene::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    // The scene visited second is drawn over the first.
    Scene* first = _isInSceneOnTop ? _outScene : _inScene;
    Scene* second = _isInSceneOnTop ? _inScene : _outScene;
    first->visit(renderer, transform, flags);
    second->visit(renderer, transform, flags);
}

void TransitionScene::finish() {
    // Repeated calls are harmless: the first one alone resets the incoming scene and schedules the
    // handover.
    if (_finished) return;
    _finished = true;
    _inScene->setVisible(true);
    _inScene->setPosition(0, 0);
    _inScene->setScale(1.0f);
    _inScene->setRotation(0.0f);
    _outScene->setVisible(false);
    // Next frame: hand over to the incoming scene.
    schedule(
        [this](float) {
            unschedule(kFinishKey);
            Director* d = Director::getInstance();
            // cleanup() reads this copy later to decide whether the outgoing scene is cleaned up
            // as well.
            _isSendCleanupToScene = d->isSendCleanupToScene();
            d->replaceScene(_inScene);
            // Undoes the hiding done by finish(), so the outgoing scene can be shown again if
            // something else still holds it.
            _outScene->setVisible(true);
        },
        0, 0, 0, kFinishKey);
}

void TransitionScene::hideOutShowIn() {
    _inScene->setVisible(true);
    _outScene->setVisible(false);
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    // Events stay off until onExit() turns them on again, so the two calls must stay paired.
    Director::getInstance()->getEventDispatcher()->setEnabled(false);
    _outScene->onExitTransitionDidStart();
    _inScene->onEnter();
}

void TransitionScene::onExit() {
    Scene::onExit();
    Director::getInstance()->getEventDispatcher()->setEnabled(true);
    _outScene->onExit();
    // The incoming scene already had its onEnter() when the transition started, so here it only
    // learns that the transition is over.
    _inScene->onEnterTransitionDidFinish();
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    if (_isSendCleanupToScene) _outScene->cleanup();
}

// ---- fade ----

TransitionFade* TransitionFade::create(float duration, Scene* scene) {
    return create(duration, scene, Color3B::BLACK);
}

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    auto* t = new (std::nothrow) TransitionFade();
    if (t && t->initWithDuration(duration, scene, color)) {
        t->autorelease();
        return t;
    }
    delete t;
    return nullptr;
}

bool TransitionFade::initWithDuration(float duration, Scene* scene) {
    return initWithDuration(duration, scene, Color3B::BLACK);
}

bool TransitionFade::initWithDuration(float duration, Scene* scene, const Color3B& color) {
    if (!TransitionScene::initWithDuration(duration, scene)) return false;
    _color = color;
    return true;
}

void TransitionFade::onEnter() {
    TransitionScene::onEnter();
    // Entering again restarts the fade from the beginning; the colour layer from the first entry
    // is reused.
    _elapsed = 0;
    _swapped = false;
    _inScene->setVisible(false);
    if (!_layer) {
        _layer = LayerColor::create(Color4B(_color.r, _color.g, _color.b, 0));
        addChild(_layer, 2);
    }
    _layer->setOpacity(0);
    schedule([this](float dt) { step(dt); }, kFadeKey);
}

// With a duration of 1 s, 0.25 s elapsed gives k = 0.5 and opacity 127 on the way up; 0.75 s gives
// k = 0.5 again and 127 on the way down. A duration of 0 gives t = 1 and k = 1, so the first step
// swaps the scenes, clears the layer and finishes.
void TransitionFade::step(float dt) {
    _elapsed += dt;
    float half = _duration / 2;
    float t = _duration > 0 ? _elapsed / _duration : 1.0f;
    if (t < 0.5f) {
        float k = half > 0 ? _elapsed / half : 1.0f;
        _layer->setOpacity(static_cast<uint8_t>(std::clamp(k, 0.0f, 1.0f) * 255));
        return;
    }
    // Runs once, near full opacity, where the swap is covered. One long frame that jumps past the
    // end still passes here before finish().
    if (!_swapped) {
        _swapped = true;
        hideOutShowIn();
    }
    float k = half > 0 ? (_elapsed - half) / half : 1.0f;
    _layer->setOpacity(static_cast<uint8_t>((1.0f - std::clamp(k, 0.0f, 1.0f)) * 255));
    // The tolerance accepts a sum of float steps that ends just short of the duration.
    if (t >= 1.0f - 1e-6f) {
        unschedule(kFadeKey);
        finish();
    }
}

uint8_t TransitionFade::getFadeOpacity() const {
    return _layer ? _layer->getOpacity() : 0;
}

void TransitionFade::onExit() {
    TransitionScene::onExit();
    // Needed when the scene is left before the fade has ended, since step() then never removed its
    // own schedule.
    unschedule(kFadeKey);
}

} // namespace engine
