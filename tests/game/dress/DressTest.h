#pragma once

#include "game/shell/ShellTest.h"

#include "AppFramework/TomzelLibrary/spine/SpineUtils.h"
#include "Competition/Data/MatchRequireDataManager.h"
#include "Scene/DressUpScene.h"
#include "data/Coin.h"
#include "data/IRCManager.h"
#include "depends/component/data/GameData.h"
#include "guide/CommonGuideManager.h"
#include "guide/NoviceGuideManager.h"

#include "engine/director/Director.h"
#include "engine/platform/UserDefault.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/Button.h"

#include <string>

namespace dresstest {

// The wardrobe on the headless view with the shipped catalogue, a fresh run state (no kept model, no
// make-up, an empty competition record) and the first-run tutorial already done.
class DressTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        IRCManager::getInstance()->clearDelegates();
        IRCManager::getInstance()->initConfig("configs/Tomzel0016_IRC_CN.csv");
        resetRun();
        engine::UserDefault::getInstance()->setBoolForKey("key_novice_guidance", false);
        srand48(7);
    }
    void TearDown() override {
        engine::Director::getInstance()->reset();
        resetRun();
        IRCManager::getInstance()->clearDelegates();
        IRCManager::getInstance()->clearDatas();
        ShellTest::TearDown();
    }
    static void resetRun() {
        auto* data = GameData::getInstance();
        data->setDressModel(nullptr);
        data->clearMakeUpSprite();
        data->clearIndexData();
        MatchRequireDataManager::getInstance()->resetData();
        NoviceGuideManager::destroyInstance();
        CommonGuideManager::destroyInstance();
        SpineUtils::clearDisplayTexs();
    }

    // Runs a new wardrobe scene and lets it settle; the page stays reachable through page().
    DressUpScene* open() {
        _page = runScene<DressUpScene>(DressUpScene::createScene(0, nullptr));
        return _page;
    }
    DressUpScene* page() const { return _page; }
    engine::SkeletonAnimation* model() const { return _page ? _page->getDressModel() : nullptr; }
    // Alpha of a model slot; -1 when the model has no such slot.
    float alpha(const std::string& slot) const {
        auto* s = model() ? model()->findSlot(slot) : nullptr;
        return s ? s->color.a : -1.0f;
    }
    // The texture a slot was given by a dressing, or none.
    static engine::Texture2D* shown(const std::string& slot) { return SpineUtils::getDisplayTexture(slot); }
    static engine::Texture2D* picture(const std::string& file) {
        return engine::Director::getInstance()->getTextureCache()->addImage(file);
    }
    // Taps the bar's button of that name at its place on the screen.
    void tapBar(const std::string& name) {
        engine::ui::Button* button = barButton(name);
        ASSERT_NE(button, nullptr) << name;
        engine::Vec2 at = button->getParent()->convertToWorldSpace(button->getPosition());
        tap(at.x, at.y);
    }
    engine::ui::Button* barButton(const std::string& name) const {
        return _page ? _page->barButton(name) : nullptr;
    }

private:
    DressUpScene* _page = nullptr;
};

} // namespace dresstest
