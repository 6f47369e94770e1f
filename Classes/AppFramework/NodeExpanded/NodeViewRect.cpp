/*
 * Projects a node's local rectangle into world space for callers that need axis-aligned bounds.
 */
#include "AppFramework/NodeExpanded/NodeViewRect.h"

#include "engine/scene/Node.h"

engine::Rect nodeViewRect(const engine::Node* node, const engine::Size& size) {
    engine::Vec2 origin = node->convertToWorldSpace(engine::Vec2::ZERO);
    float sx = 1, sy = 1;
    for (const engine::Node* n = node; n; n = n->getParent()) {
        sx *= n->getScaleX();
        sy *= n->getScaleY();
    }
    // Uses the still-negative scale: origin.x 300, width 100, sx -2 gives left edge 100, width
    // 200.
    if (sx < 0) {
        origin.x += size.width * sx;
        sx = -sx;
    }
    if (sy < 0) {
        origin.y += size.height * sy;
        sy = -sy;
    }
    return engine::Rect(origin, engine::Size(size.width * sx, size.height * sy));
}
