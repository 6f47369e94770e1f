/*
 * Drives the practice chooser as a player would: a table of six chapters is written and loaded,
 * progress or guide flags are set, the chooser is opened, and its nodes are read or tapped.
 * ChooserTest holds the set-up and the look-up helpers, and ChooserNextTest adds a bool that picks
 * free play or a guide route. Progress and flags live in singletons, so they have to be set before
 * openChooser() and renewed between the cases of a loop. PracticeSceneTest runs whole scenes
 * instead and steps frames until the wanted page has taken over.
 */
#include "PracticeTest.h"

#include "Component/controller/LoadingScene.h"
#include "Component/controller/SceneEnter.h"
#include "Train/ChooseTrainLayer.h"
#include "Train/Train.h"
#include "Train/TrainScene.h"
#include "home/HomeScene.h"
#include "home/MapScene.h"

#include "engine/ui/ScrollView.h"
#include "widgets/ItemView.h"

#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

namespace {

using engine::Vec2;

class ChooserTest : public practicetest::PracticeTest {
protected:
    void SetUp() override {
        PracticeTest::SetUp();
        // The scores 40, 35, 30, 10, 10 and 10 add up to 135, enough to pass the bar's limit of
        // 100. The table has to be written before loadConfig() reads it.
        writeTable("configs/dot_config.csv",
                   {kDotHeader, dotRow(1, 40, {{100, 300}, {300, 300}}),
                    dotRow(2, 35, {{100, 300}, {300, 300}}), dotRow(3, 30, {{100, 300}, {300, 300}}),
                    dotRow(4, 10, {{100, 300}, {300, 300}}), dotRow(5, 10, {{100, 300}, {300, 300}}),
                    dotRow(6, 10, {{100, 300}, {300, 300}})});
        TrainManager::getInstance()->loadConfig();
    }
    ChooseTrainLayer* openChooser() {
        ChooseTrainLayer* chooser = ChooseTrainLayer::create();
        // An EXPECT, since the ASSERT macros return without a value and so do not compile in a
        // function that returns a pointer.
        EXPECT_NE(chooser, nullptr);
        show(chooser);
        steps(40); // past the list's scroll to its end
        return chooser;
    }
    // n is the chapter number, counted from 1. The cell is found by its tag, not by its place in
    // the list, and the result is null if no cell has that tag.
    static engine::Node* cell(ChooseTrainLayer* chooser, int n) {
        for (engine::Node* c : chooser->getItemView()->getCells())
            if (c->getTag() == ItemView::kCellTagBase + n) return c;
        return nullptr;
    }
    // A name that is not found counts as not shown, so a false result means hidden or absent. The
    // root itself must not be null.
    static bool shown(engine::Node* root, const char* name) {
        engine::Node* n = root->findNodeByName(name);
        return n && n->isVisible();
    }
    // Half the size is the middle in the node's own coordinates. The conversion to world space
    // takes in where the list has scrolled to, so call this after openChooser() has let the scroll
    // end.
    static Vec2 centreOf(engine::Node* node) {
        const engine::Size size = node->getContentSize();
        return node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
    }
    static void setUnlock(int n) {
        engine::UserDefault::getInstance()->setIntegerForKey(TrainManager::kUnlockKey, n);
        engine::UserDefault::getInstance()->flush();
    }
};

// One stored number splits the chapters: those below it are passed, the one equal to it is
// current, those above it are locked.
struct MarkCase {
    int unlock;
    std::vector<int> passed, current, locked;
};

TEST_F(ChooserTest, CellsShowPassedCurrentAndLockedChapters) {
    // With 4 stored, chapters 1 to 3 are passed, 4 is current, 5 and 6 are locked. The 7 is one
    // past the last chapter, so all six are passed and none is current.
    const MarkCase cases[] = {
        {1, {}, {1}, {2, 3, 4, 5, 6}},
        {4, {1, 2, 3}, {4}, {5, 6}},
        {7, {1, 2, 3, 4, 5, 6}, {}, {}},
    };
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(c.unlock);
        setUnlock(c.unlock);
        ChooseTrainLayer* chooser = openChooser();
        ASSERT_NE(chooser->getItemView(), nullptr);
        // Stops the test on a wrong count, before the cells are looked up by number.
        ASSERT_EQ(chooser->getItemView()->getCells().size(), 6u);
        for (int n : c.passed) {
            engine::Node* cl = cell(chooser, n);
            EXPECT_TRUE(shown(cl, "icon_s")) << n;
            EXPECT_TRUE(shown(cl, "logo_done")) << n;
            EXPECT_FALSE(shown(cl, "shape_d")) << n;
        }
        // The current chapter is told by the absence of all three marks; it has none of its own
        // here.
        for (int n : c.current) {
            engine::Node* cl = cell(chooser, n);
            EXPECT_FALSE(shown(cl, "icon_s") || shown(cl, "logo_done") || shown(cl, "shape_d")) << n;
        }
        for (int n : c.locked) {
            engine::Node* cl = cell(chooser, n);
            EXPECT_TRUE(shown(cl, "shape_d")) << n;
            EXPECT_FALSE(shown(cl, "icon_s") || shown(cl, "logo_done")) << n;
        }
        engine::Node* third = cell(chooser, 3);
        EXPECT_EQ(dynamic_cast<engine::ui::Text*>(third->findNodeByName("text_pass"))->getString(), "第3关");
        EXPECT_EQ(dynamic_cast<engine::ui::ImageView*>(third->findNodeByName("icon_d"))->getRenderFile(),
                  "ui_public/excise/icon/s3_d.png");
        // The config list counts from 0, so chapter 3 is entry 2.
        EXPECT_EQ(dynamic_cast<engine::ui::Text*>(third->findNodeByName("Text_1"))->getString(),
                  TrainManager::getInstance()->getConfigDatas()[2]->getName());
        chooser->removeFromParent();
    }
}

