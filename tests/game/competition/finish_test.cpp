/*
 * Drives the result page of a case through scoring, judging, paying and leaving. The tests prepare
 * shared singletons (the record of what was made, the chosen acts, the pass score, the balance),
 * open the page with open(), play its entry with pastIn(), then read labels, sounds, store keys
 * and logs. Preparation has to come before open(), because judging clears the record. A loss frees
 * the page at once, while an ordinary win keeps it settling until the reward is paid; then the
 * rank list leads on to the map.
 */
#include "CompetitionPageTest.h"

#include "Competition/Rank/RankLayer.h"
#include "Competition/View/MatchFinishLayer.h"
#include "guide/NoviceGuideLayer.h"
#include "home/GotCSBLayer.h"

#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/ui/Text.h"

namespace {

using competitiontest::CompetitionPageTest;

// The win helpers work as a pair: openWon() notes the fan and win counts before the page exists,
// and expectPaidOnceThenTheRankListToTheMap() measures against them. Calling the second without
// the first would compare with 0.
class FinishTest : public CompetitionPageTest {
protected:
    void SetUp() override {
        CompetitionPageTest::SetUp();
        writeActs();
        writeThemes();
        // Each coordinate pair is quoted because it holds a comma, which would otherwise split the
        // cell. The rows fill only the first two of the fifteen dot columns.
        writeTable(
            "configs/dot_config.csv",
            {"id,name,score,dot_1,dot_2,dot_3,dot_4,dot_5,dot_6,dot_7,dot_8,dot_9,dot_10,dot_11,dot_12,"
             "dot_13,dot_14,dot_15",
             "1,17101,40,\"{100,100}\",\"{200,200}\"", "2,17102,35,\"{100,100}\",\"{200,200}\"",
             "3,17103,30,\"{100,100}\",\"{200,200}\""});
        scene();
        drawFrame();
    }
    MatchFinishLayer* open(int theme = 101, int caseIndex = 1) {
        // show() is given no case, so the theme and case have to be saved first for the page to
        // find them.
        MatchThemeManager::getInstance()->saveThemeCaseId(theme, caseIndex);
        MatchFinishLayer* page = MatchFinishLayer::show(scene());
        return page;
    }
    // Past the entry animation: the totals are shown and the result judged.
    void pastIn() { steps(25); }
    // The key ends in theme and case run together, 101 and 1, so this sets the pass score of the
    // case open() shows by default and of no other.
    static void passScore(int score) { store()->setIntegerForKey("key_theme_pass_score_1011", score); }
    // The score panels reuse the same child names, so a text is looked up inside its own panel.
    std::string line(const std::string& panel, const std::string& text) { return textOf(text, find(panel)); }
    // A case of 50 coins and 30 fans won on a balance of 5, past the entry animation.
    MatchFinishLayer* openWon() {
        // With nothing else recorded, the live score is the whole total: 70 against a pass score
        // of 60 wins.
        MatchRequireDataManager::getInstance()->setLiveScore(70);
        passScore(60);
        Coin::getInstance()->setCoin(5);
        // Read before the page opens, so the later checks measure what this one win adds, whatever
        // the counts were.
        _fans = Fans::getInstance()->getFans();
        _wins = Fans::getInstance()->getWinGame();
        MatchFinishLayer* page = open();
        pastIn();
        return page;
    }
    // After that win: paid, the page free, the rank list open; closing it leads to the map and pays nothing
    // more.
    void expectPaidOnceThenTheRankListToTheMap(MatchFinishLayer* page) {
        const int fans = _fans, wins = _wins;
        EXPECT_EQ(Coin::getInstance()->getCoin(), 55);
        EXPECT_EQ(Fans::getInstance()->getFans(), fans + 30);
        EXPECT_EQ(Fans::getInstance()->getWinGame(), wins + 1);
        EXPECT_FALSE(page->isSettling());
        RankLayer* rank = nullptr;
        // The cast is assigned on each pass, so a walk that meets no rank list ends with null and
        // the assertion below fails.
        for (engine::Node* child : page->getChildren())
            if ((rank = dynamic_cast<RankLayer*>(child))) break;
        ASSERT_NE(rank, nullptr) << "the rank list";
        seconds(1.5);
        tapNamed("btn_close", rank);
        seconds(1.0);
        EXPECT_TRUE(engine::Director::getInstance()->isRunningSceneTransition()) << "on to the map";
        EXPECT_EQ(Coin::getInstance()->getCoin(), 55) << "paid once";
        EXPECT_EQ(Fans::getInstance()->getFans(), fans + 30);
    }

