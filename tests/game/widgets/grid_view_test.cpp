/*
 * Drives a GridView with touches sent to the GLView and counted director steps, then checks cell
 * events, scroll states and container positions. A test has to call makeGrid before it uses grid
 * or adapter. The click callback writes into the adapter's event list, so one comparison covers
 * the order of cell events and clicks; scroll states go to a list of their own. Cell and click
 * indices are 1-based. A vertical grid at rest has its container at y 300 and offset 0, so the
 * offset is containerY() minus 300.
 */
#include "AppFramework/NodeExpanded/GridView.h"
#include "widgets/Adapter.h"

#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/platform/GLView.h"
#include "support/EngineTest.h"

#include <string>
#include <vector>

namespace {

using engine::Node;
using engine::Size;
using engine::Vec2;

// Records the cell events with the 1-based cell index.
class RecordingAdapter : public Adapter {
public:
    explicit RecordingAdapter(GridView* grid) : Adapter(grid) {}
    std::vector<std::string> events;

    // Down, up and cancel run the base handler before recording, so the adapter's own behaviour
    // stays part of the test. The long-click, view and refresh handlers only record.
    void itemDown(Node* n) override {
        Adapter::itemDown(n);
        record("down", n);
    }
    void itemUp(Node* n) override {
        Adapter::itemUp(n);
        record("up", n);
    }
    void itemCancel(Node* n) override {
        Adapter::itemCancel(n);
        record("cancel", n);
    }
    void itemLongClick(Node* n) override { record("long", n); }
    void itemView(Node* n, long index) override { viewed.push_back(index), (void)n; }
    void itemRefresh(Node*, long index) override { refreshed.push_back(index); }
    std::vector<long> viewed, refreshed;

private:
    // The node is looked up in _cells when the event arrives, so it must still be held then.
    // Position 2 is logged as "down3".
    void record(const char* what, Node* n) {
        events.push_back(what + std::to_string(_cells.getIndex(n) + 1));
    }
};

// A 200 x 300 grid centred at (320, 480): its view spans x 220..420, y 330..630 on screen.
class GridViewTest : public enginetest::EngineTest {
protected:
    // The scene gets one frame before a test adds a grid, so step counts start with the grid's
    // first update.
    void SetUp() override {
        EngineTest::SetUp();
        scene = engine::Scene::create();
        director()->runWithScene(scene);
        director()->step(1);
    }

    static engine::Director* director() { return engine::Director::getInstance(); }
    static engine::GLView* view() { return director()->getOpenGLView(); }

    // Points grid and adapter at a new pair; an earlier grid stays in the scene until a test
    // removes it. The gap of 10 set here is the 10 * (n - 1) term in the expected heights: five
    // cells of height 100 give 5 * 64 + 40 = 360.
    GridView* makeGrid(GridView::Direction direction, int cellCount, Size cell = Size(200, 100)) {
        grid = GridView::create(Size(200, 300));
        grid->setDirection(direction, 1);
        grid->setVSpace(10);
        grid->setPosition(320, 480);
        adapter = new RecordingAdapter(grid);
        adapter->release(); // held by the grid
        engine::Vector<Node*> cells;
        for (int i = 0; i < cellCount; ++i) {
            Node* n = Node::create();
            n->setContentSize(cell);
            cells.pushBack(n);
        }
        adapter->setDatas(cells);
        grid->setOnItemClick([this](GridView* g, long index) {
            EXPECT_EQ(g, grid);
            adapter->events.push_back("click" + std::to_string(index));
        });
        grid->setScrollCallback([this](GridView::ScrollState s, float) { states.push_back(s); });
        scene->addChild(grid);
        // Laying out now lets a test touch or measure cells without stepping a frame first.
        grid->doLayout();
        return grid;
    }

    float containerY() const { return grid->getContainer()->getPositionY(); }
    float containerX() const { return grid->getContainer()->getPositionX(); }

    // A drag from `from` in `steps` equal moves of `delta`.
    void drag(Vec2 from, Vec2 delta, int steps, intptr_t id = 1) {
        // The finger stays down, so the caller must end the touch, at the last point if the
        // release is to add no movement. Points are computed from the start: y 440 with delta 4
        // and 3 steps gives 444, 448 and 452.
        view()->touchBeganAt(id, from);
        for (int i = 1; i <= steps; ++i)
            view()->touchMovedAt(id, from + delta * static_cast<float>(i));
    }