struct ScoreCase {
    std::vector<int> played;
    int score;
};

// The expected sums: chapters 1 and 2 give 40 + 35 = 75; 1 to 3 give 105, which is cut to 100;
// chapter 2 played twice counts once and gives 35.
TEST_F(ChooserTest, TheBarShowsTheScoreOfThePassedChaptersUpTo100) {
    const ScoreCase cases[] = {{{}, 0}, {{1, 2}, 75}, {{1, 2, 3}, 100}, {{2, 2}, 35}};
    for (const ScoreCase& c : cases) {
        // Without the reset the chapters of the case before would still count: the last case
        // expects 35 right after one that reached 100.
        TrainManager::getInstance()->resetData();
        for (int n : c.played)
            TrainManager::getInstance()->setPlayChapter(n);
        ChooseTrainLayer* chooser = openChooser();
        auto* bar =
            dynamic_cast<engine::ui::LoadingBar*>(chooser->getRootNode()->findNodeByName("LoadingBar_1"));
        ASSERT_NE(bar, nullptr);
        EXPECT_FLOAT_EQ(bar->getPercent(), static_cast<float>(c.score));
        auto* text = dynamic_cast<engine::ui::Text*>(bar->findNodeByName("Text"));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->getString(), "得分：" + std::to_string(c.score) + "/100");
        chooser->removeFromParent();
    }
}

TEST_F(ChooserTest, ALockedChapterOpensAsWellAndTheChooserCloses) {
    ChooseTrainLayer* chooser = openChooser();
    engine::Node* fifth = cell(chooser, 5);
    ASSERT_TRUE(shown(fifth, "shape_d"));
    // The tests compare effect counts before and after, so sounds played earlier do not matter.
    const size_t done = effects("sounds/ui/btn_done.mp3");
    // Worked out before the tap, because the tap takes the chooser off the scene.
    const Vec2 at = centreOf(fifth);
    tap(at.x, at.y);
    steps(1);
    TrainGameLayer* page = onScene<TrainGameLayer>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getChapter(), 5);
    EXPECT_EQ(onScene<ChooseTrainLayer>(), nullptr);
    EXPECT_EQ(effects("sounds/ui/btn_done.mp3"), done + 1);
}

// At most one route is set in a case. With neither, the button keeps its plain name and is
// expected not to have the route image.
struct RouteCase {
    bool mapRoute, matchRoute;
    const char* button;
};

TEST_F(ChooserTest, OnAGuideRouteTheMapButtonLeadsBackAlongIt) {
    const RouteCase cases[] = {
        {false, false, "btn_map"},
        {true, false, "btn_back_guide_map"},
        {false, true, "btn_back_guide_match"},
    };
    for (const RouteCase& c : cases) {
        SCOPED_TRACE(c.button);
        // The guides start afresh in each case; the match case must not find the map flag that the
        // case before it has set.
        freshGuides();
        if (c.mapRoute) CommonGuideManager::getInstance()->setCommonGuideMap(true);
        if (c.matchRoute) CommonGuideManager::getInstance()->setCommonGuideMatch(true);
        ChooseTrainLayer* chooser = openChooser();
        auto* back = dynamic_cast<engine::ui::Button*>(chooser->getRootNode()->findNodeByName(c.button));
        ASSERT_NE(back, nullptr);
        // Both sides are bools, so this checks two things at once: the route image is there on a
        // route and is not there without one.
        EXPECT_EQ(back->getNormalFile() == ChooseTrainLayer::kRouteHomeImage, c.mapRoute || c.matchRoute);
        chooser->removeFromParent();
    }
}

