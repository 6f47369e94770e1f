/*
 * Provides the scene shown while resources load, and the layers on it that handle adverts and draw
 * the progress bar. The scene counts its own texture loads, while LoadingLayerBase turns advert
 * callbacks into flags; both report to SceneManager, which is the state they share. LoadingLayer
 * adds the banner and a bar that runs on a timer. Advert callbacks hold a bare pointer to the
 * layer, so they are removed when it leaves the stage.
 */
#include "Component/controller/LoadingScene.h"

#include "AppFramework/Create.h"
#include "AppFramework/TomzelLibrary/systemfunction/android/XNSystemFunction.h"
#include "Component/controller/SceneManager.h"
#include "Component/helper/AppHelper.h"
#include "ads/XNAdsManager.h"
#include "pages/StudioLayer.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/LayerColor.h"
#include "engine/studio/Timeline.h"
#include "engine/ui/ImageView.h"

#include <new>

namespace {
constexpr const char* kNoNetwork = "Sorry, the network connection failed.Please check your network settings.";

// The manager's layer-taking phases build this scene.
[[maybe_unused]] const bool kMakerHandedOver = [] {
    // Runs while this file's statics are initialised, so no one has to call it. The setter must
    // not rely on statics of other files, whose order is not fixed.
    SceneManager::setLoadingSceneMaker([]() -> LoadingPhaseScene* { return LoadingScene::create(); });
    return true;
}();
} // namespace

// --- LoadingScene

LoadingScene* LoadingScene::create() {
    return appFramework::autoreleased(new (std::nothrow) LoadingScene(),
                                      [](LoadingScene* scene) { return scene->init(); });
}

bool LoadingScene::init() {
    if (!engine::Scene::init()) return false;
    // The scene starts with no loads of its own, so it counts as complete until loadRes says
    // otherwise.
    SceneManager::getInstance()->loadingComplete();
    return true;
}

void LoadingScene::onEnterTransitionDidFinish() {
    engine::Scene::onEnterTransitionDidFinish();
    // The order matters: preloaded resources are let go first so that their textures can count as
    // unused, and new loading starts last so that the clean-up cannot drop its results.
    SceneManager::getInstance()->releasePreloaded();
    if (auto* cache = engine::Director::getInstance()->getTextureCache()) cache->removeUnusedTextures();
    SceneManager::getInstance()->asynLoadRes(nullptr);
}

void LoadingScene::addLoadingLayer(engine::Node* node) {
    // A node that already has a parent is left where it is, as a node can have only one.
    if (node && !node->getParent()) addChild(node);
}

void LoadingScene::loadRes(const std::string& path) {
    if (!_ownLoadsBegun) _ownLoadsBegun = true;
    SceneManager::getInstance()->resLoading();
    ++_started;
    // The reference held by the callback keeps the scene alive until the load reports back, even
    // if it has been left by then.
    engine::RefPtr<LoadingScene> self(this);
    auto* cache = engine::Director::getInstance()->getTextureCache();
    if (!cache) {
        // Without a cache the load is counted as finished at once, so the two counters still meet.
        loadCallback(nullptr);
        return;
    }
    cache->addImageAsync(path, [self](engine::Texture2D* texture) { self->loadCallback(texture); });
}

// The texture is not looked at, so a failed load counts as finished too. With three loads started
// together, the third report completes them; a load that ends before the next one starts reports
// completion early, and loadRes then takes it back.
void LoadingScene::loadCallback(engine::Texture2D*) {
    ++_completed;
    if (_completed >= _started) SceneManager::getInstance()->loadingComplete();
}

// --- LoadingLayerBase

LoadingLayerBase* LoadingLayerBase::s_adInstance = nullptr;

LoadingLayerBase* LoadingLayerBase::create() {
    return appFramework::autoreleased(new (std::nothrow) LoadingLayerBase(),
                                      [](LoadingLayerBase* layer) { return layer->init(); });
}

LoadingLayerBase::~LoadingLayerBase() = default;

bool LoadingLayerBase::init() {
    if (!engine::Layer::init()) return false;
    // The static pointer owns one reference to the newest layer, which keeps it alive off the
    // stage. Retaining before the old one is released keeps this right even if both are the same
    // layer.
    retain();
    if (s_adInstance) s_adInstance->release();
    s_adInstance = this;
    return true;
}

void LoadingLayerBase::onEnter() {
    engine::Layer::onEnter();
    auto* manager = SceneManager::getInstance();
    manager->enterLoading();
    if (!_adRequested) {
        // With no advert requested there is nothing to wait for, so it counts as closed straight
        // away.
        manager->setAdClose(true);
    } else if (_adType != kRewardVideo) {
        ADS_TYPE type = _adType;
        // Put off to an action, so the flag changes after onEnter has returned. The type is
        // copied, so the action does not need the layer. Reward videos are left out because
        // showRewardAds has set their flags already.
        runAction(engine::CallFunc::create([type] {
            if (isWaitedKind(type)) SceneManager::getInstance()->setAdClose(false);
        }));
    }
}

