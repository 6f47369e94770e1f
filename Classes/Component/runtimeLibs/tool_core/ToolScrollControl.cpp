/*
 * Lays tools out in one horizontal row and lets a single touch either drag a tool out or scroll
 * the row. The mask handlers hand each touch to a ToolTrayTouch, which calls back through the
 * hooks bound in the constructor to choose between the two and to drive the inherited scrolling.
 * Adding a tool lays the whole row out again, so positions and the inner width follow the order of
 * the tool list. That list does not own the tools; the node tree does.
 */
#include "Component/runtimeLibs/tool_core/ToolScrollControl.h"

#include "Component/runtimeLibs/tool_core/Tool.h"

#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <new>

using namespace engine;

ToolScrollControl::ToolScrollControl()
    : _touch(ToolTrayTouch::Hooks{[] { return true; }, [this](const Vec2& d) { return canDragTool(d); },
                                  [this](Touch* t) { handleMoveLogic(t); },
                                  [this](Touch* t) { ScrollView::handleReleaseLogic(t); },
                                  [this](Touch* t) { ScrollView::handleReleaseLogic(t); }}) {}

ToolScrollControl::~ToolScrollControl() = default;

ToolScrollControl* ToolScrollControl::create(const Size& size) {
    auto* row = new (std::nothrow) ToolScrollControl();
    if (row && row->initWithSize(size)) {
        row->autorelease();
        return row;
    }
    delete row;
    return nullptr;
}

bool ToolScrollControl::initWithSize(const Size& size) {
    if (!ScrollView::init()) return false;
    // The node itself covers the visible screen, while the requested size is kept apart in
    // _viewSize. Touches are accepted anywhere on the node, but handleMoveLogic scrolls only
    // inside _viewSize.
    setContentSize(Director::getInstance()->getVisibleSize());
    _viewSize = size;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setIgnoreAnchorPointForPosition(false);
    setScrollBarEnabled(false);
    setDirection(Direction::HORIZONTAL);
    setEnabled(false);
    setTouchEnabled(false); // removes the scroll view's own listener
    installTrayListener(this);
    return true;
}

void ToolScrollControl::addTool(Tool* tool) {
    if (!tool) return;
    _tools.push_back(tool);
    layoutTools();
}

void ToolScrollControl::addTool(Tool* tool, int index) {
    if (!tool) return;
    // This index counts from 0, unlike getTool. With three tools, 3 or more appends, 1 inserts
    // before the second tool, and -2 is raised to 0 and inserts at the front.
    if (_tools.empty() || index >= static_cast<int>(_tools.size())) {
        addTool(tool);
        return;
    }
    _tools.insert(_tools.begin() + std::max(index, 0), tool);
    layoutTools();
}

Tool* ToolScrollControl::getTool(int index) const {
    if (index < 1 || index > static_cast<int>(_tools.size())) return nullptr;
    return _tools[static_cast<size_t>(index - 1)];
}

Tool* ToolScrollControl::getTool(const std::string& tag) const {
    for (Tool* tool : _tools)
        if (tool->getToolTag() == tag) return tool;
    return nullptr;
}

void ToolScrollControl::layoutTools() {
    if (_tools.empty()) return;
    Size cell = _tools.front()->getNormalSprite()->getContentSize();
    for (size_t i = 0; i < _tools.size(); ++i) {
        Tool* tool = _tools[i];
        Size own = tool->getNormalSprite()->getContentSize();
        // Each tool is centred in a slot 20 wider than its sprite: at width 80 the centres are 50,
        // 150 and 250. The slot comes from the tool's own width, so even spacing relies on equal
        // widths.
        tool->setPosition((own.width / 2 + 10) * (2 * static_cast<float>(i) + 1), own.height / 2);
        // A tool that already has a parent is only moved, so laying out again never adds it twice.
        if (!tool->getParent()) addChild(tool, 0, static_cast<int>(i) + 1);
    }
    _viewSize.height = cell.height;
    setInnerContainerSize(Size(static_cast<float>(_tools.size()) * cell.width, cell.height));
}

void ToolScrollControl::clearTools() {
    _tools.clear();
    removeAllChildren();
}

bool ToolScrollControl::maskTouchBegin(Touch* touch, Event* event) {
    if (!isVisibleInTree()) return false;
    Vec2 p = convertToNodeSpace(touch->getLocation());
    if (!Rect(0, 0, getContentSize().width, getContentSize().height).containsPoint(p)) return false;
    // The press reaches the scroll view only after the touch is accepted, so a second finger
    // cannot disturb a scroll in progress.
    if (!_touch.begin(touch, event)) return false;
    handlePressLogic(touch);
    return true;
}

void ToolScrollControl::maskTouchMove(Touch* touch, Event* event) {
    _touch.move(touch, event);
}

void ToolScrollControl::maskTouchEnd(Touch* touch, Event* event) {
    _touch.end(touch, event);
}

bool ToolScrollControl::canDragTool(const Vec2& delta) const {
    // A vertical move is answered here, before trayDragAngle would divide by zero. Otherwise the
    // move must be steeper than 45 degrees: (3, 4) gives about 53 and drags, (4, 4) gives 45 and
    // scrolls.
    if (delta.x == 0) return true;
    return trayDragAngle(delta) > 45;
}

void ToolScrollControl::handleMoveLogic(Touch* touch) {
    Vec2 p = convertToNodeSpace(touch->getLocation());
    if (!Rect(0, 0, _viewSize.width, _viewSize.height).containsPoint(p)) return;
    // The vertical part is dropped, so a slanted finger path moves the row sideways only.
    Vec2 delta(touch->getLocation().x - touch->getPreviousLocation().x, 0);
    scrollChildren(delta);
    gatherTouchMove(delta);
}
