/*
 * Checks how the act and theme tables are read and how the progress built on them is kept. Each
 * test writes a small table, which reloads the managers at once, or uses the shipped one, and then
 * asks the managers for rows, draws, scores or unlocks. Progress such as unlocks, won cases and
 * raised pass scores lives in the user defaults under keys made from ids, so tests also read and
 * write those keys directly. Rows are reference counted, and several tests hold them across a
 * reload to show that they stay alive.
 */
#include "CompetitionTest.h"

#include "Competition/Catalogue/MatchAct.h"
#include "Competition/Catalogue/MatchTheme.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

using competitiontest::CompetitionTest;

// Adds nothing to the base fixture; it gives the act tests a suite name of their own.
class ActCatalogueTest : public CompetitionTest {};

TEST_F(ActCatalogueTest, ReadsRowsInFileOrderWithEmptyCellsAsZero) {
    // The ids 7, 3, 9 are neither ascending nor descending, so any sorting would show. The second
    // row leaves both lock and coin empty.
    writeTable("configs/act_config.csv",
               {kActHeader, "7,2,3,12,1,40,5,act_spin", "3,1,1,5,,,2,act_glide", "9,6,5,15,2,,10,act_lift"});
    std::vector<MatchAct*> acts = MatchActManager::getInstance()->getConfigDatas();
    // The size is asserted, not just expected, because the indexing below would otherwise run past
    // the end.
    ASSERT_EQ(acts.size(), 3u);
    EXPECT_EQ(acts[0]->getId(), 7);
    EXPECT_EQ(acts[0]->getColorId(), 2);
    EXPECT_EQ(acts[0]->getDifficultValue(), 3);
    EXPECT_EQ(acts[0]->getActScore(), 12);
    EXPECT_EQ(acts[0]->getLock(), 1);
    EXPECT_EQ(acts[0]->getCoin(), 40);
    EXPECT_EQ(acts[0]->getActImageIndex(), 5);
    EXPECT_EQ(acts[0]->getActionName(), "act_spin");
    EXPECT_EQ(acts[1]->getId(), 3);
    EXPECT_EQ(acts[1]->getLock(), 0) << "an empty lock cell is free";
    EXPECT_EQ(acts[1]->getCoin(), 0);
    EXPECT_EQ(acts[2]->getId(), 9);
}

// A damaged act table: a cell that is not a number reads 0 and one beyond what can be shown is clamped, each
// logged; the rows still load and the chooser's star loop stays small.
TEST_F(ActCatalogueTest, CellsThatAreNoNumberOrOutOfRangeAreLoggedAndBounded) {
    writeTable("configs/act_config.csv",
               {kActHeader, "1,x1,abc,5,0,,1,act_glide", "2,2,99999999999,8,1,-40,2,act_spin",
                "3,3,4,1e9,0,,2147483647,act_jump"});
    std::vector<MatchAct*> acts = MatchActManager::getInstance()->getConfigDatas();
    ASSERT_EQ(acts.size(), 3u);
    EXPECT_EQ(acts[0]->getColorId(), 0);
    EXPECT_EQ(acts[0]->getDifficultValue(), 0);
    EXPECT_TRUE(logs().contains("configs/act_config.csv row 1: act_color \"x1\" is not a number; read 0"));
    EXPECT_TRUE(logs().contains("row 1: difficult \"abc\" is not a number; read 0"));
    EXPECT_EQ(acts[1]->getDifficultValue(), 10);
    // The cell 99999999999 does not fit an int and is first held at 2147483647, which is the value
    // logged, and then clamped to 10.
    EXPECT_TRUE(logs().contains("row 2: difficult 2147483647 is outside 0 to 10; read 10"));
    // A negative price is raised to the lower bound 0, not turned into 40.
    EXPECT_EQ(acts[1]->getCoin(), 0);
    EXPECT_TRUE(logs().contains("row 2: coin -40 is outside 0 to 1000000; read 0"));
    // Reading "1e9" stops at the letter, giving 1, so an exponent is not understood as one.
    EXPECT_EQ(acts[2]->getActScore(), 1) << "leading digits, as any cell";
    EXPECT_EQ(acts[2]->getActImageIndex(), 999);
    EXPECT_EQ(acts[2]->getDifficultValue(), 4);
}

