#pragma once

#include "ads/XNAdsManager.h"
#include "bridge/JavaObjectBridge.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

// The second, object-based ads path over a Java ads-manager object (com.tomzel.libwembo.ads.TZAdsManager or
// com.tomzel.library.ulko.ads.TZAdsManager). Its Java callbacks reach the ads facade's listeners on the
// engine thread only while the ready flag is set, which nothing in the game does: they are received and
// dropped.
class XNAdsManagerJNI {
public:
    static XNAdsManagerJNI* getInstance();

    bool init(JNIEnv* env, jobject object);

    void preload();
    void showBannerAds();
    void showNativeAds(int a, int b, int c, int d, const std::string& text);
    void showNativeAdsCustom(int a, int b, int c, int d, const std::string& text);
    void hideNativeAds();
    void showInterstitialAds(const std::string& name);
    void showHomePageInterstitial();
    void showCrosspromoAds();
    bool showRewardedAds();
    void show(int kind);
    void setVisible(bool visible);
    void removeBannerAds();
    void setLayout(LAYOUT_TYPE layout);
    void setDebugMode(bool on);
    void setAdsActive(bool on);
    bool isRewardAvailable();
    bool isInterstitialShowing();
    bool needShowAdsTips();
    // Stores the callback (with an object); no Java method is behind it.
    void showExit(std::function<void(bool)> callback);
    bool isFamilySwitchOpen();

    // Java-to-native handlers (any thread).
    void onAdsLoaded(int type);
    void onAdsLoadFailed(int type, const std::string& message);
    void onAdsClicked(int type);
    void onAdsExpanded(int type);
    void onAdsCollapsed(int type);
    void onAdsRewarded(const std::string& key, int result, bool skipped);
    // Calls the exit callback on the calling thread, ready or not.
    void onExitCallback(bool value);

    // Nothing in the game sets the flag; tests do.
    void setReady(bool ready) { _ready.store(ready); }
    bool isReady() const { return _ready.load(); }

private:
    XNAdsManagerJNI() = default;
    // Queues `fn` onto the engine thread while the flag is set.
    void deliver(std::function<void(XNAdsManager*)> fn);

    std::mutex _exitMutex;
    std::function<void(bool)> _exitCallback;
    std::atomic<bool> _ready{false};
    JavaObjectBridge _java;
};
