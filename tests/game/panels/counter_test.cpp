// The coin counter: balance label, flying coins, floating texts and the purchase confirm text.
#include "PanelsTest.h"

#include "AppFramework/ScreenFit.h"
#include "data/IRCManager.h"
#include "home/VirtualCurrencyLayer.h"

#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Text.h"

#include <vector>

namespace {

using panelstest::PanelsTest;

// Drives the coin counter on a running scene and compares three things after chosen numbers of
// frames: the stored balance, the balance label and the coin sprites. Tests that read the balance
// set it before adding the counter, because the label is expected to show it from the start. Plain
// changes go through addVirtualCurrency and are read back at once; changes with flying coins go
// through addVirtualCurrencyWithAction and stay pending until a wait ends or the counter leaves
// the stage. Flying coins are looked up among the counter's children, floating and confirm texts
// among the scene's.
class CounterTest : public PanelsTest {
protected:
    // ASSERT macros work only in functions that return void, so a failed create is recorded with
    // EXPECT and null is handed back; callers must assert before using the result. The one frame
    // is run here, so the frame counts in the tests start after it.
    VirtualCurrencyLayer* addCounter() {
        VirtualCurrencyLayer* counter = VirtualCurrencyLayer::create();
        EXPECT_NE(counter, nullptr);
        if (counter) show(counter);
        steps(1);
        return counter;
    }
    static std::string label(VirtualCurrencyLayer* counter) {
        return counter->getBalanceLabel()->getString();
    }
    // Coin sprites flying inside the counter.
    static std::vector<engine::Sprite*> flyingCoins(VirtualCurrencyLayer* counter) {
        // Only direct children at z-order 65534 that are sprites count, which leaves out the
        // layout. The list keeps child order, which the tests take as launch order: index 0
        // appears first, index 4 last. The pointers are not retained, so a list must not be used
        // once its coins have been removed.
        std::vector<engine::Sprite*> coins;
        for (engine::Node* child : counter->getChildren())
            if (child->getLocalZOrder() == 65534)
                if (auto* sprite = dynamic_cast<engine::Sprite*>(child)) coins.push_back(sprite);
        return coins;
    }
    // Labels the counter put on the running scene.
    std::vector<engine::Label*> sceneLabels() {
        // Looks at direct children only, so the balance label inside the counter's layout is not
        // in the list.
        std::vector<engine::Label*> labels;
        for (engine::Node* child : scene()->getChildren())
            if (auto* l = dynamic_cast<engine::Label*>(child)) labels.push_back(l);
        return labels;
    }
};

TEST_F(CounterTest, LabelFollowsEveryBalanceChangeAndARefusalLeavesIt) {
    setBalance(30);
    VirtualCurrencyLayer* counter = addCounter();
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->getName(), "VirtualCurrencyLayerCommonName");
    EXPECT_EQ(label(counter), "30");
    EXPECT_FALSE(counter->getRootNode()->findNodeByName("btn_plus")->isVisible());
    EXPECT_TRUE(IRCManager::getInstance()->hasDelegate(counter)); // a catalogue listener while on the stage

    counter->addVirtualCurrency(-20); // a purchase
    EXPECT_EQ(balance(), 10);
    EXPECT_EQ(label(counter), "10");
    EXPECT_EQ(playing(counter->getActionTimeLine()), "rose");

    steps(30);
    // 10 - 40 would be -30, and the whole change is dropped rather than cut down to reach 0.
    counter->addVirtualCurrency(-40); // refused: below zero
    EXPECT_EQ(balance(), 10);
    EXPECT_EQ(label(counter), "10");
    EXPECT_EQ(playing(counter->getActionTimeLine()), "rose");

    // A change made elsewhere reaches the label through "coin_noti".
    Coin::getInstance()->updateCoin(7);
    // 10 + 7 = 17, read without running a frame: the notification is handled inside updateCoin.
    EXPECT_EQ(label(counter), "17");

    // Removal drops the parent's reference; this one keeps the counter alive for the checks that
    // follow.
    engine::RefPtr<VirtualCurrencyLayer> keep(counter);
    counter->removeFromParent();
    EXPECT_FALSE(IRCManager::getInstance()->hasDelegate(counter));
    // The balance goes on to 18 while the label stays at 17, which shows that a counter off the
    // stage no longer listens.
    Coin::getInstance()->updateCoin(1);
    EXPECT_EQ(label(counter), "17");
}

