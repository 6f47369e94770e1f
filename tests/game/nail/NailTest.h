#pragma once

#include "game/shell/SalonTest.h"

#include "AppFramework/NodeExpanded/GridView.h"
#include "Component/helper/AppHelper.h"
#include "Component/runtimeLibs/tool_core/Tool.h"
#include "Component/runtimeLibs/tool_core/ToolManager.h"
#include "Component/runtimeLibs/tool_core/ToolScrollControl.h"
#include "data/Coin.h"
#include "data/IRCManager.h"
#include "home/UIButtonLayer.h"
#include "home/VirtualCurrencyLayer.h"
#include "nail/NailHand.h"
#include "nail/NailItem.h"
#include "nail/NailScene.h"
#include "widgets/IRCAdapter.h"

#include "engine/platform/UserDefault.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"

#include <functional>
#include <string>
#include <vector>

namespace nailtest {

// The nail salon as a salon scene (see SalonTest) with the brush at half size.
class NailTest : public salontest::SalonTest<NailScene> {
protected:
    void SetUp() override {
        SalonTest::SetUp();
        ToolManager::getInstance()->setBrushScale(0.5f);
    }

    NailScene* open(int mode = 0, const std::function<void()>& exitFunc = nullptr) {
        NailScene* opened = SalonTest::open(mode, exitFunc);
        // The tab bar has slid in.
        seconds(0.5);
        return opened;
    }
    NailHand* hand() const { return page() ? page()->getHand() : nullptr; }
    NailItem* nail(int finger) const {
        return hand() ? hand()->getFingerLayerByType(static_cast<NailHand::FingerType>(finger)) : nullptr;
    }
    IRCAdapter* adapter() const { return page() ? dynamic_cast<IRCAdapter*>(page()->getAdapter()) : nullptr; }

    // A button of the bar's layout or its photo button.
    engine::ui::Button* barButton(const std::string& name) const {
        if (!page() || !page()->getButtonLayer()) return nullptr;
        if (auto* b =
                AppHelper::findViewByName<engine::ui::Button>(page()->getButtonLayer()->getRootNode(), name))
            return b;
        engine::ui::Button* photo = page()->getButtonLayer()->getPhotoBtn();
        return photo && photo->getName() == name ? photo : nullptr;
    }
    engine::ui::CheckBox* tab(const std::string& name) const {
        if (!page() || !page()->getTabBar()) return nullptr;
        return AppHelper::findViewByName<engine::ui::CheckBox>(page()->getTabBar()->getRootNode(), name);
    }
    // Taps a bar button and lets its 0.5 s screen lock pass.
    void press(const std::string& name) {
        engine::ui::Button* button = barButton(name);
        ASSERT_NE(button, nullptr) << name;
        tapNode(button);
        seconds(0.6);
    }
    void tapTab(const std::string& name) {
        tapNode(tab(name));
        seconds(0.6);
    }
    void tapCell(long n) {
        ASSERT_NE(adapter(), nullptr);
        const engine::Vec2 at = adapter()->getItemWorldPos(n);
        tap(at.x, at.y);
        steps(1);
    }
    // World centre of a nail's bed picture.
    static engine::Vec2 bedCentre(NailItem* n) { return worldOf(n->getBottom()); }
    // Taps a nail of the hand and waits for the zoom.
    void design(int finger) {
        NailItem* n = nail(finger);
        ASSERT_NE(n, nullptr);
        const engine::Vec2 p = bedCentre(n);
        tap(p.x, p.y);
        steps(1);
        seconds(1.2);
    }
    // Whole hand with a shape on every nail and the hand's taps on.
    void chooseShape(long n) {
        tapCell(n);
        seconds(0.5);
    }
    // Presses on the tool, lifts it in ten moves and works it through the points, one frame per point.
    void stroke(Tool* t, const std::vector<engine::Vec2>& points) {
        const engine::Vec2 start = worldOf(t->getNormalSprite());
        glView()->touchBeganAt(1, start);
        steps(1);

        const engine::Vec2 first = points.front();
        engine::Vec2 finger = start;
        for (int i = 1; i <= 10; ++i) {
            finger = start + (first - start) * (i / 10.0f);
            glView()->touchMovedAt(1, finger);
            steps(1);
        }
        // The brush's lift and turn (the using look) is over after 0.3 s; from then on the tool works at its
        // response point, a fixed offset from the finger.
        seconds(0.4);
        finger = finger + engine::Vec2(1, 0);
        glView()->touchMovedAt(1, finger);
        steps(1);
        const engine::Vec2 offset = finger - t->getReponsePos();

        for (const engine::Vec2& p : points) {
            glView()->touchMovedAt(1, p + offset);
            steps(1);
        }
        glView()->touchEndedAt(1, points.back() + offset);
        steps(2);
    }
    // A zigzag over a rectangle, rows `step` apart.
    static std::vector<engine::Vec2> zigzag(const engine::Rect& r, float step) {
        std::vector<engine::Vec2> points;
        bool right = true;
        for (float y = r.getMinY(); y <= r.getMaxY(); y += step) {
            for (float x = 0; x <= r.size.width; x += step / 2)
                points.emplace_back(right ? r.getMinX() + x : r.getMaxX() - x, y);
            right = !right;
        }
        return points;
    }
    // World box of the current nail's bed.
    static engine::Rect bedBox(NailItem* n) {
        engine::Sprite* bed = n->getBottom();
        const engine::Vec2 a = bed->convertToWorldSpace(engine::Vec2::ZERO);
        const engine::Vec2 b =
            bed->convertToWorldSpace(engine::Vec2(bed->getContentSize().width, bed->getContentSize().height));
        return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
    }
    Tool* trayTool(int n) const {
        return page() && page()->getPaintTray() ? page()->getPaintTray()->getTool(n) : nullptr;
    }
    // Marks a catalogue item owned (read when the catalogue loads) and loads the catalogue again.
    static void own(const char* id) {
        engine::UserDefault::getInstance()->setBoolForKey(id, true);
        IRCManager::getInstance()->initConfig("configs/Tomzel0016_IRC_CN.csv");
    }
    static bool owned(const char* id) { return engine::UserDefault::getInstance()->getBoolForKey(id, false); }
};

} // namespace nailtest
