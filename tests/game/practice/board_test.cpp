/*
 * Plays the practice board with simulated fingers and checks the lines joined, the drag line under
 * a star, undo and the end of a chapter. The fixture swaps in a small table with known star
 * positions, so a test opens a chapter, touches its stars' screen points and reads the page's
 * state. A join happens while the finger moves onto a star, not when it lifts, and the star
 * reached becomes the current one, where the next drag must start until an undo clears it. Tests
 * that open several pages remove each one and reset the practice data before the next.
 */
#include "PracticeTest.h"

#include "engine/ui/Scale9Sprite.h"

#include <vector>

namespace {

using engine::Vec2;
using Page = TrainGameLayer;

class BoardTest : public practicetest::PracticeTest {
protected:
    void SetUp() override {
        PracticeTest::SetUp();
        // Must follow the base set-up, which loads the shipped tables; the board table then
        // replaces them. The base tear-down deletes it and reads the shipped ones again.
        writeBoardTable();
    }
    // Takes the star's first child as its drag line, and null when the star has no children. The
    // star index is not checked.
    static engine::Node* dragLine(Page* page, int star) {
        const auto& children = page->getStarList()[star]->getChildren();
        return children.empty() ? nullptr : children.at(0);
    }
    // Drawn lines are found by name, numbered from 1 in the order drawn, so the newest line's
    // number equals getDrawLineNum().
    static bool hasDrawnLine(Page* page, int number) {
        return page->getStarLayer()->getChildByName("draw_line_no_action_" + std::to_string(number)) !=
               nullptr;
    }
};

// Stars are dot indices from 0, chapters count from 1, and lines is the total after all the
// gestures.
struct JoinCase {
    const char* what;
    int chapter;
    std::vector<std::vector<int>> gestures; // each a drag through these stars
    int lines;
    bool complete;
};

// In chapter 3, dots 1 and 4 share the point (300,400), so touching it may mean either. The drag
// 0, 1, 3, 2, 1, 5, 6 therefore draws 0-1, 4-3, 3-2, 2-1, 4-5 and 5-6: six lines, each a pair of
// list neighbours.
TEST_F(BoardTest, OnlyNeighboursJoinEachPairOnceAndCrossingPointsBranch) {
    const JoinCase cases[] = {
        {"a star two places on is refused", 1, {{0, 2}}, 0, false},
        {"neighbours in order complete the row", 1, {{0, 1, 2}}, 2, true},
        {"the list runs both ways", 1, {{2, 1, 0}}, 2, true},
        {"a pair is drawn once in either direction", 1, {{0, 1, 0}}, 1, false},
        {"the next drag goes on from the current star", 1, {{0, 1}, {1, 2}}, 2, true},
        {"a closed figure returns to its start", 2, {{0, 1, 2, 3, 4}}, 4, true},
        {"through the crossing point in list order", 3, {{0, 1, 2, 3, 4, 5, 6}}, 6, true},
        {"the crossing point branches to either of its neighbours", 3, {{0, 1, 3, 2, 1, 5, 6}}, 6, true},
        {"fifteen stars need all fourteen lines",
         4,
         {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
         13,
         false},
        {"fourteen lines complete fifteen stars",
         4,
         {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
         14,
         true},
    };
    // Indexed by chapter, with entry 0 as filler. The need is one less than the number of dots,
    // repeated points included: chapter 3 has seven dots and needs 6.
    const int needed[] = {0, 2, 4, 6, 14, 0};
    for (const JoinCase& c : cases) {
        SCOPED_TRACE(c.what);
        Page* page = openBoard(c.chapter);
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(page->getPlayState(), Page::PlayState::Running);
        EXPECT_EQ(page->getNeedLineNum(), needed[c.chapter]);
        for (const auto& gesture : c.gestures) {
            std::vector<Vec2> points;
            for (int star : gesture)
                points.push_back(page->dotScreenPos(star));
            glView()->touchBeganAt(1, points.front());
            for (size_t i = 1; i < points.size(); ++i)
                glView()->touchMovedAt(1, points[i]);
            glView()->touchEndedAt(1, points.back());
        }
        EXPECT_EQ(page->getDrawLineNum(), c.lines);
        EXPECT_EQ(page->getIsPass(), c.complete);
        EXPECT_EQ(page->getPlayState() == Page::PlayState::Finished, c.complete);
        for (int n = 1; n <= c.lines; ++n)
            EXPECT_TRUE(hasDrawnLine(page, n)) << n;
        // A refused or repeated join must not leave a line behind that the count misses.
        EXPECT_FALSE(hasDrawnLine(page, c.lines + 1));
        page->removeFromParent();
        TrainManager::getInstance()->resetData();
    }
}

TEST_F(BoardTest, ADragCanOnlyBeginOnTheCurrentStar) {
    Page* page = openBoard(1);
    dragStars(page, {0, 1});
    ASSERT_EQ(page->getCurStar(), page->getStarList()[1]);
    // The resting width is measured rather than written as a number, so the test does not depend
    // on the picture's size.
    const float rest = dragLine(page, 1)->getContentSize().width;
    // From star 0 towards an empty spot: not claimed, so star 1's drag line stays at rest.
    glView()->touchBeganAt(1, page->dotScreenPos(0));
    glView()->touchMovedAt(1, Vec2(300, 600));
    EXPECT_FLOAT_EQ(dragLine(page, 1)->getContentSize().width, rest);
    glView()->touchEndedAt(1, Vec2(300, 600));
    // From star 1 the drag line follows the finger, turned towards it, and shrinks back on release.
    glView()->touchBeganAt(1, page->dotScreenPos(1));
    glView()->touchMovedAt(1, Vec2(300, 600));
    engine::Node* line = dragLine(page, 1);
    // Star 1 stands at (300,300) and the finger at (300,600), so the line is 300 long. It lies
    // along x when unturned, and pointing to greater y is a turn of -90.
    EXPECT_FLOAT_EQ(line->getContentSize().width, 300);
    EXPECT_NEAR(line->getRotation(), -90, 0.001);
    EXPECT_EQ(page->getDrawLineNum(), 1);
    glView()->touchEndedAt(1, Vec2(300, 600));
    EXPECT_FLOAT_EQ(line->getContentSize().width, rest);
    // The star that was left lost its drag line; the one reached has its own.
    EXPECT_EQ(dragLine(page, 0), nullptr);
    EXPECT_NE(dragLine(page, 2), nullptr);
}

// The star a completing line reaches keeps its drag line, shrunk back to the dot picture's size on release
// (only the star the line left loses its own).
TEST_F(BoardTest, TheLastStarKeepsItsRestingDragLine) {
    struct Case {
        int chapter;
        std::vector<int> stars;
        int last;
    };
    const Case cases[] = {
        {1, {0, 1, 2}, 2}, {1, {2, 1, 0}, 0}, {4, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, 14}};
    // A fresh sprite of the dot picture gives the size that a drag line must shrink back to.
    auto* dot = engine::ui::Scale9Sprite::create("content/public/dot1.png");
    ASSERT_NE(dot, nullptr);
    const engine::Size rest = dot->getContentSize();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.last);
        Page* page = openBoard(c.chapter);
        ASSERT_NE(page, nullptr);
        std::vector<Vec2> points;
        for (int star : c.stars)
            points.push_back(page->dotScreenPos(star));
        glView()->touchBeganAt(1, points.front());
        for (size_t i = 1; i < points.size(); ++i)
            glView()->touchMovedAt(1, points[i]);
        // Checked before the finger lifts: the last move alone completes the figure, and the
        // release must still tidy up the drag line although play is over.
        ASSERT_TRUE(page->getIsPass());
        engine::Node* line = dragLine(page, c.last);
        ASSERT_NE(line, nullptr) << "the last star's drag line";
        glView()->touchEndedAt(1, points.back());
        // Compares the node itself, so a drag line removed and built anew on release would fail.
        EXPECT_EQ(dragLine(page, c.last), line);
        EXPECT_FLOAT_EQ(line->getContentSize().width, rest.width);
        EXPECT_FLOAT_EQ(line->getContentSize().height, rest.height);
        EXPECT_EQ(dragLine(page, c.stars[c.stars.size() - 2]), nullptr) << "the star the line left";
        page->removeFromParent();
        TrainManager::getInstance()->resetData();
    }
}

TEST_F(BoardTest, DrawnLinesJoinTheStarsOnScreen) {
    Page* page = openBoard(1);
    drawScreenFrame();
    // Halfway between star 0 at (100,300) and star 1 at (300,300). Sampled before the drag, when
    // only the guide line is there, and used again below for the untouched half of the row.
    const engine::Color4B before = pixelAt(200, 300);
    const size_t joins = effects("sounds/ui/Match gems 1.mp3");
    dragStars(page, {0, 1});
    drawScreenFrame();
    const engine::Color4B after = pixelAt(200, 300);
    EXPECT_FALSE(enginetest::colorNear(after, before, 10)) << "the drawn line covers the guide line";
    EXPECT_TRUE(enginetest::colorNear(after, engine::Color4B(255, 111, 165, 255), 40))
        << "pink, as the dot picture";
    auto* line = dynamic_cast<engine::ui::Scale9Sprite*>(
        page->getStarLayer()->getChildByName("draw_line_no_action_1"));
    ASSERT_NE(line, nullptr);
    // The stars are 300 - 100 = 200 apart, and the line is placed by its middle, (200,300).
    EXPECT_FLOAT_EQ(line->getContentSize().width, 200);
    EXPECT_EQ(line->getPosition(), Vec2(200, 300));
    EXPECT_NEAR(line->getRotation(), 180, 0.001);
    EXPECT_EQ(effects("sounds/ui/Match gems 1.mp3"), joins + 1);
    // Between stars 1 and 2 only the guide line shows.
    EXPECT_TRUE(enginetest::colorNear(pixelAt(400, 300), before, 10));
}

TEST_F(BoardTest, UndoRemovesTheNewestLineAndFreesTheStart) {
    // Chapter 4 needs fourteen lines, so the few drawn here never finish the page and undo stays
    // possible.
    Page* page = openBoard(4);
    dragStars(page, {0, 1, 2, 3});
    ASSERT_EQ(page->getDrawLineNum(), 3);
    ASSERT_EQ(dragLine(page, 2), nullptr);
    page->removeLine();
    EXPECT_EQ(page->getDrawLineNum(), 2);
    EXPECT_FALSE(hasDrawnLine(page, 3));
    EXPECT_TRUE(hasDrawnLine(page, 2));
    EXPECT_EQ(page->getCurStar(), nullptr);
    // A key holds the two dot indices of a line. Undo must drop the key with the line, or the pair
    // would count as already drawn and be refused later.
    EXPECT_EQ(page->getLineKeyList(), (std::vector<std::string>{"0_1", "1_2"}));
    // The start star of the removed line has its drag line back, in place under the star.
    engine::Node* line = dragLine(page, 2);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->getTag(), Page::kDragLineTag);
    // Anchored at the middle of its left edge, the line grows away from the star when its width
    // changes.
    EXPECT_EQ(line->getAnchorPoint(), Vec2(0, 0.5f));
    // Any star may start the next drag; the line 2 -> 3 is allowed again and takes number 3.
    dragStars(page, {10, 11});
    EXPECT_EQ(page->getDrawLineNum(), 3);
    EXPECT_TRUE(hasDrawnLine(page, 3));
    page->removeLine();
    dragStars(page, {2, 3});
    EXPECT_EQ(page->getDrawLineNum(), 3);
    EXPECT_EQ(page->getLineKeyList().back(), "2_3");
    // The button undoes too, then locks the page for half a second.
    tap(580, 70);
    EXPECT_EQ(page->getDrawLineNum(), 2);
    EXPECT_NE(page->getChildByTag(AppHelper::kLockScreenTag), nullptr);
    seconds(0.6);
    EXPECT_EQ(page->getChildByTag(AppHelper::kLockScreenTag), nullptr);
    // With nothing left to undo nothing changes.
    page->removeLine();
    page->removeLine();
    EXPECT_EQ(page->getDrawLineNum(), 0);
    page->removeLine();
    EXPECT_EQ(page->getDrawLineNum(), 0);
    EXPECT_TRUE(page->getLineKeyList().empty());
}

