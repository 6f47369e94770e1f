#include "Component/controller/InterimScenes.h"

#include "AppFramework/Create.h"
#include "Component/controller/SceneEnter.h"

#include "engine/base/Log.h"
#include "engine/scene/Scene.h"

#include <new>

namespace {

constexpr const char* kTag = "scenes";

const std::map<std::string, int> kHomeTargets = {{"btn_play", SceneEnter::SCENE_MAP}};
const std::map<std::string, int> kMapTargets = {
    {"btn_home", SceneEnter::SCENE_HOME},         {"btn_makeup", SceneEnter::SCENE_MAKEUP},
    {"btn_competition", SceneEnter::SCENE_THEME}, {"btn_dress", SceneEnter::SCENE_DRESSUP},
    {"btn_practice", SceneEnter::SCENE_TRAIN},    {"btn_spa", SceneEnter::SCENE_SPA},
    {"btn_nail", SceneEnter::SCENE_NAIL}};
const std::map<std::string, int> kModuleTargets = {{"btn_map", SceneEnter::SCENE_MAP}};

engine::Scene* sceneWith(const char* layout, const std::map<std::string, int>& targets, int number = 0,
                         const std::function<void()>& exitCallback = nullptr) {
    InterimScenePage* page = InterimScenePage::create(layout, targets, number, exitCallback);
    if (!page) return nullptr;
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(page);
    return scene;
}

} // namespace

InterimScenePage* InterimScenePage::create(const std::string& layoutFile,
                                           const std::map<std::string, int>& targets, int number,
                                           const std::function<void()>& exitCallback) {
    return appFramework::autoreleased(new (std::nothrow) InterimScenePage(), [&](InterimScenePage* page) {
        return page->init(layoutFile, targets, number, exitCallback);
    });
}

bool InterimScenePage::init(const std::string& layoutFile, const std::map<std::string, int>& targets,
                            int number, const std::function<void()>& exitCallback) {
    if (!initWithCSBFile(layoutFile)) return false;
    if (!_rootNode) engine::logMessage(engine::LogLevel::Warn, kTag, "no layout %s", layoutFile.c_str());
    _targets = targets;
    _number = number;
    _exitCallback = exitCallback;
    return true;
}

void InterimScenePage::onButtonClick(engine::Ref* sender, TouchType type) {
    if (type != TouchType::ENDED) return;
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (!node) return;
    auto it = _targets.find(node->getName());
    if (it != _targets.end()) SceneEnter::getInstance()->enterScene(it->second, SceneEnter::ADS_3572);
}

engine::Scene* HomeScene::createScene() {
    return sceneWith(kLayout, kHomeTargets);
}

engine::Scene* MapScene::createScene() {
    return sceneWith(kLayout, kMapTargets);
}

engine::Scene* SpaScene::createScene(int number, const std::function<void()>& exitCallback) {
    return sceneWith(kLayout, kModuleTargets, number, exitCallback);
}

engine::Scene* NailScene::createScene(int number, const std::function<void()>& exitCallback) {
    return sceneWith(kLayout, kModuleTargets, number, exitCallback);
}

engine::Scene* MakeUpScene::createScene(int number, const std::function<void()>& exitCallback) {
    return sceneWith(kLayout, kModuleTargets, number, exitCallback);
}

engine::Scene* TrainScene::createScene(int number, const std::function<void()>& exitCallback) {
    return sceneWith(kLayout, kModuleTargets, number, exitCallback);
}
