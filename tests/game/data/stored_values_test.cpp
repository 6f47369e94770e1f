// Hostile stored values, key by key: each reader clamps or ignores what no run of the game stores, with a
// log line, and nothing overflows on the way (the sanitizer runs check the arithmetic).
#include "Competition/Rank/Fans.h"
#include "Component/helper/AppHelper.h"
#include "data/Coin.h"
#include "home/RatingGuideLayer.h"
#include "rewards/AdsRewardLayer.h"
#include "rewards/DailyBoundsLayer.h"
#include "rewards/FortuneWheel.h"

#include "engine/base/Clock.h"
#include "engine/platform/UserDefault.h"
#include "support/EngineTest.h"

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using engine::UserDefault;

// 1767268800 / 86400 is 20454.5, so the clock stands at noon and kToday is the whole part. Noon
// leaves twelve hours to the UTC day change on either side.
constexpr int64_t kNow = 1767268800; // 2026-01-01 12:00:00 UTC
constexpr int kToday = 20454;        // its day number
const std::string kMax = std::to_string(INT64_MAX);
const std::string kMin = std::to_string(INT64_MIN);

UserDefault* store() {
    return UserDefault::getInstance();
}

// One damaged value: write plants it in the settings, and read asks the game code that uses it,
// with the answer brought to one int64_t so that flags, counts and times fit the same table.
struct StoredCase {
    const char* name;
    std::function<void()> write;
    std::function<int64_t()> read;
    int64_t expected;
    const char* log; // a line the reader must log, or nullptr
};

class StoredValuesTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The clock is fixed before a reader runs, as what counts as far ahead or as a new day is
        // judged against it.
        engine::Clock::getInstance()->setWallTime(kNow);
    }
};

