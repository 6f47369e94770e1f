/*
 * Declares the calls through which the shell reaches ads, sound, the utility bridge and system
 * functions. Ads and audio each have one shared object behind getInstance, RZUtils has static
 * calls only, and XNSystemFunction is used through an instance of the caller's. Only XNAdsManager
 * holds state: request counters, a prepared flag and assignable callbacks.
 */
#pragma once

// Stand-ins for the ads, audio, utility-bridge and system-function services that the application shell
// calls, with the same names and calls as those services. They go away as the real services arrive.

#include <functional>
#include <string>

using ADS_TYPE = int;

// Both methods have empty bodies, so a listener overrides just the events it needs.
class TZRewardAdsDelegate {
public:
    virtual void onRewardAdsStateChanged() {}
    virtual void onRewardAdsPlayed(const std::string& key, int result, bool skipped,
                                   const std::string& rewardName, int rewardIndex, int code) {
        (void)key, (void)result, (void)skipped, (void)rewardName, (void)rewardIndex, (void)code;
    }
};

class XNAdsManager {
public:
    static XNAdsManager* getInstance();

    void showBannerAds();
    void hideBannerAds();
    void setBannerVisibility(bool visible);
    void showFullAds();
    bool showRewardAds(const std::string& key);
    bool isRewardAvailable(const std::string& key);
    void setEnginePrepared(bool prepared) { _enginePrepared = prepared; }

    // These are empty until assigned, and again after resetForTest. Test one before calling it,
    // since invoking an empty std::function throws.
    std::function<void(int)> adsLoadedCallback;
    std::function<void(int, std::string)> adsLoadFailedCallback;
    std::function<void(int)> adsClickedCallback;
    std::function<void(int)> adsExpandedCallback;
    std::function<void(int)> adsCollapsedCallback;
    std::function<void(std::string, int, bool)> adsRewardedCallback;

    // Shows minus hides, not a total of the show calls.
    int getBannerRequestCount() const { return _bannerCount; }
    int getFullAdsRequests() const { return _fullAds; }
    bool isEnginePrepared() const { return _enginePrepared; }
    void resetForTest();

private:
    int _bannerCount = 0;
    int _fullAds = 0;
    bool _enginePrepared = false;
};

class XNAudioUtil {
public:
    static XNAudioUtil* getInstance();
    void preloadEffect(const std::string& path);
    unsigned playEffect(const std::string& path, bool loop);
    void stopBackGroundMusic();
    void switchAllAudio();
    // Master and voice switches both on.
    bool getAudioState() const;
};

class RZUtils {
public:
    static void start(const char* packageName, unsigned int flags);
    static void setVeskoNativeAndroidVersion(int version);
};

class XNSystemFunction {
public:
    bool checkNetworkAvailable();
    void popAlertDialog(const std::string& message, const std::string& second);
};
