// Full-screen ads and the utility bridge's start as the Java part receives them: no ad on the first scene
// switch after install, one on every later switch, one after 71 s or more in the background.
#include "jvm/bridges/JvmFixture.h"

#include "AppDelegate.h"
#include "AppFramework/Localization.h"
#include "AppFramework/ScreenFit.h"
#include "Component/controller/SceneEnter.h"
#include "Component/controller/SceneManager.h"
#include "home/HomeScene.h"
#include "home/MapScene.h"

#include "engine/base/Clock.h"
#include "engine/platform/HeadlessGLView.h"
#include "engine/platform/UserDefault.h"

namespace {

using jvmtest::JavaCall;

class ShellJava : public jvmtest::JvmPageTest {
protected:
    static int fullAds() {
        int n = 0;
        for (const JavaCall& call : calls())
            if (call.method == "cpp_actionvoid" && call.action == 135) ++n;
        return n;
    }
    // Steps frames until the loading phase hands over.
    static void finishSwitch() {
        for (int frame = 0; frame < 600 && SceneManager::getInstance()->isTicking(); ++frame)
            step(1);
        step(70);
    }
};

TEST_F(ShellJava, OnlyTheFirstSwitchAfterInstallComesWithoutAFullScreenAd) {
    engine::Director::getInstance()->runWithScene(HomeScene::createScene());
    step(1);
    auto* table = SceneEnter::getInstance();
    table->enterScene(SceneEnter::SCENE_MAP, SceneEnter::ADS_3572);
    EXPECT_EQ(fullAds(), 0);
    finishSwitch();
    // The ad argument does not change the switch.
    table->enterScene(SceneEnter::SCENE_SPA, SceneEnter::ADS_3568);
    EXPECT_EQ(fullAds(), 1);
    finishSwitch();
    table->enterScene(SceneEnter::SCENE_HOME, SceneEnter::ADS_3572);
    EXPECT_EQ(fullAds(), 2);
    // Every switch shows the banner at once.
    int banners = 0;
    for (const JavaCall& call : calls())
        if (call.method == "cpp_actionvoid" && call.action == 12) ++banners;
    EXPECT_GE(banners, 3);
}

struct AwayCase {
    int64_t secondsAway;
    int ads;
};

TEST_F(ShellJava, AReturnAfterSeventyOneSecondsOrMoreRequestsAFullScreenAd) {
    const AwayCase cases[] = {{0, 0}, {70, 0}, {71, 1}, {3600, 1}};
    MainDelegate delegate;
    auto* clock = engine::Clock::getInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.secondsAway);
        resetCalls();
        clock->setWallTime(kStartTime + 1000, 999000); // the fraction of a second does not count
        delegate.applicationDidEnterBackground();
        clock->setWallTime(kStartTime + 1000 + c.secondsAway, 0);
        delegate.applicationWillEnterForeground();
        EXPECT_EQ(fullAds(), c.ads);
    }
    // Nothing stored, text that is no number, or a time too far back: long away.
    for (const char* value : {"", "soon", "-9223372036854775808"}) {
        resetCalls();
        auto* store = engine::UserDefault::getInstance();
        store->deleteValueForKey(MainDelegate::kLastAdsTimeKey);
        if (*value) store->setStringForKey(MainDelegate::kLastAdsTimeKey, value);
        delegate.applicationWillEnterForeground();
        EXPECT_EQ(fullAds(), 1) << value;
    }
}

TEST_F(ShellJava, StartUpTellsTheJavaPartTheNativeVersion) {
    MainDelegate delegate;
    ASSERT_TRUE(delegate.applicationDidFinishLaunching());
    std::vector<std::string> asked;
    for (const JavaCall& call : calls())
        if (call.method == "cpp_action_retstring" && call.action == 136) asked.push_back(call.text);
    EXPECT_EQ(asked, (std::vector<std::string>{"2"}));
}

} // namespace
