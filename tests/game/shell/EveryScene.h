#pragma once

// The game's scenes, each made as its scene-table entry makes it (no exit callbacks), for tests that visit
// them one after another.

#include "Competition/Scene/MatchScene.h"
#include "Competition/Scene/ThemeScene.h"
#include "Scene/DressUpScene.h"
#include "Scene/MakeUpScene.h"
#include "Scene/SpaScene.h"
#include "Train/TrainScene.h"
#include "home/HomeScene.h"
#include "home/MapScene.h"
#include "nail/NailScene.h"

#include <functional>
#include <vector>

namespace shelltest {

struct SceneCase {
    const char* name;
    std::function<engine::Scene*()> make;
};

// The title page, the map (when `withMap`), the salons, the theme selection, practice and the match.
inline std::vector<SceneCase> everyScene(bool withMap = true) {
    auto none = [] {};
    std::vector<SceneCase> cases = {
        {"title", [] { return HomeScene::createScene(); }},
        {"map", [] { return MapScene::createScene(); }},
        {"spa", [none] { return SpaScene::createScene(0, none); }},
        {"nail salon", [none] { return NailScene::createScene(0, none); }},
        {"make-up", [none] { return MakeUpScene::createScene(0, none); }},
        {"wardrobe", [none] { return DressUpScene::createScene(0, none); }},
        {"theme selection", [] { return ThemeScene::createScene(); }},
        {"practice", [none] { return TrainScene::createScene(0, none); }},
        {"match", [] { return MatchScene::createScene(); }},
    };
    if (!withMap) cases.erase(cases.begin() + 1);
    return cases;
}

} // namespace shelltest
