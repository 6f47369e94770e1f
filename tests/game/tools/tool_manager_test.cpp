/*
 * Plays touches through the view, or hands them straight to the manager, and compares the
 * resulting order of calls with one log shared by the test logic, effects and callbacks. A press
 * runs the Before effect. More than ten points of travel, or about 0.3 s of holding, starts use,
 * and the release then runs logic up, After and the end callback; a release before that is a
 * click. Registering a tool also writes to the log, so tests that compare it usually clear it
 * before the first touch. The number in an entry such as Using(1) is the flag the effect received.
 */
#include "ToolRuntimeFixture.h"

#include "engine/base/RefPtr.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Sprite.h"

namespace {

using engine::Vec2;
using toolstest::calls;
using Calls = std::vector<std::string>;

class ToolManagerTest : public toolstest::ToolRuntimeTest {
protected:
    // Records "cancel:<tag>" for every "cancel_current_tool".
    void listenForCancel() {
        // The event carries its tool as untyped user data, so this cast is right only while
        // senders pass a Tool.
        engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
            "cancel_current_tool", [](engine::EventCustom* e) {
                calls().push_back("cancel:" + static_cast<Tool*>(e->getUserData())->getToolTag());
            });
    }
};

// makeTool registers the tool unless its last argument is false, so the Default effect has already
// run here. Registering again must neither list the tool twice nor repeat that effect.
TEST_F(ToolManagerTest, RegisteringCreatesTheLogicAndRunsTheIdleEffect) {
    Tool* tool = makeTool(200, 200);
    EXPECT_NE(dynamic_cast<toolstest::TestLogic*>(tool->getLogic()), nullptr);
    EXPECT_EQ(tool->getLogic()->getTool(), tool);
    EXPECT_EQ(tool->getLogic()->getNode(), stage);
    EXPECT_EQ(calls(), Calls({"Default(0)"}));
    manager->registerTool(tool); // once only
    EXPECT_EQ(manager->getTools().size(), 1u);
    EXPECT_EQ(calls().size(), 1u);
}

TEST_F(ToolManagerTest, DragStartsUseAfterMoreThanTenPoints) {
    setCallbacks();
    makeTool(200, 200);
    calls().clear();
    glView()->touchBeganAt(1, Vec2(200, 200));
    glView()->touchMovedAt(1, Vec2(204, 200));
    glView()->touchMovedAt(1, Vec2(208, 200));
    EXPECT_EQ(calls(), Calls({"Before(0)"}));  // 8 points
    glView()->touchMovedAt(1, Vec2(211, 200)); // 11 points: use starts, this move drives nothing
    glView()->touchMovedAt(1, Vec2(215, 200));
    glView()->touchEndedAt(1, Vec2(215, 200));
    // Only the step from 211 to 215 gives a move and moved pair. A drag calls begin before the
    // Using effect, while the hold timer does it the other way round.
    EXPECT_EQ(calls(),
              Calls({"Before(0)", "down", "begin", "Using(0)", "move", "moved", "up", "After(0)", "end"}));
}

TEST_F(ToolManagerTest, ExactlyTenPointsIsStillATap) {
    setCallbacks();
    makeTool(200, 200);
    calls().clear();
    // The path is 6 + 8 = 14 points long, though the straight line from (200, 200) to (206, 208)
    // measures exactly 10. Use starting here shows that the lengths of the moves are added up.
    glView()->touchBeganAt(1, Vec2(200, 200));
    glView()->touchMovedAt(1, Vec2(206, 200));
    glView()->touchMovedAt(1, Vec2(206, 208)); // 14 points in all: use starts
    calls().clear();
    glView()->touchEndedAt(1, Vec2(206, 208));
    EXPECT_EQ(calls(), Calls({"up", "After(0)", "end"}));

    calls().clear();
    glView()->touchBeganAt(2, Vec2(200, 200));
    glView()->touchMovedAt(2, Vec2(206, 200));
    glView()->touchMovedAt(2, Vec2(210, 200)); // exactly 10
    glView()->touchEndedAt(2, Vec2(210, 200));
    EXPECT_EQ(calls(), Calls({"Before(0)", "click", "tapped", "Click(0)"}));
}

