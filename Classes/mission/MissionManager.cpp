/*
 * Loads the mission table into _missions and keeps the progress of daily missions as flags in
 * UserDefault, not in the Mission objects. Reports and queries both call refreshMission() first,
 * which clears the flags when a new day has begun, so neither works on yesterday's progress.
 * Missions of other types are loaded and listed, but their flags are not touched here.
 */
#include "mission/MissionManager.h"

#include "Component/helper/AppHelper.h"
#include "utils/CSVParse.h"

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/UserDefault.h"

#include <cstdio>
#include <new>

MissionManager* MissionManager::s_instance = nullptr;

MissionManager* MissionManager::getInstance() {
    if (!s_instance) s_instance = new (std::nothrow) MissionManager();
    return s_instance;
}

void MissionManager::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

MissionManager::MissionManager() {
    loadMission();
}

MissionManager::~MissionManager() = default;

std::string MissionManager::missionKey(const char* prefix, int id) {
    // Text beyond 127 characters is cut off, since snprintf keeps the last byte for the
    // terminator.
    char key[128];
    std::snprintf(key, sizeof key, "%s_%d", prefix, id);
    return key;
}

void MissionManager::loadMission() {
    // Cleared before the file is opened, so a failed read leaves an empty list and not the
    // previous one.
    _missions.clear();
    CSVParse* parser = CSVParse::create(kTableFile, false);
    if (!parser) {
        engine::log("MissionManager: %s cannot be read; no missions", kTableFile);
        return;
    }
    // Row 0 is skipped and data starts at row 1, so a table with one row or none gives no
    // missions.
    for (unsigned row = 1; row < parser->getRows(); ++row) {
        auto mission = engine::RefPtr<Mission>::adopt(new (std::nothrow) Mission());
        if (!mission) continue;
        mission->initFromParser(parser, static_cast<int>(row));
        _missions.pushBack(mission);
    }
}

void MissionManager::finishMission(Condition condition, int value) {
    refreshMission();
    auto* store = engine::UserDefault::getInstance();
    for (Mission* mission : _missions) {
        if (mission->getCondition() != condition || mission->getMissionType() != Mission::kTypeDaily)
            continue;
        // A first parameter of 3 is met by a value of 3 or 5 but not by 2; an empty cell reads as
        // 0 and is met by any value from 0 up.
        if (mission->getConditionP1() > value) continue;
        store->setBoolForKey(missionKey(kCompleteKey, mission->getId()).c_str(), true);
        store->flush();
    }
}

void MissionManager::refreshMission() {
    if (!AppHelper::isNewDay()) return;
    engine::UserDefault::Group dayTurn; // the new day and every reset flag in one commit
    AppHelper::resetNewDay();
    auto* store = engine::UserDefault::getInstance();
    for (Mission* mission : _missions) {
        if (mission->getMissionType() != Mission::kTypeDaily) continue;
        store->setBoolForKey(missionKey(kCompleteKey, mission->getId()).c_str(), false);
        store->setBoolForKey(missionKey(kRewardTakenKey, mission->getId()).c_str(), false);
        store->flush();
    }
    store->setBoolForKey(kTodayRewardKey, false);
    store->setBoolForKey(kNewDayKey, true);
    store->setBoolForKey(kFirstEnterKey, true);
    store->flush();
}

bool MissionManager::isCompleteMission(int id) {
    refreshMission();
    for (Mission* mission : _missions)
        if (mission->getMissionType() == Mission::kTypeDaily && mission->getId() == id)
            return engine::UserDefault::getInstance()->getBoolForKey(missionKey(kCompleteKey, id).c_str(),
                                                                     false);
    return false;
}
