/*
 * Checks the fortune wheel from the weighted draw to the coins in the balance, with seeds chosen
 * so that the first random number lands in a wanted sector. A spin draws its result when it
 * starts, turns the wheel, then asks for a payout whose take() credits coin prizes. The store
 * links the runs: key_timer holds the time of the last free spin, key_coin_index the current price
 * step, and key_wheel_prize_coins what is still owed if the scene goes early. Tests therefore set
 * the store and the clock first, and seed the generator right before the spin.
 */
#include "RewardsTest.h"

#include "ads/XNAdsManager.h"
#include "data/CSVItem.h"
#include "data/IRCManager.h"
#include "rewards/FortuneWheel.h"
#include "rewards/FortuneWheelUI.h"
#include "rewards/Weight.h"

#include "engine/studio/Timeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <cmath>

namespace {

using rewardstest::RewardsTest;

constexpr long long kT = 1767225600 + 5 * 3600;

// The sector the hand-made table gives for a draw r of 1..100.
int sectorOf(int r) {
    // The limits are running sums of the weights 5, 20, 50, 5, 5 and 15. A draw of 26 is above 5 +
    // 20 and so falls in sector 2, which reaches up to 75.
    if (r <= 5) return 0;
    if (r <= 25) return 1;
    if (r <= 75) return 2;
    if (r <= 80) return 3;
    if (r <= 85) return 4;
    return 5;
}

// A seed whose first draw lands in sector j.
long seedFor(int j) {
    // The search itself uses up the generator's first number, so callers must pass the result to
    // srand48() again before the wheel draws. j must be 0 to 5, or the loop never finds a match.
    for (long seed = 1;; ++seed) {
        srand48(seed);
        if (sectorOf(static_cast<int>(lrand48() % 100) + 1) == j) return seed;
    }
}

class FortuneWheelTest : public RewardsTest {
protected:
    // The item table has to be loaded for the tests that look up prizes, and the guidance has to
    // be finished because the wheel does not open while the tutorial runs.
    void SetUp() override {
        RewardsTest::SetUp();
        IRCManager::getInstance()->initConfig("configs/Tomzel0016_IRC_CN.csv");
        NoviceGuideManager::getInstance()->finishGuidance();
        setNow(kT);
    }
    // Returns nullptr when show() put no wheel on the scene, which the tutorial test relies on.
    // The callback counts spins that really started, so a refused tap leaves the counter alone.
    FortuneWheel* open() {
        FortuneWheel::show([this] { ++_spinsStarted; });
        steps(25);
        return findWheel();
    }
    static FortuneWheel* findWheel() {
        for (engine::Node* child : scene()->getChildren())
            if (auto* wheel = dynamic_cast<FortuneWheel*>(child)) return wheel;
        return nullptr;
    }
    static engine::Node* widget(FortuneWheel* wheel, const std::string& name) {
        return wheel->getRootNode()->findNodeByName(name);
    }
    static std::string textOf(engine::Node* node) {
        auto* text = dynamic_cast<engine::ui::Text*>(node);
        return text ? text->getString() : "<none>";
    }
    // With each item of a sort owned, the sector for it has nothing left to give and falls back to
    // coins.
    static void ownAll(const std::string& sort) {
        for (CSVItem* item : IRCManager::getInstance()->findCSVItemByType(sort))
            item->purchase();
    }
    // Spins with the button, lets the wheel turn and returns the payout asked for.
    rewardstest::Payout spin(FortuneWheel* wheel, const char* button, int sector) {
        // Seeded directly before the tap, so that the wheel's draw is the first number taken from
        // the generator.
        srand48(seedFor(sector));
        tapNode(widget(wheel, button));
        // Outlasts the turn, after which the payout is requested. Payouts pile up over a test, so
        // if this spin is refused, the return value is an earlier payout, or an empty one when
        // there was none. The caller must call take() to get the coins.
        seconds(6.1);
        return _payouts.empty() ? rewardstest::Payout{} : _payouts.back();
    }
    int _spinsStarted = 0;
};

TEST_F(FortuneWheelTest, WeightRegionsAndTheSeededDistribution) {
    const std::vector<int>& weights = FortuneWheel::weights();
    EXPECT_EQ(weights, (std::vector<int>{5, 20, 50, 5, 5, 15}));
    std::vector<int> counts(6, 0);
    // Seeding twice with the same value predicts the sector from the raw number first and then
    // compares the real pick, which also shows that a pick depends on the first number drawn.
    for (long seed = 1; seed <= 4000; ++seed) {
        srand48(seed);
        int expected = sectorOf(static_cast<int>(lrand48() % 100) + 1);
        srand48(seed);
        int j = Weight::GetWeightIndex(weights);
        ASSERT_EQ(j, expected) << seed;
        ++counts[static_cast<size_t>(j)];
    }
    srand48(3);
    std::vector<int> many(6, 0);
    for (int i = 0; i < 20000; ++i)
        ++many[static_cast<size_t>(Weight::GetWeightIndex(weights))];
    // The fixed seed makes this repeatable. With 20000 draws the standard deviation of a share is
    // at most about 0.0035, so 0.012 leaves more than three of them.
    for (size_t j = 0; j < 6; ++j)
        EXPECT_NEAR(many[j] / 20000.0, weights[j] / 100.0, 0.012) << j;
    // An empty list has no index to give, hence -1; an entry of weight 0 must never be picked,
    // even when it comes first.
    EXPECT_EQ(Weight::GetWeightIndex(std::vector<int>{}), -1);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(Weight::GetWeightIndex(std::vector<int>{0, 7}), 1);
}

TEST_F(FortuneWheelTest, TimeStrings) {
    EXPECT_EQ(FortuneWheel::getTimeString(3725), "01:02:05");
    EXPECT_EQ(FortuneWheel::getTimeString(14399), "03:59:59");
    EXPECT_EQ(FortuneWheel::getTimeString(0), "00:00:00");
}

TEST_F(FortuneWheelTest, TheTurnEndsWithTheDrawnSectorUnderThePointer) {
    FortuneWheel* wheel = open();
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(wheel->getLocalZOrder(), 2147483637);
    // Starts 5 degrees past two full turns, to show that a leftover angle from an earlier spin
    // does not shift the result.
    wheel->getWheel()->setRotation(725);
    srand48(seedFor(2));
    wheel->startWheel();
    // The result is known as soon as the spin starts; the turn only displays it.
    EXPECT_EQ(wheel->getLastResult(), 2);
    EXPECT_TRUE(wheel->isBusy());
    EXPECT_EQ(_spinsStarted, 1);
    seconds(3.0);
    EXPECT_TRUE(_payouts.empty());
    seconds(3.1);
    // The 355 makes up for the 5 degrees at the start and the 2880 adds eight full turns. 4080 is
    // eleven turns plus 120 degrees, which is two of the six sectors.
    EXPECT_NEAR(wheel->getWheel()->getRotation(), 4080.0f, 0.01f); // 725 + 120 + 2880 + 355
    ASSERT_EQ(_payouts.size(), 1u);
    EXPECT_EQ(_payouts[0].giftType, 1);
    EXPECT_EQ(_payouts[0].amount, 20);
    EXPECT_EQ(_payouts[0].parent, wheel);
}

TEST_F(FortuneWheelTest, PaidSpinsCostTenTwentyThirtyAndThirtyAgain) {
    store()->setStringForKey("key_timer", std::to_string(kT - 100)); // no free spin due
    Coin::getInstance()->updateCoin(100);
    FortuneWheel* wheel = open();
    EXPECT_EQ(textOf(widget(wheel, "text_coin")), "10");
    std::vector<int> balances;
    for (int i = 0; i < 4; ++i) {
        spin(wheel, "btn_spin", 2).take();
        balances.push_back(coins());
    }
    // Each spin pays 20 back.
    EXPECT_EQ(balances, (std::vector<int>{110, 110, 100, 90}));
    EXPECT_EQ(store()->getIntegerForKey("key_coin_index", -1), 2);
}

TEST_F(FortuneWheelTest, TooFewCoinsForTheNextPriceChangeNothing) {
    store()->setStringForKey("key_timer", std::to_string(kT - 100));
    Coin::getInstance()->updateCoin(15);
    FortuneWheel* wheel = open();
    spin(wheel, "btn_spin", 1);
    ASSERT_EQ(_payouts.size(), 1u);
    EXPECT_EQ(coins(), 5);
    _payouts[0].take(); // 30 coins
    // The balance goes 15 - 10 = 5, then 35 with the prize, then 10. That would pay for the first
    // price but not for the second, which is now 20, so the tap must start no spin and leave both
    // price and balance as they are.
    Coin::getInstance()->updateCoin(-25);
    EXPECT_EQ(textOf(widget(wheel, "text_coin")), "20");
    tapNode(widget(wheel, "btn_spin"));
    seconds(6.1);
    EXPECT_EQ(_payouts.size(), 1u);
    EXPECT_EQ(coins(), 10);
    EXPECT_EQ(textOf(widget(wheel, "text_coin")), "20");
}

// The coin spin's button reads its price and its word apart: the coin, the price and "Spin" each inside the
// button and none over another, also with a price of three digits.
TEST_F(FortuneWheelTest, TheSpinButtonShowsItsPriceBesideItsWord) {
    store()->setStringForKey("key_timer", std::to_string(kT - 100)); // the free spin used
    FortuneWheel* wheel = open();
    engine::Node* button = widget(wheel, "btn_spin");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());
    auto* price = dynamic_cast<engine::ui::Text*>(widget(wheel, "text_coin"));
    ASSERT_NE(price, nullptr);
    price->setString("100");
    steps(1);
    // Boxes are compared in world coordinates because the parts and the button need not share a
    // parent; each node's own size is carried through its full transform.
    auto box = [](engine::Node* node) {
        return engine::RectApplyAffineTransform(
            engine::Rect(0, 0, node->getContentSize().width, node->getContentSize().height),
            node->getNodeToWorldAffineTransform());
    };
    const engine::Rect whole = box(button);
    const char* parts[] = {"coin", "text_coin", "text_spin"};
    engine::Rect boxes[3];
    for (size_t i = 0; i < 3; ++i) {
        engine::Node* node = widget(wheel, parts[i]);
        ASSERT_NE(node, nullptr) << parts[i];
        boxes[i] = box(node);
        EXPECT_GE(boxes[i].getMinX(), whole.getMinX()) << parts[i];
        EXPECT_LE(boxes[i].getMaxX(), whole.getMaxX()) << parts[i];
    }
    for (size_t i = 0; i < 3; ++i)
        for (size_t j = i + 1; j < 3; ++j)
            EXPECT_FALSE(boxes[i].intersectsRect(boxes[j])) << parts[i] << " over " << parts[j];
    auto* word = dynamic_cast<engine::ui::Text*>(widget(wheel, "text_spin"));
    ASSERT_NE(word, nullptr);
    EXPECT_EQ(word->getString(), appFramework::Localization::getInstance()->getString(16504));
    // A title set on the button itself would be drawn in addition to the separate word.
    EXPECT_TRUE(dynamic_cast<engine::ui::Button*>(button)->getTitleText().empty()) << "no title under them";
}

