#pragma once

#include "game/shell/SalonTest.h"

#include "Component/helper/AppHelper.h"
#include "Component/runtimeLibs/tool_core/Tool.h"
#include "Component/runtimeLibs/tool_core/ToolManager.h"
#include "Component/runtimeLibs/tool_core/ToolPageControl.h"
#include "Scene/SpaScene.h"
#include "data/Coin.h"
#include "data/IRCManager.h"
#include "guide/CommonGuideManager.h"
#include "guide/NoviceGuideManager.h"
#include "home/UIButtonLayer.h"
#include "home/VirtualCurrencyLayer.h"
#include "mission/MissionManager.h"

#include "engine/armature/Armature.h"
#include "engine/audio/AudioEngine.h"
#include "engine/director/Director.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"

#include <string>
#include <vector>

namespace spatest {

// The spa on the headless view with the shipped catalogue and tool table, no coins, the tutorial still
// running and a fixed random sequence; the audio record starts empty with the scene.
class SpaTest : public salontest::SalonTest<SpaScene> {
protected:
    void SetUp() override {
        SalonTest::SetUp();
        MissionManager::destroyInstance();
        engine::UserDefault::getInstance()->setBoolForKey("key_novice_guidance", true);
    }
    void TearDown() override {
        MissionManager::destroyInstance();
        SalonTest::TearDown();
    }

    SpaScene* open() {
        SpaScene* opened = SalonTest::open();
        engine::AudioEngine::getInstance()->clearRecords();
        return opened;
    }
    engine::Armature* model() const { return page() ? page()->getModel() : nullptr; }
    ToolPageControl* tray() const { return page() ? page()->getToolPageControl() : nullptr; }
    Tool* tool(int pageNumber, int slot) const {
        return tray() ? tray()->getTool(pageNumber, slot) : nullptr;
    }
    bool shows(const std::string& bone) const { return page()->isBoneShow(bone); }
    int opacity(const std::string& bone) const {
        engine::Bone* b = model() ? model()->getBone(bone) : nullptr;
        engine::Node* display = b ? b->getDisplayRenderNode() : nullptr;
        return display ? display->getOpacity() : -1;
    }
    // Presses on the tool in the tray, pulls it out and draws through the points, one frame per point;
    // `lift` false keeps the finger down at the last point.
    void stroke(Tool* t, const std::vector<engine::Vec2>& points, bool lift = true) {
        const engine::Vec2 start = worldOf(t->getNormalSprite());
        glView()->touchBeganAt(1, start);
        steps(1);
        const engine::Vec2 first = points.front();
        for (int i = 1; i <= 10; ++i) {
            glView()->touchMovedAt(1, start + (first - start) * (i / 10.0f));
            steps(1);
        }
        for (const engine::Vec2& p : points) {
            glView()->touchMovedAt(1, p);
            steps(1);
        }
        if (lift) release(points.back());
    }
    void release(const engine::Vec2& at) {
        glView()->touchEndedAt(1, at);
        steps(1);
    }
    // The centre of cell (column, row) of the coin tools' 10 x 10 coverage grid.
    static engine::Vec2 cell(int column, int row) {
        return {SpaScene::kCoverageX + 45 * column + 22.5f, SpaScene::kCoverageY + 50 * row + 25};
    }
    // The first `count` cells, row by row.
    static std::vector<engine::Vec2> cells(int count) {
        std::vector<engine::Vec2> points;
        for (int i = 0; i < count; ++i)
            points.push_back(cell(i % 10, i / 10));
        return points;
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
    int pending() const { return page()->getCurrencyLayer()->getPendingAmount(); }
    static size_t played(const std::string& path) {
        return engine::AudioEngine::getInstance()->countRecords(engine::AudioOp::PlayEffect, path);
    }
};

} // namespace spatest