TEST_F(ToolManagerTest, HoldingStartsUseAfterThreeTenthsOfASecond) {
    setCallbacks();
    makeTool(200, 200);
    calls().clear();
    glView()->touchBeganAt(1, Vec2(200, 200));
    // A step is a sixtieth of a second: 15 stay below the 0.3 s limit, and five more make 20,
    // about 0.33 s, which passes it.
    step(15); // 0.25 s
    EXPECT_EQ(calls(), Calls({"Before(0)"}));
    step(5);
    // The timer's order: logic down, use effect, then the begin callback.
    EXPECT_EQ(calls(), Calls({"Before(0)", "down", "Using(0)", "begin"}));
    EXPECT_TRUE(manager->isExecuteMove());
    glView()->touchEndedAt(1, Vec2(200, 200));
    EXPECT_EQ(calls(), Calls({"Before(0)", "down", "Using(0)", "begin", "up", "After(0)", "end"}));
}

TEST_F(ToolManagerTest, ATapNeverStartsUse) {
    setCallbacks();
    makeTool(200, 200);
    calls().clear();
    glView()->touchBeganAt(1, Vec2(200, 200));
    step(10);
    glView()->touchEndedAt(1, Vec2(200, 200));
    step(30); // the hold timer was stopped
    EXPECT_EQ(calls(), Calls({"Before(0)", "click", "tapped", "Click(0)"}));
}

TEST_F(ToolManagerTest, CancelEndsLikeAReleaseWithLogicUp) {
    setCallbacks();
    makeTool(200, 200);
    calls().clear();
    glView()->touchBeganAt(1, Vec2(200, 200));
    // The cancel comes before use has started, yet it takes the release's ending instead of the
    // click. A logic must therefore accept up without an earlier down.
    glView()->touchCancelledAt(1, Vec2(200, 200));
    EXPECT_EQ(calls(), Calls({"Before(0)", "up", "After(0)", "end"}));
    step(30); // the hold timer fires with no tool and does nothing
    EXPECT_EQ(calls().size(), 4u);
}

TEST_F(ToolManagerTest, TouchesOutsideEveryToolPassOn) {
    makeTool(200, 200);
    calls().clear();
    bool reachedBelow = false;
    auto* below = engine::EventListenerTouchOneByOne::create();
    // The assignment is also the return value, so the listener claims the touch. It captures a
    // local by reference and has to leave the dispatcher before the test returns, or a later touch
    // would write to a dead variable.
    below->onTouchBegan = [&](engine::Touch*, engine::Event*) { return reachedBelow = true; };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(below, 10);
    glView()->touchBeganAt(1, Vec2(400, 400));
    glView()->touchEndedAt(1, Vec2(400, 400));
    EXPECT_TRUE(reachedBelow);
    EXPECT_TRUE(calls().empty());
    engine::Director::getInstance()->getEventDispatcher()->removeEventListener(below);
}

TEST_F(ToolManagerTest, ARefusedToolIsReportedOnceAndCleanedUpByTheNextTouch) {
    setCallbacks();
    listenForCancel();
    Tool* tool = makeTool(200, 200, "brush");
    tool->setLocalZOrder(3);
    manager->setTouchToolCallback([](Tool*) { return false; });
    calls().clear();
    // The refusal comes before the Before effect, and neither the 30 point move nor the release
    // adds anything. The tool still stays current, which leaves its cleanup to the next press.
    glView()->touchBeganAt(1, Vec2(200, 200));
    EXPECT_EQ(tool->getLocalZOrder(), 3); // raised and put back
    glView()->touchMovedAt(1, Vec2(230, 200));
    glView()->touchEndedAt(1, Vec2(230, 200));
    EXPECT_EQ(calls(), Calls({"refused"}));
    EXPECT_EQ(manager->getCurrentTool(), tool);
    manager->setTouchToolCallback(nullptr);
    glView()->touchBeganAt(1, Vec2(200, 200));
    // The refused tool gets its cancel event and After effect before the new press runs Before.
    // There is no up, unlike for a tool whose release was lost while in use.
    EXPECT_EQ(calls(), Calls({"refused", "cancel:brush", "After(0)", "Before(0)"}));
    glView()->touchEndedAt(1, Vec2(200, 200));
}