    engine::Scene* scene = nullptr;
    GridView* grid = nullptr;
    RecordingAdapter* adapter = nullptr;
    // Grows through the whole test, drags included; clear it before an action whose states are
    // checked alone.
    std::vector<GridView::ScrollState> states;
};

using Events = std::vector<std::string>;

TEST_F(GridViewTest, TapOnACellGivesDownUpAndClickWithItsIndex) {
    makeGrid(GridView::VERTICAL, 5);
    // Cell 3's centre (overlapping cells: the first in index order wins).
    Vec2 p(320, 440);
    // The five centres lie at screen y 580, 510, 440, 370 and 300: the first is 50 below the
    // view's top edge at 630, the others follow 70 apart.
    view()->touchBeganAt(1, p);
    EXPECT_EQ(adapter->events, Events({"down3"}));
    view()->touchMovedAt(1, p + Vec2(3, 4)); // 5 px: still a tap
    view()->touchMovedAt(1, p + Vec2(6, 8)); // 10 px in total: still a tap
    director()->step(20);                    // a third of a second: no long press yet
    view()->touchEndedAt(1, p + Vec2(6, 8));
    EXPECT_EQ(adapter->events, Events({"down3", "up3", "click3"}));
}

TEST_F(GridViewTest, LongPressAfterHalfASecondSuppressesTheClick) {
    makeGrid(GridView::VERTICAL, 5);
    view()->touchBeganAt(1, Vec2(320, 440));
    // At 60 steps a second, 28 steps are just under half a second and 31 just over, so the two
    // checks bracket the limit.
    director()->step(28);
    EXPECT_EQ(adapter->events, Events({"down3"}));
    director()->step(3);
    EXPECT_EQ(adapter->events, Events({"down3", "long3"}));
    director()->step(60); // once only
    view()->touchEndedAt(1, Vec2(320, 440));
    EXPECT_EQ(adapter->events, Events({"down3", "long3", "up3"}));

    // The next tap is a click again.
    adapter->events.clear();
    view()->touchBeganAt(2, Vec2(320, 440));
    view()->touchEndedAt(2, Vec2(320, 440));
    EXPECT_EQ(adapter->events, Events({"down3", "up3", "click3"}));
}

TEST_F(GridViewTest, DragBeyondTenPixelsCancelsTheCellAndNeverLongPresses) {
    makeGrid(GridView::VERTICAL, 10);
    // The moves total 4, 8 and 12 px, so only the third passes the limit of 10. The container
    // still follows all 12 px, including those before the limit.
    drag(Vec2(320, 440), Vec2(0, 4), 3); // 12 px upwards
    EXPECT_EQ(adapter->events, Events({"down3", "cancel3"}));
    EXPECT_EQ(grid->getItemNode(3)->getOpacity(), 255);
    // The finger rests for a second after the cancel, long enough for a long press to show up if
    // the cancel had not ended it.
    director()->step(60);
    view()->touchEndedAt(1, Vec2(320, 452));
    EXPECT_EQ(adapter->events, Events({"down3", "cancel3"}));
    EXPECT_FLOAT_EQ(containerY(), 300 + 12);
}

TEST_F(GridViewTest, PressDimsTheCellUntilReleaseOrCancel) {
    makeGrid(GridView::VERTICAL, 5);
    Node* cell = grid->getItemNode(3);
    view()->touchBeganAt(1, Vec2(320, 440));
    EXPECT_EQ(cell->getOpacity(), 150);
    view()->touchEndedAt(1, Vec2(320, 440));
    EXPECT_EQ(cell->getOpacity(), 255);
    view()->touchBeganAt(2, Vec2(320, 440));
    view()->touchCancelledAt(2, Vec2(320, 440));
    EXPECT_EQ(cell->getOpacity(), 255);
    EXPECT_EQ(adapter->events, Events({"down3", "up3", "click3", "down3", "cancel3"}));
}

TEST_F(GridViewTest, ReleasePastABoundBouncesBackInAboutAThirdOfASecond) {
    makeGrid(GridView::VERTICAL, 10);
    const float rest = 300; // the container's top edge on the view's top edge
    drag(Vec2(320, 500), Vec2(0, -10), 6);
    EXPECT_FLOAT_EQ(containerY(), rest - 60);
    states.clear();
    view()->touchEndedAt(1, Vec2(320, 440));
    EXPECT_EQ(states, std::vector<GridView::ScrollState>({GridView::RELEASED}));
    // After 12 steps, a fifth of a second, more than 5 px must be left; after 22, about 0.37 s,
    // the container must have arrived. This bounds the duration from both sides.
    director()->step(12);
    EXPECT_LT(containerY(), rest - 5);
    director()->step(10);
    EXPECT_NEAR(containerY(), rest, 1e-3);
    EXPECT_FALSE(grid->isAutoScrolling());
    // 5 at the release, 1 and 2 at the first step, 2 at each further step, 4 at the last.
    ASSERT_GE(states.size(), 4u);
    EXPECT_EQ(states[1], GridView::AUTO_SCROLL_BEGIN);
    EXPECT_EQ(states.back(), GridView::AUTO_SCROLL_END);
    for (size_t i = 2; i + 1 < states.size(); ++i)
        EXPECT_EQ(states[i], GridView::AUTO_SCROLLING) << i;
    director()->step(30);
    EXPECT_NEAR(containerY(), rest, 1e-3);
}

TEST_F(GridViewTest, ReleaseAboveTheUpperBoundReturnsToTheLastRow) {
    makeGrid(GridView::VERTICAL, 10); // container 10 * 64 + 90 = 730 high
    // Offset 480 puts the container at 780, past its limit of 730. The short drag adds 10 and
    // provides the release that starts the return.
    grid->setContentOffset(480);      // 50 past the end
    drag(Vec2(320, 400), Vec2(0, 10), 1);
    EXPECT_FLOAT_EQ(containerY(), 790);
    view()->touchEndedAt(1, Vec2(320, 410));
    director()->step(40);
    EXPECT_NEAR(containerY(), 730, 1e-2);
    EXPECT_NEAR(grid->getContentOffset(), grid->getMaxOffset(), 1e-2);
}

TEST_F(GridViewTest, InertiaCarriesAFlickOnAndDecays) {
    makeGrid(GridView::VERTICAL, 20); // container 20 * 64 + 190 = 1470 high
    drag(Vec2(320, 400), Vec2(0, 10), 5);
    float released = containerY();
    EXPECT_FLOAT_EQ(released, 350);
    view()->touchEndedAt(1, Vec2(320, 450));
    director()->step(1);
    // The last move of 10 px sets the velocity, and the first step already applies the factor 0.9,
    // hence 9 and not 10.
    EXPECT_FLOAT_EQ(containerY(), released + 9);
    director()->step(60);
    // 10 * (0.9 + 0.81 + ...) until the velocity is at most 1.
    float expected = released;
    // The step that brings the velocity to 1 or less is still travelled, so v is added before the
    // check. That makes 22 steps and about 81 px, ending near 431, well short of the bound at
    // 1470.
    for (float v = 10 * 0.9f; true; v *= 0.9f) {
        expected += v;
        if (v <= 1) break;
    }
    EXPECT_NEAR(containerY(), expected, 1e-2);
    director()->step(30);
    EXPECT_NEAR(containerY(), expected, 1e-2);
}

TEST_F(GridViewTest, DragLeavingTheViewStopsThereAndBouncesBackMovingInDragsAgain) {
    makeGrid(GridView::VERTICAL, 10);
    view()->touchBeganAt(1, Vec2(320, 400));
    view()->touchMovedAt(1, Vec2(320, 380));
    EXPECT_FLOAT_EQ(containerY(), 280);
    view()->touchMovedAt(1, Vec2(320, 300)); // below the view: no drag, bounce-back starts
    EXPECT_FLOAT_EQ(containerY(), 280);
    EXPECT_TRUE(grid->isAutoScrolling());
    director()->step(30);
    EXPECT_NEAR(containerY(), 300, 1e-3);
    view()->touchMovedAt(1, Vec2(320, 350)); // back inside
    // The move counts from the previous touch point at 300, although that was outside the view:
    // 300 + 50 = 350. Counted from 380, the last point inside, it would give 270.
    EXPECT_FLOAT_EQ(containerY(), 350);
    // 0 for the first move, 1 2 ... 2 4 for the bounce-back, 0 again when the drag comes back in.
    ASSERT_GE(states.size(), 5u);
    EXPECT_EQ(states.front(), GridView::DRAG_BEGIN);
    EXPECT_EQ(states[1], GridView::AUTO_SCROLL_BEGIN);
    for (size_t i = 2; i + 2 < states.size(); ++i)
        EXPECT_EQ(states[i], GridView::AUTO_SCROLLING) << i;
    EXPECT_EQ(states[states.size() - 2], GridView::AUTO_SCROLL_END);
    EXPECT_EQ(states.back(), GridView::DRAG_BEGIN);
}

TEST_F(GridViewTest, ContentSmallerThanTheViewCannotStayScrolled) {
    for (auto direction : {GridView::VERTICAL, GridView::HORIZONTAL}) {
        // Two such cells need only 138 of the 300 height or 120 of the 200 width, so the container
        // takes the view's length and has no room to scroll.
        makeGrid(direction, 2, Size(80, 100));
        Vec2 rest = grid->getContainer()->getPosition();
        EXPECT_EQ(rest, Vec2(0, 300));
        drag(Vec2(320, 480), Vec2(-15, 15), 4);
        EXPECT_NE(grid->getContainer()->getPosition(), rest);
        view()->touchEndedAt(1, Vec2(260, 540));
        director()->step(40);
        EXPECT_NEAR(containerX(), rest.x, 1e-3);
        EXPECT_NEAR(containerY(), rest.y, 1e-3);
        // The next pass puts a new grid at the same place, and the old one must not be there to
        // take its touches.
        grid->removeFromParent();
    }
}

TEST_F(GridViewTest, TouchesOutsideTheViewOrOnAHiddenGridReachListenersBelow) {
    makeGrid(GridView::VERTICAL, 5);
    int below = 0;
    auto* listener = engine::EventListenerTouchOneByOne::create();
    // Returning false leaves the touch unclaimed, so this listener just counts the touch-downs
    // that get past the grid.
    listener->onTouchBegan = [&below](engine::Touch*, engine::Event*) {
        ++below;
        return false;
    };
    director()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 10);

