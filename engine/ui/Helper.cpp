/*
 * Places, searches and prepares node trees by walking them recursively. A node's layout rule lives
 * in a component found by a fixed name, and doLayout applies it against the parent's content size
 * before going down into the node. Sizes therefore settle from the top of the tree to the bottom.
 * The two widget searches share one depth-first walk and differ only in their test.
 */
#include "engine/ui/Helper.h"

#include "engine/renderer/Texture2D.h"
#include "engine/scene/Label.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Widget.h"

#include <cmath>

namespace engine::ui {

const char* const LayoutRuleComponent::NAME = "__layout_rule";

LayoutRuleComponent* LayoutRuleComponent::create(const LayoutRule& rule) {
    auto* c = new (std::nothrow) LayoutRuleComponent();
    if (!c) return nullptr;
    c->setName(NAME);
    c->_rule = rule;
    c->autorelease();
    return c;
}

void LayoutRuleComponent::apply(const Size& parent) const {
    Node* n = getOwner();
    if (!n) return;
    const LayoutRule& r = _rule;
    // Absolute values keep the size positive for a node mirrored by a negative scale. From here on
    // w and h are scaled sizes, in the parent's units.
    float sx = std::fabs(n->getScaleX()), sy = std::fabs(n->getScaleY());
    Size size = n->getContentSize();
    float w = size.width * sx, h = size.height * sy;
    bool resized = false;
    // A percentage wins over a pair of edges. With a parent 300 wide, left 20 and right 30 give a
    // width of 250; edges that overlap give 0.
    if (r.percentWidth) {
        w = parent.width * *r.percentWidth;
        resized = true;
    } else if (r.left && r.right) {
        w = std::max(0.f, parent.width - *r.left - *r.right);
        resized = true;
    }
    if (r.percentHeight) {
        h = parent.height * *r.percentHeight;
        resized = true;
    } else if (r.top && r.bottom) {
        h = std::max(0.f, parent.height - *r.top - *r.bottom);
        resized = true;
    }
    // The content size is kept before scaling, so a width of 250 at scale 2 is stored as 125. A
    // zero scale on either axis skips the resize, which would divide by zero.
    if (resized && sx > 0 && sy > 0) n->setContentSize(Size(w / sx, h / sy));
    Vec2 ap = n->isIgnoreAnchorPointForPosition() ? Vec2::ZERO : n->getAnchorPoint();
    Vec2 pos = n->getPosition();
    // Left wins over right here; when both are set, the width has already taken up the right
    // distance. With right alone at 30, a parent of 300, a width of 100 and anchor 0.5, x is 300 -
    // 30 - 50 = 220. percentX places the anchor point, not an edge.
    if (r.left)
        pos.x = *r.left + ap.x * w;
    else if (r.right)
        pos.x = parent.width - *r.right - (1 - ap.x) * w;
    else if (r.percentX)
        pos.x = parent.width * *r.percentX;
    // Y grows upwards, so the top distance is taken off the parent's height.
    if (r.bottom)
        pos.y = *r.bottom + ap.y * h;
    else if (r.top)
        pos.y = parent.height - *r.top - (1 - ap.y) * h;
    else if (r.percentY)
        pos.y = parent.height * *r.percentY;
    n->setPosition(pos);
}

LayoutRule* Helper::layoutRuleOf(Node* node, bool create) {
    if (!node) return nullptr;
    auto* c = dynamic_cast<LayoutRuleComponent*>(node->getComponent(LayoutRuleComponent::NAME));
    if (!c && create) {
        c = LayoutRuleComponent::create(LayoutRule());
        node->addComponent(c);
    }
    // Points into the component, so edits count from the next layout pass and the pointer is good
    // only while the component lives.
    return c ? const_cast<LayoutRule*>(&c->getRule()) : nullptr;
}

void Helper::doLayout(Node* node) {
    if (!node) return;
    if (auto* layout = dynamic_cast<Layout*>(node)) layout->doLayout();
    for (Node* child : node->getChildren()) {
        if (auto* c = dynamic_cast<LayoutRuleComponent*>(child->getComponent(LayoutRuleComponent::NAME)))
            c->apply(node->getContentSize());
        doLayout(child);
    }
}

namespace {
template <class Pred> Widget* seekWidget(Node* root, const Pred& pred) {
    if (!root) return nullptr;
    // A plain node never matches, but its children are still searched.
    auto* w = dynamic_cast<Widget*>(root);
    if (w && pred(root)) return w;
    for (Node* child : root->getChildren())
        if (Widget* found = seekWidget(child, pred)) return found;
    return nullptr;
}
} // namespace

Widget* Helper::seekWidgetByName(Node* root, const std::string& name) {
    if (name.empty()) return nullptr;
    return seekWidget(root, [&](Node* n) { return n->getName() == name; });
}

Widget* Helper::seekWidgetByTag(Node* root, int tag) {
    return seekWidget(root, [&](Node* n) { return n->getTag() == tag; });
}

void Helper::makeLabelTexturesNow(Node* root) {
    if (!root) return;
    if (auto* label = dynamic_cast<Label*>(root)) {
        if (Texture2D* texture = label->getTexture()) texture->getName(); // makes deferred pixels
    }
    for (Node* child : root->getChildren())
        makeLabelTexturesNow(child);
    // Widget parts are kept in a list of their own, which the walk over getChildren does not
    // cover.
    if (auto* widget = dynamic_cast<Widget*>(root))
        for (Node* part : widget->getProtectedChildren())
            makeLabelTexturesNow(part);
}

} // namespace engine::ui
