// The wardrobe on the design frame and on a wider one: 1000 x 750 fits the design's height, so the screen is
// 1280 x 960 design points and the design's 640 stand in its middle (x from 320 to 960).
#include "game/dress/DressTest.h"

#include "support/ScreenCover.h"
#include "support/WideFrame.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using DressWideTest = testsupport::OnFrame<dresstest::DressTest>;

TEST_P(DressWideTest, TheTabsAndTheGridStandAtTheDesignsRightEdge) {
    ASSERT_NE(open(), nullptr);
    seconds(1.0);
    // At rest the tabs' scroll view stands at (560, 150) of the design and the grid's panel, slid in, at
    // (360, 150): on the wider screen 320 further right.
    const float left = designLeft();
    const struct {
        const char* name;
        float x;
    } nodes[] = {{"dress_ScrollView", 560}, {"Panel_2", 360}};
    for (const auto& n : nodes) {
        SCOPED_TRACE(n.name);
        engine::Node* node = page()->getRootNode()->findNodeByName(n.name);
        ASSERT_NE(node, nullptr);
        const engine::Vec2 at = node->getParent()->convertToWorldSpace(node->getPosition());
        EXPECT_NEAR(at.x, left + n.x, 0.05f);
        EXPECT_NEAR(at.y, 150, 0.05f);
    }
}

TEST_P(DressWideTest, TheTipsCoverTheScreenWithTheirBoxInTheMiddle) {
    ASSERT_NE(open(), nullptr);
    page()->DressTips();
    engine::Node* tips = page()->getUILayer()->getChildByName("tips");
    ASSERT_NE(tips, nullptr);
    testsupport::expectCoversScreen(tips->getChildByName("Panel_shade"), tips->getChildByName("tips_bg"),
                                    GetParam().screenWidth);
}

INSTANTIATE_TEST_SUITE_P(Frames, DressWideTest,
                         ::testing::Values(testsupport::kDesignFrame, testsupport::kWideFrame),
                         testsupport::frameName);

} // namespace
