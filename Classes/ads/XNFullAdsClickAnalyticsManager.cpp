/*
 * Links a full-screen ad request to a later analytics event: showFullAds stores the name, and a
 * reward callback sends it as both event name and value. The name is not cleared after sending.
 */
#include "ads/XNFullAdsClickAnalyticsManager.h"

#include "AppFramework/TomzelLibrary/systemfunction/android/XNSystemFunction.h"
#include "ads/XNAdsManager.h"
#include "analytics/XNAnalysis.h"

XNFullAdsClickAnalyticsManager::XNFullAdsClickAnalyticsManager() {
    XNAdsManager::getInstance()->addDelegate(this);
}

XNFullAdsClickAnalyticsManager::~XNFullAdsClickAnalyticsManager() {
    XNAdsManager::getInstance()->removeDelegate(this);
}

void XNFullAdsClickAnalyticsManager::onAdsRewarded(int, std::string, int, bool) {
    if (!_fullAdsName.empty()) XNAnalysis::getInstance()->sendEvent(_fullAdsName, _fullAdsName);
}

void XNFullAdsClickAnalyticsManager::showFullAds(const std::string& name, const char*) {
    XNSystemFunction system;
    if (!system.checkNetworkAvailable() || !XNAdsManager::getInstance()->isRewardAvailable("main")) return;
    // Stored before the ad is shown, so a reward callback that arrives during the call already
    // finds the name.
    setFullAdsName(name);
    XNAdsManager::getInstance()->showFullAds();
}
