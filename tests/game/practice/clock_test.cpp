/*
 * Tests the practice page's countdown and the panels around it, against the wall clock in whole
 * seconds. ClockTest opens a board, notes the second at which the clock starts, steps frames up to
 * a later second and then reads the label and the play state. The state goes from Entering, by way
 * of Tips when that page is due, to Running, and from there to Paused and back or to Finished.
 * Passes are made by dragging along the stars, and panel buttons are tapped at fixed screen points
 * or called by name. TipShadeTest repeats the three panels on two frame sizes to check that they
 * cover the screen.
 */
#include "AppDelegate.h"
#include "PracticeTest.h"

#include "Component/helper/AppHelper.h"
#include "Train/ChooseTrainLayer.h"
#include "support/ScreenCover.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace {

using engine::Vec2;
using Page = TrainGameLayer;

// Screen points of the panels' buttons (their boxes are centred on the 640 x 960 screen).
const Vec2 kPauseButton(580, 895);
const Vec2 kPlayButton(320, 440);
const Vec2 kPauseReplayButton(480, 440);
// The same point serves both results: after a pass it leads to the next chapter, after a time-out
// it starts the chapter again.
const Vec2 kFinishReplayButton(440, 360);
const Vec2 kFinishHomeButton(200, 360);
const Vec2 kTipCloseButton(570, 670);

class ClockTest : public practicetest::PracticeTest {
protected:
    void SetUp() override {
        PracticeTest::SetUp();
        writeBoardTable();
    }
    // The division drops the milliseconds, so two readings in the same second are equal.
    static int64_t nowSeconds() { return AppHelper::currentTimeMillis() / 1000; }
    // Steps until the wall clock's whole seconds reach the value, then one frame more for the tick.
    void untilSecond(int64_t second) {
        // The clock is read again after each step, so the loop ends only if time moves on while
        // frames are stepped. A second that is already reached costs just the one frame below.
        while (nowSeconds() < second)
            steps(1);
        steps(1);
    }
    static std::string clockText(Page* page) {
        auto* time = dynamic_cast<engine::ui::Text*>(page->getRootNode()->findNodeByName("time"));
        return time ? time->getString() : "<no clock>";
    }
    static bool shown(engine::Node* root, const char* name) {
        engine::Node* n = root ? root->findNodeByName(name) : nullptr;
        return n && n->isVisible();
    }
    // For taps that another tap may follow. Where the state right after the tap matters, the tests
    // call tap() without this wait.
    void press(Vec2 point) {
        tap(point.x, point.y);
        seconds(0.6); // past the half-second lock
    }
    // Calls the handler directly with a loose button that has nothing but a name. No touch is
    // sent, so neither the button's place nor a screen lock over the page can stop it.
    static void click(Page* page, const char* name) {
        auto* button = engine::ui::Button::create();
        button->setName(name);
        page->onButtonClick(button, engine::ui::Widget::TouchEventType::ENDED);
    }
    // Looks at direct children only. It shows that a restart replaced the old page and did not put
    // a second one on top.
    template <class T> int countOnScene() {
        int n = 0;
        for (engine::Node* child : scene()->getChildren())
            if (dynamic_cast<T*>(child)) ++n;
        return n;
    }
};

TEST_F(ClockTest, AChapterPassedInTimeIsRecordedScoredAndUnlocksTheNext) {
    auto* store = engine::UserDefault::getInstance();
    const size_t magic = effects("sounds/ui/magic.mp3");
    Page* page = openBoard(1);
    // Read right after the board has opened, as the countdown begins there: at start + 5 the label
    // must show 25 - 5 = 20.
    const int64_t start = nowSeconds();
    EXPECT_EQ(clockText(page), "00:00:25");
    untilSecond(start + 5);
    EXPECT_EQ(clockText(page), "00:00:20");
    // Three stars give two lines, 0 to 1 and 1 to 2, which complete the figure of chapter 1.
    dragStars(page, {0, 1, 2});
    EXPECT_EQ(page->getPlayState(), Page::PlayState::Finished);
    EXPECT_TRUE(page->getIsPass());
    EXPECT_EQ(TrainManager::getInstance()->getPlayedChapters().count("1"), 1u);
    EXPECT_EQ(TrainManager::getInstance()->getUnlockTrain(), 2);
    // The default is true, so a false result proves that false was really stored and not that the
    // key is absent.
    EXPECT_FALSE(store->getBoolForKey("Checkpoint_1", true));
    EXPECT_TRUE(practiceMissionDone());
    EXPECT_TRUE(practicePlayed());
    EXPECT_EQ(effects("sounds/ui/magic.mp3"), magic + 1);
    // The score pop-up shows the chapter's score for a second; the clock label is back at 25 and stays.
    engine::Node* popup = uiChild(page, "excise_score");
    ASSERT_NE(popup, nullptr);
    auto* score = dynamic_cast<engine::ui::TextAtlas*>(popup->findNodeByName("score_number"));
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->getString(), "/40");
    engine::Node* finish = uiChild(page, "excise_finish");
    ASSERT_NE(finish, nullptr);
    EXPECT_TRUE(shown(finish, "pass"));
    EXPECT_TRUE(shown(finish, "next"));
    EXPECT_FALSE(shown(finish, "lose"));
    EXPECT_FALSE(shown(finish, "replay"));
    seconds(1.1);
    EXPECT_EQ(uiChild(page, "excise_score"), nullptr);
    // Longer than the whole 25 seconds: a clock still running would have ended the chapter by now.
    seconds(30);
    EXPECT_EQ(clockText(page), "00:00:25");
    EXPECT_EQ(page->getPlayState(), Page::PlayState::Finished);

    // The finish panel's replay leads to the next chapter.
    press(kFinishReplayButton);
    Page* next = onScene<Page>();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->getChapter(), 2);
    EXPECT_EQ(countOnScene<Page>(), 1);
}

