/*
 * Scrolls views by call and by simulated finger and checks where the inner container ends up and
 * which events were sent. The container's position is relative to the view and is zero or
 * negative: y runs from -1600 at the top to 0 at the bottom, x from 0 at the left to -700 at the
 * right. Timed scrolls advance with steps(), 60 of which make a second. Finger moves act at once,
 * but moves without a step between them have no time between them, which matters for the glide
 * after release.
 */
#include "UiTest.h"

#include "engine/events/Event.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"

using namespace engine;
using namespace engine::ui;
using uitest::Seen;
using T = Widget::TouchEventType;
using E = ScrollView::EventType;

namespace {

// A 300 x 400 view at (100, 100) over a 1000 x 2000 container.
class ScrollViewTest : public uitest::UiTest {
protected:
    // The listener is added last, so events holds nothing from the set-up itself. The view is not
    // on the stage yet; tests that need frames or touches call stage() first.
    ScrollView* view(ScrollView::Direction dir = ScrollView::Direction::VERTICAL) {
        ScrollView* s = ScrollView::create();
        s->setDirection(dir);
        s->setContentSize(Size(300, 400));
        s->setInnerContainerSize(Size(1000, 2000));
        s->setPosition(100, 100);
        s->addEventListener([this](Ref*, E type) { events.push_back(type); });
        return s;
    }
    size_t count(E type) const { return std::count(events.begin(), events.end(), type); }
    std::vector<E> events;
};

TEST_F(ScrollViewTest, StartsAtTheTopAndClampsItsRange) {
    ScrollView* s = view(ScrollView::Direction::BOTH);
    // The view starts with the top edges aligned: 400 - 2000 = -1600.
    EXPECT_EQ(s->getInnerContainerPosition(), Vec2(0, -1600));
    EXPECT_FLOAT_EQ(s->getScrolledPercentVertical(), 0);
    // Both values are above the range and clamp to 0; the next pair is below it and clamps to 300
    // - 1000 = -700 and -1600.
    s->setInnerContainerPosition(Vec2(50, 10));
    EXPECT_EQ(s->getInnerContainerPosition(), Vec2(0, 0));
    s->setInnerContainerPosition(Vec2(-5000, -5000));
    EXPECT_EQ(s->getInnerContainerPosition(), Vec2(-700, -1600));
    // A smaller container grows to the view; a new size keeps the top edge in place.
    s->setInnerContainerSize(Size(10, 10));
    EXPECT_EQ(s->getInnerContainerSize(), Size(300, 400));
    s->jumpToTop();
    // With the top edge kept in place the new position is 400 - 1000 = -600.
    s->setInnerContainerSize(Size(300, 1000));
    EXPECT_EQ(s->getInnerContainerPosition().y, -600);
}

// One timed scroll: the view's direction, the call that starts it and the container position it
// must reach. The call is a plain function pointer, so the lambdas in the cases cannot capture
// anything.
struct PercentCase {
    const char* what;
    ScrollView::Direction dir;
    void (*scroll)(ScrollView*);
    Vec2 end;
};
// Found by GoogleTest through the argument's namespace; without it a failing case would be printed
// as raw bytes.
inline void PrintTo(const PercentCase& c, std::ostream* os) {
    *os << c.what;
}

class ScrollToPercentTest : public ScrollViewTest, public ::testing::WithParamInterface<PercentCase> {};

TEST_P(ScrollToPercentTest, EndsAtTheRightInnerPositionOnTime) {
    const PercentCase& c = GetParam();
    ScrollView* s = view(c.dir);
    stage(s);
    Vec2 start = s->getInnerContainerPosition();
    c.scroll(s); // over 1 s
    steps(30);
    EXPECT_TRUE(s->isAutoScrolling()) << c.what;
    // Distances from the start are compared, so the same check fits vertical, horizontal and
    // diagonal scrolls.
    Vec2 half = s->getInnerContainerPosition();
    // Attenuated: more than half the way at half the time.
    EXPECT_GT((half - start).length(), (c.end - start).length() * 0.5f) << c.what;
    steps(30);
    EXPECT_FALSE(s->isAutoScrolling()) << c.what;
    EXPECT_TRUE(s->getInnerContainerPosition().fuzzyEquals(c.end, 0.01f)) << c.what;
    EXPECT_EQ(count(E::AUTOSCROLL_ENDED), 1u) << c.what;
    // Once ended, the scroll must not drift on or overshoot.
    steps(10);
    EXPECT_TRUE(s->getInnerContainerPosition().fuzzyEquals(c.end, 0.01f)) << c.what;
}

// Vertical percent counts from the top, so y = -1600 * (1 - p / 100): 50 gives -800 and 25 gives
// -1200. Horizontal percent counts from the left, so x = -700 * p / 100: 30 gives -210, and 150 is
// taken as 100, giving -700. An axis that is not scrolled keeps its start value.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScrollToPercentTest,
    ::testing::Values(
        PercentCase{"vertical 50", ScrollView::Direction::VERTICAL,
                    [](ScrollView* s) { s->scrollToPercentVertical(50, 1.0f, true); }, Vec2(0, -800)},
        PercentCase{"vertical 100 is the bottom", ScrollView::Direction::VERTICAL,
                    [](ScrollView* s) { s->scrollToPercentVertical(100, 1.0f, true); }, Vec2(0, 0)},
        PercentCase{"horizontal 30", ScrollView::Direction::HORIZONTAL,
                    [](ScrollView* s) { s->scrollToPercentHorizontal(30, 1.0f, true); }, Vec2(-210, -1600)},
        PercentCase{"right end", ScrollView::Direction::HORIZONTAL,
                    [](ScrollView* s) { s->scrollToRight(1.0f, true); }, Vec2(-700, -1600)},
        PercentCase{"both, beyond 100 is clamped", ScrollView::Direction::BOTH,
                    [](ScrollView* s) { s->scrollToPercentBothDirection(Vec2(150, 25), 1.0f, true); },
                    Vec2(-700, -1200)}),
    enginetest::ByWhat());

