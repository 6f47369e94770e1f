// The object bridges against the real Java part: analytics, system functions (alerts, questions, asset
// counts, the rating flow from Java's thread, release from Java's thread), the album and sharing, the second
// ads path and more games.
#include "jvm/bridges/JvmFixture.h"

#include "game/bridges/RecordingListeners.h"

#include "AppFramework/TomzelLibrary/systemfunction/android/SystemFunctionManager.h"
#include "AppFramework/TomzelLibrary/systemfunction/android/XNSystemFunction.h"
#include "ads/XNAdsManagerJNI.h"
#include "ads/XNFullAdsClickAnalyticsManager.h"
#include "analytics/XNAnalysis.h"
#include "moregame/XNMGManager.h"
#include "social/XNSocialNetwork.h"
#include "utils/FileUtility.h"

#include "engine/base/Clock.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/UserDefault.h"
#include "engine/renderer/Image.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>

namespace {

using jvmtest::JniHelper;
using jvmtest::kControl;

// Adds ways to steer the Java side to the shared fixture. The control class takes instructions
// keyed by "Class.method" text, the same names under which callsOf finds the recorded calls. Set
// an answer or a failure before the bridge call it is meant for.
class ServicesJava : public jvmtest::JvmTest {
protected:
    // The answer is given as text even for a method with a boolean result, so "false" is a valid
    // answer. It can be replaced by a later call for the same method.
    static void methodAnswer(const char* method, const std::string& answer) {
        JniHelper::callStaticVoidMethod(kControl, "setMethodAnswer", std::string(method), answer);
    }
    // Makes the coming call of that Java method throw. The tests use it to see which default the
    // bridge falls back to and that the exception is cleared.
    static void failNext(const char* method) {
        JniHelper::callStaticVoidMethod(kControl, "failNextMethod", std::string(method),
                                        std::string("broken"));
    }
    // Builds an 8 by 8 picture from 256 bytes, four to a pixel. The autorelease gives up the
    // reference from new, so callers pass the picture straight on and neither keep nor release it.
    static engine::Image* smallImage() {
        auto* image = new engine::Image();
        std::vector<unsigned char> pixels(8 * 8 * 4, 0x80);
        image->initWithRawData(pixels.data(), pixels.size(), 8, 8);
        image->autorelease();
        return image;
    }
};

// Records read as name, label and map text joined by bars, so an empty part still leaves its bar.
// Time comes from the engine clock, which the test moves by hand, so the durations are exact.
TEST_F(ServicesJava, AnalyticsEventsTimedEventsAndMaps) {
    auto* analysis = XNAnalysis::getInstance();
    analysis->sendEvent("Click_MapNail", "");
    analysis->sendEvent("Click_SecendActHint", "Click_SecendActHint");
    analysis->sendEvent("Complete_Competition3", "", {{"theme", "ice"}, {"case", "2"}});

    // The first timed event starts at 0 and ends 42.7 s later. The duration is sent in whole
    // seconds, as the label text "42".
    analysis->beginEvent("MakeUpID");
    engine::Clock::getInstance()->advance(42.7);
    analysis->endEvent("MakeUpID");
    analysis->beginEvent("NailID");
    engine::Clock::getInstance()->advance(3.0);
    analysis->beginEvent("SpaID"); // one clock for every name: 45.7 s in, whole second 45
    engine::Clock::getInstance()->advance(0.4);
    // The clock stands at 46.1 s. Counted from second 45, which the later beginEvent left behind,
    // 1.1 s is cut to 1. A start kept for this name would have given 3 or 4, and an unrounded 45.7
    // would have given 0.
    analysis->endEvent("NailID");

    EXPECT_EQ(callsOf("XNAnalytics.sendEvent"),
              (std::vector<std::string>{"Click_MapNail||", "Click_SecendActHint|Click_SecendActHint|",
                                        "MakeUpID|42|", "NailID|1|"}));
    // Events with a map go to a Java method of their own. The pairs arrive in key order, "case"
    // before "theme", although they were passed the other way round.
    EXPECT_EQ(callsOf("XNAnalytics.sendEventMap"),
              std::vector<std::string>{"Complete_Competition3||case=2;theme=ice"});

    analysis->setDebugMode(true);
    EXPECT_TRUE(analysis->getDebugMode());
    // Debug mode was just switched on, so the false that follows can only be the default used
    // after an exception.
    failNext("XNAnalytics.getDebugMode");
    EXPECT_FALSE(analysis->getDebugMode());
    EXPECT_TRUE(logs().contains("Java exception in getDebugMode"));
    // A pending exception would make most further JNI calls illegal, so the bridge has to clear it
    // before it returns.
    EXPECT_FALSE(JniHelper::getEnv()->ExceptionCheck());
    analysis->endSession();
    EXPECT_EQ(callsOf("XNAnalytics.endSession").size(), 1u);
    analysis->sendAdjustEvent("q3mzk8");
    // The last recorded call is still the one before sendAdjustEvent, which shows that nothing new
    // reached Java.
    EXPECT_EQ(calls().back().method, "XNAnalytics.endSession") << "Adjust tokens are dropped";
}

// Each question is checked with the device's own answer first, then some with a changed or failing
// one. The checks share one fixture, so an answer set early stays in force for the lines below it.
TEST_F(ServicesJava, SystemFunctionsAskTheDevice) {
    XNSystemFunction system;
    system.popAlertDialog("视频暂时无法播放，请稍后再试！", "");
    EXPECT_EQ(callsOf("XNSystemFunction.popAlertDialog"),
              std::vector<std::string>{"视频暂时无法播放，请稍后再试！|"});
    EXPECT_TRUE(system.checkNetworkAvailable());
    methodAnswer("XNSystemFunction.checkNetworkAvailable", "false");
    EXPECT_FALSE(system.checkNetworkAvailable());
    // The stored answer is still "false" here. The true that comes back is therefore the native
    // default, not something Java said.
    failNext("XNSystemFunction.checkNetworkAvailable");
    EXPECT_TRUE(system.checkNetworkAvailable()) << "a broken question never blocks the offers";
    EXPECT_FALSE(system.isTablet());
    EXPECT_FLOAT_EQ(system.densityScale(), 2.0f);
    EXPECT_EQ(system.getAppVersionString(), "1.0.0");
    EXPECT_EQ(system.getSDCardPath(), engine::FileUtils::getInstance()->getWritablePath() + "sdcard");

    system.setMultipleTouchEnabled(true);
    EXPECT_TRUE(system.isMultipleTouchEnabled());
    system.setMultipleTouchEnabled(false);
    EXPECT_FALSE(system.isMultipleTouchEnabled());

    // The folder holds a subfolder next to three files, and the expected count is 3: files count
    // whatever their extension, the directory does not. A folder that does not exist counts as 0.
    std::filesystem::create_directories(tempDir() + "/assets/bg/sub");
    for (const char* name : {"a.png", "b.png", "c.jpg"})
        std::ofstream(tempDir() + "/assets/bg/" + name) << "x";
    JniHelper::callStaticVoidMethod(kControl, "setAssetRoot", tempDir() + "/assets");
    EXPECT_EQ(system.listAssetFiles("bg"), 3);
    EXPECT_EQ(system.listAssetFiles("none"), 0);
    // The file utilities ask the Java part while it is attached.
    EXPECT_EQ(FileUtility::getImgFileCount("bg"), 3);
    EXPECT_EQ(FileUtility::getStoragePath(), system.getSDCardPath());

    // These calls differ in how they arrive. rateUs shows up in Java as "rating" and sendEmail as
    // "sendMailByIntent", while makeToast stays on the native side and leaves a count of 0.
    system.showPrivacy();
    system.showOfficalWebsite();
    system.showMoreGame();
    system.rateUs();
    system.makeToast("never");
    system.sendEmail("subject", "body");
    EXPECT_EQ(
        JniHelper::callStaticIntMethod(kControl, "countCalls", std::string("XNSystemFunction.makeToast")), 0);
    EXPECT_EQ(callsOf("XNSystemFunction.rating").size(), 1u);
    EXPECT_EQ(callsOf("XNSystemFunction.sendMailByIntent"), std::vector<std::string>{"subject|body"});
    // Lets Java's own thread finish what these calls started before the fixture goes down.
    ASSERT_TRUE(awaitJava());
}

// The callback is expected three times: from the first request, from the second one that passes
// null, and from a result Java sends unasked. It is held outside the XNSystemFunction objects,
// which are temporaries here and gone after each statement.
TEST_F(ServicesJava, RatingResultRunsTheCallbackOnJavasThread) {
    std::mutex mutex;
    std::vector<bool> onEngineThread;
    std::thread::id engineThread = std::this_thread::get_id();
    int handled = 0;
    XNSystemFunction().go2MarketDetail([&] {
        // The vector is written on Java's thread and read by the test, hence the lock. The counter
        // needs none, because it changes only in the function queued for the engine thread.
        std::lock_guard<std::mutex> lock(mutex);
        onEngineThread.push_back(std::this_thread::get_id() == engineThread);
        // What the rating prompt does: move its work to the engine thread.
        engine::Director::getInstance()->getScheduler()->performFunctionInEngineThread([&] { ++handled; });
    });
    ASSERT_TRUE(awaitJava());
    XNSystemFunction().go2MarketDetail(nullptr); // keeps the callback
    JniHelper::callStaticVoidMethod(kControl, "ratingResult", 0);
    ASSERT_TRUE(awaitJava());
    {
        std::lock_guard<std::mutex> lock(mutex);
        EXPECT_EQ(onEngineThread, (std::vector<bool>{false, false, false}));
    }
    // The three callbacks have run by now, but their queued work waits for a frame. One step runs
    // the whole queue.
    EXPECT_EQ(handled, 0);
    step(1);
    EXPECT_EQ(handled, 3);
    // Two and not three: the last result was started from the Java side, without a request.
    EXPECT_EQ(callsOf("XNSystemFunction.go2MarketDetail").size(), 2u);
}

TEST_F(ServicesJava, ReleaseFromJavasThreadWhileTheEngineCallsLeavesDefaults) {
    XNSystemFunction system;
    // Proves that the object was there to begin with; otherwise the empty path after the release
    // would show nothing.
    ASSERT_FALSE(system.getSDCardPath().empty());
    JniHelper::callStaticVoidMethod(kControl, "destroySystemFunction", 1);
    // The engine thread keeps calling while the release comes from the answer thread.
    for (int i = 0; i < 400; ++i)
        system.checkNetworkAvailable();
    // The answers inside the loop are not checked, since each may fall before or after the
    // release. Only after this wait is the state settled.
    ASSERT_TRUE(awaitJava());
    EXPECT_EQ(system.getSDCardPath(), "");
    EXPECT_TRUE(logs().contains("SystemFunctionManager::getSdCardPath() failed!"));
    EXPECT_FALSE(SystemFunctionManager::getInstance()->isInitialized());

    // A new hand-over from Java's thread makes it usable again.
    JniHelper::callStaticVoidMethod(kControl, "handOver", std::string("XNSystemFunction"), 0);
    // Without the wait the path could be asked for before the new object has arrived, and would
    // still be empty.
    ASSERT_TRUE(awaitJava());
    EXPECT_FALSE(system.getSDCardPath().empty());
}

// The bridge may not hold its lock while it is inside a Java method. If it did, the handing thread
// would wait for the lock and the Java method for that thread, and neither would go on.
TEST_F(ServicesJava, AJavaMethodMayWaitForAHandOverFromAnotherThread) {
    XNSystemFunction system;
    // The Java method waits for a thread that hands the object over again (which takes the bridge's lock).
    JniHelper::callStaticVoidMethod(kControl, "waitForHandOverIn",
                                    std::string("XNSystemFunction.isTabletAvailable"),
                                    std::string("XNSystemFunction"));
    EXPECT_FALSE(system.isTablet());
    // The false above is also the device's normal answer, so this record is what shows that the
    // wait ended with the hand-over done.
    EXPECT_EQ(callsOf("Device.handOverWait"), std::vector<std::string>{"XNSystemFunction|done"});
    EXPECT_TRUE(SystemFunctionManager::getInstance()->isInitialized());
    EXPECT_FALSE(system.getSDCardPath().empty());
}

TEST_F(ServicesJava, PhotoIsSavedToTheAlbumAndShared) {
    std::mutex mutex;
    std::vector<int> results;
    // Starts as true, so that the false expected later must have been written by the callback. It
    // is atomic because it is read outside the lock.
    std::atomic<bool> resultOnEngineThread{true};
    std::thread::id engineThread = std::this_thread::get_id();
    XNSocialNetwork::getInstance()->setOnSocialNeworkResult([&](int result) {
        std::lock_guard<std::mutex> lock(mutex);
        results.push_back(result);
        resultOnEngineThread = std::this_thread::get_id() == engineThread;
    });

    // One call saves the file, stores its path, has the album refreshed and passes the path to the
    // sharing part. The checks below follow that one path through every stop.
    XNSocialNetwork::getInstance()->shareWithImage(smallImage());
    const std::string sd = engine::FileUtils::getInstance()->getWritablePath() + "sdcard";
    // The file name is the engine clock in milliseconds. The clock has not been moved yet, so it
    // is the start time times 1000.
    const std::string path = sd + "/share/" + std::to_string(kStartTime * 1000) + ".png";
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey("ShareAndroid"), path);
    EXPECT_EQ(callsOf("XNSystemFunction.refreshDCIM"), std::vector<std::string>{path});
    EXPECT_EQ(callsOf("SocialNetworkCenter.shareWithImage"), std::vector<std::string>{path});
    EXPECT_TRUE(logs().contains("1234" + path));
    ASSERT_TRUE(awaitJava());
    {
        std::lock_guard<std::mutex> lock(mutex);
        EXPECT_EQ(results, std::vector<int>{1});
    }
    EXPECT_FALSE(resultOnEngineThread);

