#pragma once

#include "ads/TZAdsDelegate.h"
#include "utils/DelegateManager.h"

#include "engine/base/RefPtr.h"
#include "engine/events/EventListener.h"

#include <functional>
#include <string>

namespace engine {
class EventCustom;
} // namespace engine

// Screen layouts of the ad networks (accepted and ignored here).
enum LAYOUT_TYPE { kLayoutTypeDefault = 0 };

// The game's entry point for ads over the utility bridge: the banner with its request count, full-screen
// and cross-promotion interstitials, and reward videos whose readiness it polls every second and whose close
// it reports to its listeners. Engine thread only.
class XNAdsManager : public DelegateManager<TZAdsDelegate> {
public:
    static XNAdsManager* getInstance();
    // Drops the instance with its event listener and poll (tests; the game keeps it for the run).
    static void destroyInstance();

    void showBannerAds();
    void hideBannerAds();
    void pauseBanner();
    void resumeBanner();
    void setBannerVisibility(bool visible);
    void removeBannerAds();
    int getBannerRequestCount() const { return _bannerCount; }

    void showFullAds();
    void showCrosspromoAds();
    // Plays a reward video for the key; false when none is ready or the play request was refused.
    bool showRewardAds(const std::string& key);
    bool isRewardAvailable(const std::string& key);
    bool needShowAdsTips() { return true; }
    bool isAdsVersionPack() { return true; }

    void preload() {}
    void showHomePageInterstitial() {}
    void showSpalashAds() {}
    void hideNativeAds() {}
    void setLayout(LAYOUT_TYPE) {}
    void setAdsActive(bool) {}
    void setDebugMode(bool) {}
    void setEnginePrepared(bool) {}
    void showNativeAds(int, int, int, int, const char*) {}
    void showNativeAdsCustom(int, int, int, int, const char*) {}

    // The "vkGetFreeClosedNotif" handler: collapsed, then rewarded (skipped without the reward answer).
    void handleCallBack(engine::EventCustom* event);

    std::function<void(int)> adsLoadedCallback;
    std::function<void(int, std::string)> adsLoadFailedCallback;
    std::function<void(int)> adsClickedCallback;
    std::function<void(int)> adsExpandedCallback;
    std::function<void(int)> adsCollapsedCallback;
    std::function<void(std::string, int, bool)> adsRewardedCallback;

private:
    XNAdsManager();
    ~XNAdsManager();
    void recieveAdsEvent();
    void autoCheckAdsStatus();
    void checkAds(float dt);
    void requestBanner();

    int _bannerCount = 0;
    // Retained: the dispatcher may drop it first (a director reset).
    engine::RefPtr<engine::EventListenerCustom> _closedListener;
    static XNAdsManager* s_instance;
};
