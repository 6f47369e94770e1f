/*
 * Hides the native icon ad when a pop-up enters and shows it again when the last one leaves, if
 * the current scene uses the icon.
 */
#include "pages/PopLayerBase.h"

#include "data/IRCManager.h"
#include "depends/component/data/GameData.h"

int PopLayerBase::s_openCount = 0;

void PopLayerBase::onEnter() {
    StudioLayer::onEnter();
    ++s_openCount;
    if (SingleTon<GameData>::getInstance()->getCurSceneShowNativeIcon())
        IRCManager::getInstance()->hideNativeIconAdWithContainer();
}

void PopLayerBase::onExit() {
    // Lowered before the test: with two open, the first to close leaves 1 and the icon stays
    // hidden, the second leaves 0 and restores it.
    --s_openCount;
    auto* data = SingleTon<GameData>::getInstance();
    if (s_openCount == 0 && data->getCurSceneShowNativeIcon()) {
        engine::Vec2 pos = data->getCurSceneShowNativeIconPos();
        if (engine::Node* parent = data->getShowNativeIconParent())
            IRCManager::getInstance()->showNativeIconAdWithContainer(parent, static_cast<int>(pos.x),
                                                                     static_cast<int>(pos.y), 90, 90);
    }
    StudioLayer::onExit();
}
