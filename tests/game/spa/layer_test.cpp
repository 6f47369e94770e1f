// The spa's module page on a small tool table of its own: tray pages and config columns, the logic results
// cleared when a page is left, and the bone operations.
#include "game/spa/SpaTest.h"

#include "Component/runtimeLibs/tool_effect/OperateLogic.h"
#include "Component/smearnode/SmearBone.h"

#include "engine/renderer/Image.h"

#include <gtest/gtest.h>

#include <memory>

using namespace spatest;

namespace {

// Checks the spa's page from two sides. The tray tests write their table first and open the scene
// afterwards, so that the scene starts on that table; they then read the tools back, or hand them
// made-up results and change pages. The bone tests open the scene on the shipped table and call
// the page's hide, show and fade methods directly, then look at the opacity, the running actions
// and the pixels of the bone's display.
class SpaLayerTest : public SpaTest {
protected:
    // Tools on pages 1 to 5, one foam tool per page; after the columns "coin" and "sort" a header gap, then
    // a column that is not read. The table also has the make-up's "toolIconFle" and "targetSort", which the
    // spa does not read.
    void writeTable() {
        std::string table =
            "tag,toolIconFle,defaultImg,selectImg,useImg,page,defaultEffect,beforeEffect,usingEffect,"
            "afterEffect,"
            "clickEffect,logic,particle,boneName,soundLoop,soundClick,dragPoint,responsePoint,actionPoint,"
            "targetSort,coin,sort,,extra\r\n";
        // The points are quoted because each holds a comma. Page 3 gives the tag foam3 with c3
        // under "coin", s3 under "sort" and x under "extra", behind the gap.
        for (int page = 1; page <= 5; ++page)
            table += "foam" + std::to_string(page) + ",icon.png,content/spa/tools/shampoo_d.png,,," +
                     std::to_string(page) +
                     ",DefaultShadow_3,none,UsingShadow_3,AfterShadow_4,ClickShadow_2,Logic_3,,mess_hair,,,"
                     "\"{0.5,0.5}\",\"{0.5,0.5}\",\"{0.5,0.5}\",face,c" +
                     std::to_string(page) + ",s" + std::to_string(page) + ",,x\r\n";
        writeText("configs/SpaConfig.csv", table);
    }
    // Gives the tool's logic one result node.
    static void giveResult(Tool* t) {
        auto* node = engine::Node::create();
        t->getParent()->addChild(node);
        t->getLogic()->addResult(node);
    }
    static size_t results(Tool* t) { return t->getLogic()->getLogicResults().size(); }
};

TEST_F(SpaLayerTest, TheTableFillsTheTrayPagesAndTheConfigColumnsUpToTheGap) {
    writeTable();
    ASSERT_NE(open(), nullptr);
    ASSERT_EQ(tray()->getPageCount(), 5);
    for (int p = 1; p <= 5; ++p) {
        SCOPED_TRACE(p);
        Tool* t = tool(p, 1);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->getToolTag(), "foam" + std::to_string(p));
        EXPECT_EQ(t->getConfigData("coin"), "c" + std::to_string(p));
        EXPECT_EQ(t->getConfigData("sort"), "s" + std::to_string(p));
        // Each row has an x in this column, so only the nameless header cell before it can keep it
        // out.
        EXPECT_FALSE(t->isContainConfigData("extra"));
        EXPECT_EQ(t->getToolIconFile(), "");
        EXPECT_EQ(t->getTargetSort(), "");
        // The tools work on the model itself: this compares pointers, not contents.
        EXPECT_EQ(t->getToolBean()->node, model());
    }
}

TEST_F(SpaLayerTest, LeavingAPageClearsTheResultsOfItsToolsOnly) {
    writeTable();
    ASSERT_NE(open(), nullptr);
    tray()->scrollToPage(3, true);
    steps(1);
    ASSERT_EQ(page()->getCurPageIndex(), 3);
    // The results are handed out after page 3 is reached, so that the first page change cannot
    // clear them.
    for (int p = 1; p <= 5; ++p)
        giveResult(tool(p, 1));
    tray()->scrollToPage(3, true); // the page on screen: nothing is cleared
    steps(1);
    EXPECT_EQ(results(tool(3, 1)), 1u);
    tray()->scrollToPage(4, true);
    steps(1);
    EXPECT_EQ(page()->getCurPageIndex(), 4);
    // Only page 3, the one just left, drops from one result to none; page 4, the one entered,
    // keeps its own.
    for (int p = 1; p <= 5; ++p)
        EXPECT_EQ(results(tool(p, 1)), p == 3 ? 0u : 1u) << p;
}

