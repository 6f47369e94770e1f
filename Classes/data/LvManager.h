#pragma once

#include "engine/base/RefPtr.h"

#include <string>

class CSVParse;

// Player level from the level table "configs/LevelFeelingConfig.csv" (row k holds level k) and the heart
// counter of the catalogue.
class LvManager {
public:
    static LvManager* getInstance();
    // Opens the level table; an unreadable table counts as empty (highest level 0).
    explicit LvManager(const std::string& path = "configs/LevelFeelingConfig.csv");
    virtual ~LvManager();

    int getSavedLevel() const;
    int getMaxLevel() const;
    int getLevel() const;
    void upgradeLevel();
    int getUpgradeHeartNumber(int level) const;
    int getCurrentLevelHeartNum() const;
    int getHeartNumberByLevel(int level) const;
    int getCurrentFansNumber() const;
    std::string getCurrentAchievementName() const;
    // Raises the level by one when the hearts reach the current level's need and the level is below the
    // highest; the hearts then start again from 0.
    bool checkLevelIsUpgrade();

private:
    // The cell of a data row (1 and up); "" for the header row or beyond the table.
    std::string cell(int row, const char* column) const;

    engine::RefPtr<CSVParse> _table;
    static LvManager* m_pInstance;
};
