#pragma once

#include <string>

// Ad kinds of the listener operations; the reward video is the only one passed here.
typedef int ADS_TYPE;
constexpr ADS_TYPE kAdsTypeRewardVideo = 3571;

// Listener of ad events; every operation does nothing by default. Listeners are never deleted through it.
class TZAdsDelegate {
public:
    virtual void onAdsLoaded(int type) { (void)type; }
    virtual void onAdsLoadFailed(int type, std::string message) {
        (void)type;
        (void)message;
    }
    virtual void onAdsClicked(int type) { (void)type; }
    virtual void onAdsExpanded(int type) { (void)type; }
    virtual void onAdsCollapsed(int type) { (void)type; }
    virtual void onAdsRewarded(int type, std::string key, int result, bool skipped) {
        (void)type;
        (void)key;
        (void)result;
        (void)skipped;
    }
    virtual void onNativeIconAdShow(std::string a, std::string b) {
        (void)a;
        (void)b;
    }
    virtual void onNativeIconAdError(int type, std::string message) {
        (void)type;
        (void)message;
    }

protected:
    virtual ~TZAdsDelegate() = default;
};
