// Touch binding of plain nodes.
#include "Component/helper/AppHelper.h"

#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"

#include <cmath>

namespace {

// Binds a touch listener to a plain node and reports the touch to one callback with a code: 0
// began, 1 moved, 2 ended, 3 cancelled. Began claims the touch only if isAncestorsVisible accepts
// the node and the point lies in its bounding box. The handlers share the singleton's _touchMoved
// flag: began clears it, a large step sets it, and ended calls back only while it is clear, so a
// drag finishes without code 2.
constexpr float kMoveThreshold = 5.0f;

bool touchInNode(engine::Node* node, engine::Touch* touch) {
    engine::Vec2 point = touch->getLocation();
    // The bounding box is in the parent's space, so the point must be too; a node without a parent
    // is tested with the unconverted location.
    if (engine::Node* parent = node->getParent()) point = parent->convertToNodeSpace(point);
    return node->getBoundingBox().containsPoint(point);
}

} // namespace

bool AppHelper::_EventParams::isTouchInSide() const {
    auto* node = dynamic_cast<engine::Node*>(sender);
    return node && touch && touchInNode(node, touch);
}

engine::EventListenerTouchOneByOne* AppHelper::setNodeEvent(engine::Node* node, bool movable,
                                                            const NodeEventCallback& callback, bool swallow) {
    if (!node) return nullptr;
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(swallow);
    listener->onTouchBegan = [node, callback](engine::Touch* touch, engine::Event* event) {
        getInstance()->_touchMoved = false;
        if (!isAncestorsVisible(node)) return false;
        if (!touchInNode(node, touch)) return false;
        if (callback) callback({node, 0, touch, event});
        return true;
    };
    listener->onTouchMoved = [node, movable, callback](engine::Touch* touch, engine::Event* event) {
        engine::Vec2 delta = touch->getDelta();
        // Compares one step per axis, not the total distance: a step of (6, 0) sets the flag,
        // while repeated steps of (5, 5) leave it clear.
        if (std::fabs(delta.x) > kMoveThreshold || std::fabs(delta.y) > kMoveThreshold)
            getInstance()->_touchMoved = true;
        if (movable) node->setPosition(node->getPosition() + delta);
        if (callback) callback({node, 1, touch, event});
    };
    listener->onTouchEnded = [node, callback](engine::Touch* touch, engine::Event* event) {
        if (!getInstance()->_touchMoved && callback) callback({node, 2, touch, event});
    };
    listener->onTouchCancelled = [node, callback](engine::Touch* touch, engine::Event* event) {
        getInstance()->_touchMoved = false;
        if (callback) callback({node, 3, touch, event});
    };
    node->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
    return listener;
}

engine::EventListenerTouchOneByOne* AppHelper::addNodeEvent(engine::Node* node,
                                                            const NodeEventCallback& callback, bool swallow) {
    return setNodeEvent(node, false, callback, swallow);
}

void AppHelper::addNodeMoveEvent(engine::Node* node, const NodeEventCallback& callback) {
    setNodeEvent(node, true, callback, true);
}
