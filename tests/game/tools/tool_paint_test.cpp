#include "Component/smearnode/SmearNode.h"
#include "ToolRuntimeFixture.h"
#include "ToolsTestUtil.h"

#include "engine/scene/Sprite.h"

namespace {

using engine::Color4B;
using engine::Sprite;
using engine::Vec2;

// Paints the canvas it is given along every move of its tool.
class PaintLogic : public OperateLogic {
    RUNTIME_DECLARE(PaintLogic)
    static SmearNode* canvas;
    void touchDown(const Vec2& p) override { canvas->draw(p); }
    void touchMove(const Vec2& previous, const Vec2& current) override { canvas->draw(previous, current); }
};
SmearNode* PaintLogic::canvas = nullptr;
RUNTIME_REGISTER(PaintLogic)

class ToolPaintTest : public toolstest::ToolRuntimeTest {};

TEST_F(ToolPaintTest, DraggingABrushToolPaintsItsPathIntoTheCanvas) {
    // A 200 x 200 canvas centred at (400, 500): world (300..500, 400..600).
    SmearNode* canvas =
        SmearNode::create(Sprite::createWithTexture(solidTexture(Color4B(0, 200, 0, 255), 200, 200)),
                          Sprite::createWithTexture(solidTexture(Color4B(255, 255, 255, 255), 8, 8)));
    canvas->setPosition(400, 500);
    stage->addChild(canvas);
    PaintLogic::canvas = canvas;

    Tool* tool = makeTool(100, 100, "brush", false);
    tool->setLogicCode(manager->addLogic("PaintLogic"));
    tool->setDragPoint(Vec2(0.5f, 0.5f));
    tool->setResponsePoint(Vec2(0.5f, 0.5f)); // the response point sits under the finger
    manager->registerTool(tool);

    glView()->touchBeganAt(1, Vec2(100, 100));
    for (float x = 320; x <= 480; x += 20)
        glView()->touchMovedAt(1, Vec2(x, 500)); // the first move (from the tool to the canvas) starts use
    glView()->touchEndedAt(1, Vec2(480, 500));

    toolstest::Readback px(canvas);
    // Along y 500 (canvas row 100) from x 320 to 480 (canvas columns 20 to 180), nothing above or below.
    for (int x = 24; x <= 176; x += 8)
        EXPECT_EQ(px.pixel(x, 100), Color4B(0, 200, 0, 255)) << x;
    EXPECT_EQ(px.pixel(100, 110).a, 0);
    EXPECT_EQ(px.pixel(100, 90).a, 0);
    EXPECT_EQ(px.pixel(190, 100).a, 0);
    drawScreenFrame();
    EXPECT_TRUE(enginetest::colorNear(pixelAt(400, 500), Color4B(0, 200, 0, 255)));
    EXPECT_EQ(pixelAt(400, 520).g, 0);
    PaintLogic::canvas = nullptr;
}

} // namespace
