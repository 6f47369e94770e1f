/*
 * Draws colour layers, DrawNode shapes and immediate-mode lines, then samples single pixels just
 * inside and just outside each edge to pin down size, thickness, fill and blending. The first
 * three tests add nodes to the scene and let drawFrame render them. The last queues a callback on
 * the renderer and runs the queue itself, on top of a frame already drawn.
 */
#include "support/GLTest.h"

#include "engine/director/Director.h"
#include "engine/renderer/DrawPrimitives.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/LayerColor.h"

using namespace engine;
using enginetest::colorNear;

namespace {

// What a pixel holds when nothing has been drawn over it.
const Color4B kBlack(0, 0, 0, 255);

class NodesTest : public enginetest::ScreenTest {};

TEST_F(NodesTest, ColourLayerFillsTheWindowOrItsSizeWithOpacity) {
    // Without a size the layer takes that of the window, and the alpha of the colour becomes the
    // opacity, as the 160 further down shows.
    LayerColor* full = LayerColor::create(Color4B(0, 0, 255, 255));
    EXPECT_EQ(full->getContentSize(), Size(640, 960));
    EXPECT_EQ(full->getOpacity(), 255);
    show(full);
    LayerColor* half = LayerColor::create(Color4B(255, 255, 0, 160), 100, 50);
    EXPECT_EQ(half->getOpacity(), 160);
    half->setPosition(200, 200);
    show(half);
    LayerColor* hidden =
        LayerColor::create(Color4B(255, 0, 0, 0), 640, 960); // opacity 0 draws nothing visible
    show(hidden);
    drawFrame();
    EXPECT_TRUE(colorNear(pixelAt(5, 955), Color4B(0, 0, 255, 255)));
    // Yellow at 160/255 over blue.
    EXPECT_TRUE(colorNear(pixelAt(250, 225), Color4B(160, 160, 95, 255), 2));
    // The layer covers x 200..300, so 350 is still blue. Widened to 200 it reaches 400, and the
    // same point turns yellow.
    EXPECT_TRUE(colorNear(pixelAt(350, 225), Color4B(0, 0, 255, 255)));
    half->setOpacity(255);
    half->changeWidthAndHeight(200, 50);
    drawFrame();
    EXPECT_TRUE(colorNear(pixelAt(350, 225), Color4B(255, 255, 0, 255)));
}

TEST_F(NodesTest, DrawNodeShapes) {
    DrawNode* d = DrawNode::create();
    d->drawSolidRect(Vec2(10, 10), Vec2(60, 60), Color4F(1, 0, 0, 1));
    d->drawDot(Vec2(200, 100), 20, Color4F(0, 1, 0, 1));
    // The 5 is a radius: the bar covers y 95..105, so 103 is blue and 108 is black.
    d->drawSegment(Vec2(300, 100), Vec2(500, 100), 5, Color4F(0, 0, 1, 1));
    const Vec2 tri[3] = {Vec2(100, 300), Vec2(300, 300), Vec2(200, 400)};
    d->drawPolygon(tri, 3, Color4F(1, 1, 0, 1), 2, Color4F(1, 1, 1, 1));
    // Must come before the line and the outline below, which take their thickness from it.
    d->setLineWidth(4);
    d->drawLine(Vec2(100, 600), Vec2(500, 600), Color4F(1, 0, 1, 1));
    d->drawRect(Vec2(100, 700), Vec2(200, 800), Color4F(0, 1, 1, 1));
    show(d);
    drawFrame();
    EXPECT_TRUE(colorNear(pixelAt(30, 30), Color4B(255, 0, 0, 255)));
    EXPECT_TRUE(colorNear(pixelAt(200, 100), Color4B(0, 255, 0, 255)));
    // A radius of 20 around y 100 ends at 120, so 117 is inside and 123 outside.
    EXPECT_TRUE(colorNear(pixelAt(200, 117), Color4B(0, 255, 0, 255)));
    EXPECT_TRUE(colorNear(pixelAt(200, 123), kBlack));
    EXPECT_TRUE(colorNear(pixelAt(400, 103), Color4B(0, 0, 255, 255)));
    EXPECT_TRUE(colorNear(pixelAt(400, 108), kBlack));
    EXPECT_TRUE(colorNear(pixelAt(200, 330), Color4B(255, 255, 0, 255)));
    EXPECT_TRUE(colorNear(pixelAt(200, 300), Color4B(255, 255, 255, 255))); // the border
    EXPECT_TRUE(colorNear(pixelAt(300, 600), Color4B(255, 0, 255, 255)));
    EXPECT_TRUE(colorNear(pixelAt(300, 604), kBlack));
    EXPECT_TRUE(colorNear(pixelAt(100, 750), Color4B(0, 255, 255, 255)));
    // drawRect draws just the outline: the left side at x 100 is cyan and the middle stays empty.
    EXPECT_TRUE(colorNear(pixelAt(150, 750), kBlack));
    d->clear();
    EXPECT_EQ(d->vertexCount(), 0u);
    // The emptied node is still in the scene, so a black pixel shows that it draws nothing from
    // its old vertices.
    drawFrame();
    EXPECT_TRUE(colorNear(pixelAt(30, 30), kBlack));
}

TEST_F(NodesTest, DrawNodeColoursBlendWithAlpha) {
    show(LayerColor::create(Color4B(0, 0, 255, 255)));
    DrawNode* d = DrawNode::create();
    d->drawSolidRect(Vec2(0, 0), Vec2(100, 100), Color4F(1, 0, 0, 0.5f));
    show(d);
    drawFrame();
    EXPECT_TRUE(colorNear(pixelAt(50, 50), Color4B(128, 0, 127, 255), 2));
}

TEST_F(NodesTest, ImmediateLinesDrawInsideACommand) {
    // Leaves an empty frame to draw on; the callback is then run by render() without another
    // drawFrame.
    drawFrame();
    Renderer* r = Director::getInstance()->getRenderer();
    r->addCallback(
        [] {
            // With the identity matrix the coordinates below are not moved by whatever was drawn
            // last.
            Director::getInstance()->loadIdentityMatrix(MatrixStackType::ModelView);
            DrawPrimitives::setDrawColor4B(255, 0, 0, 255);
            // Half coordinates run through pixel centres, row 100 covering y 100..101, so a thin
            // line falls on one definite row.
            DrawPrimitives::drawLine(Vec2(0, 100.5f), Vec2(640, 100.5f));
            const Vec2 box[4] = {Vec2(200.5f, 200.5f), Vec2(300.5f, 200.5f), Vec2(300.5f, 300.5f),
                                 Vec2(200.5f, 300.5f)};
            DrawPrimitives::setDrawColor4F(0, 1, 0, 1);
            // The true closes the shape: the left side, sampled at (200.5, 250), is the stretch
            // from the fourth point back to the first.
            DrawPrimitives::drawPoly(box, 4, true);
        },
        0);
    r->render();
    EXPECT_TRUE(colorNear(pixelAt(320, 100.5f), Color4B(255, 0, 0, 255)));
    EXPECT_TRUE(colorNear(pixelAt(320, 103), kBlack));
    EXPECT_TRUE(colorNear(pixelAt(200.5f, 250), Color4B(0, 255, 0, 255)));
    EXPECT_TRUE(colorNear(pixelAt(250, 250), kBlack));
}

} // namespace
