/*
 * Fills the scene table with one builder for each scene number listed, so an entry holds a
 * function that makes its scene, not a finished scene. It must run before the table is first asked
 * for a scene.
 */
#include "AppDelegateScenes.h"

#include "Competition/Scene/MatchScene.h"
#include "Competition/Scene/ThemeScene.h"
#include "Component/controller/SceneEnter.h"
#include "Scene/DressUpScene.h"
#include "Scene/MakeUpScene.h"
#include "Scene/SpaScene.h"
#include "Train/TrainScene.h"
#include "home/HomeScene.h"
#include "home/MapScene.h"
#include "nail/NailScene.h"

void registerGameScenes() {
    auto* table = SceneEnter::getInstance();
    // An empty callback for the scenes whose createScene wants one. The builders capture it by
    // copy, as they may run after this local is gone.
    auto none = [] {};
    table->registerScene(SceneEnter::SCENE_HOME, [] { return HomeScene::createScene(); });
    table->registerScene(SceneEnter::SCENE_MAP, [] { return MapScene::createScene(); });
    table->registerScene(SceneEnter::SCENE_SPA, [none] { return SpaScene::createScene(0, none); });
    table->registerScene(SceneEnter::SCENE_NAIL, [none] { return NailScene::createScene(0, none); });
    table->registerScene(SceneEnter::SCENE_MAKEUP, [none] { return MakeUpScene::createScene(0, none); });
    table->registerScene(SceneEnter::SCENE_DRESSUP, [none] { return DressUpScene::createScene(0, none); });
    table->registerScene(SceneEnter::SCENE_THEME, [] { return ThemeScene::createScene(); });
    table->registerScene(SceneEnter::SCENE_TRAIN, [none] { return TrainScene::createScene(0, none); });
    table->registerScene(SceneEnter::SCENE_MATCH, [] { return MatchScene::createScene(); });
}
