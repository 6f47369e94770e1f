/*
 * Checks the missions read from a table: how a report completes them, how the daily view lists
 * them and how a new local day reopens them. Completion marks live in the key-value store under a
 * key for each mission, beside a stamp of the stored year and day. Refreshing, reporting and
 * asking all take the current day into account, so the tests move the clock between those calls.
 * Most tests use a small table written during setup, while the last one reads the shipped table.
 */
#include "RewardsTest.h"

#include "mission/DailyMission.h"

namespace {

using rewardstest::RewardsTest;

// Header, daily missions of several conditions and thresholds, gift tiers and a row of another type.
const char* kTable = "id,coin,reward_id,type,condition,p1,p2,p3,des,desIcon\r\n"
                     "1,30,0,2,1,1,0,0,Win,a.png\r\n"
                     "2,20,0,2,3,1,0,0,Share,b.png\r\n"
                     "3,25,0,2,3,0,0,0,Share again,c.png\r\n"
                     "4,40,0,2,3,2,0,0,Share twice,d.png\r\n"
                     "5,0,9,3,3,1,0,0,Gift one,e.png\r\n"
                     "6,0,8,3,5,1,0,0,Gift two,f.png\r\n"
                     "7,15,0,4,5,1,0,0,Other,g.png\r\n";

class MissionTest : public RewardsTest {
protected:
    void SetUp() override {
        RewardsTest::SetUp();
        // Replaces the shipped table before a test first asks for the manager's missions.
        writeText("configs/mission_config.csv", kTable);
    }
    // Reads the stored mark directly, past the manager's own checks of mission type and day, so
    // the tests can tell the two apart.
    static bool complete(int id) {
        return store()->getBoolForKey(MissionManager::missionKey("key_daily_mission", id).c_str(), false);
    }
    static std::vector<int> ids(const engine::Vector<Mission*>& missions) {
        std::vector<int> out;
        for (Mission* m : missions)
            out.push_back(m->getId());
        return out;
    }
};

TEST_F(MissionTest, TableRowsBecomeMissionsInOrder) {
    auto missions = MissionManager::getInstance()->getAllMissions();
    EXPECT_EQ(ids(missions), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    Mission* first = missions.at(0);
    EXPECT_EQ(first->getCoin(), 30);
    EXPECT_EQ(first->getMissionType(), 2);
    EXPECT_EQ(first->getCondition(), 1);
    EXPECT_EQ(first->getConditionP1(), 1);
    EXPECT_EQ(first->getDescription(), "Win");
    EXPECT_EQ(first->getDesIcon(), "a.png");
    EXPECT_EQ(missions.at(4)->getRewardId(), 9);
}

// The defaults differ by field: -1 stands for a number not yet read, while the type and the
// condition start at 1.
TEST_F(MissionTest, AFreshMissionHoldsItsUnreadValues) {
    Mission mission;
    EXPECT_EQ(mission.getId(), -1);
    EXPECT_EQ(mission.getCoin(), -1);
    EXPECT_EQ(mission.getMissionType(), 1);
    EXPECT_EQ(mission.getCondition(), 1);
    EXPECT_EQ(mission.getConditionP1(), -1);
    EXPECT_EQ(mission.getDescription(), "");
}

TEST_F(MissionTest, AReportCompletesTheDailyMissionsOfItsConditionUpToTheValue) {
    auto* manager = MissionManager::getInstance();
    manager->finishMission(CONDITION_PHOTO_SHARED, 1);
    EXPECT_FALSE(complete(1)); // another condition
    // The reported value has to reach p1: 1 meets the thresholds 1 and 0 but not the 2 of mission
    // 4.
    EXPECT_TRUE(complete(2));
    EXPECT_TRUE(complete(3));  // p1 0
    EXPECT_FALSE(complete(4)); // p1 2: the reporters' value 1 never reaches it
    EXPECT_FALSE(complete(5)); // a gift tier
    EXPECT_TRUE(manager->isCompleteMission(2));
    EXPECT_FALSE(manager->isCompleteMission(5)); // not a daily mission
    EXPECT_FALSE(manager->isCompleteMission(99));
    // The report flushed its marks itself and left nothing pending.
    EXPECT_EQ(store()->unflushedWriteCount(), 0);

    manager->finishMission(5, 1); // only a gift tier and another type have condition 5
    EXPECT_FALSE(complete(6));
    EXPECT_FALSE(complete(7));
}

TEST_F(MissionTest, DailyViewListsDailyMissionsAndCountsTheCompleteOnes) {
    DailyMission view;
    EXPECT_EQ(view.getCompleteMission(), 0); // empty list
    EXPECT_EQ(ids(view.getDailyMission()), (std::vector<int>{1, 2, 3, 4}));
    // A temporary supplies the gift tiers, so the counts around it concern only the list held by
    // the named view.
    EXPECT_EQ(ids(DailyMission().getFinishDailyMissionReward()), (std::vector<int>{5, 6}));
    EXPECT_EQ(view.getCompleteMission(), 0);
    MissionManager::getInstance()->finishMission(3, 1);
    EXPECT_EQ(view.getCompleteMission(), 2);
    // A second call appends the list again.
    EXPECT_EQ(view.getDailyMission().size(), 8u);
    // Missions 2 and 3 are complete and each now stands in the list twice, which gives 4.
    EXPECT_EQ(view.getCompleteMission(), 4);
}

TEST_F(MissionTest, FirstRefreshTurnsTheDayAndASecondOnTheSameDayChangesNothing) {
    auto* manager = MissionManager::getInstance();
    store()->setBoolForKey("key_daily_mission_1", true);
    store()->setBoolForKey("key_daily_mission_get_reward_1", true);
    store()->setBoolForKey("key_daily_mission_get_today_reward", true);
    store()->flush();
    manager->refreshMission(); // stored stamp 0/0: a new day
    EXPECT_FALSE(complete(1));
    // The default of true makes this fail if the key were merely removed; the refresh has to store
    // false.
    EXPECT_FALSE(store()->getBoolForKey("key_daily_mission_get_reward_1", true));
    EXPECT_FALSE(store()->getBoolForKey("key_daily_mission_get_today_reward", true));
    EXPECT_TRUE(store()->getBoolForKey("is_new_day", false));
    EXPECT_TRUE(store()->getBoolForKey("is_every_day_first_enter", false));
    EXPECT_EQ(store()->getIntegerForKey("Year", 0), 2026);
    // The stored day counts from zero, so January 1 is day 0 and only the year tells it from the
    // empty stamp.
    EXPECT_EQ(store()->getIntegerForKey("Day", -1), 0);

    manager->finishMission(1, 1);
    // Cleared by hand as a probe: if the second refresh turned the day again, it would be true
    // afterwards.
    store()->setBoolForKey("is_new_day", false);
    store()->flush();
    manager->refreshMission();
    EXPECT_TRUE(complete(1));
    EXPECT_FALSE(store()->getBoolForKey("is_new_day", true));
}

// The missions follow the local calendar day: (UTC offset, first time, second time, a new day between them).
struct DayCase {
    const char* name;
    int zoneHours;
    long long first;
    long long second;
    bool newDay;
};

class MissionDayTest : public MissionTest, public ::testing::WithParamInterface<DayCase> {};

TEST_P(MissionDayTest, CompletedMissionsReopenOnANewLocalDay) {
    const DayCase& c = GetParam();
    // Set before the first refresh, so both days are computed in the same zone.
    engine::Clock::getInstance()->setTimeZoneOffset(c.zoneHours * 3600);
    auto* manager = MissionManager::getInstance();
    setNow(c.first);
    manager->refreshMission();
    manager->finishMission(1, 1);
    ASSERT_TRUE(complete(1));
    setNow(c.second);
    manager->refreshMission();
    EXPECT_EQ(complete(1), !c.newDay);
}

constexpr long long kJan1 = 1767225600; // 2026-01-01 00:00:00 UTC

// At plus 8 hours, 16:00 UTC is midnight, so the day turns between 15:00 and 16:00 UTC. At minus 5
// hours, 01:00 UTC is still 20:00 on December 31 and 06:00 UTC is 01:00 on January 1. The last
// case goes from 2025-01-01 to 2026-01-01, both day 0 of their years.
INSTANTIATE_TEST_SUITE_P(
    Days, MissionDayTest,
    ::testing::Values(DayCase{"WholeUtcDay", 0, kJan1, kJan1 + 86399, false},
                      DayCase{"MidnightUtc", 0, kJan1 + 86399, kJan1 + 86400, true},
                      DayCase{"MidnightAtPlus8", 8, kJan1 + 15 * 3600, kJan1 + 16 * 3600, true},
                      DayCase{"SameDayAtPlus8", 8, kJan1 + 3600, kJan1 + 14 * 3600, false},
                      DayCase{"MidnightAtMinus5", -5, kJan1 + 3600, kJan1 + 6 * 3600, true},
                      // The first day of two years has the same day of the year: the year decides.
                      DayCase{"NewYearSameDayOfYear", 0, kJan1 - 365 * 86400, kJan1, true}),
    [](const ::testing::TestParamInfo<DayCase>& param) { return std::string(param.param.name); });

TEST_F(MissionTest, TheDayTurnsInOneCommitAndAClockMovedBackKeepsTheStoredDaysMissions) {
    auto* manager = MissionManager::getInstance();
    setNow(kJan1 + 2 * 86400 + 3600); // Jan 3
    manager->refreshMission();
    manager->finishMission(1, 1);
    // The mark for a collected reward has to survive or be cleared together with the completion.
    store()->setBoolForKey(MissionManager::missionKey("key_daily_mission_get_reward", 1).c_str(), true);
    store()->flush();
    struct Step {
        long long now;
        bool kept; // the completion and the taken mark of Jan 3 are still there
    };
    // The steps run in order over one store. The far jump lands in mid-2025, where the day of the
    // year is higher than January 3 though the date is earlier, so the year has to be compared
    // first.
    for (const Step& step : {Step{kJan1 + 86400 + 3600, true},       // Jan 2: back, nothing resets
                             Step{kJan1 + 2 * 86400 + 7200, true},   // Jan 3 again
                             Step{kJan1 - 200 * 86400LL, true},      // far back
                             Step{kJan1 + 3 * 86400 + 60, false}}) { // Jan 4: a new day
        setNow(step.now);
        // Taking the difference around the refresh counts only its own commits: one when the day
        // turns and none otherwise.
        int commits = store()->commitCount();
        manager->refreshMission();
        EXPECT_EQ(complete(1), step.kept) << step.now;
        EXPECT_EQ(store()->getBoolForKey(
                      MissionManager::missionKey("key_daily_mission_get_reward", 1).c_str(), false),
                  step.kept)
            << step.now;
        EXPECT_EQ(store()->commitCount() - commits, step.kept ? 0 : 1) << "the day turns in one commit";
    }
    // January 4 is day 3, counted from zero.
    EXPECT_EQ(store()->getIntegerForKey("Day", -1), 3) << "Jan 4";
    EXPECT_TRUE(logs().contains("the clock is 1 days before the stored day; the stored day's state is kept"));
}

TEST_F(MissionTest, AReportAfterMidnightCountsForTheNewDay) {
    auto* manager = MissionManager::getInstance();
    setNow(kJan1 + 3600);
    manager->refreshMission();   // the map was seen on Jan 1
    setNow(kJan1 + 86400 + 600); // Jan 2, before any refresh: a chapter passed in the practice scene
    // The report has to turn the day itself before it marks the mission. Otherwise the refresh
    // below would see a new day and wipe the fresh completion.
    manager->finishMission(1, 1);
    EXPECT_TRUE(complete(1));
    manager->refreshMission(); // back on the map the same day
    EXPECT_TRUE(complete(1));
    EXPECT_TRUE(manager->isCompleteMission(1));
}

TEST_F(MissionTest, AYesterdaysCompletionIsNotReportedAsToday) {
    auto* manager = MissionManager::getInstance();
    setNow(kJan1 + 3600);
    manager->finishMission(1, 1);
    ASSERT_TRUE(manager->isCompleteMission(1));
    // No refresh runs after the clock moves, so the answer has to come from comparing the stored
    // day with today.
    setNow(kJan1 + 86400 + 3600);
    EXPECT_FALSE(manager->isCompleteMission(1));
}

TEST_F(MissionTest, WithoutATableThereAreNoMissions) {
    writeText("configs/mission_config.csv", "");
    // The manager is a singleton that may already hold missions; destroying it forces the next
    // call to read the empty table.
    MissionManager::destroyInstance();
    auto* manager = MissionManager::getInstance();
    EXPECT_TRUE(manager->getAllMissions().empty());
    // A report with no missions loaded must simply do nothing.
    manager->finishMission(1, 1);
    EXPECT_FALSE(manager->isCompleteMission(1));
    EXPECT_EQ(DailyMission().getCompleteMission(), 0);
    EXPECT_TRUE(logs().contains("cannot be read"));
}

using ShippedMissionTest = RewardsTest;

// Uses the base fixture alone, so the table under test is the shipped one. Each threshold is 1,
// the value a plain report carries, so one report is enough for each condition from 1 to 5.
TEST_F(ShippedMissionTest, HasFiveDailyMissionsInConditionOrder) {
    DailyMission view;
    // Refers to the list inside the view, which therefore has to stay alive for the whole test.
    auto& daily = view.getDailyMission();
    ASSERT_EQ(daily.size(), 5u);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(daily.at(static_cast<size_t>(k))->getCondition(), k + 1);
        EXPECT_EQ(daily.at(static_cast<size_t>(k))->getConditionP1(), 1);
        EXPECT_GT(daily.at(static_cast<size_t>(k))->getCoin(), 0);
    }
    EXPECT_FALSE(view.getFinishDailyMissionReward().empty());
}

} // namespace
