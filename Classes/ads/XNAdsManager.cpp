/*
 * Turns bridge calls and one engine event into ad notifications. Construction subscribes to the
 * close event and starts the readiness poll, and the destructor undoes both. Banner calls share a
 * request count that decides whether the banner is shown, and a reward play links showRewardAds to
 * handleCallBack through the unlocked flag kept by the bridge.
 */
#include "ads/XNAdsManager.h"

#include "bridge/RZUtils.h"

#include "engine/base/Scheduler.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"

XNAdsManager* XNAdsManager::s_instance = nullptr;

XNAdsManager* XNAdsManager::getInstance() {
    if (!s_instance) s_instance = new XNAdsManager();
    return s_instance;
}

void XNAdsManager::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

XNAdsManager::XNAdsManager() {
    recieveAdsEvent();
    autoCheckAdsStatus();
}

XNAdsManager::~XNAdsManager() {
    auto* director = engine::Director::getInstance();
    // The poll and the listener both capture this, so both must go before the object does.
    director->getScheduler()->unscheduleAllForTarget(this);
    if (_closedListener) director->getEventDispatcher()->removeEventListener(_closedListener);
}

void XNAdsManager::recieveAdsEvent() {
    _closedListener = engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        "vkGetFreeClosedNotif", [this](engine::EventCustom* event) { handleCallBack(event); });
}

void XNAdsManager::autoCheckAdsStatus() {
    engine::Director::getInstance()->getScheduler()->schedule(
        [this](float dt) { checkAds(dt); }, this, 1.0f, engine::kRepeatForever, 1.0f, false, "check_ads");
}

// Reports on every tick while a video is ready, not just on the change, so listeners must bear
// repeated calls.
void XNAdsManager::checkAds(float) {
    if (!RZUtils::isGetFreeRewardVideoReady("GetFree")) return;
    dispatchDelegateEvent(&TZAdsDelegate::onAdsLoaded, kAdsTypeRewardVideo);
    if (adsLoadedCallback) adsLoadedCallback(kAdsTypeRewardVideo);
}

void XNAdsManager::requestBanner() {
    RZUtils::showBanner("", '5', -2, -2, 0, 0, kRZAlignmentDefault, engine::Vec2(0, 0));
}

void XNAdsManager::showBannerAds() {
    ++_bannerCount;
    if (_bannerCount >= 1) requestBanner();
}

void XNAdsManager::hideBannerAds() {
    --_bannerCount;
    // Requests nest: after two shows the first hide leaves 1 and the banner stays; the second
    // reaches 0 and hides it.
    if (_bannerCount <= 0) RZUtils::hideBanner();
}

void XNAdsManager::pauseBanner() {
    // The count is left alone, so resumeBanner can tell whether the banner is still wanted.
    RZUtils::hideBanner();
}

void XNAdsManager::resumeBanner() {
    if (_bannerCount > 0) requestBanner();
}

void XNAdsManager::setBannerVisibility(bool visible) {
    if (visible)
        requestBanner();
    else
        RZUtils::hideBanner();
}

void XNAdsManager::removeBannerAds() {
    RZUtils::removeBanner();
}

void XNAdsManager::showFullAds() {
    RZUtils::showVeskoCrossInterstitial();
}

void XNAdsManager::showCrosspromoAds() {
    RZUtils::showChartboost(1);
}

bool XNAdsManager::showRewardAds(const std::string& key) {
    if (!RZUtils::isGetFreeRewardVideoReady(key.c_str())) return false;
    // Clears the flag of an earlier play first, because handleCallBack reads it to decide whether
    // this one earned the reward.
    RZUtils::setGetFreeUnlocked(key.c_str(), false);
    return RZUtils::playGetFreeRewardVideo(key.c_str());
}

bool XNAdsManager::isRewardAvailable(const std::string& key) {
    return RZUtils::isGetFreeRewardVideoReady(key.c_str());
}

void XNAdsManager::handleCallBack(engine::EventCustom*) {
    std::string key = RZUtils::getLastRewardVideoLockKey();
    dispatchDelegateEvent(&TZAdsDelegate::onAdsCollapsed, kAdsTypeRewardVideo);
    // A flag still false after the close means no reward: listeners then get result 1 with skipped
    // true.
    bool skipped = !RZUtils::isGetFreeUnlocked(key.c_str());
    dispatchDelegateEvent(&TZAdsDelegate::onAdsRewarded, kAdsTypeRewardVideo, key, 1, skipped);
    if (adsRewardedCallback) adsRewardedCallback(key, 1, skipped);
}
