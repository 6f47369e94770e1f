/*
 * Runs a loading phase as a set of flags polled by a repeating tick. replaceLoaing or pushLoaing
 * clears flags, brings the loading scene in and starts the tick; asynLoadRes counts finished image
 * loads; timeCheckSchedule turns elapsed time into flags, and checkGotoNext ends the phase once
 * its four conditions hold. The end is either the close call or, without one, the scene built by
 * the creator from setNextScene, which must be set by then or the loading scene is popped. The
 * remaining helpers put a transition on the director's scene stack.
 */
#include "Component/controller/SceneManager.h"

#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/director/Director.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Transition.h"

#include <cmath>
#include <utility>

namespace {
constexpr const char* kTag = "SceneManager";

// The maker sits in a function-local static, so it is constructed on first use even when
// setLoadingSceneMaker is called during another source file's static initialisation.
SceneManager::LoadingSceneMaker& loadingSceneMaker() {
    static SceneManager::LoadingSceneMaker maker;
    return maker;
}
} // namespace

void SceneManager::setLoadingSceneMaker(LoadingSceneMaker maker) {
    loadingSceneMaker() = std::move(maker);
}

SceneManager* SceneManager::getInstance() {
    static SceneManager* instance = new SceneManager();
    return instance;
}

SceneManager::~SceneManager() = default;

void SceneManager::reset() {
    stopTick();
    _maxTime = 5.0f;
    _minTime = 3.0f;
    _nextScene = nullptr;
    _closeCall = nullptr;
    _resList.clear();
    _preloaded.clear();
    _resLoaded = _loadingComplete = _minTimeReached = _adClosed = _adsShowing = false;
    _enterBackground = _inLoading = _showRewardingAds = false;
    // Completions of loads still in flight carry the old generation, so onPreloadCompleted drops
    // them after a reset.
    ++_preloadGeneration;
    _preloadExpected = _preloadDone = 0;
    _imageLoader = nullptr;
}

bool SceneManager::isTicking() const {
    return engine::Director::getInstance()->getScheduler()->isScheduled(&SceneManager::timeCheckSchedule,
                                                                        this);
}

void SceneManager::startTick() {
    _startTime = engine::Clock::getInstance()->monotonic();
    engine::Director::getInstance()->getScheduler()->schedule(&SceneManager::timeCheckSchedule, this,
                                                              kTickInterval, false);
}

void SceneManager::stopTick() {
    engine::Director::getInstance()->getScheduler()->unschedule(&SceneManager::timeCheckSchedule, this);
}

void SceneManager::replaceLoaing(engine::Scene* scene, const std::vector<std::string>& imageFiles) {
    // The copy is skipped when the caller passes the manager's own list back, as obtained from
    // getResList().
    if (&imageFiles != &_resList) _resList = imageFiles;
    // _loadingComplete is not among the flags cleared here; resLoading() clears it.
    _resLoaded = _minTimeReached = _adsShowing = false;
    _adClosed = false;
    if (scene) engine::Director::getInstance()->replaceScene(scene);
    startTick();
}

void SceneManager::pushLoaing(engine::Scene* scene) {
    auto* director = engine::Director::getInstance();
    engine::Scene* running = director->getRunningScene();
    // A push is ignored in mid-transition or when a loading scene is already running, so one phase
    // is not stacked on another.
    if (director->isRunningSceneTransition() || dynamic_cast<LoadingPhaseScene*>(running)) return;
    _minTimeReached = _adsShowing = _adClosed = false;
    if (scene) director->pushScene(scene);
    startTick();
}

LoadingPhaseScene* SceneManager::getLoadingScene(engine::Layer* layer) {
    const LoadingSceneMaker& make = loadingSceneMaker();
    LoadingPhaseScene* scene = make ? make() : nullptr;
    if (!make) engine::logMessage(engine::LogLevel::Error, kTag, "no loading scene maker");
    if (scene) scene->addLoadingLayer(layer);
    return scene;
}

// The empty list replaces an earlier one, so the next asynLoadRes has nothing to load and marks
// the preload as finished at once.
void SceneManager::replaceLoaing(engine::Layer* layer) {
    LoadingPhaseScene* scene = getLoadingScene(layer);
    replaceLoaing(engine::TransitionFade::create(0.5f, scene, engine::Color3B::WHITE), {});
}

void SceneManager::pushLoaing(engine::Layer* layer) {
    LoadingPhaseScene* scene = getLoadingScene(layer);
    pushLoaing(engine::TransitionFade::create(0.5f, scene, engine::Color3B::WHITE));
}

void SceneManager::asynLoadRes(const std::function<void()>& callback) {
    unsigned generation = ++_preloadGeneration;
    // The counters are set before the loop because a load may complete inside it. With three files
    // _preloadDone goes 1, 2, 3, and only the third completion sets _resLoaded.
    _preloadExpected = _resList.size();
    _preloadDone = 0;
    // With an empty list this line alone finishes the preload, and the callback is not called.
    _resLoaded = _resList.empty();
    std::vector<std::string> files;
    // The swap empties _resList, so a list is loaded once, and a callback that sets a new list
    // does not disturb the loop below.
    files.swap(_resList);
    auto* cache = engine::Director::getInstance()->getTextureCache();
    for (const auto& file : files) {
        auto done = [this, generation, callback] { onPreloadCompleted(generation, callback); };
        // A loader set by setImageLoader goes before the texture cache. With neither, the file
        // counts as done, since the phase would otherwise wait for it without end.
        if (_imageLoader)
            _imageLoader(file, done);
        else if (cache)
            holdAsync(cache, file, done);
        else
            done();
    }
}

