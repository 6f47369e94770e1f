// More first-use guides and model changes of single tools.
#include "game/spa/SpaTest.h"

#include <gtest/gtest.h>

using namespace spatest;

namespace {

class ToolRulesTest : public SpaTest {};

TEST_F(ToolRulesTest, TheShampoosFirstUseShowsTheHairGuideOnce) {
    ASSERT_NE(open(), nullptr);
    // With false the stroke is not released, so the guide is looked up while the finger is still
    // down. It must be gone 1.1 seconds after the release.
    stroke(tool(1, 1), {{60, 300}, {70, 300}}, false);
    engine::Node* guide = page()->getChildByName("water_run");
    ASSERT_NE(guide, nullptr);
    EXPECT_FLOAT_EQ(guide->getScale(), 0.85f);
    EXPECT_EQ(guide->getPosition(), engine::Vec2(270, model()->getPositionY() + 170));
    release({70, 300});
    seconds(1.1);
    EXPECT_EQ(page()->getChildByName("water_run"), nullptr);
    seconds(1);
    stroke(tool(1, 1), {{60, 300}, {70, 300}});
    EXPECT_EQ(page()->getChildByName("water_run"), nullptr);
}

TEST_F(ToolRulesTest, TheRinseWashesThePaintedConditionerAway) {
    ASSERT_NE(open(), nullptr);
    goToPage(2);
    std::vector<engine::Vec2> hair;
    // 31 points, 9 apart, run from x = 160 to 160 + 9 * 30 = 430 at one height, which is enough to
    // bring the conditioner to full opacity.
    for (int i = 0; i <= 30; ++i)
        hair.emplace_back(160 + 9 * i, 760);
    stroke(tool(2, 1), hair);
    EXPECT_EQ(opacity("conditioner_on_hair"), 255) << "painted on";
    seconds(1);
    // A short stroke of two points is enough to rinse, and it is held so that the water is read
    // while it still runs.
    stroke(tool(2, 2), {{300, 700}, {310, 700}}, false);
    EXPECT_EQ(opacity("conditioner_on_hair"), 0);
    EXPECT_EQ(opacity("water_run"), 255);
    release({310, 700});
}

TEST_F(ToolRulesTest, TheBoughtPimpleCreamPaysWhenItFadesAPimpleWithTheAcneLine) {
    ASSERT_NE(open(), nullptr);
    // The cream has to be bought, so the coins must be there before the taps.
    Coin::getInstance()->updateCoin(50);
    goToPage(6);
    Tool* cream = tool(6, 2);
    tapNode(cream->getNormalSprite());
    tapNode(cream->getNormalSprite());
    // The child with tag 40 must be gone after the two taps, otherwise the stroke below would not
    // test a bought cream.
    ASSERT_EQ(cream->getChildByTag(40), nullptr);
    seconds(1);
    engine::Node* pimple = model()->getBone("pimple_1")->getDisplayRenderNode();
    const engine::Vec2 at = pimple->convertToWorldSpace(
        engine::Vec2(pimple->getContentSize().width / 2, pimple->getContentSize().height / 2));
    std::vector<engine::Vec2> rub;
    // The points swing 2 to either side of the pimple's centre, so the rub stays on the spot.
    for (int i = 0; i < 50; ++i)
        rub.push_back(at + engine::Vec2(i % 2 ? 2.0f : -2.0f, 0));
    stroke(cream, rub);
    // One rub takes off 51, a fifth of 255, and leaves 204.
    EXPECT_EQ(opacity("pimple_1"), 255 - 51);
    EXPECT_EQ(opacity("pimple_marks_1"), 255) << "the marks are the next cream's";
    EXPECT_EQ(played("sounds/voice/spa_remove_acne.mp3"), 1u);
    EXPECT_GE(pending(), 1);
    EXPECT_EQ(page()->getFinishedTools(), std::vector<Tool*>{cream});
}

} // namespace