TEST_F(FortuneWheelTest, TheFreeSpinComesBackAfterFourHours) {
    FortuneWheel* wheel = open(); // first start: due
    EXPECT_TRUE(widget(wheel, "btn_spin2")->isVisible());
    EXPECT_FALSE(widget(wheel, "btn_spin")->isVisible());
    EXPECT_FALSE(widget(wheel, "hint")->isVisible());
    setNow(kT);
    spin(wheel, "btn_spin2", 2).take();
    EXPECT_EQ(store()->getStringForKey("key_timer", ""), std::to_string(kT));
    EXPECT_FALSE(widget(wheel, "btn_spin2")->isVisible());
    setNow(kT + 1);
    seconds(0.5);
    EXPECT_TRUE(widget(wheel, "hint")->isVisible());
    EXPECT_EQ(textOf(widget(wheel, "time")), "03:59:59");
    // Exactly four hours is still too early: the spin returns only once more than 14400 seconds
    // have passed, so one second later it is there. Half a second of frames gives the wheel time
    // to check the clock again.
    setNow(kT + 14400);
    seconds(0.5);
    EXPECT_FALSE(widget(wheel, "btn_spin2")->isVisible());
    setNow(kT + 14401);
    seconds(0.5);
    EXPECT_TRUE(widget(wheel, "btn_spin2")->isVisible());
    EXPECT_FALSE(widget(wheel, "hint")->isVisible());
}