// The arrow the finish panel shows after a pass answers a tap where it is drawn, and so does the replay
// mark after a time-out.
TEST_F(ClockTest, TheFinishPanelsMarksAnswerATapWhereTheyAreDrawn) {
    for (bool pass : {true, false}) {
        SCOPED_TRACE(pass ? "next" : "replay");
        Page* page = openBoard(1);
        // The time-out is called directly and needs no wait of 26 seconds. After a pass the mark
        // leads to chapter 2, after a time-out to chapter 1 again.
        if (pass)
            dragStars(page, {0, 1, 2});
        else
            page->countDownFinish();
        seconds(0.5);
        engine::Node* finish = uiChild(page, "excise_finish");
        ASSERT_NE(finish, nullptr);
        engine::Node* mark = finish->findNodeByName(pass ? "next_mark" : "replay_mark");
        ASSERT_NE(mark, nullptr);
        ASSERT_TRUE(shown(finish, pass ? "next" : "replay"));
        const engine::Size size = mark->getContentSize();
        // The point is taken from the drawn mark and not from the constants above, so it follows
        // the layout.
        press(mark->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)));
        Page* next = onScene<Page>();
        ASSERT_NE(next, nullptr);
        EXPECT_NE(next, page);
        EXPECT_EQ(next->getChapter(), pass ? 2 : 1);
        next->removeFromParent();
        // Forgets the pass of chapter 1, so the time-out case starts from the same progress.
        TrainManager::getInstance()->resetData();
    }
}

// The first pass stays in the manager's record of this run. The second one therefore brings no
// score pop-up and moves no unlock, yet still marks the daily mission and the route step.
TEST_F(ClockTest, ASecondPassInTheRunOnlyCountsForTheMissionAndTheRoute) {
    auto* store = engine::UserDefault::getInstance();
    Page* first = openBoard(1);
    dragStars(first, {0, 1, 2});
    first->removeFromParent();
    // Put back to 1 so that a second unlock would be seen: it would raise the number to 2 again.
    store->setIntegerForKey(TrainManager::kUnlockKey, 1);
    store->flush();
    // A new day for the missions and a new run for the route guide.
    store->deleteValueForKey(MissionManager::missionKey(MissionManager::kCompleteKey, 5).c_str());
    store->flush();
    freshGuides();
    // Makes sure the mission is open again; otherwise the check after the second pass would hold
    // from the first one.
    ASSERT_FALSE(practiceMissionDone());
    Page* again = openBoard(1);
    dragStars(again, {0, 1, 2});
    EXPECT_TRUE(again->getIsPass());
    EXPECT_EQ(uiChild(again, "excise_score"), nullptr) << "no pop-up";
    EXPECT_EQ(TrainManager::getInstance()->getUnlockTrain(), 1) << "no new record";
    EXPECT_NE(uiChild(again, "excise_finish"), nullptr);
    EXPECT_TRUE(practiceMissionDone());
    EXPECT_TRUE(practicePlayed());
    EXPECT_FALSE(store->getBoolForKey("Checkpoint_1", true));
}

