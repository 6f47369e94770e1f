/*
 * Carries ad calls in both directions between the engine and a Java ads object. Going down, each
 * wrapper passes a Method index and its arguments to the object bridge, which init has to fill
 * first. Coming up, the exported JNI functions convert their arguments and call the singleton's
 * handlers, which queue the work through deliver so that listeners run on the engine thread. The
 * exit callback takes its own path: it is guarded by a mutex and runs directly on the thread that
 * reports the exit.
 */
#include "ads/XNAdsManagerJNI.h"

#include "engine/base/Scheduler.h"
#include "engine/director/Director.h"

namespace {
// Each value is the position of its entry in the table passed to init: kShow is 1 and "show" is
// the second entry. A method added, removed or moved in one list must change in the other too, or
// calls reach the wrong Java method.
enum Method : size_t {
    kPreloadAllAds,
    kShow,
    kShowBannerAds,
    kShowNative,
    kShowNativeCustom,
    kNeedShowAdsTips,
    kHideNative,
    kShowInterstitialAds,
    kShowCrosspromoAds,
    kShowRewardedAds,
    kSetBannerAdsVisibility,
    kRemoveBannerAds,
    kSetLayout,
    kSetDebugMode,
    kSetAdsActive,
    kIsRewardAdsAvailable,
    kIsInterstitialShowing,
};
} // namespace

XNAdsManagerJNI* XNAdsManagerJNI::getInstance() {
    // Initialisation of a local static is thread-safe, which matters because Java may enter on any
    // thread. The object is never deleted, so late callbacks still find it.
    static XNAdsManagerJNI* instance = new XNAdsManagerJNI();
    return instance;
}

bool XNAdsManagerJNI::init(JNIEnv* env, jobject object) {
    // Four ints and a string, returning nothing; showNativeAds and showNativeAdsCustom must pass
    // their arguments in just this order.
    constexpr const char* kNative = "(IIIILjava/lang/String;)V";
    // The signatures are JNI descriptors and must agree with both the Java declarations and the
    // wrappers below: (Z)V takes one boolean and returns nothing, ()Z returns a boolean and is
    // called through callBoolean.
    return _java.init(
        env, object, {"get XNAdsManagerJNI class Failed!", "Cache XNAdsManagerJNI jobject Failed!", true},
        {
            {"preloadAllAds", "()V", "JNI get Java method preload Failed!"},
            {"show", "(I)V", "JNI get Java method show Failed!"},
            {"showBannerAds", "()V", "JNI get Java method showBannerAds Failed!"},
            {"showNative", kNative, "JNI get Java method showNative Failed!"},
            {"showNativeCustom", kNative, "JNI get Java method showNativeCustom Failed!"},
            {"needShowAdsTips", "()Z", "JNI load Java method needShowAdsTips Failed!"},
            {"hideNative", "()V", "JNI get Java method hideNative Failed!"},
            {"showInterstitialAds", "(Ljava/lang/String;)V",
             "JNI get Java method showInterstitialAds Failed!"},
            {"showCrosspromoAds", "()V", "JNI get Java method showCrosspromoAds Failed!"},
            {"showRewardedAds", "()Z", "JNI get Java method showRewardedAds Failed!"},
            {"setBannerAdsVisibility", "(Z)V", "JNI get Java method setBannerAdsVisibility Failed!"},
            {"removeBannerAds", "()V", "JNI get Java method removeBannerAds Failed!"},
            {"setLayout", "(I)V", "JNI get Java method setLayout Failed!"},
            {"setDebugMode", "(Z)V", "JNI get Java method setDebugMode Failed!"},
            {"setAdsActive", "(Z)V", "JNI get Java method setAdsActive Failed!"},
            {"isRewardAdsAvailable", "()Z", "JNI get Java method isRewardAdsAvailable Failed!"},
            {"isInterstitialShowing", "()Z", "JNI get Java method isInterstitialShowing Failed!"},
        });
}

void XNAdsManagerJNI::preload() {
    jniTrace("XNAdsManagerJNI------------------->call preload!");
    // The first trace is written even without an object and the second only when the call goes
    // ahead, so the log shows which case occurred.
    if (!_java.hasObject()) return;
    jniTrace("XNAdsManagerJNI------------------->call preload");
    _java.callVoid(kPreloadAllAds);
}

void XNAdsManagerJNI::showBannerAds() {
    _java.callVoid(kShowBannerAds);
}

