// Start-up, screen fit, background pacing and the splash.
#include "ShellTest.h"

#include "AppDelegate.h"
#include "AppFramework/SingleTon.h"
#include "Competition/Catalogue/MatchActManager.h"
#include "Component/controller/SceneEnter.h"
#include "data/CSVItem.h"
#include "home/HomeScene.h"
#include "pages/DefaultScene.h"

#include "engine/base/Clock.h"
#include "engine/platform/UserDefault.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <vector>

namespace {

using namespace appFramework;
using shelltest::ShellTest;

class StartupTest : public ShellTest {
protected:
    void useFrame(float w, float h) {
        auto* view = engine::GLView::createWithoutContext(engine::Size(w, h));
        view->setDesignResolutionSize(640, 960, engine::ResolutionPolicy::NoBorder);
        engine::Director::getInstance()->setOpenGLView(view);
        resetScreenFit();
    }
    // The page at the top of the running scene, whatever its kind.
    template <class T> T* runningPage() {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        if (!scene) return nullptr;
        for (engine::Node* child : scene->getChildren())
            if (auto* page = dynamic_cast<T*>(child)) return page;
        return nullptr;
    }
    static std::string stored(const char* key) {
        return engine::UserDefault::getInstance()->getStringForKey(key, "<none>");
    }
};

struct FitCase {
    float frameW, frameH;
    float scale, bacScale;
    engine::Size screen, offset;
    bool iphoneX;
};

TEST_F(StartupTest, ResolutionFillsTheScreenFitForTheWorkedExamples) {
    const FitCase cases[] = {
        {640, 960, 1.0f, 1.0f, {640, 960}, {0, 0}, false},
        {1080, 1920, 1.6875f, 2.0f, {640, 1137.78f}, {0, 88.89f}, false},
        {1125, 2436, 1.7578125f, 2.5375f, {640, 1385.81f}, {0, 212.91f}, true},
        {2436, 1125, 1.171875f, 3.80625f, {2078.72f, 960}, {719.36f, 0}, true},
    };
    MainDelegate delegate;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.frameW) + "x" + std::to_string(c.frameH));
        useFrame(c.frameW, c.frameH);
        delegate._initialResolution();
        EXPECT_EQ(DESIGN_SIZE, engine::Size(640, 960));
        EXPECT_NEAR(DESIGN_SCALE, c.scale, 1e-4);
        EXPECT_NEAR(BAC_SCALE, c.bacScale, 1e-4);
        EXPECT_NEAR(SCREEN_SIZE.width, c.screen.width, 0.01);
        EXPECT_NEAR(SCREEN_SIZE.height, c.screen.height, 0.01);
        EXPECT_NEAR(DESIGN_OFFSET.width, c.offset.width, 0.01);
        EXPECT_NEAR(DESIGN_OFFSET.height, c.offset.height, 0.01);
        EXPECT_EQ(IPHONE_X, c.iphoneX);
        EXPECT_EQ(RESOLUTION_TYPE, 0);
        // The whole frame shows design units, uncropped.
        engine::Size visible = engine::Director::getInstance()->getVisibleSize();
        EXPECT_NEAR(visible.width, SCREEN_SIZE.width, 0.01);
        EXPECT_NEAR(visible.height, SCREEN_SIZE.height, 0.01);
    }
}

TEST_F(StartupTest, PlacementHelpersApplyTheOffset) {
    MainDelegate delegate;
    useFrame(1080, 1920);
    delegate._initialResolution();
    EXPECT_NEAR(CFVec2(320, 480, false, true).y, 568.89f, 0.01);
    EXPECT_NEAR(CFVec2(320, 480, false, true).x, 320, 1e-4);
    engine::Vec2 strategy2 = CFVec2(engine::Vec2(100, 100), CF_FIT_CENTER_X);
    EXPECT_NEAR(strategy2.x, 420, 1e-3);
    EXPECT_NEAR(strategy2.y, 188.89f, 0.01);
    // doubleOffset wins over offset.
    EXPECT_NEAR(CFVec2(10, 20, true, true).y, 20 + 2 * 88.89f, 0.02);
    EXPECT_EQ(CFVec2(engine::Vec2(7, 9), static_cast<CFFitStrategy>(3)), engine::Vec2(7, 9));
    EXPECT_EQ(CFVec2(engine::Vec2(7, 9), false, false), engine::Vec2(7, 9));
    EXPECT_EQ(CFSize(engine::Size(3, 4)), engine::Size(3, 4));
}

