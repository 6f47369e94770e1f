// What changes from page to page of the make-up tray (the remover's panel and mode, the bar's next or done
// button, the closed eyes, the chosen index), and the eyes closing while a tool works on page 4.
#include "game/makeup/MakeUpTest.h"

#include "Component/effect/MakeUpLogics.h"
#include "Component/runtimeLibs/tool_core/LogicData.h"

#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

using namespace makeuptest;

namespace {

class PagesTest : public MakeUpTest {
protected:
    bool removerShown() const { return page()->getLeftTable()->isVisible(); }
    SmearNode::PaintType removerMode() const {
        auto* logic = dynamic_cast<Logic_11_Remover*>(page()->getRemoverTool()->getLogic());
        return logic ? logic->getPaintType() : SmearNode::PAINT;
    }
};

TEST_F(PagesTest, EachPageSetsTheRemoverTheBarAndTheClosedEyes) {
    const struct {
        int page;
        bool removerShown;
        SmearNode::PaintType mode;
        bool done;
    } pages[] = {
        {2, true, SmearNode::PAINT, false},  {3, true, SmearNode::ERASE, false},
        {4, true, SmearNode::ERASE, false},  {5, false, SmearNode::ERASE, false},
        {6, true, SmearNode::ERASE, false},  {7, true, SmearNode::ERASE, false},
        {8, true, SmearNode::ERASE, false},  {9, true, SmearNode::ERASE, false},
        {10, false, SmearNode::ERASE, true},
    };
    ASSERT_NE(open(), nullptr);
    EXPECT_FALSE(removerShown()) << "page 1 starts without the remover";
    for (const auto& c : pages) {
        SCOPED_TRACE(c.page);
        goToPage(c.page);
        seconds(0.5);
        ASSERT_EQ(page()->getCurPage(), c.page);
        EXPECT_EQ(removerShown(), c.removerShown);
        EXPECT_EQ(removerMode(), c.mode);
        EXPECT_EQ(barButton("btn_done") != nullptr, c.done);
        EXPECT_EQ(barButton("btn_next") != nullptr, !c.done);
        EXPECT_EQ(page()->getChosenIndex(), 1);
        if (c.page != 4) {
            for (const char* bone : {"f_close_eye", "close_eyeshadow", "f_close_eyelash"})
                EXPECT_EQ(display(bone), -1) << bone;
        }
    }
}

TEST_F(PagesTest, OnPageFourTheEyesCloseWhileAToolWorksAndOpenAfter) {
    ASSERT_NE(open(), nullptr);
    goToPage(4);
    seconds(6.0); // a blink or two: they end with the eyes open
    ASSERT_EQ(display("f_close_eye"), -1);
    Tool* liner = tool(4, 1);
    ASSERT_NE(liner, nullptr);
    const engine::Vec2 start = worldOf(liner->getNormalSprite());
    glView()->touchBeganAt(1, start);
    steps(1);
    for (int i = 1; i <= 12; ++i) {
        glView()->touchMovedAt(1, start + engine::Vec2(8.0f * i, 20.0f * i));
        steps(1);
    }
    EXPECT_EQ(display("f_close_eye"), 0) << "in use: closed";
    EXPECT_EQ(display("eyeliner"), -1);
    glView()->touchEndedAt(1, start + engine::Vec2(96, 240));
    steps(1);
    EXPECT_EQ(display("f_close_eye"), -1) << "use ended: open";
    EXPECT_EQ(display("eyeliner"), 0);

    // The remover closes them already when it is touched.
    EXPECT_TRUE(page()->touchTool(page()->getRemoverTool()));
    EXPECT_EQ(display("f_close_eye"), 0);
}

TEST_F(PagesTest, PageOneKeepsNoToolInHandAfterASceneThatKeptOne) {
    ToolManager::getInstance()->setShouldSavedTool(true); // as the spa and the nail salon leave it
    ASSERT_NE(open(), nullptr);
    ASSERT_EQ(page()->getCurPage(), 1);
    Tool* puff = tool(1, 1);
    ASSERT_NE(puff, nullptr);
    stroke(puff, {{220, 560}, {300, 560}});
    seconds(1.0);
    // A finger on the face, away from the tray, takes no tool on page 1.
    glView()->touchBeganAt(2, engine::Vec2(262, 540));
    steps(1);
    EXPECT_EQ(ToolManager::getInstance()->getCurrentTool(), nullptr);
    glView()->touchEndedAt(2, engine::Vec2(262, 540));
    steps(1);
}

TEST_F(PagesTest, AFinishedLashLogicStylesPageSixOnlyWhileTheSceneIsUp) {
    ASSERT_NE(open(), nullptr);
    Tool* lashes = tool(5, 3);
    ASSERT_NE(lashes, nullptr);
    std::vector<Logic_10_Type*> styled;
    for (int slot = 2; slot <= 7; ++slot) {
        Tool* t = tool(6, slot);
        ASSERT_NE(t, nullptr) << slot;
        auto* logic = dynamic_cast<Logic_10_Type*>(t->getLogic());
        ASSERT_NE(logic, nullptr) << slot;
        EXPECT_EQ(logic->getType(), 1) << slot;
        styled.push_back(logic);
    }
    LogicData data;
    data.tool = lashes;
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    dispatcher->dispatchCustomEvent("logic_done", &data);
    for (Logic_10_Type* logic : styled)
        EXPECT_EQ(logic->getType(), 3) << "the third lashes' style";

    // Once the scene has left (the page itself kept alive), the event reaches none of it.
    for (Logic_10_Type* logic : styled)
        logic->setType(1);
    engine::RefPtr<MakeUpScene> kept(page());
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    steps(3);
    ASSERT_FALSE(kept->isRunning());
    dispatcher->dispatchCustomEvent("logic_done", &data);
    for (Logic_10_Type* logic : styled)
        EXPECT_EQ(logic->getType(), 1);
}

struct HintCase {
    int page;
    const char* name;
    engine::Vec2 at; // in the model
};

TEST_F(PagesTest, EachFirstUseHintStandsOnTheFeatureItShows) {
    // The brows' middle is (0, 385), the eyeliner's canvas stands at (-85, 262) (its outline drawn up-right
    // of it), the closed eyes' shadow at (0, 315); the hints stand 10 right of the first, (20, 10) and (40,
    // -30) from the others.
    const HintCase cases[] = {
        {2, "brow", {10, 385}}, {3, "tool_tips", {-65, 272}}, {4, "tool_tips", {40, 285}}};
    for (const HintCase& c : cases) {
        SCOPED_TRACE(c.page);
        ASSERT_NE(open(), nullptr);
        goToPage(c.page);
        ASSERT_EQ(page()->getCurPage(), c.page);
        Tool* first = tool(c.page, 1);
        ASSERT_NE(first, nullptr);
        // Pulled up out of the tray until its use starts.
        const engine::Vec2 start = worldOf(first->getNormalSprite());
        glView()->touchBeganAt(1, start);
        steps(1);
        for (int i = 1; i <= 15; ++i) {
            glView()->touchMovedAt(1, start + engine::Vec2(0, 20.0f * i));
            steps(1);
        }
        engine::Node* hint = model()->getChildByName(c.name);
        ASSERT_NE(hint, nullptr);
        EXPECT_EQ(hint->getPosition(), c.at);
        glView()->touchEndedAt(1, start + engine::Vec2(0, 300));
        steps(1);
        engine::Director::getInstance()->reset();
    }
}

} // namespace