TEST_F(FortuneWheelTest, EmptyItemSectorsShowAndPayTheSameCoins) {
    for (const char* sort : {"ring", "pattern", "diamond", "shoes"})
        ownAll(sort);
    FortuneWheel* wheel = open();
    // Slot 3 is the ring sector, slot 6 pattern or diamond, slot 5 shoes.
    struct Case {
        int slot;
        int sector;
        int coins;
    };
    store()->setStringForKey("key_timer", "0");
    // Slots on screen and sectors of the draw are numbered differently, so each case pairs them by
    // hand. The amount shown in the slot must equal the amount paid; together they make 20 + 30 +
    // 40 = 90.
    for (Case c : {Case{3, 0, 20}, Case{6, 3, 30}, Case{5, 4, 40}}) {
        engine::Node* slot = widget(wheel, "award_" + std::to_string(c.slot));
        EXPECT_EQ(textOf(slot->getChildByName("number")), std::to_string(c.coins)) << c.slot;
        EXPECT_FLOAT_EQ(slot->getChildByName("icon")->getScale(), 0.4f);
        store()->setStringForKey("key_timer", "0");
        // Called directly so that the free button is offered again at once after the stored time
        // was set back.
        wheel->refreshTimer(0);
        rewardstest::Payout paid = spin(wheel, "btn_spin2", c.sector);
        EXPECT_EQ(paid.giftType, 1) << c.sector;
        EXPECT_EQ(paid.amount, c.coins) << c.sector;
        paid.take();
    }
    EXPECT_EQ(coins(), 90);
}