void LoadingLayerBase::onExit() {
    engine::Layer::onExit();
    // The callbacks point at this layer and must not fire once it has left.
    unRegisterAdsCallback();
    SceneManager::getInstance()->exitLoading();
    // The next entry then counts as one without an advert unless showAd asks again.
    _adRequested = false;
}

void LoadingLayerBase::onRewardAdsPlayed(const std::string& key, int result, bool skipped, const std::string&,
                                         int, int) {
    closeRewardAds(key, result, skipped, SceneManager::kRewardCodePlayed);
}

void LoadingLayerBase::showAd(ADS_TYPE type, bool) {
    auto* manager = SceneManager::getInstance();
    // An unarmed call shows nothing: it arms the layer and reports the return to the foreground.
    // Closing an advert in the background disarms it, so the next call ends here and the one after
    // that can show an advert.
    if (!_adArmed) {
        _adArmed = true;
        manager->enterForeground();
        return;
    }
    if (manager->isShowRewardingAds()) return;
    registerAdsCallback();
    // With no reward video to show, this stops before a loading scene is pushed.
    if (type == kRewardVideo && !showRewardAds()) return;
    // A layer already on a scene is used where it is; otherwise it gets a loading scene of its
    // own.
    if (!getParent()) {
        LoadingScene* scene = LoadingScene::create();
        scene->addLoadingLayer(this);
        manager->pushLoaing(scene);
    }
    _adType = type;
    _adRequested = true;
}

bool LoadingLayerBase::showRewardAds() {
    auto* manager = SceneManager::getInstance();
    if (XNAdsManager::getInstance()->showRewardAds("main")) {
        manager->setShowRewardingAds(true);
        manager->setAdsShow();
        manager->setAdClose(false);
        return true;
    }
    // Nothing will play, so the scene that was to follow is dropped.
    manager->setNextScene(nullptr);
    return false;
}

void LoadingLayerBase::showRewardAd(const std::string& name, int index) {
    XNSystemFunction system;
    if (!system.checkNetworkAvailable()) {
        // Offline, the player gets only this dialog; no reward event is sent.
        system.popAlertDialog(kNoNetwork, "");
        return;
    }
    // Stored before the video is requested, because a refusal goes straight to closeRewardAds,
    // which puts both into the event.
    _rewardName = name;
    _rewardIdx = index;
    if (!XNAdsManager::getInstance()->showRewardAds("main"))
        closeRewardAds("", 0, false, SceneManager::kRewardCodeUnavailable);
}

void LoadingLayerBase::closeRewardAds(const std::string& key, int, bool skipped, int code) {
    // The info lives on the stack, so listeners must copy what they want to keep.
    RewardAdsInfo info{key, skipped, code, _rewardName, _rewardIdx};
    // A listener may remove this layer; the reference keeps it valid for the lines after the
    // event.
    engine::RefPtr<LoadingLayerBase> keep(this);
    getEventDispatcher()->dispatchCustomEvent(kRewardEvent, &info);
    unRegisterAdsCallback();
    auto* manager = SceneManager::getInstance();
    // Cleared only after the listeners have run, so if the flag was set they still see the video
    // as showing.
    manager->setShowRewardingAds(false);
    manager->setAdClose(true);
    if (manager->isEnterBackground()) _adArmed = false;
}

void LoadingLayerBase::registerAdsCallback() {
    // The manager has one place for each callback, so registering replaces whatever was set
    // before.
    auto* ads = XNAdsManager::getInstance();
    ads->adsLoadedCallback = [this](int type) { onAdsLoaded(type); };
    ads->adsLoadFailedCallback = [this](int type, std::string message) { onAdsLoadFailed(type, message); };
    ads->adsClickedCallback = [this](int type) { onAdsClicked(type); };
    ads->adsExpandedCallback = [this](int type) { onAdsExpanded(type); };
    ads->adsCollapsedCallback = [this](int type) { onAdsCollapsed(type); };
    ads->adsRewardedCallback = [this](std::string key, int result, bool skipped) {
        onAdsRewarded(key, result, skipped);
    };
}

void LoadingLayerBase::unRegisterAdsCallback() {
    auto* ads = XNAdsManager::getInstance();
    ads->adsLoadedCallback = nullptr;
    ads->adsLoadFailedCallback = nullptr;
    ads->adsClickedCallback = nullptr;
    ads->adsExpandedCallback = nullptr;
    ads->adsCollapsedCallback = nullptr;
    ads->adsRewardedCallback = nullptr;
}

void LoadingLayerBase::onAdsLoaded(int) {}

void LoadingLayerBase::onAdsLoadFailed(int type, const std::string&) {
    // An advert that failed to load will not close by itself, so the wait is ended here.
    if (isWaitedKind(type)) SceneManager::getInstance()->setAdClose(true);
}

