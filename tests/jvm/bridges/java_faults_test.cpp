// Faults of the Java part, method by method: every object-bridge method the native side calls may throw,
// answer with null or with a huge text, and the native side carries on with its default.
#include "jvm/bridges/JvmFixture.h"

#include "AppFramework/TomzelLibrary/systemfunction/android/XNSystemFunction.h"
#include "ads/XNAdsManagerJNI.h"
#include "analytics/XNAnalysis.h"
#include "moregame/TZMoreGameWemboJNI.h"
#include "social/XNSocialNetworkJNI.h"

#include <functional>

namespace {

using jvmtest::JniHelper;
using jvmtest::kControl;

// One row of the fault table: how to reach a Java method through its C++ bridge, and what to
// expect when it throws. The two names can differ: the map form of sendEvent is recorded as
// "XNAnalytics.sendEventMap" but logged as "sendEvent".
struct JavaMethod {
    const char* recorded;              // as the Java part records it: "Class.method"
    const char* javaName;              // as the bridge logs it
    // Turning each answer into text lets one loop check bool, number, string and void calls alike.
    // A zero densityScale becomes "0.000000", since std::to_string prints six decimals.
    std::function<std::string()> call; // the answer as text ("" for none)
    // Rows for calls that return nothing leave this out. The default is not false for every bool:
    // checkNetworkAvailable and isTabletAvailable fall back to "true".
    std::string fallback = "";         // what the call gives when Java throws
};

std::string text(bool b) {
    return b ? "true" : "false";
}

// Builds the table without calling the tested methods; the lambdas run later, in the test's loop.
// They capture by copy, so the pointers and the sys helper stay usable after this function
// returns. A new bridge method needs a row here to be covered.
std::vector<JavaMethod> javaMethods() {
    // Makes a fresh XNSystemFunction for each call; the temporary lives until the end of the
    // statement that uses it.
    auto sys = [] { return XNSystemFunction(); };
    auto* ads = [] { return XNAdsManagerJNI::getInstance(); }();
    auto* more = TZMoreGameWemboJNI::getInstance();
    return {
        {"XNSystemFunction.sendMailByIntent", "sendMailByIntent",
         [=] {
             sys().sendEmail("s", "b");
             return std::string();
         }},
        {"XNSystemFunction.popAlertDialog", "popAlertDialog",
         [=] {
             sys().popAlertDialog("m", "");
             return std::string();
         }},
        {"XNSystemFunction.showMoreGame", "showMoreGame",
         [=] {
             sys().showMoreGame();
             return std::string();
         }},
        {"XNSystemFunction.showPrivacy", "showPrivacy",
         [=] {
             sys().showPrivacy();
             return std::string();
         }},
        {"XNSystemFunction.showOfficalWebsite", "showOfficalWebsite",
         [=] {
             sys().showOfficalWebsite();
             return std::string();
         }},
        {"XNSystemFunction.go2MarketDetail", "go2MarketDetail",
         [=] {
             // Passes no callback, as the row checks only the call into Java and its failure.
             sys().go2MarketDetail(nullptr);
             return std::string();
         }},
        {"XNSystemFunction.rating", "rating",
         [=] {
             sys().rating();
             return std::string();
         }},
        {"XNSystemFunction.contactUs", "contactUs",
         [=] {
             sys().contactUs();
             return std::string();
         }},
        {"XNSystemFunction.sendEmailAndFilePic", "sendEmailAndFilePic",
         [=] {
             sys().sendEmailAndFilePic("a", "b", "c");
             return std::string();
         }},
        {"XNSystemFunction.getSdCardPath", "getSdCardPath", [=] { return sys().getSDCardPath(); }, ""},
        {"XNSystemFunction.checkNetworkAvailable", "checkNetworkAvailable",
         [=] { return text(sys().checkNetworkAvailable()); }, "true"},
        {"XNSystemFunction.isTabletAvailable", "isTabletAvailable", [=] { return text(sys().isTablet()); },
         "true"},
        {"XNSystemFunction.densityScale", "densityScale",
         [=] { return std::to_string(sys().densityScale()); }, "0.000000"},
        {"XNSystemFunction.newsBlast", "newsBlast",
         [=] {
             sys().showNewsBlast(kNewsBlastModeDefault);
             return std::string();
         }},
        {"XNSystemFunction.refreshDCIM", "refreshDCIM",
         [=] {
             sys().refreshDCIM("/x.png");
             return std::string();
         }},
        {"XNSystemFunction.listAssetFiles", "listAssetFiles",
         [=] { return std::to_string(sys().listAssetFiles("bg")); }, "0"},
        {"XNSystemFunction.setMultipleTouchEnabled", "setMultipleTouchEnabled",
         [=] {
             // The loop calls each row a second time without a fault, so this value can reach
             // Java. The isMultipleTouchEnabled row still expects "false", because its checked
             // call throws and gives the default, whatever Java holds.
             sys().setMultipleTouchEnabled(true);
             return std::string();
         }},
        {"XNSystemFunction.isMultipleTouchEnabled", "isMultipleTouchEnabled",
         [=] { return text(sys().isMultipleTouchEnabled()); }, "false"},
        {"XNSystemFunction.getAppVersionString", "getAppVersionString",
         [=] { return sys().getAppVersionString(); }, ""},
        {"XNAnalytics.sendEvent", "sendEvent",
         [] {
             XNAnalysis::getInstance()->sendEvent("e", "v");
             return std::string();
         }},
        {"XNAnalytics.sendEventMap", "sendEvent",
         [] {
             // The map argument selects another overload, which ends in a different Java method
             // from the row above although both log "sendEvent".
             XNAnalysis::getInstance()->sendEvent("e", "v", {{"k", "v"}});
             return std::string();
         }},
        {"XNAnalytics.setDebugMode", "setDebugMode",
         [] {
             // As with multiple touch, turning this on does not disturb the getDebugMode row,
             // whose expected "false" is the default for a throwing call.
             XNAnalysis::getInstance()->setDebugMode(true);
             return std::string();
         }},
        {"XNAnalytics.getDebugMode", "getDebugMode",
         [] { return text(XNAnalysis::getInstance()->getDebugMode()); }, "false"},
        {"XNAnalytics.endSession", "endSession",
         [] {
             XNAnalysis::getInstance()->endSession();
             return std::string();
         }},
        {"SocialNetworkCenter.shareWithImage", "shareWithImage",
         [] {
             // Uses the JNI class directly with a path, so the row needs no Image object.
             XNSocialNetworkJNI::getInstance()->shareWithImage("/p.png");
             return std::string();
         }},
        {"TZMoreGame.showMoreGameIcon", "showMoreGameIcon",
         [=] {
             more->showMoreGameIcon(1, 2, 3, 4);
             return std::string();
         }},
        {"TZMoreGame.hasMoreGameIcon", "hasMoreGameIcon", [=] { return text(more->hasMoreGameIcon()); },
         "false"},
        {"TZMoreGame.hideMoreGameIcon", "hideMoreGameIcon",
         [=] {
             more->hideMoreGameIcon();
             return std::string();
         }},
        {"TZMoreGame.showMoreGame", "showMoreGame",
         [=] {
             more->showMoreGame();
             return std::string();
         }},
        {"TZMoreGame.hasMoreGame", "hasMoreGame", [=] { return text(more->hasMoreGame()); }, "false"},
        {"TZMoreGame.showIntegralWall", "showIntegralWall",
         [=] {
             more->showIntegralWall(nullptr);
             return std::string();
         }},
        {"TZMoreGame.hasIntegralWall", "hasIntegralWall", [=] { return text(more->hasIntegralWall()); },
         "false"},
        {"ulko.TZAdsManager.preloadAllAds", "preloadAllAds",
         [=] {
             // The C++ name differs from the Java one here, as it does for hideNativeAds
             // (hideNative) and setVisible (setBannerAdsVisibility). The row's two strings must
             // hold the Java side's names.
             ads->preload();
             return std::string();
         }},
        {"ulko.TZAdsManager.show", "show",
         [=] {
             ads->show(1);
             return std::string();
         }},
        {"ulko.TZAdsManager.showBannerAds", "showBannerAds",
         [=] {
             ads->showBannerAds();
             return std::string();
         }},
        {"ulko.TZAdsManager.hideNative", "hideNative",
         [=] {
             ads->hideNativeAds();
             return std::string();
         }},
        {"ulko.TZAdsManager.showCrosspromoAds", "showCrosspromoAds",
         [=] {
             ads->showCrosspromoAds();
             return std::string();
         }},
        {"ulko.TZAdsManager.showRewardedAds", "showRewardedAds", [=] { return text(ads->showRewardedAds()); },
         "false"},
        {"ulko.TZAdsManager.setBannerAdsVisibility", "setBannerAdsVisibility",
         [=] {
             ads->setVisible(true);
             return std::string();
         }},
        {"ulko.TZAdsManager.removeBannerAds", "removeBannerAds",
         [=] {
             ads->removeBannerAds();
             return std::string();
         }},
        {"ulko.TZAdsManager.setDebugMode", "setDebugMode",
         [=] {
             ads->setDebugMode(false);
             return std::string();
         }},
        {"ulko.TZAdsManager.setAdsActive", "setAdsActive",
         [=] {
             ads->setAdsActive(true);
             return std::string();
         }},
        {"ulko.TZAdsManager.isRewardAdsAvailable", "isRewardAdsAvailable",
         [=] { return text(ads->isRewardAvailable()); }, "false"},
        {"ulko.TZAdsManager.isInterstitialShowing", "isInterstitialShowing",
         [=] { return text(ads->isInterstitialShowing()); }, "false"},
        {"ulko.TZAdsManager.needShowAdsTips", "needShowAdsTips", [=] { return text(ads->needShowAdsTips()); },
         "false"},
    };
}

// Adds nothing to JvmTest, whose SetUp resets the Java part before each test, so faults or answers
// armed in one test do not reach the next.
class JavaFaults : public jvmtest::JvmTest {};

// Runs each row twice: once with a fault armed, checking the default, the cleared exception, the
// recorded call and the log line, and once without, checking that the fault is gone.
TEST_F(JavaFaults, EveryMethodThatThrowsGivesItsDefaultAndLeavesNothingPending) {
    for (const JavaMethod& m : javaMethods()) {
        // All rows fail at the same source lines, so the trace tells which method was being tried.
        SCOPED_TRACE(m.recorded);
        // Without clearing, an earlier row could satisfy this one's log check: sendEvent,
        // showMoreGame and setDebugMode are each logged by two rows.
        logs().clear();
        resetCalls();
        // The fault is armed under the recorded name, class included, which keeps apart methods of
        // the same name, such as the two showMoreGame.
        JniHelper::callStaticVoidMethod(kControl, "failNextMethod", std::string(m.recorded),
                                        std::string("injected"));
        EXPECT_EQ(m.call(), m.fallback);
        // Comes before callsOf, which calls into Java itself; most JNI functions must not be
        // called with an exception pending.
        EXPECT_FALSE(JniHelper::getEnv()->ExceptionCheck());
        // A throwing call is still recorded. One entry shows that the default came from the
        // exception and not from a bridge that never called Java.
        EXPECT_EQ(callsOf(m.recorded).size(), 1u) << "the Java method was reached";
        EXPECT_TRUE(logs().contains(std::string("Java exception in ") + m.javaName + ": cleared"));
        // The failure was for one call only.
        logs().clear();
        // The answer is ignored, because without a fault it is whatever the Java part holds; only
        // the absence of a new exception in the log matters.
        m.call();
        EXPECT_FALSE(logs().contains("Java exception"));
    }
}

// Covers the two text getters with a null answer, then a text of 1 << 20 = 1,048,576 characters in
// both directions: as an answer from Java and as an event name sent to it.
TEST_F(JavaFaults, NullAndHugeTextsFromJava) {
    XNSystemFunction system;
    for (const char* method : {"XNSystemFunction.getSdCardPath", "XNSystemFunction.getAppVersionString"})
        JniHelper::callStaticVoidMethod(kControl, "setMethodAnswerNull", std::string(method));
    // A null jstring has to come out as an empty string, with no exception left behind.
    EXPECT_EQ(system.getSDCardPath(), "");
    EXPECT_EQ(system.getAppVersionString(), "");
    EXPECT_FALSE(JniHelper::getEnv()->ExceptionCheck());
    // Drops the null answers before the huge one is set. resetCalls would not do, since it forgets
    // calls only.
    JniHelper::callStaticVoidMethod(kControl, "reset");
    // 'x' is one byte in UTF-8 and one char in Java, so the length is the same on both sides.
    const std::string huge(1 << 20, 'x');
    JniHelper::callStaticVoidMethod(kControl, "setMethodAnswer",
                                    std::string("XNSystemFunction.getAppVersionString"), huge);
    // Compares sizes and not texts, so a failure prints two numbers instead of a megabyte.
    EXPECT_EQ(system.getAppVersionString().size(), huge.size());
    XNAnalysis::getInstance()->sendEvent(huge, "v");
    // The record joins the arguments with bars, giving the name followed by "|v|". That is 3 more
    // characters: 1,048,576 + 3 = 1,048,579.
    EXPECT_EQ(callsOf("XNAnalytics.sendEvent").back().size(), huge.size() + 3);
    EXPECT_FALSE(JniHelper::getEnv()->ExceptionCheck());
}

} // namespace