TEST_F(CounterTest, FiveCoinsFlyAndTheBalanceChangesTwoSecondsLater) {
    setBalance(100);
    VirtualCurrencyLayer* counter = addCounter();
    ASSERT_NE(counter, nullptr);
    engine::Vec2 from(320, 480);
    engine::Vec2 target = centreOf(counter->getRootNode()->findNodeByName("coin"));

    counter->addVirtualCurrencyWithAction(50, from);
    // The coins exist as soon as the call returns, before any frame has run, and start out
    // invisible.
    std::vector<engine::Sprite*> coins = flyingCoins(counter);
    ASSERT_EQ(coins.size(), 5u);
    for (engine::Sprite* coin : coins) {
        EXPECT_EQ(coin->getOpacity(), 0);
        EXPECT_FLOAT_EQ(coin->getGlobalZOrder(), 65535.0f);
        EXPECT_NEAR(coin->getPositionY(), 480.0f, 0.01f);
        // The start is spread sideways only: x may be up to 100 away from the given point, y is
        // exact.
        EXPECT_LE(std::abs(coin->getPositionX() - 320.0f), 100.0f);
    }
    std::vector<engine::Label*> texts = sceneLabels();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->getString(), "+50");
    EXPECT_EQ(texts[0]->getAnchorPoint(), engine::Vec2(1, 0));
    EXPECT_EQ(texts[0]->getLocalZOrder(), 200);

    // The coins show up one after another, 0.1 s apart.
    steps(3);
    // Three frames are 0.05 s, so the first coin is visible while the fifth, due after 4 x 0.1 =
    // 0.4 s, is not.
    EXPECT_EQ(coins[0]->getOpacity(), 255);
    EXPECT_EQ(coins[4]->getOpacity(), 0);
    steps(24); // 0.45 s
    EXPECT_EQ(coins[4]->getOpacity(), 255);
    EXPECT_EQ(played(VirtualCurrencyLayer::kCoinShowSound), 5u);

    // The last one lands at 1.65 s on the icon and has faded by 1.9 s (actions start their clock on the
    // frame after they are run).
    seconds(1.65 - 0.45);
    steps(1);
    EXPECT_NEAR(coins[4]->getPosition().distance(target), 0.0f, 1.0f);
    // About 1.94 s after the call the coins are gone and all arrival sounds have played, yet the
    // 50 is still pending: the payment follows its own two-second wait, not the landing. The
    // pointers in coins must not be used from here on.
    seconds(0.27);
    EXPECT_TRUE(flyingCoins(counter).empty());
    EXPECT_EQ(played(VirtualCurrencyLayer::kCoinArriveSound), 5u);
    EXPECT_EQ(balance(), 100);
    EXPECT_EQ(label(counter), "100");

    steps(3); // 1.98 s
    EXPECT_EQ(balance(), 100);
    steps(3); // 2.0 s and the frame the wait starts in
    EXPECT_EQ(balance(), 150);
    EXPECT_EQ(label(counter), "150");
    EXPECT_EQ(counter->getPendingAmount(), 0);
}

TEST_F(CounterTest, TwoGainsEachLandAfterTheirOwnWaitAndANegativeOneShowsMinus) {
    setBalance(10);
    VirtualCurrencyLayer* counter = addCounter();
    ASSERT_NE(counter, nullptr);
    counter->addVirtualCurrencyWithAction(20, engine::Vec2(300, 300));
    seconds(1.0);
    counter->addVirtualCurrencyWithAction(-5, engine::Vec2(300, 300));
    bool minus = false;
    // The text of the first gain may still be on the scene, so the list is searched instead of
    // reading its first entry.
    for (engine::Label* l : sceneLabels())
        minus = minus || l->getString() == "-5";
    EXPECT_TRUE(minus);
    // One second in, none of the first five coins has landed, so both groups are counted.
    EXPECT_EQ(flyingCoins(counter).size(), 10u);
    seconds(1.0);
    // A wait starts its clock one frame after it is run, so two seconds need one frame more. Only
    // the first gain is due by now: 10 + 20 = 30.
    steps(1);
    EXPECT_EQ(balance(), 30);
    EXPECT_EQ(label(counter), "30");
    // The second wait began a second after the first and ends a second later: 30 - 5 = 25.
    seconds(1.0);
    EXPECT_EQ(balance(), 25);
    EXPECT_EQ(label(counter), "25");
}