// The limit lies below zero, not at it: after 25 seconds the label shows 0 and the chapter still
// runs, and it is lost at second 26, when 25 - 26 gives -1.
TEST_F(ClockTest, TheClockCountsDownAndTheChapterIsLostOnceLessThanNothingIsLeft) {
    const size_t deflate = effects("sounds/ui/deflate.mp3");
    Page* page = openBoard(1);
    const int64_t start = nowSeconds();
    // One of the two lines is drawn before the time-out, so a single further line would complete
    // the figure.
    dragStars(page, {0, 1});
    untilSecond(start + 15);
    EXPECT_EQ(clockText(page), "00:00:10");
    untilSecond(start + 16);
    EXPECT_EQ(clockText(page), "00:00:09");
    untilSecond(start + 25);
    EXPECT_EQ(clockText(page), "00:00:00");
    EXPECT_EQ(page->getPlayState(), Page::PlayState::Running);
    untilSecond(start + 26);
    EXPECT_EQ(page->getPlayState(), Page::PlayState::Finished);
    EXPECT_FALSE(page->getIsPass());
    EXPECT_EQ(effects("sounds/ui/deflate.mp3"), deflate + 1);
    engine::Node* finish = uiChild(page, "excise_finish");
    ASSERT_NE(finish, nullptr);
    EXPECT_TRUE(shown(finish, "lose"));
    EXPECT_TRUE(shown(finish, "replay"));
    EXPECT_FALSE(shown(finish, "pass"));
    EXPECT_FALSE(shown(finish, "next"));
    EXPECT_FALSE(practiceMissionDone());
    EXPECT_FALSE(practicePlayed());

    // The board under the lose panel takes no more lines: the figure cannot be passed after the time-out.
    dragStars(page, {1, 2});
    EXPECT_EQ(page->getDrawLineNum(), 1);
    EXPECT_TRUE(TrainManager::getInstance()->getPlayedChapters().empty());
    EXPECT_EQ(TrainManager::getInstance()->getUnlockTrain(), 1);

    // Replay starts the same chapter afresh.
    seconds(0.5);
    press(kFinishReplayButton);
    Page* fresh = onScene<Page>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, page);
    EXPECT_EQ(fresh->getChapter(), 1);
    EXPECT_EQ(fresh->getDrawLineNum(), 0);
    EXPECT_EQ(countOnScene<Page>(), 1);
}

TEST_F(ClockTest, PauseKeepsTheSecondsLeftUntilPlayResumes) {
    Page* page = openBoard(1);
    const int64_t start = nowSeconds();
    // 25 - 13 leaves the 12 seconds that the pause has to keep.
    untilSecond(start + 13);
    press(kPauseButton);
    ASSERT_EQ(page->getPlayState(), Page::PlayState::Paused);
    EXPECT_NE(page->getPauseNode(), nullptr);
    EXPECT_EQ(page->getLeftSeconds(), 12);
    // More than the 12 seconds left, so a clock that ran on during the pause would have ended the
    // chapter.
    seconds(20);
    EXPECT_EQ(clockText(page), "00:00:12");
    // A second pause while paused changes nothing; the board is still.
    click(page, "btn_pause");
    EXPECT_EQ(page->getLeftSeconds(), 12);
    dragStars(page, {0, 1});
    EXPECT_EQ(page->getDrawLineNum(), 0);
    seconds(0.6);

    // A plain tap, so the time left is read at once; the wait in press() could carry the clock
    // over into the next second.
    tap(kPlayButton.x, kPlayButton.y);
    EXPECT_EQ(page->getPlayState(), Page::PlayState::Running);
    EXPECT_EQ(page->leftTime(), 12);
    const int64_t resumed = nowSeconds();
    seconds(0.6);
    EXPECT_EQ(page->getPauseNode(), nullptr);
    EXPECT_EQ(uiChild(page, "excise_pause"), nullptr) << "the panel is gone after its out";
    // The end is counted from the resume and not from the start: 12 seconds on the label shows 0,
    // and one more second ends the chapter.
    untilSecond(resumed + 12);
    EXPECT_EQ(clockText(page), "00:00:00");
    EXPECT_EQ(page->getPlayState(), Page::PlayState::Running);
    untilSecond(resumed + 13);
    EXPECT_EQ(page->getPlayState(), Page::PlayState::Finished);
}

