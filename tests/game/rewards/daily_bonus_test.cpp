/*
 * Drives the seven-day bonus pop-up through a clock set by hand and follows each claim until it is
 * stored. showInNode opens the layer, a tap on the due day asks the reward presenter for a payout,
 * and the layer then closes. The fixture records that payout, and only its take() stores the claim
 * in "key_daily" (days claimed so far) and "key_last_get_day" (day number of the last claim).
 * Those two values and the clock decide whether a bonus is due. Opening and closing take some
 * frames, so tests step the clock before tapping and before checking that the layer is gone.
 */
#include "RewardsTest.h"

#include "ads/XNRewardManager.h"
#include "data/CSVItem.h"
#include "data/IRCManager.h"
#include "rewards/DailyBoundsLayer.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/RefPtr.h"
#include "engine/events/EventDispatcher.h"
#include "engine/renderer/TextureCache.h"
#include "engine/ui/Widget.h"

namespace {

using rewardstest::RewardsTest;

constexpr long long kJan1 = 1767225600; // 2026-01-01 00:00:00 UTC, day number 20454
// 1767225600 / 86400 is exactly 20454, so the last second before it still belongs to day 20453.
constexpr int kJan1Day = 20454;

class DailyBonusTest : public RewardsTest {
protected:
    void SetUp() override {
        RewardsTest::SetUp();
        IRCManager::getInstance()->initConfig("configs/Tomzel0016_IRC_CN.csv");
        // Noon UTC on Jan 1 is the time in each test that does not set its own.
        setNow(kJan1 + 12 * 3600);
        // Records the names of both notifications in the order they are posted, so a test can tell
        // a claim from a plain close.
        for (const char* name : {"daliy_bounds_success", "daliy_bounds_close"})
            engine::NotificationCenter::getInstance()->addObserver(
                scene(), [this, name](engine::Ref*) { _posted.push_back(name); }, name);
    }
    void TearDown() override {
        engine::NotificationCenter::getInstance()->removeAllObservers(scene());
        RewardsTest::TearDown();
    }
    // Looks up the slot first and then the widget inside it, because every day slot uses the same
    // widget names. Null when either is missing.
    static engine::Node* slotWidget(DailyBoundsLayer* layer, int day, const char* name) {
        engine::Node* slot = layer->getRootNode()->findNodeByName("day" + std::to_string(day));
        return slot ? slot->findNodeByName(name) : nullptr;
    }
    static size_t played(const std::string& sound) {
        return engine::AudioEngine::getInstance()->countRecords(engine::AudioOp::PlayEffect, sound);
    }
    // A missing button counts as not touchable.
    static bool touchable(DailyBoundsLayer* layer, int day) {
        auto* button = dynamic_cast<engine::ui::Widget*>(slotWidget(layer, day, "btn_day_d"));
        return button && button->isTouchEnabled();
    }
    // Days whose claim button is touchable.
    static std::vector<int> claimable(DailyBoundsLayer* layer) {
        std::vector<int> days;
        for (int day = 1; day <= 7; ++day)
            if (touchable(layer, day)) days.push_back(day);
        return days;
    }
    // Opens the bonus on request, claims the day that is due and lets the pop-up close.
    DailyBoundsLayer* openAndClaim() {
        // Null when no layer was opened. Otherwise the pointer returned below belongs to a layer
        // that has had time to close, so callers compare it with null and do not use it further.
        DailyBoundsLayer* layer = DailyBoundsLayer::showInNode(scene(), DAILY_SHOW_ON_REQUEST, nullptr);
        if (!layer) return nullptr;
        steps(25);
        // The due day is one more than the days already claimed: 0 stored means day 1, 3 stored
        // means day 4.
        int day = store()->getIntegerForKey("key_daily", 0) + 1;
        tapNode(slotWidget(layer, day, "btn_day_d"));
        // Lets the layer close. The payout is recorded but not taken, so nothing is stored until
        // the test calls take().
        steps(20);
        return layer;
    }
    // Ids of the items in mode "20", in the order in which the bonus days hand them out.
    static std::vector<std::string> bonusSorts() {
        std::vector<std::string> sorts;
        for (CSVItem* item : IRCManager::getInstance()->getItemsByMode("20"))
            sorts.push_back(item->getID());
        return sorts;
    }
    std::vector<std::string> _posted;
};

TEST_F(DailyBonusTest, DayNumbersTurnAtMidnightUtcInEveryZone) {
    struct Case {
        int zoneHours;
        long long now;
        int day;
    };
    // The zone changes nothing. At +8 the second before kJan1 is already the morning of Jan 1 on a
    // local clock, yet it counts as the day before. At -10, kJan1 + 86400 is still the afternoon
    // of Jan 1 locally and already counts as the next day.
    for (Case c : {Case{0, kJan1, kJan1Day}, Case{0, kJan1 - 1, kJan1Day - 1},
                   Case{8, kJan1 - 1, kJan1Day - 1}, Case{8, kJan1 + 86399, kJan1Day},
                   Case{-10, kJan1 + 86399, kJan1Day}, Case{-10, kJan1 + 86400, kJan1Day + 1}}) {
        engine::Clock::getInstance()->setTimeZoneOffset(c.zoneHours * 3600);
        setNow(c.now);
        EXPECT_EQ(DailyBoundsLayer::todayAwayFrom(), c.day) << c.zoneHours << " " << c.now;
    }
}

TEST_F(DailyBonusTest, FirstStartShowsDayOneAndItsCoinsCountAsClaimedWhenTaken) {
    DailyBoundsLayer* layer = DailyBoundsLayer::showInNode(scene(), DAILY_SHOW_AUTO, nullptr);
    engine::RefPtr<DailyBoundsLayer> kept1(layer); // checked after it leaves the stage
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getLocalZOrder(), 65534);
    EXPECT_TRUE(DailyBoundsLayer::isDailyBoundsTime());
    steps(25);
    // Only the due day can be tapped, and the day_u mark goes with it.
    EXPECT_EQ(claimable(layer), (std::vector<int>{1}));
    EXPECT_TRUE(slotWidget(layer, 1, "day_u")->isVisible());
    EXPECT_FALSE(slotWidget(layer, 2, "day_u")->isVisible());
    tapNode(slotWidget(layer, 1, "btn_day_d"));
    ASSERT_EQ(_payouts.size(), 1u);
    EXPECT_EQ(_payouts[0].giftType, 1);
    EXPECT_EQ(_payouts[0].amount, 10);
    EXPECT_EQ(_payouts[0].picture, "ui_public/public/currency/coin.png");
    // The payout hangs from the scene and not from the layer, which leaves within the next 20
    // frames while the coins may still be waiting.
    EXPECT_EQ(_payouts[0].parent, scene());
    // Not claimed until the coins are taken.
    EXPECT_EQ(store()->getIntegerForKey("key_daily", 0), 0);
    steps(20);
    EXPECT_EQ(layer->getParent(), nullptr);
    // Pays the coins and then runs the callback that stores the claim, in that order.
    _payouts[0].take();
    EXPECT_EQ(coins(), 10);
    EXPECT_EQ(store()->getIntegerForKey("key_daily", 0), 1);
    EXPECT_EQ(store()->getIntegerForKey("key_last_get_day", 0), kJan1Day);
    EXPECT_EQ(store()->unflushedWriteCount(), 0);
    // A claim posts only the success name; the close name is not posted although the layer closed.
    EXPECT_EQ(_posted, (std::vector<std::string>{"daliy_bounds_success"}));

