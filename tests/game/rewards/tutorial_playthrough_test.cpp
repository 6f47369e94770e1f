#include "RewardsTest.h"

#include "guide/NoviceGuideLayer.h"

#include "engine/events/EventDispatcher.h"

namespace {

using rewardstest::RewardsTest;

// The shipped tutorial on a stand-in stage that holds a node of every target name and reacts to
// "novice_guidance" as the game's pages do: the next step is shown, steps 6 and 7 close their page,
// step 8's page shows step 9, and step 12 ends the tutorial.
class TutorialPlaythroughTest : public RewardsTest {
protected:
    void SetUp() override {
        RewardsTest::SetUp();
        buildStage();
    }
    void TearDown() override {
        if (_stage) engine::NotificationCenter::getInstance()->removeAllObservers(_stage);
        RewardsTest::TearDown();
    }
    void buildStage() {
        _stage = engine::Layer::create();
        scene()->addChild(_stage);
        float x = 60;
        for (const char* name : {"layer_3", "btn_done", "layer_2", "btn_scene_1", "btn_ready", "act_1",
                                 "little_game_tip", "got_node", "rank_bg1"}) {
            engine::Node* node = engine::Node::create();
            node->setName(name);
            node->setContentSize(engine::Size(60, 60));
            node->setPosition(engine::Vec2(x, 150));
            _stage->addChild(node);
            x += 60;
        }
        engine::NotificationCenter::getInstance()->addObserver(
            _stage, [this](engine::Ref*) { react(); }, "novice_guidance");
    }
    // A page for a step's layer, as the game's pages hold them.
    engine::Node* page() {
        engine::Node* node = engine::Node::create();
        _stage->addChild(node);
        return node;
    }
    void react() {
        auto* guide = NoviceGuideManager::getInstance();
        const int done = guide->getCompleteStep();
        _completed.push_back(done);
        if (done == 6 || done == 7) _currentPage->removeFromParent(); // the page closes
        if (done == 12) {
            guide->finishGuidance();
            return;
        }
        if (done == 1 || done >= 12) return; // step 1's layer shows step 2 itself
        if (done == 8) {
            NoviceGuideLayer::showGuide(_actPage, 9);
            return;
        }
        _currentPage = page();
        if (done == 7) _actPage = _currentPage;
        NoviceGuideLayer::showGuide(_currentPage, done + 1);
    }
    // The map at arrival: step 1 while the tutorial runs and nothing was completed in this run.
    void arriveOnMap() {
        if (!NoviceGuideManager::getInstance()->startGuidance()) return;
        if (NoviceGuideManager::getInstance()->getCompleteStep() != 0) return;
        _currentPage = page();
        NoviceGuideLayer::showGuide(_currentPage, 1);
    }
    // The centre of the tutorial hand wherever it is on the stage, or (-1, -1).
    engine::Vec2 handCentre() {
        engine::Node* hand = scene()->findNodeByName("click_tip");
        engine::Node* panel = hand ? hand->getChildByName("Panel_1") : nullptr;
        if (!panel) return engine::Vec2(-1, -1);
        const engine::Size& size = panel->getContentSize();
        return panel->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    }
    // Taps the hand until the tutorial ends or stops at a step; returns the steps completed.
    int playUntil(int lastStep) {
        for (int guard = 0; guard < 40; ++guard) {
            int done = NoviceGuideManager::getInstance()->getCompleteStep();
            if (done >= lastStep || !NoviceGuideManager::getInstance()->startGuidance()) return done;
            seconds(2.1); // a dialogue's next row, step 8's hand
            engine::Vec2 at = handCentre();
            if (at.x < 0) return done; // nothing to tap: stuck
            tap(at.x, at.y);
            steps(1);
        }
        return NoviceGuideManager::getInstance()->getCompleteStep();
    }
    engine::Layer* _stage = nullptr;
    engine::Node* _currentPage = nullptr;
    engine::Node* _actPage = nullptr;
    std::vector<int> _completed;
};

TEST_F(TutorialPlaythroughTest, AllTwelveStepsInOrderThenNeverAgain) {
    arriveOnMap();
    EXPECT_EQ(playUntil(12), 12);
    EXPECT_EQ(_completed, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_FALSE(NoviceGuideManager::getInstance()->startGuidance());
    for (int step = 2; step <= 12; ++step)
        EXPECT_FALSE(store()->getBoolForKey(("Novice_" + std::to_string(step)).c_str(), true)) << step;
    EXPECT_EQ(scene()->findNodeByName("click_tip"), nullptr);
    // A new run: no tutorial.
    NoviceGuideManager::destroyInstance();
    arriveOnMap();
    steps(150);
    EXPECT_EQ(scene()->findNodeByName("click_tip"), nullptr);
}

TEST_F(TutorialPlaythroughTest, ARestartAtAnyStepPlaysThroughFromStepOne) {
    for (int stop = 2; stop <= 11; ++stop) {
        store()->setBoolForKey("key_novice_guidance", true);
        arriveOnMap();
        ASSERT_EQ(playUntil(stop), stop);
        // The app ends: a new run with a fresh scene.
        engine::NotificationCenter::getInstance()->removeAllObservers(_stage);
        NoviceGuideManager::destroyInstance();
        replaceScene();
        _completed.clear();
        buildStage();
        arriveOnMap();
        EXPECT_EQ(playUntil(12), 12) << "stopped after " << stop;
        EXPECT_FALSE(NoviceGuideManager::getInstance()->startGuidance());
        engine::NotificationCenter::getInstance()->removeAllObservers(_stage);
        NoviceGuideManager::destroyInstance();
        replaceScene();
        buildStage();
    }
}

} // namespace
