/*
 * Checks the guide dialogue: its two answers, its form as a pointing hand, and how its shade fits
 * the screen. The tests show a layer in the scene, let its "in" animation play, press a button by
 * name and then wait for the "out" animation to remove the layer. Tests that look at a layer after
 * it has closed hold it in a RefPtr, since leaving the scene would otherwise release it. The shade
 * tests repeat for two frame sizes and include the tutorial's dialogue.
 */
#include "RewardsTest.h"

#include "AppDelegate.h"
#include "Component/helper/AppHelper.h"
#include "guide/CommonGuideLayer.h"
#include "guide/NoviceGuideLayer.h"
#include "support/ScreenCover.h"

#include "engine/ui/Text.h"

namespace {

using rewardstest::RewardsTest;

class GuideDialogueTest : public RewardsTest {
protected:
    void press(engine::Node* dialogue, const char* name) { tapNode(dialogue->findNodeByName(name)); }
};

TEST_F(GuideDialogueTest, YesRunsTheCallbackOnceAndTheBoxLeavesAfterItsOutAnimation) {
    int yes = 0;
    // The reference keeps the layer alive after it removes itself, so its missing parent can still
    // be checked below.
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
    // The box is still on screen during its "out" animation; a second press must not run the
    // callback again.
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
    // The callback was set and the box has closed, so a 0 here shows that the refusal takes a
    // separate path.
    EXPECT_EQ(yes, 0);
    EXPECT_EQ(layer->getParent(), nullptr);
}

TEST_F(GuideDialogueTest, ALayoutWithoutBothButtonsGetsNoHandlers) {
    // This layout has "btn_ok" but no "btn_no". With one of the pair absent, the button that does
    // exist gets no handler either, so the press neither runs the callback nor closes the layer.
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
    // Far longer than the dialogue needs to close, to show that the hand form stays until someone
    // removes it.
    steps(100);
    EXPECT_EQ(layer->getParent(), scene()); // no close of its own
}

// The dialogue's shade and box at the design size and on a wider frame: 1000 x 750 fits the design's height,
// so the screen is 1280 x 960 design points.
struct FrameCase {
    int width, height;
    float screenWidth;
};

class GuideShadeTest : public RewardsTest, public ::testing::WithParamInterface<FrameCase> {
protected:
    // Overrides the base fixture's frame with the size of the current parameter.
    engine::Size frameSize() const override {
        return {static_cast<float>(GetParam().width), static_cast<float>(GetParam().height)};
    }
    void SetUp() override {
        RewardsTest::SetUp();
        // Runs the application's own resolution setup, so the design size under test is the one
        // the game computes. For 1000 x 750 the scale is 960 / 750 = 1.28, and 1000 * 1.28 gives
        // the width of 1280.
        MainDelegate delegate;
        delegate._initialResolution();
    }
    // The shade spans the whole screen and the box sits in its middle.
    void expectCovers(engine::Node* dialogue) {
        // ASSERT leaves only this helper, not the calling test, but it prevents the null nodes
        // from being used below.
        ASSERT_NE(dialogue, nullptr);
        engine::Node* shade = dialogue->findNodeByName("Panel_shade");
        engine::Node* box = dialogue->findNodeByName("tips_bg");
        ASSERT_NE(shade, nullptr);
        ASSERT_NE(box, nullptr);
        testsupport::expectCoversScreen(shade, box, GetParam().screenWidth);
    }
};

TEST_P(GuideShadeTest, TheGuideDialogueCoversTheScreen) {
    engine::RefPtr<CommonGuideLayer> layer(CommonGuideLayer::show(scene(), true, "Skating starts soon!"));
    steps(30);
    expectCovers(layer->getDialogueNode());
}

TEST_P(GuideShadeTest, TheTutorialsDialogueCoversTheScreen) {
    engine::RefPtr<NoviceGuideLayer> layer(NoviceGuideLayer::showGuide(scene(), 1));
    ASSERT_NE(layer.get(), nullptr);
    steps(30);
    expectCovers(layer->getConversationNode());
}

INSTANTIATE_TEST_SUITE_P(Frames, GuideShadeTest,
                         ::testing::Values(FrameCase{640, 960, 640}, FrameCase{1000, 750, 1280}),
                         [](const ::testing::TestParamInfo<FrameCase>& param) {
                             // Names each case after its frame, such as "1000x750", so a failure
                             // shows the size at once.
                             return std::to_string(param.param.width) + "x" +
                                    std::to_string(param.param.height);
                         });

} // namespace