    // The same day: nothing due.
    EXPECT_FALSE(DailyBoundsLayer::isDailyBoundsTime());
    // An automatic opening with nothing due gives no layer, while the request below opens one to
    // look at, with no day to claim.
    EXPECT_EQ(DailyBoundsLayer::showInNode(scene(), DAILY_SHOW_AUTO, nullptr), nullptr);
    layer = DailyBoundsLayer::showInNode(scene(), DAILY_SHOW_ON_REQUEST, nullptr);
    engine::RefPtr<DailyBoundsLayer> kept2(layer); // checked after it leaves the stage
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(claimable(layer).empty());
    // day_p marks days already claimed.
    EXPECT_TRUE(slotWidget(layer, 1, "day_p")->isVisible());
    EXPECT_FALSE(slotWidget(layer, 2, "day_p")->isVisible());
}

TEST_F(DailyBonusTest, SevenClaimsOnSevenDayNumbersThenNothingEver) {
    const std::vector<std::string> ids = bonusSorts();
    // Days 2, 4 and 6 each hand out one item and day 7 all that are left, so a fourth id is needed
    // for day 7 to have something to give.
    ASSERT_GE(ids.size(), 4u);
    std::vector<std::pair<int, int>> paid; // (gift type, amount)
    for (int day = 1; day <= 7; ++day) {
        // Claims are three days apart. The count goes on from where it stood, so a gap neither
        // resets it nor skips a day.
        setNow(kJan1 + (day - 1) * 3 * 86400LL + 3600); // days missed in between do not count
        ASSERT_NE(openAndClaim(), nullptr) << day;
        ASSERT_EQ(_payouts.size(), static_cast<size_t>(day));
        paid.emplace_back(_payouts.back().giftType, _payouts.back().amount);
        _payouts.back().take();
        EXPECT_EQ(store()->getIntegerForKey("key_daily", 0), day);
        if (day == 2) {
            // Items follow the order of ids: the first on day 2, the second on day 4, the third on
            // day 6. Each is marked as purchased once its payout is taken.
            EXPECT_TRUE(IRCManager::getInstance()->findCSVItem(ids[0])->isPurchase());
        }
        if (day == 4) {
            EXPECT_TRUE(IRCManager::getInstance()->findCSVItem(ids[1])->isPurchase());
        }
        if (day == 6) {
            EXPECT_TRUE(IRCManager::getInstance()->findCSVItem(ids[2])->isPurchase());
        }
    }
    // Type 1 is coins on days 1, 3 and 5; type 2 is an item on the other days, always with amount
    // 1.
    EXPECT_EQ(paid,
              (std::vector<std::pair<int, int>>{{1, 10}, {2, 1}, {1, 20}, {2, 1}, {1, 30}, {2, 1}, {2, 1}}));
    EXPECT_EQ(_payouts[6].picture, "ui_public/daily_bonus/day7_award.png");
    // Day 7 unlocks every remaining item at once although its payout shows an amount of 1.
    for (size_t i = 3; i < ids.size(); ++i)
        EXPECT_TRUE(IRCManager::getInstance()->findCSVItem(ids[i])->isPurchase()) << ids[i];
    // 10 + 20 + 30; item payouts add no coins.
    EXPECT_EQ(coins(), 60);
    // The last claim was on day 18 after Jan 1, so the date alone would allow another. The full
    // count of seven is what stops it.
    setNow(kJan1 + 40 * 86400LL);
    EXPECT_FALSE(DailyBoundsLayer::isDailyBoundsTime());
    EXPECT_EQ(DailyBoundsLayer::showInNode(scene(), DAILY_SHOW_AUTO, nullptr), nullptr);
    DailyBoundsLayer* layer = DailyBoundsLayer::showInNode(scene(), DAILY_SHOW_ON_REQUEST, nullptr);
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(claimable(layer).empty());
    for (int day = 1; day <= 7; ++day)
        EXPECT_TRUE(slotWidget(layer, day, "day_p")->isVisible()) << day;
}