// Covers both kinds of prize when a run is cut short. An item is bought at the draw and so needs
// no later settlement, while coins are noted in the store and paid when the wheel is next opened.
TEST_F(FortuneWheelTest, AnItemPrizeIsOwnedWhenDrawnAndCoinsLeftInAnEndedRunArePaidNextTime) {
    FortuneWheel* wheel = open();
    srand48(seedFor(4));
    tapNode(widget(wheel, "btn_spin2"));
    // Owned at the draw, before the turn ends.
    int owned = 0;
    for (CSVItem* item : IRCManager::getInstance()->findCSVItemByType("shoes"))
        if (item->isPurchase()) ++owned;
    EXPECT_EQ(owned, 1);
    seconds(6.1);
    ASSERT_EQ(_payouts.size(), 1u);
    EXPECT_EQ(_payouts[0].giftType, 2);
    EXPECT_EQ(_payouts[0].amount, 1);
    EXPECT_NE(_payouts[0].picture, "");
    _payouts[0].take();
    EXPECT_FALSE(wheel->isBusy());

    // A coin prize, and the scene goes in the middle of the turn.
    store()->setStringForKey("key_timer", "0");
    wheel->refreshTimer(0);
    srand48(seedFor(5));
    tapNode(widget(wheel, "btn_spin2"));
    seconds(2.0);
    replaceScene();
    EXPECT_EQ(coins(), 0);
    open();
    EXPECT_EQ(coins(), 40);
    // The default of -1 means that 0 can only come from the store: the debt was cleared after it
    // was paid, so a further opening cannot pay it again.
    EXPECT_EQ(store()->getIntegerForKey("key_wheel_prize_coins", -1), 0);
}

TEST_F(FortuneWheelTest, OnlyItsOwnVideoSpinsTheWheelAndNeverDuringASpin) {
    FortuneWheel* wheel = open();
    // Sends the rewarded event to the registered delegates as the ads manager would, with only the
    // skipped flag varying.
    auto report = [](bool skipped) {
        XNAdsManager::getInstance()->dispatchDelegateEvent(&TZAdsDelegate::onAdsRewarded, 3571,
                                                           std::string("main"), 1, skipped);
    };
    // No video was requested from the wheel yet, so this result belongs to someone else and must
    // be ignored.
    report(false);
    EXPECT_FALSE(wheel->isBusy());
    wheel->onButtonClick(widget(wheel, "btn_watch"), StudioLayer::TouchType::ENDED);
    // A skipped video earns nothing, and the button has to be pressed again before a finished one
    // counts.
    report(true);
    EXPECT_FALSE(wheel->isBusy());
    wheel->onButtonClick(widget(wheel, "btn_watch"), StudioLayer::TouchType::ENDED);
    report(false);
    EXPECT_TRUE(wheel->isBusy());
    EXPECT_EQ(_spinsStarted, 1);
    // While it turns, the buttons and further results do nothing.
    wheel->onButtonClick(widget(wheel, "btn_watch"), StudioLayer::TouchType::ENDED);
    report(false);
    tapNode(widget(wheel, "btn_spin2"));
    EXPECT_EQ(_spinsStarted, 1);
    seconds(6.1);
    EXPECT_EQ(_payouts.size(), 1u);
}

