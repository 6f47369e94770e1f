/*
 * Shows two timed brand screens, each of which hands control on through a callback. DefaultScene
 * is built from a continuation: init stores it, puts the logo on the white and starts a sequence
 * whose last step is runDelegate. prepareFirstFrame is static and works without a DefaultScene, so
 * it can run ahead of it and needs just a ready GL view. gifLastFrameCallBack is a second, longer
 * ending that goes through the same runDelegate. TomzelLoadingScene takes its timing from a
 * layout's timeline instead and calls its callback from the last frame.
 */
#include "pages/DefaultScene.h"

#include "AppFramework/Create.h"
#include "AppFramework/ScreenFit.h"
#include "ads/XNAdsManager.h"
#include "audio/XNAudioUtil.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/platform/GLView.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/studio/LayoutReader.h"
#include "engine/studio/Timeline.h"
#include "engine/ui/Helper.h"

#include <GLES2/gl2.h>

#include <new>

namespace {
constexpr const char* kTag = "DefaultScene";

// The visible area need not start at 0,0, so its origin is added: origin (0, 80) and size 640 x
// 960 give (320, 560).
engine::Vec2 visibleCentre() {
    auto* director = engine::Director::getInstance();
    engine::Size visible = director->getVisibleSize();
    return director->getVisibleOrigin() + engine::Vec2(visible.width * 0.5f, visible.height * 0.5f);
}

// The splash's opaque white, the size of the visible area, centred on it.
engine::LayerColor* whiteScreen() {
    engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    engine::LayerColor* white =
        engine::LayerColor::create(engine::Color4B(255, 255, 255, 255), visible.width, visible.height);
    // With the anchor ignored the position would be the layer's lower left corner; honouring the
    // 0.5, 0.5 anchor puts its middle on the centre.
    white->setIgnoreAnchorPointForPosition(false);
    white->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    white->setPosition(visibleCentre());
    return white;
}
} // namespace

void DefaultScene::prepareFirstFrame() {
    auto* director = engine::Director::getInstance();
    engine::GLView* view = director->getOpenGLView();
    if (!view || !view->isOpenGLReady()) return; // nothing to upload to or draw with
    if (auto* cache = director->getTextureCache()) cache->addImage(kLogo); // a missing logo is logged there
    // The first frame's white drawn once (that frame clears it): its program compiles and the GL driver
    // makes its draw routine for it now, not in the first frame. The logo is not drawn there (its fade
    // starts from 0).
    engine::RefPtr<engine::Node> white(whiteScreen());
    engine::Renderer* renderer = director->getRenderer();
    renderer->beginFrame();
    white->visit(renderer, engine::Mat4::IDENTITY, 0);
    renderer->render();
    // Hands the queued GL commands to the driver without waiting for them to finish.
    glFlush();
}

engine::Scene* DefaultScene::sceneWithDelegate(const std::function<void()>& continuation) {
    engine::Scene* scene = engine::Scene::create();
    if (DefaultScene* layer = createWithDelegate(continuation)) scene->addChild(layer);
    return scene;
}

DefaultScene* DefaultScene::createWithDelegate(const std::function<void()>& continuation) {
    return appFramework::autoreleased(new (std::nothrow) DefaultScene(), [&](DefaultScene* layer) {
        return layer->initWithDelegate(continuation);
    });
}

DefaultScene::DefaultScene() {
    // Asks for the voice clip while the splash is being built, ahead of its use.
    XNAudioUtil::getInstance()->preloadEffect(kVoice);
}

DefaultScene::~DefaultScene() {
    // The children go first because they hold their textures: the base destructor would release
    // them only after this body, too late for the cache to drop those textures as unused.
    removeAllChildren();
    if (auto* cache = engine::Director::getInstance()->getTextureCache()) cache->removeUnusedTextures();
}

