// The nail salon on the design frame and on a wider one: 1000 x 750 fits the design's height, so the screen
// is 1280 x 960 design points and the design's 640 stand in its middle (x from 320 to 960).
#include "game/nail/NailTest.h"

#include "support/ScreenCover.h"
#include "support/WideFrame.h"

#include "engine/armature/Armature.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using NailWideTest = testsupport::OnFrame<nailtest::NailTest>;

TEST_P(NailWideTest, TheHandAndTheTableStandInTheMiddleOfTheScreen) {
    ASSERT_NE(open(), nullptr);
    seconds(1.0);
    const float middle = GetParam().screenWidth / 2;
    // The hand picture stands at (320, 350) of the design, the hand scaled 0.9 about the screen's middle
    // (480 high): y 480 + (350 - 480) x 0.9 = 363.
    engine::Armature* armature = hand()->getArmature();
    ASSERT_NE(armature, nullptr);
    const engine::Vec2 handAt = armature->getParent()->convertToWorldSpace(armature->getPosition());
    EXPECT_NEAR(handAt.x, middle, 0.05f);
    EXPECT_NEAR(handAt.y, 363, 0.05f);
    // The table (anchored at its bottom centre) stands at the bottom, centred, once it has slid up.
    engine::Node* table = page()->getTabBar()->findNodeByName("nail_table");
    ASSERT_NE(table, nullptr);
    const engine::Vec2 tableAt = table->getParent()->convertToWorldSpace(table->getPosition());
    EXPECT_NEAR(tableAt.x, middle, 0.05f);
    EXPECT_NEAR(tableAt.y, 0, 0.05f);

    // Zoomed into nail 3 and back: the hand returns to the same place.
    chooseShape(1);
    design(3);
    press("btn_done_Single");
    seconds(1.5);
    const engine::Vec2 back = armature->getParent()->convertToWorldSpace(armature->getPosition());
    EXPECT_NEAR(back.x, middle, 0.05f);
    EXPECT_NEAR(back.y, 363, 0.05f);
}

TEST_P(NailWideTest, TheTipsCoverTheScreenWithTheirBoxInTheMiddle) {
    ASSERT_NE(open(), nullptr);
    page()->ChangeNailTips();
    engine::Node* tips = page()->getUILayer()->getChildByName("tips");
    ASSERT_NE(tips, nullptr);
    testsupport::expectCoversScreen(tips->getChildByName("Panel_shade"), tips->getChildByName("tips_bg"),
                                    GetParam().screenWidth);
}

INSTANTIATE_TEST_SUITE_P(Frames, NailWideTest,
                         ::testing::Values(testsupport::kDesignFrame, testsupport::kWideFrame),
                         testsupport::frameName);

} // namespace
