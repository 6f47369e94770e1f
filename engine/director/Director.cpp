/*
 * Drives the engine frame by frame and changes scenes between the updates and the drawing. Calls
 * such as pushScene and popScene edit the _scenes stack and leave the scene to show in _nextScene;
 * runFrame later passes control to setNextScene, which makes it the running one. Both mainLoop, on
 * measured time, and step, on fixed time, end in runFrame. drawScene rebuilds the projection from
 * the window size for each frame it draws, so a changed design size needs no extra call.
 */
#include "engine/director/Director.h"

#include "engine/actions/ActionManager.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/GLView.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

Director* Director::getInstance() {
    // Held through a plain pointer, so no destructor runs at program exit.
    static Director* director = new Director();
    return director;
}

Director::Director() {
    _scheduler = new Scheduler();
    _actionManager = new ActionManager();
    _eventDispatcher = new EventDispatcher();
    _renderer = new Renderer();
    _textureCache = new TextureCache();
}

// ---- scenes ----

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        ENGINE_ASSERT(
            false, "This command can only be used to start the Director. There is already a scene present.");
        return;
    }
    // replaceScene calls back into this method only when nothing is running, so the two cannot
    // loop.
    if (_runningScene) {
        replaceScene(scene);
        return;
    }
    pushScene(scene);
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        ENGINE_ASSERT(false, "the scene should not be null");
        return;
    }
    if (!_runningScene && _scenes.empty()) {
        runWithScene(scene);
        return;
    }
    if (scene == _nextScene) return;
    if (_nextScene) {
        // A replacement that never ran: drop it cleanly.
        if (_nextScene->isRunning()) _nextScene->onExit();
        // Must come before the pop below, which may drop the last reference to the pending scene.
        _nextScene->cleanup();
        _nextScene = nullptr;
    }
    _sendCleanupToScene = true;
    // Swaps the top entry and keeps the depth: [A, B] becomes [A, C], with A still there to return
    // to.
    if (!_scenes.empty()) _scenes.popBack();
    _scenes.pushBack(scene);
    _nextScene = scene;
}

void Director::pushScene(Scene* scene) {
    if (!scene) return;
    // The covered scene stays on the stack for a later return, so it has to exit without cleanup.
    _sendCleanupToScene = false;
    _scenes.pushBack(scene);
    _nextScene = scene;
}

void Director::popScene() {
    if (_scenes.size() <= 1) {
        logMessage(LogLevel::Warn, "director", "popScene: the only scene cannot be popped; it keeps running");
        return;
    }
    // If this pops the running scene, _runningScene still holds it until setNextScene has sent its
    // exit calls.
    _scenes.popBack();
    _sendCleanupToScene = true;
    _nextScene = _scenes.back();
}

void Director::popToRootScene() {
    while (_scenes.size() > 1) {
        Scene* top = _scenes.back();
        // The running scene is only popped here, since setNextScene sends its exit calls. With [A,
        // B, C] and C running, C is popped untouched, B is cleaned up on the spot, and A becomes
        // _nextScene.
        if (top != _runningScene) {
            if (top->isRunning()) {
                top->onExitTransitionDidStart();
                top->onExit();
            }
            top->cleanup();
        }
        _scenes.popBack();
    }
    if (!_scenes.empty() && _scenes.back() != _runningScene) {
        _sendCleanupToScene = true;
        _nextScene = _scenes.back();
    }
}

bool Director::isRunningSceneTransition() const {
    if (_nextScene) return _nextScene->isTransition();
    return _runningScene && _runningScene->isTransition();
}

