#pragma once

#include "Component/controller/SceneManager.h"
#include "ads/TZAdsDelegate.h"
#include "ads/TZRewardAdsDelegate.h"

#include "engine/scene/Scene.h"

#include <string>

namespace engine {
class Texture2D;
}
class StudioLayer;

// The engine scene of the loading phase; its own counted loads hold the phase until they complete.
class LoadingScene : public LoadingPhaseScene {
public:
    static LoadingScene* create();
    bool init() override;
    void onEnterTransitionDidFinish() override;

    // Adds the node unless it already has a parent.
    void addLoadingLayer(engine::Node* node) override;
    virtual void loadRes(const std::string& path);
    virtual void loadCallback(engine::Texture2D* texture);

protected:
    LoadingScene() = default;
    int _started = 0;
    int _completed = 0;
    bool _ownLoadsBegun = false;
};

// What "reward_callback" carries.
struct RewardAdsInfo {
    std::string key;
    bool skipped = false;
    int code = 0; // SceneManager::RewardCode
    std::string rewardName;
    int rewardIdx = 0;
};

// Base of the loading layer, with an ad path of its own for the loading phase (interstitial or reward
// video, announced by "reward_callback"). On entry it settles the ad condition at once unless that path
// was started.
class LoadingLayerBase : public engine::Layer, public TZRewardAdsDelegate {
public:
    static constexpr ADS_TYPE kRewardVideo = 3571;
    static constexpr ADS_TYPE kInterstitial = 3569;
    static constexpr ADS_TYPE kFullScreen = 3570;
    static constexpr const char* kRewardEvent = "reward_callback";

    static LoadingLayerBase* create();
    ~LoadingLayerBase() override;

    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override {}
    void onExit() override;

    virtual const std::string& getRewardName() const { return _rewardName; }
    virtual void setRewardName(const std::string& name) { _rewardName = name; }
    virtual int getRewardIdx() const { return _rewardIdx; }
    virtual void setRewardIdx(int index) { _rewardIdx = index; }
    void onRewardAdsPlayed(const std::string& key, int result, bool skipped, const std::string& rewardName,
                           int rewardIndex, int code) override;

    void showAd(ADS_TYPE type, bool flag);
    bool showRewardAds();
    void showRewardAd(const std::string& name, int index);
    void closeRewardAds(const std::string& key, int result, bool skipped, int code);
    void registerAdsCallback();
    void unRegisterAdsCallback();

    void onAdsLoaded(int type);
    void onAdsLoadFailed(int type, const std::string& message);
    void onAdsClicked(int type);
    void onAdsExpanded(int type);
    void onAdsCollapsed(int type);
    void onAdsRewarded(const std::string& key, int result, bool skipped);
    void rewardCallbackCheck(float) {}

    static LoadingLayerBase* getAdInstance() { return s_adInstance; }

protected:
    LoadingLayerBase() = default;
    static bool isWaitedKind(int type) { return type == kInterstitial || type == kFullScreen; }

    std::string _rewardName;
    int _rewardIdx = 0;
    ADS_TYPE _adType = 0;
    bool _adArmed = true;
    bool _adRequested = false;
    // Held by a reference; the previous one is released. Kept by hand: a static RefPtr would release the
    // layer at exit, after the director.
    static LoadingLayerBase* s_adInstance;
};

// What the player sees while loading: "loading.csb" with the bar "LoadingBar_1" along which the figure
// "model" runs, and the looping animation "loading_in".
class LoadingLayer : public LoadingLayerBase {
public:
    static constexpr const char* kLayout = "loading.csb";
    static constexpr float kFigureStep = 15.0f;
    static constexpr float kFigureInterval = 0.03f;

    static LoadingLayer* createWithName(int name);
    virtual bool initWithName(int name);
    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override {}
    void onExit() override;

    StudioLayer* getLayout() const { return _layout; }
    void updateGirlPos(float dt);

protected:
    LoadingLayer() = default;
    StudioLayer* _layout = nullptr;
};