TEST_F(DailyBonusTest, MovingTheClockBackOpensNothingUntilItPassesTheClaimedDayAgain) {
    // Claimed on Jan 3; then the clock alternates with Jan 2, as four starts would.
    setNow(kJan1 + 2 * 86400LL + 3600);
    ASSERT_NE(openAndClaim(), nullptr);
    ASSERT_EQ(_payouts.size(), 1u);
    _payouts.back().take();
    ASSERT_EQ(store()->getIntegerForKey("key_last_get_day", 0), kJan1Day + 2);
    struct Step {
        long long now;
        bool due;
    };
    // A bonus is due only when today's number is greater than the stored one, so an earlier or
    // equal day gives nothing. Going back 300 days is still within what the stored day tolerates,
    // and it is left as it was. Jan 4 is kJan1Day + 3, one past the claim.
    for (const Step& step : {Step{kJan1 + 86400LL + 3600, false},     // back to Jan 2
                             Step{kJan1 + 2 * 86400LL + 7200, false}, // Jan 3 again, claimed
                             Step{kJan1 - 300 * 86400LL, false},      // far back
                             Step{kJan1 + 3 * 86400LL + 60, true}}) { // Jan 4: the next day
        setNow(step.now);
        EXPECT_EQ(DailyBoundsLayer::isDailyBoundsTime(), step.due) << step.now;
    }
    // isDailyBoundsTime can correct a damaged stored day, so this also shows that asking it on an
    // earlier date did not rewrite a good one.
    EXPECT_EQ(store()->getIntegerForKey("key_last_get_day", 0), kJan1Day + 2)
        << "kept while the clock was back";
    EXPECT_EQ(store()->getIntegerForKey("key_daily", 0), 1);
    EXPECT_EQ(coins(), 10) << "one claim";
}

// Stored values before the question and what is expected after it. A null log means that no log
// line is looked for.
struct StoredBonusCase {
    long long lastDay; // stored "key_last_get_day"
    int daily;         // stored "key_daily"
    bool due;          // on Jan 1
    int lastDayAfter;
    const char* log;
};

