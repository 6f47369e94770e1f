#pragma once

#include "engine/scene/Node.h"

#include <optional>
#include <string>

namespace engine::ui {

class Widget;

// How the widget layout pass places a node inside its parent: pinned to edges at fixed distances, at a share
// of the parent's size, or stretched between two edges. Unset values leave that part of the node alone.
// Distances are measured from the parent's edge to the node's scaled bounds.
struct LayoutRule {
    std::optional<float> left, right, top, bottom;
    std::optional<float> percentX, percentY;
    std::optional<float> percentWidth, percentHeight;
    bool empty() const {
        return !left && !right && !top && !bottom && !percentX && !percentY && !percentWidth &&
               !percentHeight;
    }
};

// Carries a node's layout rule; found under the name LayoutRuleComponent::NAME.
class LayoutRuleComponent : public Component {
public:
    static const char* const NAME;
    static LayoutRuleComponent* create(const LayoutRule& rule);
    const LayoutRule& getRule() const { return _rule; }
    void setRule(const LayoutRule& rule) { _rule = rule; }
    // Places the owner inside a parent of the given size.
    void apply(const Size& parentSize) const;

private:
    LayoutRuleComponent() = default;
    LayoutRule _rule;
};

class Helper {
public:
    // The widget layout pass: every descendant of the node (not the node itself) that carries a layout rule
    // is placed inside its parent, parents before children, and every relative panel places its children.
    static void doLayout(Node* node);
    // The node's layout rule, created empty on request.
    static LayoutRule* layoutRuleOf(Node* node, bool create = false);
    // First widget with the name / tag in the subtree (the root included), depth-first in child order.
    static Widget* seekWidgetByName(Node* root, const std::string& name);
    static Widget* seekWidgetByTag(Node* root, int tag);
    // Makes now the texture every label in the subtree (widgets' own parts included) would make at its
    // first draw: for a page built ahead of showing, so that its first frame only draws.
    static void makeLabelTexturesNow(Node* root);
};

} // namespace engine::ui
