/*
 * Opens the live show page in a scene that is stepped frame by frame and checks the show's clock,
 * score, rolling digits, routine, ending and tutorial path, and then how a match scene builds its
 * button bar. LiveShowTest keeps the open page in one pointer that its helpers read, so open() has
 * to come before untilRunning(), icons() or digits(). Tests of the running show wait with
 * untilRunning(), while the score and digit tests call calculateScore() directly and skip the
 * count-in. Show lengths are compared in whole seconds of the application's clock.
 */
#include "CompetitionPageTest.h"

#include "Competition/Scene/MatchScene.h"
#include "Competition/View/CheerSprite.h"
#include "Competition/View/MatchFinishLayer.h"
#include "Competition/View/MatchLiveLayer.h"
#include "Competition/View/role/Role.h"
#include "guide/NoviceGuideLayer.h"
#include "home/UIButtonLayer.h"

#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/ui/ImageView.h"

#include <algorithm>

namespace {

using competitiontest::CompetitionPageTest;

class LiveShowTest : public CompetitionPageTest {
protected:
    // The acts are written here so that they are in place before a test opens the page.
    void SetUp() override {
        CompetitionPageTest::SetUp();
        writeActs();
        scene();
        drawFrame();
    }
    MatchLiveLayer* open() { return _page = MatchLiveLayer::show(scene()); }
    // Steps until the show runs (after "in" and the three-second count-in); false when it never does.
    bool untilRunning(int maxFrames = 400) {
        // Checked before each step, so a show that already runs costs no frame. The limit turns a
        // show that never starts into a failed assertion instead of an endless loop; 400 is about
        // twice the 189 frames after which the first test still finds the count-in.
        for (int i = 0; i < maxFrames && !_page->isShowRunning(); ++i)
            steps(1);
        return _page->isShowRunning();
    }
    // Picks the cheer icons out of the UI layer's children by type and keeps the children's order;
    // the tap test relies on that order and takes the last one as the newest.
    std::vector<CheerSprite*> icons() const {
        std::vector<CheerSprite*> out;
        for (engine::Node* child : _page->getUILayer()->getChildren())
            if (auto* icon = dynamic_cast<CheerSprite*>(child)) out.push_back(icon);
        return out;
    }
    // The score as the three digits show it now, hundreds first. It can lag behind getLiveScore()
    // while the digits roll.
    std::string digits() const {
        return textOf("number2", _page) + textOf("number3", _page) + textOf("number4", _page);
    }
    static int64_t nowMillis() { return AppHelper::currentTimeMillis(); }

