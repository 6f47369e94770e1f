/*
 * Loads the free store's rows from a CSV table into memory and keeps each row's progress, a video
 * count and the id of the next item, in UserDefault under keys built from the row's name.
 * Counting, drawing and clearing look the row up first, so an unknown name changes nothing and
 * yields 0 or an empty string. A finished reward ends with clearCurrentRewardItemData, which
 * zeroes the count and draws the following item.
 */
#include "rewards/AdsRewardDataManager.h"

#include "Component/helper/AppHelper.h"
#include "data/CSVItem.h"
#include "data/IRCManager.h"
#include "rewards/PageHelpers.h"
#include "utils/CSVParse.h"
#include "utils/StringHelper.h"

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/UserDefault.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace {
engine::UserDefault* store() {
    return engine::UserDefault::getInstance();
}
} // namespace

AdsRewardDataManager::AdsRewardDataManager() {
    reload();
}

void AdsRewardDataManager::reload() {
    // Emptied before the read, so a table that cannot be read leaves no rows rather than the old
    // ones.
    _rows.clear();
    _inProgress = false;
    CSVParse* parser = CSVParse::create(kTableFile, false);
    if (!parser) {
        engine::log("AdsRewardDataManager: %s cannot be read; no rows", kTableFile);
        return;
    }
    // Starts at 1, so row 0 never becomes a reward and a table of one row gives none.
    for (unsigned row = 1; row < parser->getRows(); ++row) {
        auto item = engine::RefPtr<AdsRewardItemData>::adopt(
            new (std::nothrow) AdsRewardItemData(parser, static_cast<int>(row)));
        if (item) _rows.pushBack(item);
    }
}

// Rows with equal names share one stored count and one stored item, since the keys are built from
// the name alone.
std::string AdsRewardDataManager::countKey(const std::string& name) {
    return AdsRewardItemData::kKeyPrefix + name + "_COUNT_SUFIX";
}

std::string AdsRewardDataManager::rewardIdKey(const std::string& name) {
    return AdsRewardItemData::kKeyPrefix + name + "_REWARD_ID_SUFIX";
}

AdsRewardItemData* AdsRewardDataManager::getRewardItem(const std::string& name) {
    AdsRewardItemData* found = nullptr;
    for (AdsRewardItemData* row : _rows)
        if (row->getName() == name) found = row;
    return found;
}

std::vector<std::string> AdsRewardDataManager::getRewardItemName() {
    std::vector<std::string> names;
    for (AdsRewardItemData* row : _rows)
        names.push_back(row->getName());
    return names;
}

std::vector<std::string> AdsRewardDataManager::getRewardItemNameByLanguage() {
    std::vector<std::string> names;
    for (AdsRewardItemData* row : _rows)
        names.push_back(row->getNameCN());
    return names;
}

int AdsRewardDataManager::getItemCurrentCount(const std::string& name) {
    if (!getRewardItem(name)) return 0;
    return store()->getIntegerForKey(countKey(name).c_str(), 0);
}

void AdsRewardDataManager::increaseItemSuccessCount(const std::string& name, int n) {
    if (!getRewardItem(name)) return;
    store()->setIntegerForKey(countKey(name).c_str(), getItemCurrentCount(name) + n);
    store()->flush();
}

// Not a plain read: while the stored id is empty each call draws again, and the draw writes to the
// store.
std::string AdsRewardDataManager::getRewardProductID(const std::string& name) {
    if (!getRewardItem(name)) return "";
    std::string id = store()->getStringForKey(rewardIdKey(name).c_str(), "");
    return id.empty() ? randomNextRewardProductID(name) : id;
}

void AdsRewardDataManager::clearCurrentRewardItemData(const std::string& name) {
    if (!getRewardItem(name)) return;
    store()->setIntegerForKey(countKey(name).c_str(), 0);
    store()->flush();
    randomNextRewardProductID(name);
}

std::string AdsRewardDataManager::randomNextRewardProductID(const std::string& name) {
    AdsRewardItemData* row = getRewardItem(name);
    if (!row) return "";
    std::vector<std::string> modes;
    StringHelper::splitWithForm(row->getMode(), modes);
    std::string id;
    if (!modes.empty()) {
        // The bounds passed are the first and last index: three modes give 0 and 2.
        const std::string& mode =
            modes.size() == 1
                ? modes[0]
                : modes[static_cast<size_t>(AppHelper::randomI(0, static_cast<int>(modes.size()) - 1))];
        std::vector<CSVItem*> candidates = IRCManager::getInstance()->getUnpurchasedItemsByMode(mode);
        if (!candidates.empty()) {
            rewardpages::shuffle(candidates);
            id = candidates.front()->getID();
        }
    }
    // Written even when empty, so an item from an earlier draw is not handed out again.
    store()->setStringForKey(rewardIdKey(name).c_str(), id);
    store()->flush();
    return id;
}
