#pragma once

#include "Component/runtimeLibs/tool_core/Effect.h"
#include "Component/runtimeLibs/tool_core/Tool.h"
#include "Component/runtimeLibs/tool_core/ToolManager.h"
#include "Component/runtimeLibs/tool_effect/OperateLogic.h"
#include "support/GLTest.h"

#include "engine/director/Director.h"
#include "engine/platform/HeadlessGLView.h"
#include "engine/scene/Scene.h"

#include <string>
#include <vector>

namespace toolstest {

// What the test effects, the test logic and the scene callbacks did, in order.
std::vector<std::string>& calls();

// The test's own effects: each records its name with the hand-over flag, e.g. "Before(0)".
#define TOOLSTEST_EFFECT(Name)                                                                               \
    class Name : public Effect {                                                                             \
        RUNTIME_DECLARE(Name)                                                                                \
        void execute(Tool*, bool handOver) override {                                                        \
            toolstest::calls().push_back(std::string(#Name).substr(4) + "(" + (handOver ? "1" : "0") + ")"); \
        }                                                                                                    \
    };
TOOLSTEST_EFFECT(TestDefault)
TOOLSTEST_EFFECT(TestBefore)
TOOLSTEST_EFFECT(TestUsing)
TOOLSTEST_EFFECT(TestAfter)
TOOLSTEST_EFFECT(TestClick)
#undef TOOLSTEST_EFFECT

// The test's own logic: records "down", "move", "up", "click" (without the base's sound and particle).
class TestLogic : public OperateLogic {
    RUNTIME_DECLARE(TestLogic)
    void touchDown(const engine::Vec2& p) override {
        positions.push_back(p);
        toolstest::calls().push_back("down");
    }
    void touchMove(const engine::Vec2&, const engine::Vec2& p) override {
        positions.push_back(p);
        toolstest::calls().push_back("move");
    }
    void touchEnd(const engine::Vec2&) override { toolstest::calls().push_back("up"); }
    void touchClick(const engine::Vec2&) override { toolstest::calls().push_back("click"); }
    std::vector<engine::Vec2> positions;
};

// A registered manager on a node of the running scene, the test effects and logic in its name lists and
// every scene callback recording into calls().
class ToolRuntimeTest : public enginetest::GLTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A 100 x 100 tool centred at (x, y) on the manager's node, with the test effects and logic, registered.
    Tool* makeTool(float x, float y, const std::string& tag = "tool", bool registerIt = true);
    void setCallbacks();
    void step(unsigned frames) { engine::Director::getInstance()->step(frames); }
    engine::HeadlessGLView* glView() { return view(); }

    ToolManager* manager = nullptr;
    engine::Node* stage = nullptr;
    std::string normalImage, selectImage, useImage;
};

} // namespace toolstest
