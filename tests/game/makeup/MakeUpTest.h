#pragma once

#include "game/shell/SalonTest.h"

#include "Component/helper/AppHelper.h"
#include "Component/runtimeLibs/tool_core/Tool.h"
#include "Component/runtimeLibs/tool_core/ToolManager.h"
#include "Component/runtimeLibs/tool_core/ToolPageControl.h"
#include "Scene/MakeUpScene.h"
#include "data/Coin.h"
#include "home/UIButtonLayer.h"
#include "home/VirtualCurrencyLayer.h"

#include "engine/armature/Armature.h"

#include <string>
#include <vector>

namespace makeuptest {

// The make-up scene on the headless view with the shipped catalogue, an empty competition record and no
// captures yet.
class MakeUpTest : public salontest::SalonTest<MakeUpScene> {
protected:
    engine::Armature* model() const { return page() ? page()->getModel() : nullptr; }
    ToolPageControl* tray() const { return page() ? page()->getToolPageControl() : nullptr; }
    Tool* tool(int pageNumber, int slot) const {
        return tray() ? tray()->getTool(pageNumber, slot) : nullptr;
    }

    // Display index of a model bone; -2 when the model lacks it.
    int display(const std::string& bone) const {
        engine::Bone* b = model() ? model()->getBone(bone) : nullptr;
        return b ? b->getDisplayManager()->getCurrentDisplayIndex() : -2;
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
};

} // namespace makeuptest
