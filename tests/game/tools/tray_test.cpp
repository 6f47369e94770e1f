#include "Component/runtimeLibs/tool_core/ToolPageControl.h"
#include "Component/runtimeLibs/tool_core/ToolScrollControl.h"
#include "ToolRuntimeFixture.h"

#include "engine/events/Event.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {

using engine::Vec2;
using toolstest::calls;
using Calls = std::vector<std::string>;

// A 640 x 200 paged tray over the bottom of the screen (its space is the world's), drawn above the manager.
class TrayTest : public toolstest::ToolRuntimeTest {
protected:
    ToolPageControl* makeTray(int pages) {
        tray = ToolPageControl::create(200);
        tray->setPosition(320, 100);
        tray->setMarginBottom(50);
        show(tray);
        for (int p = 0; p < pages; ++p)
            trayTool(p, "p" + std::to_string(p + 1));
        tray->setPageChaneCallback([](int page) { calls().push_back("page" + std::to_string(page)); });
        step(1);
        calls().clear();
        return tray;
    }
    Tool* trayTool(int page, const std::string& tag) {
        Tool* tool = makeTool(0, 0, tag, false);
        tool->removeFromParent();
        tray->addTool(tool, page);
        manager->registerTool(tool);
        return tool;
    }
    // Begins on the first page's tool (at (320, 100)) and moves by the deltas.
    void dragFromTool(std::initializer_list<Vec2> deltas, Vec2 from = Vec2(320, 100)) {
        glView()->touchBeganAt(1, from);
        for (const Vec2& d : deltas) {
            from += d;
            glView()->touchMovedAt(1, from);
        }
        last = from;
    }
    float pageX(int page) const { return tray->getPages().at(static_cast<size_t>(page - 1))->getPositionX(); }

    ToolPageControl* tray = nullptr;
    Vec2 last;
};

TEST(TrayAngleTest, EqualComponentsGiveExactlyFortyFive) {
    EXPECT_EQ(trayDragAngle(Vec2(12, 12)), 45.0f);
    EXPECT_EQ(trayDragAngle(Vec2(-7, 7)), 45.0f);
    EXPECT_GT(trayDragAngle(Vec2(5, 12)), 45.0f);
    EXPECT_LT(trayDragAngle(Vec2(12, 5)), 45.0f);
}

TEST_F(TrayTest, ToolsShareThePageWidthOnTheMarginLine) {
    makeTray(1);
    trayTool(0, "b");
    trayTool(0, "c");
    Tool* a = tray->getTool(1, 1);
    ASSERT_NE(a, nullptr);
    EXPECT_NEAR(a->getPositionX(), 106.67f, 0.01f);
    EXPECT_NEAR(tray->getTool(1, 2)->getPositionX(), 320.0f, 0.01f);
    EXPECT_NEAR(tray->getTool(1, 3)->getPositionX(), 533.33f, 0.01f);
    EXPECT_EQ(a->getPositionY(), 50);
    EXPECT_EQ(a->getAnchorPoint(), Vec2(0.5f, 0));
}

TEST_F(TrayTest, ToolsAreFoundByPageAndSlot) {
    makeTray(2);
    Tool* t23 = nullptr;
    trayTool(1, "x");
    t23 = trayTool(1, "y");
    trayTool(7, "z"); // past the last page: a new third page
    EXPECT_EQ(tray->getPageCount(), 3);
    EXPECT_EQ(tray->getPageIndexByTool(t23), Vec2(2, 3));
    EXPECT_EQ(tray->getTool(2, 3), t23);
    EXPECT_EQ(tray->getTool(2, "y"), t23);
    EXPECT_EQ(tray->getTool("y"), t23);
    EXPECT_EQ(tray->getTool(1, "y"), nullptr);
    EXPECT_EQ(tray->getTool(0, 1), nullptr);
    EXPECT_EQ(tray->getTool(2, 4), nullptr);
    EXPECT_EQ(tray->getTool(4, 1), nullptr);
    Tool* loose = Tool::create(normalImage, "", "");
    EXPECT_EQ(tray->getPageIndexByTool(loose), Vec2(0, 0));
    trayTool(-3, "first");
    EXPECT_EQ(tray->getTool(1, "first"), tray->getTool(1, 2));
}

