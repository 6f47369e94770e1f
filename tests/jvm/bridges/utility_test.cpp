// The utility bridge, the ads facade and reward videos against the real Java part: the call shapes with their
// action numbers and texts, answers from Java's own thread turned into vk events on the engine thread, a
// reward video from request to reward, and the listener registry while listeners come and go.
#include "jvm/bridges/JvmFixture.h"

#include "game/bridges/RecordingListeners.h"

#include "bridge/RZAdGate.h"
#include "engine/base/Clock.h"
#include "engine/platform/UserDefault.h"

#include <chrono>

namespace {

using bridgetest::AdsListener;
using bridgetest::EventLog;
using bridgetest::Outcome;
using bridgetest::RewardListener;
using jvmtest::JavaCall;
using jvmtest::JniHelper;
using jvmtest::kControl;

// Adds nothing to the fixture; a type of its own groups these tests under one suite name.
class UtilityBridgeJava : public jvmtest::JvmTest {};

// The three Java entry points, named as they appear in the records. The fields after the name are
// the action number, the tag and the text. Dialogs carry the caller's tag, plain messages carry
// -1, and the other two shapes show 0.
constexpr const char* kVoid = "cpp_actionvoid";
constexpr const char* kCallback = "cpp_actionvoid_callback";
constexpr const char* kRet = "cpp_action_retstring";

// A table of native calls with the exact list of Java calls each must cause. The whole list is
// compared, so an additional call fails a case as surely as a missing one. Native state is not
// reset between cases, which makes their order matter.
TEST_F(UtilityBridgeJava, EachCallShapeReachesJavaWithItsActionAndText) {
    auto noop = [](int, const char*) {};
    // Null texts are treated differently by the dialogs. In the yes/no form a null title vanishes
    // with its bar and leaves "m". The three-button form keeps the empty place, "|m|a", and drops
    // only the missing buttons at the end. A null or debug app id sends an error message first and
    // the data after it.
    struct Case {
        std::function<void()> call;
        std::vector<JavaCall> expected;
    } cases[] = {
        {[] { RZUtils::openURL("https://example.org/a?b=c"); }, {{kVoid, 1, 0, "https://example.org/a?b=c"}}},
        {[] { XNAdsManager::getInstance()->showBannerAds(); }, {{kVoid, 12, 0, "5,-2,-2,0,0,,0,0"}}},
        {[] {
             // The text does not follow the order of the arguments: the character leads, the four
             // numbers follow, and the name comes sixth. The offset loses its fraction, so 3.9 is
             // sent as 3.
             RZUtils::showBanner("top", 'b', 10, 20, 100, 50, kRZAlignmentNoOffset, engine::Vec2(3.9f, -1));
         },
         {{kVoid, 12, 0, "b,10,20,100,50,top,3,-1"}}},
        {[] { RZUtils::hideBanner(); }, {{kVoid, 13, 0, ""}}},
        {[] { XNAdsManager::getInstance()->removeBannerAds(); }, {{kVoid, 35, 0, ""}}},
        {[] { XNAdsManager::getInstance()->showCrosspromoAds(); }, {{kVoid, 31, 0, "1"}}},
        {[] { RZUtils::showChartboost(3, false, false, 4); }, {}}, // counted, not yet shown
        {[] { XNAdsManager::getInstance()->showFullAds(); }, {{kVoid, 135, 0, ""}}},
        {[] { RZUtils::showMoreGameButton(1, -1, 2, 3, "f", "s", kRZAlignmentDefault, 'k'); },
         {{kVoid, 19, 0, "1,-1,2,3,k,f,s"}}},
        {[] { RZUtils::hideMoreGameButton(); }, {{kVoid, 20, 0, ""}}},
        {[] { RZUtils::updateMoreGameData("list", true, "app7"); }, {{kVoid, 21, 0, "list,1,app7"}}},
        {[] { RZUtils::updateMoreGameData("list", false, "debug_appid"); },
         {{kCallback, 7, -1, "ERROR|please set APPID"}, {kVoid, 21, 0, "list,0,debug_appid"}}},
        {[] { RZUtils::updateMoreGameData("list", false, nullptr); },
         {{kCallback, 7, -1, "ERROR|please set APPID"}, {kVoid, 21, 0, "list,0,"}}},
        {[] { RZUtils::setMoreGameFolder("more"); }, {{kVoid, 24, 0, "more"}}},
        {[] { RZUtils::showMoreGameDialog("a", "b"); }, {{kVoid, 25, 0, "a,b"}}},
        {[] { RZUtils::setMoreGameEventCallbackEnabled(); }, {{kVoid, 89, 0, ""}}},
        {[] { RZUtils::playGetFreeRewardVideo("main"); }, {{kVoid, 51, 0, ""}}},
        {[noop] { RZUtils::showMessageYesNo("m", 5, noop); }, {{kCallback, 3, 5, "m"}}},
        {[noop] { RZUtils::showMessageYesNo("t", "m", 6, noop); }, {{kCallback, 3, 6, "t|m"}}},
        {[noop] { RZUtils::showMessageYesNo(nullptr, "m", 6, noop); }, {{kCallback, 3, 6, "m"}}},
        {[] { RZUtils::showMessage("hello"); }, {{kCallback, 7, -1, "hello"}}},
        {[] { RZUtils::showMessage("t", "m"); }, {{kCallback, 7, -1, "t|m"}}},
        {[noop] { RZUtils::showMessage3Button(nullptr, "m", "a", nullptr, nullptr, 2, noop); },
         {{kCallback, 27, 2, "|m|a"}}},
        {[noop] { RZUtils::showMessage3Button("t", "m", "a", "b", "c", 2, noop); },
         {{kCallback, 27, 2, "t|m|a|b|c"}}},
        {[noop] { RZUtils::showMessage3Button("raw|text", 9, noop); }, {{kCallback, 27, 9, "raw|text"}}},
        {[] { RZUtils::getTemporaryFolderPath(); }, {{kRet, 40, 0, ""}}},
        {[] { RZUtils::getAdsSize('5'); }, {{kRet, 102, 0, "5"}}},
        {[] { RZUtils::setVeskoNativeAndroidVersion(2); }, {{kRet, 136, 0, "2"}}},
        {[] { RZUtils::isInterstitialReady(1); }, {{kRet, 118, 0, ""}}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Clears the record so that each case sees its own calls and not those of the case before.
        resetCalls();
        cases[i].call();
        EXPECT_EQ(calls(), cases[i].expected) << "case " << i;
    }

    // The counted interstitial goes out on the third call; forced ones at once.
    resetCalls();
    // The table above already made one counted call, so this is the second and stays silent, and
    // the next is the third and goes out. With the forced call after them that makes two records,
    // although three calls are made here.
    RZUtils::showChartboost(3, false, false, 4);
    RZUtils::showChartboost(3, false, false, 4);
    RZUtils::showChartboost(9, true, false, 4);
    EXPECT_EQ(calls(), (std::vector<JavaCall>{{kVoid, 31, 0, "4"}, {kVoid, 31, 0, "4"}}));

    // Ads switched off natively: the banner only records y, interstitials neither ask nor show.
    resetCalls();
    // Set on the native side only: Java is not told, and the native calls decide for themselves
    // whether to go on.
    RZUtils::setAdsDisabled(true);
    RZUtils::showBanner("", '5', 0, 77, 0, 0, kRZAlignmentDefault, engine::Vec2());
    EXPECT_EQ(RZUtils::getAdsLastPosY(), 77);
    EXPECT_FALSE(RZUtils::isInterstitialReady(1));
    RZUtils::showChartboost(1);
    RZUtils::showChartboost(1, false, true, 1); // counted and forced, still not shown while disabled
    RZUtils::showVeskoCrossInterstitial();      // the cross interstitial does not look at the switch
    // The one record belongs to the cross interstitial. Neither a banner, a readiness question nor
    // a counted interstitial appears.
    EXPECT_EQ(calls(), (std::vector<JavaCall>{{kVoid, 135, 0, ""}}));
}

// Java answers these questions with text, and each native query turns it into its own type. The
// device's normal answers are checked first; then answers are replaced by action number, including
// empty and malformed ones.
TEST_F(UtilityBridgeJava, QueriesReadTheirAnswers) {
    // An answer stays in force for its action until another is set, so later checks of the same
    // action see it too.
    auto answer = [](int action, const char* text) {
        JniHelper::callStaticVoidMethod(kControl, "setTextAnswer", action, std::string(text));
    };
    // The device's own answers.
    EXPECT_FALSE(RZUtils::backPressed());
    EXPECT_TRUE(RZUtils::isNetworkAvailable());
    EXPECT_TRUE(RZUtils::isWifiNetworkAvailable());
    EXPECT_TRUE(RZUtils::isMoreGameEnabled());
    EXPECT_TRUE(RZUtils::isGetFreeRewardVideoReady("main"));
    EXPECT_TRUE(RZUtils::isInterstitialReady(1));
    EXPECT_FALSE(RZUtils::isBannerVisible());
    XNAdsManager::getInstance()->showBannerAds();
    EXPECT_TRUE(RZUtils::isBannerVisible());
    EXPECT_TRUE(RZUtils::isBannerReallyVisible());
    // A search for "Linux" that may begin only at position 0, which tests for a prefix without
    // fixing the rest of the text.
    EXPECT_EQ(RZUtils::getDeviceOSFullname().rfind("Linux", 0), 0u);
    engine::Size size = RZUtils::getAdsSize('5');
    EXPECT_FLOAT_EQ(size.width, 640);
    EXPECT_FLOAT_EQ(size.height, 100);
    // A size no screen has reads as 0, not as whatever the conversion happens to give.
    struct BadSize {
        // Width and height are judged separately, so a bad one becomes 0 while the other is kept.
        // The value -1e20 still fits a float, which shows that the check is about range and not
        // just about infinity or nan.
        const char* text;
        float w, h;
    } badSizes[] = {
        {"{1e40,100}", 0, 100}, {"{nan,50}", 0, 50}, {"{320,-1e20}", 320, 0}, {"{inf,-inf}", 0, 0}};
    for (const BadSize& c : badSizes) {
        answer(102, c.text);
        size = RZUtils::getAdsSize('5');
        EXPECT_FLOAT_EQ(size.width, c.w) << c.text;
        EXPECT_FLOAT_EQ(size.height, c.h) << c.text;
    }
    EXPECT_TRUE(logs().contains("ads size out of range"));

    // A text starting with 1 reads as yes even with words after it. The "y" further down reads as
    // no, so it is not enough for the answer to be non-empty.
    answer(32, "1 taken");
    EXPECT_TRUE(RZUtils::backPressed());
    answer(79, "");
    EXPECT_TRUE(RZUtils::isMoreGameEnabled()) << "an empty answer counts as enabled";
    answer(79, "0");
    EXPECT_FALSE(RZUtils::isMoreGameEnabled());
    answer(64, "y");
    EXPECT_FALSE(RZUtils::isNetworkAvailable());

    // The device type is asked once it is known; an empty answer asks again.
    answer(33, "");
    // An empty type is returned but not remembered; otherwise "tablet" could not be seen below.
    EXPECT_EQ(RZUtils::getDeviceType(), "");
    answer(33, "tablet");
    // From here two queries are made with different answers waiting. The first result is kept, so
    // the second query returns "tablet" again and one call is recorded.
    resetCalls();
    EXPECT_EQ(RZUtils::getDeviceType(), "tablet");
    answer(33, "phone");
    EXPECT_EQ(RZUtils::getDeviceType(), "tablet");
    EXPECT_EQ(calls().size(), 1u);

    auto* store = engine::UserDefault::getInstance();
    EXPECT_FALSE(RZUtils::isUseNewAndroidAdRule());
    // Taken before the write so that the check can look at the difference; the count may already
    // be above zero.
    int unflushed = store->unflushedWriteCount();
    RZUtils::setVeskoNativeAndroidVersion(2);
    EXPECT_TRUE(RZUtils::isUseNewAndroidAdRule());
    EXPECT_EQ(store->unflushedWriteCount(), unflushed + 1) << "stored without a flush";

    // A Java exception gives the default and leaves nothing pending.
    JniHelper::callStaticVoidMethod(kControl, "failNext", 52, std::string("video sdk broke"));
    // The failure applies to one call: this query falls back to "not ready", and the same query
    // two lines on gets the device's normal yes.
    EXPECT_FALSE(RZUtils::isGetFreeRewardVideoReady("main"));
    EXPECT_FALSE(JniHelper::getEnv()->ExceptionCheck());
    EXPECT_TRUE(RZUtils::isGetFreeRewardVideoReady("main"));

    // The Java part asking the native side gets the empty text.
    EXPECT_EQ(JniHelper::callStaticStringMethod("rz/utils/RZUtils", "javaActionRetString", 5), "");
}

TEST_F(UtilityBridgeJava, AnswersFromJavaBecomeEventsOnTheEngineThreadInOrder) {
    EventLog events;
    events.listenToBridgeEvents();
    // Has to be listened for separately, because this event's name comes out of the delivered
    // text.
    events.listen("named");
    auto deliver = [](int code, const char* text, int action) {
        JniHelper::callStaticVoidMethod(kControl, "deliver", code, std::string(text), action, 0);
    };
    auto* director = engine::Director::getInstance();
    // The game asks for a video and an interstitial; the Java part's own answers to them change nothing.
    JniHelper::callStaticVoidMethod(kControl, "script", 51, 0, std::string(""), 76, 0);
    JniHelper::callStaticVoidMethod(kControl, "script", 135, 0, std::string(""), 76, 0);
    // The request has to come first, since a "started" answer without one is ignored. The scripted
    // action 76 replaces the device's usual answers, so the events below come from the deliveries
    // alone.
    ASSERT_TRUE(RZUtils::playGetFreeRewardVideo("main"));
    RZUtils::showVeskoCrossInterstitial();
    ASSERT_TRUE(awaitJava());

    deliver(0, "v", 54);
    // Waits for the first answer alone. If the closing answers were sent before this check, the
    // frames could be running again and the stop would go unseen.
    ASSERT_TRUE(awaitJava());
    EXPECT_FALSE(director->isAnimating()) << "stopped on the Java thread, at once";
    deliver(1, "", 53);
    deliver(0, "done", 55);
    deliver(0, "i", 119);
    deliver(0, "ic", 120);
    deliver(0, "named,42", 56);
    deliver(0, "", 68);
    deliver(0, "tap", 122);
    ASSERT_TRUE(awaitJava());
    // Both the video and the interstitial have been closed, so no ad holds the frames any more.
    EXPECT_TRUE(director->isAnimating());
    EXPECT_TRUE(events.seen.empty()) << "nothing touches the game on the Java thread";

    // Handles the whole queue. Named events go out inside this frame, which is why "named" comes
    // before the video's events although it was delivered after them.
    step(1);
    std::vector<std::string> atOnce = {"named"};
    EXPECT_EQ(events.names(), atOnce) << "a named event is posted as it is handled";
    step(5); // 0.1 s from the frame that handled them: six frames
    EXPECT_EQ(events.names(), atOnce);
    step(1);
    // Apart from "named", the order is that of the deliveries. The video and the interstitial each
    // announce their start with "_vkGetFreeStartedRZBase" ahead of their own started event.
    std::vector<std::string> expected = {"named",
                                         "_vkGetFreeStartedRZBase",
                                         "vkGetFreeStartedNotif",
                                         "vkGetFreeRewardNotif",
                                         "vkGetFreeClosedNotif",
                                         "_vkGetFreeStartedRZBase",
                                         "vkInterstitialStartedNotif",
                                         "vkInterstitialClosedNotif",
                                         "vkMoreGameEvent",
                                         "vkAdsClick"};
    EXPECT_EQ(events.names(), expected);
    for (auto& e : events.seen)
        EXPECT_TRUE(e.onTestThread) << e.name;
    // The text "named,42" is split at the comma: the first part names the event and the rest is
    // its data.
    EXPECT_EQ(events.seen[0].data, "42");
    // The reward event carries the delivered code, 1, as text, while the closed event after it
    // carries the delivered text.
    EXPECT_EQ(events.seen[3].data, "1");
    EXPECT_EQ(events.seen[4].data, "done");
    // The delivery for action 68 had an empty text, so "show" is put in on the native side.
    EXPECT_EQ(events.seen[8].data, "show");
}

// Two guards are tested here. A start that answers no request may not stop the frames, and a start
// that is never followed by a close may stop them only for a limited time.
TEST_F(UtilityBridgeJava, StartedAnswersNobodyAskedForAndAdsThatNeverCloseDoNotHoldTheGame) {
    EventLog events;
    events.listenToBridgeEvents();
    auto* director = engine::Director::getInstance();
    auto deliver = [](int code, int action) {
        JniHelper::callStaticVoidMethod(kControl, "deliver", code, std::string(""), action, 0);
    };
    // "Started" with no request: the frames go on and nothing reaches the game.
    deliver(0, 54);
    deliver(0, 119);
    ASSERT_TRUE(awaitJava());
    EXPECT_TRUE(director->isAnimating());
    // Seven frames are enough for one to handle the answers and six to pass the delay, so an event
    // posted by mistake would be seen.
    step(7);
    EXPECT_TRUE(events.seen.empty());

    // A video asked for that starts and never closes: ended, unwatched, once the bound has passed.
    RZAdGate::setMaxCoverSeconds(0.5);
    // The script lets the device answer the request with "started" and nothing else, so no close
    // will come.
    JniHelper::callStaticVoidMethod(kControl, "script", 51, 0, std::string(""), 54, 0);
    ASSERT_TRUE(RZUtils::playGetFreeRewardVideo("main"));
    ASSERT_TRUE(awaitJava());
    ASSERT_FALSE(director->isAnimating()) << "the video covers the game";
    // The bound has to run in real time. The frames are stopped, so neither a step nor the engine
    // clock could bring it about; the loop just looks until the frames run again, for at most 10
    // s.
    auto begin = std::chrono::steady_clock::now();
    while (!director->isAnimating() && std::chrono::steady_clock::now() - begin < std::chrono::seconds(10))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(director->isAnimating()) << "still stopped 10 s after a 0.5 s bound";
    // Less than the 0.5 s bound, because the measuring begins after the wait for Java, when the
    // video has already been covering the game for a moment.
    EXPECT_GE(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count(), 0.4);
    step(7);
    // The forced end produces the normal closed event but no reward event, so listeners can finish
    // in the usual way.
    EXPECT_EQ(events.names(), (std::vector<std::string>{"_vkGetFreeStartedRZBase", "vkGetFreeStartedNotif",
                                                        "vkGetFreeClosedNotif"}));
    EXPECT_FALSE(RZUtils::isGetFreeUnlocked("main"));
    // Its reward, late, is about an ad that has ended.
    deliver(1, 53);
    ASSERT_TRUE(awaitJava());
    step(7);
    EXPECT_FALSE(RZUtils::isGetFreeUnlocked("main"));
    // Still the three events from before: the late answer neither unlocks the key nor posts
    // anything.
    EXPECT_EQ(events.seen.size(), 3u);
}

// The answer passes through two queues: Java's thread queues it, the first frame handles it, and
// the second runs the callback.
TEST_F(UtilityBridgeJava, DialogAnswerFromJavaReachesTheCallbackOnTheNextTick) {
    std::vector<std::pair<int, bool>> got;
    std::thread::id engineThread = std::this_thread::get_id();
    RZUtils::showMessageYesNo("Title", "Leave?", 1, [&](int code, const char*) {
        // Stores where it ran along with the code. No lock is needed as long as the callback stays
        // on the engine thread, which the stored flag confirms.
        got.emplace_back(code, std::this_thread::get_id() == engineThread);
    });
    ASSERT_TRUE(awaitJava());
    EXPECT_TRUE(got.empty());
    step(1);
    EXPECT_TRUE(got.empty()) << "handled in this frame";
    step(1);
    EXPECT_EQ(got, (std::vector<std::pair<int, bool>>{{1, true}})) << "the player pressed the first button";
}

// Follows one request through the bridge: network check, readiness question, play request, then
// the device's answers and the outcome for the page. Name and index are handed in at the start and
// come back unchanged.
TEST_F(UtilityBridgeJava, RewardVideoFromRequestToReward) {
    RewardListener page;
    auto* rewards = XNRewardManager::getInstance();
    rewards->addDelegate(&page);
    // Drops calls made while the manager was set up, so the first record belongs to the request.
    resetCalls();

    rewards->showRewardAd("dress_12", 3);
    std::vector<JavaCall> asked = calls();
    // Guards the two index accesses below; with a shorter list they would read past its end.
    ASSERT_GE(asked.size(), 3u);
    EXPECT_EQ(asked[0], (JavaCall{"XNSystemFunction.checkNetworkAvailable", -1, 0, ""}));
    EXPECT_EQ(asked[1], (JavaCall{kRet, 52, 0, ""}));
    // Searched for anywhere in the list, because the analytics event is recorded too and its place
    // relative to the play request is not fixed here.
    EXPECT_NE(std::find(asked.begin(), asked.end(), JavaCall{kVoid, 51, 0, ""}), asked.end());
    EXPECT_EQ(callsOf("XNAnalytics.sendEvent"), std::vector<std::string>{"Click_Video||"});

    ASSERT_TRUE(awaitJava()); // the device plays the video: started, rewarded, closed
    step(7);
    EXPECT_TRUE(page.outcomes.empty()) << "handed over on a tick after the close event";
    // Seven frames bring the close event and the eighth hands over the outcome. Pages are told
    // after the close and not at the reward.
    step(1);
    // The last number separates the ways a request can end: 1 when the video was played, watched
    // or not. The table in the next test has 2 for not ready and 3 for offline.
    EXPECT_EQ(page.outcomes, (std::vector<Outcome>{{"main", 1, false, "dress_12", 3, 1}}));
    EXPECT_EQ(callsOf("XNAnalytics.sendEvent"),
              (std::vector<std::string>{"Click_Video||", "Video_Sucess||"}));
    rewards->removeDelegate(&page);
}

// Each case prepares the device, makes the same request, and compares the outcome, the alerts and
// the analytics. Requests that never reach a video get an empty key and a count of 0, show an
// alert, and send no click event.
TEST_F(UtilityBridgeJava, RewardVideoOutcomes) {
    const std::string offline = "对不起，网络连接失败，请检查你的网络设置！";
    const std::string notReady = "视频暂时无法播放，请稍后再试！";
    struct Case {
        const char* name;
        std::function<void()> script;
        Outcome outcome;
        std::vector<std::string> alerts;
        std::vector<std::string> analytics;
    } cases[] = {
        {"skipped",
         [] {
             // Started and closed, with no reward in between, is what makes a skipped video. Its
             // outcome still has the key and the count of 1, but the skipped flag is set and no
             // success event is sent.
             JniHelper::callStaticVoidMethod(kControl, "script", 51, 0, std::string(""), 54, 0);
             JniHelper::callStaticVoidMethod(kControl, "script", 51, 0, std::string(""), 55, 0);
         },
         {"main", 1, true, "item", 2, 1},
         {},
         {"Click_Video||"}},
        {"offline",
         [] {
             JniHelper::callStaticVoidMethod(kControl, "setMethodAnswer",
                                             std::string("XNSystemFunction.checkNetworkAvailable"),
                                             std::string("false"));
         },
         {"", 0, true, "item", 2, 3},
         {offline + "|"},
         {}},
        {"not ready",
         [] { JniHelper::callStaticVoidMethod(kControl, "setTextAnswer", 52, std::string("0")); },
         {"", 0, true, "item", 2, 2},
         {notReady + "|"},
         {}},
        {"network check threw",
         [] {
             // A failed network check counts as online, so this case ends like a normally watched
             // video and shows no alert.
             JniHelper::callStaticVoidMethod(kControl, "failNextMethod",
                                             std::string("XNSystemFunction.checkNetworkAvailable"),
                                             std::string("connectivity service gone"));
         },
         {"main", 1, false, "item", 2, 1},
         {},
         {"Click_Video||", "Video_Sucess||"}},
    };
    for (const Case& c : cases) {
        // The cases share one test body, so each begins by taking down the manager, the native
        // state and the Java state, in that order.
        XNRewardManager::destroyInstance();
        RZUtils::resetState();
        JniHelper::callStaticVoidMethod(kControl, "reset");
        // Comes after the reset, which could otherwise undo it.
        JniHelper::callStaticVoidMethod(kControl, "setDelayScale", 0.0);
        RewardListener page;
        auto* rewards = XNRewardManager::getInstance();
        rewards->addDelegate(&page);
        // Old values are put in on purpose. An outcome with "item" and 2 then proves that the
        // request replaced them, even on the paths that fail early.
        rewards->setRewardName("before");
        rewards->setRewardIndex(1);
        // Runs after the manager is made, so that the manager starts with the device's normal
        // answers and the script affects the request alone.
        c.script();
        rewards->showRewardAd("item", 2);
        ASSERT_TRUE(awaitJava());
        // Seven frames for the events and one for handing the outcome over.
        step(8);
        EXPECT_EQ(page.outcomes, std::vector<Outcome>{c.outcome}) << c.name;
        EXPECT_EQ(callsOf("XNSystemFunction.popAlertDialog"), c.alerts) << c.name;
        EXPECT_EQ(callsOf("XNAnalytics.sendEvent"), c.analytics) << c.name;
        EXPECT_FALSE(JniHelper::getEnv()->ExceptionCheck());
        rewards->removeDelegate(&page);
    }
}

// Two requests overlap, and their outcomes arrive in reverse order. The refused one is answered in
// the next frame while the first is still on its way, and it may not disturb the first.
TEST_F(UtilityBridgeJava, ARefusedPlayRequestStillGivesTheListenersAnOutcome) {
    RewardListener page;
    auto* rewards = XNRewardManager::getInstance();
    rewards->addDelegate(&page);
    rewards->showRewardAd("first", 1);
    engine::Clock::getInstance()->advance(1.0);
    rewards->showRewardAd("second", 2); // a second tap within 2 s
    ASSERT_TRUE(awaitJava());
    step(1);
    ASSERT_EQ(page.outcomes.size(), 1u) << "the refused request is answered at once";
    // A refused request looks to the page like a video that was not ready: empty key, skipped, and
    // 2 at the end.
    EXPECT_EQ(page.outcomes[0], (Outcome{"", 0, true, "second", 2, 2}));
    step(7);
    ASSERT_EQ(page.outcomes.size(), 2u);
    EXPECT_EQ(page.outcomes[1].key, "main");
    EXPECT_FALSE(page.outcomes[1].skipped);
    std::vector<JavaCall> received = calls();
    // Java saw a single play request, so the second was turned down on the native side.
    EXPECT_EQ(std::count(received.begin(), received.end(), JavaCall{kVoid, 51, 0, ""}), 1);
    // The click is counted before the refusal, hence two clicks for one success.
    EXPECT_EQ(callsOf("XNAnalytics.sendEvent"),
              (std::vector<std::string>{"Click_Video||", "Click_Video||", "Video_Sucess||"}));
    rewards->removeDelegate(&page);
}

// The handlers change the registry in the middle of a round. A listener removed before its turn is
// no longer called, one added during the round waits for the next, and one may remove itself.
TEST_F(UtilityBridgeJava, ListenersAddedAndRemovedDuringADispatch) {
    std::vector<std::string> log;
    AdsListener listeners[4];
    for (int i = 0; i < 4; ++i)
        listeners[i] = AdsListener(std::string(1, static_cast<char>('a' + i)), &log);
    // The references give the handlers short names. The objects are assigned before they are
    // registered and stay in the array, so the registered addresses remain valid.
    AdsListener &a = listeners[0], &b = listeners[1], &c = listeners[2], &d = listeners[3];
    auto* ads = XNAdsManager::getInstance();
    ads->addDelegate(&a);
    ads->addDelegate(&b);
    ads->addDelegate(&c);
    // a drops c and brings d in; b drops itself.
    a.onRewarded = [&] {
        ads->removeDelegate(&c);
        ads->addDelegate(&d);
    };
    b.onRewarded = [&] { ads->removeDelegate(&b); };

    // An ASSERT inside a lambda leaves the lambda only, so after a failure the test goes on to
    // compare the log.
    auto playVideo = [&] {
        ASSERT_TRUE(ads->showRewardAds("main"));
        ASSERT_TRUE(awaitJava());
        step(7);
    };
    playVideo();
    // Everyone hears of the collapse before anyone hears of the reward. c is dropped by a's reward
    // handler and so has the first line but not the second; d is absent because it joined after
    // the round began.
    EXPECT_EQ(log, (std::vector<std::string>{"a:collapsed(3571)", "b:collapsed(3571)", "c:collapsed(3571)",
                                             "a:rewarded(3571,main,1,watched)",
                                             "b:rewarded(3571,main,1,watched)"}));

    log.clear();
    // Otherwise a would add d again during the second round.
    a.onRewarded = nullptr;
    // Moves past the 2 s in which a second play request is refused.
    engine::Clock::getInstance()->advance(3.0);
    playVideo();
    EXPECT_EQ(log, (std::vector<std::string>{"a:collapsed(3571)", "d:collapsed(3571)",
                                             "a:rewarded(3571,main,1,watched)",
                                             "d:rewarded(3571,main,1,watched)"}));
    // The listeners live on this stack, so none may stay registered after the test.
    ads->clearDelegates();
}

// Counts trace as 1, 2, 1, 0 in the first part. A show is sent for each request that leaves the
// count above zero, and a hide once it is down to zero or below.
TEST_F(UtilityBridgeJava, BannerFollowsTheRequestCount) {
    auto* ads = XNAdsManager::getInstance();
    const JavaCall show{kVoid, 12, 0, "5,-2,-2,0,0,,0,0"}, hide{kVoid, 13, 0, ""};
    ads->showBannerAds();
    ads->showBannerAds();
    ads->hideBannerAds();
    EXPECT_EQ(calls(), (std::vector<JavaCall>{show, show})) << "two pages up, one leaves: the banner stays";
    ads->hideBannerAds();
    EXPECT_EQ(calls().back(), hide);

    resetCalls();
    // The count is not held at zero. It falls to -1 and the hide is sent again, so the next show
    // merely makes up for it and the one after that brings the banner back.
    ads->hideBannerAds(); // count -1
    ads->showBannerAds(); // 0: nothing asked
    ads->showBannerAds(); // 1
    EXPECT_EQ(calls(), (std::vector<JavaCall>{hide, show}));
    EXPECT_EQ(ads->getBannerRequestCount(), 1);

    resetCalls();
    // Pausing, resuming and setting the visibility go to Java directly and leave the count alone,
    // so pages that asked for the banner are still counted afterwards.
    ads->pauseBanner();
    ads->resumeBanner();
    ads->setBannerVisibility(false);
    EXPECT_EQ(calls(), (std::vector<JavaCall>{hide, show, hide}));
    EXPECT_EQ(ads->getBannerRequestCount(), 1);
}

// Readiness is polled from the frames, once in 60 of them. Ads listeners are told on every poll
// that finds a video ready, and reward pages only when the answer differs from the last one.
TEST_F(UtilityBridgeJava, ReadinessPollTellsListenersAndRewardPagesOfChanges) {
    JniHelper::callStaticVoidMethod(kControl, "setTextAnswer", 52, std::string("0"));
    RewardListener page;
    auto* rewards = XNRewardManager::getInstance(); // made while no video is ready
    rewards->addDelegate(&page);
    std::vector<std::string> log;
    AdsListener listener("l", &log);
    XNAdsManager::getInstance()->addDelegate(&listener);
    // Drops the questions asked during setup, so the count below covers the polled second alone.
    resetCalls();

    step(60);
    EXPECT_EQ(calls(), (std::vector<JavaCall>{{kRet, 52, 0, ""}})) << "one question a second";
    EXPECT_TRUE(log.empty());

    JniHelper::callStaticVoidMethod(kControl, "setTextAnswer", 52, std::string("1"));
    step(60);
    EXPECT_EQ(log, std::vector<std::string>{"l:loaded(3571)"});
    EXPECT_EQ(page.stateChanges, 1);
    EXPECT_TRUE(rewards->getRewardAvailable());
    step(120);
    // Two more seconds add two more loaded lines to the first, while the page count stays at 1.
    EXPECT_EQ(log.size(), 3u);
    EXPECT_EQ(page.stateChanges, 1) << "no change, nothing to tell";
    // Both listeners are locals and the managers outlive them, so they are taken out here.
    XNAdsManager::getInstance()->removeDelegate(&listener);
    rewards->removeDelegate(&page);
}

// Unlocking a key starts its waiting time. While it runs, readiness is answered natively with no,
// and Java is asked again once it is over.
TEST_F(UtilityBridgeJava, RewardCooldownHoldsReadinessWithoutAskingJava) {
    RZUtils::setGetFreeRewardIntervalTime(30);
    RZUtils::setGetFreeUnlocked("main", true);
    // Just short of the 30 s. The empty call list shows that the no came from the waiting time and
    // not from the device.
    engine::Clock::getInstance()->advance(29.9);
    resetCalls();
    EXPECT_FALSE(RZUtils::isGetFreeRewardVideoReady("main"));
    EXPECT_TRUE(calls().empty());
    EXPECT_TRUE(RZUtils::isGetFreeRewardVideoReady("other")) << "only the unlocked key waits";
    engine::Clock::getInstance()->advance(0.1);
    // The question for "other" did go to Java and is cleared, so the single call counted below
    // belongs to "main".
    resetCalls();
    // 29.9 and 0.1 make 30 s, so the wait is over as soon as the interval is reached.
    EXPECT_TRUE(RZUtils::isGetFreeRewardVideoReady("main"));
    EXPECT_EQ(calls().size(), 1u);
}

} // namespace
