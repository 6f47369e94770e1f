/*
 * Ties a visit's analytics, music and back key to the page's life cycle. The event begun on
 * entering is ended by the matching exit, while the music waits for the transition to finish.
 * Subclasses build their scenes through sceneOf, which passes a failed create on as null.
 */
#include "Competition/Scene/CompetitionScenes.h"

#include "Component/controller/SceneEnter.h"
#include "analytics/XNAnalysis.h"
#include "audio/XNAudioUtil.h"
#include "guide/NoviceGuideManager.h"

#include "engine/scene/Scene.h"

void CompetitionScenePage::onEnter() {
    StudioLayer::onEnter();
    XNAnalysis::getInstance()->beginEvent(kVisitEvent);
}

void CompetitionScenePage::onEnterTransitionDidFinish() {
    StudioLayer::onEnterTransitionDidFinish();
    XNAudioUtil::getInstance()->playBackGroundMusic(kMusic);
}

void CompetitionScenePage::onExit() {
    XNAnalysis::getInstance()->endEvent(kVisitEvent);
    StudioLayer::onExit();
}

bool CompetitionScenePage::onBackKeyDown() {
    NoviceGuideManager::getInstance()->finishGuidance();
    SceneEnter::getInstance()->enterScene(SceneEnter::SCENE_MAP, SceneEnter::ADS_3572);
    return true;
}

// Empty, so that subclasses without buttons of their own need no override.
void CompetitionScenePage::onButtonClick(engine::Ref*, TouchType) {}

engine::Scene* CompetitionScenePage::sceneOf(CompetitionScenePage* page) {
    if (!page) return nullptr;
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(page);
    return scene;
}
