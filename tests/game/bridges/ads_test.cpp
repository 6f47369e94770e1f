// The ads facade, reward videos and the second ads path without a Java part: the closed-video sequence from
// the bridge's answers, outcomes that always come on a later tick, and the ready flag of the second path.
#include "game/bridges/BridgeFixture.h"
#include "game/bridges/RecordingListeners.h"

#include "ads/XNAdsManagerJNI.h"
#include "engine/base/Clock.h"
#include "engine/base/Scheduler.h"

namespace {

using bridgetest::AdsListener;
using bridgetest::Outcome;
using bridgetest::RewardListener;

class Ads : public bridgetest::BridgeTest {
protected:
    // Hands the answers over from a second thread, in order, and joins it before returning, so
    // that they are all waiting when the test steps the engine. They carry an empty text, so the
    // key the listeners see comes from the play request.
    void deliver(std::vector<std::pair<int, RZAction>> answers) {
        std::thread java([&] {
            for (auto [code, action] : answers)
                RZUtils::receiveAnswer(code, "", rzActionNumber(action));
        });
        java.join();
    }
};

TEST_F(Ads, ClosedVideoTellsListenersCollapsedThenRewardedWithTheKeyAndWhetherItWasWatched) {
    std::vector<std::string> log;
    AdsListener a("a", &log), b("b", &log);
    auto* ads = XNAdsManager::getInstance();
    ads->addDelegate(&a);
    ads->addDelegate(&b);
    // A second registration of the same listener; the expected log still has one entry per call
    // for it.
    ads->addDelegate(&a);
    std::vector<std::string> callbacks;
    ads->adsRewardedCallback = [&](std::string key, int result, bool skipped) {
        callbacks.push_back(key + "," + std::to_string(result) + "," + (skipped ? "skipped" : "watched"));
    };
    // Where the two locals lie in memory is up to the compiler, so the expected order is worked
    // out from their addresses.
    const std::string first = &a < &b ? "a" : "b", second = &a < &b ? "b" : "a";

    ASSERT_TRUE(RZUtils::playGetFreeRewardVideo("main"));
    deliver({{0, RZAction::kRewardVideoStarted},
             {1, RZAction::kRewardGranted},
             {0, RZAction::kRewardVideoClosed}});
    // The first frame handles the answers and the delay of 0.1 s is six frames of 1/60 s, so the
    // seventh step is the one that delivers.
    step(6);
    EXPECT_TRUE(log.empty()) << "the closed event comes 0.1 s after the frame that handled it";
    step(1);
    // Both listeners hear collapsed before either hears rewarded.
    std::vector<std::string> expected = {first + ":collapsed(3571)", second + ":collapsed(3571)",
                                         first + ":rewarded(3571,main,1,watched)",
                                         second + ":rewarded(3571,main,1,watched)"};
    EXPECT_EQ(log, expected) << "one entry per listener, in address order";
    EXPECT_EQ(callbacks, std::vector<std::string>{"main,1,watched"});

    // The next video closes without its reward answer: skipped.
    log.clear();
    ads->removeDelegate(&b);
    // Takes back the unlock so that the second request starts from the same state as the first.
    // The result is 1 both times; just the last field tells a watched video from a skipped one.
    RZUtils::setGetFreeUnlocked("main", false);
    engine::Clock::getInstance()->advance(2.5); // past the tap guard
    ASSERT_TRUE(RZUtils::playGetFreeRewardVideo("main"));
    deliver({{0, RZAction::kRewardVideoStarted}, {0, RZAction::kRewardVideoClosed}});
    step(7);
    EXPECT_EQ(log, (std::vector<std::string>{"a:collapsed(3571)", "a:rewarded(3571,main,1,skipped)"}));
    ads->removeDelegate(&a);
}

TEST_F(Ads, RewardOutcomesArriveOnALaterTickRefusedOnesWithTheirOwnRequest) {
    RewardListener first, second;
    auto* rewards = XNRewardManager::getInstance();
    rewards->addDelegate(&first);
    rewards->addDelegate(&second);
    rewards->setRewardName("earlier");
    rewards->setRewardIndex(4);

    // No Java part: the network counts as up, no video is ready.
    rewards->showRewardAd("dress", 7);
    EXPECT_TRUE(first.outcomes.empty()) << "never from inside the request";
    EXPECT_TRUE(logs().contains("SystemFunctionManager::popAlertDialog() failed!"));
    step(1);
    // A refused request reports its own name and index, dress and 7, but leaves the stored pair,
    // earlier and 4, in place; the played video further down reports that pair.
    const Outcome unavailable{"", 0, true, "dress", 7, kRewardCodeUnavailable};
    EXPECT_EQ(first.outcomes, std::vector<Outcome>{unavailable});
    EXPECT_EQ(second.outcomes, std::vector<Outcome>{unavailable});

    // The daily bonus makes itself the only listener.
    RewardListener bonus;
    rewards->clearDelegates();
    rewards->addDelegate(&bonus);
    // Type 1 is not the reward-video type and is ignored, so these two calls make one outcome.
    rewards->onAdsRewarded(1, "main", 1, false);
    rewards->onAdsRewarded(kAdsTypeRewardVideo, "main", 1, false);
    step(1);
    EXPECT_EQ(first.outcomes.size(), 1u);
    EXPECT_EQ(bonus.outcomes, (std::vector<Outcome>{{"main", 1, false, "earlier", 4, 1}}))
        << "a played video keeps the latest request that went out";

    // Availability unchanged (still none ready): no state change is reported.
    rewards->onAdsLoaded(kAdsTypeRewardVideo);
    EXPECT_EQ(bonus.stateChanges, 0);
}

TEST_F(Ads, AnOutcomeQueuedBeforeTheManagerGoesStillRunsSafely) {
    RewardListener listener;
    auto* rewards = XNRewardManager::getInstance();
    rewards->addDelegate(&listener);
    rewards->exitRewardAD("main", 1, true, kRewardCodePlayed);
    XNRewardManager::destroyInstance(); // cleared its listeners
    // The queued function runs here with the manager already gone, so it must not rely on it; with
    // the listeners cleared, nothing is heard.
    step(1);
    EXPECT_TRUE(listener.outcomes.empty());
}

TEST_F(Ads, SecondAdsPathDropsEverythingUntilReady) {
    auto* path = XNAdsManagerJNI::getInstance();
    auto* scheduler = engine::Director::getInstance()->getScheduler();
    std::vector<std::string> log;
    AdsListener listener("l", &log);
    XNAdsManager::getInstance()->addDelegate(&listener);
    std::vector<std::string> callbacks;
    XNAdsManager::getInstance()->adsRewardedCallback = [&](std::string key, int, bool) {
        callbacks.push_back(key);
    };

    std::thread java([&] {
        path->onAdsLoaded(1);
        path->onAdsRewarded("main", 1, false);
    });
    java.join();
    // Looking at the queue matters, because the log would be empty before a step in either case.
    EXPECT_EQ(scheduler->pendingFunctionCount(), 0u) << "nothing is queued while the flag is down";

    path->setReady(true);
    std::thread javaAgain([&] {
        path->onAdsLoadFailed(2, "no fill");
        path->onAdsRewarded("main", 1, false);
    });
    javaAgain.join();
    EXPECT_TRUE(log.empty());
    step(1);
    // The reward call names no type, yet listeners get it as 3571. The calls from before the flag
    // went up do not turn up late.
    EXPECT_EQ(log, (std::vector<std::string>{"l:failed(2,no fill)", "l:rewarded(3571,main,1,watched)"}));
    EXPECT_EQ(callbacks, std::vector<std::string>{"main"});
    // resetBridges does not name this singleton, so the flag is put down by hand.
    path->setReady(false);

    // No Java object: the exit callback is not stored, and no call is made.
    bool exited = false;
    path->showExit([&](bool) { exited = true; });
    path->onExitCallback(true);
    EXPECT_FALSE(exited);
    EXPECT_FALSE(path->isFamilySwitchOpen());
    EXPECT_FALSE(path->showRewardedAds());
    XNAdsManager::getInstance()->removeDelegate(&listener);
}

} // namespace
