/*
 * Builds an ItemView from a small layout file and checks where its cells lie, how they are drawn,
 * which touches count as clicks and which cell is lit. SetUp writes the layout and starts the
 * scene; each test then calls make(), which connects the callbacks to shown and clicks and draws
 * frames until the list is at rest. centre() turns a cell number into a screen point and tap()
 * sends a touch there. Cells are numbered from 1, while getCells() is indexed from 0.
 */
#include "widgets/ItemView.h"

#include "engine/platform/HeadlessGLView.h"
#include "engine/ui/ScrollView.h"
#include "support/GLTest.h"

#include <fstream>

namespace {

using engine::Node;
using engine::Size;
using engine::Vec2;
using enginetest::colorNear;

const engine::Color4B kRed(255, 0, 0, 255);
const engine::Color4B kGreen(0, 255, 0, 255);

// Chapter cells of 180 x 100, red above green, with a hidden "commodity_light", in a 600 x 300 view of three
// columns (gaps of 15). The item view sits at (320, 480), so its view shows x 20..620, y 330..630.
class ItemViewTest : public enginetest::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        std::string red = writeImage("red.png", 180, 50, kRed);
        std::string green = writeImage("green.png", 180, 50, kGreen);
        cellFile = tempDir() + "/cell.csb";
        // The layout is JSON text in spite of the file's extension. Each image is 50 high, so y 75
        // and y 25 centre them in the upper and lower half of the 100 high cell.
        std::ofstream(cellFile) << R"({"root": {"name": "cell", "anchor": [0.5, 0.5], "size": [180, 100],
            "children": [
              {"kind": "ImageView", "name": "top", "image": ")"
                                << red << R"(", "position": [90, 75]},
              {"kind": "ImageView", "name": "bottom", "image": ")"
                                << green << R"(", "position": [90, 25]},
              {"kind": "Panel", "name": "commodity_light", "size": [10, 10], "visible": false}]}})";
        show(Node::create());
        drawFrame(); // the scene runs
    }

    // The offset and the callbacks are set before setDatas, so that they are in place when the
    // cells are made. The frames at the end matter to centre(), which would give passing positions
    // while the list still scrolls.
    ItemView* make(int count, Size offset = Size(0, 0)) {
        items = ItemView::create(Size(600, 300), Size(180, 100), 3, cellFile);
        items->setPosition(320, 480);
        items->setContainerSizeOffset(offset);
        items->setShowItemInfo([this](Node* n, int i) { shown.emplace_back(n->getTag(), i); });
        items->setOnItemClick([this](ItemView* v, long i) {
            EXPECT_EQ(v, items);
            clicks.push_back(i);
        });
        items->setDatas(count);
        show(items);
        for (int i = 0; i < 40; ++i) // the scroll to the end (0.5 s)
            drawFrame();
        return items;
    }
    // Centre of cell i on screen.
    Vec2 centre(int i) const {
        // Cell positions belong to the inner container, so its scroll position is added before the
        // scroll view converts the point to the world.
        Node* c = items->getCells().at(static_cast<size_t>(i - 1));
        auto* sv = items->getScrollView();
        return sv->convertToWorldSpace(c->getPosition() + sv->getInnerContainerPosition());
    }
    // The finger lifts at the last move, or at p when there are no moves.
    void tap(intptr_t id, Vec2 p, std::vector<Vec2> moves = {}) {
        view()->touchBeganAt(id, p);
        for (Vec2 m : moves)
            view()->touchMovedAt(id, m);
        view()->touchEndedAt(id, moves.empty() ? p : moves.back());
    }
    // Only for cells made from the layout above, since the mark is used without a check for null.
    bool lit(int i) const {
        return items->getCells()
            .at(static_cast<size_t>(i - 1))
            ->findNodeByName("commodity_light")
            ->isVisible();
    }

    std::string cellFile;
    ItemView* items = nullptr;
    std::vector<std::pair<int, int>> shown;
    std::vector<long> clicks;
};

