/*
 * Records what was prepared for the competition case under way and answers for it by module
 * number. The two switches map a number to the flag or id list filled by the setters; an unknown
 * number gives false or an empty list, not an error.
 */
#include "Competition/Data/MatchRequireDataManager.h"

#include <new>

MatchRequireDataManager* MatchRequireDataManager::getInstance() {
    static MatchRequireDataManager* instance = new (std::nothrow) MatchRequireDataManager();
    return instance;
}

bool MatchRequireDataManager::getBoolByModuleIndex(int module) const {
    switch (module) {
    case 1:
        return getSpa();
    case 2:
        return getMakeup();
    case 3:
        return getDress();
    case 4:
        return getNail();
    // Both practice modules share one flag and have no id list, so getDataByModuleIndex returns an
    // empty one for them.
    case 5:
    case 6:
        return getPractice();
    default:
        return false;
    }
}

std::vector<int> MatchRequireDataManager::getDataByModuleIndex(int module) const {
    switch (module) {
    case 1:
        return getSpaData();
    case 2:
        return getMakeupData();
    case 3:
        return getDressData();
    case 4:
        return getNailData();
    default:
        return {};
    }
}

std::map<std::string, int> MatchRequireDataManager::getDressUpData() {
    // Seeds only a wholly empty map; an outfit with some categories missing is returned as it is.
    if (_dressUpData.empty()) {
        _dressUpData = {{"hair", 0}, {"top", 0}, {"skirts", 0}, {"shoes", 0}};
    }
    return _dressUpData;
}

void MatchRequireDataManager::resetData() {
    _makeup = _spa = _dress = _nail = _practice = false;
    _finishTips = false;
    _liveScore = 0;
    _dressUpData.clear();
    _makeupData.clear();
    _spaData.clear();
    _dressData.clear();
    _nailData.clear();
}
