/*
 * Checks the coin balance and the coins still owed to the player. An accepted updateCoin stores
 * and flushes KEY_COIN and then posts coin_noti; a refused one changes and announces nothing. Owed
 * coins wait under key_coin_owed until settleOwed moves them to the balance or
 * payOwedFromEarlierRun pays them at the next start. Destroying the UserDefault instance plays
 * that restart.
 */
#include "data/Coin.h"

#include "engine/events/EventDispatcher.h"
#include "engine/platform/UserDefault.h"
#include "support/EngineTest.h"

#include <climits>
#include <vector>

namespace {

using engine::UserDefault;

class CoinTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        observer = new Observer();
        engine::NotificationCenter::getInstance()->addObserver(
            observer,
            [this](engine::Ref*) {
                // Observers run inside updateCoin, after the balance is stored and flushed.
                heard.push_back(Coin::getInstance()->getCoin());
                unflushedWhenHeard.push_back(UserDefault::getInstance()->unflushedWriteCount());
            },
            "coin_noti");
    }
    void TearDown() override {
        // The callback captures the fixture, so it must be removed before the fixture goes, and
        // while the observer that identifies it still exists.
        engine::NotificationCenter::getInstance()->removeAllObservers(observer);
        observer->release();
        EngineTest::TearDown();
    }
    // Carries no data; it is only the key under which the callback is added and removed.
    struct Observer : engine::Ref {};
    Observer* observer = nullptr;
    std::vector<int> heard;
    std::vector<int> unflushedWhenHeard;
};

// The balance stays within 0 and INT_MAX. A change that would leave this range is refused whole,
// not cut to fit: 30 with -31 stays 30. A change of 0 is accepted and announced like any other.
TEST_F(CoinTest, ChangesAreStoredThenAnnouncedAndNeverGoBelowZeroOrOverflow) {
    struct Case {
        int start;
        int amount;
        bool accepted;
        int after;
    };
    for (const Case& c : std::vector<Case>{{30, -30, true, 0},
                                           {30, -31, false, 30},
                                           {0, 0, true, 0},
                                           {10, 5, true, 15},
                                           {0, INT_MIN, false, 0},
                                           {INT_MAX - 1, 1, true, INT_MAX},
                                           {INT_MAX, 1, false, INT_MAX},
                                           {5, INT_MAX, false, 5}}) {
        Coin::getInstance()->setCoin(c.start);
        // Cleared after setCoin, so that only what updateCoin announces is counted.
        heard.clear();
        unflushedWhenHeard.clear();
        EXPECT_EQ(Coin::getInstance()->updateCoin(c.amount), c.accepted) << c.start << " + " << c.amount;
        EXPECT_EQ(Coin::getInstance()->getCoin(), c.after) << c.start << " + " << c.amount;
        if (c.accepted) {
            EXPECT_EQ(heard, std::vector<int>{c.after});
            EXPECT_EQ(unflushedWhenHeard, std::vector<int>{0});
        } else {
            EXPECT_TRUE(heard.empty()) << c.start << " + " << c.amount;
        }
    }
}

TEST_F(CoinTest, FirstStartReadsZeroAndTheBalanceSurvivesARestart) {
    EXPECT_EQ(Coin::getInstance()->getCoin(), 0);
    EXPECT_TRUE(Coin::getInstance()->updateCoin(5));
    UserDefault::destroyInstance();
    // Read straight from the store with fallback -1, so a balance that was never flushed cannot
    // pass.
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("KEY_COIN", -1), 5);
}

// Gains count from 0, not from the stored value: -50 with 5 gives 5, not -45. Even a gain of 0
// replaces the bad value, while a refused price leaves -50 in the store.
TEST_F(CoinTest, ANegativeStoredBalanceReadsAsZeroAndStillTakesGains) {
    struct Case {
        int stored;
        int amount;
        bool accepted;
        int after; // the stored balance afterwards
    };
    for (const Case& c : std::vector<Case>{{-50, 5, true, 5},
                                           {-50, 0, true, 0},
                                           {-50, -1, false, -50}, // no price is paid from nothing
                                           {INT_MIN, 30, true, 30}}) {
        UserDefault::getInstance()->setIntegerForKey("KEY_COIN", c.stored);
        EXPECT_EQ(Coin::getInstance()->getCoin(), 0) << c.stored;
        EXPECT_EQ(Coin::getInstance()->updateCoin(c.amount), c.accepted) << c.stored << " + " << c.amount;
        EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("KEY_COIN"), c.after) << c.stored;
    }
    EXPECT_TRUE(logs().contains("stored KEY_COIN -50 is negative; read as 0"));
}

TEST_F(CoinTest, OwedCoinsAreStoredAtOnceAndLandOrArePaidAtTheNextStartOnce) {
    auto* store = UserDefault::getInstance();
    Coin::getInstance()->setCoin(10);
    {
        // The mark and the coins belong together: if a kill could fall between them, the reward
        // would count as taken with its coins lost.
        UserDefault::Group take; // a reward's taken mark and its coins, as the reward pop-up stores them
        store->setBoolForKey("key_daily_mission_get_reward_2", true);
        store->flush();
        Coin::getInstance()->addOwed(20);
        Coin::getInstance()->addOwed(-5); // only gains are owed
        Coin::getInstance()->addOwed(7);
    }
    EXPECT_EQ(store->unflushedWriteCount(), 0);
    // 20 and 7 add up; the -5 is ignored.
    EXPECT_EQ(Coin::getInstance()->getOwed(), 27);
    EXPECT_EQ(Coin::getInstance()->getCoin(), 10) << "not on the balance before they land";

    int commits = store->commitCount();
    // Moves 20 of the 27: the balance goes from 10 to 30 and 7 stay owed. With two commits, a kill
    // in between could pay the 20 twice or lose them.
    EXPECT_TRUE(Coin::getInstance()->settleOwed(20));
    EXPECT_EQ(store->commitCount(), commits + 1) << "balance and owed in one commit";
    EXPECT_EQ(Coin::getInstance()->getCoin(), 30);
    EXPECT_EQ(Coin::getInstance()->getOwed(), 7);

    // A kill before the last 7 land: the next start pays them, once.
    UserDefault::destroyInstance();
    store = UserDefault::getInstance();
    EXPECT_EQ(store->getIntegerForKey("KEY_COIN"), 30);
    EXPECT_TRUE(Coin::getInstance()->payOwedFromEarlierRun());
    EXPECT_EQ(Coin::getInstance()->getCoin(), 37);
    // With the key gone, the second call below finds nothing to pay and returns false.
    EXPECT_FALSE(store->hasKey("key_coin_owed"));
    EXPECT_FALSE(Coin::getInstance()->payOwedFromEarlierRun());
    EXPECT_EQ(Coin::getInstance()->getCoin(), 37);
    EXPECT_TRUE(logs().contains("7 coins owed by an earlier run are paid"));

    store->setIntegerForKey("key_coin_owed", -40); // damaged: nothing owed, the key is dropped
    // A negative amount must not be taken off the balance, so 37 stays.
    EXPECT_FALSE(Coin::getInstance()->payOwedFromEarlierRun());
    EXPECT_EQ(Coin::getInstance()->getCoin(), 37);
    EXPECT_FALSE(store->hasKey("key_coin_owed"));
}

} // namespace