// The cases share one store without a reset in between, so a value stays in place for the cases
// after it; a new case should write each key its reader depends on.
TEST_F(StoredValuesTest, EachKeyClampsOrIgnoresWhatTheGameNeverStores) {
    auto setInt = [](const char* key, int value) { return [=] { store()->setIntegerForKey(key, value); }; };
    // The text is taken by value and copied into the closure, as the write runs later, after
    // temporaries such as std::to_string(...) in the table are gone.
    auto setText = [](const char* key, std::string value) {
        return [=] { store()->setStringForKey(key, value); };
    };
    auto coins = [] { return int64_t(Coin::getInstance()->getCoin()); };
    auto timer = [] { return FortuneWheel::lastFreeSpinTime(); };
    // Neighbouring cases mark where a rule changes: a wheel timer 401 days ahead is pulled back to
    // now, while one a day ahead is returned unchanged.
    const std::vector<StoredCase> cases = {
        {"coins negative", setInt("KEY_COIN", -50), coins, 0, "stored KEY_COIN -50 is negative; read as 0"},
        {"coins lowest", setInt("KEY_COIN", INT_MIN), coins, 0, "is negative; read as 0"},
        {"coins huge", [] { store()->setDoubleForKey("KEY_COIN", 1e300); }, coins, INT_MAX, nullptr},
        {"coins text", setText("KEY_COIN", "lots"), coins, 0, nullptr},
        {"owed negative", setInt("key_coin_owed", -9), [] { return int64_t(Coin::getInstance()->getOwed()); },
         0, "stored key_coin_owed -9 is negative; read as 0"},
        {"fans negative", setInt("KEY_FANS", -7), [] { return int64_t(Fans::getInstance()->getFans()); }, 0,
         "stored KEY_FANS -7 is negative; read as 0"},
        {"wins negative", setInt("KEY_WIN_GAME", -3),
         [] { return int64_t(Fans::getInstance()->getWinGame()); }, 0,
         "stored KEY_WIN_GAME -3 is negative; read as 0"},
        {"bonus days negative", setInt("key_daily", -4),
         [] { return int64_t(DailyBoundsLayer::getSavedDaily()); }, 0,
         "stored key_daily -4 is out of range 0..7"},
        {"bonus days huge", setInt("key_daily", INT_MAX),
         [] { return int64_t(DailyBoundsLayer::getSavedDaily()); }, 7, "is out of range 0..7"},
        // A claimed day no clock move explains: today from now on, so nothing opens today.
        {"bonus day far ahead", setInt("key_last_get_day", INT_MAX),
         [] {
             // Packs two answers into one number. The expected 20454 means that isBoundsTime gave
             // 0 and the stored day was rewritten to today; a bonus that opened would give
             // 1020454.
             return int64_t(DailyBoundsLayer::isBoundsTime()) * 1000000 +
                    store()->getIntegerForKey("key_last_get_day");
         },
         kToday, "stored key_last_get_day 2147483647 lies far ahead of the clock"},
        {"mission day out of range",
         [] {
             store()->setIntegerForKey("Year", 99999);
             store()->setIntegerForKey("Day", 5);
         },
         [] { return int64_t(AppHelper::isNewDay()); }, 1, "stored day 99999/5 is out of range; a new day"},
        {"mission day far ahead",
         [] {
             // The reader folds two results into one: 2026 means no new day was reported and the
             // stored year was set back to the present one, where a new day would read 12026.
             store()->setIntegerForKey("Year", 2030);
             store()->setIntegerForKey("Day", 5);
         },
         [] { return int64_t(AppHelper::isNewDay()) * 10000 + store()->getIntegerForKey("Year"); }, 2026,
         "lies far ahead of the clock"},
        {"wheel timer highest", setText("key_timer", kMax), timer, 0,
         "stored key_timer 9223372036854775807 is out of range"},
        {"wheel timer lowest", setText("key_timer", kMin), timer, 0, "is out of range; read as 0"},
        {"wheel timer far ahead", setText("key_timer", std::to_string(kNow + 401 * 86400LL)), timer, kNow,
         "lies far ahead of the clock"},
        // The clock moved back by a day: the stored spin is kept, no free spin until it is due again.
        {"wheel timer a day ahead", setText("key_timer", std::to_string(kNow + 86400)), timer, kNow + 86400,
         nullptr},
        {"install time lowest", setText(RatingGuideLayer::kInstallTimeKey, kMin),
         [] { return int64_t(RatingGuideLayer::isShowRateCountTime()); }, 1, "is out of range"},
        {"install time highest", setText(RatingGuideLayer::kInstallTimeKey, kMax),
         [] { return int64_t(RatingGuideLayer::isShowRateCountTime()); }, 1, "is out of range"},
        {"rating time lowest", setText(RatingGuideLayer::kRateTimeKey, kMin),
         [] { return int64_t(RatingGuideLayer::shouldShowRating()); }, 1,
         "stored KEY_RATE_TIME"}, // as never rated
        {"video window highest", setText(AdsRewardLayer::kWindowStartKey, kMax),
         [] { return int64_t(AdsRewardLayer::isRewardAdsReady()); }, 1, "stored ONEDAY_CLICK_ADS_TIME_KEY"},
        {"last video highest",
         [] {
             // The case before left the highest value in the window start, so a valid start 60
             // seconds ago is written first and the last-video time is the only damaged key.
             store()->setStringForKey(AdsRewardLayer::kWindowStartKey, std::to_string(kNow - 60));
             store()->setStringForKey(AdsRewardLayer::kLastVideoKey, kMax);
         },
         [] { return int64_t(AdsRewardLayer::isRewardAdsReady()); }, 1, "stored LAST_CLICK_ADS_TIME_KEY"},
    };
    for (const StoredCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.write();
        // The read has to come before the log check, because the reader is what logs. The expected
        // text may be just a part of the line, and cases with nullptr check the value alone.
        EXPECT_EQ(c.read(), c.expected);
        if (c.log) {
            EXPECT_TRUE(logs().contains(c.log)) << c.log;
        }
    }
}

TEST_F(StoredValuesTest, GainsStillApplyOnDamagedCountsAndNoPriceIsPaidFromThem) {
    store()->setIntegerForKey("KEY_FANS", -1000);
    store()->setIntegerForKey("KEY_WIN_GAME", -2);
    // Gains count from the clamped 0, not from the stored value: -1000 + 35 would leave -965 fans
    // and -2 + 1 would leave -1 wins.
    EXPECT_TRUE(Fans::getInstance()->updateFans(35, 1));
    EXPECT_EQ(store()->getIntegerForKey("KEY_FANS"), 35);
    EXPECT_EQ(store()->getIntegerForKey("KEY_WIN_GAME"), 1);

    store()->setIntegerForKey("KEY_COIN", -1000);
    // The balance reads as 0, so a price of 20 is refused; the gain of 60 then ends at 60 and not
    // at -940.
    EXPECT_FALSE(Coin::getInstance()->updateCoin(-20)) << "nothing to pay a price from";
    EXPECT_TRUE(Coin::getInstance()->updateCoin(60));
    EXPECT_EQ(Coin::getInstance()->getCoin(), 60);
}

} // namespace
