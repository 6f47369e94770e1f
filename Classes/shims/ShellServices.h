#pragma once

// Stand-ins for the ads, audio, utility-bridge, system-function, catalogue and run-state services that the
// application shell calls, with the same names and calls as those services. They go away as the real
// services arrive.

#include "AppFramework/SingleTon.h"

#include "engine/base/Geometry.h"

#include <functional>
#include <string>

namespace engine {
class Node;
}

using ADS_TYPE = int;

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

    std::function<void(int)> adsLoadedCallback;
    std::function<void(int, std::string)> adsLoadFailedCallback;
    std::function<void(int)> adsClickedCallback;
    std::function<void(int)> adsExpandedCallback;
    std::function<void(int)> adsCollapsedCallback;
    std::function<void(std::string, int, bool)> adsRewardedCallback;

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

class IRCManager {
public:
    enum Type { FREE = 0, REWARD = 1, COIN = 2, GIFT = 4, GAME = 5, DAILY = 6 };
    static IRCManager* getInstance();
    void initConfig(const std::string& path);
    void unPurchaseAll(Type kind);
    void showNativeIconAdWithContainer(engine::Node* container, int x, int y, int w, int h);
    void hideNativeIconAdWithContainer();
};

class GameData : public SingleTon<GameData> {
public:
    virtual int getLaunchTime() const { return _launchTime; }
    virtual void setLaunchTime(int seconds) { _launchTime = seconds; }
    virtual bool getCurSceneShowNativeIcon() const { return _showNativeIcon; }
    virtual void setCurSceneShowNativeIcon(bool show) { _showNativeIcon = show; }
    virtual engine::Vec2 getCurSceneShowNativeIconPos() const { return _nativeIconPos; }
    virtual void setCurSceneShowNativeIconPos(const engine::Vec2& pos) { _nativeIconPos = pos; }
    virtual engine::Node* getShowNativeIconParent() const { return _nativeIconParent; }
    virtual void setShowNativeIconParent(engine::Node* parent) { _nativeIconParent = parent; }

private:
    int _launchTime = 0;
    bool _showNativeIcon = false;
    engine::Vec2 _nativeIconPos;
    engine::Node* _nativeIconParent = nullptr;
};
