/*
 * Holds the data files that ship with the game to the rules their readers depend on, so a bad
 * table edit fails here and not on a page. The fixture loads the item table into the shared
 * IRCManager before a test and empties it afterwards, and the item tests query that catalogue by
 * category, mode or id. The line-end and level tests read files of their own, and the act test
 * compares a second table with the catalogue. Checks that need the act table or the asset manifest
 * skip themselves when that data is absent.
 */
#include "DataTestUtil.h"

#include "data/DataText.h"
#include "data/IRCManager.h"
#include "data/LvManager.h"
#include "utils/CSVParse.h"

#include "engine/base/RefPtr.h"
#include "support/EngineTest.h"

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The shipped item table must serve every scene: each category the make-up, nail, wardrobe and reward
// pages ask for, with items of every lock kind, ids that carry the item's place in its category, and ids
// that never meet an act id (both are stored-settings keys of the same kind).
class ShippedTablesTest : public enginetest::EngineTest {
protected:
    // The catalogue is a shared instance that outlives a single test, so delegates left on it are
    // dropped before the shipped table goes in.
    void SetUp() override {
        EngineTest::SetUp();
        catalogue = IRCManager::getInstance();
        catalogue->clearDelegates();
        catalogue->initConfig(datatest::shippedTable("Tomzel0016_IRC_CN.csv"));
    }
    void TearDown() override {
        catalogue->clearDatas();
        EngineTest::TearDown();
    }
    // Repeated kinds collapse, so callers compare a whole category at once; one without rows gives
    // an empty set and fails the comparison.
    std::set<int> kindsOf(const std::string& sort) {
        std::set<int> kinds;
        for (CSVItem* item : catalogue->findCSVItemByType(sort))
            kinds.insert(datatext::toInt(item->getType()));
        return kinds;
    }
    IRCManager* catalogue = nullptr;
};

// The ASSERTs in here leave only this helper, not the calling test, so a failure in the first
// table does not keep the second from being checked.
void expectCrLfTable(const std::string& path) {
    std::string bytes = datatest::readFile(path);
    ASSERT_FALSE(bytes.empty()) << path;
    EXPECT_NE(bytes.compare(0, 3, "\xEF\xBB\xBF"), 0) << path << " starts with a byte-order mark";
    for (size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\n') {
            // The test on i comes first because an LF at byte 0 has no byte before it to look at.
            // Stopping at the first bare LF gives one message instead of one for every line of a
            // table saved with LF ends.
            ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << path << ": bare LF at byte " << i;
        }
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n") << path;
}

TEST_F(ShippedTablesTest, TablesUseCrLfLineEnds) {
    expectCrLfTable(datatest::shippedTable("Tomzel0016_IRC_CN.csv"));
    expectCrLfTable(datatest::shippedTable("LevelFeelingConfig.csv"));
}

TEST_F(ShippedTablesTest, IdsAreUniqueAndCarryThePlaceInTheirCategory) {
    auto items = catalogue->getItemCollector();
    ASSERT_GT(items.size(), 100u);
    std::set<std::string> ids;
    std::map<std::string, int> seen;
    for (CSVItem* item : items) {
        std::string id = item->getID();
        EXPECT_TRUE(ids.insert(id).second) << "duplicate id " << id;
        // Ids serve as text keys, so the text must be the one form std::to_string gives: a leading
        // zero, a plus sign or a space would not survive the round trip.
        EXPECT_EQ(std::to_string(datatext::toInt(id)), id) << "id is not plain decimal: " << id;
        // A new category starts at 0 in the map, so its first item counts as 1. Places follow the
        // order of getItemCollector, so rows moved within a category must swap ids too. For
        // example, id 4303 has to be the third dress, as 4303 % 100 is 3.
        int n = ++seen[item->getSort()];
        EXPECT_LT(n, 100) << item->getSort();
        EXPECT_EQ(datatext::toInt(id) % 100, n) << id << " is item " << n << " of " << item->getSort();
        EXPECT_GE(datatext::toInt(id), 1000) << "ids below 1000 are left to the acts";
        std::string coin = item->getCoin();
        // Prices are kept as the negative change they make to the coins, and an item without one
        // leaves the field empty; 0 or a positive number is refused.
        EXPECT_TRUE(coin.empty() || datatext::toInt(coin) < 0) << id << " price " << coin;
        EXPECT_TRUE(item->getIsTool() == "0" || item->getIsTool() == "1") << id;
        EXPECT_EQ(std::to_string(datatext::toInt(item->getScore())), item->getScore()) << id;
        EXPECT_FALSE(item->getIconUrl().empty()) << id;
    }
}