void Director::setNextScene() {
    bool runningIsTransition = _runningScene && _runningScene->isTransition();
    bool newIsTransition = _nextScene && _nextScene->isTransition();
    // Keeps the outgoing scene alive while _runningScene is reassigned; it is let go before the
    // new scene enters.
    RefPtr<Scene> old = _runningScene;
    // When a transition comes in, the old scene gets neither exit calls nor cleanup at this point.
    if (!newIsTransition && old) {
        old->onExitTransitionDidStart();
        old->onExit();
        if (_sendCleanupToScene) old->cleanup();
    }
    _runningScene = _nextScene;
    // Cleared before onEnter, so a scene change requested from there stays pending for the next
    // frame instead of being wiped.
    _nextScene = nullptr;
    old.reset();
    // After a transition the incoming scene gets no enter calls from here, whereas any other
    // change sends both.
    if (!runningIsTransition && _runningScene) {
        _runningScene->onEnter();
        _runningScene->onEnterTransitionDidFinish();
    }
}

void Director::end() {
    if (_runningScene) {
        _runningScene->onExitTransitionDidStart();
        _runningScene->onExit();
        _runningScene->cleanup();
        _runningScene.reset();
    }
    _nextScene = nullptr;
    _scenes.clear();
    _ended = true;
}

// ---- frames ----

void Director::startAnimation() {
    // May run on another thread: the frame loop restarts its clock when it sees the flag.
    _restartFrameClock.store(true);
    // Stored after the restart flag, so a loop that sees animation on also sees the request to
    // restart its clock.
    _animating.store(true);
}

void Director::pause() {
    _paused = true;
}

void Director::resume() {
    _paused = false;
    // Makes the next mainLoop frame use the nominal interval instead of a measured gap.
    _lastFrameTime = -1;
}

void Director::mainLoop() {
    if (!_animating.load()) return;
    double now = Clock::getInstance()->monotonic();
    if (_restartFrameClock.exchange(false)) _lastFrameTime = -1;
    // A negative _lastFrameTime means there is no earlier frame to measure from. With an interval
    // of 1/60 that frame gets about 0.0167 s, however long the loop stood still.
    float dt = _lastFrameTime < 0 ? static_cast<float>(_animationInterval)
                                  : static_cast<float>(now - _lastFrameTime);
    if (dt < 0) dt = 0;
    _lastFrameTime = now;
    runFrame(dt);
}

void Director::step(int frames) {
    for (int i = 0; i < frames; ++i) {
        // The clock is advanced even while animation is stopped and the frame is skipped: step(3)
        // adds 3/60 = 0.05 s either way.
        Clock::getInstance()->advance(kFixedFrame);
        if (!_animating.load()) continue;
        runFrame(static_cast<float>(kFixedFrame));
    }
}

void Director::runFrame(float dt) {
    Ref::setEngineThread();
    _deltaTime = dt;
    _scheduler->runFunctionsToPerform();
    if (!_paused) {
        _scheduler->update(dt);
        _actionManager->update(dt);
    }
    if (_glView) _glView->pollEvents();
    // Done after the updates and input, so a scene is not swapped out in the middle of them, and a
    // change they request is drawn in this same frame.
    if (_nextScene) setNextScene();
    drawScene();
    if (_afterDraw) _afterDraw();
    // Comes after the hook, so objects autoreleased during the frame are still there for it.
    AutoreleasePool::getInstance()->clear();
    ++_totalFrames;
}

void Director::drawScene() {
    if (!_glView || !_glView->isOpenGLReady()) return;
    _glView->makeCurrent();
    // Has to precede setProjection, which overwrites the top projection entry and needs that to be
    // the bottom one.
    resetMatrixStack();
    setProjection();
    _renderer->beginFrame();
    if (_runningScene) _runningScene->visit(_renderer, Mat4::IDENTITY, 0);
    _renderer->render();
    _glView->swapBuffers();
    GLProgram::releaseCompiler(); // what this frame compiled is linked; the driver's compiler state goes
}

