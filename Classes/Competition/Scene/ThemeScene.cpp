/*
 * Chooses what the competition opens with: createScene wraps the page, and init sets the
 * background and then adds one of two layers, depending on the guide's match flag.
 */
#include "Competition/Scene/ThemeScene.h"

#include "AppFramework/Create.h"
#include "Competition/Catalogue/MatchThemeManager.h"
#include "Competition/View/MatchIntroduceLayer.h"
#include "Competition/View/MatchThemeSelectLayer.h"
#include "guide/CommonGuideManager.h"

#include <new>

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
        // The pair carries two whole numbers in a vector's floats, so each is cut back to int.
        MatchIntroduceLayer::show(this, static_cast<int>(pair.x), static_cast<int>(pair.y));
    } else {
        MatchThemeSelectLayer::show(this);
    }
    return true;
}