TEST_F(ShippedTablesTest, ActIdsNeverEqualItemIds) {
    std::string acts = datatest::shippedTable("act_config.csv");
    if (!std::filesystem::exists(acts)) GTEST_SKIP() << "no act table in the pack yet";
    engine::RefPtr<CSVParse> table(CSVParse::create(acts.c_str(), false));
    ASSERT_TRUE(table);
    // Row 0 is skipped, as it holds the column names that getDatas looks fields up by.
    for (unsigned r = 1; r < table->getRows(); ++r) {
        std::string id = std::to_string(datatext::toInt(table->getDatas(r, "id")));
        EXPECT_EQ(catalogue->findCSVItem(id), nullptr) << "act " << id << " shares its key with an item";
    }
}

// Item grids show one cell per icon file, so each category has as many rows as its icon folder has
// pictures; (sort, folder) pairs with the folder under res-normal/content/.
const std::vector<std::pair<std::string, std::string>> kGrids = {
    {"eye_shadow", "makeup/eye_shadow/icon"},
    {"bling_eye_shadow", "makeup/bling_eye_shadow/icon"},
    {"eye", "makeup/eye/icon"},
    {"earrings", "makeup/earrings/icon"},
    {"brow", "makeup/brow/icon"},
    {"hair", "dress/hair/icon"},
    {"top", "dress/top/icon"},
    {"skirts", "dress/skirts/icon"},
    {"dress", "dress/dress/icon"},
    {"socks", "dress/socks/icon"},
    {"shoes", "dress/shoes/icon"},
    {"nail", "Nail/nail/icon"},
    {"ring", "Nail/ring/icon"},
    {"pattern", "Nail/pattern/icon"},
    {"deco", "Nail/deco/icon"},
    {"colortool", "Nail/color"},
    {"blingtool", "Nail/bling_color"}};

// Pictures the asset manifest lists, as "content/..." names.
std::set<std::string> manifestPictures() {
    std::set<std::string> names;
    std::string dir = std::string(RINK_SOURCE_DIR) + "/assets/manifest";
    if (!std::filesystem::is_directory(dir)) return names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::istringstream lines(datatest::readFile(entry.path().string()));
        for (std::string line; std::getline(lines, line);) {
            std::string path = line.substr(0, line.find_first_of(" \t"));
            // The prefix is 19 characters long, and dropping the first 11, "res-normal/", leaves
            // "content/...", the form the item table uses for its icons.
            if (path.compare(0, 19, "res-normal/content/") == 0) names.insert(path.substr(11));
        }
    }
    return names;
}

TEST_F(ShippedTablesTest, EveryGridCategoryHasOneRowPerIconAndAFreeFirstItem) {
    std::set<std::string> pictures = manifestPictures();
    if (pictures.empty()) GTEST_SKIP() << "no asset manifest";
    for (const auto& [sort, folder] : kGrids) {
        size_t icons = 0;
        // Counts pictures numbered from 1 without a gap: with 1.png, 2.png and 4.png the count is
        // 2, so a hole in the folder can show up as a row too many in the table.
        while (pictures.count("content/" + folder + "/" + std::to_string(icons + 1) + ".png"))
            ++icons;
        EXPECT_GT(icons, 0u) << folder;
        EXPECT_EQ(catalogue->findCSVItemByType(sort).size(), icons) << sort;
        EXPECT_EQ(catalogue->isFree(sort, 1), IRCManager::FREE) << sort;
    }
    for (CSVItem* item : catalogue->getItemCollector())
        EXPECT_TRUE(pictures.count(item->getIconUrl())) << item->getID() << ": " << item->getIconUrl();
}

TEST_F(ShippedTablesTest, EveryGridCategoryOffersEveryLockKindItHasRoomFor) {
    const std::set<int> allKinds{IRCManager::FREE, IRCManager::REWARD, IRCManager::COIN,
                                 IRCManager::GIFT, IRCManager::GAME,   IRCManager::DAILY};
    // Gift and game items open like free ones in every grid; four-cell grids leave them out.
    const std::set<int> lockKinds{IRCManager::FREE, IRCManager::REWARD, IRCManager::COIN, IRCManager::DAILY};
    for (const auto& [sort, folder] : kGrids) {
        if (sort == "colortool" || sort == "blingtool") continue;
        size_t rows = catalogue->findCSVItemByType(sort).size();
        // Six kinds need at least six rows, one for each. The sets are compared for equality, so a
        // kind too many in a small grid fails just as a missing one does.
        EXPECT_EQ(kindsOf(sort), rows >= 6 ? allKinds : lockKinds) << sort;
        bool priced = false;
        for (size_t n = 1; n <= rows; ++n)
            priced = priced || catalogue->getVGC(sort, static_cast<int>(n)) < 0;
        EXPECT_TRUE(priced) << sort << " has no coin price";
    }
    // Paint tools show badges for videos and coins only.
    for (const char* sort : {"colortool", "blingtool"}) {
        std::set<int> kinds = kindsOf(sort);
        EXPECT_TRUE(kinds.count(IRCManager::REWARD) && kinds.count(IRCManager::COIN)) << sort;
        EXPECT_EQ(kinds.count(IRCManager::DAILY), 0u) << sort;
    }
    // Applied make-up is scored but never locked.
    for (const char* sort : {"foundation", "eyeliner", "eyelash", "mascara", "lens", "lip", "blusher"})
        EXPECT_EQ(kindsOf(sort), std::set<int>{IRCManager::FREE}) << sort;
}