TEST_F(TrayTest, TheFirstDecisiveMoveDecidesBetweenToolAndTray) {
    struct Case {
        int pages;
        Vec2 delta;
        bool tool;
    };
    const Case cases[] = {
        {2, Vec2(12, 12), false}, // exactly 45 degrees scrolls
        {2, Vec2(-12, 12), false}, {2, Vec2(5, 12), true},  {2, Vec2(0, 12), true},
        {2, Vec2(12, 0), false},   {1, Vec2(12, 12), true}, // one page cannot scroll
        {1, Vec2(12, 0), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pages << " pages, " << c.delta.x << "," << c.delta.y);
        if (tray) tray->removeFromParent();
        manager->clear(true);
        manager->registerManager(stage, 49);
        makeTray(c.pages);
        dragFromTool({c.delta});
        EXPECT_EQ(manager->isExecuteMove(), c.tool);
        EXPECT_EQ(calls(), c.tool ? Calls({"Before(0)", "down", "Using(0)"}) : Calls({"Before(0)"}));
        glView()->touchEndedAt(1, last);
        step(20);
        calls().clear();
    }
}

TEST_F(TrayTest, SmallMovesGoToTheToolUntilTheDecision) {
    makeTray(2);
    dragFromTool({Vec2(3, 0), Vec2(3, 0), Vec2(3, 0)});
    EXPECT_EQ(pageX(1), 0); // no scrolling before the decision
    EXPECT_FALSE(manager->isExecuteMove());
    glView()->touchMovedAt(1, last + Vec2(5, 0)); // 14: sideways, the tray scrolls from now on
    glView()->touchMovedAt(1, last + Vec2(25, 0));
    EXPECT_EQ(pageX(1), 20);
    glView()->touchEndedAt(1, last + Vec2(25, 0));
    step(20);
    EXPECT_EQ(calls(), Calls({"Before(0)"}));
    EXPECT_EQ(pageX(1), 0); // snapped back
}

TEST_F(TrayTest, HoldingFirstAlwaysDragsTheTool) {
    makeTray(2);
    glView()->touchBeganAt(1, Vec2(320, 100));
    step(20);
    glView()->touchMovedAt(1, Vec2(340, 100));
    EXPECT_TRUE(manager->isExecuteMove());
    EXPECT_EQ(pageX(1), 0);
    glView()->touchEndedAt(1, Vec2(340, 100));
    EXPECT_EQ(calls(), Calls({"Before(0)", "down", "Using(0)", "move", "up", "After(0)"}));
}

TEST_F(TrayTest, PullingUpThirtyPointsHandsAScrollingTouchBackToTheTool) {
    makeTray(2);
    dragFromTool({Vec2(-12, 0), Vec2(-20, 0)});
    EXPECT_EQ(pageX(1), -20);
    glView()->touchMovedAt(1, last + Vec2(0, 10));
    glView()->touchMovedAt(1, last + Vec2(0, 20));
    EXPECT_EQ(calls(), Calls({"Before(0)"}));
    glView()->touchMovedAt(1, last + Vec2(0, 30)); // the pull reaches 30: the tool has the touch again
    step(20);
    EXPECT_EQ(pageX(1), 0);
    EXPECT_EQ(calls(), Calls({"Before(0)"}));
    glView()->touchMovedAt(1, last + Vec2(0, 41)); // another 11 points: use starts
    EXPECT_EQ(calls(), Calls({"Before(0)", "down", "Using(0)"}));
    glView()->touchEndedAt(1, last + Vec2(0, 41));
    EXPECT_EQ(pageX(1), 0); // the release belongs to the tool
}

TEST_F(TrayTest, ReleasePastATenthTurnsThePage) {
    makeTray(2);
    auto swipe = [&](float dx) {
        Vec2 p(100, 180); // inside the tray, on no tool
        glView()->touchBeganAt(1, p);
        glView()->touchMovedAt(1, p + Vec2(dx / 2, 0));
        glView()->touchMovedAt(1, p + Vec2(dx, 0));
        glView()->touchEndedAt(1, p + Vec2(dx, 0));
        step(20);
    };
    swipe(-63);
    EXPECT_EQ(tray->getCurPageIndex(), 1);
    EXPECT_TRUE(calls().empty());
    swipe(-64); // exactly a tenth
    EXPECT_EQ(tray->getCurPageIndex(), 2);
    EXPECT_EQ(calls(), Calls({"page2"}));
    EXPECT_EQ(pageX(2), 0);
    EXPECT_EQ(pageX(1), -640);
    calls().clear();
    swipe(-100); // the last page: back without a callback
    EXPECT_EQ(tray->getCurPageIndex(), 2);
    EXPECT_EQ(pageX(2), 0);
    swipe(64);
    EXPECT_EQ(tray->getCurPageIndex(), 1);
    EXPECT_EQ(calls(), Calls({"page1"}));
}

