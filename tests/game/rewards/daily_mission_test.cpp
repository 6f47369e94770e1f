/*
 * Drives the daily mission page through a real scene: the fixture pins the clock and the time
 * zone, completes missions through MissionManager, then opens the page, taps its nodes and reads
 * back the widgets, the store and the recorded payouts. A reward passes through two stages, since
 * a tap only asks for a payout and take() on the recorded payout credits the coins and stores the
 * flag. The day is derived from the clock, so a test sets the time before it opens a page. The
 * countdown tests call the page's static functions and mostly need no page at all.
 */
#include "RewardsTest.h"

#include "rewards/DailyMissionLayer.h"

#include "engine/audio/AudioEngine.h"
#include "engine/events/EventDispatcher.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

using rewardstest::RewardsTest;

constexpr long long kNoon = 1767225600 + 12 * 3600; // 2026-01-01 12:00 UTC

class DailyMissionPageTest : public RewardsTest {
protected:
    // The base set-up comes first because the rest uses its scene. The clock and the zero offset
    // must be set before refreshMission(), which then works on 1 January 2026 rather than on
    // whatever day the test happens to run.
    void SetUp() override {
        RewardsTest::SetUp();
        setNow(kNoon);
        engine::Clock::getInstance()->setTimeZoneOffset(0);
        engine::NotificationCenter::getInstance()->addObserver(
            scene(), [this](engine::Ref*) { ++_noti; }, "daily_mission_noti");
        MissionManager::getInstance()->refreshMission(); // today is a known day
    }
    // The observer's lambda holds this fixture, so it is removed while the scene still exists,
    // before the base class tears down.
    void TearDown() override {
        engine::NotificationCenter::getInstance()->removeAllObservers(scene());
        RewardsTest::TearDown();
    }
    // Returns the first mission page among the scene's children, or nullptr if there is none. An
    // older page still attached would be found instead of the new one, so tests that reopen the
    // page first close or remove it.
    DailyMissionLayer* open() {
        DailyMissionLayer::show(scene());
        steps(25);
        for (engine::Node* child : scene()->getChildren())
            if (auto* page = dynamic_cast<DailyMissionLayer*>(child)) return page;
        return nullptr;
    }
    static engine::Node* find(DailyMissionLayer* page, const std::string& name) {
        return page->getRootNode()->findNodeByName(name);
    }
    // A missing node and a node that is no widget both count as not touchable.
    static bool touchable(engine::Node* node) {
        auto* widget = dynamic_cast<engine::ui::Widget*>(node);
        return widget && widget->isTouchEnabled();
    }
    static float barPercent(DailyMissionLayer* page) {
        return dynamic_cast<engine::ui::LoadingBar*>(find(page, "LoadingBar_1"))->getPercent();
    }
    // Condition numbers match the page's row numbers here: complete({3}) is what turns btn_go_3
    // into btn_get_3.
    static void complete(std::initializer_list<int> conditions) {
        for (int c : conditions)
            MissionManager::getInstance()->finishMission(c, 1);
    }
    static size_t played(const std::string& sound) {
        return engine::AudioEngine::getInstance()->countRecords(engine::AudioOp::PlayEffect, sound);
    }
    // Counts daily_mission_noti posts since set-up; taking coins and leaving by a go button are
    // each expected to post one.
    int _noti = 0;
};

TEST_F(DailyMissionPageTest, NothingCompleteOffersEveryGoButton) {
    DailyMissionLayer* page = open();
    ASSERT_NE(page, nullptr);
    // Ten below the largest 32-bit int, so the page lies above ordinary scene content and still
    // leaves a few orders free over it.
    EXPECT_EQ(page->getLocalZOrder(), 2147483637);
    for (int k = 1; k <= 5; ++k) {
        EXPECT_TRUE(find(page, "btn_go_" + std::to_string(k))->isVisible()) << k;
        EXPECT_FALSE(find(page, "btn_get_" + std::to_string(k))->isVisible()) << k;
    }
    auto* text = dynamic_cast<engine::ui::Text*>(find(page, "mission1")->findNodeByName("text_mission"));
    EXPECT_EQ(text->getString(), "Win a skating competition");
    EXPECT_FLOAT_EQ(barPercent(page), 0.0f);
    EXPECT_TRUE(find(page, "logo_question")->isVisible());
    EXPECT_FALSE(touchable(find(page, "btn_gift")));
}