    int _fans = 0, _wins = 0;
};

// One row of the score table: what the player did, then what the page must show. The lists hold
// item ids, chapter numbers and act ids, so the page has to look up the scores itself.
struct ScoreCase {
    const char* what;
    std::vector<int> makeup, dress, nail;
    std::vector<int> chapters;
    bool tips;
    int live;
    std::vector<int> acts;
    // practiceScore is the chapter sum cut at 100, liveBonus is the live score plus the scores of
    // the acts, and total adds up the other six. In the first row chapters 40 + 35 + 30 = 105 give
    // 100, live 62 + 5 + 8 gives 75, and 17 + 17 + 18 + 100 + 20 + 75 = 247.
    int makeupScore, dressScore, nailScore, practiceScore, tipsBonus, liveBonus, total;
};

// Item scores from the shipped catalogue: 1202 eye 8, 1305 earrings 9, 4002 hair 8, 4104 top 9, 5002 nail 8,
// 5103 ring 10; chapters 40, 35, 30; acts 1, 2 and 3 score 5, 8 and 10.
const ScoreCase kScores[] = {
    {"everything",
     {1202, 1305},
     {4002, 4104},
     {5002, 5103},
     {1, 2, 3},
     true,
     62,
     {1, 2},
     17,
     17,
     18,
     100,
     20,
     75,
     247},
    {"nothing", {}, {}, {}, {}, false, 0, {}, 0, 0, 0, 0, 0, 0, 0},
    {"make-up only", {1202, 1305}, {}, {}, {}, false, 0, {}, 17, 0, 0, 0, 0, 0, 17},
    {"practice below the cap", {}, {}, {}, {2, 3}, false, 0, {}, 0, 0, 0, 65, 0, 0, 65},
    {"practice at 99 stays", {}, {}, {}, {1, 2}, false, 24, {3}, 0, 0, 0, 75, 0, 34, 109},
    {"the same item twice counts twice", {}, {4002, 4002}, {}, {}, true, 0, {}, 0, 16, 0, 0, 20, 0, 36},
};

// The rows share one scene and the same singletons, so each pass starts with clearRun() and ends
// by removing its page. Otherwise chapters or acts of one row could count in the next.
TEST_F(FinishTest, ScoresEveryPartAndTheTotal) {
    for (const ScoreCase& c : kScores) {
        SCOPED_TRACE(c.what);
        clearRun();
        auto* record = MatchRequireDataManager::getInstance();
        record->setMakeupData(c.makeup);
        record->setDressData(c.dress);
        record->setNailData(c.nail);
        record->setFinishTips(c.tips);
        record->setLiveScore(c.live);
        for (int chapter : c.chapters)
            TrainManager::getInstance()->setPlayChapter(chapter);
        std::vector<MatchAct*> acts;
        for (int id : c.acts)
            acts.push_back(act(id));
        MatchActManager::getInstance()->saveSelectLiveActs(acts);
        // Higher than the largest total in the table, 247, so each row loses. A loss leaves no
        // reward pending, and the page can be dropped at the end of the pass.
        passScore(1000);
        MatchFinishLayer* page = open();
        pastIn();
        EXPECT_EQ(line("score_bg1", "number"), std::to_string(c.makeupScore));
        EXPECT_EQ(line("score_bg2", "number"), std::to_string(c.dressScore));
        EXPECT_EQ(line("score_bg3", "number"), std::to_string(c.nailScore));
        EXPECT_EQ(line("score_bg4", "number"), std::to_string(c.practiceScore));
        EXPECT_EQ(line("score_bg1", "text_scene"),
                  appFramework::Localization::getInstance()->getString(16018));
        EXPECT_EQ(line("score_bg4", "text_scene"),
                  appFramework::Localization::getInstance()->getString(16021));
        EXPECT_EQ(line("tips_score", "tips"), "Tips加分：" + std::to_string(c.tipsBonus));
        EXPECT_EQ(line("live_score", "tips"), "现场发挥加分：" + std::to_string(c.liveBonus));
        auto* total = dynamic_cast<engine::ui::TextAtlas*>(find("score_number"));
        ASSERT_NE(total, nullptr);
        // The atlas label carries a slash before the digits, so 247 is held as /247; the next
        // check compares the same sum as a number.
        EXPECT_EQ(total->getString(), "/" + std::to_string(c.total));
        EXPECT_EQ(page->getTotalScore(), c.total);
        page->removeFromParent();
    }
}

struct JudgeCase {
    // Added to the fixed total of 63 to get the pass score: 0 gives 63, which the total meets, and
    // 1 gives 64, which it misses by one.
    int passOffset;
    bool win;
};

TEST_F(FinishTest, ATotalEqualToThePassScoreWinsAndOneBelowLoses) {
    for (const JudgeCase& c : {JudgeCase{0, true}, JudgeCase{1, false}}) {
        SCOPED_TRACE(c.win ? "win" : "loss");
        clearRun();
        // Sounds are counted per pass. Without this the win sound of the first pass would still be
        // there in the second, which expects none.
        engine::AudioEngine::getInstance()->clearRecords();
        MatchRequireDataManager::getInstance()->setMakeupData({1202}); // 8
        MatchRequireDataManager::getInstance()->setLiveScore(50);      // 58 in all
        MatchActManager::getInstance()->saveSelectLiveActs({act(1)});  // 63
        passScore(63 + c.passOffset);
        int coins = Coin::getInstance()->getCoin();
        store()->setBoolForKey("key_theme_case_play_101_1", false);
        MatchFinishLayer* page = open();
        pastIn();
        EXPECT_EQ(played("sounds/ui/win.mp3"), c.win ? 1u : 0u);
        EXPECT_EQ(played("sounds/ui/unlock.mp3"), c.win ? 0u : 1u);
        EXPECT_EQ(find("win_icon")->isVisible(), c.win);
        EXPECT_EQ(find("loser_icon")->isVisible(), !c.win);
        // A win is stored only with its pay (when the reward is taken), a loss never.
        EXPECT_FALSE(store()->getBoolForKey("key_theme_case_play_101_1", false));
        EXPECT_EQ(MatchThemeManager::getInstance()->getThemeUnlockTime(101), 0);
        // Both outcomes clear the case and what was prepared for it.
        EXPECT_EQ(MatchThemeManager::getInstance()->getThemeCaseId(), engine::Vec2(0, 0));
        EXPECT_TRUE(MatchRequireDataManager::getInstance()->getMakeupData().empty());
        EXPECT_EQ(MatchRequireDataManager::getInstance()->getLiveScore(), 0);
        // The chosen acts are the exception to the clearing: a win keeps them past the judging, a
        // loss drops them with the rest.
        EXPECT_EQ(MatchActManager::getInstance()->getSelectLiveActs().empty(), !c.win)
            << "kept for the reward";
        EXPECT_EQ(Coin::getInstance()->getCoin(), coins) << "nothing paid yet";
        EXPECT_EQ(page->isSettling(), c.win);
        page->removeFromParent();
        store()->setIntegerForKey("key_theme_pass_101", 0);
    }
}

// Follows a win in its full order: held buttons, pop-up, one commit at the tap, coins landing,
// rank list. A balance of 5 and a reward of 50 make the 55 expected from the tap onward.
TEST_F(FinishTest, AWinPaysCoinsThenFansOnceAndTheButtonsWaitUntilTheRankList) {
    MatchFinishLayer* page = openWon();
    ASSERT_TRUE(page->isSettling());
    // Leaving during the wait would lose the reward: the buttons wait.
    tapNamed("btn_home");
    tapNamed("btn_close_score");
    // Two frames are enough for a tap to start a scene change, as the test of a loss shows, so
    // seeing none here means the taps were held back.
    steps(2);
    EXPECT_FALSE(engine::Director::getInstance()->isRunningSceneTransition());
    EXPECT_TRUE(logs().contains("btn_home waits until the reward is paid"));
    seconds(3.0);
    steps(20); // "out"
    GotCSBLayer* reward = nullptr;
    for (engine::Node* child : page->getChildren())
        if ((reward = dynamic_cast<GotCSBLayer*>(child))) break;
    ASSERT_NE(reward, nullptr) << "the reward pop-up";
    EXPECT_EQ(reward->getAmount(), 50);
    seconds(1.5); // its entry animation
    engine::Node* take = find("btn_get_1", reward);
    ASSERT_NE(take, nullptr);
    EXPECT_FALSE(store()->getBoolForKey("key_theme_case_play_101_1", false)) << "not before the pay";
    EXPECT_EQ(MatchThemeManager::getInstance()->getThemeUnlockTime(101), 0);
    // Taken just before the tap, so the difference counts the payment alone. With a single commit
    // the win cannot be stored without its coins, or the coins without the win.
    int commits = store()->commitCount();
    tapNode(take);
    // The win, its coins (owed until they land), fans and wins: one commit.
    EXPECT_EQ(store()->commitCount(), commits + 1);
    EXPECT_TRUE(store()->getBoolForKey("key_theme_case_play_101_1", false));
    EXPECT_EQ(MatchThemeManager::getInstance()->getThemeUnlockTime(101), 1);
    // The coins may still be on their way at this moment, so only the balance and the owed amount
    // together are sure to make 55.
    EXPECT_EQ(Coin::getInstance()->getCoin() + Coin::getInstance()->getOwed(), 55) << "paid or owed";
    seconds(3.0);
    EXPECT_FALSE(store()->hasKey("key_coin_owed"));
    expectPaidOnceThenTheRankListToTheMap(page);
}

// A reward pop-up that cannot be built still pays the prize once and frees the page.
TEST_F(FinishTest, AWinWithoutItsRewardPopUpPaysOnceAndFreesThePage) {
    // The layout is spoiled before the page opens. No reward button is tapped in this test, so the
    // page has to store the win and pay by itself after the wait.
    writeText("got.csb", "not a layout");
    MatchFinishLayer* page = openWon();
    ASSERT_TRUE(page->isSettling());
    seconds(3.0);
    steps(20);
    EXPECT_TRUE(logs().contains("could not be built"));
    EXPECT_TRUE(store()->getBoolForKey("key_theme_case_play_101_1", false)) << "the win is stored";
    EXPECT_EQ(MatchThemeManager::getInstance()->getThemeUnlockTime(101), 1);
    expectPaidOnceThenTheRankListToTheMap(page);
}

TEST_F(FinishTest, AfterALossTheButtonsLeaveAtOnce) {
    passScore(500);
    open();
    pastIn();
    tapNamed("btn_replay");
    steps(2);
    EXPECT_TRUE(engine::Director::getInstance()->isRunningSceneTransition()) << "to the theme scene";
    EXPECT_EQ(played("sounds/ui/bt_common.mp3"), 1u);
}

TEST_F(FinishTest, UnknownItemsChaptersAndCasesCountNothing) {
    // The unknown entry comes first in both lists, so stopping at it would show 0. Skipping it
    // gives 8 for item 5002 and 40 for chapter 1.
    MatchRequireDataManager::getInstance()->setNailData({999, 5002});
    TrainManager::getInstance()->setPlayChapter(9);
    TrainManager::getInstance()->setPlayChapter(1);
    MatchFinishLayer* page = open(555, 1);
    pastIn();
    EXPECT_EQ(line("score_bg3", "number"), "8");
    EXPECT_EQ(line("score_bg4", "number"), "40");
    EXPECT_TRUE(logs().contains("item 999 is not in the catalogue; it scores 0"));
    EXPECT_TRUE(logs().contains("played chapter 9 is not in the chapter table"));
    // Pass score 0 without a row: a win, paid with nothing.
    ASSERT_TRUE(page->isSettling());
    seconds(3.5);
    EXPECT_TRUE(logs().contains("no row for case 555/1; no coins"));
}

TEST_F(FinishTest, TheTutorialWinsWithoutJudgingAndPaysItsTenCoinsOnce) {
    // At step 10 the page treats the case as the tutorial's. A pass score of 1000 would make an
    // ordinary case lose, so the win icon shows that no comparison decided it.
    tutorialAt(10);
    passScore(1000);
    Coin::getInstance()->setCoin(0);
    MatchFinishLayer* page = open();
    pastIn();
    EXPECT_TRUE(find("win_icon")->isVisible());
    EXPECT_FALSE(store()->getBoolForKey("key_theme_case_play_101_1", false)) << "no bookkeeping";
    seconds(3.2);
    engine::Node* got = find("got_node");
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(textOf("quantity", got), "+10");
    EXPECT_FALSE(find("btn_get", got)->isVisible());
    NoviceGuideManager::getInstance()->setCompleteStep(11);
    // The same notice is posted twice at step 11: the first pays the ten coins, and the second
    // must add nothing.
    for (int i = 0; i < 2; ++i)
        engine::NotificationCenter::getInstance()->postNotification(NoviceGuideLayer::kNotification);
    steps(1);
    EXPECT_EQ(Coin::getInstance()->getCoin(), 10) << "once";
    EXPECT_EQ(find("got_node"), nullptr);
    // Step 12 is the last one for this page: its notice switches the guidance off and starts the
    // change to the map.
    NoviceGuideManager::getInstance()->setCompleteStep(12);
    engine::NotificationCenter::getInstance()->postNotification(NoviceGuideLayer::kNotification);
    steps(2);
    EXPECT_FALSE(NoviceGuideManager::getInstance()->startGuidance());
    EXPECT_TRUE(engine::Director::getInstance()->isRunningSceneTransition()) << "to the map";
    (void)page;
}

TEST_F(FinishTest, ATutorialAtAnotherStepJudgesAsUsual) {
    // Being in the tutorial is not enough to win. At step 4 the total is compared with the pass
    // score, and an empty record loses against 1000.
    tutorialAt(4);
    passScore(1000);
    open();
    pastIn();
    EXPECT_TRUE(find("loser_icon")->isVisible());
    EXPECT_TRUE(logs().contains("tutorial at step 4, judging the result as usual"));
}

} // namespace