TEST_F(ScrollViewTest, JumpRightThenGlideLeft) {
    ScrollView* s = view(ScrollView::Direction::HORIZONTAL);
    stage(s);
    s->jumpToRight();
    // The jump and its event happen within the call; no step is needed.
    EXPECT_EQ(s->getInnerContainerPosition().x, -700);
    EXPECT_EQ(count(E::SCROLL_TO_RIGHT), 1u);
    // Two seconds are 120 steps, so the first 60 end somewhere on the way and the next 60 exactly
    // at the left edge.
    s->scrollToLeft(2.0f, true);
    steps(60);
    float x = s->getInnerContainerPosition().x;
    EXPECT_GT(x, -700);
    EXPECT_LT(x, 0);
    steps(60);
    EXPECT_EQ(s->getInnerContainerPosition().x, 0);
    EXPECT_EQ(count(E::SCROLL_TO_LEFT), 1u);
}

TEST_F(ScrollViewTest, LinearScrollIsHalfWayAtHalfTime) {
    ScrollView* s = view();
    stage(s);
    // Without attenuation the way from -1600 to 0 is covered evenly, which puts half the time at
    // -800.
    s->scrollToBottom(1.0f, false);
    steps(30);
    EXPECT_NEAR(s->getInnerContainerPosition().y, -800, 1);
}

// The view hands child calls on to its inner container, so lookups and counts see the row and not
// the container. Removing all children empties the container but must leave it attached, or the
// view could not scroll later children.
TEST_F(ScrollViewTest, ChildrenLiveInTheInnerContainer) {
    ScrollView* s = view();
    Node* item = Node::create();
    item->setName("row");
    s->addChild(item, 0, 1005);
    EXPECT_EQ(item->getParent(), s->getInnerContainer());
    EXPECT_EQ(s->getChildByTag(1005), item);
    EXPECT_EQ(s->getChildByName("row"), item);
    EXPECT_EQ(s->getChildrenCount(), 1);
    EXPECT_EQ(s->findNodeByName("row"), item);
    s->removeAllChildren();
    EXPECT_EQ(s->getChildrenCount(), 0);
    EXPECT_EQ(s->getInnerContainer()->getParent(), s);
}

TEST_F(ScrollViewTest, DragMovesTheContentAndBouncesBack) {
    ScrollView* s = view();
    s->setBounceEnabled(true);
    // With inertia off, the movement after release comes from the bounce alone.
    s->setInertiaScrollEnabled(false);
    stage(s);
    down(200, 300);
    steps(1);
    move(200, 200); // the finger pulls the content down by 100, beyond its top end
    EXPECT_EQ(s->getInnerContainerPosition().y, -1600 - 50); // beyond the top end: half speed
    up(200, 200);
    EXPECT_EQ(count(E::BOUNCE_TOP), 1u);
    // The way back takes no more than 18 steps, 0.3 seconds.
    steps(18);
    EXPECT_EQ(s->getInnerContainerPosition().y, -1600);
    // Without bounce the content stops at the end.
    s->setBounceEnabled(false);
    down(200, 300);
    move(200, 200);
    EXPECT_EQ(s->getInnerContainerPosition().y, -1600);
    // Moves count from the finger's last place, not from where it went down: 350 - 200 = 150 gives
    // -1450. The 100 points held back at the end are not made up for.
    move(200, 350);
    EXPECT_EQ(s->getInnerContainerPosition().y, -1450);
    up(200, 350);
}