TEST_F(StartupTest, SingletonGivesOneInstance) {
    struct Counter : SingleTon<Counter> {
        int n = 0;
    };
    Counter::getInstance()->n = 5;
    EXPECT_EQ(Counter::getInstance(), Counter::getInstance());
    EXPECT_EQ(Counter::getInstance()->n, 5);
}

TEST_F(StartupTest, BackgroundStopsTheFramesAndStoresTheTimeInWholeSeconds) {
    MainDelegate delegate;
    auto* director = engine::Director::getInstance();
    engine::Clock::getInstance()->setWallTime(kStartTime + 1000, 999000);
    delegate.applicationDidEnterBackground();
    EXPECT_FALSE(director->isAnimating());
    EXPECT_EQ(stored(MainDelegate::kLastAdsTimeKey), std::to_string(kStartTime + 1000));
    EXPECT_EQ(engine::UserDefault::getInstance()->unflushedWriteCount(), 0);
    EXPECT_EQ(std::filesystem::file_size(engine::UserDefault::getDatabasePath() + "-wal"), 0u)
        << "the main file holds what was flushed";
    delegate.applicationWillEnterForeground();
    EXPECT_TRUE(director->isAnimating());
    EXPECT_TRUE(logs().contains("LaunchDelegate::applicationDidEnterBackground();"));
    EXPECT_TRUE(logs().contains("LaunchDelegate::applicationWillEnterForeground();"));
}

TEST_F(StartupTest, StartUpShowsTheSplashThenTheHomeSceneAndKeepsTheFirstInstallTime) {
    MainDelegate delegate;
    engine::Clock::getInstance()->setWallTime(kStartTime, 123456);
    ASSERT_TRUE(delegate.applicationDidFinishLaunching());
    EXPECT_EQ(stored(appFramework::LaunchDelegate::kFirstInstallTimeKey),
              std::to_string(kStartTime * 1000 + 123));
    EXPECT_EQ(GameData::getInstance()->getLaunchTime(), static_cast<int>(kStartTime));
    EXPECT_DOUBLE_EQ(engine::Director::getInstance()->getAnimationInterval(), 1.0 / 60.0);

    steps(1);
    auto* splash = runningPage<DefaultScene>();
    ASSERT_NE(splash, nullptr);
    // 1.2 s fade-in and 0.75 s hold: the splash is still there at 1.9 s, the home page at 2.0 s.
    seconds(1.9 - 1.0 / 60.0);
    EXPECT_NE(runningPage<DefaultScene>(), nullptr);
    EXPECT_EQ(runningPage<HomeScene>(), nullptr);
    seconds(0.1);
    EXPECT_EQ(runningPage<DefaultScene>(), nullptr);
    auto* home = runningPage<HomeScene>();
    ASSERT_NE(home, nullptr);
    EXPECT_NE(home->getRootNode()->findNodeByName("btn_play"), nullptr);
    EXPECT_FALSE(engine::Director::getInstance()->isRunningSceneTransition()) << "replaced without a fade";

    // A later start keeps the first install time.
    engine::Clock::getInstance()->setWallTime(kStartTime + 86400, 0);
    ASSERT_TRUE(delegate.applicationDidFinishLaunching());
    EXPECT_EQ(stored(appFramework::LaunchDelegate::kFirstInstallTimeKey),
              std::to_string(kStartTime * 1000 + 123));
    EXPECT_EQ(GameData::getInstance()->getLaunchTime(), static_cast<int>(kStartTime + 86400));
}

