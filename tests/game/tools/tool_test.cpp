/*
 * Calls a Tool's own methods, mostly without the manager's touch handling, and checks the state
 * they leave. A hit test records the part it found, the use sprite's placement under the finger
 * gives the response position, and that position feeds both the logic and the coverage count.
 * Touch positions are in world space while sprites and parts sit in the tool's space, whose origin
 * is at (150, 150) for a tool centred at (200, 200).
 */
#include "Component/runtimeLibs/tool_core/LogicData.h"
#include "ToolRuntimeFixture.h"

#include "engine/events/Event.h"
#include "engine/scene/Sprite.h"

namespace {

using engine::Rect;
using engine::Vec2;

class ToolTest : public toolstest::ToolRuntimeTest {
protected:
    static engine::Touch* touchAt(const Vec2& p) { return engine::Touch::create(1, p, Vec2::ZERO); }
    // A 20 x 20 part at world (x, y) (its lower left corner) on the tool.
    engine::Node* partAt(Tool* tool, float x, float y, int z) {
        // The part becomes a child of the tool, so the world position has to be converted first:
        // for a tool at (200, 200), world (160, 160) becomes (10, 10).
        engine::Node* part = engine::Node::create();
        part->setContentSize(engine::Size(20, 20));
        part->setLocalZOrder(z);
        part->setPosition(tool->convertToNodeSpace(Vec2(x, y)));
        tool->addSlefChild(part, true);
        return part;
    }
};

TEST_F(ToolTest, CreationLaysOutTheThreeLooks) {
    Tool* tool = makeTool(200, 200);
    EXPECT_EQ(tool->getContentSize(), engine::Size(100, 100));
    EXPECT_EQ(tool->getNormalSprite()->getLocalZOrder(), 10);
    EXPECT_EQ(tool->getSelectSprite()->getLocalZOrder(), 20);
    EXPECT_EQ(tool->getUseSprite()->getLocalZOrder(), 30);
    EXPECT_TRUE(tool->getNormalSprite()->isVisible());
    EXPECT_FALSE(tool->getSelectSprite()->isVisible());
    EXPECT_FALSE(tool->getUseSprite()->isVisible());
    EXPECT_EQ(tool->getUseSprite()->getPosition(), Vec2(50, 50));
    EXPECT_EQ(tool->getResponsePoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(Tool::create("", selectImage, useImage), nullptr);
    EXPECT_TRUE(logs().contains("normal image shold not be nullptr!"));
}

TEST_F(ToolTest, PartsAreHitByZBand) {
    Tool* tool = makeTool(200, 200);
    // Parts over the normal sprite's area (150..250).
    engine::Node* atTen = partAt(tool, 160, 160, 10);
    // The search order matters more than what is drawn on top: visible parts with z 0 to 9 come
    // first, then the normal sprite, then parts from 11 up to the select sprite's band, then the
    // select sprite. The part at z 10 overlaps the touch too but is passed over.
    EXPECT_TRUE(tool->isTouchTool(touchAt(Vec2(165, 165))));
    EXPECT_EQ(tool->getPartHit(), tool->getNormalSprite()); // z 10 itself is no band
    engine::Node* below = partAt(tool, 160, 160, 5);
    EXPECT_TRUE(tool->isTouchTool(touchAt(Vec2(165, 165))));
    EXPECT_EQ(tool->getPartHit(), below); // band 0..9 comes before the normal sprite
    below->setVisible(false);
    tool->getNormalSprite()->setVisible(false);
    tool->getSelectSprite()->setVisible(true);
    engine::Node* eleven = partAt(tool, 160, 160, 11);
    EXPECT_TRUE(tool->isTouchTool(touchAt(Vec2(165, 165))));
    EXPECT_EQ(tool->getPartHit(), eleven); // before the select sprite
    eleven->setVisible(false);
    EXPECT_TRUE(tool->isTouchTool(touchAt(Vec2(165, 165))));
    EXPECT_EQ(tool->getPartHit(), tool->getSelectSprite());
    // Parts far from the sprites: only bands count; 1000 and above never.
    partAt(tool, 400, 400, 1000);
    EXPECT_FALSE(tool->isTouchTool(touchAt(Vec2(405, 405))));
    engine::Node* high = partAt(tool, 400, 400, 999);
    EXPECT_TRUE(tool->isTouchTool(touchAt(Vec2(405, 405))));
    EXPECT_EQ(tool->getPartHit(), high);
    (void)atTen;
    EXPECT_FALSE(tool->isTouchTool(touchAt(Vec2(600, 600))));
    EXPECT_EQ(tool->getPartHit(), nullptr);
}

TEST_F(ToolTest, LockedOrHiddenToolsRefuseTouches) {
    Tool* tool = makeTool(200, 200);
    auto* touch = touchAt(Vec2(200, 200));
    tool->setActionLock(true);
    EXPECT_FALSE(tool->toolTouchBegin(touch, nullptr));
    tool->setActionLock(false);
    // Only the parent is hidden here; the tool's own visible flag is unchanged, so the check has
    // to look at its ancestors as well.
    stage->setVisible(false);
    EXPECT_FALSE(tool->toolTouchBegin(touch, nullptr));
    stage->setVisible(true);
    EXPECT_TRUE(tool->toolTouchBegin(touch, nullptr));
    tool->setCurrentTouch(touch);
    // A press that misses also drops the touch stored before, so the tool does not keep following
    // an old finger.
    EXPECT_FALSE(tool->toolTouchBegin(touchAt(Vec2(600, 600)), nullptr));
    EXPECT_EQ(tool->getCurrentTouch(), nullptr);
}

TEST_F(ToolTest, LogicGetsResponsePositionsBeforeAndAfterEachMove) {
    Tool* tool = makeTool(200, 200);
    tool->setDragPoint(Vec2(0, 0));
    tool->setResponsePoint(Vec2(0.5f, 0.5f)); // 30, 30 into the 60 x 60 use sprite
    auto* logic = static_cast<toolstest::TestLogic*>(tool->getLogic());
    auto* touch = touchAt(Vec2(300, 300));
    touch->setTouchInfo(1, Vec2(310, 320), Vec2::ZERO);
    // With the drag point at the sprite's lower left corner, the response lies half of 60 points
    // further: (310 + 30, 320 + 30) = (340, 350). At scale 2 the offset doubles to 60, giving
    // (370, 380).
    tool->executeLogicMove(touch);
    ASSERT_EQ(logic->positions.size(), 1u);
    EXPECT_EQ(logic->positions[0], Vec2(340, 350));
    // The use sprite follows the finger, scale included.
    tool->getUseSprite()->setScale(2);
    tool->executeLogicDown();
    EXPECT_EQ(logic->positions.back(), Vec2(370, 380));
    EXPECT_EQ(tool->getReponsePos(), Vec2(370, 380));
}

TEST_F(ToolTest, WithoutAUseImageTheResponseIsTheUseSpritesPosition) {
    Tool* tool = Tool::create(normalImage, "", "");
    tool->setPosition(200, 200);
    stage->addChild(tool);
    // These fractions do not shift the result: it stays at the use sprite's place, the tool's
    // centre.
    tool->setResponsePoint(Vec2(0.3f, 0.9f));
    EXPECT_EQ(tool->getReponsePos(), Vec2(200, 200));
}

TEST_F(ToolTest, CoverageCountsEachCellOncePerStroke) {
    Tool* tool = makeTool(200, 200);
    std::vector<float> shares;
    tool->setPrecentDelegate([&](Tool* t, float s) {
        EXPECT_EQ(t, tool);
        shares.push_back(s);
    });
    tool->setDragPoint(Vec2(0, 0));
    tool->setResponsePoint(Vec2(0, 0)); // the response is the finger itself
    auto moveTo = [&](float x, float y) {
        auto* touch = touchAt(Vec2(x, y));
        tool->executeLogicMove(touch);
    };
    moveTo(10, 10); // no rectangle yet: nothing is counted
    EXPECT_TRUE(shares.empty());
    // The grid is 10 by 10, so each new cell adds 0.01. (5, 5) and (9, 19) share column 0, row 0
    // and count once. (100, 200) would divide to column 10, row 10 and is put into the last cell
    // instead, while (101, 50) is ignored without a report.
    tool->setPrecentRect(Rect(0, 0, 100, 200)); // cells 10 x 20
    EXPECT_EQ(tool->getPerCellSize(), engine::Size(10, 20));
    moveTo(5, 5);
    moveTo(9, 19); // the same cell
    moveTo(15, 5);
    moveTo(100, 200); // the top right corner: the last column and row
    moveTo(101, 50);  // outside
    EXPECT_EQ(shares, std::vector<float>({0.01f, 0.02f, 0.03f}));
    EXPECT_EQ(tool->getPrecentCount(), 3);
    // Ending the stroke also forgets which cells were visited, so (5, 5) counts again as the
    // first.
    tool->executeLogicUp();
    EXPECT_EQ(tool->getPrecentCount(), 0);
    moveTo(5, 5);
    EXPECT_FLOAT_EQ(shares.back(), 0.01f);
    // 30 cells give the float nearest 0.3, above 0.3 as a double.
    tool->setPrecentCount(29);
    moveTo(55, 55);
    EXPECT_EQ(shares.back(), 30.0f / 100.0f);
    EXPECT_GT(static_cast<double>(shares.back()), 0.3);
    // Coverage off: the grid is not touched.
    tool->setPrecentEnable(false);
    size_t before = shares.size();
    // This cell has not been visited in the stroke, so only the switch can keep the delegate from
    // being called.
    moveTo(75, 75);
    EXPECT_EQ(shares.size(), before);
}

TEST_F(ToolTest, TagsConfigAndBeans) {
    Tool* tool = makeTool(200, 200, "", false);
    EXPECT_EQ(tool->getToolTag(), "tag");
    Tool* untagged = Tool::create(normalImage, "", "");
    EXPECT_EQ(untagged->getToolTag(), "");
    tool->insertConfigData("coin", "blusher");
    tool->insertConfigData("coin", "lip");
    EXPECT_EQ(tool->getConfigData("coin"), "lip");
    // A missing key reads as an empty string, so isContainConfigData is needed to tell it from a
    // stored empty value.
    EXPECT_EQ(tool->getConfigData("sort"), "");
    EXPECT_FALSE(tool->isContainConfigData("sort"));
    EXPECT_TRUE(tool->isContainConfigData("coin"));

    ToolBean bean;
    bean.boneName = "f_brow";
    bean.targetSort = "brow";
    tool->setLogicData(bean); // no logic yet: only stored
    EXPECT_EQ(tool->getLogic(), nullptr);
    // Registering creates the logic and hands it the bean stored earlier, so data may be set
    // before a logic exists.
    manager->registerTool(tool);
    ASSERT_NE(tool->getLogic(), nullptr);
    EXPECT_EQ(tool->getLogic()->getData(), tool->getToolBean());
    EXPECT_EQ(tool->getBoneName(), "f_brow");
    EXPECT_EQ(tool->getTargetSort(), "brow");
}

TEST_F(ToolTest, PressStatesAndMovingTheUseSprite) {
    Tool* tool = makeTool(200, 200);
    tool->onPressStateChangedToPressed();
    EXPECT_FALSE(tool->getNormalSprite()->isVisible());
    EXPECT_TRUE(tool->getSelectSprite()->isVisible());
    EXPECT_TRUE(tool->getUseSprite()->isVisible());
    tool->onPressStateChangedToNormal();
    EXPECT_TRUE(tool->getNormalSprite()->isVisible());
    EXPECT_FALSE(tool->getUseSprite()->isVisible());
    tool->moveUseToTouchPos(false); // no touch: nothing
    EXPECT_EQ(tool->getUseSprite()->getPosition(), Vec2(50, 50));
    tool->setCurrentTouch(touchAt(Vec2(230, 240)));
    // The move is animated, so the steps must run before the position is read. The target is the
    // touch in the tool's space: (230, 240) - (150, 150) = (80, 90).
    tool->moveUseToTouchPos(true);
    step(30);
    EXPECT_EQ(tool->getUseSprite()->getPosition(), Vec2(80, 90));
    // Only the use sprite has moved, so its saved origin changes while the default one stays at
    // the centre.
    tool->saveOriginPos();
    EXPECT_EQ(tool->getOriginUse(), Vec2(80, 90));
    EXPECT_EQ(tool->getOriginDefault(), Vec2(50, 50));
}

TEST(LogicDataTest, StartsWithoutATool) {
    LogicData data;
    EXPECT_EQ(data.tool, nullptr);
    EXPECT_TRUE(data.name.empty());
}

} // namespace