TEST_F(FortuneWheelTest, NotShownWhileTheTutorialRuns) {
    store()->setBoolForKey("key_novice_guidance", true);
    EXPECT_EQ(open(), nullptr);
}

// The hand appears only after more than 86400 seconds since the stored free spin, so at exactly
// one day it is still absent.
TEST_F(FortuneWheelTest, TheMapButtonHintsADayAfterTheLastFreeSpin) {
    store()->setStringForKey("key_timer", std::to_string(kT));
    FortuneWheelUI* ui = FortuneWheelUI::create();
    ASSERT_NE(ui, nullptr);
    scene()->addChild(ui);
    engine::Node* button = ui->getRootNode()->findNodeByName("btn_raffle");
    EXPECT_FALSE(ui->getRootNode()->findNodeByName("lock_getfree")->isVisible());
    setNow(kT + 86400);
    seconds(0.5);
    EXPECT_EQ(button->getChildByTag(AppHelper::kGuidanceTag), nullptr);
    setNow(kT + 86401);
    seconds(0.5);
    EXPECT_NE(button->getChildByTag(AppHelper::kGuidanceTag), nullptr);
    EXPECT_TRUE(ui->getActionTimeLine()->isLoop());
    // A free spin restarts the check, which takes the hand away.
    tapNode(button);
    FortuneWheel* wheel = findWheel();
    ASSERT_NE(wheel, nullptr);
    steps(25);
    // Set again just before the spin, so that the new free spin is stored at this known time and
    // the map button's next check finds it recent.
    setNow(kT + 86401);
    tapNode(widget(wheel, "btn_spin2"));
    seconds(0.6);
    EXPECT_EQ(button->getChildByTag(AppHelper::kGuidanceTag), nullptr);
    EXPECT_FALSE(ui->getRootNode()->findNodeByName("lock_getfree")->isVisible());
}

} // namespace

namespace {

// Adds nothing to the fixture; it only gives the closing test a suite name of its own.
class FortuneWheelCloseTest : public FortuneWheelTest {};

// Wherever the turn and the pop-up are when the scene goes, the drawn coins reach the balance once.
TEST_F(FortuneWheelCloseTest, ACoinPrizeIsPaidOnceWhenTheSceneGoesAtAnyMoment) {
    // The moments range from directly after the tap, through the turn, to a pop-up that has been
    // left open or already taken. Each must end with exactly 30 coins more: 0 would mean a lost
    // prize and 60 one paid twice.
    for (int frames : {0, 1, 60, 180, 359, 361, 400}) {
        store()->setStringForKey("key_timer", "0");
        // Coins carry over from one round to the next, so each round measures its own gain.
        const int before = coins();
        FortuneWheel* wheel = open();
        ASSERT_NE(wheel, nullptr);
        srand48(seedFor(1)); // 30 coins
        tapNode(widget(wheel, "btn_spin2"));
        steps(frames);
        if (!_payouts.empty() && frames == 400) _payouts.back().take(); // taken before the scene goes
        replaceScene();
        // Payouts of the replaced scene are dropped, so the next round's check for an empty list
        // sees only its own.
        _payouts.clear();
        open(); // the next opening settles what was owed
        // Takes the settling wheel away again, so that the next round's open() finds its own wheel
        // and not this one.
        replaceScene();
        EXPECT_EQ(coins() - before, 30) << frames;
        EXPECT_EQ(store()->getIntegerForKey("key_wheel_prize_coins", -1), 0) << frames;
    }
}

} // namespace
