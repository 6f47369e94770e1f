// Operations the game offers but does not start itself: the splash's GIF ending, the brand layer, the
// loading layer's own ad path, the older widget files, the sound switch box, widget binding helpers and
// the debug overlays.
#include "ShellTest.h"

#include "Component/controller/LoadingScene.h"
#include "Component/helper/AppHelper.h"
#include "pages/DefaultScene.h"
#include "pages/StudioLayer.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/RefPtr.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"

namespace {

using shelltest::ShellTest;

// Adds a count of how often a sound file was started as an effect. It reads the audio engine's
// records, so it covers the time since they were last cleared.
class ExtrasTest : public ShellTest {
protected:
    static size_t played(const char* file) {
        return engine::AudioEngine::getInstance()->countRecords(engine::AudioOp::PlayEffect, file);
    }
};

// Walks through the GIF ending by time: the title sound falls between 0.95 and 1.05 seconds after
// the last frame, and the continuation between 4.9 and 5.05 seconds.
TEST_F(ExtrasTest, TheGifEndingRunsTheContinuationFiveSecondsAfterTheLastFrame) {
    int continued = 0;
    DefaultScene* splash = DefaultScene::createWithDelegate([&] { ++continued; });
    show(splash);
    // The extra reference keeps the node alive after the splash removes it, so its parent can
    // still be read at the end.
    engine::RefPtr<engine::Node> gif(engine::Node::create());
    splash->addChild(gif.get());
    seconds(2.5); // the logo's own ending has run once by now
    EXPECT_EQ(continued, 1);
    // Drops whatever the logo's own ending played, so the counts below belong to the GIF ending
    // alone.
    engine::AudioEngine::getInstance()->clearRecords();
    splash->gifLastFrameCallBack(gif.get());
    seconds(0.95);
    EXPECT_EQ(played(DefaultScene::kTitleSound), 0u);
    seconds(0.1);
    EXPECT_EQ(played(DefaultScene::kTitleSound), 1u);
    seconds(3.85);
    EXPECT_EQ(continued, 1);
    EXPECT_EQ(gif->getParent(), splash);
    seconds(0.15);
    EXPECT_EQ(continued, 2);
    EXPECT_EQ(gif->getParent(), nullptr);
}

// The callback must come between 1.4 and 1.6 seconds. The further 3 seconds would show a second
// call.
TEST_F(ExtrasTest, TheBrandLayerCallsBackOnceAfterItsAnimation) {
    int calls = 0;
    engine::Scene* brand = TomzelLoadingScene::create([&] { ++calls; });
    ASSERT_NE(brand, nullptr);
    engine::Director::getInstance()->runWithScene(brand);
    seconds(1.4);
    EXPECT_EQ(calls, 0);
    seconds(0.2);
    EXPECT_EQ(calls, 1);
    seconds(3);
    EXPECT_EQ(calls, 1);
}

TEST_F(ExtrasTest, TheLoadingLayersAdPathAnnouncesTheOutcome) {
    scene();
    steps(1);
    LoadingLayerBase* layer = LoadingLayerBase::create();
    show(layer);
    steps(1);
    auto* manager = SceneManager::getInstance();
    EXPECT_TRUE(manager->isInloading());
    EXPECT_TRUE(manager->isAdClosed()) << "no ad was asked for";

    // The event carries only a pointer to the outcome, so the listener copies it and the values
    // can be read after the dispatch.
    std::vector<RewardAdsInfo> seen;
    layer->getEventDispatcher()->addCustomEventListener(
        LoadingLayerBase::kRewardEvent,
        [&](engine::EventCustom* e) { seen.push_back(*static_cast<RewardAdsInfo*>(e->getUserData())); });
    // Fills the ad manager's callback slots. The test then calls them itself, in the order an ad
    // would: expanded first, then rewarded or collapsed.
    layer->registerAdsCallback();
    auto* ads = XNAdsManager::getInstance();
    ASSERT_TRUE(ads->adsExpandedCallback);
    ads->adsExpandedCallback(LoadingLayerBase::kRewardVideo);
    EXPECT_TRUE(manager->isShowRewardingAds());
    EXPECT_TRUE(manager->isAdsShowing());
    EXPECT_FALSE(manager->isAdClosed());
    // Name and index are kept on the layer and join the ad's own key and skipped flag in the
    // announced outcome, so they must be set before the reward arrives.
    layer->setRewardName("coins");
    layer->setRewardIdx(3);
    ads->adsRewardedCallback("main", 1, false);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].key, "main");
    EXPECT_FALSE(seen[0].skipped);
    EXPECT_EQ(seen[0].code, SceneManager::kRewardCodePlayed);
    EXPECT_EQ(seen[0].rewardName, "coins");
    EXPECT_EQ(seen[0].rewardIdx, 3);
    EXPECT_TRUE(manager->isAdClosed());
    EXPECT_FALSE(manager->isShowRewardingAds());
    // The outcome empties the slots, which is why the layer has to register again before the next
    // ad.
    EXPECT_FALSE(ads->adsRewardedCallback) << "the callbacks are emptied";

    // An interstitial opened and closed.
    layer->registerAdsCallback();
    ads->adsExpandedCallback(LoadingLayerBase::kInterstitial);
    EXPECT_FALSE(manager->isAdClosed());
    // An interstitial ends with the collapsed callback, where the video above ended with the
    // rewarded one.
    ads->adsCollapsedCallback(LoadingLayerBase::kInterstitial);
    EXPECT_TRUE(manager->isAdClosed());
    EXPECT_FALSE(ads->adsCollapsedCallback);

    // No video to play: the outcome is code 2 at once.
    layer->showRewardAd("gift", 5);
    // Nothing is stepped or called in between: the event is sent inside showRewardAd itself.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].code, SceneManager::kRewardCodeUnavailable);
    EXPECT_EQ(seen[1].rewardName, "gift");

    layer->removeFromParent();
    // The loading flag follows the layer: set while it is on the stage, cleared when it is
    // removed.
    EXPECT_FALSE(manager->isInloading());
}

