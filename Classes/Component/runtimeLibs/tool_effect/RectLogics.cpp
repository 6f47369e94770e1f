/*
 * Turns tool moves into changes on the model's bones, through rectangles measured once per refresh
 * and kept by bone name in `_rects`. A refresh must come before the moves, as it sets both
 * `_armature` and the rectangles; each move then looks up a name, finds the bone again by it,
 * changes its display's opacity and posts an event. The rectangles are not updated between
 * refreshes, so they do not follow a model that moves. Logic_7 stands apart and only posts the
 * phases.
 */
#include "Component/runtimeLibs/tool_effect/RectLogics.h"

#include "Component/runtimeLibs/tool_core/Tool.h"
#include "Component/runtimeLibs/tool_effect/LogicSupport.h"

#include "engine/armature/Armature.h"
#include "engine/scene/Sprite.h"

using namespace engine;
using namespace logicfx;

namespace {

// Marks a miss in the same string that carries a bone name, so no bone may bear this name.
const std::string kNoRect = "no_rect";

std::string boneNameOf(OperateLogic* logic) {
    return logic->getData() ? logic->getData()->boneName : std::string();
}

} // namespace

// Without a bean or an armature it returns before the clear, so the previous rectangles stay. The
// name test is a substring match: "arm" takes "arm_1" and "forearm", and an empty boneName takes
// every bone.
void OperateLogic_rect::collectRects(const std::function<bool(Bone*, Rect*)>& rectOf) {
    OperateLogic::dataRefresh();
    if (!_bean) return;
    _armature = armatureOf(this, false);
    if (!_armature) return;
    _rects.clear();
    for (const auto& entry : _armature->getBoneDic()) {
        Rect rect;
        if (entry.first.find(_bean->boneName) != std::string::npos && rectOf(entry.second, &rect))
            _rects[entry.first] = rect;
    }
}

void OperateLogic_rect::dataRefresh() {
    collectRects([](Bone* bone, Rect* rect) {
        Node* display = bone->getDisplayRenderNode();
        if (display) *rect = worldBox(display);
        return display != nullptr;
    });
}

std::string OperateLogic_rect::isInRect(const Vec2& point) const {
    for (const auto& entry : _rects)
        if (entry.second.containsPoint(point)) return entry.first;
    return kNoRect;
}

// Erasing the rectangle is what makes the reveal happen once; the next refresh brings it back. It
// goes even if the bone is not found, but then nothing is posted.
void Logic_5::touchMove(const Vec2& previous, const Vec2& current) {
    OperateLogic::touchMove(previous, current);
    const std::string name = isInRect(previous);
    if (name == kNoRect) return;
    if (Bone* bone = boneOf(_armature, name)) {
        if (Node* display = bone->getDisplayRenderNode()) display->setOpacity(255);
        post("logic_done", _tool, name);
    }
    _rects.erase(name);
}

// Centres the bone's content size on its world position, so a bone with no display gets a
// rectangle too: centre (100, 50) and size 40 x 20 give (80, 40, 40, 20).
void Logic_6::dataRefresh() {
    collectRects([this](Bone* bone, Rect* rect) {
        const BaseData* info = bone->getWorldInfo();
        const Vec2 centre = _armature->convertToWorldSpace(Vec2(info->x, info->y));
        const Size size = bone->getContentSize();
        *rect = Rect(centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height);
        return true;
    });
}

// Hides the base function instead of overriding it, as that one is not virtual: a call through an
// OperateLogic_rect pointer tests the point.
std::string Logic_6::isInRect(const Vec2&) const {
    if (!_tool || !_tool->getUseSprite()) return kNoRect;
    const Rect use = worldBox(_tool->getUseSprite());
    for (const auto& entry : _rects)
        if (entry.second.intersectsRect(use)) return entry.first;
    return kNoRect;
}

void Logic_6::touchMove(const Vec2& previous, const Vec2& current) {
    OperateLogic::touchMove(previous, current);
    const std::string name = isInRect(previous);
    if (name == kNoRect) return;
    Bone* bone = boneOf(_armature, name);
    if (!bone) return;
    if (Node* display = bone->getDisplayRenderNode()) display->setOpacity(0);
    post("logic_done", _tool, name);
}

void Logic_7::touchDown(const Vec2& position) {
    OperateLogic::touchDown(position);
    post("logic_begin", _tool, boneNameOf(this));
}

void Logic_7::touchMove(const Vec2& previous, const Vec2& current) {
    OperateLogic::touchMove(previous, current);
    post("logic_move", _tool, boneNameOf(this));
}

void Logic_7::touchEnd(const Vec2& position) {
    OperateLogic::touchEnd(position);
    post("logic_done", _tool, boneNameOf(this));
}

void Logic_7::touchClick(const Vec2& position) {
    OperateLogic::touchClick(position);
    post("logic_click", _tool, boneNameOf(this));
}

void Logic_8::fadeStep(const Vec2& from, int every) {
    const std::string name = isInRect(from);
    if (name == kNoRect) return;
    Bone* bone = boneOf(_armature, name);
    if (!bone) return;
    // The count goes on across rectangles, and moves outside them neither add to it nor reset it.
    // With `every` at 40, moves 1 to 41 see 0 to 40 and return; the 42nd sees 41.
    if (_moveCount++ <= every) return;
    _moveCount = 0;
    Node* display = bone->getDisplayRenderNode();
    if (!display) return;
    const int opacity = display->getOpacity();
    // Below 51 the subtraction would turn negative and wrap in the cast, 50 becoming 255. From 255
    // the steps are 204, 153, 102, 51 and 0.
    if (opacity <= 50) return;
    post("logic_done", _tool, name);
    if (_bean) burst(_bean->particle, _node, from);
    display->setOpacity(static_cast<uint8_t>(opacity - 51));
}

void Logic_8::touchMove(const Vec2& previous, const Vec2&) {
    fadeStep(previous, 40);
}

void Logic_CalcDistance::dataRefresh() {
    OperateLogic_rect::dataRefresh();
    _distanceSum = 0;
    // Zero means unset; a distance set before the refresh is kept.
    if (_monitorDistance == 0) _monitorDistance = 5000;
}

void Logic_CalcDistance::touchMove(const Vec2& previous, const Vec2& current) {
    OperateLogic::touchMove(previous, current);
    const std::string name = isInRect(previous);
    if (name == kNoRect) return;
    _distanceSum = static_cast<int>(static_cast<float>(_distanceSum) + previous.distance(current));
    Bone* bone = boneOf(_armature, name);
    Node* display = bone ? bone->getDisplayRenderNode() : nullptr;
    if (!display) return;
    // This test keeps `left` above 0 and avoids a division by zero. At 1250 of 5000, `left` is
    // 0.75 and the opacity 191.
    if (_distanceSum < _monitorDistance) {
        const float left = 1.0f - static_cast<float>(_distanceSum) / static_cast<float>(_monitorDistance);
        display->setOpacity(static_cast<uint8_t>(left * 255));
        post("logic_move", _tool, name);
    } else {
        display->setOpacity(0);
    }
}
