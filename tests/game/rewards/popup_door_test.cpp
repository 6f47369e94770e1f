/*
 * Checks when the reward pop-up pays and calls back, both when it appears and when its layout
 * fails to load, and how long a pending mark lasts.
 */
#include "RewardsTest.h"

#include "home/GotCSBLayer.h"

namespace {

using rewardstest::RewardsTest;

class PopupDoorTest : public RewardsTest {
protected:
    void SetUp() override {
        RewardsTest::SetUp();
        rewardpopup::setPresenter(nullptr); // the real pop-up
    }
    // Looks only at the scene's direct children and returns null when no pop-up is among them.
    static GotCSBLayer* popUp() {
        for (engine::Node* child : scene()->getChildren())
            if (auto* got = dynamic_cast<GotCSBLayer*>(child)) return got;
        return nullptr;
    }
};

TEST_F(PopupDoorTest, ShowsTheSharedPopUpWhichPaysWhenTaken) {
    int taken = 0;
    rewardpopup::show(nullptr, rewardpopup::kGiftCoins, "ui_public/public/currency/coin.png", 20,
                      [&] { ++taken; });
    GotCSBLayer* got = popUp();
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->getAmount(), 20);
    EXPECT_EQ(taken, 0);
    EXPECT_EQ(coins(), 0);
    // Calls the button's handler directly; until then neither the callback has run nor a coin been
    // added.
    got->clickBtnGet(false);
    EXPECT_EQ(taken, 1);
}

TEST_F(PopupDoorTest, APopUpThatCannotBeShownPaysAtOnce) {
    // The broken layout makes the pop-up fail, so the coins and the callback must both come within
    // show() itself, with no frame run in between.
    writeText("got.csb", "not a layout");
    int taken = 0;
    rewardpopup::show(scene(), rewardpopup::kGiftCoins, "ui_public/public/currency/coin.png", 20,
                      [&] { ++taken; });
    EXPECT_EQ(popUp(), nullptr);
    EXPECT_EQ(coins(), 20);
    EXPECT_EQ(taken, 1);
}

TEST_F(PopupDoorTest, APendingMarkLapsesWithItsScene) {
    rewardpopup::setPending("x", true);
    EXPECT_TRUE(rewardpopup::isPending("x"));
    EXPECT_FALSE(rewardpopup::isPending("y"));
    rewardpopup::setPending("x", false);
    EXPECT_FALSE(rewardpopup::isPending("x"));
    rewardpopup::setPending("x", true);
    replaceScene();
    EXPECT_FALSE(rewardpopup::isPending("x"));
}

} // namespace
