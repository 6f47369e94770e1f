#pragma once

#include "support/EngineTest.h"

#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <string>
#include <vector>

namespace actiontest {

// A node that counts its destructions.
class Probe : public engine::Node {
public:
    ENGINE_CREATE_FUNC(Probe)
    ~Probe() override { ++destroyed; }
    static inline int destroyed = 0;
};

// A running scene to put nodes in, and a record of callbacks with the frame they ran in.
class ActionTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Probe::destroyed = 0;
        scene = engine::Scene::create();
        director()->runWithScene(scene);
        director()->step(1);
        ASSERT_TRUE(scene->isRunning());
    }

    static engine::Director* director() { return engine::Director::getInstance(); }

    // A fresh node in the running scene.
    engine::Node* addNode() {
        engine::Node* n = engine::Node::create();
        scene->addChild(n);
        return n;
    }

    // The frame in progress, counted from markStart(): the first frame stepped after it is 1.
    unsigned int frame() const { return director()->getTotalFrames() - _start + 1; }
    void markStart() { _start = director()->getTotalFrames(); }

    // Runs the action and steps until the node has no action left; returns the frames it took (0 when it
    // did not finish within `limit`).
    int runToEnd(engine::Node* node, engine::Action* action, int limit = 2000) {
        node->runAction(action);
        for (int i = 1; i <= limit; ++i) {
            director()->step(1);
            if (node->getNumberOfRunningActions() == 0) return i;
        }
        return 0;
    }

    engine::CallFunc* record(const std::string& name) {
        return engine::CallFunc::create(
            [this, name] { calls.push_back(name + "@" + std::to_string(frame())); });
    }

    engine::Scene* scene = nullptr;
    std::vector<std::string> calls;

private:
    unsigned int _start = 0;
};

} // namespace actiontest