// A class of its own, because a fixture with a parameter works with TEST_P, while the tests of
// ChooserTest are TEST_F.
class ChooserNextTest : public ChooserTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ChooserNextTest, NextGoesOnAlongTheRouteOrToMakeUpInFreePlay) {
    const bool route = GetParam();
    CommonGuideManager::getInstance()->setCommonGuideMap(route);
    openChooser();
    const size_t clicks = effects("sounds/ui/bt_common.mp3");
    tap(565, 70);
    EXPECT_EQ(effects("sounds/ui/bt_common.mp3"), clicks + 1);
    // The step is noted under "make" in one of two records: the route's when the map route is on,
    // otherwise the one for free play.
    const auto& record = route ? CommonGuideManager::getInstance()->routeModules()
                               : CommonGuideManager::getInstance()->freeModules();
    EXPECT_EQ(record.count("make"), 1u);
    EXPECT_TRUE(engine::Director::getInstance()->isRunningSceneTransition()) << "on to make-up";
}

INSTANTIATE_TEST_SUITE_P(RouteOrFreePlay, ChooserNextTest, ::testing::Bool());

// The scene table's practice entry, the scene's page and its back key, played from the map.
class PracticeSceneTest : public practicetest::PracticeTest {
protected:
    static engine::Scene* running() { return engine::Director::getInstance()->getRunningScene(); }
    // Gives null while a transition is the running scene, so a page is not reported before its
    // scene has fully taken over.
    template <class T> static T* pageOf(engine::Scene* scene) {
        if (!scene || scene->isTransition()) return nullptr;
        for (engine::Node* child : scene->getChildren())
            if (auto* p = dynamic_cast<T*>(child)) return p;
        return nullptr;
    }
    // Steps through a scene switch (fade, loading phase, fade) until a page of that kind runs.
    template <class T> T* arrive(double limit = 12) {
        // The limit is in seconds at 60 frames each, so the default 12 allows 720 steps. The look
        // comes before the step: a page that already runs is returned without any step, and null
        // means the time ran out.
        for (int frame = 0; frame < static_cast<int>(limit * 60); ++frame) {
            if (T* p = pageOf<T>(running())) return p;
            stepLoaded();
        }
        return nullptr;
    }
};

TEST_F(PracticeSceneTest, TheMapsPracticePlaceOpensThePracticeSceneWithTheChooser) {
    engine::Director::getInstance()->runWithScene(MapScene::createScene());
    steps(2);
    SingleTon<SceneEnter>::getInstance()->enterScene(SceneEnter::SCENE_TRAIN, SceneEnter::ADS_3572);
    TrainScene* page = arrive<TrainScene>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getRootNode(), nullptr) << "a bare page";
    // The page has no layout root of its own, so the chooser is sought among its direct children.
    bool chooser = false;
    for (engine::Node* child : page->getChildren())
        chooser = chooser || dynamic_cast<ChooseTrainLayer*>(child);
    EXPECT_TRUE(chooser);
    steps(69);
    drawScreenFrame();
    EXPECT_EQ(
        engine::AudioEngine::getInstance()->countRecords(engine::AudioOp::PlayMusic, TrainScene::kMusic), 1u);
    EXPECT_GT(countPixels(engine::Rect(0, 0, 640, 960), [](const engine::Color4B& c) { return c.a > 0; }), 0);

    // The back key ends the tutorial and goes to the map.
    ASSERT_TRUE(NoviceGuideManager::getInstance()->startGuidance());
    backKey();
    EXPECT_FALSE(NoviceGuideManager::getInstance()->startGuidance()) << "the tutorial ended for good";
    MapScene* map = arrive<MapScene>();
    ASSERT_NE(map, nullptr);
    EXPECT_NE(map->getScrollView()->getChildByName("layer_4"), nullptr) << "the practice place";
}

TEST_F(PracticeSceneTest, ThePageKeepsItsNumberAndExitFunction) {
    int calls = 0;
    // The scene is built but never run. The number and the function are handed to the page when it
    // is created, and the lambda counts its calls in a local that outlives this use.
    engine::Scene* scene = TrainScene::createScene(3, [&calls] { ++calls; });
    ASSERT_NE(scene, nullptr);
    TrainScene* page = pageOf<TrainScene>(scene);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getNumber(), 3);
    // Replacing the exit function must not call the old one, so the count stays 0.
    page->setTrainExitFunc(nullptr);
    EXPECT_EQ(calls, 0);
}

} // namespace
