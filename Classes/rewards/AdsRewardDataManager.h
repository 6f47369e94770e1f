#pragma once

#include "AppFramework/SingleTon.h"
#include "rewards/AdsRewardItemData.h"

#include "engine/base/Vector.h"

#include <string>
#include <vector>

// The free store's rows, read once, with per row the videos counted since its last reward
// ("ADS_REWARD_ITEM_PREFIX_<name>_COUNT_SUFIX") and the catalogue id of the item it gives next
// ("..._REWARD_ID_SUFIX"). Reached through SingleTon<AdsRewardDataManager>::getInstance().
class AdsRewardDataManager : public SingleTon<AdsRewardDataManager> {
public:
    static constexpr const char* kTableFile = "configs/AdsRewardConfig_CN.csv";

    AdsRewardDataManager();
    ~AdsRewardDataManager() override = default;

    // Reads the table again (tests, a language switch); the counts and next items are stored and stay.
    void reload();

    // The last row of that name, or null.
    AdsRewardItemData* getRewardItem(const std::string& name);
    std::vector<std::string> getRewardItemName();
    std::vector<std::string> getRewardItemNameByLanguage();

    int getItemCurrentCount(const std::string& name);
    void increaseItemSuccessCount(const std::string& name, int n);
    // The stored next item; drawn when none is stored.
    std::string getRewardProductID(const std::string& name);
    // Count back to 0 and a new item drawn.
    void clearCurrentRewardItemData(const std::string& name);
    // Draws the row's next item among the unowned coin-locked items of one of its modes and stores its id;
    // empty (and stored empty) when there is none.
    std::string randomNextRewardProductID(const std::string& name);

    void setInRewardAdsProgress(bool on) { _inProgress = on; }
    bool getInRewardAdsProgress() const { return _inProgress; }

    static std::string countKey(const std::string& name);
    static std::string rewardIdKey(const std::string& name);

private:
    engine::Vector<AdsRewardItemData*> _rows;
    bool _inProgress = false;
};
