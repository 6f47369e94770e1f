#include "RewardsTest.h"

#include "Component/helper/AppHelper.h"
#include "guide/CommonGuideLayer.h"

#include "engine/ui/Text.h"

namespace {

using rewardstest::RewardsTest;

class GuideDialogueTest : public RewardsTest {
protected:
    void press(engine::Node* dialogue, const char* name) { tapNode(dialogue->findNodeByName(name)); }
};

TEST_F(GuideDialogueTest, YesRunsTheCallbackOnceAndTheBoxLeavesAfterItsOutAnimation) {
    int yes = 0;
    engine::RefPtr<CommonGuideLayer> layer(CommonGuideLayer::show(scene(), true, "Skating starts soon!"));
    layer->setClickBtnYesCallFunc([&] { ++yes; });
    EXPECT_EQ(layer->getLocalZOrder(), 2147483647);
    steps(30); // "in"
    auto* text = AppHelper::findViewByName<engine::ui::Text>(layer->getDialogueNode(), "text_tips_2");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "Skating starts soon!");
    press(layer->getDialogueNode(), "btn_ok");
    EXPECT_EQ(yes, 1);
    EXPECT_NE(layer->getChildByTag(AppHelper::kLockScreenTag), nullptr); // closing swallows touches
    press(layer->getDialogueNode(), "btn_ok");
    EXPECT_EQ(yes, 1);
    steps(15);
    EXPECT_EQ(layer->getParent(), nullptr);
}

TEST_F(GuideDialogueTest, NoClosesWithoutTheYesCallbackAndAnEmptyTextKeepsTheLayoutsText) {
    int yes = 0;
    engine::RefPtr<CommonGuideLayer> layer(CommonGuideLayer::show(scene(), false, ""));
    layer->setClickBtnYesCallFunc([&] { ++yes; });
    steps(30);
    auto* text = AppHelper::findViewByName<engine::ui::Text>(layer->getDialogueNode(), "text_tips_2");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "Let's get ready!");
    press(layer->getDialogueNode(), "btn_no");
    steps(15);
    EXPECT_EQ(yes, 0);
    EXPECT_EQ(layer->getParent(), nullptr);
}

TEST_F(GuideDialogueTest, ALayoutWithoutBothButtonsGetsNoHandlers) {
    writeText("tips3.csb", R"({"root": {"kind": "Panel", "name": "tips3", "size": [640, 960], "children": [
        {"kind": "Button", "name": "btn_ok", "normal": "ui_public/kit/btn_ok.png", "position": [320, 480]}]},
        "animation": {"list": [{"name": "in", "start": 0, "end": 5}, {"name": "out", "start": 5, "end": 10}]}})");
    int yes = 0;
    engine::RefPtr<CommonGuideLayer> layer(CommonGuideLayer::show(scene(), false, "x"));
    layer->setClickBtnYesCallFunc([&] { ++yes; });
    steps(10);
    press(layer->getDialogueNode(), "btn_ok");
    steps(20);
    EXPECT_EQ(yes, 0);
    EXPECT_EQ(layer->getParent(), scene());
}

TEST_F(GuideDialogueTest, TheHandFormStandsAtThePointWithItsRingHidden) {
    engine::RefPtr<CommonGuideLayer> layer(CommonGuideLayer::show(scene(), engine::Vec2(120, 340)));
    steps(1);
    engine::Node* hand = layer->getHandNode();
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->getPosition(), engine::Vec2(120, 340));
    engine::Node* ring = hand->findNodeByName("hand");
    ASSERT_NE(ring, nullptr);
    EXPECT_FALSE(ring->isVisible());
    steps(100);
    EXPECT_EQ(layer->getParent(), scene()); // no close of its own
}

} // namespace