void LoadingLayerBase::onAdsClicked(int type) {
    // A click ends the wait as well, without waiting for the advert to collapse.
    if (isWaitedKind(type)) SceneManager::getInstance()->setAdClose(true);
}

void LoadingLayerBase::onAdsExpanded(int type) {
    auto* manager = SceneManager::getInstance();
    if (isWaitedKind(type)) {
        manager->setAdClose(false);
        manager->setAdsShow();
    } else if (type == kRewardVideo) {
        manager->setShowRewardingAds(true);
        manager->setAdsShow();
        manager->setAdClose(false);
    }
}

void LoadingLayerBase::onAdsCollapsed(int type) {
    // Reward videos are left out, as closeRewardAds ends them.
    if (!isWaitedKind(type)) return;
    auto* manager = SceneManager::getInstance();
    manager->setAdClose(true);
    if (manager->isEnterBackground()) _adArmed = false;
    unRegisterAdsCallback();
}

void LoadingLayerBase::onAdsRewarded(const std::string& key, int result, bool skipped) {
    closeRewardAds(key, result, skipped, SceneManager::kRewardCodePlayed);
}

// --- LoadingLayer

LoadingLayer* LoadingLayer::createWithName(int name) {
    return appFramework::autoreleased(new (std::nothrow) LoadingLayer(),
                                      [&](LoadingLayer* layer) { return layer->initWithName(name); });
}

bool LoadingLayer::init() {
    return LoadingLayerBase::init();
}

bool LoadingLayer::initWithName(int) {
    if (!LoadingLayerBase::init()) return false;
    auto* director = engine::Director::getInstance();
    engine::Size visible = director->getVisibleSize();
    auto* tint =
        engine::LayerColor::create(engine::Color4B(255, 208, 234, 255), visible.width, visible.height);
    tint->setOpacity(0);
    // With the anchor in use, the position below is the middle of the tint; ignoring it would put
    // the lower left corner there.
    tint->setIgnoreAnchorPointForPosition(false);
    tint->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    tint->setPosition(director->getVisibleOrigin() +
                      engine::Vec2(visible.width * 0.5f, visible.height * 0.5f));
    addChild(tint);
    return true;
}

void LoadingLayer::onEnter() {
    LoadingLayerBase::onEnter();
    XNAdsManager::getInstance()->showBannerAds();
    // Built anew on each entry, since onExit removes it, and hidden until the transition has
    // finished.
    _layout = StudioLayer::createWithCSB(kLayout);
    if (!_layout) return;
    _layout->setVisible(false);
    addChild(_layout);
    if (auto* bar = AppHelper::findViewByName<engine::ui::LoadingBar>(_layout->getRootNode(), "LoadingBar_1"))
        bar->setPercent(0);
}

void LoadingLayer::onEnterTransitionDidFinish() {
    LoadingLayerBase::onEnterTransitionDidFinish();
    if (!_layout) return;
    _layout->setVisible(true);
    if (auto* timeline = _layout->getActionTimeLine()) timeline->play("loading_in", true);
    engine::Node* root = _layout->getRootNode();
    auto* bar = AppHelper::findViewByName<engine::ui::LoadingBar>(root, "LoadingBar_1");
    auto* model = AppHelper::findViewByName<engine::Node>(root, "model");
    // Takes the bar's position as its middle, so half the width to the left is where the figure
    // starts.
    if (bar && model) model->setPositionX(bar->getPositionX() - bar->getContentSize().width * 0.5f);
    schedule(&LoadingLayer::updateGirlPos, kFigureInterval);
}

// The figure moves one step per tick whatever the loading does, and the bar follows it. With the
// bar at 400 and 600 wide, the run goes from 100 to 700, and a figure at 250 gives 25 percent. At
// the right end it stays put.
void LoadingLayer::updateGirlPos(float) {
    if (!_layout) return;
    engine::Node* root = _layout->getRootNode();
    auto* bar = AppHelper::findViewByName<engine::ui::LoadingBar>(root, "LoadingBar_1");
    auto* model = AppHelper::findViewByName<engine::Node>(root, "model");
    if (!bar || !model) return;
    float width = bar->getContentSize().width;
    float left = bar->getPositionX() - width * 0.5f;
    float right = bar->getPositionX() + width * 0.5f;
    float x = std::min(model->getPositionX() + kFigureStep, right);
    model->setPositionX(x);
    if (width > 0) bar->setPercent((x - left) / width * 100.0f);
}

void LoadingLayer::onExit() {
    if (_layout) {
        _layout->removeFromParent();
        // The pointer owns nothing, so it is cleared with the removal; updateGirlPos tests it.
        _layout = nullptr;
    }
    XNAdsManager::getInstance()->hideBannerAds();
    LoadingLayerBase::onExit();
}
