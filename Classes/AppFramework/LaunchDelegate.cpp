/*
 * Brings the engine up to a running splash and fits the design to the screen. Preparation (view,
 * resolution, search paths, stored records) comes first and may be run early by the host;
 * finishing then starts the splash, arranges the building and preloading of the home scene, and
 * tells the ads manager that the engine is ready. _prepared links the two steps, so that one
 * launch prepares once. The screen fit writes shared globals that the asset folders depend on.
 */
#include "AppFramework/LaunchDelegate.h"

#include "AppFramework/Localization.h"
#include "AppFramework/ScreenFit.h"
#include "Competition/Catalogue/MatchActManager.h"
#include "Component/controller/SceneEnter.h"
#include "Component/helper/AppHelper.h"
#include "ads/XNAdsManager.h"
#include "data/Coin.h"
#include "data/IRCManager.h"
#include "depends/component/data/GameData.h"
#include "pages/DefaultScene.h"

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/GLView.h"
#include "engine/platform/HeadlessGLView.h"
#include "engine/platform/UserDefault.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace appFramework {

namespace {
constexpr float kDefaultFrameWidth = 640, kDefaultFrameHeight = 960;
}

LaunchDelegate::LaunchDelegate() = default;
LaunchDelegate::~LaunchDelegate() = default;

void LaunchDelegate::initGLContextAttrs() {
    engine::GLContextAttrs attrs;
    attrs.redBits = attrs.greenBits = attrs.blueBits = attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    engine::GLView::setGLContextAttrs(attrs);
}

void LaunchDelegate::applicationWillFinishLaunching() {
    // A second call in the same launch returns here, so the relocks and the payment below are not
    // repeated.
    if (_prepared) return;
    _prepared = true;
    auto* director = engine::Director::getInstance();
    // A view set beforehand is kept; without one a headless view is tried, then one without a
    // context, both 640 x 960.
    if (!director->getOpenGLView()) {
        engine::Size frame(kDefaultFrameWidth, kDefaultFrameHeight);
        engine::GLView* view = engine::HeadlessGLView::create(frame);
        if (!view) view = engine::GLView::createWithoutContext(frame);
        view->setViewName("rink-salon");
        director->setOpenGLView(view);
    }
    setAnimationInterval(1.0 / 60.0);
    director->getTextureCache()->setUnusedBudget(kUnusedTextureBudget);
    // Localization picks its folders by RESOLUTION_TYPE and the view's frame size, so the view and
    // the fit must be ready before it is used below.
    _initialResolution();
    srand48(static_cast<long>(engine::Clock::getInstance()->nowSeconds()));

    {
        // The start's records (the language on a first start, the run's relocks, the first-install time,
        // coins owed by an earlier run) go to disk in one commit, in the order they are written.
        engine::UserDefault::Group records;
        Localization::getInstance()->setSearchPaths({"/csb", "/content"});

        IRCManager::getInstance()->initConfig("configs/Tomzel0016_IRC_CN.csv");
        IRCManager::getInstance()->unPurchaseAll(IRCManager::REWARD);
        MatchActManager::getInstance()->unPurchaseAllAct();
        IRCManager::getInstance()->unPurchaseAll(IRCManager::GAME);

        auto* store = engine::UserDefault::getInstance();
        // "0" stands for a missing entry, so the time is written on the first start and kept on
        // later ones.
        if (store->getStringForKey(kFirstInstallTimeKey, "0") == "0") {
            store->setStringForKey(kFirstInstallTimeKey, AppHelper::currentTimeMillisString());
            store->flush();
        }
        Coin::getInstance()->payOwedFromEarlierRun();
    }

    DefaultScene::prepareFirstFrame();
}

bool LaunchDelegate::applicationDidFinishLaunching() {
    applicationWillFinishLaunching(); // done already when the host called it while the Java part started
    // Cleared so that a further launch through the same object prepares again.
    _prepared = false;
    auto* director = engine::Director::getInstance();

    // The splash hands over to the title page of the scene table (filled before the start-up), built
    // while the splash holds its logo.
    SceneEnter::SceneCreator title =
        SceneEnter::getInstance()->buildAhead(SceneEnter::SCENE_HOME, kTitleBuildDelay);
    // The creator is captured by copy, because the splash calls it after this method has returned.
    engine::Scene* splash =
        DefaultScene::sceneWithDelegate([title] { engine::Director::getInstance()->replaceScene(title()); });
    director->runWithScene(splash);
    // The title page's pictures decode on the texture cache's worker while the logo fades in.
    SceneEnter::getInstance()->preloadLater(SceneEnter::SCENE_HOME, kTitlePreloadDelay);

    SingleTon<GameData>::getInstance()->setLaunchTime(
        static_cast<int>(AppHelper::currentTimeMillis() / 1000));
    XNAdsManager::getInstance()->setEnginePrepared(true);
    return true;
}

void LaunchDelegate::applicationDidEnterBackground() {
    engine::Director::getInstance()->stopAnimation();
}

void LaunchDelegate::applicationWillEnterForeground() {
    engine::Director::getInstance()->startAnimation();
}

void LaunchDelegate::_initialResolution() {
    auto* view = engine::Director::getInstance()->getOpenGLView();
    if (!view) return;
    engine::Size frame = view->getFrameSize();
    if (frame.width == 2436 || frame.height == 2436) IPHONE_X = true;
    // With high definition off, RESOLUTION_TYPE keeps its value; so it does on an iPad whose sides
    // are both under 2048.
    if (isEnableHDDisplay()) {
        engine::Platform platform = getTargetPlatform();
        if (platform == engine::Platform::IPad) {
            if (frame.width >= 2048 || frame.height >= 2048) RESOLUTION_TYPE = 1;
        } else {
            RESOLUTION_TYPE = 0;
        }
    }
    DESIGN_SIZE = initDesignSize();
    engine::Size fittedSize = CFSize(DESIGN_SIZE);
    float rx = frame.width / fittedSize.width;
    float ry = frame.height / fittedSize.height;
    // The smaller ratio lets the whole design fit, the larger one covers the whole frame. With a
    // fitted size of 640 x 960 and a 1080 x 1920 frame they are 1.6875 and 2, SCREEN_SIZE is 640 x
    // 1137.8 and DESIGN_OFFSET is 0 x 88.9.
    DESIGN_SCALE = std::min(rx, ry);
    BAC_SCALE = std::max(rx, ry);
    SCREEN_SIZE = engine::Size(frame.width / DESIGN_SCALE, frame.height / DESIGN_SCALE);
    // SCREEN_SIZE has the frame's proportions, so both axes scale by the same factor.
    view->setDesignResolutionSize(SCREEN_SIZE.width, SCREEN_SIZE.height, engine::ResolutionPolicy::NoBorder);
    DESIGN_OFFSET = engine::Size(std::fabs(SCREEN_SIZE.width - fittedSize.width) * 0.5f,
                                 std::fabs(SCREEN_SIZE.height - fittedSize.height) * 0.5f);
    // Halved last, since the view and the offset need the full size.
    if (RESOLUTION_TYPE == 1) SCREEN_SIZE = engine::Size(SCREEN_SIZE.width * 0.5f, SCREEN_SIZE.height * 0.5f);
}

} // namespace appFramework
