#pragma once

#include "AppFramework/SingleTon.h"
#include "Component/controller/SceneEnter.h"

#include <map>
#include <string>
#include <vector>

// Where a salon module's "next" leads. The modules rotate make-up, dress-up, nail, practice; the map
// route, the match route and free play each record the modules sent to, and the fourth recorded module
// leads to the theme scene instead. Also remembers which modules were played in this run. Memory only.
class CommonGuideManager : public SingleTon<CommonGuideManager> {
public:
    using SceneType = SceneEnter::SceneType;

    static CommonGuideManager* getInstance();
    // A fresh state for the next getInstance() (tests).
    static void destroyInstance();

    CommonGuideManager() = default;
    ~CommonGuideManager() override = default;

    // Each setter switches the other route off and starts the route record afresh.
    void setCommonGuideMatch(bool on);
    void setCommonGuideMap(bool on);
    bool getCommonGuideMatch() const { return _commonGuideMatch; }
    bool getCommonGuideMap() const { return _commonGuideMap; }

    // The route's "next": nothing unless a route is on.
    void commonGuideModuleTransform(SceneType target);
    void commonGuideModuleTransform(int target) {
        commonGuideModuleTransform(static_cast<SceneType>(target));
    }
    // The free-play "next": nothing while a route is on.
    void freeModuleTransform(SceneType target);
    void freeModuleTransform(int target) { freeModuleTransform(static_cast<SceneType>(target)); }

    // The modules not played in this run, in the order make-up, dress-up, nail, practice.
    std::vector<SceneType> getNoPlaytModule() const;
    void setPlayModule(SceneType module);
    void setPlayModule(int module) { setPlayModule(static_cast<SceneType>(module)); }
    // Empties the three records; the route flags stay.
    void clearDatas();

    // The module name of a scene type ("make", "dress", "nail", "train"); empty for other scenes.
    static std::string moduleName(SceneType type);
    // Read-only views of the records (tests, debugging).
    const std::map<std::string, SceneType>& routeModules() const { return _routeModules; }
    const std::map<std::string, SceneType>& freeModules() const { return _freeModules; }

private:
    static void transform(std::map<std::string, SceneType>& record, SceneType target);

    std::map<std::string, SceneType> _routeModules;
    std::map<std::string, SceneType> _freeModules;
    std::map<std::string, SceneType> _playedModules;
    bool _commonGuideMatch = false;
    bool _commonGuideMap = false;
    static CommonGuideManager* s_instance;
};