TEST_F(ToolManagerTest, TheCurrentToolIsRaisedAboveEveryToolWhileTouched) {
    // The highest z is taken from each tool as it registers.
    Tool* a = Tool::create(normalImage, "", "");
    a->setPosition(200, 200);
    stage->addChild(a, 4);
    manager->registerTool(a);
    Tool* b = makeTool(400, 200, "b");
    b->setLocalZOrder(2); // after its registration: the highest stays 4
    glView()->touchBeganAt(1, Vec2(400, 200));
    EXPECT_EQ(b->getLocalZOrder(), 5);
    glView()->touchEndedAt(1, Vec2(400, 200));
    EXPECT_EQ(b->getLocalZOrder(), 2);
}

TEST_F(ToolManagerTest, TheFirstRegisteredOfOverlappingToolsWins) {
    Tool* first = makeTool(200, 200, "first");
    makeTool(220, 200, "second");
    // Tools are 100 points wide, so the first covers x 150 to 250 and the second 170 to 270. The
    // touch at 210 lies in both, and registration order decides.
    glView()->touchBeganAt(1, Vec2(210, 200));
    EXPECT_EQ(manager->getCurrentTool(), first);
    glView()->touchEndedAt(1, Vec2(210, 200));
}

TEST_F(ToolManagerTest, SavedToolTakesTouchesOnEmptySpaceWhenAsked) {
    Tool* tool = makeTool(200, 200);
    manager->setShouldSavedTool(true);
    calls().clear();
    glView()->touchBeganAt(1, Vec2(500, 500));
    EXPECT_EQ(manager->getCurrentTool(), nullptr); // no tool was ever touched
    glView()->touchEndedAt(1, Vec2(500, 500));
    // This tap makes the tool the saved one, so the next press on the same empty point as before
    // goes to it.
    glView()->touchBeganAt(1, Vec2(200, 200));
    glView()->touchEndedAt(1, Vec2(200, 200));
    calls().clear();
    glView()->touchBeganAt(1, Vec2(500, 500));
    EXPECT_EQ(manager->getCurrentTool(), tool);
    glView()->touchEndedAt(1, Vec2(500, 500));
    EXPECT_EQ(calls(), Calls({"Before(0)", "click", "Click(0)"}));
}

TEST_F(ToolManagerTest, AnActiveToolTakesEmptyTouchesWithTheHandOverFlag) {
    setCallbacks();
    Tool* active = makeTool(200, 200, "active");
    makeTool(400, 200, "other");
    // Once active, the tool takes presses that hit no tool, and its effects receive 1. The single
    // 20 point move is spent on starting use, hence no move entry below.
    manager->enterActive(active);
    calls().clear();
    glView()->touchBeganAt(1, Vec2(500, 600));
    glView()->touchMovedAt(1, Vec2(520, 600));
    glView()->touchEndedAt(1, Vec2(520, 600));
    EXPECT_EQ(calls(), Calls({"Before(1)", "down", "begin", "Using(1)", "up", "After(1)", "end"}));
    EXPECT_TRUE(manager->isActive(active));

    // Touching another tool ends the active one first.
    calls().clear();
    // Up and After(0) belong to the active tool being ended, Before(0) to the newly touched one.
    // No end callback runs on this path.
    glView()->touchBeganAt(1, Vec2(400, 200));
    EXPECT_EQ(calls(), Calls({"up", "After(0)", "Before(0)"}));
    EXPECT_EQ(manager->getActiveTool(), nullptr);
    glView()->touchEndedAt(1, Vec2(400, 200));
}

TEST_F(ToolManagerTest, AnActiveToolsUseSpriteAloneDoesNotTakeATouch) {
    Tool* tool = makeTool(200, 200);
    tool->onPressStateChangedToPressed(); // normal hidden, select and use shown
    tool->getSelectSprite()->setVisible(false);
    // The position is in the tool's own space, whose origin is at world (150, 150): (250, 50) +
    // (150, 150) = (400, 200). The 60 x 60 sprite then covers x 370 to 430 and y 170 to 230, which
    // includes the touch at (410, 210).
    tool->getUseSprite()->setPosition(Vec2(50, 50) + Vec2(200, 0)); // use sprite alone at world (400, 200)
    auto* touch = engine::Touch::create(1, Vec2(410, 210), Vec2::ZERO);
    EXPECT_TRUE(tool->isTouchTool(touch));
    EXPECT_EQ(tool->getPartHit(), tool->getUseSprite());
    manager->enterActive(tool);
    EXPECT_FALSE(tool->isTouchTool(touch));
    EXPECT_EQ(tool->getPartHit(), nullptr);
}

