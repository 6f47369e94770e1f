#pragma once

#include "mission/Mission.h"

#include "engine/base/Vector.h"

// A view over the manager's missions for the daily mission page and the map's task button. It holds
// references only; its own row fields stay unread.
class DailyMission : public Mission {
public:
    DailyMission() = default;
    ~DailyMission() override = default;

    // Appends the daily missions, in table order, to the view's list and returns the list.
    engine::Vector<Mission*>& getDailyMission();
    // How many missions of the view's list are complete today.
    int getCompleteMission() const;
    // The gift tiers of the table, in table order.
    engine::Vector<Mission*> getFinishDailyMissionReward() const;

private:
    engine::Vector<Mission*> _dailyMissions;
};
