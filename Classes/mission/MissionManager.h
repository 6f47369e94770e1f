#pragma once

#include "AppFramework/SingleTon.h"
#include "mission/Mission.h"

#include "engine/base/Vector.h"

#include <string>

// The mission table and the day's progress of the daily missions, kept in the stored settings:
// "key_daily_mission_<id>" (complete today) and "key_daily_mission_get_reward_<id>" (coins taken today).
class MissionManager : public SingleTon<MissionManager> {
public:
    static constexpr const char* kTableFile = "configs/mission_config.csv";
    static constexpr const char* kCompleteKey = "key_daily_mission";
    static constexpr const char* kRewardTakenKey = "key_daily_mission_get_reward";
    static constexpr const char* kTodayRewardKey = "key_daily_mission_get_today_reward";
    static constexpr const char* kNewDayKey = "is_new_day";
    static constexpr const char* kFirstEnterKey = "is_every_day_first_enter";

    // Created on first use (the table is read then) and kept for the run.
    static MissionManager* getInstance();
    // Drops the instance so that the next getInstance() reads the table again (tests).
    static void destroyInstance();

    MissionManager();
    ~MissionManager() override;

    // Reads the table again (a language switch); progress lives in the stored settings and stays.
    void reload() { loadMission(); }

    engine::Vector<Mission*> getAllMissions() const { return _missions; }

    // Completes every daily mission of this condition whose first parameter is at most the value. A new
    // local day is turned first, so a report made after midnight counts for the new day.
    void finishMission(Condition condition, int value);
    void finishMission(int condition, int value) { finishMission(static_cast<Condition>(condition), value); }
    // On a new local calendar day: every daily mission open again, its coins and the big gift not taken,
    // and the map's day flags set.
    void refreshMission();
    // The daily mission with this id is complete today; false when there is no such daily mission.
    bool isCompleteMission(int id);

    // "<prefix>_<id>".
    static std::string missionKey(const char* prefix, int id);

private:
    void loadMission();

    engine::Vector<Mission*> _missions;
    static MissionManager* s_instance;
};
