/*
 * Funnels refused requests, failed starts and finished videos into reportOutcome, which queues a
 * function on the scheduler that tells the listeners and, unless the video was skipped, sends a
 * success event. Load and load-failure callbacks take a second path through
 * availabilityMayHaveChanged, which compares the facade's answer with the cached flag. Both
 * callback paths depend on the registration made in the constructor and undone by destroyInstance.
 */
#include "ads/XNRewardManager.h"

#include "AppFramework/TomzelLibrary/systemfunction/android/XNSystemFunction.h"
#include "ads/XNAdsManager.h"
#include "analytics/XNAnalysis.h"

#include "engine/base/RefPtr.h"
#include "engine/base/Scheduler.h"
#include "engine/director/Director.h"

XNRewardManager* XNRewardManager::s_instance = nullptr;

XNRewardManager* XNRewardManager::getInstance() {
    // The instance holds the reference it was made with until destroyInstance.
    if (!s_instance) s_instance = new XNRewardManager();
    return s_instance;
}

void XNRewardManager::destroyInstance() {
    if (!s_instance) return;
    // The static pointer is cleared before the teardown steps, so a getInstance call made during
    // them builds a new manager instead of returning the one going away.
    XNRewardManager* instance = s_instance;
    s_instance = nullptr;
    // Unregisters now; an outcome still queued keeps its own reference until it has run.
    XNAdsManager::getInstance()->removeDelegate(instance);
    instance->clearDelegates();
    instance->release();
}

XNRewardManager::XNRewardManager() {
    // Read before registering, so the first callback is compared with the readiness at
    // construction.
    _rewardAvailable = XNAdsManager::getInstance()->isRewardAvailable(kLockKey);
    XNAdsManager::getInstance()->addDelegate(this);
}

XNRewardManager::~XNRewardManager() = default;

void XNRewardManager::showRewardAd(const std::string& rewardName, long rewardIndex) {
    XNSystemFunction system;
    if (!system.checkNetworkAvailable()) {
        system.popAlertDialog("对不起，网络连接失败，请检查你的网络设置！", "");
        // Passing the name marks the outcome as refused. If ("A", 1) is playing and ("B", 2) is
        // refused here, listeners get B and 2 now, and A's own outcome still arrives later as A
        // and 1.
        reportOutcome("", 0, true, kRewardCodeNoNetwork, rewardName, rewardIndex);
        return;
    }
    auto* ads = XNAdsManager::getInstance();
    if (!ads->isRewardAvailable(kLockKey)) {
        system.popAlertDialog("视频暂时无法播放，请稍后再试！", "");
        reportOutcome("", 0, true, kRewardCodeUnavailable, rewardName, rewardIndex);
        return;
    }
    // Name and index must be stored before the ad is started: exitRewardAD passes no name, so the
    // queued function reads these fields, also when showRewardAds returns false.
    setRewardName(rewardName);
    setRewardIndex(rewardIndex);
    if (!ads->showRewardAds(kLockKey)) exitRewardAD("", 0, true, kRewardCodeUnavailable);
    XNAnalysis::getInstance()->sendEvent("Click_Video", "");
}

void XNRewardManager::exitRewardAD(const std::string& key, int result, bool skipped, RewardCode code) {
    reportOutcome(key, result, skipped, code, std::nullopt, 0);
}

void XNRewardManager::reportOutcome(const std::string& key, int result, bool skipped, RewardCode code,
                                    const std::optional<std::string>& refusedName, long refusedIndex) {
    engine::RefPtr<XNRewardManager> self(this);
    engine::Director::getInstance()->getScheduler()->performFunctionInEngineThread(
        [self, key, result, skipped, code, refusedName, refusedIndex] {
            // A request refused before it went out is reported under its own name; any other outcome under
            // the latest accepted request's, read now.
            const std::string name = refusedName ? *refusedName : self->getRewardName();
            const long index = refusedName ? refusedIndex : self->getRewardIndex();
            self->dispatchDelegateEvent(&TZRewardAdsDelegate::onRewardAdsPlayed, key, result, skipped, name,
                                        static_cast<int>(index), static_cast<int>(code));
            if (!skipped) XNAnalysis::getInstance()->sendEvent("Video_Sucess", "");
        });
}

void XNRewardManager::availabilityMayHaveChanged(int type) {
    if (type != kAdsTypeRewardVideo) return;
    auto* ads = XNAdsManager::getInstance();
    // Listeners hear of changes only. With the flag false, a first load that makes a video ready
    // notifies them; a second load that leaves it ready stops here.
    if (_rewardAvailable == ads->isRewardAvailable(kLockKey)) return;
    // Updated before the dispatch, so a listener that calls getRewardAvailable sees the new state.
    setRewardAvailable(ads->isRewardAvailable(kLockKey));
    dispatchDelegateEvent(&TZRewardAdsDelegate::onRewardAdsStateChanged);
}

void XNRewardManager::onAdsLoaded(int type) {
    availabilityMayHaveChanged(type);
}

void XNRewardManager::onAdsLoadFailed(int type, std::string) {
    availabilityMayHaveChanged(type);
}

void XNRewardManager::onAdsRewarded(int type, std::string key, int result, bool skipped) {
    if (type != kAdsTypeRewardVideo) return;
    exitRewardAD(key, result, skipped, kRewardCodePlayed);
}

RewardData* RewardData::create() {
    auto* data = new RewardData();
    // Hands the reference from new to the autorelease pool, so a caller that keeps the record must
    // retain it.
    data->autorelease();
    return data;
}