TEST_F(DailyBonusTest, DamagedStoredDaysAreClampedWithALogLine) {
    // The limit is 400 days ahead: 20854 is kept, 20855 is replaced by today. Today then counts as
    // claimed, so nothing is due until tomorrow. A count of -4 is taken as 0, which leaves day 1
    // due, and 99 is taken as 7, which means all days are claimed.
    const StoredBonusCase cases[] = {
        {kJan1Day + 401, 1, false, kJan1Day, "lies far ahead of the clock"}, // no clock move explains it
        {kJan1Day + 400, 1, false, kJan1Day + 400, nullptr},                 // a clock far back: kept
        {-5, 1, true, -5, nullptr},                                          // before any clock: due
        {INT32_MAX, 1, false, kJan1Day, "lies far ahead of the clock"},
        {kJan1Day - 1, -4, true, kJan1Day - 1, "stored key_daily -4 is out of range 0..7"},
        {kJan1Day - 1, 99, false, kJan1Day - 1, "stored key_daily 99 is out of range 0..7"},
    };
    for (const StoredBonusCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.lastDay) + " / " + std::to_string(c.daily));
        store()->setIntegerForKey("key_last_get_day", static_cast<int>(c.lastDay));
        store()->setIntegerForKey("key_daily", c.daily);
        // Asking is what triggers the correction of the stored day, so this call has to come
        // before the day is read back.
        EXPECT_EQ(DailyBoundsLayer::isDailyBoundsTime(), c.due);
        EXPECT_EQ(store()->getIntegerForKey("key_last_get_day", 0), c.lastDayAfter);
        if (c.log) {
            EXPECT_TRUE(logs().contains(c.log));
        }
        EXPECT_GE(DailyBoundsLayer::getSavedDaily(), 0);
        EXPECT_LE(DailyBoundsLayer::getSavedDaily(), 7);
    }
    // A negative count claims day 1 next, never a day 0 that pays nothing.
    store()->setIntegerForKey("key_last_get_day", kJan1Day - 1);
    store()->setIntegerForKey("key_daily", -4);
    DailyBoundsLayer* layer = DailyBoundsLayer::showInNode(scene(), DAILY_SHOW_ON_REQUEST, nullptr);
    ASSERT_NE(layer, nullptr);
    steps(25);
    // With -4 used as it stands the next day would be -3, which has no slot.
    EXPECT_EQ(claimable(layer), (std::vector<int>{1}));
    tapNode(slotWidget(layer, 1, "btn_day_d"));
    steps(20);
    ASSERT_EQ(_payouts.size(), 1u);
    EXPECT_EQ(_payouts.back().amount, 10);
}

TEST_F(DailyBonusTest, CoinsNotTakenBeforeTheSceneWentCanBeClaimedAgainAndArePaidOnce) {
    // The payout is left untaken, so the store still says that nothing is claimed.
    ASSERT_NE(openAndClaim(), nullptr);
    ASSERT_EQ(_payouts.size(), 1u);
    // While that pop-up is up, no second claim.
    DailyBoundsLayer* layer = DailyBoundsLayer::showInNode(scene(), DAILY_SHOW_ON_REQUEST, nullptr);
    steps(25);
    // By the stored values day 1 is still due; the payout that is waiting is what blocks it. The
    // tap on the button must not ask for another one.
    EXPECT_TRUE(claimable(layer).empty());
    tapNode(slotWidget(layer, 1, "btn_day_d"));
    EXPECT_EQ(_payouts.size(), 1u);
    // The app leaves the scene with the pop-up untaken: nothing paid, nothing claimed.
    replaceScene();
    EXPECT_EQ(coins(), 0);
    // The waiting payout went with its scene and no longer blocks the claim, so day 1 can be
    // claimed afresh.
    EXPECT_EQ(store()->getIntegerForKey("key_daily", 0), 0);
    ASSERT_NE(openAndClaim(), nullptr);
    ASSERT_EQ(_payouts.size(), 2u);
    _payouts[1].take();
    _payouts[1].take(); // a repeated take stores the same claim
    // The count is 1 and not 2, since the callback stores the day it was made for and does not add
    // to the count.
    EXPECT_EQ(store()->getIntegerForKey("key_daily", 0), 1);
}