TEST_F(ClockTest, PauseBeforeTheClockStartsIsIgnoredAndPlayWithoutPauseToo) {
    // With the tips page marked as seen, the entry leads straight to Running. The page is created
    // by hand here, as openBoard() would return after the entry.
    engine::UserDefault::getInstance()->setBoolForKey(TrainGameLayer::kTipKey, false);
    Page* page = TrainGameLayer::create(1);
    show(page);
    steps(5);
    ASSERT_EQ(page->getPlayState(), Page::PlayState::Entering);
    // Play without a pause must not start the clock early, and pause must not leave a panel
    // behind; the full 25 seconds are still there once the entry is over.
    click(page, "btn_pause");
    click(page, "btn_play");
    EXPECT_EQ(page->getPauseNode(), nullptr);
    EXPECT_EQ(page->getPlayState(), Page::PlayState::Entering);
    steps(practicetest::PracticeTest::kEntryFrames);
    ASSERT_EQ(page->getPlayState(), Page::PlayState::Running);
    EXPECT_EQ(page->leftTime(), 25);
}

TEST_F(ClockTest, ThePausePanelRestartsTheChapterOrLeavesForTheChooser) {
    Page* page = openBoard(2);
    dragStars(page, {0, 1});
    press(kPauseButton);
    tap(kPauseReplayButton.x, kPauseReplayButton.y);
    Page* fresh = onScene<Page>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, page);
    EXPECT_EQ(fresh->getChapter(), 2);
    EXPECT_EQ(fresh->getDrawLineNum(), 0);
    // A pause during the entry is ignored, so the new page has to be running before its panel can
    // be opened.
    steps(kEntryFrames);
    press(kPauseButton);
    // The box's lower left corner is half its size from the screen's middle, at 320 - 270 = 50 and
    // 480 - 210 = 270. The button lies 110 and 170 further in, which gives the point 160, 440.
    tap(320 - 270 + 110, 480 - 210 + 170); // the panel's btn_home
    EXPECT_EQ(onScene<Page>(), nullptr);
    EXPECT_NE(onScene<ChooseTrainLayer>(), nullptr);
}

TEST_F(ClockTest, TheFinishPanelLeadsHomeAndThePassOfTheLastChapterToTheChooser) {
    Page* page = openBoard(1);
    dragStars(page, {0, 1, 2});
    seconds(0.5);
    press(kFinishHomeButton);
    EXPECT_EQ(onScene<Page>(), nullptr);
    EXPECT_NE(onScene<ChooseTrainLayer>(), nullptr);
    // Taken away so that the last check finds a chooser opened by the second half of the test and
    // not this one.
    onScene<ChooseTrainLayer>()->removeFromParent();

    Page* last = openBoard(5);
    // Called directly, without playing the chapter. From chapter 5 no further page is opened and
    // the chooser comes instead.
    last->startNextChpater(true);
    EXPECT_EQ(onScene<Page>(), nullptr);
    EXPECT_NE(onScene<ChooseTrainLayer>(), nullptr);
}

TEST_F(ClockTest, TheTipsPageShowsOncePerInstallAndTheClockWaitsForIt) {
    auto* store = engine::UserDefault::getInstance();
    Page* page = openBoard(1, false);
    EXPECT_EQ(page->getPlayState(), Page::PlayState::Tips);
    ASSERT_NE(uiChild(page, "little_game_tip"), nullptr);
    // The tip is marked as seen as soon as it shows, not when it is closed.
    EXPECT_FALSE(store->getBoolForKey(TrainGameLayer::kTipKey, true));
    seconds(30);
    EXPECT_EQ(clockText(page), "00:00:25");
    dragStars(page, {0, 1});
    EXPECT_EQ(page->getDrawLineNum(), 0) << "the board waits for the clock";
    // Noted before the tap, as closing the tip is what starts the clock: the full 25 seconds run
    // from here and the chapter is lost at second 26.
    const int64_t closed = nowSeconds();
    press(kTipCloseButton);
    EXPECT_EQ(uiChild(page, "little_game_tip"), nullptr);
    EXPECT_EQ(page->getPlayState(), Page::PlayState::Running);
    untilSecond(closed + 26);
    EXPECT_EQ(page->getPlayState(), Page::PlayState::Finished);
    page->removeFromParent();

    // Another chapter, to show that the mark holds for the whole game and not for one chapter.
    Page* second = openBoard(3, false);
    EXPECT_EQ(second->getPlayState(), Page::PlayState::Running);
    EXPECT_EQ(uiChild(second, "little_game_tip"), nullptr);
}

