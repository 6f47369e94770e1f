/*
 * Adds tabs with three button images to a TapControlView and checks clicking, layout and removal.
 * tab() points each new tab at the view, and a click makes the view reset the other tabs and call
 * clickCallBack, which the fixture records in clicks. Adding or removing a tab only marks the
 * layout as needed; the tabs move when the next frame is drawn. Tests that tap or compare
 * positions therefore draw a frame first.
 */
#include "widgets/TapControlView.h"
#include "widgets/TapToggle.h"

#include "engine/base/RefPtr.h"
#include "engine/platform/HeadlessGLView.h"
#include "engine/ui/Button.h"
#include "support/GLTest.h"

namespace {

using engine::Size;
using engine::Vec2;

class TapToggleTest : public enginetest::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        normal = writeImage("normal.png", 80, 40, engine::Color4B(200, 200, 200, 255));
        clicked = writeImage("clicked.png", 80, 40, engine::Color4B(255, 0, 0, 255));
        disabled = writeImage("disabled.png", 80, 40, engine::Color4B(60, 60, 60, 255));
        tabs = TapControlView::create(TapControlView::HORIZONTAL);
        tabs->setPosition(100, 500);
        tabs->clickCallBack = [this](TapToggle* t) { clicks.push_back(t); };
        show(tabs);
        drawFrame(); // the scene starts running
    }

    // The tab knows the view but is not in it until appendTapToggle is called, so a bare tab()
    // also serves as a foreign tab.
    TapToggle* tab() {
        TapToggle* t = TapToggle::create(normal, clicked, disabled);
        t->controlView = tabs;
        return t;
    }
    // A clicked tab is known by its button's normal image, which is then the clicked one.
    bool isClicked(TapToggle* t) const { return t->getButton()->getNormalFile() == clicked; }

    std::string normal, clicked, disabled;
    TapControlView* tabs = nullptr;
    std::vector<TapToggle*> clicks;
};

TEST_F(TapToggleTest, ATabStartsNormalWithItsButtonsSize) {
    TapToggle* t = tab();
    ASSERT_NE(t->getButton(), nullptr);
    EXPECT_FALSE(isClicked(t));
    EXPECT_EQ(t->getButton()->getDisabledFile(), disabled);
    EXPECT_TRUE(t->getButton()->isPressedActionEnabled());
    EXPECT_EQ(t->getContentSize(), Size(80, 40));
    EXPECT_FALSE(t->getIsDisabled());
}

TEST_F(TapToggleTest, AppendingTwiceKeepsOneEntry) {
    TapToggle* t = tab();
    tabs->appendTapToggle(t, false);
    // The second call is ignored as a whole: it asks for a clicked tab, yet no click is reported.
    tabs->appendTapToggle(t, true);
    EXPECT_EQ(tabs->getToggles().size(), 1u);
    EXPECT_EQ(tabs->getChildrenCount(), 1);
    EXPECT_TRUE(clicks.empty());
}

TEST_F(TapToggleTest, AppendingClickedResetsTheOthersAndReportsOnce) {
    TapToggle* a = tab();
    TapToggle* b = tab();
    tabs->appendTapToggle(a, true);
    EXPECT_TRUE(isClicked(a));
    tabs->appendTapToggle(b, true);
    EXPECT_TRUE(isClicked(b));
    EXPECT_FALSE(isClicked(a));
    // Only the two clicks are reported, in order. The reset of a when b takes over is silent.
    EXPECT_EQ(clicks, (std::vector<TapToggle*>{a, b}));
}

TEST_F(TapToggleTest, TappingANormalTabClicksItAndTheViewResetsTheOthers) {
    TapToggle* a = tab();
    TapToggle* b = tab();
    TapToggle* c = tab();
    tabs->appendTapToggle(a, true);
    tabs->appendTapToggle(b, false);
    tabs->appendTapToggle(c, false);
    c->setDisabledBtn();
    drawFrame(); // layout: a at x 100, b at 180, c at 260 on screen
    // Appending a as clicked has already reported once, so the list is emptied before the taps.
    clicks.clear();

    // The middle of b, which covers x 180 to 260 and y 500 to 540.
    view()->touchBeganAt(1, Vec2(220, 520));
    view()->touchEndedAt(1, Vec2(220, 520));
    EXPECT_TRUE(isClicked(b));
    EXPECT_FALSE(isClicked(a));
    EXPECT_EQ(clicks, std::vector<TapToggle*>{b});
    // The disabled tab kept its look and ignores taps.
    EXPECT_TRUE(c->getIsDisabled());
    EXPECT_FALSE(c->getButton()->isEnabled());
    drawFrame();
    view()->touchBeganAt(2, Vec2(300, 520));
    view()->touchEndedAt(2, Vec2(300, 520));
    EXPECT_EQ(clicks, std::vector<TapToggle*>{b});
    // A tap on the clicked tab does nothing.
    view()->touchBeganAt(3, Vec2(220, 520));
    view()->touchEndedAt(3, Vec2(220, 520));
    EXPECT_EQ(clicks, std::vector<TapToggle*>{b});

    c->setEnabledBtn();
    EXPECT_FALSE(c->getIsDisabled());
    EXPECT_TRUE(c->getButton()->isEnabled());
}