TEST_F(ExtrasTest, OlderWidgetFilesLoadWithoutBinding) {
    writeText("tool_page.json",
              R"({"root": {"kind": "Panel", "name": "tools", "size": [640, 960], "children": [
        {"kind": "Button", "name": "btn_tool", "position": [100, 100], "size": [80, 80]}]}})");
    StudioLayer* page = StudioLayer::create("tool_page.json");
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->getRootNode(), nullptr);
    // A page made from this kind of file has no timeline, so callers must expect null here.
    EXPECT_EQ(page->getActionTimeLine(), nullptr);
    auto* button = page->findViewByName<engine::ui::Button>(page->getRootNode(), "btn_tool");
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->getTouchEventListener()) << "not bound";
    EXPECT_NE(AppHelper::loadWidgetFromJson("tool_page.json"), nullptr);
}

TEST_F(ExtrasTest, TheSoundBoxSwitchesAllSoundAndShowsItsState) {
    writeText("settings.csb", R"({"root": {"kind": "Panel", "name": "root", "size": [640, 960], "children": [
        {"kind": "CheckBox", "name": "cb_sound", "position": [320, 480], "size": [80, 80]}]}})");
    // The setting is stored before the audio singleton is dropped, so the instance created next
    // starts with sound off.
    engine::UserDefault::getInstance()->setBoolForKey("AllAudio", false);
    XNAudioUtil::destroyInstance();
    StudioLayer* page = StudioLayer::createWithCSB("settings.csb");
    show(page);
    steps(1);
    page->setMusicClick("cb_sound", "sounds/ui/bt_common.mp3");
    auto* box = page->findViewByName<engine::ui::CheckBox>(page->getRootNode(), "cb_sound");
    ASSERT_NE(box, nullptr);
    // The box is inverted: selected means off. The tap at its centre clears it and turns the sound
    // on.
    EXPECT_TRUE(box->isSelected()) << "selected shows sound off";
    tap(320, 480);
    EXPECT_TRUE(XNAudioUtil::getInstance()->getAudioState());
    // A name the page does not have must do no harm, and the sound file may be left out.
    page->setMusicClick("missing");
}

// The search passes through plain nodes such as `holder` and stops at the first widget on each
// branch, so `outer` is bound and `inner` is not.
TEST_F(ExtrasTest, WidgetBindingHelpersBindTheOutermostWidgets) {
    auto* root = engine::Node::create();
    auto* holder = engine::Node::create();
    auto* outer = engine::ui::Button::create();
    auto* inner = engine::ui::Button::create();
    outer->addChild(inner);
    holder->addChild(outer);
    root->addChild(holder);
    AppHelper::setWidgetsEvent(root, [](engine::Ref*, engine::ui::Widget::TouchEventType) {});
    EXPECT_TRUE(outer->getTouchEventListener());
    EXPECT_FALSE(inner->getTouchEventListener()) << "not looked inside a bound widget";
    AppHelper::setWidgetsEvent(nullptr, nullptr);
    outer->setName("btn_outer");
    int calls = 0;
    AppHelper::addWidgetEvent(root, "btn_outer",
                              [&](engine::Ref*, engine::ui::Widget::TouchEventType) { ++calls; });
    // Calls the listener directly, so no scene or touch is needed. A count of 1 shows that
    // addWidgetEvent put its callback in place of the one bound above.
    outer->getTouchEventListener()(outer, engine::ui::Widget::TouchEventType::ENDED);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(AppHelper::addCSBEvent(root, "missing", nullptr), nullptr);
}

TEST_F(ExtrasTest, DebugOverlaysOnlyWhileEnabled) {
    scene();
    steps(1);
    AppHelper::debugRect(engine::Rect(10, 20, 30, 40), nullptr);
    EXPECT_EQ(scene()->getChildrenCount(), 0);
    AppHelper::setDebugEnable(true);
    AppHelper::debugRect(engine::Rect(10, 20, 30, 40), nullptr);
    // Switched off before the assertion below, which would leave the test on failure and keep the
    // shared flag on for later tests.
    AppHelper::setDebugEnable(false);
    ASSERT_EQ(scene()->getChildrenCount(), 1);
    engine::Node* box = scene()->getChildren().at(0);
    EXPECT_EQ(box->getLocalZOrder(), 65534);
    EXPECT_EQ(box->getBoundingBox(), engine::Rect(10, 20, 30, 40));
    steps(1);
    // The point lies inside the box, which spans 10 to 40 across and 20 to 60 up. An overlay
    // already made still logs its rectangle when tapped, although debugging is off by now.
    tap(20, 30);
    EXPECT_TRUE(logs().contains("Rect(10.0, 20.0, 30.0, 40.0);"));
}

} // namespace