TEST_F(ActCatalogueTest, ImageAndLockFiles) {
    EXPECT_EQ(MatchActManager::getColorFile(2), "ui_public/competition/act/btn_act2.png");
    EXPECT_EQ(MatchActManager::getActImageFile(10), "ui_public/competition/act/icon/10.png");
    EXPECT_EQ(MatchActManager::getLockFile(1), "ui_public/public/currency/coin.png");
    EXPECT_EQ(MatchActManager::getLockFile(2), "ui_public/public/get_free.png");
    // Lock kinds other than 1 and 2 have no picture and give an empty name, which a caller must be
    // ready for.
    EXPECT_EQ(MatchActManager::getLockFile(0), "");
    EXPECT_EQ(MatchActManager::getLockFile(3), "");
}

TEST_F(ActCatalogueTest, UnlocksAreStoredUnderTheActIdAndClearedTogether) {
    writeTable("configs/act_config.csv", {kActHeader, "4,1,1,5,2,,1,a", "8,1,1,5,1,30,1,b"});
    auto* acts = MatchActManager::getInstance();
    MatchAct* four = acts->getConfigDatas()[0];
    EXPECT_FALSE(acts->isPurchase(four));
    acts->purchase(four);
    EXPECT_TRUE(acts->isPurchase(four));
    EXPECT_TRUE(store()->getBoolForKey("4", false));
    // Written past purchase(), so the relock has to find it by walking the catalogue's ids, not by
    // remembering purchases.
    store()->setBoolForKey("8", true);
    acts->unPurchaseAllAct();
    // The default is true, so a false answer proves that false was stored; a key merely removed
    // would read true.
    EXPECT_FALSE(store()->getBoolForKey("4", true));
    EXPECT_FALSE(store()->getBoolForKey("8", true));
}

// The start-up relock writes every act's unlock and commits the table once; a restart sees every act
// locked, those never unlocked (no key yet) included.
TEST_F(ActCatalogueTest, RelockWritesEveryActAndCommitsOnce) {
    std::string rows = kActHeader;
    // All rows are joined into one string with their own line ends. The table writer adds only the
    // last one, since it sees a single line.
    for (int id = 11; id <= 22; ++id)
        rows += "\r\n" + std::to_string(id) + ",1,1,5,1,30,1,act";
    writeTable("configs/act_config.csv", {rows});
    auto* acts = MatchActManager::getInstance();
    ASSERT_EQ(acts->getConfigDatas().size(), 12u);
    // Index 3 is act 14 and index 11 is act 22, the last row; the other ten acts never get a key
    // before the relock.
    acts->purchase(acts->getConfigDatas()[3]);
    acts->purchase(acts->getConfigDatas()[11]);
    EXPECT_TRUE(store()->getBoolForKey("14", false));

    // Only the difference counts, as set-up and the two purchases may have committed already.
    const int commits = store()->commitCount();
    acts->unPurchaseAllAct();
    EXPECT_EQ(store()->commitCount(), commits + 1);
    // One commit for twelve acts is right only if it came after the last write, so nothing may be
    // left waiting.
    EXPECT_EQ(store()->unflushedWriteCount(), 0);

    engine::UserDefault::destroyInstance(); // a restart: only what was committed is there
    for (int id = 11; id <= 22; ++id) {
        const std::string key = std::to_string(id);
        // Without the key check, an act that was never unlocked could pass merely by lacking an
        // entry.
        EXPECT_TRUE(store()->hasKey(key.c_str())) << key;
        EXPECT_FALSE(store()->getBoolForKey(key.c_str(), true)) << key;
    }
}

TEST_F(ActCatalogueTest, ChosenActsKeepTheirOrderUntilReset) {
    auto* acts = MatchActManager::getInstance();
    std::vector<MatchAct*> all = acts->getConfigDatas();
    ASSERT_GE(all.size(), 3u);
    // Given in reverse of the table order. The manager keeps the order it receives, so any sorting
    // is up to the caller.
    acts->saveSelectLiveActs({all[2], all[0]});
    EXPECT_EQ(acts->getSelectLiveActs(), (std::vector<MatchAct*>{all[2], all[0]}));
    acts->resetData();
    EXPECT_TRUE(acts->getSelectLiveActs().empty());
    // The reset drops the choice only; the catalogue still holds the same act objects.
    EXPECT_EQ(acts->getConfigDatas(), all);
}