    // The photo preview's own album folder; the saved picture reads back.
    bool saved = false;
    // Moves the clock by 250 ms, which gives the second picture a name of its own ending in that
    // offset.
    engine::Clock::getInstance()->advance(0.25);
    XNSystemFunction().saveToAlbum(
        smallImage(), [&](bool ok) { saved = ok; }, "default");
    // Checked without a wait or a step: the save callback runs before saveToAlbum returns.
    EXPECT_TRUE(saved);
    const std::string photo = sd + "/default/" + std::to_string(kStartTime * 1000 + 250) + ".png";
    auto* back = new engine::Image();
    EXPECT_TRUE(back->initWithImageFile(photo));
    EXPECT_EQ(back->getWidth(), 8);
    // This image was made with new and not autoreleased, so the test gives its reference back
    // itself.
    back->release();

    // Closed page: an empty callback, later results go nowhere.
    XNSocialNetwork::getInstance()->setOnSocialNeworkResult(nullptr);
    JniHelper::callStaticVoidMethod(kControl, "shareResult", 1, 0);
    // The first callback refers to locals of this test. Clearing it before they go out of scope
    // matters, as a later result would otherwise write into dead variables.
    ASSERT_TRUE(awaitJava());
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(results.size(), 1u);
}

// The card path names folders that do not exist, so the file cannot be written. The stored path is
// set all the same, which means "ShareAndroid" alone does not prove that a file is there.
TEST_F(ServicesJava, AFailedSaveSharesNothing) {
    methodAnswer("XNSystemFunction.getSdCardPath", tempDir() + "/no/such/card");
    XNSocialNetwork::getInstance()->shareWithImage(smallImage());
    std::string expected = tempDir() + "/no/such/card/share/" + std::to_string(kStartTime * 1000) + ".png";
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey("ShareAndroid"), expected);
    EXPECT_FALSE(std::filesystem::exists(expected));
    EXPECT_TRUE(callsOf("SocialNetworkCenter.shareWithImage").empty());
}

