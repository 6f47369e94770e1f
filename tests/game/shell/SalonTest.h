#pragma once

#include "game/shell/ShellTest.h"

#include "AppFramework/TomzelLibrary/spine/SpineUtils.h"
#include "Competition/Data/MatchRequireDataManager.h"
#include "data/IRCManager.h"
#include "depends/component/data/GameData.h"
#include "guide/CommonGuideManager.h"
#include "guide/NoviceGuideManager.h"
#include "mission/MissionManager.h"

#include "engine/director/Director.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"

#include <cstdlib>
#include <functional>
#include <string>

namespace salontest {

// A salon scene (make-up, wardrobe, spa, nails) on the headless view with the shipped catalogue, a fresh run
// state (no kept model, no captures, no picked indices, an empty competition record, no mission manager) and
// the first-run tutorial already done. `Page` is the scene's page class with a static createScene(mode,
// exitFunc).
template <class Page> class SalonTest : public shelltest::ShellTest {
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
        MissionManager::destroyInstance();
        SpineUtils::clearDisplayTexs();
    }

    // Runs a new scene of the page and lets it settle; the page stays reachable through page().
    Page* open(int mode = 0, const std::function<void()>& exitFunc = nullptr) {
        engine::Scene* scene = Page::createScene(mode, exitFunc);
        EXPECT_NE(scene, nullptr);
        if (!scene) return nullptr;
        auto* director = engine::Director::getInstance();
        if (director->getRunningScene())
            director->replaceScene(scene);
        else
            director->runWithScene(scene);
        steps(2);
        return adopt();
    }
    // Keeps the page of the running scene (one entered through the scene flow) as page().
    Page* adopt() {
        _page = nullptr;
        if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene())
            for (engine::Node* child : scene->getChildren())
                if (auto* page = dynamic_cast<Page*>(child)) _page = page;
        return _page;
    }
    Page* page() const { return _page; }

    engine::ui::Button* barButton(const std::string& name) const {
        return _page ? _page->barButton(name) : nullptr;
    }
    // Taps the bar's button of that name at its place on the screen.
    void tapBar(const std::string& name) {
        engine::ui::Button* button = barButton(name);
        ASSERT_NE(button, nullptr) << name;
        engine::Vec2 at = button->getParent()->convertToWorldSpace(button->getPosition());
        tap(at.x, at.y);
    }
    static engine::Vec2 worldOf(engine::Node* node) {
        return node->convertToWorldSpace(
            engine::Vec2(node->getContentSize().width / 2, node->getContentSize().height / 2));
    }
    // Taps the centre of a node and steps one frame.
    void tapNode(engine::Node* node) {
        ASSERT_NE(node, nullptr);
        const engine::Vec2 p = worldOf(node);
        tap(p.x, p.y);
        steps(1);
    }

private:
    Page* _page = nullptr;
};

} // namespace salontest