TEST_F(TrayTest, ARefusedToolIsReportedOnlyWhenTheTouchLeavesTheTray) {
    makeTray(2);
    setCallbacks();
    manager->setTouchToolCallback([](Tool*) { return false; });
    dragFromTool({});
    EXPECT_TRUE(calls().empty());              // no before effect, no report
    glView()->touchMovedAt(1, Vec2(320, 112)); // decided for the tool
    EXPECT_EQ(calls(), Calls({"refused"}));
    glView()->touchEndedAt(1, Vec2(320, 112));
    calls().clear();

    // The refused tool of that touch is ended by the next one; a scrolling touch is never reported.
    dragFromTool({Vec2(12, 0), Vec2(20, 0)});
    glView()->touchEndedAt(1, last);
    step(20);
    EXPECT_EQ(calls(), Calls({"After(0)"}));

    dragFromTool({}); // a short touch: reported at the release
    calls().clear();
    glView()->touchEndedAt(1, Vec2(320, 100));
    EXPECT_EQ(calls(), Calls({"refused"}));
}

TEST_F(TrayTest, ASecondFingerLeavesTheFirstFingersDecisionAlone) {
    makeTray(2);
    dragFromTool({Vec2(0, 12)});               // decided for the tool, in use
    glView()->touchBeganAt(2, Vec2(100, 180)); // on the tray, on no tool
    glView()->touchMovedAt(2, Vec2(40, 180));
    glView()->touchEndedAt(2, Vec2(40, 180));
    EXPECT_EQ(pageX(1), 0);
    glView()->touchMovedAt(1, last + Vec2(0, 20));
    glView()->touchEndedAt(1, last + Vec2(0, 20));
    EXPECT_EQ(calls(), Calls({"Before(0)", "down", "Using(0)", "move", "up", "After(0)"}));
    // The tray takes touches again.
    glView()->touchBeganAt(2, Vec2(100, 180));
    glView()->touchMovedAt(2, Vec2(80, 180));
    EXPECT_EQ(pageX(1), -20);
    glView()->touchEndedAt(2, Vec2(80, 180));
}

TEST_F(TrayTest, CancelInTheTrayEndsTheToolLikeARelease) {
    makeTray(2);
    glView()->touchBeganAt(1, Vec2(320, 100));
    glView()->touchCancelledAt(1, Vec2(320, 100));
    EXPECT_EQ(calls(), Calls({"Before(0)", "click", "Click(0)"}));
}

TEST_F(TrayTest, DotsShowTheCurrentPage) {
    makeTray(3);
    std::string dot = writeImage("dot.png", 10, 10, engine::Color4B(255, 255, 255, 255));
    std::string mark = writeImage("mark.png", 6, 6, engine::Color4B(255, 0, 0, 255));
    tray->setIndicate("missing-dot.png", mark);
    EXPECT_TRUE(logs().contains("not found img:missing-dot.png"));
    EXPECT_TRUE(tray->getDots().empty());
    tray->setIndicateOffsetY(7);
    tray->setIndicate(dot, mark);
    tray->setPage(2);
    step(1);
    ASSERT_EQ(tray->getDots().size(), 3u);
    // (640 - (3 x 10 + 2 x 20)) / 2 + 5 = 290, then every 30.
    EXPECT_EQ(tray->getDots().at(0)->getPosition(), Vec2(290, 12));
    EXPECT_EQ(tray->getDots().at(2)->getPosition(), Vec2(350, 12));
    EXPECT_FALSE(tray->getDots().at(0)->getChildByTag(1001)->isVisible());
    EXPECT_TRUE(tray->getDots().at(1)->getChildByTag(1001)->isVisible());
    tray->scrollToPage(3, true);
    step(20);
    EXPECT_TRUE(tray->getDots().at(2)->getChildByTag(1001)->isVisible());
    EXPECT_FALSE(tray->getDots().at(1)->getChildByTag(1001)->isVisible());
}

TEST_F(TrayTest, TimedPageChanges) {
    makeTray(3);
    std::vector<int> seen;
    tray->scrollToPage(3, 0.0f, [&](int p) { seen.push_back(p); });
    EXPECT_EQ(seen, std::vector<int>({3}));
    step(1);
    EXPECT_EQ(pageX(3), 0);
    tray->scrollToPage(1, 0.5f, [&](int p) { seen.push_back(p); });
    step(15);
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_TRUE(tray->isAutoScrolling());
    step(20);
    EXPECT_EQ(seen, std::vector<int>({3, 1}));
    EXPECT_EQ(pageX(1), 0);
    tray->scrollToPage(4, 0.2f, [&](int p) { seen.push_back(p); });
    tray->scrollToPage(2, -1.0f, [&](int p) { seen.push_back(p); });
    step(20);
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(tray->getPositionXByIndex(2), 1280); // indices from 0, the current page is the first
}

