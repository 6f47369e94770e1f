// Widget lookup, layout files and widget touch binding.
#include "Component/helper/AppHelper.h"

#include "engine/director/Director.h"
#include "engine/events/EventListener.h"
#include "engine/studio/LayoutReader.h"
#include "engine/studio/Timeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"

// Loads layout files, finds widgets in them by name and attaches touch callbacks and timelines.
// loadCSB creates and lays out the node tree, and loadRunCSBAction builds on it by starting an
// animation from the same file. The binding functions then work on the loaded tree, either on one
// named widget or on whole branches through bindDescendants. Margin changes go through
// applyMargin, which needs a widget that has a layout parameter.
engine::ui::Widget* AppHelper::findViewByName(engine::Node* root, const std::string& name,
                                              const WidgetTouchCallback& callback) {
    return findViewByName<engine::ui::Widget>(root, name, callback);
}

engine::Node* AppHelper::loadCSB(const std::string& file, const std::string& childName) {
    engine::Node* node = engine::studio::LayoutReader::getInstance()->createNode(file);
    if (!node) return nullptr;
    engine::ui::Helper::doLayout(node);
    // The child's size is read after the layout pass, so it is the laid-out size that the root
    // takes over. When no child has that name, the root keeps its own size.
    if (!childName.empty())
        if (engine::Node* child = findViewByName<engine::Node>(node, childName))
            node->setContentSize(child->getContentSize());
    return node;
}

void AppHelper::fitToVisibleArea(engine::Node* layout) {
    if (!layout) return;
    layout->setContentSize(engine::Director::getInstance()->getVisibleSize());
    // The layout pass has to follow the new size, because the children are arranged against it.
    engine::ui::Helper::doLayout(layout);
}

// The result may be null when the file yields no timeline. Without a node the timeline is returned
// but not started on anything.
engine::studio::Timeline* AppHelper::getActionTimeLine(const std::string& file, engine::Node* node) {
    engine::studio::Timeline* timeline = engine::studio::LayoutReader::getInstance()->createTimeline(file);
    if (timeline && node) node->runAction(timeline);
    return timeline;
}

engine::Node*
AppHelper::loadRunCSBAction(const std::string& file, const std::string& animationName, bool loop,
                            const std::function<void(engine::Node*, engine::studio::Timeline*)>& callback) {
    engine::Node* node = loadCSB(file, "");
    if (!node) return nullptr;
    engine::studio::Timeline* timeline = getActionTimeLine(file, node);
    // A file without a timeline still gives a usable node, but callback is then not called.
    if (!timeline) return node;
    node->stopAllActions();
    node->runAction(timeline);
    // The hook is set before play so that it is in place when the animation begins.
    timeline->setLastFrameCallFunc([node, timeline, callback] {
        timeline->clearLastFrameCallFunc();
        if (callback) callback(node, timeline);
    });
    timeline->play(animationName, loop);
    return node;
}

engine::ui::Widget* AppHelper::loadWidgetFromJson(const std::string& file) {
    return engine::studio::LayoutReader::getInstance()->createWidget(file);
}

// Attaches a node touch listener and returns it, or null when no widget has the name;
// addWidgetEvent uses the widget's own touch callback instead.
engine::EventListenerTouchOneByOne* AppHelper::addCSBEvent(engine::Node* root, const std::string& name,
                                                           const NodeEventCallback& callback) {
    engine::ui::Widget* widget = findViewByName(root, name);
    if (!widget) return nullptr;
    return setNodeEvent(widget, false, callback, true);
}

void AppHelper::addWidgetEvent(engine::Node* root, const std::string& name,
                               const WidgetTouchCallback& callback) {
    if (engine::ui::Widget* widget = findViewByName(root, name)) widget->addTouchEventListener(callback);
}

namespace {
// Walks the tree below node, leaving node itself unbound, and stops at the first T on each branch.
// Bound to Widget, only the outermost widgets get the callback; bound to Button, other widgets are
// passed through, but a button inside a button is not reached.
template <class T> void bindDescendants(engine::Node* node, const AppHelper::WidgetTouchCallback& callback) {
    if (!node) return;
    for (engine::Node* child : node->getChildren()) {
        if (auto* widget = dynamic_cast<T*>(child))
            widget->addTouchEventListener(callback);
        else
            bindDescendants<T>(child, callback);
    }
}
} // namespace

void AppHelper::setWidgetsEvent(engine::Node* node, const WidgetTouchCallback& callback) {
    bindDescendants<engine::ui::Widget>(node, callback);
}

void AppHelper::setButtonsEvent(engine::Node* node, const WidgetTouchCallback& callback) {
    bindDescendants<engine::ui::Button>(node, callback);
}

namespace {
void applyMargin(engine::ui::Widget* widget, const engine::ui::Margin& margin) {
    widget->getLayoutParameter()->setMargin(margin);
    // Handing the parameter back to the widget sends the changed margin through its setter.
    widget->setLayoutParameter(widget->getLayoutParameter());
}
} // namespace

// Sides given as kMarginUnchanged keep their value; the comparison is exact, so pass the constant
// itself. Setting left to 10 turns margins 5, 6, 7, 8 into 10, 6, 7, 8.
void AppHelper::widgetMarginTo(engine::ui::Widget* widget, float left, float top, float right, float bottom) {
    if (!widget) return;
    engine::ui::Margin m = widget->getLayoutParameter()->getMargin();
    if (left != kMarginUnchanged) m.left = left;
    if (top != kMarginUnchanged) m.top = top;
    if (right != kMarginUnchanged) m.right = right;
    if (bottom != kMarginUnchanged) m.bottom = bottom;
    applyMargin(widget, m);
}

// Adds to the margins instead of replacing them: a left of 10 turns 5, 6, 7, 8 into 15, 6, 7, 8.
// The marker must be filtered out here too, or it would be added as a distance.
void AppHelper::widgetMarginBy(engine::ui::Widget* widget, float left, float top, float right, float bottom) {
    if (!widget) return;
    engine::ui::Margin m = widget->getLayoutParameter()->getMargin();
    if (left != kMarginUnchanged) m.left += left;
    if (top != kMarginUnchanged) m.top += top;
    if (right != kMarginUnchanged) m.right += right;
    if (bottom != kMarginUnchanged) m.bottom += bottom;
    applyMargin(widget, m);
}