// Follows one reward through both stages. One mission of five fills the bar to 20 percent; the tap
// hides the button, removes its guidance hand and posts the notification, while the stored flag
// waits for take(). The second tap checks that the hidden button cannot ask for another payout.
TEST_F(DailyMissionPageTest, ACompleteMissionsCoinsAreTakenOnceFromThePopUp) {
    complete({3});
    DailyMissionLayer* page = open();
    engine::Node* get = find(page, "btn_get_3");
    EXPECT_FALSE(find(page, "btn_go_3")->isVisible());
    EXPECT_TRUE(get->isVisible());
    EXPECT_NE(get->getChildByTag(AppHelper::kGuidanceTag), nullptr);
    EXPECT_FLOAT_EQ(barPercent(page), 20.0f);
    tapNode(get);
    EXPECT_EQ(played("sounds/ui/get_coin2.mp3"), 1u);
    ASSERT_EQ(_payouts.size(), 1u);
    EXPECT_EQ(_payouts[0].parent, page);
    EXPECT_EQ(_payouts[0].amount, 20);
    EXPECT_EQ(_payouts[0].picture, "ui_public/public/currency/coin.png");
    EXPECT_FALSE(get->isVisible());
    EXPECT_EQ(get->getChildByTag(AppHelper::kGuidanceTag), nullptr);
    EXPECT_EQ(_noti, 1);
    EXPECT_FALSE(store()->getBoolForKey("key_daily_mission_get_reward_3", false)); // not yet taken
    tapNode(get);
    EXPECT_EQ(_payouts.size(), 1u);
    _payouts[0].take();
    EXPECT_TRUE(store()->getBoolForKey("key_daily_mission_get_reward_3", false));
    EXPECT_EQ(coins(), 20);
    EXPECT_TRUE(find(page, "mission3")->findNodeByName("logo_done")->isVisible());
}

// The payout is requested but take() is never called, so nothing marks the reward as received and
// a new page must offer it again.
TEST_F(DailyMissionPageTest, CoinsLeftInAClosedPageCanBeTakenOnReopening) {
    complete({2});
    engine::RefPtr<DailyMissionLayer> closed(open()); // checked after it leaves the stage
    tapNode(find(closed.get(), "btn_get_2"));
    ASSERT_EQ(_payouts.size(), 1u);
    tapNode(find(closed.get(), "btn_close"));
    steps(20);
    EXPECT_EQ(closed->getParent(), nullptr);
    DailyMissionLayer* page = open();
    EXPECT_TRUE(find(page, "btn_get_2")->isVisible());
    EXPECT_FALSE(find(page, "mission2")->findNodeByName("logo_done")->isVisible());
}

TEST_F(DailyMissionPageTest, FiveCompleteGiveTheBigGiftOncePerDay) {
    complete({1, 2, 3, 4, 5});
    DailyMissionLayer* page = open();
    EXPECT_FLOAT_EQ(barPercent(page), 100.0f);
    EXPECT_FALSE(find(page, "logo_question")->isVisible());
    engine::Node* gift = find(page, "btn_gift");
    EXPECT_TRUE(touchable(gift));
    tapNode(gift);
    EXPECT_FALSE(gift->isVisible());
    ASSERT_EQ(_payouts.size(), 1u);
    EXPECT_EQ(_payouts[0].amount, 50);
    _payouts[0].take();
    EXPECT_TRUE(store()->getBoolForKey("key_daily_mission_get_today_reward", false));
    // Removed at once instead of through the close button, so that the next open() can only find
    // the new page.
    page->removeFromParent();
    page = open();
    EXPECT_FALSE(find(page, "btn_gift")->isVisible());
    // The next local day starts over.
    page->removeFromParent();
    setNow(kNoon + 86400);
    page = open();
    EXPECT_FLOAT_EQ(barPercent(page), 0.0f);
    // The default is true on purpose: reading false proves that the new day wrote false, where a
    // missing key would fail the check.
    EXPECT_FALSE(store()->getBoolForKey("key_daily_mission_get_today_reward", true));
}

TEST_F(DailyMissionPageTest, GoButtonsLeadWhereTheMissionIsDone) {
    DailyMissionLayer* page = open();
    struct Case {
        int row;
        std::vector<int> scenes;
    };
    srand48(5);
    // Row 3 may lead to any of four scenes, so it is checked for membership and tried twice; the
    // other rows have one target each. The handler is called directly, which avoids having to
    // scroll a row into view before tapping it.
    for (Case c : {Case{1, {7}}, Case{2, {3}}, Case{4, {4}}, Case{3, {3, 4, 5, 6}}, Case{3, {3, 4, 5, 6}}}) {
        page->missionTransform("btn_go_" + std::to_string(c.row));
        int entered = takeEnteredScene();
        EXPECT_NE(std::find(c.scenes.begin(), c.scenes.end(), entered), c.scenes.end())
            << c.row << " " << entered;
    }
}