TEST_F(ScrollViewTest, ReleaseAfterAFastDragGlidesOn) {
    ScrollView* s = view();
    stage(s);
    down(200, 150);
    for (int i = 1; i <= 8; ++i) {
        // The step gives each move a sixtieth of a second; without it the speed at release could
        // not be measured.
        steps(1);
        move(200, 150 + 20.f * i); // 20 points a frame: 1200 points a second
    }
    // The history is limited, and eight moves are enough to fill it.
    EXPECT_EQ(s->getTouchMoveHistory().size(), ScrollView::kTouchMoveHistory);
    for (const ScrollView::TouchMove& m : s->getTouchMoveHistory()) {
        EXPECT_EQ(m.delta, Vec2(0, 20));
        EXPECT_NEAR(m.seconds, 1 / 60.0, 1e-4);
    }
    float atRelease = s->getInnerContainerPosition().y;
    EXPECT_EQ(atRelease, -1600 + 160);
    up(200, 310);
    EXPECT_TRUE(s->isAutoScrolling());
    steps(60);
    // Starting speed 1200 points a second over the eased glide of one second: 400 points further.
    EXPECT_NEAR(s->getInnerContainerPosition().y, atRelease + 400, 0.5);
    // A finger that rests before letting go does not glide.
    down(200, 300);
    steps(1);
    move(200, 320);
    // A third of a second without a move uses up the speed of the last one.
    steps(20);
    up(200, 320);
    EXPECT_FALSE(s->isAutoScrolling());
}

TEST_F(ScrollViewTest, DragStartedOnAnInnerButtonScrollsAndCancelsTheButton) {
    ScrollView* s = view();
    Button* b = Button::create();
    // The name has to be set before record(), which copies it for the events.
    b->setName("btn_go");
    b->ignoreContentAdaptWithSize(false);
    b->setContentSize(Size(100, 100));
    // The container lies at (0, -1600) in a view at (100, 100): 150 + 0 + 100 = 250 and 1800 -
    // 1600 + 100 = 300.
    b->setPosition(150, 1800); // inner coordinates: shown at (250, 300) on screen
    record(b);
    s->addChild(b);
    stage(s);

    // A tap still reaches the button.
    down(250, 300);
    up(250, 300);
    EXPECT_EQ(seen(), (std::vector<Seen>{{"btn_go", T::BEGAN}, {"btn_go", T::ENDED}}));
    seen().clear();

    down(250, 300);
    move(250, 303); // under the threshold: the button keeps its press, the content stays
    EXPECT_TRUE(b->isHighlighted());
    EXPECT_EQ(s->getInnerContainerPosition().y, -1600);
    // This move passes the threshold. The content follows by 330 - 303 = 27, leaving out the 3
    // points moved before, and the button receives this MOVED before its CANCELLED.
    move(250, 330);
    EXPECT_FALSE(b->isHighlighted());
    EXPECT_EQ(s->getInnerContainerPosition().y, -1600 + 27);
    up(250, 330);
    EXPECT_EQ(
        seen(),
        (std::vector<Seen>{
            {"btn_go", T::BEGAN}, {"btn_go", T::MOVED}, {"btn_go", T::MOVED}, {"btn_go", T::CANCELLED}}));
}

// A scroll view whose own finger handling is replaced, as a tool tray does.
class Tray : public ScrollView {
public:
    // Needed because ScrollView::create() would make a plain view without the override.
    static Tray* create() {
        auto* t = new Tray();
        t->init();
        t->autorelease();
        return t;
    }
    // Takes over the sideways part of the move and drops the vertical one. There is no threshold
    // here, so even the first move scrolls by its full length.
    void handleMoveLogic(Touch* touch) override {
        float dx = touch->getLocation().x - touch->getPreviousLocation().x;
        scrollChildren(Vec2(dx, 0));
        gatherTouchMove(Vec2(dx, 0));
        ++moves;
    }
    int moves = 0;
};

TEST_F(ScrollViewTest, OverriddenMoveHandlingIsUsed) {
    Tray* t = Tray::create();
    t->setDirection(ScrollView::Direction::HORIZONTAL);
    t->setContentSize(Size(300, 100));
    t->setInnerContainerSize(Size(3000, 100));
    stage(t);
    down(200, 50);
    move(150, 50);
    move(100, 60);
    EXPECT_EQ(t->moves, 2);
    // Two moves of -50 each; the 10 points upwards in the second one have no effect.
    EXPECT_EQ(t->getInnerContainerPosition().x, -100);
    up(100, 60);
}

TEST_F(ScrollViewTest, ScrollBarFollowsTheContentWhenOn) {
    ScrollView* s = view();
    stage(s);
    Sprite* bar = s->getVerticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    // A fifth of the content is in view: the bar is a fifth of the track, at the top.
    EXPECT_NEAR(bar->getContentSize().height, 396 * 0.2f, 0.01);
    EXPECT_NEAR(bar->getPositionY() + bar->getContentSize().height, 398, 0.01);
    auto lit = [](const Color4B& c) { return c.r + c.g + c.b > 0; };
    // The view has no children, so lit pixels at its right edge can come from the bar alone. The
    // strip from y 420 to 498 lies within the bar.
    EXPECT_GT(countPixels(Rect(394, 100 + 320, 6, 78), lit), 0);
    s->jumpToBottom();
    EXPECT_NEAR(bar->getPositionY(), 2, 0.01);
    s->setScrollBarEnabled(false);
    // The bar's pixels are gone only after a new frame has been drawn.
    drawFrame();
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(countPixels(Rect(390, 100, 10, 400), lit), 0);
    EXPECT_FALSE(s->getHorizontalScrollBar()->isVisible());
}

} // namespace