// The chosen live acts point into the catalogue; a reload of the table keeps the acts they point to.
TEST_F(ActCatalogueTest, ChosenActsOutliveAReload) {
    writeTable("configs/act_config.csv", {kActHeader, "7,2,3,12,1,40,5,act_spin", "3,1,1,5,,,2,act_glide"});
    auto* acts = MatchActManager::getInstance();
    std::vector<MatchAct*> before = acts->getConfigDatas();
    ASSERT_EQ(before.size(), 2u);
    acts->saveSelectLiveActs({before[1], before[0]});
    // The new table has neither act 3 nor act 7, so the chosen acts cannot be found in the
    // catalogue again.
    writeTable("configs/act_config.csv", {kActHeader, "5,4,2,9,0,,4,act_spiral"});
    ASSERT_EQ(acts->getConfigDatas().size(), 1u);
    EXPECT_EQ(acts->getConfigDatas()[0]->getId(), 5);
    std::vector<MatchAct*> live = acts->getSelectLiveActs();
    ASSERT_EQ(live.size(), 2u);
    // A count of 1 means the catalogue has let go of the act and the list of chosen acts alone
    // keeps it alive. A higher count here would point to a leak.
    EXPECT_EQ(live[0]->getReferenceCount(), 1u);
    EXPECT_EQ(live[0]->getId(), 3);
    EXPECT_EQ(live[0]->getActionName(), "act_glide");
    EXPECT_EQ(live[1]->getReferenceCount(), 1u);
    EXPECT_EQ(live[1]->getActScore(), 12);
    EXPECT_EQ(live[1]->getActionName(), "act_spin");
}

TEST_F(ActCatalogueTest, AnActSharingAKeyWithACatalogueItemIsReported) {
    // The item catalogue has to be read first, because the clash is looked for while the act table
    // loads.
    IRCManager::getInstance()->initConfig("configs/Tomzel0016_IRC_CN.csv");
    writeTable("configs/act_config.csv", {kActHeader, "1201,1,1,5,0,,1,a", "12,1,1,5,0,,1,b"});
    EXPECT_TRUE(logs().contains("act 1201 has the key of a catalogue item"));
    // 12 is the beginning of 1201, so this shows that whole ids are compared, not prefixes.
    EXPECT_FALSE(logs().contains("act 12 has"));
}

TEST_F(ActCatalogueTest, AnEmptyTableGivesNoActs) {
    writeTable("configs/act_config.csv", {});
    // Set-up had loaded the shipped acts, so an empty list shows that a failed read drops the
    // former rows.
    EXPECT_TRUE(MatchActManager::getInstance()->getConfigDatas().empty());
    EXPECT_TRUE(logs().contains("act table configs/act_config.csv could not be read"));
}

class ThemeCatalogueTest : public CompetitionTest {
protected:
    // A row of theme t, case c, module m with pass scores and rewards.
    static std::string row(int id, int t, int c, int m, int low = 60, int coin = 50, int fans = 30,
                           const std::string& ids = "") {
        // The columns follow kThemeHeader. The high score is fixed at 70 and the step at 5, which
        // the pass score test relies on. ids goes in as it stands, so a list with commas must
        // bring its own quotes.
        return std::to_string(id) + "," + std::to_string(t) + "," + std::to_string(c) + "," +
               std::to_string(m) + "," + std::to_string(low) + ",70,5," + std::to_string(coin) + "," +
               std::to_string(fans) + ",18001,18012,ui_public/competition/require/makeup.png,18021," + ids;
    }
    void threeCases() {
        // Theme 101 with cases 1, 2 and 3, one row each, which is the least that makes a random
        // draw between cases meaningful.
        writeTable("configs/competitionConfig.csv",
                   {kThemeHeader, row(1, 101, 1, 2), row(2, 101, 2, 3), row(3, 101, 3, 4)});
    }
    MatchThemeManager* themes() { return MatchThemeManager::getInstance(); }
};

TEST_F(ThemeCatalogueTest, CasesOfAThemeInTheOrderOfTheirFirstRow) {
    writeTable("configs/competitionConfig.csv", {kThemeHeader, row(1, 201, 2, 2), row(2, 101, 1, 2),
                                                 row(3, 201, 1, 3), row(4, 201, 2, 4), row(5, 201, 3, 4)});
    // Theme 201 lists its cases as 2, 1, 2, 3: the repeated 2 is dropped, and the row of theme 101
    // in between changes nothing.
    EXPECT_EQ(themes()->getThemeAllCase(201), (std::vector<int>{2, 1, 3}));
}