// Counts the frames it is visited in.
struct VisitProbe : engine::Node {
    int visits = 0;
    void visit(engine::Renderer* r, const engine::Mat4& t, uint32_t flags) override {
        if (isVisible()) ++visits;
        engine::Node::visit(r, t, flags);
    }
};

// Pages two widths or more beside the tray are left out of the frame's visit; the page next to it, and
// every page as a scroll brings it near, are visited; every page still says it is visible.
TEST_F(TrayTest, PagesFarBesideTheTrayAreNotVisited) {
    makeTray(5);
    std::vector<VisitProbe*> probes;
    for (engine::Layer* page : tray->getPages()) {
        auto* probe = new VisitProbe();
        probe->init();
        probe->autorelease();
        page->addChild(probe);
        probes.push_back(probe);
    }
    auto visitsInAFrame = [&] {
        for (VisitProbe* p : probes)
            p->visits = 0;
        step(1);
        std::vector<int> v;
        for (VisitProbe* p : probes)
            v.push_back(p->visits);
        return v;
    };
    EXPECT_EQ(visitsInAFrame(), std::vector<int>({1, 1, 0, 0, 0}));
    tray->setPage(3);
    EXPECT_EQ(visitsInAFrame(), std::vector<int>({0, 1, 1, 1, 0}));
    for (engine::Layer* page : tray->getPages())
        EXPECT_TRUE(page->isVisible());
    // Half a page to the left by hand: the fifth page comes within two widths.
    glView()->touchBeganAt(1, Vec2(500, 100));
    for (int x = 480; x >= 180; x -= 20)
        glView()->touchMovedAt(1, Vec2(static_cast<float>(x), 100));
    EXPECT_EQ(visitsInAFrame(), std::vector<int>({0, 1, 1, 1, 1}));
    glView()->touchEndedAt(1, Vec2(180, 100));
}

// A 640-wide row at the bottom; its view is 400 x 200 from its lower left.
class ScrollRowTest : public toolstest::ToolRuntimeTest {
protected:
    void SetUp() override {
        ToolRuntimeTest::SetUp();
        row = ToolScrollControl::create(engine::Size(400, 200));
        row->setPosition(320, 480); // content = the visible size, so its space is the world's
        show(row);
        for (const char* tag : {"a", "b", "c"}) {
            Tool* tool = makeTool(0, 0, tag, false);
            tool->removeFromParent();
            row->addTool(tool);
            manager->registerTool(tool);
        }
        step(1);
        calls().clear();
    }
    ToolScrollControl* row = nullptr;
};

TEST_F(ScrollRowTest, ToolsStandInARowWithTenPointsOfMargin) {
    EXPECT_EQ(row->getTool(1)->getPosition(), Vec2(60, 50));
    EXPECT_EQ(row->getTool(2)->getPosition(), Vec2(180, 50));
    EXPECT_EQ(row->getTool(3)->getPosition(), Vec2(300, 50));
    EXPECT_EQ(row->getTool(3)->getTag(), 3);
    EXPECT_EQ(row->getViewSize().height, 100);
    Tool* first = makeTool(0, 0, "first", false);
    first->removeFromParent();
    row->addTool(first, -2);
    EXPECT_EQ(row->getTool(1), first);
    EXPECT_EQ(row->getTool("b"), row->getTool(3));
    EXPECT_EQ(row->getTool(5), nullptr);
    row->clearTools();
    EXPECT_EQ(row->getTool(1), nullptr);
}

TEST_F(ScrollRowTest, TheAngleRuleDecidesEvenWithoutPages) {
    row->setInnerContainerSize(engine::Size(1200, 100)); // room to scroll
    glView()->touchBeganAt(1, Vec2(60, 50));
    glView()->touchMovedAt(1, Vec2(48, 50)); // sideways: the row scrolls
    glView()->touchMovedAt(1, Vec2(28, 50));
    EXPECT_EQ(row->getInnerContainerPosition().x, -20);
    EXPECT_FALSE(manager->isExecuteMove());
    glView()->touchEndedAt(1, Vec2(28, 50));
    step(60);
    calls().clear();
    glView()->touchBeganAt(1, Vec2(300 + row->getInnerContainerPosition().x, 50));
    glView()->touchMovedAt(1, Vec2(300 + row->getInnerContainerPosition().x + 5, 62)); // upward: the tool
    EXPECT_TRUE(manager->isExecuteMove());
    glView()->touchEndedAt(1, Vec2(300, 62));
}

} // namespace