TEST_F(DailyBonusTest, TheListenersSetAsideComeBackAndResultsPayNothing) {
    // Stands for a page that was listening for ad results before the pop-up opened, and counts the
    // results that reach it.
    struct Listener : TZRewardAdsDelegate {
        int played = 0;
        void onRewardAdsPlayed(const std::string&, int, bool, const std::string&, int, int) override {
            ++played;
        }
    } page;
    auto* rewards = XNRewardManager::getInstance();
    rewards->addDelegate(&page);
    DailyBoundsLayer* layer = DailyBoundsLayer::showInNode(scene(), DAILY_SHOW_ON_REQUEST, nullptr);
    engine::RefPtr<DailyBoundsLayer> kept3(layer); // checked after it leaves the stage
    steps(2);
    // While the pop-up is open it is the only listener; the page is set aside and hears nothing.
    EXPECT_EQ(rewards->getDelegates(), (std::vector<TZRewardAdsDelegate*>{layer}));
    rewards->dispatchDelegateEvent(&TZRewardAdsDelegate::onRewardAdsPlayed, std::string("main"), 1, false,
                                   std::string(), 0, 1);
    // The result reaches the pop-up alone, and an ad result is no reason for it to pay.
    EXPECT_TRUE(_payouts.empty());
    EXPECT_EQ(page.played, 0);
    // A second request while it is on screen gives the same pop-up, added once.
    EXPECT_EQ(DailyBoundsLayer::showInNode(scene(), DAILY_SHOW_ON_REQUEST, nullptr), layer);
    tapNode(layer->getRootNode()->findNodeByName("btn_close"));
    EXPECT_EQ(_posted, (std::vector<std::string>{"daliy_bounds_close"}));
    steps(20);
    EXPECT_EQ(layer->getParent(), nullptr);
    // Once closed, the layer is no longer the current instance and the page is back in the
    // listener list.
    EXPECT_EQ(DailyBoundsLayer::getInstance(), nullptr);
    EXPECT_EQ(rewards->getDelegates(), (std::vector<TZRewardAdsDelegate*>{&page}));
    // The listener is a local variable, so it has to leave the manager's list before the test
    // returns.
    rewards->removeDelegate(&page);
}

TEST_F(DailyBonusTest, TheBackKeyClosesThePopUpWithoutClaiming) {
    DailyBoundsLayer* layer = DailyBoundsLayer::showInNode(scene(), DAILY_SHOW_AUTO, nullptr);
    engine::RefPtr<DailyBoundsLayer> kept4(layer); // checked after it leaves the stage
    ASSERT_NE(layer, nullptr);
    steps(25);
    backKey();
    steps(20);
    EXPECT_EQ(layer->getParent(), nullptr);
    EXPECT_TRUE(_payouts.empty());
    // Closing stores nothing, so the same day's bonus is still waiting.
    EXPECT_TRUE(DailyBoundsLayer::isDailyBoundsTime());
}

struct AutoOpeningCase {
    const char* what;
    int claimedDays, lastDay; // stored before the opening
    bool opens;
};

// An automatic opening (the map's arrival) that is not due builds no pop-up: the layout is not read, so a
// probe layout's one picture is not decoded; the pop is heard as before. One that is due reads it.
TEST_F(DailyBonusTest, AnAutomaticOpeningThatIsNotDueReadsNoLayoutButStillPops) {
    // Replaces the real layout by a panel with a single picture, so that loading this picture is
    // proof that the layout was read.
    writeText("daily_bonus.csb", R"({"root": {"kind": "Panel", "name": "daily_bonus", "size": [640, 960],
        "children": [{"kind": "ImageView", "name": "bonus_bg", "image": "probe_daily.png",
                      "position": [320, 470]}]}})");
    writeImage("probe_daily.png", 4, 4, engine::Color4B(10, 200, 30, 255));
    // The due case has to come last: the load count adds up over the loop, and an earlier opening
    // would already have raised it for the cases that expect 0. The second case has an older claim
    // day and is held back only by its seven claims.
    const AutoOpeningCase cases[] = {
        {"claimed today", 1, kJan1Day, false},
        {"all seven claimed", 7, kJan1Day - 1, false},
        {"due", 1, kJan1Day - 1, true},
    };
    auto* cache = engine::Director::getInstance()->getTextureCache();
    size_t pops = 0;
    for (const AutoOpeningCase& c : cases) {
        SCOPED_TRACE(c.what);
        store()->setIntegerForKey("key_daily", c.claimedDays);
        store()->setIntegerForKey("key_last_get_day", c.lastDay);
        DailyBoundsLayer* layer = DailyBoundsLayer::showInNode(scene(), DAILY_SHOW_AUTO, nullptr);
        EXPECT_EQ(layer != nullptr, c.opens);
        EXPECT_EQ(cache->getLoadCount("probe_daily.png"), c.opens ? 1u : 0u);
        // One more pop for each case, whether or not a layer opens.
        EXPECT_EQ(played("sounds/ui/bt_pop.mp3"), ++pops);
        steps(1);
    }
}

} // namespace