TEST_F(BoardTest, MovesWithoutACurrentStarAndASecondFingersUndoAreHarmless) {
    Page* page = openBoard(1);
    // A move that no star claimed, and one after an undo from a second finger cleared the current star.
    glView()->touchBeganAt(1, Vec2(320, 800));
    glView()->touchMovedAt(1, page->dotScreenPos(1));
    glView()->touchEndedAt(1, page->dotScreenPos(1));
    EXPECT_EQ(page->getDrawLineNum(), 0);
    glView()->touchBeganAt(1, page->dotScreenPos(0));
    glView()->touchMovedAt(1, page->dotScreenPos(1));
    // Finger 1 is still down on star 1 when finger 2 presses undo. The only line goes and the
    // current star becomes null, so finger 1's next move has no star to draw from.
    tap(580, 70, 2);
    EXPECT_EQ(page->getCurStar(), nullptr);
    glView()->touchMovedAt(1, page->dotScreenPos(2));
    glView()->touchEndedAt(1, page->dotScreenPos(2));
    EXPECT_EQ(page->getDrawLineNum(), 0);
    EXPECT_FALSE(logs().contains("Assert failed"));
}

TEST_F(BoardTest, AChapterWithOneStarHasNoLinesAndEndsOnlyByTheClock) {
    Page* page = openBoard(5);
    EXPECT_EQ(page->getStarList().size(), 1u);
    EXPECT_EQ(page->getNeedLineNum(), 0);
    // Press and move on the same star. With 0 lines needed and 0 drawn, the counts already match,
    // yet this must not finish the page.
    dragStars(page, {0, 0});
    EXPECT_EQ(page->getPlayState(), Page::PlayState::Running);
    // Long enough for the chapter's time to run out. Ending by the clock is no pass, even with no
    // line left to draw.
    seconds(27);
    EXPECT_EQ(page->getPlayState(), Page::PlayState::Finished);
    EXPECT_FALSE(page->getIsPass());
}

} // namespace