void XNAdsManagerJNI::showNativeAds(int a, int b, int c, int d, const std::string& text) {
    _java.callVoid(kShowNative, a, b, c, d, text);
}

void XNAdsManagerJNI::showNativeAdsCustom(int a, int b, int c, int d, const std::string& text) {
    _java.callVoid(kShowNativeCustom, a, b, c, d, text);
}

void XNAdsManagerJNI::hideNativeAds() {
    _java.callVoid(kHideNative);
}

void XNAdsManagerJNI::showInterstitialAds(const std::string& name) {
    _java.callVoid(kShowInterstitialAds, name);
}

void XNAdsManagerJNI::showHomePageInterstitial() {
    // Shares the Java interstitial method; only the name passed tells this placement from others.
    showInterstitialAds("home");
}

void XNAdsManagerJNI::showCrosspromoAds() {
    _java.callVoid(kShowCrosspromoAds);
}

bool XNAdsManagerJNI::showRewardedAds() {
    return _java.callBoolean(kShowRewardedAds);
}

void XNAdsManagerJNI::show(int kind) {
    _java.callVoid(kShow, kind);
}

void XNAdsManagerJNI::setVisible(bool visible) {
    _java.callVoid(kSetBannerAdsVisibility, visible);
}

void XNAdsManagerJNI::removeBannerAds() {
    _java.callVoid(kRemoveBannerAds);
}

void XNAdsManagerJNI::setLayout(LAYOUT_TYPE layout) {
    // The Java method takes an int, so the enum is converted explicitly before it enters the
    // argument list.
    _java.callVoid(kSetLayout, static_cast<int>(layout));
}

void XNAdsManagerJNI::setDebugMode(bool on) {
    _java.callVoid(kSetDebugMode, on);
}

void XNAdsManagerJNI::setAdsActive(bool on) {
    _java.callVoid(kSetAdsActive, on);
}

bool XNAdsManagerJNI::isRewardAvailable() {
    return _java.callBoolean(kIsRewardAdsAvailable);
}

bool XNAdsManagerJNI::isInterstitialShowing() {
    return _java.callBoolean(kIsInterstitialShowing);
}

bool XNAdsManagerJNI::needShowAdsTips() {
    return _java.callBoolean(kNeedShowAdsTips);
}

void XNAdsManagerJNI::showExit(std::function<void(bool)> callback) {
    // Without an object the new callback is dropped and one stored earlier stays in place.
    if (!_java.hasObject()) return;
    // onExitCallback may read the callback from a Java thread while it is being replaced here.
    std::lock_guard<std::mutex> lock(_exitMutex);
    _exitCallback = std::move(callback);
}

bool XNAdsManagerJNI::isFamilySwitchOpen() {
    return false;
}

// The flag is tested when the event arrives, on the caller's thread. An event that comes while it
// is clear is lost, not held back, and clearing it later does not cancel work already queued.
void XNAdsManagerJNI::deliver(std::function<void(XNAdsManager*)> fn) {
    if (!_ready.load()) return;
    engine::Director::getInstance()->getScheduler()->performFunctionInEngineThread(
        [fn = std::move(fn)] { fn(XNAdsManager::getInstance()); });
}

void XNAdsManagerJNI::onAdsLoaded(int type) {
    // Registered delegates hear of the event first and the single callback follows; the other
    // handlers keep the same order.
    deliver([type](XNAdsManager* ads) {
        ads->dispatchDelegateEvent(&TZAdsDelegate::onAdsLoaded, type);
        if (ads->adsLoadedCallback) ads->adsLoadedCallback(type);
    });
}

void XNAdsManagerJNI::onAdsLoadFailed(int type, const std::string& message) {
    // The message is captured by value because the caller's string may be gone before the queued
    // function runs.
    deliver([type, message](XNAdsManager* ads) {
        ads->dispatchDelegateEvent(&TZAdsDelegate::onAdsLoadFailed, type, message);
        if (ads->adsLoadFailedCallback) ads->adsLoadFailedCallback(type, message);
    });
}

void XNAdsManagerJNI::onAdsClicked(int type) {
    deliver([type](XNAdsManager* ads) {
        ads->dispatchDelegateEvent(&TZAdsDelegate::onAdsClicked, type);
        if (ads->adsClickedCallback) ads->adsClickedCallback(type);
    });
}

