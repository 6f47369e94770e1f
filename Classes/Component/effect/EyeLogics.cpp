/*
 * Two touch logics that let a tool work on the eyes of an armature. LogicEyeMask_1 moves a mask
 * between the tool's sprite and an eye bone's skin: dragging the tool over an eye puts it on, and
 * a tap on the eye posts an event by which the logic owning that tool takes it back. The eye names
 * and covering tools are class-wide, because the eye areas' touch listeners can outlive the logic
 * that made them. Logic_Blink_Eye draws one stroke on up to two canvases, one for each eye bone.
 * Both depend on dataRefresh to find the armature and bones before touches arrive.
 */
#include "Component/effect/EyeLogics.h"

#include "Component/runtimeLibs/tool_core/LogicData.h"
#include "Component/runtimeLibs/tool_core/Tool.h"
#include "Component/runtimeLibs/tool_core/ToolManager.h"
#include "Component/runtimeLibs/tool_effect/LogicSupport.h"

#include "engine/armature/Armature.h"
#include "engine/director/Director.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Sprite.h"

#include <cstdio>

using namespace engine;
using namespace logicfx;

namespace {

// Stands for a point outside both eyes. isInRect can also return an empty name, when a rectangle
// remains after the destructor cleared the names, so touchMove tests for both.
const std::string kNoRect = "no_rect";

EventDispatcher* dispatcher() {
    return Director::getInstance()->getEventDispatcher();
}

} // namespace

LogicEyeMask_1::~LogicEyeMask_1() {
    // The listener's callback captures this, so it must be gone before the logic is.
    if (_maskListener) dispatcher()->removeEventListener(_maskListener);
    _maskListener = nullptr;
    // The next mask logic's refresh builds new eye areas; the areas, the rectangles and the covering tools
    // stay (the areas' listeners read only the class-wide names). A covering tool that is this logic's own
    // goes with it, so no eye area posts a destroyed tool.
    _leftBoneName.clear();
    _rightBoneName.clear();
    // Only this logic's own tool is dropped; a mask that another logic put on an eye can still be
    // tapped off.
    if (_leftTool == _tool) _leftTool = nullptr;
    if (_rightTool == _tool) _rightTool = nullptr;
}

void LogicEyeMask_1::dataRefresh() {
    OperateLogic::dataRefresh();
    if (!_bean) return;
    _armature = armatureOf(this, false);
    if (_armature) {
        std::vector<std::string> names;
        braceList(_bean->boneName, names);
        // The names are shared, so the first logic to find a bone sets that eye up and later ones
        // reuse it. If the bone is not found the name stays empty, and a later refresh tries
        // again.
        if (_leftBoneName.empty() && names.size() > 0) {
            if (Bone* bone = boneOf(_armature, names[0])) {
                _leftBoneName = names[0];
                _leftBoundingBox = getBoundingBox(bone, true);
            }
        }
        if (_rightBoneName.empty() && names.size() > 1) {
            if (Bone* bone = boneOf(_armature, names[1])) {
                _rightBoneName = names[1];
                _rightBoundingBox = getBoundingBox(bone, false);
            }
        }
    }
    // One listener per logic: a second refresh replaces the first.
    if (_maskListener) dispatcher()->removeEventListener(_maskListener);
    _maskListener =
        EventListenerCustom::create("MaskClickListener", [this](EventCustom* e) { maskClicked(e); });
    dispatcher()->addEventListenerWithFixedPriority(_maskListener, 1);
}

// Places an empty node over the bone's picture and returns its box in _node's space. Without a
// picture or _node the result is an empty Rect and no touch area is made.
Rect LogicEyeMask_1::getBoundingBox(Bone* bone, bool first) {
    Node* display = bone ? bone->getDisplayRenderNode() : nullptr;
    if (!display || !_node) return Rect();
    const BoneData* data = bone->getBoneData();
    const Size size = display->getContentSize();
    Node* area = Node::create();
    area->setAnchorPoint(Vec2(0.5f, 0.5f));
    area->setContentSize(size);
    // The bone's own scale sizes the box around its centre: a 100 x 50 picture with scales 0.5 and
    // 2, centred at (200, 100), gives a box 50 wide and 100 high from (175, 50) to (225, 150).
    if (data) area->setScale(data->scaleX, data->scaleY);
    area->setPosition(
        _node->convertToNodeSpace(display->convertToWorldSpace(Vec2(size.width / 2, size.height / 2))));
    _node->addChild(area, 65534);
    _eyeAreas.emplace_back(area);
    // Scale and position must be set before this call, because the listeners keep a copy of the
    // box and do not follow later moves.
    registerEvent(area, area->getBoundingBox(), first);
    return area->getBoundingBox();
}

