// The free store on the design frame and on a wider one: 1000 x 750 fits the design's height, so the screen
// is 1280 x 960 design points and the design's 640 stand in its middle (x from 320 to 960).
#include "RewardsTest.h"

#include "data/IRCManager.h"
#include "rewards/AdsRewardDataManager.h"
#include "rewards/AdsRewardLayer.h"

#include "support/WideFrame.h"

#include <gtest/gtest.h>

namespace {

class FreeStorePlaceTest : public rewardstest::RewardsTest {
protected:
    void SetUp() override {
        RewardsTest::SetUp();
        IRCManager::getInstance()->initConfig("configs/Tomzel0016_IRC_CN.csv");
        SingleTon<AdsRewardDataManager>::getInstance()->reload();
        AdsRewardLayer::setVideoAvailableSource([] { return true; });
    }
    void TearDown() override {
        AdsRewardLayer::setVideoAvailableSource(nullptr);
        RewardsTest::TearDown();
    }
};

using FreeStoreWideTest = testsupport::OnFrame<FreeStorePlaceTest>;

TEST_P(FreeStoreWideTest, TheRowsAndTheNoteStandInTheMiddleOfTheShade) {
    AdsRewardLayer::show(nullptr);
    steps(25); // the rows' panel has slid up
    AdsRewardLayer* store = nullptr;
    for (engine::Node* child : scene()->getChildren())
        if (auto* page = dynamic_cast<AdsRewardLayer*>(child)) store = page;
    ASSERT_NE(store, nullptr);
    // In the design the rows' panel (560 wide) has its lower left corner at (40, 60), the note its middle at
    // (320, 40) and the countdown its origin at (60, 880).
    const float left = designLeft();
    const struct {
        const char* name;
        float x, y;
    } nodes[] = {{"Panel", 40, 60}, {"Text_1_0", 320, 40}, {"Panel_time", 60, 880}};
    for (const auto& n : nodes) {
        SCOPED_TRACE(n.name);
        engine::Node* node = store->getRootNode()->findNodeByName(n.name);
        ASSERT_NE(node, nullptr);
        const engine::Vec2 at = node->getParent()->convertToWorldSpace(node->getPosition());
        EXPECT_NEAR(at.x, left + n.x, 0.05f);
        EXPECT_NEAR(at.y, n.y, 0.05f);
    }
    engine::Node* shade = store->getRootNode()->findNodeByName("Panel_shade");
    ASSERT_NE(shade, nullptr);
    EXPECT_NEAR(shade->getContentSize().width, GetParam().screenWidth, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Frames, FreeStoreWideTest,
                         ::testing::Values(testsupport::kDesignFrame, testsupport::kWideFrame),
                         testsupport::frameName);

} // namespace
