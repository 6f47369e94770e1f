// The shared fixture's definitions (compiled once into this folder's test executable).
#include "ToolRuntimeFixture.h"

#include "engine/events/EventDispatcher.h"

namespace toolstest {

// The list is created on first use and shared by the effects, the logic and the callbacks, so one
// list holds their common order. It outlives a test, which is why SetUp clears it.
std::vector<std::string>& calls() {
    static std::vector<std::string> list;
    return list;
}

// Makes the classes available under the names that makeTool passes to the manager.
RUNTIME_REGISTER(TestDefault)
RUNTIME_REGISTER(TestBefore)
RUNTIME_REGISTER(TestUsing)
RUNTIME_REGISTER(TestAfter)
RUNTIME_REGISTER(TestClick)
RUNTIME_REGISTER(TestLogic)

void ToolRuntimeTest::SetUp() {
    GLTest::SetUp();
    // Drops a manager that may be left over, so that getInstance below starts anew.
    ToolManager::releaseManager();
    calls().clear();
    normalImage = writeImage("normal.png", 100, 100, engine::Color4B(200, 40, 40, 255));
    selectImage = writeImage("select.png", 100, 100, engine::Color4B(40, 200, 40, 255));
    useImage = writeImage("use.png", 60, 60, engine::Color4B(40, 40, 200, 255));
    stage = engine::Node::create();
    show(stage);
    manager = ToolManager::getInstance();
    manager->clear(true);
    manager->clearToolfnCall();
    // The test tools join this node too. OperateLogicTest finds its particle at z order 50, one
    // above this 49.
    manager->registerManager(stage, 49);
    step(1);
}

void ToolRuntimeTest::TearDown() {
    // The manager goes first, while the scene and its node still exist.
    ToolManager::releaseManager();
    GLTest::TearDown();
}

void ToolRuntimeTest::setCallbacks() {
    // These words differ from those of TestLogic ("move" there, "moved" here), so the shared list
    // tells who was called.
    manager->setToolBeginCallback([](Tool*) { calls().push_back("begin"); });
    manager->setToolMoveCallback([](Tool*) { calls().push_back("moved"); });
    manager->setToolEndCallback([](Tool*) { calls().push_back("end"); });
    manager->setToolClickCallback([](Tool*) { calls().push_back("tapped"); });
    manager->setToolNotUseCallback([](Tool*) { calls().push_back("refused"); });
}

Tool* ToolRuntimeTest::makeTool(float x, float y, const std::string& tag, bool registerIt) {
    Tool* tool = Tool::create(normalImage, selectImage, useImage);
    tool->setToolTag(tag);
    tool->setPosition(x, y);
    tool->setDefaultState(manager->addDefaultEffect("TestDefault"));
    tool->setBeforeState(manager->addBeforeEffect("TestBefore"));
    tool->setUsingState(manager->addUsingEffect("TestUsing"));
    tool->setAfterState(manager->addAfterEffect("TestAfter"));
    tool->setClickState(manager->addClickEffect("TestClick"));
    tool->setLogicCode(manager->addLogic("TestLogic"));
    stage->addChild(tool);
    // Without this step the caller can still change the tool's logic and data first, as
    // OperateLogicTest does.
    if (registerIt) manager->registerTool(tool);
    return tool;
}

} // namespace toolstest
