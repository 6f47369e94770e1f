/*
 * Turns tool moves into bubbles, wiped nodes, fading regions and region events, mostly by tuning
 * base logics. The dataRefresh overrides collect the frame or regions that later moves work on, so
 * they have to run first. Both foam variants obey the base's _canCreate flag, and one of them also
 * lowers it to slow itself down.
 */
#include "Component/effect/MakeUpFoamLogics.h"

#include "Component/runtimeLibs/tool_core/Tool.h"
#include "Component/runtimeLibs/tool_effect/LogicSupport.h"

#include "engine/armature/Armature.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/director/Director.h"

using namespace engine;
using namespace logicfx;

namespace {

Scheduler* scheduler() {
    return Director::getInstance()->getScheduler();
}

} // namespace

void MyLogic_1::dataRefresh() {
    refreshFromFrame(true);
}

void MyLogic_1::createBubbles(const Vec2& point) {
    // The count is taken before the add: with 199 results nothing is throttled, with 200 the flag
    // drops, one bubble is still added and a single delayed call is scheduled.
    const size_t before = _results.size();
    if (!_canCreate) return;
    if (before > 199) _canCreate = false;
    addRandomBubble(point);
    if (before > 199)
        scheduler()->schedule(&Logic_3::canCreateBubbles, static_cast<Logic_3*>(this), 0.02f, 0, 0.0f, false);
}

void MyLogic_5::dataRefresh() {
    refreshFromFrame(false);
}

void MyLogic_5::createBubbles(const Vec2& point) {
    if (_canCreate) addRandomBubble(point);
}

bool MyLogic_2::isCrossRect(Node* node, const Vec2& p) const {
    // Samples 50 points up to the finger. For p = (100, 300), k = 1 tests (2, 202) and k = 50
    // tests p itself.
    const Rect rect = bubbleRect(node);
    for (int k = 1; k <= 50; ++k) {
        const double t = k / 50.0;
        const double x = t * p.x;
        if (rect.containsPoint(Vec2(static_cast<float>(x), static_cast<float>(x + p.y - p.x)))) return true;
    }
    return false;
}

void MyLogic_2::addNode(Vector<Node*>& nodes) {
    BubbleWiper<Logic_2>::addNode(nodes);
    // Cleared only after the base has read the list; the other order would hand over nothing.
    nodes.clear();
}

void MyLogic_3::dataRefresh() {
    if (!_bean) return;
    _armature = armatureOf(this, true);
    if (!_armature) return;
    std::vector<std::string> names;
    braceList(_bean->boneName, names);
    for (const std::string& name : names) {
        logMessage(LogLevel::Debug, kTag, "bone name = %s", name.c_str());
        Bone* bone = boneOf(_armature, name);
        Node* display = bone ? bone->getDisplayRenderNode() : nullptr;
        if (display) _rects.emplace(name, worldBox(display));
    }
}

void MyLogic_3::touchMove(const Vec2& previous, const Vec2&) {
    const std::string name = isInRect(previous);
    // "no_rect" is isInRect's answer for a miss, so moves outside the regions post nothing.
    if (name != "no_rect") post("logic_done", _tool, name);
}

void MyLogic_e8::dataRefresh() {
    collectRects([](Bone* bone, Rect* rect) {
        Node* display = bone->getDisplayRenderNode();
        if (!display || bone->getName() == "h_eyebrow") return false;
        // The growth is uneven: x gets 60 before and 20 after, y gets 20 before and 80 after.
        const Rect box = worldBox(display);
        *rect = Rect(box.origin.x - 60, box.origin.y - 20, box.size.width + 80, box.size.height + 100);
        return true;
    });
}

void MyLogic_e8::touchMove(const Vec2& previous, const Vec2&) {
    fadeStep(previous, 15);
}

void Logic_5_Ext::touchMove(const Vec2& previous, const Vec2& current) {
    if (!_logicPause) Logic_5::touchMove(previous, current);
}

void Logic_6_Ext::touchMove(const Vec2& previous, const Vec2& current) {
    if (!_logicPause) Logic_6::touchMove(previous, current);
}
