/*
 * Checks the stored fan and win counts, the rank table built from them and the best position kept
 * between openings. Fans holds the player's numbers, and RankManager puts them into the row with
 * id 1 and sorts all rows by fans. A change in Fans therefore reaches the order at the next
 * getRankVectorByOrder, which reads the table again. Some tests write a small table of their own,
 * while the last one uses the shipped table.
 */
#include "PracticeTest.h"

#include "Competition/Rank/Fans.h"
#include "Competition/Rank/Rank.h"
#include "data/DataText.h"
#include "utils/CSVParse.h"

#include "engine/platform/UserDefault.h"

#include <set>
#include <vector>

namespace {

using engine::UserDefault;

class RankTest : public practicetest::PracticeTest {
protected:
    static Fans* fans() { return Fans::getInstance(); }
    static RankManager* ranks() { return RankManager::getInstance(); }
    // Positions count from 1, as on the page; 0 means that no row has the id.
    static int positionOf(const std::vector<Rank*>& rows, int id) {
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i]->getId() == id) return static_cast<int>(i) + 1;
        return 0;
    }
};

TEST_F(RankTest, AFreshInstallStartsAt188Fans18WinsAndBestPosition65) {
    EXPECT_EQ(fans()->getFans(), 188);
    EXPECT_EQ(fans()->getWinGame(), 18);
    EXPECT_EQ(ranks()->getLastRank(), 65);
}

// One call of updateFans: the stored numbers before it, the increments, the expected answer and
// the stored numbers afterwards.
struct FanCase {
    int storedFans, storedWins, addFans, addWins;
    bool accepted;
    int fansAfter, winsAfter;
};

TEST_F(RankTest, UpdateFansRefusesANegativeTotalOrANegativeWinIncrement) {
    // A total of exactly 0 is accepted (188 - 188), while -12 (188 - 200) is refused. In the last
    // case 2147483000 + 1000 would pass the int maximum of 2147483647. A refused call changes
    // neither number, so a bad win increment also blocks its fans.
    const FanCase cases[] = {
        {188, 18, 50, 1, true, 238, 19},
        {188, 18, -200, 0, false, 188, 18},
        {188, 18, -100, 0, true, 88, 18},
        {188, 18, -188, 0, true, 0, 18},
        {188, 5000, 10, -1, false, 188, 5000},
        {188, 18, 0, 0, true, 188, 18},
        {2147483000, 18, 1000, 1, false, 2147483000, 18},
    };
    for (const FanCase& c : cases) {
        fans()->setFans(c.storedFans);
        fans()->setWinGame(c.storedWins);
        EXPECT_EQ(fans()->updateFans(c.addFans, c.addWins), c.accepted) << c.addFans << "/" << c.addWins;
        EXPECT_EQ(fans()->getFans(), c.fansAfter) << c.addFans << "/" << c.addWins;
        EXPECT_EQ(fans()->getWinGame(), c.winsAfter) << c.addFans << "/" << c.addWins;
        // Holds after refused and accepted calls alike: no write is left waiting for a later
        // flush.
        EXPECT_EQ(UserDefault::getInstance()->unflushedWriteCount(), 0);
    }
}

TEST_F(RankTest, ThePlayersRowCarriesTheStoredNumbersAndTheOrderFollowsFans) {
    writeTable("configs/rank_config.csv", {"id,name,win_game,fans_num", "1,16022,0,0", "2,17201,3,300",
                                           "3,17202,9,200", "4,17203,1,100"});
    ranks()->loadConfig();
    std::vector<Rank*> rows;
    ranks()->getRankVector(rows);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0]->getFansNum(), 188);
    EXPECT_EQ(rows[0]->getWinGameNum(), 18);
    EXPECT_EQ(rows[2]->getWinGameNum(), 9);

    // rows still holds the four entries in file order. Exactly four ids are expected below, so the
    // call has to replace the content and not append to it.
    ranks()->getRankVectorByOrder(rows);
    std::vector<int> ids;
    for (Rank* r : rows)
        ids.push_back(r->getId());
    EXPECT_EQ(ids, (std::vector<int>{2, 3, 1, 4}));

    // The order reloads the table, so a win shows at once.
    ASSERT_TRUE(fans()->updateFans(150, 1));
    ranks()->getRankVectorByOrder(rows);
    // 188 + 150 = 338 fans, now more than the 300 of id 2.
    EXPECT_EQ(positionOf(rows, 1), 1);
    EXPECT_EQ(rows[0]->getFansNum(), 338);
    EXPECT_EQ(rows[0]->getWinGameNum(), 19);
    // True when the first row has more fans, which puts the largest count first.
    EXPECT_TRUE(RankManager::sortByFans(rows[0], rows[1]));
    EXPECT_FALSE(RankManager::sortByFans(rows[1], rows[0]));
}

TEST_F(RankTest, TheBestPositionIsStoredAsGiven) {
    // 70 is worse than the fresh 65 and is stored all the same: setCurRankNum makes no comparison,
    // so deciding whether a position is better is up to the caller.
    ranks()->setCurRankNum(70);
    EXPECT_EQ(ranks()->getLastRank(), 70);
    EXPECT_EQ(UserDefault::getInstance()->unflushedWriteCount(), 0);
}

// The shipped field: the player as id 1 with the player's name, about 70 rivals with names of their own,
// and a fresh player (188 fans) at the best position a fresh install stores (65), so the first win moves up.
TEST_F(RankTest, ShippedFieldHasThePlayerAndSeventyRivals) {
    std::vector<Rank*> rows;
    ranks()->getRankVector(rows);
    ASSERT_GE(rows.size(), 70u);
    EXPECT_EQ(rows[0]->getId(), 1);
    EXPECT_EQ(rows[0]->getNameId(), Rank::kPlayerNameId);
    std::set<std::string> names;
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i]->getId(), static_cast<int>(i) + 1);
        EXPECT_FALSE(rows[i]->getName().empty()) << rows[i]->getId();
        // insert reports false in second when the name is already in the set.
        EXPECT_TRUE(names.insert(rows[i]->getName()).second) << "name shared: " << rows[i]->getName();
    }
    ranks()->getRankVectorByOrder(rows);
    EXPECT_EQ(positionOf(rows, 1), 65);
    ASSERT_TRUE(fans()->updateFans(50, 1));
    ranks()->getRankVectorByOrder(rows);
    // A smaller number is a better place; the player now has 238 fans.
    EXPECT_LT(positionOf(rows, 1), 65);
}

} // namespace
