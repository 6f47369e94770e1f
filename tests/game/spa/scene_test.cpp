/*
 * Drives the spa scene the way a player would and checks what it shows and what it pays. The
 * opening tests read the state before any stroke: bone opacities, tray page, bar buttons, music,
 * and the way in through SceneEnter. The completion test then follows one tool from strokes over
 * cells, through pending coins, to the total in Coin. Tests that need the model, tray or tools
 * call open() first and stop there when it gives null.
 */
#include "game/spa/SpaTest.h"

#include "Component/controller/SceneEnter.h"
#include "Component/runtimeLibs/tool_effect/FoamLogics.h"

#include "engine/base/Log.h"

#include <gtest/gtest.h>

using namespace spatest;

namespace {

class SpaSceneTest : public SpaTest {};

TEST_F(SpaSceneTest, OpensWithMessyHairOpenEyesTheTrayAndTheRenamedBar) {
    ASSERT_NE(open(), nullptr);
    ASSERT_NE(model(), nullptr);
    for (const char* hidden : {"facial_scrub", "eye_mask_1", "water_run", "conditioner_on_hair",
                               "towel_on_hair", "f_close_eye", "f_close_eyelash", "wet_hair_1", "dry_hair"}) {
        SCOPED_TRACE(hidden);
        EXPECT_EQ(opacity(hidden), 0);
    }
    for (const char* shown :
         {"mess_hair", "f_eyelash", "f_eye", "f_brow", "brow", "dark_circles", "facial_dullness", "pimple_1",
          "pimple_marks_6", "lip_0", "f_face", "f_model"}) {
        SCOPED_TRACE(shown);
        EXPECT_EQ(opacity(shown), 255);
    }
    // A name that is no bone also counts as shown, so a true from shows() does not prove that the
    // bone exists.
    EXPECT_TRUE(shows("no_such_bone"));
    ASSERT_NE(tray(), nullptr);
    EXPECT_EQ(tray()->getPageCount(), 10);
    EXPECT_EQ(tray()->getCurPageIndex(), 1);
    EXPECT_NE(barButton("btn_map"), nullptr);
    EXPECT_NE(barButton("btn_next"), nullptr);
    EXPECT_EQ(barButton("btn_back"), nullptr);
    EXPECT_EQ(barButton("btn_done"), nullptr);
    EXPECT_EQ(engine::AudioEngine::getInstance()->getBackgroundMusicPath(), "sounds/bg/soft.mp3");
}

TEST_F(SpaSceneTest, TheMapsSpaPlaceOpensTheScene) {
    SceneEnter::getInstance()->enterScene(SceneEnter::SCENE_SPA, SceneEnter::ADS_3572);
    SpaScene* spa = arrive<SpaScene>(15);
    ASSERT_NE(spa, nullptr);
    EXPECT_NE(spa->getToolPageControl(), nullptr);
}

} // namespace

namespace {

class CompletionTest : public SpaTest {};

// The coverage reward of a coin tool: strokes of 29 cells never pay, the 30th cell does, once per visit.
TEST_F(CompletionTest, TheThirtiethCellOfAStrokePaysOneOrTwoCoinsOnceWithTheToolsVoice) {
    ASSERT_NE(open(), nullptr);
    Tool* shower = tool(1, 2);
    ASSERT_NE(shower, nullptr);
    EXPECT_EQ(shower->getPrecentRect(), engine::Rect(93.9f, 393.5f, 450, 500));
    // Two strokes of 29 cells make 58 together and still pay nothing, so the count does not carry
    // over from one stroke to the next.
    for (int strokeNumber = 0; strokeNumber < 2; ++strokeNumber) {
        stroke(shower, cells(29));
        EXPECT_EQ(pending(), 0);
        EXPECT_TRUE(shower->getPrecentEnable());
    }
    EXPECT_EQ(played("sounds/voice/spa_cleanser.mp3"), 0u);
    // The false leaves the finger down until release() below, which shows that the coins are paid
    // during the stroke.
    stroke(shower, cells(30), false);
    const int paid = pending();
    EXPECT_GE(paid, 1);
    EXPECT_LE(paid, 2);
    EXPECT_FALSE(shower->getPrecentEnable());
    EXPECT_EQ(played("sounds/voice/spa_cleanser.mp3"), 1u);
    release(cell(9, 2));
    stroke(shower, cells(60));
    EXPECT_EQ(pending(), paid);
    // Paid coins stay pending for a while and reach the total in Coin only with time.
    seconds(2.5);
    EXPECT_EQ(Coin::getInstance()->getCoin(), paid);
    EXPECT_EQ(page()->getFinishedTools(), std::vector<Tool*>{shower});
}

} // namespace