TEST_F(ItemViewTest, CellsFillRowsWithEqualGapsAndTheContentHoldsThem) {
    make(7, Size(0, 20));
    ASSERT_EQ(items->getCells().size(), 7u);
    // Three cells of 180 leave 60 of the 600 width, which makes four gaps of 15. The first centre
    // is 15 + 90 = 105, and each next one is 180 + 15 = 195 further.
    const float xs[] = {105, 300, 495};
    for (int i = 1; i <= 7; ++i) {
        Node* c = items->getCells().at(static_cast<size_t>(i - 1));
        EXPECT_FLOAT_EQ(c->getPositionX(), xs[(i - 1) % 3]) << i;
        // The first row is at 15 + 50 = 65 and the rows are 115 apart, so cell 7, in the third
        // row, is at 295.
        EXPECT_FLOAT_EQ(c->getPositionY(), 65 + 115 * ((i - 1) / 3)) << i;
        EXPECT_EQ(c->getTag(), 1000 + i);
        EXPECT_EQ(c->getContentSize(), Size(180, 100));
        // Row positions grow with the row number although the first row shows at the top. The skew
        // goes with that, and the next test checks that the cells still come out upright.
        EXPECT_FLOAT_EQ(c->getRotationSkewX(), 180);
    }
    // 50 + 2 * 15 + 3 * 115, plus the offset.
    EXPECT_EQ(items->getScrollView()->getInnerContainerSize(), Size(600, 425 + 20));
    std::vector<std::pair<int, int>> expected;
    for (int i = 1; i <= 7; ++i)
        expected.emplace_back(1000 + i, i);
    EXPECT_EQ(shown, expected);
}

TEST_F(ItemViewTest, TheFirstRowShowsAtTheTopAndCellsAreUpright) {
    drawToScreen();
    make(7);
    // Cell 1: 105 from the left, 65 below the top edge.
    Vec2 c1(20 + 105, 630 - 65);
    EXPECT_NEAR(centre(1).x, c1.x, 1e-3);
    EXPECT_NEAR(centre(1).y, c1.y, 1e-3);
    // The samples lie 25 above and below the centre, in the middle of each 50 high half.
    EXPECT_TRUE(colorNear(pixelAt(c1 + Vec2(0, 25)), kRed));
    EXPECT_TRUE(colorNear(pixelAt(c1 - Vec2(0, 25)), kGreen));
    EXPECT_TRUE(colorNear(pixelAt(c1 + Vec2(0, -115 + 25)), kRed)); // cell 4 below it
}

TEST_F(ItemViewTest, ATapReportsTheCellADragDoesNot) {
    make(7);
    Vec2 p = centre(4);
    tap(1, p);
    // Slow moves of at most 5 points in each axis still make a tap.
    tap(2, p, {p + Vec2(5, 5), p + Vec2(10, 0), p + Vec2(10, 5)});
    // A single step of 6 is already too far, while the tap before it ends 10 points away and still
    // counts, because each of its steps is at most 5.
    tap(3, p, {p + Vec2(0, 6)});
    EXPECT_EQ(clicks, (std::vector<long>{4, 4}));
    tap(4, centre(2));
    EXPECT_EQ(clicks, (std::vector<long>{4, 4, 2}));
}

TEST_F(ItemViewTest, ATouchBetweenCellsIsNotClaimedButTheListStillScrolls) {
    // Nine cells make three rows, a content height of 425 in a view of 300, so there is room to
    // scroll.
    make(9);
    auto* sv = items->getScrollView();
    Vec2 before = sv->getInnerContainerPosition();
    Vec2 between = (centre(1) + centre(2)) * 0.5f; // in the gap between two cells
    view()->touchBeganAt(1, between);
    for (int i = 1; i <= 6; ++i)
        view()->touchMovedAt(1, between + Vec2(0, -8.0f * i));
    view()->touchEndedAt(1, between + Vec2(0, -48));
    EXPECT_TRUE(clicks.empty());
    EXPECT_NE(sv->getInnerContainerPosition(), before);
}

TEST_F(ItemViewTest, ChoiceLightsOneCell) {
    make(7);
    items->setChoose(4);
    for (int i = 1; i <= 7; ++i)
        EXPECT_EQ(lit(i), i == 4) << i;
    items->setDefaultChoose();
    for (int i = 1; i <= 7; ++i)
        EXPECT_EQ(lit(i), i == 1) << i;
}

TEST_F(ItemViewTest, AMissingCellLayoutStillGivesEveryCell) {
    // Has to change before make(), which passes the path to ItemView::create.
    cellFile = tempDir() + "/missing.csb";
    make(4);
    EXPECT_EQ(items->getCells().size(), 4u);
    tap(1, centre(3));
    EXPECT_EQ(clicks, std::vector<long>{3});
    items->setChoose(2); // cells without the mark are skipped
}

} // namespace