TEST_F(ThemeCatalogueTest, AllThemesAreTheFirstRowOfEachTheme) {
    writeTable("configs/competitionConfig.csv", {kThemeHeader, row(1, 101, 1, 2), row(2, 101, 1, 3),
                                                 row(3, 201, 1, 2), row(4, 101, 2, 4), row(5, 301, 1, 4)});
    ASSERT_EQ(themes()->getRows().size(), 5u);
    std::vector<MatchTheme*> all;
    themes()->getAllTheme(all);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->getId(), 1);
    // Row 4 goes back to theme 101, which is already listed, so the result holds rows 1, 3 and 5.
    EXPECT_EQ(all[1]->getId(), 3);
    EXPECT_EQ(all[2]->getId(), 5);
}

TEST_F(ThemeCatalogueTest, TheDrawSkipsWonCases) {
    threeCases();
    store()->setBoolForKey("key_theme_case_play_101_1", true);
    store()->setBoolForKey("key_theme_case_play_101_3", true);
    // Case 2 is the only one left, so each draw must give it. Twenty draws make a chance pass very
    // unlikely if won cases could still come.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(themes()->getCurThemeRandomCaseId(101), 2);
}

TEST_F(ThemeCatalogueTest, NoCaseRepeatsUntilAllAreWonThenTheFlagsClear) {
    threeCases();
    // Several seeds give different drawing orders, so the rule is not shown for one lucky sequence
    // only.
    for (long seed : {1L, 2L, 3L, 99L}) {
        srand48(seed);
        // Each seed starts with all three cases open, even if an earlier pass broke off in an odd
        // state.
        for (int c : {1, 2, 3})
            store()->setBoolForKey(MatchThemeManager::pairKey("key_theme_case_play_", 101, c).c_str(), false);
        std::set<int> won;
        for (int round = 0; round < 3; ++round) {
            int drawn = themes()->getCurThemeRandomCaseId(101);
            EXPECT_EQ(won.count(drawn), 0u) << "seed " << seed << " repeated case " << drawn;
            // The drawn case must be made current first, because marking it as played takes no
            // arguments and works on the current case.
            themes()->saveThemeCaseId(101, drawn);
            themes()->setCurThemeCasePlayed();
            won.insert(drawn);
        }
        EXPECT_EQ(won, (std::set<int>{1, 2, 3}));
        // With all three flags set this fourth draw has nothing left, so it clears them and draws
        // from all the cases again.
        int again = themes()->getCurThemeRandomCaseId(101);
        EXPECT_TRUE(again >= 1 && again <= 3);
        for (int c : {1, 2, 3})
            EXPECT_FALSE(store()->getBoolForKey(
                MatchThemeManager::pairKey("key_theme_case_play_", 101, c).c_str(), true));
    }
}

TEST_F(ThemeCatalogueTest, TheDrawUsesTheSeededGenerator) {
    threeCases();
    std::vector<int> first, second;
    srand48(77);
    for (int i = 0; i < 12; ++i)
        first.push_back(themes()->getCurThemeRandomCaseId(101));
    srand48(77);
    for (int i = 0; i < 12; ++i)
        second.push_back(themes()->getCurThemeRandomCaseId(101));
    EXPECT_EQ(first, second);
    // Guards the comparison above, which a draw that always gave the same case would pass as well.
    EXPECT_GT(std::set<int>(first.begin(), first.end()).size(), 1u) << "all three open cases can come";
}

TEST_F(ThemeCatalogueTest, AThemeWithoutRowsDrawsNoCase) {
    threeCases();
    // 0 stands for no case, so callers must not take it for a case index.
    EXPECT_EQ(themes()->getCurThemeRandomCaseId(999), 0);
    EXPECT_TRUE(logs().contains("theme 999 has no cases"));
}