// The name given to showFullAds is remembered and reported later, when a reward arrives, even if
// that reward comes from another kind of ad. Without a network the call ends early and the name
// stays empty.
TEST_F(ServicesJava, FullAdsClickAnalyticsReportsItsNameOnRewards) {
    XNFullAdsClickAnalyticsManager analytics;
    methodAnswer("XNSystemFunction.checkNetworkAvailable", "false");
    analytics.showFullAds("x", nullptr);
    EXPECT_EQ(analytics.getFullAdsName(), "");
    methodAnswer("XNSystemFunction.checkNetworkAvailable", "true");
    resetCalls();
    analytics.showFullAds("Full_Home", nullptr);
    EXPECT_EQ(analytics.getFullAdsName(), "Full_Home");
    EXPECT_EQ(calls().back().action, 135);

    ASSERT_TRUE(XNAdsManager::getInstance()->showRewardAds("main"));
    ASSERT_TRUE(awaitJava());
    // One frame handles Java's answers and six more cover the 0.1 s delay before their events
    // reach listeners.
    step(7);
    // The remembered name is sent both as the event and as its label.
    EXPECT_EQ(callsOf("XNAnalytics.sendEvent"), std::vector<std::string>{"Full_Home|Full_Home|"});
}

// Events are checked against the ready switch when they arrive. If it is off they are dropped
// there, so turning it on later does not bring them back.
TEST_F(ServicesJava, SecondAdsPathReceivesAndDropsUnlessReady) {
    std::vector<std::string> log;
    bridgetest::AdsListener listener("l", &log);
    XNAdsManager::getInstance()->addDelegate(&listener);
    auto adsEvent = [](const char* manager, const char* event, int type, const char* text, int result,
                       bool flag) {
        JniHelper::callStaticVoidMethod(kControl, "adsEvent", std::string(manager), std::string(event), type,
                                        std::string(text), result, flag, 0);
    };
    adsEvent("TZAdsManager", "loaded", 1, "", 0, false);
    adsEvent("ulko.TZAdsManager", "rewarded", 0, "main", 1, false);
    ASSERT_TRUE(awaitJava());
    // An empty queue shows that the events were dropped on Java's thread and not merely held for
    // the next frame.
    EXPECT_EQ(engine::Director::getInstance()->getScheduler()->pendingFunctionCount(), 0u);
    step(1);
    EXPECT_TRUE(log.empty());

    auto* path = XNAdsManagerJNI::getInstance();
    path->setReady(true);
    adsEvent("TZAdsManager", "failed", 2, "no fill", 0, false);
    adsEvent("ulko.TZAdsManager", "rewarded", 0, "main", 1, false);
    ASSERT_TRUE(awaitJava());
    EXPECT_TRUE(log.empty());
    step(1);
    // The failed event keeps its type, 2, while the rewarded one was sent with type 0 and is
    // reported as 3571.
    EXPECT_EQ(log, (std::vector<std::string>{"l:failed(2,no fill)", "l:rewarded(3571,main,1,watched)"}));
    path->setReady(false);

    // The exit callback is stored (the object is there) and runs on Java's thread.
    std::atomic<int> exits{0};
    // A true adds 1 and a false adds 100, so a total of 1 means exactly one call with the right
    // value. The ready switch is off again by now and does not hold the exit event back.
    path->showExit([&](bool value) { exits += value ? 1 : 100; });
    adsEvent("TZAdsManager", "exit", 0, "", 0, true);
    ASSERT_TRUE(awaitJava());
    EXPECT_EQ(exits.load(), 1);
    EXPECT_FALSE(path->isFamilySwitchOpen());

    // Native-to-Java calls reach the ads manager handed over last.
    resetCalls();
    path->showNativeAds(1, 2, 3, 4, "slot");
    path->showHomePageInterstitial();
    EXPECT_TRUE(path->isRewardAvailable());
    EXPECT_EQ(callsOf("ulko.TZAdsManager.showNative"), std::vector<std::string>{"1|2|3|4|slot"});
    EXPECT_EQ(callsOf("ulko.TZAdsManager.showInterstitialAds"), std::vector<std::string>{"home"});
    ASSERT_TRUE(awaitJava());
    // The listener lives on this test's stack, so it has to leave the registry before the test
    // returns.
    XNAdsManager::getInstance()->removeDelegate(&listener);
}

