/*
 * Picks missions out of the manager's list by type and counts the completed daily ones from flags
 * in UserDefault. The count covers only what getDailyMission has put in the list, so that call
 * comes first.
 */
#include "mission/DailyMission.h"

#include "mission/MissionManager.h"

#include "engine/platform/UserDefault.h"

engine::Vector<Mission*>& DailyMission::getDailyMission() {
    for (Mission* mission : MissionManager::getInstance()->getAllMissions())
        if (mission->getMissionType() == Mission::kTypeDaily) _dailyMissions.pushBack(mission);
    return _dailyMissions;
}

int DailyMission::getCompleteMission() const {
    auto* store = engine::UserDefault::getInstance();
    int complete = 0;
    for (Mission* mission : _dailyMissions) {
        // Each mission has its own key, built from its id; a key never written reads as not
        // complete.
        std::string key = MissionManager::missionKey(MissionManager::kCompleteKey, mission->getId());
        if (store->getBoolForKey(key.c_str(), false)) ++complete;
    }
    return complete;
}

engine::Vector<Mission*> DailyMission::getFinishDailyMissionReward() const {
    engine::Vector<Mission*> gifts;
    for (Mission* mission : MissionManager::getInstance()->getAllMissions())
        if (mission->getMissionType() == Mission::kTypeGift) gifts.pushBack(mission);
    return gifts;
}
