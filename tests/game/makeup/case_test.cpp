// Make-up for a competition case, played as a player does: from the case's make-up row into the scene,
// strokes over the lips and an eyelid where they are drawn, the last page's tick and arrow, and back to the
// case.
#include "game/makeup/MakeUpTest.h"

#include "Competition/Catalogue/MatchTheme.h"
#include "Competition/Catalogue/MatchThemeManager.h"
#include "Competition/Scene/ThemeScene.h"
#include "Competition/View/MatchIntroduceLayer.h"
#include "Component/controller/SceneEnter.h"
#include "Scene/DressUpScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

using namespace makeuptest;

namespace {

class CaseTest : public MakeUpTest {
protected:
    void SetUp() override {
        MakeUpTest::SetUp();
        MatchThemeManager::getInstance()->loadConfig();
    }
    void TearDown() override {
        MatchThemeManager::getInstance()->replaceThemeCaseId();
        MakeUpTest::TearDown();
    }
    // Waits, in frames and in real time (scene changes decode their pictures on a worker thread), for a page
    // of that class on the running scene.
    template <class Page> Page* reach() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        Page* page = nullptr;
        while (!(page = arrive<Page>(1)) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return page;
    }
    static bool rowDone(MatchIntroduceLayer* intro, int row) {
        engine::Node* tips = intro->findNodeByName("tips_" + std::to_string(row));
        engine::Node* mark = tips ? tips->findNodeByName("logo_done") : nullptr;
        return mark && mark->isVisible();
    }
};

// The first theme's first case asks for make-up (row 1), an outfit and nails.
TEST_F(CaseTest, MakeUpPaintedWhereTheFaceShowsItTicksTheCasesMakeUpRow) {
    MatchThemeManager::getInstance()->saveThemeCaseId(101, 1);
    engine::Director::getInstance()->runWithScene(engine::Scene::create());
    steps(1);
    MatchIntroduceLayer::show(engine::Director::getInstance()->getRunningScene(), 101, 1);
    MatchIntroduceLayer* intro = reach<MatchIntroduceLayer>();
    ASSERT_NE(intro, nullptr);
    ASSERT_EQ(intro->getRows().size(), 3u);
    ASSERT_EQ(intro->getRows()[0]->getCaseRequireIndex(), 2) << "the make-up row";
    seconds(2);
    EXPECT_FALSE(rowDone(intro, 1));
    tapNode(intro->findNodeByName("btn_go_1"));
    ASSERT_NE(reach<MakeUpScene>(), nullptr);
    ASSERT_NE(adopt(), nullptr);
    seconds(1.5);

    // An eyeshadow rubbed over the left eyelid (the eye at about (213, 585)), then a lipstick drawn twice
    // along the lips (centred at (262, 436), 88 x 44 on the screen).
    goToPage(3);
    ASSERT_EQ(page()->getCurPage(), 3);
    paintThrough(tool(3, 1), {{175, 598}, {250, 598}, {175, 606}, {250, 606}, {175, 614}, {250, 614}});
    EXPECT_EQ(applied("eye_shadow"), 1) << "the eyeshadow counts";
    goToPage(8);
    ASSERT_EQ(page()->getCurPage(), 8);
    paintThrough(tool(8, 1), {{222, 450}, {302, 450}, {222, 440}, {302, 440}});
    EXPECT_EQ(applied("lip"), 1) << "the lipstick counts";

    // The last page's tick shows the finished look; its arrow leads on along the case's route.
    goToPage(10);
    ASSERT_EQ(page()->getCurPage(), 10);
    tapBar("btn_done");
    seconds(1.5);
    tapBar("btn_next");
    ASSERT_NE(reach<DressUpScene>(), nullptr);
    auto* record = MatchRequireDataManager::getInstance();
    EXPECT_TRUE(record->getMakeup());
    EXPECT_EQ(record->getMakeupData(), (std::vector<int>{1001, 2001}));

    // The wardrobe's home button returns to the case, whose make-up row is now ticked.
    seconds(2);
    engine::Node* home =
        engine::Director::getInstance()->getRunningScene()->findNodeByName("btn_back_guide_match");
    ASSERT_NE(home, nullptr);
    tapNode(home);
    ThemeScene* theme = reach<ThemeScene>();
    ASSERT_NE(theme, nullptr);
    intro = nullptr;
    for (engine::Node* child : theme->getChildren())
        if (auto* page = dynamic_cast<MatchIntroduceLayer*>(child)) intro = page;
    ASSERT_NE(intro, nullptr) << "the case under way, not the theme cards";
    EXPECT_EQ(intro->getCaseIndex(), 1);
    EXPECT_TRUE(rowDone(intro, 1)) << "make-up";
    EXPECT_EQ(intro->getDoneCount(), 1);
}

} // namespace