    view()->touchBeganAt(1, Vec2(320, 440));
    view()->touchEndedAt(1, Vec2(320, 440));
    EXPECT_EQ(below, 0);                     // claimed and swallowed
    view()->touchBeganAt(2, Vec2(320, 640)); // above the view
    view()->touchEndedAt(2, Vec2(320, 640));
    EXPECT_EQ(below, 1);
    grid->setVisible(false);
    view()->touchBeganAt(3, Vec2(320, 440));
    view()->touchEndedAt(3, Vec2(320, 440));
    EXPECT_EQ(below, 2);
    grid->setVisible(true);
    grid->setTouchEnabled(false);
    EXPECT_FALSE(grid->isTouchEnabled());
    view()->touchBeganAt(4, Vec2(320, 440));
    view()->touchEndedAt(4, Vec2(320, 440));
    EXPECT_EQ(below, 3);
    EXPECT_EQ(adapter->events, Events({"down3", "up3", "click3"}));
}

TEST_F(GridViewTest, TouchBetweenCellsDragsWithoutCellEvents) {
    makeGrid(GridView::VERTICAL, 2, Size(100, 100)); // cells 100 wide at the left
    // The cells span x 220..320, so x 400 is beside cell 1: inside the view but on no cell.
    view()->touchBeganAt(1, Vec2(400, 600));
    view()->touchMovedAt(1, Vec2(400, 590));
    view()->touchEndedAt(1, Vec2(400, 590));
    EXPECT_TRUE(adapter->events.empty());
}

