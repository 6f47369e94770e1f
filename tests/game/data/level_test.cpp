/*
 * Checks how LvManager combines three sources: a CSV table with the need of each level, the saved
 * level in UserDefault and the heart total in IRCManager. The saved level is read at each call, so
 * tests may set it after building the manager. A successful check raises the saved level by one
 * and sets the hearts to 0; a failed one leaves both alone.
 */
#include "DataTestUtil.h"

#include "data/IRCManager.h"
#include "data/LvManager.h"

#include "engine/platform/UserDefault.h"
#include "support/EngineTest.h"

namespace {

using engine::UserDefault;

class LevelTest : public enginetest::EngineTest {
protected:
    std::string fiveLevels() {
        return datatest::writeTable(tempDir() + "/levels.csv",
                                    {
                                        "level,upgradeHeartNumber,obtainFansNumber,achievementName",
                                        "1,10,50,a",
                                        "2,30,100,b",
                                        "3,45,150,c",
                                        "4,60,200,d",
                                        "5,80,250,e",
                                    });
    }
    void setHearts(int n) { IRCManager::getInstance()->setTotalVGC(n); }
    // The default of -1 tells a level that was never saved from a real one.
    int savedLevel() { return UserDefault::getInstance()->getIntegerForKey("user_key_level", -1); }
};

TEST_F(LevelTest, LevelRisesByOneWhenTheHeartsReachTheNeed) {
    LvManager levels(fiveLevels());
    EXPECT_EQ(levels.getLevel(), 1);
    EXPECT_EQ(levels.getMaxLevel(), 5);
    UserDefault::getInstance()->setIntegerForKey("user_key_level", 2);
    struct Case {
        int hearts;
        bool up;
        int levelAfter;
        int heartsAfter;
    };
    // The cases share one state. 29 hearts are one short of level 2's need of 30 and change
    // nothing, so the second case still starts at level 2.
    for (const Case& c : std::vector<Case>{{29, false, 2, 29}, {30, true, 3, 0}}) {
        setHearts(c.hearts);
        EXPECT_EQ(levels.checkLevelIsUpgrade(), c.up) << c.hearts;
        EXPECT_EQ(levels.getLevel(), c.levelAfter);
        EXPECT_EQ(IRCManager::getInstance()->getTotalVGC(), c.heartsAfter);
    }
    // Surplus hearts are dropped: one step per check.
    setHearts(200);
    // Level 3 needs 45. The 155 left over would also pay level 4's 60, yet the level stops at 4.
    EXPECT_TRUE(levels.checkLevelIsUpgrade());
    EXPECT_EQ(savedLevel(), 4);
    EXPECT_EQ(IRCManager::getInstance()->getTotalVGC(), 0);
    EXPECT_EQ(levels.getCurrentAchievementName(), "d");
    EXPECT_EQ(levels.getCurrentLevelHeartNum(), 60);
    // 100 is the obtainFansNumber cell in the row of level 2, although the argument is 1.
    EXPECT_EQ(levels.getHeartNumberByLevel(1), 100);
}

TEST_F(LevelTest, LevelIsCappedAtTheTable) {
    LvManager levels(fiveLevels());
    UserDefault::getInstance()->setIntegerForKey("user_key_level", 7);
    setHearts(1000);
    // The cap applies to the level reported: 7 reads as 5, while the stored 7 is not rewritten.
    EXPECT_EQ(levels.getLevel(), 5);
    EXPECT_FALSE(levels.checkLevelIsUpgrade());
    EXPECT_EQ(savedLevel(), 7);
}

TEST_F(LevelTest, LevelWithoutARowNeedsNoHearts) {
    auto path =
        datatest::writeTable(tempDir() + "/gap.csv", {"level,upgradeHeartNumber", "1,10", "3,30", "4,40"});
    LvManager levels(path);
    UserDefault::getInstance()->setIntegerForKey("user_key_level", 2);
    // Level 2 has no row, so its need is 0 and a total of 0 hearts already meets it.
    EXPECT_EQ(levels.getUpgradeHeartNumber(2), 0);
    setHearts(0);
    EXPECT_TRUE(levels.checkLevelIsUpgrade());
    EXPECT_EQ(levels.getLevel(), 3);
}

TEST_F(LevelTest, HeaderOnlyOrUnreadableTableHasNoLevels) {
    LvManager headerOnly(
        datatest::writeTable(tempDir() + "/h.csv", {"level,upgradeHeartNumber,achievementName"}));
    EXPECT_EQ(headerOnly.getMaxLevel(), 0);
    // Without data rows the cap is 0, which also holds down the level and leaves nothing to
    // upgrade to.
    EXPECT_EQ(headerOnly.getLevel(), 0);
    EXPECT_EQ(headerOnly.getCurrentAchievementName(), ""); // never the header's text
    EXPECT_FALSE(headerOnly.checkLevelIsUpgrade());

    // An unreadable file does not stop construction: it is logged, and the getters answer 0 or an
    // empty string.
    LvManager missing(tempDir() + "/none.csv");
    EXPECT_EQ(missing.getMaxLevel(), 0);
    EXPECT_EQ(missing.getUpgradeHeartNumber(1), 0);
    EXPECT_EQ(missing.getCurrentAchievementName(), "");
    EXPECT_FALSE(missing.checkLevelIsUpgrade());
    EXPECT_TRUE(logs().contains("level table"));
}

} // namespace
