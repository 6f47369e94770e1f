// The shipped make-up table played through the scene: each page's tools stand clear of the bar's buttons,
// the chosen colour paints from the first stroke, every indexed slot has its picture, the first page's and
// the eyeliner page's tools have items in the grid, and the eyelash page hands its style to the next page.
#include "game/makeup/MakeUpTest.h"

#include "AppFramework/NodeExpanded/GridView.h"
#include "Component/effect/MakeUpLogics.h"
#include "Component/runtimeLibs/tool_effect/PaintLogics.h"
#include "Component/smearnode/SmearBone.h"

#include "engine/platform/FileUtils.h"
#include "engine/renderer/TextureCache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace makeuptest;

namespace {

class TableTest : public MakeUpTest {
protected:
    static engine::Rect worldBox(engine::Node* node) {
        const engine::Vec2 a = node->convertToWorldSpace(engine::Vec2::ZERO);
        const engine::Vec2 b = node->convertToWorldSpace(
            engine::Vec2(node->getContentSize().width, node->getContentSize().height));
        return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
    }
    SmearBone* canvasOf(const std::string& bone) const {
        engine::Bone* b = model()->getBone(bone);
        return b ? dynamic_cast<SmearBone*>(b->getDisplayRenderNode()) : nullptr;
    }
    static engine::Texture2D* picture(const std::string& file) {
        return engine::Director::getInstance()->getTextureCache()->addImage(file);
    }
};

TEST_F(TableTest, NoToolOfAnyPageLiesUnderTheBarsButtons) {
    ASSERT_NE(open(), nullptr);
    seconds(1.0);
    for (int p = 1; p <= 10; ++p) {
        SCOPED_TRACE(p);
        goToPage(p);
        ASSERT_EQ(page()->getCurPage(), p);
        std::vector<engine::Rect> buttons;
        for (const char* name : {"btn_map", "btn_next", "btn_done"})
            if (engine::ui::Button* b = barButton(name)) buttons.push_back(worldBox(b));
        ASSERT_EQ(buttons.size(), 2u);
        for (int slot = 1; Tool* t = tool(p, slot); ++slot)
            for (const engine::Rect& button : buttons)
                EXPECT_FALSE(worldBox(t->getNormalSprite()).intersectsRect(button))
                    << "slot " << slot << " at " << worldBox(t->getNormalSprite()).origin.x;
    }
}

TEST_F(TableTest, AChosenLipstickOrBlushPaintsItsOwnColourFromTheFirstStroke) {
    const struct {
        int page, slot;
        const char* bone;
        const char* picture;
        std::vector<engine::Vec2> path; // over the feature where the face shows it
    } cases[] = {
        {8, 3, "lip_1", "makeup/lip/3.png", {{222, 440}, {302, 440}, {222, 432}, {302, 432}}},
        {9, 5, "blusher", "makeup/blusher/5.png", {{150, 470}, {230, 470}, {150, 478}, {230, 478}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        resetRun();
        ASSERT_NE(open(), nullptr);
        goToPage(c.page);
        ASSERT_EQ(page()->getCurPage(), c.page);
        paintThrough(tool(c.page, c.slot), c.path);
        SmearBone* canvas = canvasOf(c.bone);
        ASSERT_NE(canvas, nullptr);
        ASSERT_NE(canvas->getTarget(), nullptr);
        EXPECT_EQ(canvas->getTarget()->getTexture(), picture(c.picture)) << "the first stroke's colour";
        engine::Director::getInstance()->reset();
    }
}

TEST_F(TableTest, EveryIndexedSlotAndGridItemHasItsPicture) {
    ASSERT_NE(open(), nullptr);
    // Pages 8 and 9 paint the picture of their slot.
    for (int p : {8, 9})
        for (int slot = 1; slot <= 8; ++slot) {
            Tool* t = tool(p, slot);
            ASSERT_NE(t, nullptr) << p << "/" << slot;
            const std::string file =
                "makeup/" + t->getToolBean()->targetPath + "/" + std::to_string(slot) + ".png";
            EXPECT_NE(picture(file), nullptr) << file;
        }
    // The page-6 styles: five lash styles of five pictures each.
    for (int type = 1; type <= 5; ++type)
        for (int n = 1; n <= 5; ++n) {
            const std::string file =
                "makeup/eyelash/" + std::to_string(type) + "/" + std::to_string(n) + ".png";
            EXPECT_NE(picture(file), nullptr) << file;
        }
}

TEST_F(TableTest, TheFoundationAndTheEyelinersShowTheirItemsInTheGrid) {
    const struct {
        int page, slot;
        const char* type;
        long count;
    } cases[] = {{1, 1, "foundation", 1}, {4, 1, "eyeliner", 2}, {4, 2, "eyeliner", 2}};
    ASSERT_NE(open(), nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        goToPage(c.page);
        ASSERT_EQ(page()->getCurPage(), c.page);
        tapNode(tool(c.page, c.slot)->getNormalSprite());
        seconds(1.0);
        ASSERT_TRUE(page()->getGridView()->isVisible());
        EXPECT_EQ(page()->getAdapter()->getType(), c.type);
        EXPECT_EQ(page()->getAdapter()->getCount(), c.count);
        for (long n = 1; n <= c.count; ++n)
            EXPECT_NE(picture(std::string("makeup/") + c.type + "/" + std::to_string(n) + ".png"), nullptr)
                << n;
        tapNode(tool(c.page, c.slot)->getNormalSprite()); // the same tool again puts the grid away
        seconds(1.0);
    }
}

TEST_F(TableTest, TheLashTweezersStandInTheirSlotsOnTheTraysMarginLikeTheOtherTools) {
    ASSERT_NE(open(), nullptr);
    goToPage(5);
    ASSERT_EQ(page()->getCurPage(), 5);
    seconds(0.5);
    // The tray stands on y 90 (the table at -40, the tray 130 up in it) and its tools on the 10-point margin:
    // five slots of 128 on the 640 width, centred at 64, 192, ... A lash picture is 110 x 200 with the lash
    // across its top, the tweezers 60 x 200 stand on the same line and hold it with their tips (the response
    // point, 0.95 up: y 290) within the lash's band (the top 42 of the picture: from y 258).
    for (int slot = 1; slot <= 5; ++slot) {
        SCOPED_TRACE(slot);
        Tool* lash = tool(5, slot);
        ASSERT_NE(lash, nullptr);
        const float centre = 128.0f * slot - 64;
        EXPECT_EQ(worldBox(lash->getNormalSprite()), engine::Rect(centre - 55, 100, 110, 200));
        ASSERT_TRUE(lash->getUseSprite()->isVisible());
        EXPECT_EQ(worldBox(lash->getUseSprite()), engine::Rect(centre - 30, 100, 60, 200));
        const engine::Vec2 tips = lash->getReponsePos();
        EXPECT_FLOAT_EQ(tips.x, centre);
        EXPECT_FLOAT_EQ(tips.y, 290);
    }
}

struct BrushPage {
    int page, tools;
    float width, height; // the palette or jar
};

TEST_F(TableTest, TheEyeshadowAndBlushBrushesStandOnTheTraysMarginBesideTheirPalettes) {
    // The tools stand on y 100 (see above), in equal slots of the 640 width; each brush, 50 x 200, stands on
    // the same line in the middle of its palette or jar, so it never reaches down over the page dots.
    const BrushPage pages[] = {{3, 3, 150, 115}, {9, 8, 120, 100}};
    for (const BrushPage& p : pages) {
        SCOPED_TRACE(p.page);
        ASSERT_NE(open(), nullptr);
        goToPage(p.page);
        ASSERT_EQ(page()->getCurPage(), p.page);
        seconds(0.5);
        for (int slot = 1; slot <= p.tools; ++slot) {
            SCOPED_TRACE(slot);
            Tool* t = tool(p.page, slot);
            ASSERT_NE(t, nullptr);
            const float centre = 640.0f / p.tools * (slot - 0.5f);
            const engine::Rect palette = worldBox(t->getNormalSprite());
            EXPECT_NEAR(palette.getMidX(), centre, 0.01f);
            EXPECT_FLOAT_EQ(palette.origin.y, 100);
            EXPECT_FLOAT_EQ(palette.size.width, p.width);
            EXPECT_FLOAT_EQ(palette.size.height, p.height);
            ASSERT_TRUE(t->getUseSprite()->isVisible());
            const engine::Rect brush = worldBox(t->getUseSprite());
            EXPECT_NEAR(brush.getMidX(), centre, 0.01f);
            EXPECT_FLOAT_EQ(brush.origin.y, 100);
            EXPECT_FLOAT_EQ(brush.size.height, 200);
        }
        engine::Director::getInstance()->reset();
    }
}

TEST_F(TableTest, ALashPutOnWithTheTweezersShowsAndHandsItsStyleToTheMascaras) {
    ASSERT_NE(open(), nullptr);
    goToPage(5);
    ASSERT_EQ(page()->getCurPage(), 5);
    // The third lash carried over both eyes (about y 585) and let go.
    paintThrough(tool(5, 3), {{170, 600}, {350, 600}, {170, 590}, {350, 590}});
    seconds(0.5);
    SmearBone* lashes = canvasOf("f_eyelash2");
    ASSERT_NE(lashes, nullptr);
    ASSERT_NE(lashes->getTarget(), nullptr);
    EXPECT_EQ(lashes->getTarget()->getTexture(), picture("makeup/eyelashes/3/1.png"));
    EXPECT_EQ(applied("eyelash"), 1);
    for (int slot = 2; slot <= 7; ++slot) {
        auto* logic = dynamic_cast<Logic_10_Type*>(tool(6, slot)->getLogic());
        ASSERT_NE(logic, nullptr) << slot;
        EXPECT_EQ(logic->getType(), 3) << slot;
    }
    // On page 6 the seventh mascara paints picture 2 of the third style from its first stroke.
    goToPage(6);
    ASSERT_EQ(page()->getCurPage(), 6);
    paintThrough(tool(6, 7), {{170, 600}, {350, 600}});
    auto* mascara = dynamic_cast<Logic_10_Type*>(tool(6, 7)->getLogic());
    EXPECT_EQ(mascara->getTargetPath(), "makeup/eyelash/3/2.png");
    SmearBone* canvas = canvasOf("bling_eyelash_1");
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->getTarget()->getTexture(), picture("makeup/eyelash/3/2.png"));
}

} // namespace
