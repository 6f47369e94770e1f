#pragma once

#include "game/shell/ShellTest.h"

#include "Component/controller/SceneEnter.h"
#include "Component/controller/SceneManager.h"
#include "guide/CommonGuideManager.h"
#include "guide/NoviceGuideManager.h"
#include "mission/MissionManager.h"
#include "rewards/RewardPopup.h"

#include "data/Coin.h"

#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Scene.h"

#include <string>
#include <vector>

namespace rewardstest {

// One payout asked of the reward pop-up; take() is the player tapping its take button, which pays coins
// (as the pop-up does) and runs the page's take callback.
struct Payout {
    engine::Node* parent = nullptr;
    int giftType = 0;
    std::string picture;
    int amount = 0;
    std::function<void()> onTake;
    void take() const {
        if (giftType == rewardpopup::kGiftCoins) Coin::getInstance()->updateCoin(amount);
        if (onTake) onTake();
    }
};

// Shell fixture plus fresh reward, mission and guide singletons, a running blank scene, and a scene table
// whose creators record what was entered.
class RewardsTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        resetSingletons();
        engine::Director::getInstance()->runWithScene(engine::Scene::create());
        steps(1);
        _savedCreators = recordSceneSwitches(&_entered);
        rewardpopup::setPresenter([this](engine::Node* parent, int type, const std::string& picture,
                                         int amount, const std::function<void()>& onTake) {
            _payouts.push_back({parent, type, picture, amount, onTake});
        });
    }
    void TearDown() override {
        SceneManager::getInstance()->setNextScene(nullptr);
        SceneEnter::getInstance()->setSceneCollector(_savedCreators);
        rewardpopup::setPresenter(nullptr);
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
    static engine::Scene* scene() { return engine::Director::getInstance()->getRunningScene(); }
    static int coins() { return Coin::getInstance()->getCoin(); }
    // The world centre of a node.
    static engine::Vec2 centreOf(engine::Node* node) {
        const engine::Size& size = node->getContentSize();
        return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    }
    // Taps the centre of a node and lets one frame pass.
    void tapNode(engine::Node* node) {
        ASSERT_NE(node, nullptr);
        engine::Vec2 at = centreOf(node);
        tap(at.x, at.y);
        steps(1);
    }
    // A running scene that is not the one the test started on (the old one and its pop-ups are gone).
    void replaceScene() {
        engine::Director::getInstance()->replaceScene(engine::Scene::create());
        steps(2);
    }
    std::vector<Payout> _payouts;

private:
    SceneEnter::SceneCollector _savedCreators;
    std::vector<int> _entered;
};

} // namespace rewardstest
