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
        engine::NotificationCenter::getInstance()->removeAllObservers(observer);
        observer->release();
        EngineTest::TearDown();
    }
    struct Observer : engine::Ref {};
    Observer* observer = nullptr;
    std::vector<int> heard;
    std::vector<int> unflushedWhenHeard;
};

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
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("KEY_COIN", -1), 5);
}

} // namespace