TEST_F(ToolManagerTest, AToolOutlivingItsManagerAsksTheNextOne) {
    Tool* tool = makeTool(200, 200);
    tool->onPressStateChangedToPressed();
    tool->getSelectSprite()->setVisible(false);
    tool->getUseSprite()->setPosition(Vec2(50, 50) + Vec2(200, 0)); // use sprite alone at world (400, 200)
    auto* touch = engine::Touch::create(1, Vec2(410, 210), Vec2::ZERO);
    manager->enterActive(tool);
    ASSERT_FALSE(tool->isTouchTool(touch));
    engine::RefPtr<Tool> kept(tool);
    ASSERT_EQ(ToolDriver::current(), manager);
    ToolManager::releaseManager(); // the tool stays on the stage
    EXPECT_EQ(ToolDriver::current(), nullptr);
    EXPECT_TRUE(tool->isTouchTool(touch));
    EXPECT_EQ(tool->getPartHit(), tool->getUseSprite());
    // The fixture's pointer still names the released manager and must be replaced before its next
    // use. The new manager has no active tool yet, so the touch hits until enterActive is called
    // on it.
    manager = ToolManager::getInstance();
    EXPECT_EQ(ToolDriver::current(), manager);
    EXPECT_TRUE(tool->isTouchTool(touch));
    manager->enterActive(tool);
    EXPECT_FALSE(tool->isTouchTool(touch));
}

TEST_F(ToolManagerTest, ASecondFingerIsNotTakenWhileTheFirstDrivesATool) {
    setCallbacks();
    listenForCancel();
    makeTool(200, 200, "a");
    makeTool(400, 200, "b");
    calls().clear();
    glView()->touchBeganAt(1, Vec2(200, 200));
    glView()->touchMovedAt(1, Vec2(220, 200)); // in use
    // This press must neither cancel the tool in use nor run Before for the other one, and finger
    // 2's later events are ignored too. The log holds finger 1's sequence alone.
    glView()->touchBeganAt(2, Vec2(400, 200)); // on the other tool
    glView()->touchMovedAt(2, Vec2(420, 200));
    glView()->touchEndedAt(2, Vec2(420, 200));
    glView()->touchMovedAt(1, Vec2(230, 200));
    glView()->touchEndedAt(1, Vec2(230, 200));
    EXPECT_EQ(calls(),
              Calls({"Before(0)", "down", "begin", "Using(0)", "move", "moved", "up", "After(0)", "end"}));
}

TEST_F(ToolManagerTest, ALostReleaseEndsTheToolWithLogicUpAtTheNextTouch) {
    setCallbacks();
    listenForCancel();
    makeTool(200, 200, "a");
    calls().clear();
    auto* touch = engine::Touch::create(1, Vec2(200, 200), Vec2::ZERO);
    // Calling the handlers directly lets the test leave the release out. The touch is moved by
    // hand, and its 20 points are enough to start use.
    manager->toolTouchBegin(touch, nullptr);
    touch->setTouchInfo(1, Vec2(220, 200), Vec2::ZERO);
    manager->toolTouchMove(touch, nullptr); // in use; its release never comes
    calls().clear();
    auto* next = engine::Touch::create(1, Vec2(300, 600), Vec2::ZERO);
    // The press hits no tool, but it finishes the abandoned one before returning false. The end
    // callback is not part of this ending.
    EXPECT_FALSE(manager->toolTouchBegin(next, nullptr));
    EXPECT_EQ(calls(), Calls({"cancel:a", "up", "After(0)"}));
    EXPECT_EQ(manager->getCurrentTool(), nullptr);
}

TEST_F(ToolManagerTest, UnregisteringAToolForgetsEveryReferenceToIt) {
    Tool* tool = makeTool(200, 200, "gone");
    Tool* active = makeTool(400, 200, "active");
    manager->setShouldSavedTool(true);
    manager->enterActive(active);
    glView()->touchBeganAt(1, Vec2(200, 200)); // current and saved; ends the active tool
    calls().clear();
    tool->retain();
    manager->unregisterTool(tool);
    EXPECT_EQ(manager->getCurrentTool(), nullptr);
    EXPECT_EQ(manager->getSavedTool(), nullptr);
    glView()->touchMovedAt(1, Vec2(230, 200));
    glView()->touchEndedAt(1, Vec2(230, 200));
    EXPECT_TRUE(calls().empty());
    tool->removeFromParent();
    tool->release();
    glView()->touchBeganAt(1, Vec2(600, 600)); // the saved tool is gone: nothing takes it
    EXPECT_EQ(manager->getCurrentTool(), nullptr);
    glView()->touchEndedAt(1, Vec2(600, 600));
}

