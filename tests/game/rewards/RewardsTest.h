#pragma once

#include "game/shell/ShellTest.h"

#include "Component/controller/SceneEnter.h"
#include "Component/controller/SceneManager.h"
#include "guide/CommonGuideManager.h"
#include "guide/NoviceGuideManager.h"
#include "mission/MissionManager.h"

#include "engine/base/Clock.h"
#include "engine/base/Director.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Scene.h"

#include <string>
#include <vector>

namespace rewardstest {

// Shell fixture plus fresh reward, mission and guide singletons, a running blank scene, and a scene table
// whose creators record what was entered.
class RewardsTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        resetSingletons();
        engine::Director::getInstance()->runWithScene(engine::Scene::create());
        steps(1);
        _savedCreators = SceneEnter::getInstance()->getSceneCollector();
        SceneEnter::SceneCollector recording;
        for (int type = 1; type <= 9; ++type)
            recording[static_cast<SceneEnter::SceneType>(type)] = [this, type] {
                _entered.push_back(type);
                return engine::Scene::create();
            };
        SceneEnter::getInstance()->setSceneCollector(recording);
    }
    void TearDown() override {
        SceneManager::getInstance()->setNextScene(nullptr);
        SceneEnter::getInstance()->setSceneCollector(_savedCreators);
        resetSingletons();
        engine::Clock::getInstance()->setTimeZoneOffset(std::nullopt);
        ShellTest::TearDown();
    }
    static void resetSingletons() {
        MissionManager::destroyInstance();
        CommonGuideManager::destroyInstance();
        NoviceGuideManager::destroyInstance();
    }
    // The scene that the last switch asked for (its creator runs now), or 0 when none was asked for.
    int takeEnteredScene() {
        _entered.clear();
        auto* manager = SceneManager::getInstance();
        manager->getNextScene();
        manager->setNextScene(nullptr);
        return _entered.empty() ? 0 : _entered.back();
    }
    static engine::UserDefault* store() { return engine::UserDefault::getInstance(); }
    static void setNow(long long seconds) { engine::Clock::getInstance()->setWallTime(seconds); }

private:
    SceneEnter::SceneCollector _savedCreators;
    std::vector<int> _entered;
};

} // namespace rewardstest