TEST_F(ClockTest, ATipsPageThatCannotBeShownStartsTheClockAndStaysDue) {
    // Two ways to fail: text that cannot be parsed, and a layout that parses but has nothing in
    // its root panel. Neither may leave the page waiting for a tip that cannot be closed.
    const char* broken[] = {"not a layout",
                            R"({"root": {"kind": "Panel", "name": "tips", "size": [640, 960]}})"};
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        writeText(TrainGameLayer::kTipLayout, text);
        engine::FileUtils::getInstance()->purgeCachedEntries();
        Page* page = openBoard(1, false);
        EXPECT_EQ(page->getPlayState(), Page::PlayState::Running);
        EXPECT_EQ(uiChild(page, "little_game_tip"), nullptr);
        // Not marked as seen, so the tip can still appear once its layout can be shown.
        EXPECT_TRUE(engine::UserDefault::getInstance()->getBoolForKey(TrainGameLayer::kTipKey, true));
        EXPECT_TRUE(logs().contains("the clock starts"));
        page->removeFromParent();
    }
}

TEST_F(ClockTest, ButtonsActByTheTextTheirNameContains) {
    Page* page = openBoard(1);
    click(page, "my_btn_last_one");
    EXPECT_NE(page->getChildByTag(AppHelper::kLockScreenTag), nullptr) << "other names lock and click";
    // Comes while the lock is still up, and must neither pause nor end the chapter.
    click(page, "something_else");
    EXPECT_EQ(page->getPlayState(), Page::PlayState::Running);
    seconds(0.6);
    EXPECT_EQ(page->getChildByTag(AppHelper::kLockScreenTag), nullptr);
    click(page, "x_btn_home_y");
    EXPECT_EQ(onScene<Page>(), nullptr);
    EXPECT_NE(onScene<ChooseTrainLayer>(), nullptr);
}

} // namespace

namespace {

// The tips page's shade and box at the design size and on a wider frame: 1000 x 750 fits the design's
// height, so the screen is 1280 x 960 design points.
struct TipFrame {
    int width, height;
    // The expected width in design points. When the height fits, it is width * 960 / height: 1000
    // * 960 / 750 = 1280, and 640 * 960 / 960 = 640.
    float screenWidth;
};

class TipShadeTest : public practicetest::PracticeTest, public ::testing::WithParamInterface<TipFrame> {
protected:
    engine::Size frameSize() const override {
        return {static_cast<float>(GetParam().width), static_cast<float>(GetParam().height)};
    }
    void SetUp() override {
        PracticeTest::SetUp();
        // Runs the app's own resolution set-up once the base fixture is ready and before a page is
        // opened, so the panels are laid out for the frame of this parameter.
        MainDelegate delegate;
        delegate._initialResolution();
    }
};

TEST_P(TipShadeTest, TheTipsPageCoversTheScreenWithItsBoxInTheMiddle) {
    TrainGameLayer* page = openBoard(1, false);
    ASSERT_NE(page, nullptr);
    engine::Node* tip = uiChild(page, "little_game_tip");
    ASSERT_NE(tip, nullptr);
    engine::Node* box = tip->findNodeByName("tip_bg");
    ASSERT_NE(box, nullptr);
    testsupport::expectCoversScreen(tip, box, GetParam().screenWidth);
    page->removeFromParent();
}

TEST_P(TipShadeTest, ThePausePanelCoversTheScreenWithItsBoxInTheMiddle) {
    TrainGameLayer* page = openBoard(1);
    ASSERT_NE(page, nullptr);
    // Opened by a direct call, as the tap points above are given for the 640 x 960 screen and one
    // of the frames is wider.
    page->showPauseCSB();
    engine::Node* pause = page->getPauseNode();
    ASSERT_NE(pause, nullptr);
    testsupport::expectCoversScreen(pause, pause->findNodeByName("pause_bg"), GetParam().screenWidth);
    page->removeFromParent();
}

TEST_P(TipShadeTest, TheFinishPanelCoversTheScreenWithItsBoxInTheMiddle) {
    // Both results are checked, since the same panel shows different parts after a pass and after
    // a time-out.
    for (bool pass : {true, false}) {
        SCOPED_TRACE(pass ? "passed" : "time out");
        TrainGameLayer* page = openBoard(1);
        ASSERT_NE(page, nullptr);
        page->passChapter(pass);
        engine::Node* finish = uiChild(page, "excise_finish");
        ASSERT_NE(finish, nullptr);
        testsupport::expectCoversScreen(finish, finish->findNodeByName("finish_bg"), GetParam().screenWidth);
        page->removeFromParent();
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, TipShadeTest,
                         ::testing::Values(TipFrame{640, 960, 640}, TipFrame{1000, 750, 1280}),
                         [](const ::testing::TestParamInfo<TipFrame>& param) {
                             // Gives names such as 1000x750. Test names may hold only letters,
                             // digits and underscores and must differ, so the sizes are joined by
                             // an x.
                             return std::to_string(param.param.width) + "x" +
                                    std::to_string(param.param.height);
                         });

} // namespace