TEST_F(ShippedTablesTest, ToolCategoriesLockTheirToolThroughTheFirstItem) {
    struct Case {
        const char* sort;
        int kind;
        bool priced;
    };
    // The kind and the price are checked apart because they do not always go together: the two
    // _reward tools have the COIN kind but no price.
    for (const Case& c : std::vector<Case>{{"makeup_tool_reward", IRCManager::COIN, false},
                                           {"makeup_tool_video_1", IRCManager::REWARD, false},
                                           {"makeup_tool_video_2", IRCManager::REWARD, false},
                                           {"makeup_tool_coin_1", IRCManager::COIN, true},
                                           {"makeup_tool_coin_2", IRCManager::COIN, true},
                                           {"makeup_tool_daily", IRCManager::DAILY, false},
                                           {"makeup_tool_gift", IRCManager::GIFT, false},
                                           {"makeup_tool_game", IRCManager::GAME, false},
                                           {"makeup_tool_free", IRCManager::FREE, false},
                                           {"spa_tool_reward", IRCManager::COIN, false},
                                           {"spa_tool_video", IRCManager::REWARD, false},
                                           {"spa_tool_coin_1", IRCManager::COIN, true},
                                           {"spa_tool_coin_2", IRCManager::COIN, true}}) {
        EXPECT_EQ(catalogue->findCSVItemByType(c.sort).size(), 1u) << c.sort;
        // Tools are addressed with number 0, while the grid items above are numbered from 1; the
        // category's single row must answer for it.
        EXPECT_EQ(catalogue->isFree(c.sort, 0), c.kind) << c.sort;
        EXPECT_EQ(catalogue->getVGC(c.sort, 0) < 0, c.priced) << c.sort;
        CSVItem* item = catalogue->findCSVItem(c.sort, 0);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->getIsTool(), "1") << c.sort;
    }
}

TEST_F(ShippedTablesTest, DailyBonusGrantsEveryDailyLockedItem) {
    std::vector<CSVItem*> bonus = catalogue->getItemsByMode("20");
    ASSERT_GE(bonus.size(), 3u);
    std::set<int> weights;
    for (CSVItem* item : bonus) {
        EXPECT_FALSE(item->getWeight().empty()) << item->getID();
        EXPECT_TRUE(weights.insert(datatext::toInt(item->getWeight())).second) << "weight repeated";
        // The bonus pays (sort, id mod 100), or (sort, 1) for a tool.
        int number = item->getIsTool() == "1" ? 1 : datatext::toInt(item->getID()) % 100;
        // Compares pointers, so the lookup must lead back to this very row and not to another that
        // looks the same. An item whose id ends in 07 is asked for as number 7.
        EXPECT_EQ(catalogue->findCSVItem(item->getSort(), number), item) << item->getID();
    }
    // Every daily lock can be opened by the bonus.
    for (CSVItem* item : catalogue->getItemCollector())
        if (item->getType() == "6") {
            // The rule runs one way: a type "6" item must be in mode "20", but the bonus may hold
            // items of other types.
            EXPECT_EQ(item->getMode(), "20") << item->getID();
        }
}

TEST_F(ShippedTablesTest, FreeStoreAndWheelHavePrizes) {
    for (const char* mode : {"1", "2", "3"})
        EXPECT_FALSE(catalogue->getUnpurchasedItemsByMode(mode).empty()) << "free store mode " << mode;
    for (const char* sort : {"ring", "pattern", "diamond", "shoes"}) {
        int videos = 0;
        for (CSVItem* item : catalogue->findCSVItemByType(sort))
            videos += item->getType() == "1";
        EXPECT_GT(videos, 0) << "wheel pool " << sort;
    }
}

TEST_F(ShippedTablesTest, LevelTableHoldsLevelKInRowK) {
    engine::RefPtr<CSVParse> table(
        CSVParse::create(datatest::shippedTable("LevelFeelingConfig.csv").c_str(), false));
    ASSERT_TRUE(table);
    ASSERT_GT(table->getRows(), 1u);
    for (unsigned r = 1; r < table->getRows(); ++r) {
        // Level and row number agree, so a level can serve directly as a row index; a missing,
        // repeated or swapped level breaks this.
        EXPECT_EQ(datatext::toInt(table->getDatas(r, "level")), static_cast<int>(r));
        EXPECT_GT(datatext::toInt(table->getDatas(r, "upgradeHeartNumber")), 0);
        EXPECT_STRNE(table->getDatas(r, "achievementName"), "");
    }
    LvManager levels(datatest::shippedTable("LevelFeelingConfig.csv"));
    // The heading row is not a level: a table of 31 rows has 30 as its highest level.
    EXPECT_EQ(levels.getMaxLevel(), static_cast<int>(table->getRows()) - 1);
    EXPECT_EQ(levels.getLevel(), 1);
}

} // namespace