void XNAdsManagerJNI::onAdsExpanded(int type) {
    deliver([type](XNAdsManager* ads) {
        ads->dispatchDelegateEvent(&TZAdsDelegate::onAdsExpanded, type);
        if (ads->adsExpandedCallback) ads->adsExpandedCallback(type);
    });
}

void XNAdsManagerJNI::onAdsCollapsed(int type) {
    deliver([type](XNAdsManager* ads) {
        ads->dispatchDelegateEvent(&TZAdsDelegate::onAdsCollapsed, type);
        if (ads->adsCollapsedCallback) ads->adsCollapsedCallback(type);
    });
}

void XNAdsManagerJNI::onAdsRewarded(const std::string& key, int result, bool skipped) {
    deliver([key, result, skipped](XNAdsManager* ads) {
        // The Java event carries no ad type, so the reward video type is filled in for the
        // delegates; the callback receives only key, result and skipped.
        ads->dispatchDelegateEvent(&TZAdsDelegate::onAdsRewarded, kAdsTypeRewardVideo, key, result, skipped);
        if (ads->adsRewardedCallback) ads->adsRewardedCallback(key, result, skipped);
    });
}

void XNAdsManagerJNI::onExitCallback(bool value) {
    std::function<void(bool)> callback;
    {
        std::lock_guard<std::mutex> lock(_exitMutex);
        // The callback is copied under the lock and called after its release. A callback that
        // calls showExit would otherwise lock the same non-recursive mutex twice. The stored one
        // is not cleared, so a second exit event calls it again.
        callback = _exitCallback;
    }
    if (callback) callback(value);
}

// Both Java ads-manager classes feed the same bridge.
#define RINK_ADS_EXPORTS(PREFIX)                                                                             \
    JNIEXPORT void JNICALL PREFIX##navtiveInit(JNIEnv* env, jobject thiz) {                                  \
        XNAdsManagerJNI::getInstance()->init(env, thiz);                                                     \
    }                                                                                                        \
    JNIEXPORT void JNICALL PREFIX##onAdsLoaded(JNIEnv*, jobject, jint type) {                                \
        XNAdsManagerJNI::getInstance()->onAdsLoaded(type);                                                   \
    }                                                                                                        \
    JNIEXPORT void JNICALL PREFIX##onAdsClicked(JNIEnv*, jobject, jint type) {                               \
        XNAdsManagerJNI::getInstance()->onAdsClicked(type);                                                  \
    }                                                                                                        \
    JNIEXPORT void JNICALL PREFIX##onAdsFailed(JNIEnv* env, jobject, jint type, jstring message) {           \
        XNAdsManagerJNI::getInstance()->onAdsLoadFailed(type, JNIHelper::toString(env, message));            \
    }                                                                                                        \
    JNIEXPORT void JNICALL PREFIX##onAdsExpanded(JNIEnv*, jobject, jint type) {                              \
        XNAdsManagerJNI::getInstance()->onAdsExpanded(type);                                                 \
    }                                                                                                        \
    JNIEXPORT void JNICALL PREFIX##onAdsCollapsed(JNIEnv*, jobject, jint type) {                             \
        XNAdsManagerJNI::getInstance()->onAdsCollapsed(type);                                                \
    }                                                                                                        \
    JNIEXPORT void JNICALL PREFIX##onAdsRewarded(JNIEnv* env, jobject, jstring key, jint result,             \
                                                 jboolean skipped) {                                         \
        XNAdsManagerJNI::getInstance()->onAdsRewarded(JNIHelper::toString(env, key), result, skipped != 0);  \
    }

extern "C" {

// Each use expands to seven exported functions, and both sets call the same singleton. JNI finds
// them by name, package and class joined by underscores, so the prefix and even the spelling
// navtiveInit must match the Java side exactly. onAdsFailed is the one whose handler has a
// different name, onAdsLoadFailed.
RINK_ADS_EXPORTS(Java_com_tomzel_libwembo_ads_TZAdsManager_)
RINK_ADS_EXPORTS(Java_com_tomzel_library_ulko_ads_TZAdsManager_)

JNIEXPORT void JNICALL Java_com_tomzel_libwembo_ads_TZAdsManager_onExitCallback(JNIEnv*, jobject,
                                                                                jboolean value) {
    // A jboolean is an 8-bit integer, and JNI_TRUE is 1; the comparison turns it into a C++ bool.
    XNAdsManagerJNI::getInstance()->onExitCallback(value == 1);
}

} // extern "C"