// Holds the inputs of one layout and the values they must give. Vertical cells run down from
// firstCentre and horizontal ones run right, so pitch is positive for both.
struct LayoutCase {
    GridView::Direction direction;
    int cells;
    float cellSize;           // height (vertical) or width (horizontal)
    float containerLength;    // along the axis
    float firstCentre, pitch; // cell centres along the axis in the container
};

class GridLayoutTest : public GridViewTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(GridLayoutTest, CellsFollowTheFixedPerCellConstants) {
    const LayoutCase& c = GetParam();
    // The size across the axis is fixed, which gives the constant cross positions checked below: x
    // 100 for vertical, y 250 for horizontal.
    Size cell = c.direction == GridView::VERTICAL ? Size(200, c.cellSize) : Size(c.cellSize, 100);
    makeGrid(c.direction, c.cells, cell);
    const Size& container = grid->getContainer()->getContentSize();
    for (int k = 0; k < c.cells; ++k) {
        Node* n = grid->getItemNode(k + 1);
        EXPECT_EQ(n->getAnchorPoint(), Vec2::ANCHOR_MIDDLE);
        if (c.direction == GridView::VERTICAL) {
            EXPECT_FLOAT_EQ(container.height, c.containerLength);
            EXPECT_FLOAT_EQ(n->getPositionY(), c.firstCentre - k * c.pitch) << k;
            EXPECT_FLOAT_EQ(n->getPositionX(), 100);
        } else {
            EXPECT_FLOAT_EQ(container.width, c.containerLength);
            EXPECT_FLOAT_EQ(n->getPositionX(), c.firstCentre + k * c.pitch) << k;
            EXPECT_FLOAT_EQ(n->getPositionY(), 300 - 50);
        }
    }
    // The sign depends on the direction: 430 - 300 = 130 for the third case, 200 - 300 = -100 for
    // the last. Content no longer than the view gives 0.
    EXPECT_FLOAT_EQ(grid->getMaxOffset(),
                    c.direction == GridView::VERTICAL ? c.containerLength - 300 : 200 - c.containerLength);
}