    MatchLiveLayer* _page = nullptr;
};

TEST_F(LiveShowTest, TheShowStartsAfterTheCountInAndEndsThirtyOneWholeSecondsLater) {
    open();
    steps(19 + 170);
    EXPECT_FALSE(_page->isShowRunning()) << "still counting in";
    ASSERT_TRUE(untilRunning());
    // Cut to a whole second, because the show ends by the clock's seconds and not by elapsed time.
    // A start at 1000.7 s gives 1000, and the end falls on the first frame at 1031.0 s or later,
    // about 30.3 s after the start.
    int64_t startSecond = nowMillis() / 1000;
    steps(1);
    EXPECT_EQ(textOf("Text_2", _page), "00:00:30");
    EXPECT_TRUE(_page->getRink().isScrolling());
    bool sawZero = false;
    // The state is checked before each step, so the frame that reaches second 31 leaves the loop
    // unchecked, and the expectations below require the end in exactly that frame.
    while (nowMillis() / 1000 < startSecond + 31) {
        ASSERT_FALSE(_page->isShowOver()) << "ended early at " << nowMillis() / 1000 - startSecond;
        sawZero = sawZero || textOf("Text_2", _page) == "00:00:00";
        steps(1);
    }
    EXPECT_TRUE(sawZero) << "00:00:00 during the last second";
    EXPECT_TRUE(_page->isShowOver()) << "the first frame 31 whole seconds past the start";
    EXPECT_FALSE(_page->getRink().isScrolling());
    EXPECT_EQ(MatchRequireDataManager::getInstance()->getLiveScore(), _page->getLiveScore());
}

TEST_F(LiveShowTest, CheerIconsComeEverySecondAndTapsMoveTheScoreWithinItsRange) {
    open();
    ASSERT_TRUE(untilRunning());
    EXPECT_TRUE(icons().empty());
    seconds(1.0);
    EXPECT_EQ(icons().size(), 1u) << "one after the first second";
    int expected = 0, taps = 0;
    for (int round = 0; round < 12; ++round) {
        seconds(0.5); // the newest icon has popped in
        std::vector<CheerSprite*> now = icons();
        ASSERT_FALSE(now.empty());
        CheerSprite* icon = now.back();
        // Kind and place are read before the tap, so the expected score doesn't depend on what the
        // tap does to the icon.
        bool good = icon->isGood();
        engine::Vec2 at = icon->getPosition();
        tap(at.x, at.y);
        steps(1);
        // A good icon gives 5 points and a bad one takes 3, held to 0..100: a bad one at 0 leaves
        // 0, a good one then gives 5, and another bad one 2.
        expected = std::clamp(expected + (good ? 5 : -3), 0, 100);
        ++taps;
        EXPECT_EQ(_page->getLiveScore(), expected) << "tap " << taps;
        seconds(0.5);
    }
    seconds(1.0);
    char text[40];
    // Padded to three places to match digits(): 47 splits into 0, 4 and 7 and gives "047".
    std::snprintf(text, sizeof text, "%d%d%d", expected / 100, expected % 100 / 10, expected % 10);
    EXPECT_EQ(digits(), text) << "the digits end on the score";
    // The test doesn't fix which kind of icon comes, so the two sounds are counted together.
    EXPECT_GT(played("sounds/ui/1_star.mp3") + played("sounds/ui/wrong.mp3"), 0u);
}

TEST_F(LiveShowTest, TheScoreStaysBetweenZeroAndAHundred) {
    open();
    _page->calculateScore(false);
    EXPECT_EQ(_page->getLiveScore(), 0);
    // 19 times 5 is 95. Then 95 - 3 + 5 = 97 stays within the range, and the next 5 would make 102
    // and is cut to 100.
    for (int i = 0; i < 19; ++i)
        _page->calculateScore(true);
    EXPECT_EQ(_page->getLiveScore(), 95);
    _page->calculateScore(false);
    _page->calculateScore(true);
    EXPECT_EQ(_page->getLiveScore(), 97);
    _page->calculateScore(true);
    EXPECT_EQ(_page->getLiveScore(), 100) << "98 and more ends at 100";
    size_t sounds = played("sounds/ui/1_star.mp3");
    _page->calculateScore(true);
    EXPECT_EQ(_page->getLiveScore(), 100);
    EXPECT_EQ(played("sounds/ui/1_star.mp3"), sounds + 1) << "the sound still plays at 100";
}

TEST_F(LiveShowTest, RollingDigitsCountToTheNewScoreEvenWhenChangesOverlap) {
    open();
    steps(1);
    // A short count started while a longer one is pending: the older steps must not finish after it.
    _page->calculateScore(true);  // 5: digit 4 counts 1..5 over 0.4 s
    _page->calculateScore(false); // 2: one step
    seconds(1.0);
    EXPECT_EQ(digits(), "002");
    _page->calculateScore(false); // 0
    seconds(1.0);
    ASSERT_EQ(digits(), "000");
    _page->calculateScore(true); // 5: digit 4 counts 0..5
    steps(12);                   // part-way
    _page->calculateScore(true); // 10: digits 3 and 4 count again from what they show
    steps(2);
    // Drops the score two frames into the count towards 10, so the tens digit has to end at 0
    // again and the ones digit at 7.
    _page->calculateScore(false); // 7
    seconds(1.2);
    EXPECT_EQ(digits(), "007");
    _page->calculateScore(true);
    _page->calculateScore(true);
    _page->calculateScore(true); // 22
    seconds(1.2);
    EXPECT_EQ(digits(), "022");
    auto* progress = dynamic_cast<engine::ui::LoadingBar*>(find("competition_progress", _page));
    ASSERT_NE(progress, nullptr);
    // The bar takes the score as its percentage unchanged, since both run from 0 to 100.
    EXPECT_FLOAT_EQ(progress->getPercent(), 22.0f);
}

TEST_F(LiveShowTest, AScoreChangeMovesOnlyTheDigitsThatChange) {
    open();
    steps(1);
    _page->calculateScore(true);
    _page->calculateScore(true); // 10
    seconds(1.2);
    ASSERT_EQ(digits(), "010");
    _page->calculateScore(true); // 15
    // No frame is stepped between the change and this check, so calculateScore() itself has to
    // show the first count. The tens digit is already right and stays at 1.
    EXPECT_EQ(digits(), "011") << "the first step at once";
    seconds(0.2);
    EXPECT_EQ(textOf("number2", _page), "0");
    EXPECT_EQ(textOf("number3", _page), "1");
    std::string middle = textOf("number4", _page);
    // Comparing one-character strings orders digits like numbers. The strict bounds accept 2, 3 or
    // 4, so the exact frame of each count doesn't matter.
    EXPECT_TRUE(middle > "1" && middle < "5") << middle;
    seconds(0.5);
    EXPECT_EQ(digits(), "015");
}

TEST_F(LiveShowTest, TheChosenActsMakeTheRoutineAndTheResultOpensThreeSecondsAfterTheEnd) {
    MatchActManager::getInstance()->saveSelectLiveActs({act(3), act(1)});
    open();
    ASSERT_TRUE(untilRunning());
    ASSERT_NE(_page->getRole(), nullptr);
    EXPECT_EQ(_page->getRole()->getActNames(), (std::vector<std::string>{"act_jump", "act_glide"}));
    _page->calculateScore(true);
    while (!_page->isShowOver())
        steps(1);
    // The end of the show stores the score, here one good tap worth 5. The later call raises the
    // page's own score to 10 and must leave the stored 5 alone.
    EXPECT_EQ(MatchRequireDataManager::getInstance()->getLiveScore(), 5);
    // Icons tapped after the end change the shown score only.
    _page->calculateScore(true);
    EXPECT_EQ(MatchRequireDataManager::getInstance()->getLiveScore(), 5);
    // Looks among the page's own children, since the result opens on top of the page and not in a
    // scene of its own.
    auto finish = [&] {
        for (engine::Node* child : _page->getChildren())
            if (dynamic_cast<MatchFinishLayer*>(child)) return true;
        return false;
    };
    // Checks at 2.9 s and 3.1 s after the end enclose the three-second delay.
    seconds(2.9);
    EXPECT_FALSE(finish());
    seconds(0.2);
    EXPECT_TRUE(finish()) << "the result screen over the page";
}

TEST_F(LiveShowTest, TheBackKeyDoesNothingDuringTheShow) {
    open();
    ASSERT_TRUE(untilRunning());
    backKey();
    steps(2);
    EXPECT_FALSE(engine::Director::getInstance()->isRunningSceneTransition());
    EXPECT_TRUE(_page->isShowRunning());
}

TEST_F(LiveShowTest, TheTutorialShowsItsHintThenRunsATenSecondShow) {
    tutorialAt(9);
    open();
    steps(21);
    ASSERT_NE(find(MatchLiveLayer::kGameTipName, _page), nullptr);
    EXPECT_NE(find("tip", _page), nullptr);
    seconds(2.1);
    bool guide = false;
    for (engine::Node* child : _page->getChildren())
        guide = guide || dynamic_cast<NoviceGuideLayer*>(child);
    EXPECT_TRUE(guide) << "step 10 on the page";
    EXPECT_FALSE(_page->isShowRunning());
    // Plays the guide's part by hand: step 10 is recorded as complete, then the notification is
    // posted. The hint has to be gone as soon as the post returns, with no frame in between.
    NoviceGuideManager::getInstance()->setCompleteStep(10);
    engine::NotificationCenter::getInstance()->postNotification(NoviceGuideLayer::kNotification);
    EXPECT_EQ(find(MatchLiveLayer::kGameTipName, _page), nullptr);
    ASSERT_TRUE(untilRunning());
    int64_t startSecond = nowMillis() / 1000;
    while (!_page->isShowOver())
        steps(1);
    // Ten seconds end 11 whole seconds after the starting second, just as the ordinary
    // thirty-second show ends after 31.
    EXPECT_EQ(nowMillis() / 1000, startSecond + 11);
}

// A tutorial step that doesn't belong to this page is only logged, and the show keeps its ordinary
// length instead of the tutorial's ten seconds.
TEST_F(LiveShowTest, ATutorialAtAnotherStepStillRunsTheShow) {
    tutorialAt(3);
    open();
    ASSERT_TRUE(untilRunning());
    EXPECT_TRUE(logs().contains("tutorial at step 3; the show runs without it"));
    int64_t startSecond = nowMillis() / 1000;
    while (!_page->isShowOver())
        steps(1);
    EXPECT_EQ(nowMillis() / 1000, startSecond + 31);
}

} // namespace

namespace {

// Uses the base set-up unchanged and writes no acts, since its test only needs a scene node and
// the bar built on it.
class MatchSceneTest : public competitiontest::CompetitionPageTest {};

// The match scene's set-up shows no bar; its initUi builds the play scenes' bar on the UI sub-layer at z 110,
// capturing the background and content sub-layers.
TEST_F(MatchSceneTest, InitUiBuildsTheButtonBar) {
    MatchScene* page = MatchScene::create();
    ASSERT_NE(page, nullptr);
    scene()->addChild(page);
    EXPECT_EQ(page->getButtonLayer(), nullptr) << "not built by the set-up";
    page->initUi();
    UIButtonLayer* bar = page->getButtonLayer();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getParent(), page->getUILayer());
    EXPECT_EQ(bar->getLocalZOrder(), 110);
    EXPECT_NE(find("btn_map", bar), nullptr);
    EXPECT_NE(find("btn_done", bar), nullptr);
}

} // namespace