// Start-up fills scene switching's table with the nine scene numbers.
TEST_F(StartupTest, StartUpFillsTheSceneTable) {
    SceneEnter::getInstance()->setSceneCollector({});
    MainDelegate delegate;
    ASSERT_TRUE(delegate.applicationDidFinishLaunching());
    SceneEnter::SceneCollector table = SceneEnter::getInstance()->getSceneCollector();
    std::vector<int> numbers;
    for (const auto& [number, make] : table) {
        numbers.push_back(number);
        EXPECT_TRUE(make) << number;
    }
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST_F(StartupTest, SplashFadesTheLogoInOnWhite) {
    drawToScreen();
    int continued = 0;
    engine::Director::getInstance()->runWithScene(DefaultScene::sceneWithDelegate([&] { ++continued; }));
    seconds(0.6);
    // About half-way through the fade (the first frame runs the scene): white with a half-transparent logo.
    EXPECT_TRUE(enginetest::colorNear(pixelAt(5, 5), engine::Color4B(255, 255, 255, 255)));
    engine::Sprite* logo = nullptr;
    engine::Director::getInstance()->getRunningScene()->enumerate([&](engine::Node* n) {
        if (auto* s = dynamic_cast<engine::Sprite*>(n)) logo = s;
        return logo != nullptr;
    });
    ASSERT_NE(logo, nullptr);
    EXPECT_NEAR(logo->getOpacity(), 124, 8);
    seconds(0.65);
    EXPECT_EQ(logo->getOpacity(), 255);
    EXPECT_EQ(continued, 0);
    seconds(0.75);
    EXPECT_EQ(continued, 1);
    seconds(2);
    EXPECT_EQ(continued, 1);
}

// What the launch does before the Java part is ready (the host runs it while the VM starts): the logo is
// decoded and uploaded, the first-install time is stored and committed with the relocks, nothing is shown
// yet. The splash then draws that texture: white at first (the fade starts from 0), the logo's own pink at
// the end of the fade, and no second decode of the file.
TEST_F(StartupTest, ThePreparedLaunchHasDecodedTheSplashLogoThatTheSplashThenShows) {
    drawToScreen();
    auto* director = engine::Director::getInstance();
    auto* cache = director->getTextureCache();
    MainDelegate delegate;
    engine::Clock::getInstance()->setWallTime(kStartTime, 0);
    ASSERT_EQ(cache->getLoadCount(DefaultScene::kLogo), 0u);
    auto* store = engine::UserDefault::getInstance();
    const int commits = store->commitCount();

    delegate.applicationWillFinishLaunching();
    EXPECT_EQ(cache->getLoadCount(DefaultScene::kLogo), 1u);
    engine::Texture2D* logoTexture = cache->getTextureForKey(DefaultScene::kLogo);
    ASSERT_NE(logoTexture, nullptr);
    EXPECT_EQ(logoTexture->getPixelsWide(), 400);
    EXPECT_EQ(logoTexture->getPixelsHigh(), 250);
    EXPECT_EQ(director->getRunningScene(), nullptr);
    EXPECT_EQ(stored(appFramework::LaunchDelegate::kFirstInstallTimeKey), std::to_string(kStartTime * 1000));
    EXPECT_EQ(store->unflushedWriteCount(), 0);
    EXPECT_EQ(store->commitCount(), commits + 1) << "the relocks and the first-install time in one commit";

    ASSERT_TRUE(delegate.applicationDidFinishLaunching());
    steps(1);
    auto* splash = runningPage<DefaultScene>();
    ASSERT_NE(splash, nullptr);
    engine::Sprite* logo = nullptr;
    splash->enumerate([&](engine::Node* n) {
        if (auto* s = dynamic_cast<engine::Sprite*>(n)) logo = s;
        return logo != nullptr;
    });
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->getTexture(), logoTexture);
    // The logo's pixel (80, 150) of 400 x 250, centred on the 640 x 960 screen: design point (200, 455).
    const engine::Vec2 pink(320 - 200 + 80, 480 + 125 - 150);
    EXPECT_TRUE(enginetest::colorNear(pixelAt(pink), engine::Color4B(255, 255, 255, 255)));
    seconds(1.25); // the fade has ended, the hold goes on until 1.95 s
    EXPECT_EQ(logo->getOpacity(), 255);
    EXPECT_TRUE(enginetest::colorNear(pixelAt(pink), engine::Color4B(233, 94, 134, 255), 2));
    EXPECT_EQ(cache->getLoadCount(DefaultScene::kLogo), 1u);
}