// Vertical: max(300, n * (h - 36) + 10 * (n - 1)) tall, centres at height - h/2 - k * (h - 30).
// Horizontal (one row): max(200, n * (w - 20)) wide, centres at w/2 + k * (w - 20).
INSTANTIATE_TEST_SUITE_P(Grid, GridLayoutTest,
                         ::testing::Values(LayoutCase{GridView::VERTICAL, 1, 100, 300, 250, 70},
                                           LayoutCase{GridView::VERTICAL, 6, 100, 434, 384, 70},
                                           LayoutCase{GridView::VERTICAL, 4, 136, 430, 362, 106},
                                           LayoutCase{GridView::HORIZONTAL, 2, 80, 200, 40, 60},
                                           LayoutCase{GridView::HORIZONTAL, 5, 80, 300, 40, 60}));

TEST_F(GridViewTest, ScrollRequestsAreServedOnTheThirdThenTheSecondUpdate) {
    makeGrid(GridView::VERTICAL, 10); // max offset 430
    grid->scrollToRightAndBottom(0.5f, false);
    // The first request may not move anything for two updates and must start on the third. The
    // second request, further down, waits for one update only.
    director()->step(2);
    EXPECT_FLOAT_EQ(grid->getContentOffset(), 0);
    director()->step(1);
    EXPECT_GT(grid->getContentOffset(), 0);
    director()->step(40);
    EXPECT_NEAR(grid->getContentOffset(), 430, 1e-2);

    grid->scrollToLeftAndTop(0.5f, false);
    director()->step(1);
    EXPECT_NEAR(grid->getContentOffset(), 430, 1e-2);
    director()->step(1);
    EXPECT_LT(grid->getContentOffset(), 430);
    director()->step(40);
    EXPECT_NEAR(grid->getContentOffset(), 0, 1e-2);
}

TEST_F(GridViewTest, ALaterRequestReplacesOneNotYetServed) {
    makeGrid(GridView::HORIZONTAL, 10); // 1800 wide
    // Offsets run from 0 down to 200 - 1800 = -1600. The first request has zero duration and would
    // land on -1600 at once if served, so a position between -100 and 0 shows that only the second
    // one ran.
    grid->setContentOffset(-100);
    grid->scrollToRightAndBottom(0, false);
    grid->scrollToLeftAndTop(0.5f, false);
    director()->step(3);
    float first = containerX();
    EXPECT_GT(first, -100);
    EXPECT_LT(first, 0);
    director()->step(40);
    EXPECT_NEAR(containerX(), 0, 1e-3);
}