bool DefaultScene::initWithDelegate(const std::function<void()>& continuation) {
    if (!engine::Layer::init()) return false;
    setDelegate(continuation);
    engine::Vec2 centre = visibleCentre();
    // Added before the logo at the same z order, so the logo is drawn over it.
    addChild(whiteScreen());

    // The continuation runs at 1.95 s (1.2 fade + 0.75 hold). This sequence is used just when the
    // logo loads; the other branch builds its own, without the fade.
    auto* sequence =
        engine::Sequence::create(engine::FadeIn::create(kFadeIn), engine::DelayTime::create(kHold),
                                 engine::CallFunc::create([this] { runDelegate(); }));
    if (engine::Sprite* logo = engine::Sprite::create(kLogo)) {
        // Starts invisible, so the logo does not flash at full strength before the fade begins.
        logo->setOpacity(0);
        logo->setPosition(centre);
        addChild(logo);
        logo->runAction(sequence);
    } else {
        // Without the logo the same timing runs on the layer, so the splash still ends.
        engine::logMessage(engine::LogLevel::Warn, kTag, "no splash logo %s", kLogo);
        runAction(engine::Sequence::create(engine::DelayTime::create(kFadeIn + kHold),
                                           engine::CallFunc::create([this] { runDelegate(); })));
    }
    XNAdsManager::getInstance()->hideBannerAds();
    return true;
}

void DefaultScene::runDelegate() {
    // An empty continuation is allowed; the splash then stays until something else replaces it.
    if (_delegate) _delegate();
}

void DefaultScene::gifLastFrameCallBack(engine::Node* gif) {
    XNAudioUtil::getInstance()->stopBackGroundMusic();
    engine::Vec2 centre = visibleCentre();
    // The reference is copied into the last callback, which keeps the GIF node alive for the whole
    // ending, even if it leaves its parent meanwhile. A null gif is accepted.
    engine::RefPtr<engine::Node> gifNode(gif);
    // Counted from the call: the title sound at 1 s, the logo fully shown at 3 s, the continuation
    // at 5 s. The GIF node is removed after the continuation has run.
    auto* ending = engine::Sequence::create(
        engine::DelayTime::create(1.0f),
        engine::CallFunc::create([] { XNAudioUtil::getInstance()->playEffect(kTitleSound, false); }),
        engine::FadeIn::create(2.0f), engine::CallFunc::create([] {}), engine::DelayTime::create(2.0f),
        engine::CallFunc::create([this, gifNode] {
            runDelegate();
            if (gifNode) gifNode->removeFromParent();
        }));
    if (engine::Sprite* logo = engine::Sprite::create(kGifEndingLogo)) {
        logo->setPosition(centre.x, centre.y - 250);
        logo->setOpacity(0);
        addChild(logo);
        logo->runAction(ending);
    } else {
        engine::logMessage(engine::LogLevel::Warn, kTag, "no logo %s", kGifEndingLogo);
        // The same sequence on the layer keeps the sound and the continuation at their times.
        runAction(ending);
    }
}

void DefaultScene::onEnter() {
    engine::Layer::onEnter();
}

void DefaultScene::onExit() {
    engine::Layer::onExit();
}

// Null when the layer can't be built, for example when the layout does not load; the callback is
// not called then, so the caller has to test the result and move on itself.
engine::Scene* TomzelLoadingScene::create(const std::function<void()>& callback) {
    auto* layer = new (std::nothrow) TomzelLoadingScene();
    if (!layer || !layer->init(callback)) {
        delete layer;
        return nullptr;
    }
    // Gives up the reference from new; from here the scene keeps the layer alive as its child.
    layer->autorelease();
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(layer);
    return scene;
}

bool TomzelLoadingScene::init(const std::function<void()>& callback) {
    if (!engine::Layer::init()) return false;
    auto* reader = engine::studio::LayoutReader::getInstance();
    _layout = reader->createNode(kLayout);
    if (!_layout) return false;
    // The size is set before doLayout, which arranges the children by it.
    _layout->setContentSize(appFramework::SCREEN_SIZE);
    engine::ui::Helper::doLayout(_layout);
    addChild(_layout);
    if (engine::studio::Timeline* timeline = reader->createTimeline(kLayout)) {
        _layout->runAction(timeline);
        timeline->play("in", false);
        timeline->setLastFrameCallFunc([timeline, callback] {
            timeline->clearLastFrameCallFunc();
            if (callback) callback();
        });
    }
    return true;
}
