#pragma once

#include "ads/RewardCode.h"

#include "engine/base/Clock.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Scene.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Layer;
class Texture2D;
class TextureCache;
class TransitionScene;
} // namespace engine

// The scene of a loading phase as the manager knows it. LoadingScene implements it and hands the manager
// its maker when the game's library loads: the loading scene knows the manager, the manager only this base.
class LoadingPhaseScene : public engine::Scene {
public:
    // Adds the node unless it already has a parent.
    virtual void addLoadingLayer(engine::Node* node) = 0;
};

// Runs the loading phase between two scenes: swaps the loading scene in, preloads the target's images in
// the background, and every 0.25 s checks that the monotonic clock's whole seconds have advanced by the
// minimum time, the preload has finished, the loading scene's own loads are done and no loading-phase ad is
// pending; then it creates the target and replaces the loading scene with it.
class SceneManager : public engine::Ref {
public:
    // Outcome of a reward video (the reward service's codes, under their old names here).
    using RewardCode = ::RewardCode;
    using enum ::RewardCode;
    using SceneCreator = std::function<engine::Scene*()>;
    // Starts loading one image and calls done once when it has completed, loaded or not.
    using ImageLoader = std::function<void(const std::string& file, const std::function<void()>& done)>;

    static SceneManager* getInstance();
    using LoadingSceneMaker = std::function<LoadingPhaseScene*()>;
    static void setLoadingSceneMaker(LoadingSceneMaker maker);
    ~SceneManager() override;

    virtual void pushLoaing(engine::Layer* layer);
    virtual void replaceLoaing(engine::Layer* layer);
    // A new loading scene holding the layer; none before a maker was set.
    virtual LoadingPhaseScene* getLoadingScene(engine::Layer* layer);
    virtual void pushLoaing(engine::Scene* scene);
    virtual void replaceLoaing(engine::Scene* scene, const std::vector<std::string>& imageFiles);
    virtual void asynLoadRes(const std::function<void()>& callback);
    virtual engine::Scene* getNextScene();
    virtual void setNextScene(const SceneCreator& creator);
    virtual void setLoadingCloseCall(const std::function<void()>& callback);
    virtual void timeCheckSchedule(float dt);
    virtual float getLoadingMaxTime() const { return _maxTime; }
    virtual void setLoadingMaxTime(float seconds) { _maxTime = seconds; }
    virtual float getLoadingMinTime() const { return _minTime; }
    virtual void setLoadingMinTime(float seconds) { _minTime = seconds; }
    virtual bool gotoNextScene();
    virtual void checkGotoNext();

    void replaceWithDefaultTransition(engine::Scene* scene);
    void pushWithDefaultTransition(engine::Scene* scene);
    void replaceWithTransition(engine::TransitionScene* transition);
    void pushWithTransition(engine::TransitionScene* transition);
    void popScene();

    void loadingComplete() { _loadingComplete = true; }
    void resLoading() { _loadingComplete = false; }
    void setAdClose(bool closed) { _adClosed = closed; }
    void setAdsShow() { _adsShowing = true; }
    void setShowRewardingAds(bool showing) { _showRewardingAds = showing; }
    bool isShowRewardingAds() const { return _showRewardingAds; }
    void enterLoading() { _inLoading = true; }
    void exitLoading() { _inLoading = false; }
    bool isInloading() const { return _inLoading; }
    void enterForeground() { _enterBackground = false; }
    bool isEnterBackground() const { return _enterBackground; }

    // State of the phase, for the loading layer and tests.
    bool hasNextScene() const { return static_cast<bool>(_nextScene); }
    bool isResLoaded() const { return _resLoaded; }
    bool isLoadingComplete() const { return _loadingComplete; }
    bool isMinTimeReached() const { return _minTimeReached; }
    bool isAdClosed() const { return _adClosed; }
    bool isAdsShowing() const { return _adsShowing; }
    bool isTicking() const;
    const std::vector<std::string>& getResList() const { return _resList; }
    // Replaces the texture cache's asynchronous loads (tests); none restores them.
    void setImageLoader(const ImageLoader& loader) { _imageLoader = loader; }
    // Back to the state after construction (tests).
    void reset();
    // Lets go of the textures the last preload decoded: kept until the next loading scene, so that no purge
    // in between (the pages left behind clear the cache's unused textures) drops them before the target
    // scene draws them.
    void releasePreloaded() { _preloaded.clear(); }
    // Decodes the images on the texture cache's worker and holds them like a loading phase's preload,
    // outside any phase (its state stays as it is).
    void preload(const std::vector<std::string>& files);

    static constexpr float kTickInterval = 0.25f;
    static constexpr float kFadeSeconds = 1.0f;

private:
    SceneManager() = default;
    void startTick();
    // Runs, pushes or replaces the running scene with the transition.
    void showTransition(engine::TransitionScene* transition, bool push);
    void stopTick();
    void onPreloadCompleted(unsigned generation, const std::function<void()>& callback);
    // Decodes the file on the cache's worker and holds its texture with the preload's, then calls `done`.
    void holdAsync(engine::TextureCache* cache, const std::string& file, const std::function<void()>& done);

    float _maxTime = 5.0f;
    float _minTime = 3.0f;
    SceneCreator _nextScene;
    std::function<void()> _closeCall;
    std::vector<std::string> _resList;
    std::vector<engine::RefPtr<engine::Texture2D>> _preloaded;
    bool _resLoaded = false;
    bool _loadingComplete = false;
    bool _minTimeReached = false;
    bool _adClosed = false;
    bool _adsShowing = false;
    bool _enterBackground = false;
    bool _inLoading = false;
    bool _showRewardingAds = false;
    double _startTime = 0; // monotonic seconds: a wall clock set back or forward does not move the phase
    ImageLoader _imageLoader;

    unsigned _preloadGeneration = 0;
    size_t _preloadExpected = 0;
    size_t _preloadDone = 0;
};
