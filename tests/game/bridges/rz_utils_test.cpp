// The utility bridge without a Java part: helpers, coordinates, folders, time, the answer pipeline from a
// foreign thread onto the engine thread, the callback slot, named events, the tap guard and first-run keys.
#include "game/bridges/BridgeFixture.h"

#include "bridge/RZAdGate.h"

#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/platform/UserDefault.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

#include <chrono>
#include <filesystem>

namespace {

using bridgetest::BridgeTest;
using bridgetest::EventLog;

// Delivers answers the way the Java part does: from a thread of its own, in order.
void deliverFromJavaThread(std::vector<std::tuple<int, std::string, RZAction>> answers) {
    // The lambda can capture the answers by reference because the join below comes before the
    // return. After the join every answer has been received, but the queued part of its handling
    // waits for step(). Only the stopping and restarting of frames has happened already.
    std::thread java([&] {
        for (auto& [code, text, action] : answers)
            RZUtils::receiveAnswer(code, text, rzActionNumber(action));
    });
    java.join();
}

class UtilityBridge : public BridgeTest {};

TEST_F(UtilityBridge, TextAndNumberHelpers) {
    // The last argument is a minimum width filled with zeros: 7 at width 3 gives 007, while 1234
    // at width 2 is longer already and is not cut.
    EXPECT_EQ(RZUtils::stringAddInt("_utilsTimer", 12, 1), "_utilsTimer12");
    EXPECT_EQ(RZUtils::stringAddInt("", 7, 3), "007");
    EXPECT_EQ(RZUtils::stringAddInt("n", 1234, 2), "n1234");
    std::string inPlace = "x";
    // Given a string variable, the call appends to that variable, so the result is read from it
    // afterwards.
    RZUtils::stringAddInt(inPlace, 5, 2);
    EXPECT_EQ(inPlace, "x05");

    EXPECT_TRUE(RZUtils::endWith("abc", "bc"));
    EXPECT_FALSE(RZUtils::endWith("abc", "abcd"));
    EXPECT_TRUE(RZUtils::endWith(std::string("abc"), std::string("")));
    EXPECT_TRUE(RZUtils::startWith("abc", ""));
    EXPECT_FALSE(RZUtils::startWith(std::string("ab"), std::string("abc")));
    EXPECT_TRUE(RZUtils::equals("same", "same"));
    EXPECT_FALSE(RZUtils::equals("same", "Same"));
    EXPECT_TRUE(RZUtils::equals(std::string("t"), "t"));

    // Text without a comma leaves both outputs untouched, so the 9 set before the call survives.
    // With a comma both are written, and an empty half counts as 0.
    struct Case {
        const char* text;
        float x, y;
    } cases[] = {{"{320,50}", 320, 50}, {"{1.5,-2}", 1.5f, -2}, {"no comma", 9, 9}, {"{,}", 0, 0}};
    for (const Case& c : cases) {
        float x = 9, y = 9;
        RZUtils::parsePositionCString(c.text, x, y);
        EXPECT_FLOAT_EQ(x, c.x) << c.text;
        EXPECT_FLOAT_EQ(y, c.y) << c.text;
    }

    // No number lies in a range of size zero, so the answer is 0. For 6 the results run from 0 to
    // 5.
    EXPECT_EQ(RZUtils::randomInt(0), 0);
    srand48(7);
    for (int i = 0; i < 50; ++i) {
        int r = RZUtils::randomInt(6);
        EXPECT_GE(r, 0);
        EXPECT_LT(r, 6);
    }
    EXPECT_EQ(RZUtils::getDeviceOSVersion(), 0);
}

TEST_F(UtilityBridge, DesignToScreenFollowsScaleAndViewportOrigin) {
    // 1300 x 1920 showing all of 640 x 960: scale 2, the viewport starts 10 pixels in.
    auto* view = engine::GLView::createWithoutContext(engine::Size(1300, 1920));
    // ShowAll takes the smaller of 1300/640 = 2.03 and 1920/960 = 2. The picture is then 640 * 2 =
    // 1280 wide, and the 20 pixels left over are split between the two sides.
    view->setDesignResolutionSize(640, 960, engine::ResolutionPolicy::ShowAll);
    engine::Director::getInstance()->setOpenGLView(view);
    ASSERT_FLOAT_EQ(view->getScaleX(), 2.0f);
    ASSERT_FLOAT_EQ(view->getViewPortRect().origin.x, 10.0f);

    // 100 * 2 = 200, plus the origin of 10 once, not at all or twice, depending on the alignment.
    // The value 7 names no alignment and is treated like the default.
    EXPECT_EQ(RZUtils::design2RuntimeX(100, kRZAlignmentDefault), 210);
    EXPECT_EQ(RZUtils::design2RuntimeX(100, kRZAlignmentNoOffset), 200);
    EXPECT_EQ(RZUtils::design2RuntimeX(100, kRZAlignmentDoubleOffset), 220);
    EXPECT_EQ(RZUtils::design2RuntimeX(100, static_cast<RZAlignment>(7)), 210);
    // The height fills the screen exactly, so the vertical origin is 0 and the default alignment
    // adds nothing.
    EXPECT_EQ(RZUtils::design2RuntimeY(100, kRZAlignmentDefault), 200);
    // Lengths are only scaled, never shifted by the origin, and a negative one keeps its sign.
    EXPECT_EQ(RZUtils::design2RuntimeW(33), 66);
    EXPECT_EQ(RZUtils::design2RuntimeH(-5), -10);
    // The way back divides by the scale and keeps the fraction: 101 / 2 = 50.5.
    EXPECT_FLOAT_EQ(RZUtils::runtime2DesignW(101), 50.5f);
    EXPECT_FLOAT_EQ(RZUtils::runtime2DesignH(200), 100.0f);
    // No answer to the size query: both stay 0.
    engine::Size size = RZUtils::getAdsSize('5');
    EXPECT_FLOAT_EQ(size.width, 0);
    EXPECT_FLOAT_EQ(size.height, 0);
}

TEST_F(UtilityBridge, WritableFolderPathCreatesEachFolderAndRefusesEscapes) {
    namespace fs = std::filesystem;
    const std::string root = engine::FileUtils::getInstance()->getWritablePath();
    // No folder asked for, whether empty or null, means the writable path itself.
    EXPECT_EQ(RZUtils::getWritableFolderPath(""), root);
    EXPECT_EQ(RZUtils::getWritableFolderPath(nullptr), root);
    EXPECT_EQ(RZUtils::getCachesFolderPath(nullptr), root);

    // Missing parents are created on the way, and the result ends in a slash so that a file name
    // can be appended directly.
    EXPECT_EQ(RZUtils::getWritableFolderPath("photos/2020"), root + "photos/2020/");
    EXPECT_TRUE(fs::is_directory(root + "photos"));
    EXPECT_TRUE(fs::is_directory(root + "photos/2020"));
    // Asking again for an existing folder works, and a slash already there is not doubled.
    EXPECT_EQ(RZUtils::getWritableFolderPath("photos/2020/"), root + "photos/2020/");

    // Counts up with each path, so the log must hold 1, then 2, then 3 refusals: one line per
    // path. The second path looks harmless at its start but climbs out, since two steps up follow
    // a single step down.
    size_t refused = 0;
    for (const char* escape : {"../outside", "a/../../b", "/etc/rink"}) {
        EXPECT_EQ(RZUtils::getWritableFolderPath(escape), root) << escape;
        EXPECT_EQ(logs().count("folder outside the writable path refused"), ++refused) << escape;
    }
    // The root ends in a slash, so the first parent_path() only strips that slash and the second
    // one climbs. This is where ../outside would have landed.
    EXPECT_FALSE(fs::exists(fs::path(root).parent_path().parent_path() / "outside"));
    // The whole path is judged before anything is created, so not even the first folder of
    // a/../../b is left behind.
    EXPECT_FALSE(fs::exists(root + "a"));
}

TEST_F(UtilityBridge, TimeComesFromTheEngineClock) {
    EXPECT_EQ(RZUtils::millisecond(), kStartTime * 1000);
    engine::Clock::getInstance()->advance(1.2345);
    // 1.2345 s are 1234.5 ms, and the half is cut off, not rounded up.
    EXPECT_EQ(RZUtils::millisecond(), kStartTime * 1000 + 1234);
    EXPECT_EQ(RZUtils::getSystemYMDHMS(), "20260101000001");
    EXPECT_EQ(RZUtils::getSystemYMD(), "20260101");
}

TEST_F(UtilityBridge, VideoAnswersSwitchFramesAtOnceAndPostEventsOneTenthLaterInOrder) {
    EventLog events;
    events.listenToBridgeEvents();
    auto* director = engine::Director::getInstance();
    // The request has to be accepted first, because answers about a video nobody asked for are
    // dropped.
    ASSERT_TRUE(RZUtils::playGetFreeRewardVideo("main"));

    deliverFromJavaThread({{0, "", RZAction::kRewardVideoStarted}});
    EXPECT_FALSE(director->isAnimating()) << "the video covers the game at once";
    step(10);
    EXPECT_TRUE(events.seen.empty()) << "no frame and no queued work while the video plays";

    // The reward has to come before the close, since a close ends the video and a later reward is
    // dropped. The close starts the frames again straight from the delivering thread, so they are
    // running before the next step().
    deliverFromJavaThread({{1, "", RZAction::kRewardGranted}, {0, "closed", RZAction::kRewardVideoClosed}});
    EXPECT_TRUE(director->isAnimating());
    // This one frame handles all three answers, including the start that was queued while the
    // frames stood still.
    step(1);
    EXPECT_TRUE(RZUtils::isGetFreeUnlocked("main")) << "the reward marks the key when it is handled";
    // Handled in that frame; the 0.1 s run from there: six frames of 1/60 s.
    step(5);
    EXPECT_TRUE(events.seen.empty()) << "events wait 0.1 s";
    step(1);
    // No frame ran while the video played; frame 0 handled the answers, so the events come in frame 6.
    std::vector<bridgetest::SeenEvent> expected = {{"_vkGetFreeStartedRZBase", "<none>", 6, true},
                                                   {"vkGetFreeStartedNotif", "", 6, true},
                                                   {"vkGetFreeRewardNotif", "1", 6, true},
                                                   {"vkGetFreeClosedNotif", "closed", 6, true}};
    EXPECT_EQ(events.seen, expected);
}

TEST_F(UtilityBridge, EachAnswerPostsItsEvent) {
    using Answers = std::vector<std::tuple<int, std::string, RZAction>>;
    // Says which request comes before the answers. Clicks and the more-game answers need none,
    // while ad starts, closes, failures and rewards are dropped without one.
    enum class Asked { Nothing, Interstitial, Video };
    struct Case {
        Answers answers;
        std::vector<std::pair<std::string, std::string>> events;
        Asked asked = Asked::Nothing; // what the game asked the Java part for first
    } cases[] = {
        // An interstitial stops the frames until it closes.
        {{{0, "s", RZAction::kInterstitialStarted}, {0, "c", RZAction::kInterstitialClosed}},
         {{"_vkGetFreeStartedRZBase", "<none>"},
          {"vkInterstitialStartedNotif", "s"},
          {"vkInterstitialClosedNotif", "c"}},
         Asked::Interstitial},
        {{{0, "why", RZAction::kInterstitialFailed}},
         {{"vkInterstitialFailNotif", "why"}},
         Asked::Interstitial},
        {{{0, "where", RZAction::kAdClicked}}, {{"vkAdsClick", "where"}}},
        {{{0, "x", RZAction::kMoreGameShown}}, {{"vkMoreGameEvent", "show"}}},
        {{{0, "x", RZAction::kMoreGameClosed}}, {{"vkMoreGameEvent", "close"}}},
        {{{0, "x", RZAction::kMoreGameSelected}}, {{"vkMoreGameEvent", "selected"}}},
        {{{7, "", RZAction::kRewardGranted}},
         {{"vkGetFreeRewardNotif", "7"}},
         Asked::Video}, // a video played for no key: nothing marked, event still sent
        {{{0, "", RZAction::kNoEffect}}, {}},
    };
    for (const Case& c : cases) {
        EventLog events;
        events.listenToBridgeEvents();
        // Asked before the delivery, so that the answers find an open request. A second video case
        // in this table would also need the clock moved on, because play requests closer together
        // than the tap guard are refused.
        if (c.asked == Asked::Interstitial) RZUtils::showVeskoCrossInterstitial();
        if (c.asked == Asked::Video) {
            ASSERT_TRUE(RZUtils::playGetFreeRewardVideo(""));
        }
        deliverFromJavaThread(c.answers);
        // One frame to handle the answers plus six for the 0.1 s wait.
        step(7);
        std::vector<std::pair<std::string, std::string>> got;
        // Only name and data are compared here; the test above pins the frame in which the events
        // arrive.
        for (auto& e : events.seen)
            got.emplace_back(e.name, e.data);
        EXPECT_EQ(got, c.events) << "answer " << rzActionNumber(std::get<2>(c.answers[0]));
        // Drops the listeners before this case's log goes out of scope, so the next case starts
        // with none registered.
        engine::Director::getInstance()->getEventDispatcher()->removeAllEventListeners();
    }
    // The video played for the empty key sent its reward event but must not have marked that key.
    EXPECT_FALSE(RZUtils::isGetFreeUnlocked(""));
    EXPECT_TRUE(engine::Director::getInstance()->isAnimating());
}

TEST_F(UtilityBridge, AnswersAboutAnAdTheGameDidNotAskForAreDropped) {
    using Answers = std::vector<std::tuple<int, std::string, RZAction>>;
    enum class Asked { Nothing, Interstitial, Video };
    // The expected events are names only, in order of arrival. An empty list means that nothing at
    // all may reach the game.
    struct Case {
        const char* what;
        Asked asked;
        Answers answers;
        std::vector<std::string> events; // what reaches the game
    } cases[] = {
        {"a video nobody asked for",
         Asked::Nothing,
         {{0, "", RZAction::kRewardVideoStarted}, {1, "", RZAction::kRewardGranted}},
         {}},
        {"an interstitial nobody asked for", Asked::Nothing, {{0, "", RZAction::kInterstitialStarted}}, {}},
        {"closing answers nobody asked for",
         Asked::Nothing,
         {{0, "", RZAction::kRewardVideoClosed},
          {0, "", RZAction::kInterstitialClosed},
          {0, "", RZAction::kInterstitialFailed}},
         {}},
        {"a video asked for does not start an interstitial",
         Asked::Video,
         {{0, "", RZAction::kInterstitialStarted}},
         {}},
        {"a second start of one video",
         Asked::Video,
         {{0, "", RZAction::kRewardVideoStarted},
          {0, "", RZAction::kRewardVideoStarted},
          {0, "", RZAction::kRewardVideoClosed}},
         {"_vkGetFreeStartedRZBase", "vkGetFreeStartedNotif", "vkGetFreeClosedNotif"}},
        {"a reward and a close after the video closed",
         Asked::Video,
         {{0, "", RZAction::kRewardVideoStarted},
          {0, "", RZAction::kRewardVideoClosed},
          {1, "", RZAction::kRewardGranted},
          {0, "", RZAction::kRewardVideoClosed}},
         {"_vkGetFreeStartedRZBase", "vkGetFreeStartedNotif", "vkGetFreeClosedNotif"}},
        {"an interstitial that failed does not start",
         Asked::Interstitial,
         {{0, "", RZAction::kInterstitialFailed}, {0, "", RZAction::kInterstitialStarted}},
         {"vkInterstitialFailNotif"}},
    };
    auto* director = engine::Director::getInstance();
    for (const Case& c : cases) {
        // Forgets the request of the case before. The fourth case, for one, leaves a video asked
        // for but never started or closed, and answers of a later case could then be taken as
        // belonging to it.
        RZUtils::resetState();
        EventLog events;
        events.listenToBridgeEvents();
        if (c.asked == Asked::Interstitial) RZUtils::showVeskoCrossInterstitial();
        if (c.asked == Asked::Video) {
            ASSERT_TRUE(RZUtils::playGetFreeRewardVideo("main")) << c.what;
        }
        deliverFromJavaThread(c.answers);
        // Checked before any step(): an unwanted start has to be turned away on the delivering
        // thread, since stopping the frames does not wait for the engine thread.
        EXPECT_TRUE(director->isAnimating()) << c.what << ": the frames go on";
        step(7);
        EXPECT_EQ(events.names(), c.events) << c.what;
        // In these cases a reward is either unasked for or comes after the close, so the key stays
        // locked.
        EXPECT_FALSE(RZUtils::isGetFreeUnlocked("main")) << c.what << ": no reward";
        engine::Director::getInstance()->getEventDispatcher()->removeAllEventListeners();
        engine::Clock::getInstance()->advance(2.5); // past the tap guard of the next play request
    }
    // The log gathers over all cases, so one look at the end covers the wording for both kinds of
    // ad.
    EXPECT_TRUE(logs().contains("answer 54 dropped: the game asked for no reward video, or it has ended"));
    EXPECT_TRUE(logs().contains("answer 119 dropped: the game asked for no interstitial, or it has ended"));
}

TEST_F(UtilityBridge, AStartedAdThatNeverClosesIsEndedAsFailedAfterTheBound) {
    // The forced end differs by kind: a video sends its closed event without a reward, an
    // interstitial its fail event.
    struct Case {
        bool video;
        std::vector<std::string> events;
    } cases[] = {
        {true, {"_vkGetFreeStartedRZBase", "vkGetFreeStartedNotif", "vkGetFreeClosedNotif"}},
        {false, {"_vkGetFreeStartedRZBase", "vkInterstitialStartedNotif", "vkInterstitialFailNotif"}},
    };
    auto* director = engine::Director::getInstance();
    for (const Case& c : cases) {
        RZUtils::resetState();
        // Set again in each pass, after the reset and before the ad starts, so that the short
        // bound applies to that ad.
        RZAdGate::setMaxCoverSeconds(0.3);
        EventLog events;
        events.listenToBridgeEvents();
        if (c.video) {
            ASSERT_TRUE(RZUtils::playGetFreeRewardVideo("main"));
        } else {
            RZUtils::showVeskoCrossInterstitial();
        }
        deliverFromJavaThread(
            {{0, "", c.video ? RZAction::kRewardVideoStarted : RZAction::kInterstitialStarted}});
        // The start stops the frames at once, without a step(). If it did not, the wait below
        // would end immediately and prove nothing.
        ASSERT_FALSE(director->isAnimating()) << c.video;
        // Nothing else comes from the Java part: the frames run again once the bound has passed.
        auto begin = std::chrono::steady_clock::now();
        while (!director->isAnimating() &&
               std::chrono::steady_clock::now() - begin < std::chrono::seconds(10))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        ASSERT_TRUE(director->isAnimating()) << c.video << ": still stopped after 10 s";
        // The measuring begins a little after the ad started, so the wait seen here can be
        // slightly shorter than 0.3 s.
        EXPECT_GE(waited, 0.25) << c.video << ": not before the bound";
        // The forced end posts its events through the same 0.1 s wait as a real answer: one frame
        // to handle them, six to wait.
        step(7);
        EXPECT_EQ(events.names(), c.events) << c.video;
        // The Java part's answers after that are about an ad that has ended.
        deliverFromJavaThread(
            {{1, "", RZAction::kRewardGranted},
             {0, "", c.video ? RZAction::kRewardVideoClosed : RZAction::kInterstitialClosed}});
        step(7);
        EXPECT_EQ(events.names(), c.events) << c.video << ": late answers dropped";
        EXPECT_FALSE(RZUtils::isGetFreeUnlocked("main")) << c.video;
        engine::Director::getInstance()->getEventDispatcher()->removeAllEventListeners();
        engine::Clock::getInstance()->advance(2.5);
    }
    EXPECT_TRUE(logs().contains("the reward video has not closed 0.3 s after it started: ended as failed"));
}

TEST_F(UtilityBridge, NamedEventsArePostedAtOnceUnlessTheNameIsTheGamesOwn) {
    EventLog events;
    // The refused names are listened for as well, so that one slipping through would show up in
    // the log of events. The listener for bad would catch a name cut off at its space.
    for (const char* name : {"score", "vkGetFreeClosedNotif", "coin_noti", "reward_callback", "bad"})
        events.listen(name);
    // The text is split at its first comma into name and data, so score,a,b gives the data a,b.
    // Text with an empty name or without a comma posts nothing.
    deliverFromJavaThread({{0, "score,12", RZAction::kNamedEvent},
                           {0, ",12", RZAction::kNamedEvent},
                           {0, "score", RZAction::kNamedEvent},
                           {0, "vkGetFreeClosedNotif,x", RZAction::kNamedEvent},
                           {0, "coin_noti,1", RZAction::kNamedEvent},
                           {0, "reward_callback,1", RZAction::kNamedEvent},
                           {0, "bad name,1", RZAction::kNamedEvent},
                           {0, "score,a,b", RZAction::kNamedEvent}});
    step(1);
    // Both events arrive in frame 0, the frame that handles them. Named events skip the 0.1 s wait
    // of the ad events.
    std::vector<bridgetest::SeenEvent> expected = {{"score", "12", 0, true}, {"score", "a,b", 0, true}};
    EXPECT_EQ(events.seen, expected);
    // The four are the game's own event name, the two ending in _noti and _callback, and the one
    // with a space. The empty name and the missing comma are ignored without this line.
    EXPECT_EQ(logs().count("named event refused"), 4u);
}

// The Java part's memory warning (code 15) empties the cache of unused textures even when the cache would
// keep them for a later visit; the ones in use and the budget stay.
TEST_F(UtilityBridge, TheTextureCleanupDropsEveryUnusedTexture) {
    auto* cache = engine::Director::getInstance()->getTextureCache();
    // The cache belongs to the director and outlives this test, so its budget is noted here and
    // put back at the end.
    const size_t budget = cache->getUnusedBudget();
    // 64 MiB, far more than two textures of 4 x 4 pixels need, so the budget alone gives no reason
    // to drop either.
    cache->setUnusedBudget(64u << 20);
    const std::string kept = tempDir() + "/kept.png", dropped = tempDir() + "/dropped.png";
    for (const std::string& file : {kept, dropped}) {
        auto* image = new engine::Image();
        std::vector<unsigned char> px(4 * 4 * 4, 200);
        ASSERT_TRUE(image->initWithRawData(px.data(), px.size(), 4, 4, 8));
        ASSERT_TRUE(image->saveToFile(file));
        image->release();
    }
    engine::Texture2D* used = cache->addImage(kept);
    ASSERT_NE(used, nullptr);
    // A reference besides the cache's own is what makes this texture count as used. It has to be
    // taken before the first clean-up and is given back at the end.
    used->retain();
    ASSERT_NE(cache->addImage(dropped), nullptr);
    // The ordinary clean-up comes first as a comparison: it keeps the texture, so its absence
    // later is due to the answer alone.
    cache->removeUnusedTextures();
    ASSERT_NE(cache->getTextureForKey(dropped), nullptr) << "within the budget the cache keeps it";

    // The code 15 decides here, not the action it travels with.
    deliverFromJavaThread({{15, "", RZAction::kMessageYesNo}});
    step(2);
    EXPECT_EQ(cache->getTextureForKey(dropped), nullptr);
    // The same pointer shows that the texture stayed in the cache and was not dropped and loaded
    // again.
    EXPECT_EQ(cache->getTextureForKey(kept), used);
    EXPECT_EQ(cache->getUnusedBudget(), 64u << 20);
    used->release();
    cache->setUnusedBudget(budget);
}

TEST_F(UtilityBridge, UnconsumedAnswersReachTheCallbackInOrderOnTheNextTick) {
    std::vector<std::pair<int, std::string>> got;
    RZUtils::showMessageYesNo("title", "message", 4,
                              [&](int code, const char* text) { got.emplace_back(code, text); });
    EXPECT_EQ(RZUtils::getLastActionCallbackType(), rzActionNumber(RZAction::kMessageYesNo));
    // Two answers before any tick: neither replaces the other.
    deliverFromJavaThread({{1, "yes", RZAction::kMessageYesNo},
                           {0, "no", RZAction::kMessageYesNo},
                           {15, "", RZAction::kMessageYesNo}});
    // Delivery alone runs no callback on the Java thread; the first step() handles the answers and
    // the second one calls the function.
    EXPECT_TRUE(got.empty());
    step(1);
    EXPECT_TRUE(got.empty()) << "handled in this frame, delivered on the next tick";
    step(1);
    std::vector<std::pair<int, std::string>> expected = {{1, "yes"}, {0, "no"}};
    EXPECT_EQ(got, expected) << "code 15 only cleans textures";

    // The slot keeps its function after a delivery.
    deliverFromJavaThread({{2, "again", RZAction::kMessageYesNo}});
    step(2);
    // Two entries from before plus this one, with no new dialog shown in between.
    EXPECT_EQ(got.size(), 3u);

    // A plain message empties the slot: a late answer of the earlier dialog is dropped and logged.
    RZUtils::showMessage("hello");
    deliverFromJavaThread({{1, "late", RZAction::kMessageYesNo}});
    step(2);
    EXPECT_EQ(got.size(), 3u);
    EXPECT_TRUE(logs().contains("answer 3 (code 1) dropped: no callback"));

    // A missing title and missing button texts are accepted as null. The slot is then emptied by
    // hand before the answer comes, so the count stays at 3.
    RZUtils::showMessage3Button(nullptr, "m", "a", nullptr, nullptr, 1,
                                [&](int code, const char*) { got.emplace_back(code, "3button"); });
    RZUtils::clearActionCallback();
    deliverFromJavaThread({{1, "", RZAction::kMessage3Button}});
    step(2);
    EXPECT_EQ(got.size(), 3u);
}

TEST_F(UtilityBridge, ActionsOutsideTheProtocolAreRefusedBothWays) {
    std::vector<std::pair<int, std::string>> got;
    RZUtils::showMessageYesNo("m", 1, [&](int code, const char* text) { got.emplace_back(code, text); });

    // An answer whose action the protocol does not name never reaches the slot.
    std::thread java([] { RZUtils::receiveAnswer(1, "stray", 999); });
    java.join();
    step(2);
    EXPECT_TRUE(got.empty());
    EXPECT_TRUE(logs().contains("answer for unknown action 999 (code 1) refused"));
    // The texture clean-up code counts whatever the action.
    java = std::thread([] { RZUtils::receiveAnswer(15, "", 998); });
    java.join();
    step(2);
    EXPECT_FALSE(logs().contains("unknown action 998"));

    // Nor is such an action sent: the slot and the last callback action stay as they were.
    RZUtils::callaction_void_callback(static_cast<RZAction>(4), 0, "",
                                      [&](int, const char*) { got.emplace_back(-1, "wrong"); });
    EXPECT_TRUE(logs().contains("unknown action 4 not sent"));
    // Still the number of the yes/no dialog shown at the start.
    EXPECT_EQ(RZUtils::getLastActionCallbackType(), 3);
    // The variant that returns text has no callback to leave alone, so its refusal shows as an
    // empty string and a log line.
    EXPECT_EQ(RZUtils::callaction_retstr(static_cast<RZAction>(-1), ""), "");
    EXPECT_TRUE(logs().contains("unknown action -1 not sent"));

    // Proves that the first function is still in the slot and still receives its answer after both
    // refusals.
    deliverFromJavaThread({{0, "no", RZAction::kMessageYesNo}});
    step(2);
    EXPECT_EQ(got, (std::vector<std::pair<int, std::string>>{{0, "no"}}));
}

TEST_F(UtilityBridge, LeaveAppAnswerEndsTheEngine) {
    deliverFromJavaThread({{0, "", RZAction::kLeaveApp}});
    // The answer has already been received at this point, yet the engine goes on until its own
    // thread runs the next frame.
    EXPECT_FALSE(engine::Director::getInstance()->isEnded()) << "only on the engine thread";
    step(1);
    EXPECT_TRUE(engine::Director::getInstance()->isEnded());
}

TEST_F(UtilityBridge, TapGuardPacesPlayRequests) {
    auto* clock = engine::Clock::getInstance();
    ASSERT_TRUE(RZUtils::playGetFreeRewardVideo("main"));
    EXPECT_STREQ(RZUtils::getLastRewardVideoLockKey(), "main");
    clock->advance(1.5);
    EXPECT_FALSE(RZUtils::playGetFreeRewardVideo("other")) << "refused requests say so";
    // A refused request leaves the key alone. Otherwise the reward of the running video would
    // unlock the wrong one.
    EXPECT_STREQ(RZUtils::getLastRewardVideoLockKey(), "main");
    clock->advance(1.0); // 2.5 s after the first: the wait runs from the accepted one
    EXPECT_TRUE(RZUtils::playGetFreeRewardVideo("other"));

    // Exactly 2000 ms is still too soon; 2001 ms is not.
    EXPECT_TRUE(RZUtils::canClick("tap", 2000));
    clock->advance(2.0);
    EXPECT_FALSE(RZUtils::canClick("tap", 2000));
    // Now 2001 ms after the accepted tap. The refused one in between did not start the wait anew.
    clock->advance(0.001);
    EXPECT_TRUE(RZUtils::canClick("tap", 2000));
    // A clock set back does not hold taps off for the length of the jump.
    clock->setWallTime(kStartTime - 3600);
    // The time since the last tap is negative here and the tap is let through. It also becomes the
    // new starting point, so the next tap at the same moment is refused as usual.
    EXPECT_TRUE(RZUtils::canClick("tap", 2000));
    EXPECT_FALSE(RZUtils::canClick("tap", 2000));
}

TEST_F(UtilityBridge, UnlockMarks) {
    EXPECT_FALSE(RZUtils::isGetFreeUnlocked("never"));
    // Locking a key that was never marked is allowed and changes nothing.
    RZUtils::setGetFreeUnlocked("never", false);
    EXPECT_FALSE(RZUtils::isGetFreeUnlocked("never"));
    RZUtils::setGetFreeUnlocked("main", true);
    EXPECT_TRUE(RZUtils::isGetFreeUnlocked("main"));
    RZUtils::setGetFreeUnlocked("main", false);
    EXPECT_FALSE(RZUtils::isGetFreeUnlocked("main"));
    RZUtils::setGetFreeUnlocked("main", true);
    // Clears the marks without being given a key.
    RZUtils::clearGetFreeUnlocked();
    EXPECT_FALSE(RZUtils::isGetFreeUnlocked("main"));
}

TEST_F(UtilityBridge, StartRunsOnceAndMarksTheRunAfterInstall) {
    auto* store = engine::UserDefault::getInstance();
    // The store may have been flushed before this test, so the checks count from here.
    int flushes = store->flushCount();
    RZUtils::start("com.example", 0);
    // The default passed in is true, so false can only come from a stored value. The first run
    // writes this key and leaves the other one, which belongs to the run after it, unset.
    EXPECT_FALSE(store->getBoolForKey("isFirstRunAfterInstall2", true));
    EXPECT_FALSE(store->hasKey("isFirstRunAfterInstall"));
    EXPECT_EQ(store->flushCount(), flushes + 1);
    // A second start in the same run neither writes a key nor flushes again.
    RZUtils::start("com.example", 0);
    EXPECT_FALSE(store->hasKey("isFirstRunAfterInstall"));
    EXPECT_EQ(store->flushCount(), flushes + 1);

    // Lets start() do its work again while the stored keys stay, which is what a new launch finds.
    RZUtils::resetState(); // the next run
    RZUtils::start("com.example", 0);
    EXPECT_FALSE(store->getBoolForKey("isFirstRunAfterInstall", true));
    EXPECT_TRUE(store->hasKey("isFirstRunAfterInstall"));
}

TEST_F(UtilityBridge, DelayedCallsRunOnceAfterTheirDelay) {
    int ran = 0;
    // The two calls add 1 and 10, so the sum tells them apart: 11 means each ran once, while 1 or
    // 10 would mean that one replaced the other.
    RZUtils::delayExecute(0.5f, [&](float) { ++ran; });
    RZUtils::delayExecute(0.5f, [&](float) { ran += 10; });
    // 29 frames of 1/60 s make 0.483 s, just short of the delay. Two more bring it to 0.517 s.
    step(29);
    EXPECT_EQ(ran, 0);
    step(2);
    EXPECT_EQ(ran, 11) << "each delayed call has its own key";
    // Another full second, twice the delay, would show a call that repeats.
    step(60);
    EXPECT_EQ(ran, 11);
}

} // namespace
