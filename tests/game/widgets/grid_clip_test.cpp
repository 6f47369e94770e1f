#include "AppFramework/NodeExpanded/GridView.h"
#include "widgets/Adapter.h"

#include "engine/scene/Sprite.h"
#include "support/GLTest.h"

namespace {

using engine::Color4B;
using engine::Size;
using enginetest::colorNear;

const Color4B kRed(255, 0, 0, 255);
const Color4B kGreen(0, 255, 0, 255);
const Color4B kBlack(0, 0, 0, 255);

class GridClipTest : public enginetest::ScreenTest {
protected:
    // A 100 x 100 grid centred at (320, 480): it shows x 270..370, y 430..530.
    GridView* makeGrid() {
        GridView* g = GridView::create(Size(100, 100));
        g->setDirection(GridView::VERTICAL, 1);
        g->setPosition(320, 480);
        return g;
    }
    static engine::Sprite* solid(const Color4B& c, int w, int h) {
        return engine::Sprite::createWithTexture(solidTexture(c, w, h));
    }
};

TEST_F(GridClipTest, CellsAreClippedToTheViewAndLaterNodesAreNot) {
    GridView* grid = makeGrid();
    Adapter* adapter = new Adapter(grid);
    adapter->release();
    adapter->addData(solid(kRed, 300, 300)); // far larger than the view
    show(grid);
    engine::Sprite* after = solid(kGreen, 40, 40);
    after->setPosition(500, 480);
    show(after);
    drawFrame();
    drawFrame();
    EXPECT_TRUE(colorNear(pixelAt(320, 480), kRed));
    EXPECT_TRUE(colorNear(pixelAt(272, 432), kRed));
    EXPECT_TRUE(colorNear(pixelAt(368, 528), kRed));
    EXPECT_TRUE(colorNear(pixelAt(375, 480), kBlack)); // the cell reaches here but the view does not
    EXPECT_TRUE(colorNear(pixelAt(320, 425), kBlack));
    EXPECT_TRUE(colorNear(pixelAt(500, 480), kGreen)); // the scissor test is off again
    EXPECT_EQ(countPixels(engine::Rect(200, 360, 240, 240), [](Color4B c) { return c.r > 200; }), 100 * 100);
}

TEST_F(GridClipTest, NestedGridClipsToTheIntersectionAndRestoresTheOuterBox) {
    GridView* outer = makeGrid();
    GridView* inner = GridView::create(Size(100, 100));
    inner->setPosition(100, 100); // centred on the outer view's top right corner: x 320..420, y 480..580
    Adapter* adapter = new Adapter(inner);
    adapter->release();
    adapter->addData(solid(kRed, 300, 300));
    outer->addChild(inner, 2);
    engine::Sprite* left = solid(kGreen, 100, 100); // x 220..320, y 430..530 on screen
    left->setPosition(0, 50);
    outer->addChild(left, 3);
    show(outer);
    drawFrame();
    EXPECT_TRUE(colorNear(pixelAt(345, 505), kRed));
    EXPECT_TRUE(colorNear(pixelAt(395, 505), kBlack)); // inner view, outside the outer one
    EXPECT_TRUE(colorNear(pixelAt(345, 555), kBlack));
    EXPECT_TRUE(colorNear(pixelAt(345, 450), kBlack)); // outer view and inner cell, outside the inner view
    EXPECT_TRUE(colorNear(pixelAt(290, 450), kGreen)); // drawn after the inner grid, in the outer box
    EXPECT_TRUE(colorNear(pixelAt(250, 450), kBlack)); // the outer box was restored, not switched off
}

} // namespace