TEST_F(GridViewTest, ZeroDurationAndJumpFirstMoveInOneStep) {
    makeGrid(GridView::VERTICAL, 10);
    grid->scrollToRightAndBottom(0, false);
    director()->step(3);
    EXPECT_FLOAT_EQ(grid->getContentOffset(), 430);
    EXPECT_FALSE(grid->isAutoScrolling());
    // Jump to the start first, then scroll back to the end.
    grid->scrollToRightAndBottom(1.0f, true);
    // The jump takes the offset from 430 to 0 before the one-second scroll begins, so after two
    // steps it is still small. Without the jump it would already be at the end.
    director()->step(2);
    EXPECT_GT(grid->getContentOffset(), 0);
    EXPECT_LT(grid->getContentOffset(), 20);
}

TEST_F(GridViewTest, CellBookkeeping) {
    makeGrid(GridView::VERTICAL, 3);
    EXPECT_EQ(adapter->viewed, std::vector<long>({1, 2, 3}));
    EXPECT_EQ(grid->getItemNode(0), nullptr);
    EXPECT_EQ(grid->getItemNode(4), nullptr);
    Node* first = grid->getItemNode(1);
    ASSERT_NE(first, nullptr);
    grid->addGridChild(first); // already held: nothing changes
    EXPECT_EQ(grid->getItems().size(), 3u);
    EXPECT_EQ(grid->getContainer()->getChildrenCount(), 3);

    // setDatas with the current cells again keeps each once.
    engine::Vector<Node*> same = grid->getItems();
    // Passing in the cells the grid already holds must neither drop nor double them, and cell 1
    // must stay the same node.
    adapter->setDatas(same);
    EXPECT_EQ(grid->getItems().size(), 3u);
    EXPECT_EQ(adapter->getCount(), 3);
    EXPECT_EQ(grid->getContainer()->getChildrenCount(), 3);
    EXPECT_EQ(grid->getItemNode(1), first);

    grid->refresh();
    EXPECT_EQ(adapter->refreshed, std::vector<long>({1, 2, 3}));
    grid->removeItem(first);
    EXPECT_EQ(grid->getItems().size(), 2u);
    EXPECT_EQ(first->getParent(), nullptr);
}

TEST_F(GridViewTest, ReplacingTheCellsFromTheClickCallbackIsSafe) {
    makeGrid(GridView::VERTICAL, 5);
    // Takes the place of makeGrid's callback, so click3 appears once. The cells are swapped while
    // the grid is still handling the touch on old cell 3; the index arrives as an argument and
    // survives the swap.
    grid->setOnItemClick([this](GridView*, long index) {
        engine::Vector<Node*> fresh;
        for (int i = 0; i < 2; ++i) {
            Node* n = Node::create();
            n->setContentSize(Size(200, 100));
            fresh.pushBack(n);
        }
        adapter->setDatas(fresh);
        adapter->events.push_back("click" + std::to_string(index));
    });
    view()->touchBeganAt(1, Vec2(320, 440));
    view()->touchEndedAt(1, Vec2(320, 440));
    director()->step(2);
    EXPECT_EQ(adapter->events, Events({"down3", "up3", "click3"}));
    EXPECT_EQ(grid->getItems().size(), 2u);
}

TEST_F(GridViewTest, ViewRectFollowsAncestorScalesIncludingMirroring) {
    makeGrid(GridView::VERTICAL, 1);
    grid->removeFromParent();
    Node* holder = Node::create();
    // The size becomes 200 * 0.5 = 100 by 300 * 2 = 600. Mirroring in x must not give a negative
    // width, and the origin stays the lower left corner: (350, -200).
    holder->setScale(-0.5f, 2.0f);
    holder->setPosition(400, 100);
    holder->addChild(grid);
    grid->setPosition(0, 0); // its centre on the holder's origin
    engine::Rect r = grid->getViewRect();
    EXPECT_FLOAT_EQ(r.size.width, 100);
    EXPECT_FLOAT_EQ(r.size.height, 600);
    EXPECT_FLOAT_EQ(r.origin.x, 400 - 50);
    EXPECT_FLOAT_EQ(r.origin.y, 100 - 300);
}

} // namespace
