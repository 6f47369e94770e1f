// The shipped configuration tables, damaged three ways (number cells that hold no number, number cells far
// beyond their range, rows with too few or too many cells), each read by its manager and used as the game
// uses it: no assert, no runaway, and the rows that are there are read.
#include "game/shell/ShellTest.h"

#include "Competition/Catalogue/MatchAct.h"
#include "Competition/Catalogue/MatchActManager.h"
#include "Competition/Catalogue/MatchTheme.h"
#include "Competition/Catalogue/MatchThemeManager.h"
#include "Competition/Rank/RankManager.h"
#include "Train/TrainManager.h"
#include "data/IRCManager.h"
#include "data/LvManager.h"
#include "mission/MissionManager.h"
#include "rewards/AdsRewardDataManager.h"

#include "engine/platform/FileUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

namespace {

// The table as the game finds it through its search paths (some tables live in the language folders).
std::string packTable(const std::string& name) {
    std::ifstream in(engine::FileUtils::getInstance()->fullPathForFilename(name), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Applies `cell` to every cell of the data rows (the header stays), or `row` to each whole data row.
std::string eachDataRow(const std::string& table,
                        const std::function<std::string(const std::string&, int)>& row) {
    std::string out;
    std::istringstream in(table);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out += (n == 0 || line.empty() ? line : row(line, n)) + "\r\n";
        ++n;
    }
    return out;
}

const std::regex kNumberCell("(^|,)(-?[0-9]+)(?=,|$)");

std::string noNumbers(const std::string& t) {
    return eachDataRow(t,
                       [](const std::string& l, int) { return std::regex_replace(l, kNumberCell, "$1x$2"); });
}
std::string hugeNumbers(const std::string& t) {
    return eachDataRow(t, [](const std::string& l, int n) {
        return std::regex_replace(l, kNumberCell, n % 2 ? "$1999999999999" : "$1-999999999999");
    });
}
std::string wrongCellCounts(const std::string& t) {
    return eachDataRow(t, [](const std::string& l, int n) {
        if (n % 2) return l.substr(0, l.size() / 2);
        return l + ",7,x,9";
    });
}

struct Table {
    std::string file;          // under the pack's root and as the game opens it
    std::function<void()> use; // reads it as the game does
};

struct Case {
    std::string what;
    Table table;
    std::string (*damage)(const std::string&);
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.what;
}

const Table kTables[] = {
    {"configs/act_config.csv",
     [] {
         MatchActManager::getInstance()->loadConfig();
         for (MatchAct* act : MatchActManager::getInstance()->getConfigDatas())
             MatchActManager::getInstance()->isPurchase(act);
     }},
    {"configs/competitionConfig.csv",
     [] {
         auto* themes = MatchThemeManager::getInstance();
         themes->loadConfig();
         std::vector<MatchTheme*> all;
         themes->getAllTheme(all);
         for (MatchTheme* theme : all) {
             if (!theme) continue;
             std::vector<MatchTheme*> rows;
             themes->getThemeDatasByRandom(rows, theme->getThemeId());
             themes->getThemeName(theme->getThemeId());
         }
     }},
    {"configs/rank_config.csv",
     [] {
         RankManager::getInstance()->loadConfig();
         std::vector<Rank*> rows;
         RankManager::getInstance()->getRankVectorByOrder(rows);
     }},
    {"configs/dot_config.csv",
     [] {
         TrainManager::getInstance()->loadConfig();
         for (size_t n = 1; n <= TrainManager::getInstance()->getConfigDatas().size(); ++n)
             TrainManager::getInstance()->getAllDotPos(static_cast<int>(n));
     }},
    {"configs/AdsRewardConfig_CN.csv",
     [] {
         auto* rewards = AdsRewardDataManager::getInstance();
         rewards->reload();
         for (const std::string& name : rewards->getRewardItemName()) {
             rewards->getRewardProductID(name);
             rewards->getItemCurrentCount(name);
         }
     }},
    {"configs/mission_config.csv",
     [] {
         MissionManager::destroyInstance();
         MissionManager::getInstance()->refreshMission();
         MissionManager::getInstance()->finishMission(1, 1);
         MissionManager::destroyInstance();
     }},
    {"configs/LevelFeelingConfig.csv",
     [] {
         LvManager levels;
         levels.getMaxLevel();
         levels.getCurrentLevelHeartNum();
         levels.checkLevelIsUpgrade();
         levels.getCurrentAchievementName();
     }},
    {"configs/Tomzel0016_IRC_CN.csv",
     [] {
         IRCManager::getInstance()->initConfig("configs/Tomzel0016_IRC_CN.csv");
         IRCManager::getInstance()->clearDatas();
     }},
};

std::vector<Case> allCases() {
    std::vector<Case> cases;
    for (const Table& t : kTables) {
        const std::string stem = t.file.substr(t.file.find('/') + 1, t.file.find('.') - t.file.find('/') - 1);
        cases.push_back({stem + " no numbers", t, noNumbers});
        cases.push_back({stem + " huge numbers", t, hugeNumbers});
        cases.push_back({stem + " wrong cell counts", t, wrongCellCounts});
    }
    return cases;
}

class DamagedTableTest : public shelltest::ShellTest, public ::testing::WithParamInterface<Case> {};

TEST_P(DamagedTableTest, IsReadAndUsedWithoutAnAssert) {
    const Case& c = GetParam();
    const std::string original = packTable(c.table.file);
    ASSERT_FALSE(original.empty()) << c.table.file;
    const std::string damaged = c.damage(original);
    ASSERT_NE(damaged, original) << "the damage changed the table";
    writeText(c.table.file, damaged);
    c.table.use();
    EXPECT_TRUE(logs().uncheckedAsserts().empty());
    // The next tests read the shipped table again.
    std::filesystem::remove(tempDir() + "/" + c.table.file);
    c.table.use();
}

INSTANTIATE_TEST_SUITE_P(Shipped, DamagedTableTest, ::testing::ValuesIn(allCases()), enginetest::ByWhat());

} // namespace