// A page's list of a case's rows points into the catalogue; a reload keeps those rows.
TEST_F(ThemeCatalogueTest, APagesRowsOutliveAReload) {
    threeCases();
    std::vector<MatchTheme*> rows;
    // The vector takes bare pointers and so adds no reference of its own.
    themes()->getThemeDatas(rows, 101, 2);
    ASSERT_EQ(rows.size(), 1u);
    writeTable("configs/competitionConfig.csv", {kThemeHeader, row(1, 201, 1, 4, 90, 70, 40)});
    ASSERT_EQ(themes()->getRows().size(), 1u);
    // The catalogue has dropped the row, yet one reference is left; it is held outside this vector
    // and keeps the pointers usable.
    EXPECT_EQ(rows[0]->getReferenceCount(), 1u);
    EXPECT_EQ(rows[0]->getThemeId(), 101);
    EXPECT_EQ(rows[0]->getCaseIndex(), 2);
    EXPECT_EQ(rows[0]->getCaseRequireIndex(), 3);
    EXPECT_EQ(rows[0]->getRequireIcon(), "ui_public/competition/require/makeup.png");
}

TEST_F(ThemeCatalogueTest, CaseValuesComeFromItsLastRow) {
    writeTable("configs/competitionConfig.csv",
               {kThemeHeader, row(1, 101, 1, 2, 60, 50, 30), row(2, 101, 1, 3, 60, 70, 45)});
    ASSERT_NE(themes()->getData(101, 1), nullptr);
    // Both rows belong to case 1 but differ in rewards: 70 coins and 45 fans come from row 2, not
    // 50 and 30 from row 1.
    EXPECT_EQ(themes()->getData(101, 1)->getId(), 2);
    EXPECT_EQ(themes()->getData(101, 1)->getRewardCoins(), 70);
    EXPECT_EQ(themes()->getData(101, 1)->getRewardFans(), 45);
    // An unknown theme gives null, so callers have to check before reading values.
    EXPECT_EQ(themes()->getData(999, 1), nullptr);
}

TEST_F(ThemeCatalogueTest, PassScoreRisesByItsStepUpToTheHighScore) {
    writeTable("configs/competitionConfig.csv", {kThemeHeader, row(1, 101, 2, 2, 60)});
    // Until it is raised, the pass score is the row's low score.
    EXPECT_EQ(themes()->getPassMatchScore(101, 2), 60);
    themes()->setPassMatchScore(101, 2);
    EXPECT_EQ(themes()->getPassMatchScore(101, 2), 65);
    // The key joins theme 101 and case 2 with nothing between them, unlike the keys for played
    // cases, which put an underscore there.
    EXPECT_EQ(store()->getIntegerForKey("key_theme_pass_score_1012", 0), 65);
    themes()->setPassMatchScore(101, 2);
    EXPECT_EQ(themes()->getPassMatchScore(101, 2), 70);
    themes()->setPassMatchScore(101, 2);
    // 60, 65, 70 and then 70 again: a further raise stops at the high score.
    EXPECT_EQ(themes()->getPassMatchScore(101, 2), 70);
}

TEST_F(ThemeCatalogueTest, AThemeOpensAfterThreeWinsOfTheOneBefore) {
    threeCases();
    for (int wins = 0; wins < 5; ++wins) {
        // Theme 201 looks at the wins of theme 101: it stays shut at 0, 1 and 2 and opens at 3.
        EXPECT_EQ(themes()->isUnlockTheme(201), wins > 2) << wins;
        // Theme 101 has no theme before it, and its answer follows its own wins.
        EXPECT_EQ(themes()->isUnlockTheme(101), wins > 2) << wins;
        // Theme 301 depends on the wins of 201, which has none here, so wins do not carry over two
        // themes.
        EXPECT_FALSE(themes()->isUnlockTheme(301));
        EXPECT_EQ(themes()->getThemeUnlockTime(101), wins);
        // Comes after the checks, so in each round wins equals the number of wins already stored.
        themes()->passTheme(101);
    }
    EXPECT_EQ(store()->getIntegerForKey("key_theme_pass_101", 0), 5);
}

TEST_F(ThemeCatalogueTest, WantedItemIdsAreABraceList) {
    // The first row quotes its list so that the comma stays inside the cell. In the third the
    // comma splits it, and require_id holds 12 alone.
    writeTable("configs/competitionConfig.csv", {kThemeHeader, row(1, 101, 1, 2, 60, 50, 30, "\"{12,45}\""),
                                                 row(2, 101, 1, 3), row(3, 101, 1, 4, 60, 50, 30, "12,45")});
    EXPECT_EQ(themes()->getRows()[0]->getRequireId(), (std::vector<int>{12, 45}));
    EXPECT_TRUE(themes()->getRows()[1]->getRequireId().empty());
    EXPECT_TRUE(themes()->getRows()[2]->getRequireId().empty()) << "no braces, no list";
}