void SceneManager::preload(const std::vector<std::string>& files) {
    auto* cache = engine::Director::getInstance()->getTextureCache();
    if (!cache) return;
    for (const auto& file : files)
        holdAsync(cache, file, {});
}

void SceneManager::holdAsync(engine::TextureCache* cache, const std::string& file,
                             const std::function<void()>& done) {
    // A failed image arrives as a null texture: nothing is held, but done still runs, so a missing
    // file delays the phase no longer than its load attempt.
    cache->addImageAsync(file, [this, done](engine::Texture2D* texture) {
        if (texture) _preloaded.emplace_back(texture);
        if (done) done();
    });
}

void SceneManager::onPreloadCompleted(unsigned generation, const std::function<void()>& callback) {
    // A completion of an earlier preload does not count for this one.
    if (generation != _preloadGeneration) return;
    if (++_preloadDone == _preloadExpected) {
        _resLoaded = true;
        if (callback) callback();
    }
}

engine::Scene* SceneManager::getNextScene() {
    return _nextScene ? _nextScene() : nullptr;
}

void SceneManager::setNextScene(const SceneCreator& creator) {
    _nextScene = creator;
}

void SceneManager::setLoadingCloseCall(const std::function<void()>& callback) {
    _closeCall = callback;
}

void SceneManager::timeCheckSchedule(float) {
    // Whole seconds advanced on the monotonic clock.
    double now = engine::Clock::getInstance()->monotonic();
    // Both times are floored before the subtraction, so the count follows whole-second boundaries
    // and can run up to a second ahead of real time: a start at 10.9 checked at 13.0 gives 3,
    // after 2.1 real seconds.
    auto elapsed = static_cast<float>(std::floor(now) - std::floor(_startTime));
    if (elapsed >= _minTime) _minTimeReached = true;
    // The maximum time stands in for the loading scene's own loads and for the ad, unless an ad is
    // showing. It does not set _resLoaded, so an unfinished preload still holds the phase.
    if (elapsed >= _maxTime && !_adsShowing) {
        _loadingComplete = true;
        _adClosed = true;
    }
    checkGotoNext();
}

void SceneManager::checkGotoNext() {
    if (!(_minTimeReached && _loadingComplete && _adClosed && _resLoaded)) return;
    if (!_closeCall) {
        // gotoNextScene returns false while a transition runs; the tick then goes on and tries
        // again 0.25 s later.
        if (gotoNextScene()) stopTick();
        return;
    }
    exitLoading();
    stopTick();
    // The call runs from a copy, so the function object stays alive even if the callback replaces
    // _closeCall while it runs.
    std::function<void()> call = _closeCall;
    call();
    _closeCall = nullptr;
    _nextScene = nullptr;
}

bool SceneManager::gotoNextScene() {
    auto* director = engine::Director::getInstance();
    if (director->isRunningSceneTransition()) return false;
    exitLoading();
    engine::Scene* running = director->getRunningScene();
    // If another kind of scene is on top, it is popped and the creator is neither run nor cleared.
    if (!dynamic_cast<LoadingPhaseScene*>(running)) {
        engine::log("当前场景不是LoadingScene类,直接调用popScene弹出");
        popScene();
        return true;
    }
    // The target is built only now, after the preload. No creator, or one that returns null, pops
    // the loading scene and so uncovers the scene below it.
    if (engine::Scene* next = getNextScene())
        director->replaceScene(next);
    else
        popScene();
    _nextScene = nullptr;
    return true;
}

void SceneManager::replaceWithDefaultTransition(engine::Scene* scene) {
    if (!scene) return;
    replaceWithTransition(engine::TransitionFade::create(kFadeSeconds, scene));
}

void SceneManager::pushWithDefaultTransition(engine::Scene* scene) {
    if (!scene) return;
    pushWithTransition(engine::TransitionFade::create(kFadeSeconds, scene));
}

void SceneManager::replaceWithTransition(engine::TransitionScene* transition) {
    showTransition(transition, false);
}

void SceneManager::pushWithTransition(engine::TransitionScene* transition) {
    showTransition(transition, true);
}

void SceneManager::showTransition(engine::TransitionScene* transition, bool push) {
    if (!transition) return;
    auto* director = engine::Director::getInstance();
    // The director's first scene has to be started with runWithScene; the push flag has no effect
    // in that case.
    if (!director->getRunningScene())
        director->runWithScene(transition);
    else if (push)
        director->pushScene(transition);
    else
        director->replaceScene(transition);
}

void SceneManager::popScene() {
    auto* director = engine::Director::getInstance();
    // The only scene stays: popping it would leave nothing on the stage.
    if (director->getSceneCount() <= 1) {
        engine::logMessage(engine::LogLevel::Warn, kTag, "popScene: only one scene on the stack; it stays");
        return;
    }
    director->popScene();
}