TEST_F(CounterTest, ACounterThatLeavesBeforeItsWaitAddsTheGainAsItLeaves) {
    setBalance(0);
    VirtualCurrencyLayer* counter = addCounter();
    ASSERT_NE(counter, nullptr);
    engine::RefPtr<VirtualCurrencyLayer> keep(counter);
    counter->addVirtualCurrencyWithAction(50, engine::Vec2(320, 480));
    seconds(1.0);
    EXPECT_EQ(balance(), 0);
    counter->removeFromParent();
    // The payment is made inside removeFromParent, with no frame run in between.
    EXPECT_EQ(balance(), 50);
    EXPECT_TRUE(logs().contains("counter leaves: 50 coins added at once"));

    // Back on the stage its old wait pays nothing a second time.
    show(counter);
    // Three seconds is longer than the whole wait, so a wait that had survived the removal would
    // have paid by now and made the balance 100.
    seconds(3.0);
    EXPECT_EQ(balance(), 50);
}

TEST_F(CounterTest, ConfirmTextSaysWhetherTheBalanceCoversThePrice) {
    struct Case {
        int balance;
        int price;
        const char* text;
    };
    // The first text asks for another tap to buy, the second tells the player to collect more
    // coins. A balance equal to the price is enough, one coin less is not, and a price passed as a
    // positive 40 also gets the first text.
    const Case cases[] = {{40, -40, "再次点击购买"}, {39, -40, "去收集更多的金币"}, {40, 40, "再次点击购买"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.balance);
        setBalance(c.balance);
        VirtualCurrencyLayer* counter = addCounter();
        ASSERT_NE(counter, nullptr);
        EXPECT_FALSE(counter->isShowingConfirmText());
        counter->showConfirmTextOrGoShop(c.price, engine::Vec2(400, 500), engine::Vec2(1, 0.5f),
                                         engine::TextHAlignment::RIGHT, engine::TextVAlignment::BOTTOM);
        auto* text =
            dynamic_cast<engine::Label*>(scene()->getChildByTag(VirtualCurrencyLayer::kConfirmTextTag));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->getString(), c.text);
        EXPECT_EQ(text->getLocalZOrder(), 200);
        EXPECT_TRUE(counter->isShowingConfirmText());
        // The text lives for about two seconds: it is still there at 1.9 s, having risen from 500
        // to above 600, and gone at 2.05 s.
        seconds(1.9);
        EXPECT_TRUE(counter->isShowingConfirmText());
        EXPECT_GT(text->getPositionY(), 600.0f);
        seconds(0.15);
        EXPECT_FALSE(counter->isShowingConfirmText());
        EXPECT_EQ(scene()->getChildByTag(VirtualCurrencyLayer::kConfirmTextTag), nullptr);
        EXPECT_EQ(balance(), c.balance);
        // Each round adds its own counter, so this one has to leave before the next case.
        counter->removeFromParent();
    }
}

TEST_F(CounterTest, OnATallScreenTheLayoutMovesDownBy50) {
    for (bool tall : {false, true}) {
        // The flag must be set before create, since the position is read straight after it without
        // showing the counter.
        appFramework::IPHONE_X = tall;
        VirtualCurrencyLayer* counter = VirtualCurrencyLayer::create();
        ASSERT_NE(counter, nullptr);
        EXPECT_EQ(counter->getRootNode()->getPosition(), tall ? engine::Vec2(0, -50) : engine::Vec2(0, 0));
    }
    // The flag is global and would otherwise carry over into later tests.
    appFramework::IPHONE_X = false;
}

TEST_F(CounterTest, TheBalanceIsDrawnBesideTheCoinIcon) {
    drawToScreen();
    setBalance(0);
    VirtualCurrencyLayer* counter = addCounter();
    ASSERT_NE(counter, nullptr);
    seconds(0.5);
    engine::Rect icon = AppHelper::getNodeRect(counter->getRootNode()->findNodeByName("coin"));
    engine::Rect digits = AppHelper::getNodeRect(counter->getBalanceLabel());
    // Strong red, fair green and little blue make the yellow of a coin; more than a quarter of the
    // icon's rectangle has to match, so a 40 x 40 icon would need over 400 such pixels.
    auto coinColour = [](const engine::Color4B& c) { return c.r > 180 && c.g > 120 && c.b < 120; };
    EXPECT_GT(countPixels(icon, coinColour), static_cast<int>(icon.size.width * icon.size.height / 4));
    auto ink = [](const engine::Color4B& c) { return c.r < 200 && c.b < 100 && c.a > 0; };
    int before = countPixels(digits, ink);
    EXPECT_GT(before, 0);
    counter->addVirtualCurrency(88888);
    // The label's text changes at once but the pixels only with a new frame. The rectangle is then
    // measured again because five digits are wider than one, and they must hold over three times
    // the ink of the single 0.
    drawFrame();
    EXPECT_GT(countPixels(AppHelper::getNodeRect(counter->getBalanceLabel()), ink), before * 3);
}

} // namespace
