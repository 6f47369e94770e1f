/*
 * Puts the live show into a scene of its own. The page is wrapped by createScene, and the show is
 * added only once the entry transition is over; the button bar is a separate step.
 */
#include "Competition/Scene/MatchScene.h"

#include "AppFramework/Create.h"
#include "Competition/View/MatchLiveLayer.h"
#include "audio/XNAudioUtil.h"
#include "home/UIButtonLayer.h"

#include "engine/scene/Sprite.h"

#include <new>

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
    // Calls Node's version directly, bypassing the shared page's, so the music has to be started
    // here, after the live layer is shown.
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
