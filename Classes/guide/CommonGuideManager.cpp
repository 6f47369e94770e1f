/*
 * Chooses the scene that follows a salon module and remembers which modules were sent to or
 * played. Route and free-play calls share transform but pass different records, and the two route
 * flags decide which of the calls has an effect. Records are keyed by module name, so a repeated
 * module counts once.
 */
#include "guide/CommonGuideManager.h"

#include <new>

CommonGuideManager* CommonGuideManager::s_instance = nullptr;

namespace {
constexpr size_t kModulesBeforeTheme = 4;
}

CommonGuideManager* CommonGuideManager::getInstance() {
    // The instance is created on first use and stays until destroyInstance, which resets the
    // pointer so that the next call builds a new one.
    if (!s_instance) s_instance = new (std::nothrow) CommonGuideManager();
    return s_instance;
}

void CommonGuideManager::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

// The names serve as record keys. Callers test for the empty name to keep other scenes out of the
// records.
std::string CommonGuideManager::moduleName(SceneType type) {
    switch (type) {
    case SceneEnter::SCENE_MAKEUP:
        return "make";
    case SceneEnter::SCENE_DRESSUP:
        return "dress";
    case SceneEnter::SCENE_NAIL:
        return "nail";
    case SceneEnter::SCENE_TRAIN:
        return "train";
    default:
        return "";
    }
}

// The map flag and the route record are reset even when on is false, so switching one route off
// ends both.
void CommonGuideManager::setCommonGuideMatch(bool on) {
    _commonGuideMatch = on;
    _commonGuideMap = false;
    _routeModules.clear();
}

void CommonGuideManager::setCommonGuideMap(bool on) {
    _commonGuideMap = on;
    _commonGuideMatch = false;
    _routeModules.clear();
}

// With make, dress and nail recorded, a target of train makes the size 4 and the theme scene is
// entered instead. Sending to nail twice leaves the size unchanged. Once the record is full, each
// further call leads to the theme scene until the record is cleared.
void CommonGuideManager::transform(std::map<std::string, SceneType>& record, SceneType target) {
    std::string name = moduleName(target);
    if (!name.empty() && record.find(name) == record.end()) record.emplace(name, target);
    SceneType next = record.size() == kModulesBeforeTheme ? SceneEnter::SCENE_THEME : target;
    SceneEnter::getInstance()->enterScene(next, SceneEnter::ADS_3572);
}

void CommonGuideManager::commonGuideModuleTransform(SceneType target) {
    if (!_commonGuideMatch && !_commonGuideMap) return;
    transform(_routeModules, target);
}

void CommonGuideManager::freeModuleTransform(SceneType target) {
    if (_commonGuideMatch || _commonGuideMap) return;
    transform(_freeModules, target);
}

std::vector<CommonGuideManager::SceneType> CommonGuideManager::getNoPlaytModule() const {
    std::vector<SceneType> open;
    // After make-up and nail were played, the result is dress-up followed by practice.
    for (SceneType type : {SceneEnter::SCENE_MAKEUP, SceneEnter::SCENE_DRESSUP, SceneEnter::SCENE_NAIL,
                           SceneEnter::SCENE_TRAIN})
        if (_playedModules.find(moduleName(type)) == _playedModules.end()) open.push_back(type);
    return open;
}

void CommonGuideManager::setPlayModule(SceneType module) {
    std::string name = moduleName(module);
    if (!name.empty()) _playedModules.emplace(name, module);
}

void CommonGuideManager::clearDatas() {
    _routeModules.clear();
    _freeModules.clear();
    _playedModules.clear();
}
