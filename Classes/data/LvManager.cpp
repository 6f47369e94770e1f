/*
 * Derives the player's level and its requirements from a level table and two UserDefault counters.
 * The saved level can run past the table, so reads go through getLevel, which caps it at the
 * highest level listed. checkLevelIsUpgrade compares the hearts held by IRCManager with the
 * table's need, then raises the saved level and resets the hearts.
 */
#include "data/LvManager.h"

#include "data/DataText.h"
#include "data/IRCManager.h"
#include "utils/CSVParse.h"

#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"

#include <algorithm>
#include <climits>

namespace {
const char* const kKeyLevel = "user_key_level";
const char* const kKeyFans = "data_key_coin";
const char* const kColLevel = "level";
const char* const kColHearts = "upgradeHeartNumber";
const char* const kColFans = "obtainFansNumber";
const char* const kColAchievement = "achievementName";
} // namespace

LvManager* LvManager::m_pInstance = nullptr;

LvManager* LvManager::getInstance() {
    if (!m_pInstance) m_pInstance = new LvManager();
    return m_pInstance;
}

LvManager::LvManager(const std::string& path) : _table(CSVParse::create(path.c_str(), false)) {
    if (!_table)
        engine::logMessage(engine::LogLevel::Error, "level", "level table %s cannot be read", path.c_str());
}

LvManager::~LvManager() = default;

std::string LvManager::cell(int row, const char* column) const {
    // A bad row yields "", which the numeric getters turn into 0, so they need no range check of
    // their own.
    if (!_table || row < 1 || static_cast<unsigned>(row) >= _table->getRows()) return "";
    return _table->getDatas(static_cast<unsigned>(row), column);
}

int LvManager::getSavedLevel() const {
    return engine::UserDefault::getInstance()->getIntegerForKey(kKeyLevel, 1);
}

int LvManager::getMaxLevel() const {
    if (!_table || _table->getRows() < 2) return 0;
    // Takes the level cell of the last row as the highest, so the table must be in ascending
    // order.
    return datatext::toInt(cell(static_cast<int>(_table->getRows()) - 1, kColLevel));
}

int LvManager::getLevel() const {
    // Saved level 12 with a highest level of 10 gives 10; the stored 12 is not changed.
    return std::min(getSavedLevel(), getMaxLevel());
}

void LvManager::upgradeLevel() {
    auto* store = engine::UserDefault::getInstance();
    int level = store->getIntegerForKey(kKeyLevel, 1);
    if (level < INT_MAX) store->setIntegerForKey(kKeyLevel, level + 1);
    store->flush();
}

int LvManager::getUpgradeHeartNumber(int level) const {
    if (!_table) return 0;
    for (unsigned r = 1; r < _table->getRows(); ++r) {
        // Finds the row by its level cell, whereas getCurrentLevelHeartNum uses the level as the
        // row number.
        if (datatext::toInt(cell(static_cast<int>(r), kColLevel)) == level)
            return datatext::toInt(cell(static_cast<int>(r), kColHearts));
    }
    return 0;
}

int LvManager::getCurrentLevelHeartNum() const {
    return datatext::toInt(cell(getLevel(), kColHearts));
}

int LvManager::getHeartNumberByLevel(int level) const {
    // Reads the fans column one row further on, so level 0 gives row 1. INT_MAX is excluded
    // because adding 1 would overflow.
    if (level < 0 || level == INT_MAX) return 0;
    return datatext::toInt(cell(level + 1, kColFans));
}

int LvManager::getCurrentFansNumber() const {
    return engine::UserDefault::getInstance()->getIntegerForKey(kKeyFans, 0);
}

std::string LvManager::getCurrentAchievementName() const {
    return cell(getLevel(), kColAchievement);
}

bool LvManager::checkLevelIsUpgrade() {
    int level = getLevel();
    int hearts = IRCManager::getInstance()->getTotalVGC();
    // With a need of 50, 60 hearts raise the level and the surplus 10 is lost. An unreadable table
    // gives level 0 and highest level 0, so this returns false.
    if (hearts < getUpgradeHeartNumber(level) || level == getMaxLevel()) return false;
    upgradeLevel();
    IRCManager::getInstance()->setTotalVGC(0);
    return true;
}