TEST_F(SpaLayerTest, AnUnreadableTableLeavesAnEmptyTrayAndAWorkingScene) {
    writeText("configs/SpaConfig.csv", "");
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(tray()->getPageCount(), 0);
    ASSERT_NE(model(), nullptr);
    ASSERT_NE(barButton("btn_next"), nullptr);
    // With no pages there is nowhere to go and no tool to use; the tap on the button and the one
    // on the face must both pass without effect.
    tapNode(barButton("btn_next"));
    seconds(0.5);
    tap(320, 600);
    steps(2);
    EXPECT_TRUE(page()->getFinishedTools().empty());
}

class BoneTest : public SpaTest {
protected:
    // Unlike opacity(), this has no null checks, so the bone must exist.
    engine::Node* display(const char* bone) const { return model()->getBone(bone)->getDisplayRenderNode(); }
    int displayIndex(const char* bone) const {
        return model()->getBone(bone)->getDisplayManager()->getCurrentDisplayIndex();
    }
    static int paintedPixels(SmearBone* canvas) {
        // The caller owns the new image, so the unique_ptr frees it after the count.
        std::unique_ptr<engine::Image> image(canvas->newImage());
        int n = 0;
        for (int y = 0; y < image->getHeight(); ++y)
            for (int x = 0; x < image->getWidth(); ++x)
                if (imagePixel(image.get(), x, y).a > 0) ++n;
        return n;
    }
};

TEST_F(BoneTest, HideAndShowChangeOnlyTheOpacity) {
    ASSERT_NE(open(), nullptr);
    // Hiding must not switch the bone to another display, so the index is compared after hiding
    // and again after showing.
    const int index = displayIndex("lip_0");
    page()->hideBone("lip_0");
    EXPECT_FALSE(page()->isBoneShow("lip_0"));
    EXPECT_EQ(displayIndex("lip_0"), index);
    page()->showBone("lip_0");
    EXPECT_TRUE(page()->isBoneShow("lip_0"));
    EXPECT_EQ(display("lip_0")->getOpacity(), 255);
    EXPECT_EQ(displayIndex("lip_0"), index);
    // A bone the model does not have counts as shown.
    EXPECT_TRUE(page()->isBoneShow("no_such_bone"));
    page()->changeBoneSkin("no_such_bone", "content/spa/tp/lip_0.png"); // nothing to change
}

TEST_F(BoneTest, FadesRunOnTheDisplaysOutsideTheRunningTree) {
    ASSERT_NE(open(), nullptr);
    page()->fadeBoneSkinOut("dry_hair", 0.5f); // hidden: nothing happens
    EXPECT_EQ(display("dry_hair")->getNumberOfRunningActions(), 0);
    page()->fadeBoneSkinIn("dry_hair", 0.5f);
    seconds(0.25);
    const int half = display("dry_hair")->getOpacity();
    // Halfway through a fade of 0.5 s the opacity is near 127; the wide bounds allow for the
    // frames' step.
    EXPECT_GT(half, 80);
    EXPECT_LT(half, 180);
    // Together with the 0.25 s above this makes 0.6 s, past the end of the fade.
    seconds(0.35);
    EXPECT_EQ(display("dry_hair")->getOpacity(), 255);
    EXPECT_FALSE(display("dry_hair")->isRunning()) << "it leaves again when the fade ends";
    page()->fadeBoneSkinOut("dry_hair", 0.5f);
    seconds(0.6);
    EXPECT_FALSE(page()->isBoneShow("dry_hair"));
}

TEST_F(BoneTest, AFadedOutCanvasIsClearedAndACanvasDoesNotFadeIn) {
    ASSERT_NE(open(), nullptr);
    auto* canvas = dynamic_cast<SmearBone*>(display("dark_circles"));
    ASSERT_NE(canvas, nullptr) << "the concealer's eraser filled a canvas on the bone";
    EXPECT_GT(paintedPixels(canvas), 1000);
    page()->fadeBoneSkinIn("dark_circles", 0.3f);
    // An action could sit on the canvas or on the sprite inside it, so both are checked.
    EXPECT_EQ(canvas->getSprite()->getNumberOfRunningActions(), 0);
    EXPECT_EQ(canvas->getNumberOfRunningActions(), 0);
    page()->fadeBoneSkinOut("dark_circles", 0.3f);
    seconds(0.4);
    EXPECT_EQ(paintedPixels(canvas), 0);
    EXPECT_FALSE(page()->isBoneShow("dark_circles"));
    // The sprite ends at full opacity although the bone counts as hidden: it is the wiped pixels
    // that leave nothing to see, and new paint would not start out transparent.
    EXPECT_EQ(canvas->getSprite()->getOpacity(), 255);
}

} // namespace