// The title page is built while the splash holds its logo (its layout at 1.25 s, its health notice at
// 1.5 s), so the frame that shows it only enters it. What that frame and the ones after show is what a
// title page built in the frame that shows it shows, byte for byte: the launch as it is, against the
// same launch whose splash builds the page when it hands over.
TEST_F(StartupTest, TheTitlePageBuiltWhileTheSplashHoldsShowsTheFramesOfOneBuiltWhenItShows) {
    auto* director = engine::Director::getInstance();
    // Whole frames at the hand-over (the 119th frame), inside the page's entry animation and after it.
    const std::vector<int> shotFrames = {119, 120, 150, 240};
    auto launch = [&](bool buildAhead) {
        director->reset();
        engine::UserDefault::destroyInstance();
        SceneManager::getInstance()->reset();
        resetBridges();
        GameData::getInstance()->setFirstToHome(true);
        engine::Clock::getInstance()->setManual(kStartTime, 0);
        drawToScreen();
        std::vector<std::vector<uint8_t>> shots;
        MainDelegate delegate;
        if (!delegate.applicationDidFinishLaunching()) return shots;
        if (!buildAhead) {
            // The same splash, handing over to a title page it builds then.
            director->replaceScene(DefaultScene::sceneWithDelegate([director] {
                director->replaceScene(SceneEnter::getInstance()->createScene(SceneEnter::SCENE_HOME));
            }));
        }
        for (int frame = 1; frame <= shotFrames.back(); ++frame) {
            steps(1);
            if (frame == 118) {
                EXPECT_NE(runningPage<DefaultScene>(), nullptr) << "the splash still holds";
            }
            if (std::find(shotFrames.begin(), shotFrames.end(), frame) == shotFrames.end()) continue;
            EXPECT_NE(runningPage<HomeScene>(), nullptr) << frame;
            int w = 0, h = 0;
            shots.push_back(region(engine::Rect(0, 0, 640, 960), &w, &h));
            EXPECT_EQ(w, 640);
            EXPECT_EQ(h, 960);
        }
        return shots;
    };
    const std::vector<std::vector<uint8_t>> builtWhenShown = launch(false);
    const std::vector<std::vector<uint8_t>> builtAhead = launch(true);
    ASSERT_EQ(builtWhenShown.size(), shotFrames.size());
    ASSERT_EQ(builtAhead.size(), shotFrames.size());
    for (size_t i = 0; i < shotFrames.size(); ++i) {
        // The page is on screen: the health notice's dark strip along the bottom edge, not the white splash.
        ASSERT_EQ(builtAhead[i].size(), size_t(640) * 960 * 4);
        const size_t bottomLeft = (size_t(959) * 640 + 2) * 4;
        EXPECT_LT(builtAhead[i][bottomLeft], 250) << shotFrames[i];
        size_t differing = 0;
        for (size_t k = 0; k < builtAhead[i].size(); ++k)
            differing += builtAhead[i][k] != builtWhenShown[i][k];
        EXPECT_EQ(differing, 0u) << "frame " << shotFrames[i];
    }
}

TEST_F(StartupTest, ASplashWithoutItsLogoStillEnds) {
    // No asset pack at all: the logo cannot be made.
    engine::FileUtils::getInstance()->setSearchPaths({});
    engine::FileUtils::getInstance()->setDefaultResourceRootPath(tempDir());
    int continued = 0;
    engine::Director::getInstance()->runWithScene(DefaultScene::sceneWithDelegate([&] { ++continued; }));
    seconds(1.9);
    EXPECT_EQ(continued, 0);
    seconds(0.1);
    EXPECT_EQ(continued, 1);
    EXPECT_TRUE(logs().contains("no splash logo bg/default/logo.png"));
}

TEST_F(StartupTest, VideoGameAndActUnlocksLastOneRun) {
    writeText("configs/act_config.csv", "id,act_color,difficult,score,act_lock,coin,act_image,action_name\r\n"
                                        "9001,1,1,10,2,,1,spin\r\n"
                                        "9002,2,2,20,1,50,2,jump\r\n");
    MatchActManager::getInstance()->loadConfig();
    MainDelegate delegate;
    ASSERT_TRUE(delegate.applicationDidFinishLaunching());
    auto* items = IRCManager::getInstance();
    // The first item of each lock kind, as (sort, number within the sort).
    std::map<std::string, std::pair<std::string, int>> firstOfKind;
    std::map<std::string, int> numberInSort;
    for (CSVItem* item : items->getItemCollector()) {
        int n = ++numberInSort[item->getSort()];
        firstOfKind.emplace(item->getType(), std::make_pair(item->getSort(), n));
    }
    for (const char* kind : {"1", "2", "5"})
        ASSERT_EQ(firstOfKind.count(kind), 1u) << kind;
    auto* store = engine::UserDefault::getInstance();
    for (const char* kind : {"1", "2", "5"}) {
        auto [sort, n] = firstOfKind[kind];
        EXPECT_NE(items->isFree(sort, n), 0) << kind;
        items->purchase(sort, n);
        EXPECT_EQ(items->isFree(sort, n), 0) << kind;
    }
    store->setBoolForKey("9001", true);
    store->flush();

    ASSERT_TRUE(delegate.applicationDidFinishLaunching()); // the next run
    EXPECT_EQ(items->isFree(firstOfKind["1"].first, firstOfKind["1"].second), IRCManager::REWARD);
    EXPECT_EQ(items->isFree(firstOfKind["5"].first, firstOfKind["5"].second), IRCManager::GAME);
    EXPECT_EQ(items->isFree(firstOfKind["2"].first, firstOfKind["2"].second), 0) << "a coin buy stays";
    EXPECT_TRUE(store->hasKey("9002"));
    EXPECT_FALSE(store->getBoolForKey("9001", true));
    EXPECT_FALSE(store->getBoolForKey("9002", true));
}

} // namespace
