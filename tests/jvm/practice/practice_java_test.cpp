// The practice scene and game with the Java part: the timed practice visit and the chapter's completion
// event, sent once per install.
#include "jvm/bridges/JvmFixture.h"

#include "Train/TrainGameLayer.h"
#include "Train/TrainManager.h"
#include "Train/TrainScene.h"

#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/platform/GLView.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Scene.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

class PracticeJava : public jvmtest::JvmPageTest {
protected:
    void SetUp() override {
        // Set before the base SetUp so that the variable is already in place for any audio
        // start-up during it; SDL's dummy driver needs no sound device.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        JvmPageTest::SetUp();
        TrainManager::getInstance()->resetData();
        TrainManager::getInstance()->loadConfig();
        engine::UserDefault::getInstance()->setBoolForKey(TrainGameLayer::kTipKey, false);
    }
    void TearDown() override {
        TrainManager::getInstance()->resetData();
        JvmPageTest::TearDown();
    }
    static void steps(int frames) { engine::Director::getInstance()->step(frames); }
    // Plays chapter 1 of the shipped table (a closed triangle) to its end on the running scene.
    static TrainGameLayer* passFirstChapter() {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        TrainGameLayer* page = TrainGameLayer::create(1);
        scene->addChild(page);
        steps(30);
        engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
        view->touchBeganAt(1, page->dotScreenPos(0));
        // Dot 0 was pressed above, so the moves run from dot 1 to the last one, and the release
        // back on dot 0 closes the shape.
        for (int i = 1; i < static_cast<int>(page->getDotPosList().size()); ++i)
            view->touchMovedAt(1, page->dotScreenPos(i));
        view->touchEndedAt(1, page->dotScreenPos(0));
        return page;
    }
};

TEST_F(PracticeJava, TheVisitIsTimedAndAChaptersFirstPassEverIsReported) {
    engine::Director::getInstance()->runWithScene(TrainScene::createScene(0, nullptr));
    steps(2);
    TrainGameLayer* first = passFirstChapter();
    ASSERT_TRUE(first->getIsPass());
    // The finished page leaves the scene first, so the second run's touches meet only the new
    // page.
    first->removeFromParent();
    // Wipes the manager's progress, so the second pass looks like a first one to it. The single
    // completion expected below must therefore rest on something resetData() leaves alone.
    TrainManager::getInstance()->resetData();
    TrainGameLayer* again = passFirstChapter();
    ASSERT_TRUE(again->getIsPass());
    // The time has to pass before the scene is replaced, because leaving the scene ends the visit.
    engine::Clock::getInstance()->advance(30.0);
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    steps(2);
    ASSERT_TRUE(awaitJava());
    std::vector<std::string> events = callsOf("XNAnalytics.sendEvent");
    int completions = 0;
    std::string visit;
    for (const std::string& e : events) {
        if (e == "Complete_Practice_Capter1||") ++completions;
        if (e.rfind("PracticeID|", 0) == 0) visit = e;
    }
    EXPECT_EQ(completions, 1) << "once per install";
    ASSERT_FALSE(visit.empty());
    // "PracticeID|" is 11 characters long, so "PracticeID|30" yields 30. Only a lower bound is
    // checked, since the stepped frames may add time.
    EXPECT_GE(std::atoi(visit.substr(11).c_str()), 30);
}

} // namespace
