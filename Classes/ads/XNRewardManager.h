#pragma once

#include "ads/RewardCode.h"
#include "ads/TZAdsDelegate.h"
#include "ads/TZRewardAdsDelegate.h"
#include "utils/DelegateManager.h"

#include "engine/base/Ref.h"

#include <optional>
#include <string>

// Reward videos for the pages: checks the network and the readiness, asks the ads facade to play under the
// lock key "main" and reports every outcome to its listeners on a later engine tick, never from inside the
// request. A request refused at once is reported with its own name and index; the stored ones stay those of
// the latest request that went out. It also tells them when the availability of a video changes. Engine
// thread only.
class XNRewardManager : public engine::Ref,
                        public TZAdsDelegate,
                        public DelegateManager<TZRewardAdsDelegate> {
public:
    static XNRewardManager* getInstance();
    // Drops the instance (tests; the game keeps it for the run).
    static void destroyInstance();

    ~XNRewardManager() override;

    void showRewardAd(const std::string& rewardName, long rewardIndex);
    // Hands an outcome to the listeners at the start of a later engine tick.
    void exitRewardAD(const std::string& key, int result, bool skipped, RewardCode code);

    void onAdsLoaded(int type) override;
    void onAdsLoadFailed(int type, std::string message) override;
    void onAdsRewarded(int type, std::string key, int result, bool skipped) override;

    virtual const std::string& getRewardName() const { return _rewardName; }
    virtual void setRewardName(const std::string& name) { _rewardName = name; }
    virtual long getRewardIndex() const { return _rewardIndex; }
    virtual void setRewardIndex(long index) { _rewardIndex = index; }
    virtual bool getRewardAvailable() const { return _rewardAvailable; }
    virtual void setRewardAvailable(bool available) { _rewardAvailable = available; }

    static constexpr const char* kLockKey = "main";

private:
    XNRewardManager();
    void availabilityMayHaveChanged(int type);
    // Queues an outcome; a refused request passes its own name and index, which the stored ones outlive.
    void reportOutcome(const std::string& key, int result, bool skipped, RewardCode code,
                       const std::optional<std::string>& refusedName, long refusedIndex);

    std::string _rewardName;
    long _rewardIndex = 0;
    bool _rewardAvailable = false;
    static XNRewardManager* s_instance;
};

// A reward request as a record (offered, not used by the game).
class RewardData : public engine::Ref {
public:
    static RewardData* create();

    virtual const std::string& getName() const { return _name; }
    virtual void setName(const std::string& name) { _name = name; }
    virtual long getIndex() const { return _index; }
    virtual void setIndex(long index) { _index = index; }
    virtual const std::string& getProductID() const { return _productID; }
    virtual void setProductID(const std::string& id) { _productID = id; }
    virtual bool getSkip() const { return _skip; }
    virtual void setSkip(bool skip) { _skip = skip; }
    virtual RewardCode getResultCode() const { return _resultCode; }
    virtual void setResultCode(RewardCode code) { _resultCode = code; }

private:
    std::string _name;
    long _index = 0;
    std::string _productID;
    bool _skip = false;
    RewardCode _resultCode = kRewardCodeUnavailable;
};