void Director::reset() {
    // Runs first so that exit and cleanup code still finds its schedules, actions and listeners;
    // whatever it leaves behind is dropped below.
    end();
    _ended = false;
    _scheduler->unscheduleAll();
    _scheduler->removeAllFunctionsToBePerformed();
    _actionManager->removeAllActions();
    _eventDispatcher->removeAllEventListeners();
    NotificationCenter::getInstance()->clear();
    _paused = false;
    _animating.store(true);
    _animationInterval = kFixedFrame;
    _lastFrameTime = -1;
    _totalFrames = 0;
    _afterDraw = nullptr;
    resetMatrixStack();
    _renderer->clear();
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    if (_textureCache) _textureCache->purge();
    GLProgramState::purgeSharedStates();
    GLProgramCache::getInstance()->removeCustomPrograms();
    // Last, so that anything autoreleased by the steps above goes too.
    AutoreleasePool::getInstance()->clear();
}

// ---- view ----

void Director::setOpenGLView(GLView* view) {
    if (view == _glView) return;
    _glView = view;
    if (_glView) {
        setViewport();
        setProjection();
    }
}

Size Director::getWinSize() const {
    if (!_glView) return Size(640, 960);
    Size s = _glView->getDesignResolutionSize();
    // A design size with a zero or negative side counts as unset, and the frame size stands in for
    // it.
    if (s.width <= 0 || s.height <= 0) return _glView->getFrameSize();
    return s;
}

Size Director::getWinSizeInPixels() const {
    if (!_glView) return getWinSize();
    return _glView->getFrameSize();
}

Size Director::getVisibleSize() const {
    return _glView ? _glView->getVisibleSize() : getWinSize();
}

Vec2 Director::getVisibleOrigin() const {
    return _glView ? _glView->getVisibleOrigin() : Vec2::ZERO;
}

Vec2 Director::convertToGL(const Vec2& p) const {
    if (_glView) return _glView->frameToDesign(p);
    // Without a view only the y axis flips: at the default height of 960, y = 100 becomes 860.
    // Applying it twice gives the original point.
    return Vec2(p.x, getWinSize().height - p.y);
}

Vec2 Director::convertToUI(const Vec2& p) const {
    if (_glView) return _glView->designToFrame(p);
    return Vec2(p.x, getWinSize().height - p.y);
}

void Director::setProjection() {
    Size s = getWinSize();
    loadMatrix(MatrixStackType::Projection, Mat4::orthographic(0, s.width, 0, s.height, -1024, 1024));
}

void Director::setViewport() {
    if (_glView) _glView->applyViewport();
}

// ---- matrices ----

std::vector<Mat4>& Director::stack(MatrixStackType type) {
    switch (type) {
    case MatrixStackType::ModelView:
        return _modelView;
    case MatrixStackType::Projection:
        return _projection;
    default:
        return _texture;
    }
}

const std::vector<Mat4>& Director::stack(MatrixStackType type) const {
    return const_cast<Director*>(this)->stack(type);
}

void Director::pushMatrix(MatrixStackType type) {
    auto& s = stack(type);
    // Copies the current top, so later multiplications build on the parent matrix and popMatrix
    // brings it back.
    s.push_back(s.back());
}

void Director::popMatrix(MatrixStackType type) {
    auto& s = stack(type);
    if (s.size() > 1)
        s.pop_back();
    else
        ENGINE_ASSERT(false, "matrix stack underflow");
}

void Director::loadIdentityMatrix(MatrixStackType type) {
    stack(type).back() = Mat4::IDENTITY;
}

void Director::loadMatrix(MatrixStackType type, const Mat4& m) {
    stack(type).back() = m;
}

void Director::multiplyMatrix(MatrixStackType type, const Mat4& m) {
    // The new matrix goes on the right, so with column vectors it acts before what is already on
    // the stack.
    stack(type).back() = stack(type).back() * m;
}

const Mat4& Director::getMatrix(MatrixStackType type) const {
    return stack(type).back();
}

void Director::resetMatrixStack() {
    _modelView.assign(1, Mat4::IDENTITY);
    // Only cut back to its bottom entry, whose value survives; the other two stacks restart from
    // identity.
    _projection.resize(1);
    _texture.assign(1, Mat4::IDENTITY);
}

} // namespace engine