TEST_F(ThemeCatalogueTest, FetchingACaseMakesItCurrentAndOpened) {
    threeCases();
    std::vector<MatchTheme*> rows;
    themes()->getThemeDatas(rows, 101, 2);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->getId(), 2);
    // Fetching rows has a side effect: the case becomes the current one. The pair travels as a
    // vector with the theme in x and the case in y.
    EXPECT_EQ(themes()->getThemeCaseId(), engine::Vec2(101, 2));
    EXPECT_TRUE(store()->getBoolForKey("key_theme_case_101_2", false));
    themes()->saveThemeCaseId(301, 2);
    themes()->replaceThemeCaseId();
    // Replacing moves the current pair to the last one and leaves (0, 0), so the last pair must be
    // read after this call, not before.
    EXPECT_EQ(themes()->getThemeCaseId(), engine::Vec2(0, 0));
    EXPECT_EQ(themes()->getLastThemeCaseId(), engine::Vec2(301, 2));
}

TEST_F(ThemeCatalogueTest, TextsComeFromTheStringTable) {
    threeCases();
    EXPECT_EQ(themes()->getThemeName(101), appFramework::Localization::getInstance()->getString(18001));
    // Needed beside the comparison above, which would also hold if both sides were empty.
    EXPECT_FALSE(themes()->getThemeName(101).empty());
    EXPECT_EQ(themes()->getThemeName(555), "");
}

// The shipped tables: four themes 101 to 401 in card order, each with at least three cases of three rows,
// modules 1 to 5, wanted items that the item catalogue holds, and acts below the catalogue's ids.
TEST_F(ThemeCatalogueTest, ShippedTablesHoldFourThemesAndEnoughCases) {
    // The base fixture does not read the item catalogue, and the wanted items below are looked up
    // in it.
    IRCManager::getInstance()->initConfig("configs/Tomzel0016_IRC_CN.csv");
    std::vector<MatchTheme*> all;
    themes()->getAllTheme(all);
    ASSERT_EQ(all.size(), 4u);
    for (int n = 1; n <= 4; ++n) {
        // Gives 101, 201, 301 and 401.
        int theme = n * 100 + 1;
        EXPECT_EQ(all[n - 1]->getThemeId(), theme);
        EXPECT_FALSE(all[n - 1]->getThemeName().empty());
        std::vector<int> cases = themes()->getThemeAllCase(theme);
        EXPECT_GE(cases.size(), 3u) << theme;
        for (int c : cases) {
            std::vector<MatchTheme*> rows;
            themes()->getThemeDatas(rows, theme, c);
            ASSERT_EQ(rows.size(), 3u) << theme << "/" << c;
            std::set<int> modules;
            for (MatchTheme* r : rows) {
                EXPECT_TRUE(r->getCaseRequireIndex() >= 1 && r->getCaseRequireIndex() <= 5);
                modules.insert(r->getCaseRequireIndex());
                EXPECT_FALSE(r->getCaseRequireDes().empty());
                EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(r->getRequireIcon()))
                    << r->getRequireIcon();
                for (int id : r->getRequireId())
                    EXPECT_NE(IRCManager::getInstance()->findCSVItem(std::to_string(id)), nullptr) << id;
            }
            // A set drops repeats, so three rows with modules 2, 3, 3 would leave only two
            // entries.
            EXPECT_EQ(modules.size(), 3u) << "three different modules";
            EXPECT_GT(themes()->getData(theme, c)->getRewardCoins(), 0);
        }
    }
    int free = 0;
    for (MatchAct* act : MatchActManager::getInstance()->getConfigDatas()) {
        // Unlocks are stored under the bare id, so ids from 1 to 999 keep acts clear of the item
        // catalogue's keys.
        EXPECT_TRUE(act->getId() > 0 && act->getId() < 1000) << act->getId();
        EXPECT_TRUE(act->getLock() >= 0 && act->getLock() <= 2);
        // Reads as: if the act is locked by coins, it must have a price above 0.
        EXPECT_TRUE(act->getLock() != 1 || act->getCoin() > 0);
        free += act->getLock() == 0;
    }
    // Three is the number of chosen acts at which the chooser enables its done button.
    EXPECT_GE(free, 3) << "a case can be played without coins or videos";
}

} // namespace