TEST_F(TapToggleTest, ClickOnADisabledOrForeignTabReportsNothing) {
    TapToggle* a = tab();
    tabs->appendTapToggle(a, false);
    a->setDisabledBtn();
    // Calls the view directly, past the button, so the view itself has to turn down a disabled tab
    // and one it does not hold.
    tabs->onToggleClick(a);
    tabs->onToggleClick(tab());
    EXPECT_TRUE(clicks.empty());
}

TEST_F(TapToggleTest, TabsAreLaidOutOnWholeNumbers) {
    std::vector<TapToggle*> row;
    for (int i = 0; i < 3; ++i) {
        row.push_back(tab());
        tabs->appendTapToggle(row.back(), false);
        // The size changes after the append but before the frame, and the layout uses the size it
        // finds when it runs.
        row.back()->setContentSize(Size(80.6f, 40.5f));
    }
    drawFrame();
    EXPECT_EQ(row[0]->getPosition(), Vec2(0, 0));
    EXPECT_EQ(row[1]->getPosition(), Vec2(80, 0));
    // Each width is cut to a whole number before it is added: 80 + 80 = 160. Cutting only the sum
    // of 161.2 would give 161.
    EXPECT_EQ(row[2]->getPosition(), Vec2(160, 0));
    EXPECT_EQ(row[2]->getAnchorPoint(), Vec2::ANCHOR_BOTTOM_LEFT);
    // The view keeps its own size, although the three tabs reach past x 240.
    EXPECT_EQ(tabs->getContentSize(), Size(100, 100));
    EXPECT_FALSE(tabs->isLayoutNeeded());

    TapControlView* column = TapControlView::create(TapControlView::VERTICAL);
    show(column);
    std::vector<TapToggle*> col;
    for (int i = 0; i < 3; ++i) {
        col.push_back(tab());
        column->appendTapToggle(col.back(), false);
        col.back()->setContentSize(Size(80.6f, 40.5f));
    }
    drawFrame();
    EXPECT_EQ(col[0]->getPosition(), Vec2(-80.6f, 0));
    // In a column the heights are cut in the same way, from 40.5 to 40, and the tabs go downwards.
    // The x offset is the full width, uncut.
    EXPECT_EQ(col[1]->getPosition(), Vec2(-80.6f, -40));
    EXPECT_EQ(col[2]->getPosition(), Vec2(-80.6f, -80));
    EXPECT_EQ(col[2]->getAnchorPoint(), Vec2::ANCHOR_TOP_RIGHT);
}

TEST_F(TapToggleTest, RemovalByPointerOrNameAndAMissCancelsAPendingLayout) {
    TapToggle* a = tab();
    TapToggle* b = tab();
    b->setName("second");
    tabs->appendTapToggle(a, false);
    tabs->appendTapToggle(b, false);
    // Clears the layout asked for by the two appends, so that the flag checked after the removal
    // can only come from the removal.
    drawFrame();
    engine::RefPtr<TapToggle> keep(b); // the view held the only reference
    tabs->removeTapToggle("second");
    EXPECT_EQ(tabs->getToggles().size(), 1u);
    EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_TRUE(tabs->isLayoutNeeded());

    TapToggle* c = tab();
    tabs->appendTapToggle(c, false); // would go to x 80
    tabs->removeTapToggle(tab());    // not held: nothing removed, the pending layout is dropped
    EXPECT_EQ(tabs->getToggles().size(), 2u);
    EXPECT_FALSE(tabs->isLayoutNeeded());
    drawFrame();
    // The frame drew without a layout, so c is still where it was created and not at x 80.
    EXPECT_EQ(c->getPosition(), Vec2(0, 0));
    tabs->removeTapToggle(a);
    EXPECT_EQ(tabs->getToggles().size(), 1u);
    tabs->removeTapToggle("nobody");
    EXPECT_EQ(tabs->getToggles().size(), 1u);
}

// The view ignores a new anchor point, so its tabs keep their place relative to its position.
TEST_F(TapToggleTest, TheViewsAnchorPointNeverChanges) {
    Vec2 before = tabs->getAnchorPoint();
    tabs->setAnchorPoint(Vec2(0.5f, 0.5f));
    EXPECT_EQ(tabs->getAnchorPoint(), before);
}

} // namespace
