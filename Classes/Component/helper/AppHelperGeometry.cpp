// Node geometry queries.
#include "Component/helper/AppHelper.h"

// Answers visibility and hit questions about nodes: visibility climbs the parents until one is
// hidden or the chain ends, so null counts as visible, while hit tests use the world origin with
// the plain content size, leaving scale and rotation out of it.
bool AppHelper::isAncestorsVisible(const engine::Node* node) {
    if (!node) return true;
    if (!node->isVisible()) return false;
    const engine::Node* parent = node->getParent();
    if (parent && !parent->isVisible()) return false;
    return isAncestorsVisible(parent);
}

engine::Rect AppHelper::getNodeRect(const engine::Node* node) {
    if (!node) return engine::Rect();
    return engine::Rect(node->convertToWorldSpace(engine::Vec2::ZERO), node->getContentSize());
}

bool AppHelper::isPointInNode(const engine::Vec2& point, const engine::Node* node) {
    return node && getNodeRect(node).containsPoint(point);
}

void AppHelper::setPositionBy(engine::Node* node, float dx, float dy) {
    if (node) node->setPosition(node->getPosition() + engine::Vec2(dx, dy));
}
