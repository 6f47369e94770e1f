#include "Competition/Scene/CompetitionScenes.h"

#include "AppFramework/Create.h"
#include "Competition/Catalogue/MatchThemeManager.h"
#include "Competition/Scene/MatchScene.h"
#include "Competition/Scene/ThemeScene.h"
#include "Competition/View/MatchIntroduceLayer.h"
#include "Competition/View/MatchLiveLayer.h"
#include "Competition/View/MatchThemeSelectLayer.h"
#include "Component/controller/SceneEnter.h"
#include "analytics/XNAnalysis.h"
#include "audio/XNAudioUtil.h"
#include "guide/CommonGuideManager.h"
#include "guide/NoviceGuideManager.h"
#include "home/UIButtonLayer.h"

#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <new>

namespace {
template <class Page> engine::Scene* sceneOf(Page* page) {
    if (!page) return nullptr;
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(page);
    return scene;
}
} // namespace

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

void CompetitionScenePage::onButtonClick(engine::Ref*, TouchType) {}

engine::Scene* ThemeScene::createScene() {
    return sceneOf(create());
}

ThemeScene* ThemeScene::create() {
    return appFramework::autoreleased(new (std::nothrow) ThemeScene(),
                                      [](ThemeScene* page) { return page->init(); });
}

bool ThemeScene::init() {
    if (!initWithCSBFile("")) return false;
    setBackground(kBackground);
    initUi();
    if (CommonGuideManager::getInstance()->getCommonGuideMatch()) {
        engine::Vec2 pair = MatchThemeManager::getInstance()->getThemeCaseId();
        MatchIntroduceLayer::show(this, static_cast<int>(pair.x), static_cast<int>(pair.y));
    } else {
        MatchThemeSelectLayer::show(this);
    }
    return true;
}

engine::Scene* MatchScene::createScene() {
    return sceneOf(create());
}

MatchScene* MatchScene::create() {
    return appFramework::autoreleased(new (std::nothrow) MatchScene(),
                                      [](MatchScene* page) { return page->init(); });
}

bool MatchScene::init() {
    return initWithCSBFile("");
}

void MatchScene::onEnterTransitionDidFinish() {
    engine::Node::onEnterTransitionDidFinish();
    MatchLiveLayer::show(this);
    XNAudioUtil::getInstance()->playBackGroundMusic(kMusic);
}

void MatchScene::initUi() {
    _buttonLayer = UIButtonLayer::create(kBarLayout, true);
    if (!_buttonLayer) return;
    _buttonLayer->setCaptureLayers({getBgLayer(), getContentLayer()});
    _buttonLayer->setDelegate([this](engine::Ref* sender, TouchType type) { onButtonClick(sender, type); });
    _buttonLayer->setLogo(engine::Sprite::create(kBarLogo));
    _buttonLayer->playUIAction("default", false);
    addToUILayer(_buttonLayer, 110);
}
