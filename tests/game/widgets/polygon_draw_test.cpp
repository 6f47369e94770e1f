/*
 * Draws polygon outlines and counts green pixels to see which edges appear. OutlineNode queues a
 * render callback that draws its polygon, and the tests measure the screen after two frames.
 */
#include "AppFramework/TomzelLibrary/utils/Polygon.h"

#include "engine/renderer/DrawPrimitives.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Node.h"
#include "support/GLTest.h"

namespace {

using appFramework::Polygon;
using engine::Color4B;
using engine::Rect;

// Draws its polygon's outline in green from a render callback (world coordinates).
class OutlineNode : public engine::Node {
public:
    static OutlineNode* create(const Polygon& polygon) {
        auto* n = new OutlineNode();
        n->init();
        n->_polygon = polygon;
        n->autorelease();
        return n;
    }
    void draw(engine::Renderer* renderer, const engine::Mat4&, uint32_t) override {
        // The lines are drawn when the renderer runs its queue, not during this call. The callback
        // uses this, so the node must live until then.
        renderer->addCallback(
            [this] {
                engine::DrawPrimitives::setDrawColor4B(0, 255, 0, 255);
                _polygon.draw();
            },
            0);
    }

private:
    Polygon _polygon;
};

class PolygonDrawTest : public enginetest::ScreenTest {
protected:
    int green(const Rect& r) const {
        return countPixels(r, [](Color4B c) { return c.g > 200 && c.r < 50; });
    }
};

TEST_F(PolygonDrawTest, OutlineIsClosedFromTheLastVertexBackToTheFirst) {
    show(OutlineNode::create(Polygon({{100, 100}, {300, 100}, {300, 300}, {100, 300}})));
    drawFrame();
    drawFrame();
    // The strip reaches 3 points to either side of the edge and leaves out 10 at each corner. More
    // than 170 green pixels over a length of 180 means a nearly unbroken line.
    EXPECT_GT(green(Rect(110, 97, 180, 6)), 170);  // bottom edge
    EXPECT_GT(green(Rect(297, 110, 6, 180)), 170); // right edge
    EXPECT_GT(green(Rect(110, 297, 180, 6)), 170); // top edge
    EXPECT_GT(green(Rect(97, 110, 6, 180)), 170);  // the closing edge
    EXPECT_EQ(green(Rect(110, 110, 180, 180)), 0); // outline only
}

TEST_F(PolygonDrawTest, FewerThanTwoVerticesDrawNothing) {
    show(OutlineNode::create(Polygon({{100, 100}})));
    show(OutlineNode::create(Polygon()));
    drawFrame();
    drawFrame();
    // Covers the whole screen, so a stray point from either node would be found.
    EXPECT_EQ(green(Rect(0, 0, 640, 960)), 0);
}

} // namespace