TEST_F(ToolManagerTest, AClickCallbackThatEndsTheToolStopsTheClickEffect) {
    makeTool(200, 200);
    // The callback runs between the logic's click and the Click effect. Because it may end the
    // tool, code after it cannot assume that the tool is still current; here Click(0) is dropped.
    manager->setToolClickCallback([this](Tool*) {
        calls().push_back("tapped");
        manager->toolExit(false);
    });
    calls().clear();
    glView()->touchBeganAt(1, Vec2(200, 200));
    glView()->touchEndedAt(1, Vec2(200, 200));
    EXPECT_EQ(calls(), Calls({"Before(0)", "click", "tapped"}));
}

TEST_F(ToolManagerTest, NameListsHandOutStableIndices) {
    // Adding a known name returns its old index, names differ by case, and clear(true) keeps the
    // list, so an index stored earlier still means the same effect.
    int using3 = manager->addUsingEffect("Using_3");
    EXPECT_EQ(manager->addUsingEffect("Using_3"), using3);
    EXPECT_NE(manager->addUsingEffect("using_3"), using3);
    manager->clear(true);
    EXPECT_EQ(manager->addUsingEffect("Using_3"), using3);
    EXPECT_EQ(manager->isContain(manager->getUsingNames(), "Missing"), -1);
    EXPECT_FLOAT_EQ(manager->getBrushScale(), 0.5f);
}

TEST_F(ToolManagerTest, BadEffectsAndLogicsAreLoggedAndSkipped) {
    Tool* tool = makeTool(200, 200);
    calls().clear();
    // Valid indices are 0 to 3, so -1 and 4 test both ends. The entry none and the two names that
    // give no effect each log a message and run nothing.
    std::vector<std::string> names = {"none", "NoSuchEffect", "TestLogic", "TestClick"};
    manager->executeEffect(tool, -1, names, false);
    EXPECT_TRUE(logs().contains("无效的效果下标:-1"));
    manager->executeEffect(tool, 4, names, false);
    EXPECT_TRUE(logs().contains("无效的效果下标:4"));
    manager->executeEffect(tool, 0, names, false);
    EXPECT_TRUE(logs().contains("无效果"));
    manager->executeEffect(tool, 1, names, false);
    EXPECT_TRUE(logs().contains("没有找到名为NoSuchEffect的效果"));
    manager->executeEffect(tool, 2, names, false); // a logic is no effect
    EXPECT_TRUE(logs().contains("没有找到名为TestLogic的效果"));
    tool->setActionLock(true);
    manager->executeEffect(tool, 3, names, false);
    EXPECT_TRUE(calls().empty());
    tool->setActionLock(false);
    manager->executeEffect(tool, 3, names, true);
    EXPECT_EQ(calls(), Calls({"Click(1)"}));
    EXPECT_EQ(manager->getLogic(99), nullptr);
    EXPECT_TRUE(logs().contains("无效的逻辑处理下标:99"));
    // An unknown logic name leaves the tool's logic in place.
    OperateLogic* logic = tool->getLogic();
    tool->refreshLogic(manager->addLogic("NoSuchLogic"));
    EXPECT_EQ(tool->getLogic(), logic);
}

TEST_F(ToolManagerTest, UnregisteredManagerAndDoubleRegistrationAreReported) {
    // clear(true) undoes the fixture's registration, so registerTool logs and leaves the list
    // empty. The false argument keeps makeTool from registering the tool by itself.
    manager->clear(true);
    Tool* tool = makeTool(200, 200, "t", false);
    manager->registerTool(tool);
    EXPECT_TRUE(logs().contains("ToolManager 未注册..."));
    EXPECT_TRUE(manager->getTools().empty());
    manager->registerManager(stage, 49);
    manager->registerManager(stage, 49);
    EXPECT_TRUE(logs().contains("Assert failed: ToolManager 已注册,要重新注册请先调用clear()"));
    EXPECT_EQ(manager->getParent(), stage);
}

} // namespace