void LogicEyeMask_1::registerEvent(Node* node, const Rect& rect, bool first) {
    auto* listener = EventListenerTouchOneByOne::create();
    // Touches go on to other listeners, so a drag that starts over an eye can still reach the
    // tools.
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [node, rect](Touch* touch, Event*) {
        Node* parent = node->getParent();
        return parent && rect.containsPoint(parent->convertToNodeSpace(touch->getLocation()));
    };
    // The touch must both begin and end inside the box. The tool and the bone name are read at the
    // end of the touch, so the event carries the mask that is registered for the eye at that
    // moment.
    listener->onTouchEnded = [node, rect, first](Touch* touch, Event*) {
        Node* parent = node->getParent();
        if (!parent || !rect.containsPoint(parent->convertToNodeSpace(touch->getLocation()))) return;
        post("MaskClickListener", first ? _leftTool : _rightTool, first ? _leftBoneName : _rightBoneName);
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
}

std::string LogicEyeMask_1::isInRect(const Vec2& point) const {
    // The left eye is tested first and wins where the two boxes overlap.
    if (_leftBoundingBox.containsPoint(point)) return _leftBoneName;
    if (_rightBoundingBox.containsPoint(point)) return _rightBoneName;
    return kNoRect;
}

void LogicEyeMask_1::touchMove(const Vec2& previous, const Vec2& current) {
    OperateLogic::touchMove(previous, current);
    const std::string name = isInRect(previous);
    // A use sprite with opacity 0 means this tool's mask is already on an eye, so there is nothing
    // to put on.
    if (name == kNoRect || name.empty() || !_tool || _tool->getUseSprite()->getOpacity() == 0) return;
    Sprite* skin = skinOf(boneOf(_armature, name));
    // An eye's skin is bare at opacity 0; another value means a mask covers it, and a second one
    // is refused.
    if (!skin || skin->getOpacity() != 0) return;
    Sprite* use = _tool->getUseSprite();
    // The skin takes the tool's name along with its picture, so that maskClicked can hand the name
    // back when the mask comes off.
    skin->setName(_tool->getName());
    if (use->getSpriteFrame()) skin->setSpriteFrame(use->getSpriteFrame());
    // The mask shows in one place at a time: 255 on the skin goes with 0 on the tool, and
    // maskClicked turns the pair round.
    skin->setOpacity(255);
    use->setOpacity(0);
    if (name == _leftBoneName)
        _leftTool = _tool;
    else if (name == _rightBoneName)
        _rightTool = _tool;
    post("logic_done", _tool, name);
}

void LogicEyeMask_1::maskClicked(EventCustom* event) {
    auto* data = static_cast<LogicData*>(event->getUserData());
    // The event reaches the listener of each mask logic; only the one whose own tool it carries
    // goes on.
    if (!data || data->name == kNoRect || !data->tool || data->tool != _tool) return;
    const std::string name = data->name;
    Sprite* skin = skinOf(boneOf(_armature, name));
    // After a removal the skin is at 0, so another tap on the bare eye ends here.
    if (!skin || skin->getOpacity() != 255) return;
    const Size size = skin->getContentSize();
    // The skin's centre is carried through world space into the tool's space, so the mask
    // reappears where it lay on the eye.
    const Vec2 centre =
        _tool->convertToNodeSpace(skin->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)));
    skin->setOpacity(0);
    _tool->setName(skin->getName());
    Sprite* use = _tool->getUseSprite();
    use->setPosition(centre);
    use->setOpacity(255);
    ToolManager* manager = ToolManager::getInstance();
    manager->executeEffect(_tool, _tool->getAfterState(), manager->getAfterNames(), manager->isActive(_tool));
    post("logic_done", _tool, name);
}

// ---- Logic_Blink_Eye ----

std::string Logic_Blink_Eye::targetOf(size_t i) const {
    if (i >= _targetFolders.size()) return std::string();
    char buffer[512];
    // Folder "lash" with index 3 gives "makeup/lash/3.png". A path longer than 511 characters is
    // cut off.
    std::snprintf(buffer, sizeof(buffer), "makeup/%s/%ld.png", _targetFolders[i].c_str(), _index);
    return buffer;
}

void Logic_Blink_Eye::dataRefresh() {
    OperateLogic::dataRefresh();
    if (!_bean) return;
    _armature = armatureOf(this, false);
    if (!_armature) return;
    if (!braceList(_bean->boneName, _boneNames) && !_bean->targetPath.empty())
        _boneNames.push_back(_bean->boneName);
    if (!braceList(_bean->targetPath, _targetFolders) && !_bean->targetPath.empty())
        _targetFolders.push_back(_bean->targetPath);
    // Only the first two bones get a canvas, and a bone without a target folder at the same
    // position is skipped.
    for (size_t i = 0; i < _boneNames.size() && i < 2; ++i) {
        Bone* bone = boneOf(_armature, _boneNames[i]);
        if (!bone || i >= _targetFolders.size()) continue;
        std::string& target = i == 0 ? _firstTarget : _secondTarget;
        RefPtr<SmearBone>& canvas = i == 0 ? _firstCanvas : _secondCanvas;
        target = targetOf(i);
        SmearBone* found = canvasOf(bone);
        // A canvas already on the bone is reused, so a repeated refresh does not add a second one.
        canvas = found ? found : makeCanvas(bone, target, _bean->brushPath);
    }
}

void Logic_Blink_Eye::touchDown(const Vec2& position) {
    OperateLogic::touchDown(position);
    const std::string brush = _bean ? _bean->brushPath : std::string();
    if (_firstCanvas) {
        // updateIndex changes only the stored paths; the canvas receives the new target here, so
        // an index changed in mid-stroke takes effect at the next touch.
        _firstCanvas->setTarget(_firstTarget);
        _firstCanvas->setPaint(brush, 0);
        addResult(_firstCanvas.get());
    }
    if (_secondCanvas) {
        _secondCanvas->setTarget(_secondTarget);
        _secondCanvas->setPaint(brush, 0);
        addResult(_secondCanvas.get());
    }
}

void Logic_Blink_Eye::touchMove(const Vec2& previous, const Vec2& current) {
    OperateLogic::touchMove(previous, current);
    // Both canvases get the same two points, so one drag can work on either eye without choosing
    // between them.
    if (_firstCanvas) _firstCanvas->draw(previous, current);
    if (_secondCanvas) _secondCanvas->draw(previous, current);
}

// May run before dataRefresh: with no folders yet only the index is kept, and dataRefresh builds
// the targets from it.
void Logic_Blink_Eye::updateIndex(long index) {
    _index = index;
    if (_targetFolders.size() > 0) _firstTarget = targetOf(0);
    if (_targetFolders.size() > 1) _secondTarget = targetOf(1);
}