TEST_F(DailyMissionPageTest, AGoButtonSwitchesAndClosesThePage) {
    engine::RefPtr<DailyMissionLayer> page(open());
    tapNode(find(page.get(), "btn_go_1")); // the first row shows at the top of the list
    EXPECT_EQ(takeEnteredScene(), 7);
    EXPECT_EQ(_noti, 1);
    steps(20);
    EXPECT_EQ(page->getParent(), nullptr);
}

TEST_F(DailyMissionPageTest, OnTheDaysTheClocksChangeTheCountdownFollowsTheCalendar) {
    // Central European time: summer time from the last Sunday of March 02:00 to the last of October 03:00.
    const char* saved = std::getenv("TZ");
    // Copied into a string because setenv() may invalidate the pointer that getenv() returned. The
    // null check on the pointer is kept for later, to tell an unset variable from an empty one.
    const std::string before = saved ? saved : "";
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
    // Without a fixed offset the clock follows the process's zone rules, which tzset() has just
    // reloaded from TZ.
    engine::Clock::getInstance()->setTimeZoneOffset(std::nullopt);
    struct Case {
        long long now;
        const char* text;
    };
    // 2026-03-29 01:00 CET (00:00 UTC): the day has 23 hours, midnight comes at 22:00 UTC.
    // 2026-10-25 01:00 CEST (24 October 23:00 UTC): the day has 25 hours, midnight at 23:00 UTC.
    // 2026-03-29 12:00 CEST (10:00 UTC): after the change, 12 hours are left.
    for (Case c : {Case{1774742400, "任务刷新时间剩余 : 22 时 0 分 0 秒"},
                   Case{1792882800, "任务刷新时间剩余 : 24 时 0 分 0 秒"},
                   Case{1774778400, "任务刷新时间剩余 : 12 时 0 分 0 秒"}}) {
        setNow(c.now);
        EXPECT_EQ(DailyMissionLayer::countDownText(DailyMissionLayer::getTodayLeftTime()), c.text) << c.now;
    }
    if (saved)
        setenv("TZ", before.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    engine::Clock::getInstance()->setTimeZoneOffset(0);
}

TEST_F(DailyMissionPageTest, TheCountdownRunsToTheLocalMidnight) {
    struct Case {
        int zoneHours;
        long long now;
        const char* text;
    };
    const long long midnightUtc = 1767225600;
    // Midnight itself belongs to the new day, so it shows 24 hours and not 0. In the last case
    // local time is 5 hours behind 01:02:05 UTC, that is 20:02:05, which leaves 14275 seconds: 3
    // hours, 57 minutes and 55 seconds.
    for (Case c : {Case{0, midnightUtc - 1, "任务刷新时间剩余 : 0 时 0 分 1 秒"},
                   Case{0, midnightUtc, "任务刷新时间剩余 : 24 时 0 分 0 秒"},
                   Case{8, midnightUtc - 8 * 3600 - 1, "任务刷新时间剩余 : 0 时 0 分 1 秒"},
                   Case{-5, midnightUtc + 3600 + 125, "任务刷新时间剩余 : 3 时 57 分 55 秒"}}) {
        engine::Clock::getInstance()->setTimeZoneOffset(c.zoneHours * 3600);
        setNow(c.now);
        EXPECT_EQ(DailyMissionLayer::countDownText(DailyMissionLayer::getTodayLeftTime()), c.text)
            << c.zoneHours;
    }
    engine::Clock::getInstance()->setTimeZoneOffset(0);
    setNow(kNoon);
    DailyMissionLayer* page = open();
    auto* hint = dynamic_cast<engine::ui::Text*>(find(page, "hint"));
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->getString(), "任务刷新时间剩余 : 12 时 0 分 0 秒");
}

TEST_F(DailyMissionPageTest, TheBackKeyStopsAtThePage) {
    DailyMissionLayer* page = open();
    backKey();
    // The close button removes the page within the same 20 steps, so a page still attached
    // afterwards has ignored the key.
    steps(20);
    EXPECT_EQ(page->getParent(), scene());
}

} // namespace
