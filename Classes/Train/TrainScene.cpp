/*
 * Builds the practice page and ties its side effects to the scene life cycle. create runs init,
 * which sets the background and opens the chapter chooser on the page; the timed analytics event
 * then spans onEnter to onExit, and the music starts once the transition is over.
 */
#include "Train/TrainScene.h"

#include "AppFramework/Create.h"
#include "AppFramework/SingleTon.h"
#include "Component/controller/SceneEnter.h"
#include "Train/ChooseTrainLayer.h"
#include "analytics/XNAnalysis.h"
#include "audio/XNAudioUtil.h"
#include "guide/NoviceGuideManager.h"

#include "engine/scene/Scene.h"

engine::Scene* TrainScene::createScene(int number, const std::function<void()>& exitCallback) {
    TrainScene* page = create(number, exitCallback);
    // The page is made before the scene, so a failed init returns null with no empty scene left
    // behind.
    if (!page) return nullptr;
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(page);
    return scene;
}

TrainScene* TrainScene::create(int number, const std::function<void()>& exitCallback) {
    return appFramework::autoreleased(new (std::nothrow) TrainScene(),
                                      [&](TrainScene* page) { return page->init(number, exitCallback); });
}

bool TrainScene::init(int number, const std::function<void()>& exitCallback) {
    if (!initWithCSBFile("")) return false;
    _number = number;
    _exitCallback = exitCallback;
    setBackground(kBackground);
    initUi();
    ChooseTrainLayer::show(this);
    return true;
}

void TrainScene::onEnter() {
    StudioLayer::onEnter();
    XNAnalysis::getInstance()->beginEvent(kTimedEvent);
}

void TrainScene::onEnterTransitionDidFinish() {
    StudioLayer::onEnterTransitionDidFinish();
    XNAudioUtil::getInstance()->playBackGroundMusic(kMusic);
}

void TrainScene::onExit() {
    // Closes the event begun in onEnter; the two must stay paired under the same name.
    XNAnalysis::getInstance()->endEvent(kTimedEvent);
    StudioLayer::onExit();
}

bool TrainScene::onBackKeyDown() {
    // The guidance is finished before the scene change is requested.
    NoviceGuideManager::getInstance()->finishGuidance();
    SingleTon<SceneEnter>::getInstance()->enterScene(SceneEnter::SCENE_MAP, SceneEnter::ADS_3572);
    return true;
}

void TrainScene::onButtonClick(engine::Ref*, TouchType) {}
