#pragma once

#include "game/shell/ShellTest.h"

#include "Competition/Data/MatchRequireDataManager.h"
#include "Component/helper/AppHelper.h"
#include "Component/runtimeLibs/tool_core/Tool.h"
#include "Component/runtimeLibs/tool_core/ToolManager.h"
#include "Component/runtimeLibs/tool_core/ToolPageControl.h"
#include "Scene/MakeUpScene.h"
#include "data/Coin.h"
#include "data/IRCManager.h"
#include "depends/component/data/GameData.h"
#include "guide/CommonGuideManager.h"
#include "guide/NoviceGuideManager.h"
#include "home/UIButtonLayer.h"
#include "home/VirtualCurrencyLayer.h"

#include "engine/armature/Armature.h"
#include "engine/director/Director.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"

#include <string>

namespace makeuptest {

// The make-up scene on the headless view with the shipped catalogue, an empty competition record and no
// captures yet.
class MakeUpTest : public shelltest::ShellTest {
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
        GameData::getInstance()->clearMakeUpSprite();
        MatchRequireDataManager::getInstance()->resetData();
        NoviceGuideManager::destroyInstance();
        CommonGuideManager::destroyInstance();
    }

    MakeUpScene* open() {
        _page = runScene<MakeUpScene>(MakeUpScene::createScene(0, nullptr));
        return _page;
    }
    MakeUpScene* page() const { return _page; }
    engine::Armature* model() const { return _page ? _page->getModel() : nullptr; }
    ToolPageControl* tray() const { return _page ? _page->getToolPageControl() : nullptr; }
    Tool* tool(int pageNumber, int slot) const {
        return tray() ? tray()->getTool(pageNumber, slot) : nullptr;
    }

    // Display index of a model bone; -2 when the model lacks it.
    int display(const std::string& bone) const {
        engine::Bone* b = model() ? model()->getBone(bone) : nullptr;
        return b ? b->getDisplayManager()->getCurrentDisplayIndex() : -2;
    }
    engine::ui::Button* barButton(const std::string& name) const {
        if (!_page || !_page->getButtonLayer()) return nullptr;
        return AppHelper::findViewByName<engine::ui::Button>(_page->getButtonLayer()->getRootNode(), name);
    }
    engine::Vec2 worldOf(engine::Node* node) const {
        return node->convertToWorldSpace(
            engine::Vec2(node->getContentSize().width / 2, node->getContentSize().height / 2));
    }
    void tapNode(engine::Node* node) {
        const engine::Vec2 p = worldOf(node);
        tap(p.x, p.y);
        steps(1);
    }
    // Presses on the tool in the tray, lifts it and draws through the points, one frame per point.
    void stroke(Tool* t, const std::vector<engine::Vec2>& points) {
        const engine::Vec2 start = worldOf(t->getNormalSprite());
        glView()->touchBeganAt(1, start);
        steps(1);
        engine::Vec2 at = start;
        const engine::Vec2 first = points.front();
        for (int i = 1; i <= 10; ++i) {
            at = start + (first - start) * (i / 10.0f);
            glView()->touchMovedAt(1, at);
            steps(1);
        }
        for (const engine::Vec2& p : points) {
            glView()->touchMovedAt(1, p);
            steps(1);
        }
        glView()->touchEndedAt(1, points.back());
        steps(1);
    }
    // Taps "btn_next" until the tray shows the page.
    void goToPage(int pageNumber) {
        for (int guard = 0; guard < 12 && tray()->getCurPageIndex() < pageNumber; ++guard) {
            auto* next = barButton("btn_next");
            if (!next) break;
            tapNode(next);
            seconds(1.0);
        }
    }

private:
    MakeUpScene* _page = nullptr;
};

} // namespace makeuptest