TEST_F(ServicesJava, MoreGamesIconAndOfferWallReward) {
    bridgetest::MoreGameListener listener;
    auto* moreGames = XNMGManager::getInstance();
    moreGames->addDelegate(&listener);
    moreGames->showMoreGameIcon(10, 20, 300, 300);
    // The size comes first in the text and the position after it. The 300 by 300 arrives as 60 by
    // 60, while 10 and 20 pass unchanged.
    EXPECT_EQ(callsOf("TZMoreGame.showMoreGameIcon"), std::vector<std::string>{"60|60|10|20"});
    EXPECT_TRUE(moreGames->hasMoreGameIcon());
    moreGames->hideMoreGameIcon();
    // Hiding the icon changes only the icon's state; more games and the offer wall remain
    // available.
    EXPECT_FALSE(moreGames->hasMoreGameIcon());
    EXPECT_TRUE(moreGames->hasMoreGame());
    EXPECT_TRUE(moreGames->hasIntegralWall());

    moreGames->showIntegralWall();
    ASSERT_TRUE(awaitJava());
    // Java has answered, but listeners are called from the engine's frame, so the list stays empty
    // until the step.
    EXPECT_TRUE(listener.rewards.empty()) << "walked on the engine thread";
    step(1);
    EXPECT_EQ(listener.rewards, std::vector<std::string>{"25"});
    moreGames->removeDelegate(&listener);
}

} // namespace
