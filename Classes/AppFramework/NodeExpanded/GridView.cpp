/*
 * Shows cells in rows and columns inside a clipped view and scrolls them by moving one container
 * layer along one axis. Changes to cells or settings mark the layout dirty, and it is redone at
 * the next draw, touch or served scroll request. A touch drags the container and may end as a
 * click, a long press or a scroll; on release the container glides on, returns to its bounds or
 * snaps to a page. These corrections and the requested scrolls share one auto-scroll run, which
 * update advances each frame and reports through the scroll callback.
 */
#include "AppFramework/NodeExpanded/GridView.h"

#include "AppFramework/NodeExpanded/NodeViewRect.h"
#include "AppFramework/NodeExpanded/TouchListening.h"

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/platform/GLView.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

using engine::Director;
using engine::Node;
using engine::Rect;
using engine::Size;
using engine::Vec2;

namespace {

const char* const kLongPressKey = "GridView_longPress";
const char* const kInertiaKey = "GridView_inertia";
constexpr float kLongPressDelay = 0.5f;
// Finger travel, summed over the moves, up to which a touch still counts as a tap.
constexpr float kTapDistance = 10.0f;
// Applied once per inertia step, not per second: a velocity of 10 becomes 9, then 8.1, and is at
// or below the stop value of 1 after 22 steps.
constexpr float kInertiaDamping = 0.9f;
constexpr float kInertiaStop = 1.0f;
constexpr float kBounceDuration = 0.3f;
// Per-cell constants of the layout and of the total sizes.
constexpr float kColumnShrink = 20.0f;
// The totals and the layout shrink a row differently: cells 136 high count 100 in getTotalHeight,
// while layoutVertical steps down by 96.
constexpr float kRowShrinkTotal = 36.0f;
constexpr float kRowShrinkLayout = 40.0f;

// One flag for all grids: the next auto-scroll step is the first of its run.
bool s_autoScrollFirstStep = true;

} // namespace

GridView* GridView::create(const Size& viewSize) {
    auto* grid = new (std::nothrow) GridView();
    if (grid && grid->initWithSize(viewSize)) {
        grid->autorelease();
        return grid;
    }
    delete grid;
    return nullptr;
}

GridView::~GridView() {
    // Ends a run of this grid that is still going, so that the shared first-step flag is set again
    // for the other grids.
    stopAutoScroll();
    // The adapter may serve another grid by now; that link must stay.
    if (_adapter && _adapter->getGrid() == this) _adapter->detachGrid();
    _adapter = nullptr;
    setTouchEnabled(false);
}

bool GridView::initWithSize(const Size& viewSize) {
    if (!Layer::init()) return false;
    _viewSize = viewSize;
    setContentSize(viewSize);
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);

    _container = engine::Layer::create();
    if (!_container) return false;
    _container->setContentSize(viewSize);
    _container->setIgnoreAnchorPointForPosition(false);
    // Anchored at its top left corner and placed at the view's top, the container grows downwards
    // and to the right, so offset 0 shows the first row of a vertical grid.
    _container->setAnchorPoint(Vec2::ANCHOR_TOP_LEFT);
    _container->setPosition(0, viewSize.height);
    addChild(_container, 1);

    _beforeDrawCommand.func = [this] { onBeforeDraw(); };
    _afterDrawCommand.func = [this] { onAfterDraw(); };
    // The first layout sets the bounds for the empty grid.
    _layoutDirty = true;

    setTouchEnabled(true);
    scheduleUpdate();
    return true;
}

// ---- settings and cells ----

void GridView::setDirection(Direction direction, int count) {
    _direction = direction;
    // countRowAndCol divides by this count, so it must be at least 1. The other dimension follows
    // from the number of cells.
    count = std::max(1, count);
    if (direction == HORIZONTAL) {
        _rows = count;
        // One page is one view length along the scroll axis.
        _snapLength = static_cast<int>(_viewSize.width);
    } else {
        _columns = count;
        _snapLength = static_cast<int>(_viewSize.height);
    }
    _layoutDirty = true;
}

void GridView::setVSpace(float gap) {
    _rowGap = gap;
    _layoutDirty = true;
}

void GridView::setAdapter(GridAdapter* adapter) {
    if (adapter == _adapter) return;
    // The old adapter no longer serves this grid.
    if (_adapter && _adapter->getGrid() == this) _adapter->detachGrid();
    _adapter = adapter;
}

void GridView::addGridChild(Node* node) {
    // Null and repeated nodes are ignored, so a cell has a single index.
    if (!node || _items.contains(node)) return;
    _items.pushBack(node);
    // Passing false moves the node to its new parent without the cleanup of a final removal.
    if (node->getParent()) node->removeFromParentAndCleanup(false);
    _container->addChild(node);
    _layoutDirty = true;
}

void GridView::addGridChildren(const engine::Vector<Node*>& nodes) {
    // The list given may be the old parent's own child list, which shrinks as addGridChild takes
    // nodes out of it, so a copy is walked.
    engine::Vector<Node*> copy = nodes;
    for (Node* node : copy)
        addGridChild(node);
}

void GridView::removeItem(Node* node) {
    if (!node || !_items.contains(node)) return;
    // A removed cell gets no further touch events.
    if (node == _touchedCell) {
        unschedule(kLongPressKey);
        _touchedCell = nullptr;
    }
    // Holds the node until it is out of the list too, as leaving its parent may drop the last
    // other reference.
    engine::RefPtr<Node> keep(node);
    node->removeFromParent();
    _items.eraseObject(node);
    _layoutDirty = true;
}

Node* GridView::getItemNode(long index) const {
    // Indexes start at 1, as in the click callback.
    if (index < 1 || index > static_cast<long>(_items.size())) return nullptr;
    return _items.at(static_cast<size_t>(index - 1));
}

void GridView::refresh() {
    _layoutDirty = true;
    if (_adapter) _adapter->refresh();
}

void GridView::setTouchEnabled(bool enabled) {
    // The old listener goes first in either case, so enabling twice still leaves one listener.
    if (_touchListener) {
        if (_eventDispatcher) _eventDispatcher->removeEventListener(_touchListener.get());
        _touchListener.reset();
    }
    if (!enabled) return;
    _touchListener = listenTouches(this, true, &GridView::touchBegin, &GridView::touchMove,
                                   &GridView::touchEnd, &GridView::touchCancel);
}

// ---- offsets and geometry ----

void GridView::setContentOffset(float offset) {
    // A vertical offset grows upwards from 0 and brings later rows into view; a horizontal one
    // runs from 0 into the negative to bring later columns.
    if (_direction == HORIZONTAL)
        _container->setPosition(offset, _viewSize.height);
    else
        _container->setPosition(0, _viewSize.height + offset);
}

float GridView::getContentOffset() const {
    if (_direction == HORIZONTAL) return _container->getPositionX();
    return _container->getPositionY() - _viewSize.height;
}

// Gives the offset of the far end, based on the last layout. A 400 high view over 1000 high
// content gives 600; a 300 wide view over 900 wide content gives -600.
float GridView::getMaxOffset() const {
    if (_direction == HORIZONTAL) return _lowerBound;
    return _upperBound - _viewSize.height;
}

Rect GridView::getViewRect() const {
    return nodeViewRect(this, _viewSize);
}

float GridView::axisPosition() const {
    // The raw container coordinate, to be compared with _lowerBound and _upperBound. In a vertical
    // grid it is the content offset plus the view height.
    return _direction == HORIZONTAL ? _container->getPositionX() : _container->getPositionY();
}

void GridView::moveContainerBy(float distance) {
    // Drags, inertia and auto-scroll all move through here, so this flag holds them all back;
    // setContentOffset places the container regardless.
    if (!_movable) return;
    Vec2 p = _container->getPosition();
    if (_direction == HORIZONTAL)
        p.x += distance;
    else
        p.y += distance;
    _container->setPosition(p);
}

// ---- layout ----

void GridView::doLayout() {
    if (!_layoutDirty) return;
    updateAllItemsPosition();
    _layoutDirty = false;
}

void GridView::countRowAndCol() {
    int n = static_cast<int>(_items.size());
    // Rounds up so that a part-filled line counts: 7 cells in 3 columns give (7 + 2) / 3 = 3 rows.
    // No cells give 0.
    if (_direction == HORIZONTAL)
        _columns = (n + _rows - 1) / _rows;
    else
        _rows = (n + _columns - 1) / _columns;
}

float GridView::getTotalWidth() const {
    int n = static_cast<int>(_items.size());
    float total = _leftMargin + _rightMargin;
    for (int c = 0; c < _columns; ++c) {
        float width = 0;
        for (int r = 0; r < _rows; ++r) {
            int index = c * _rows + r;
            if (index >= n) continue;
            // The shrink is taken off after each cell, not once per column, so the order of cells
            // matters: widths 100 then 60 give 80, then max(80, 60) - 20 = 60.
            width = std::max(width, _items.at(static_cast<size_t>(index))->getContentSize().width) -
                    kColumnShrink;
        }
        total += width;
        if (c < _columns - 1) total += _columnGap;
    }
    return total;
}

float GridView::getTotalHeight() const {
    int n = static_cast<int>(_items.size());
    float total = _topMargin + _bottomMargin;
    for (int r = 0; r < _rows; ++r) {
        float height = 0;
        for (int c = 0; c < _columns; ++c) {
            int index = r * _columns + c;
            if (index >= n) continue;
            height = std::max(height, _items.at(static_cast<size_t>(index))->getContentSize().height) -
                     kRowShrinkTotal;
        }
        total += height;
        if (r < _rows - 1) total += _rowGap;
    }
    return total;
}

void GridView::updateAllItemsPosition() {
    // The totals loop over both counts, so these must be fresh first.
    countRowAndCol();
    // At least the view's size, which keeps the lower bound from passing the upper one; content
    // smaller than the view gets equal bounds and springs back after a drag.
    Size size(std::max(getTotalWidth(), _viewSize.width), std::max(getTotalHeight(), _viewSize.height));
    _container->setContentSize(size);
    if (_direction == HORIZONTAL) {
        _upperBound = 0;
        _lowerBound = _viewSize.width - size.width;
        layoutHorizontal();
    } else {
        // The container's top edge moves between these: with a 400 high view and 1000 high
        // content, 400 shows the first rows and 1000 the last.
        _upperBound = size.height;
        _lowerBound = _viewSize.height;
        layoutVertical();
    }
}

namespace {

void placeCell(Node* cell, float x, float y) {
    cell->setIgnoreAnchorPointForPosition(false);
    cell->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    cell->setPosition(x, y);
}

} // namespace

void GridView::layoutVertical() {
    int n = static_cast<int>(_items.size());
    // The y axis points up, so rows start at the container's top and count down.
    float y = _container->getContentSize().height - _topMargin;
    for (int r = 0; r < _rows; ++r) {
        float rowHeight = 0;
        float x = _leftMargin;
        for (int c = 0; c < _columns; ++c) {
            // Cells fill row by row here, and column by column in layoutHorizontal.
            int index = r * _columns + c;
            if (index >= n) continue;
            Node* cell = _items.at(static_cast<size_t>(index));
            Size s = cell->getContentSize();
            // Cells of one row share their top edge: placeCell takes the centre, half a height
            // below y.
            placeCell(cell, x + s.width / 2, y - s.height / 2);
            x += s.width + _columnGap;
            rowHeight = std::max(rowHeight, s.height) - kRowShrinkLayout;
        }
        y -= _rowGap + rowHeight;
    }
}

void GridView::layoutHorizontal() {
    int n = static_cast<int>(_items.size());
    const Size& container = _container->getContentSize();
    bool leftToRight = _horizontalOrder == 0;
    // An order other than 0 starts at the right margin and fills columns leftwards; x is then the
    // right edge of the column, not the left.
    float x = leftToRight ? _leftMargin : container.width - _rightMargin;
    for (int c = 0; c < _columns; ++c) {
        float columnWidth = 0;
        float y = container.height - _topMargin;
        for (int r = 0; r < _rows; ++r) {
            int index = c * _rows + r;
            if (index >= n) continue;
            Node* cell = _items.at(static_cast<size_t>(index));
            Size s = cell->getContentSize();
            float cx = leftToRight ? x + s.width / 2 : x - s.width / 2;
            float cy = y - s.height / 2;
            placeCell(cell, cx, cy);
            engine::log("x = %f,y = %f", cx, cy);
            y -= s.height + _rowGap;
            columnWidth = std::max(columnWidth, s.width) - kColumnShrink;
        }
        if (leftToRight)
            x += _columnGap + columnWidth;
        else
            x -= _columnGap + columnWidth;
    }
}

// ---- drawing ----

void GridView::visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible) return;
    // Done before the transforms are worked out, so cells added since the last frame are drawn in
    // their places at once.
    doLayout();
    uint32_t flags = processParentFlags(parentTransform, parentFlags);
    Director* director = Director::getInstance();
    director->pushMatrix(engine::MatrixStackType::ModelView);
    director->loadMatrix(engine::MatrixStackType::ModelView, _modelViewTransform);

    // Drawing is queued, so clipping cannot simply be switched on here: one command opens it ahead
    // of the children's commands and another closes it after them.
    _beforeDrawCommand.init(_globalZOrder);
    _beforeDrawCommand.clipEffect = engine::ClipEffect::Opens;
    renderer->addCommand(&_beforeDrawCommand);

    sortAllChildren();
    size_t i = 0;
    const auto& kids = _children.data();
    for (; i < kids.size(); ++i) {
        // Children with a negative order are drawn behind the grid's own content, the rest in
        // front; i carries on from the first loop to the second.
        if (kids[i]->getLocalZOrder() >= 0) break;
        kids[i]->visit(renderer, _modelViewTransform, flags);
    }
    draw(renderer, _modelViewTransform, flags);
    for (; i < kids.size(); ++i)
        kids[i]->visit(renderer, _modelViewTransform, flags);

    _afterDrawCommand.init(_globalZOrder);
    _afterDrawCommand.clipEffect = engine::ClipEffect::Closes;
    renderer->addCommand(&_afterDrawCommand);

    director->popMatrix(engine::MatrixStackType::ModelView);
}

void GridView::onBeforeDraw() {
    engine::GLView* view = Director::getInstance()->getOpenGLView();
    if (!view || !view->isOpenGLReady()) return;
    // What the nested scissor returns is kept for onAfterDraw, which hands it back when this
    // grid's clipping ends.
    _parentScissor = view->beginNestedScissor(getViewRect());
}

void GridView::onAfterDraw() {
    engine::GLView* view = Director::getInstance()->getOpenGLView();
    if (!view || !view->isOpenGLReady()) return;
    view->endNestedScissor(_parentScissor);
}

// ---- touches ----

bool GridView::touchBegin(engine::Touch* touch, engine::Event*) {
    _longPressFired = false;
    Vec2 location = touch->getLocation();
    if (!isVisibleInTree() || !getViewRect().containsPoint(location)) return false;
    // Cells changed since the last draw must be in place before they are tested against the
    // finger.
    doLayout();
    stopAutoScroll();
    _touchedCell = nullptr;
    // Cells can overlap because of the shrink constants; the first hit in list order is taken,
    // which is the lowest index.
    for (Node* cell : _items) {
        Rect r(cell->convertToWorldSpace(Vec2::ZERO), cell->getContentSize());
        if (r.containsPoint(location)) {
            _touchedCell = cell;
            break;
        }
    }
    _movedDistance = 0;
    _velocity = Vec2::ZERO;
    // The point from which getAdjustDistance measures how far this touch has paged.
    _startPosition = _container->getPosition();
    if (_adapter && _touchedCell) _adapter->itemDown(_touchedCell);
    scheduleOnce([this](float dt) { longPressFired(dt); }, kLongPressDelay, kLongPressKey);
    // Claimed even when no cell was hit, so the grid can also be dragged by its gaps.
    return true;
}

void GridView::touchMove(engine::Touch* touch, engine::Event*) {
    Vec2 delta = touch->getDelta();
    // The last move's distance along the scroll axis; touchEnd leaves it to inertiaStep as the
    // starting velocity.
    _velocity = _direction == HORIZONTAL ? Vec2(delta.x, 0) : Vec2(0, delta.y);
    if (getViewRect().containsPoint(touch->getLocation()))
        handleMoveLogic(touch);
    else
        handleReleaseLogic(touch);
    if (_movedDistance <= kTapDistance) {
        // Path length is summed, not the distance from the start: 6 out and 6 back make 12 and end
        // the tap. The cell is told of it once, since it is forgotten right after.
        _movedDistance += delta.length();
        if (_movedDistance > kTapDistance) {
            if (_adapter && _touchedCell) _adapter->itemCancel(_touchedCell);
            unschedule(kLongPressKey);
            _touchedCell = nullptr;
        }
    }
}

void GridView::handleMoveLogic(engine::Touch* touch) {
    Vec2 delta = touch->getDelta();
    moveContainerBy(_direction == HORIZONTAL ? delta.x : delta.y);
    // handleReleaseLogic clears the flag, so a finger that leaves the view and comes back reports
    // DRAG_BEGIN again.
    if (!_dragging) {
        _dragging = true;
        scrollCallback(DRAG_BEGIN);
    } else {
        scrollCallback(DRAGGING);
    }
}

void GridView::handleReleaseLogic(engine::Touch*) {
    _dragging = false;
    countAdjustDistance();
}

void GridView::longPressFired(float) {
    if (_adapter && _touchedCell) {
        _adapter->itemLongClick(_touchedCell);
        // Remembered so that touchEnd leaves out the click. Without a cell or an adapter nothing
        // was delivered and the flag stays false.
        _longPressFired = true;
    }
}

void GridView::touchEnd(engine::Touch* touch, engine::Event*) {
    // The click callback may take the grid off the stage.
    engine::RefPtr<GridView> keep(this);
    scrollCallback(RELEASED);
    handleReleaseLogic(touch);
    unschedule(kLongPressKey);
    _movedDistance = 0;
    // Still set only if the finger stayed within the tap distance and the cell was not removed
    // meanwhile.
    if (Node* cell = _touchedCell) {
        // itemUp may remove the cell from the grid, and the click lookup still needs the pointer.
        engine::RefPtr<Node> keepCell(cell);
        if (_adapter) _adapter->itemUp(cell);
        if (_itemClickCallback && !_longPressFired) _itemClickCallback(this, _items.getIndex(cell) + 1);
    }
    _longPressFired = false;
    if (_inertia) schedule([this](float dt) { inertiaStep(dt); }, kInertiaKey);
    _touchedCell = nullptr;
}

void GridView::touchCancel(engine::Touch* touch, engine::Event*) {
    scrollCallback(RELEASED);
    unschedule(kLongPressKey);
    handleReleaseLogic(touch);
    // A cancelled touch gives the cell itemCancel in place of itemUp, with no click and no
    // inertia.
    if (_adapter && _touchedCell) _adapter->itemCancel(_touchedCell);
    _touchedCell = nullptr;
    _longPressFired = false;
}

// ---- inertia, bounce-back and auto-scroll ----

void GridView::inertiaStep(float) {
    _velocity = _velocity * kInertiaDamping;
    moveContainerBy(_direction == HORIZONTAL ? _velocity.x : _velocity.y);
    float p = axisPosition();
    bool slow = std::fabs(_velocity.x) <= kInertiaStop && std::fabs(_velocity.y) <= kInertiaStop;
    // The glide ends when it is slow or has run past a bound; the correction then brings the
    // container back or snaps it to a page.
    if (slow || p < _lowerBound || p > _upperBound) {
        unschedule(kInertiaKey);
        countAdjustDistance();
    }
}

void GridView::countAdjustDistance() {
    float p = axisPosition();
    if (p < _lowerBound || p > _upperBound) {
        // The sign gives the direction. With bounds 400 and 1000, a position of 350 gives 50 and
        // one of 1040 gives -40; dividing by the duration makes either take 0.3 seconds.
        float distance = p >= _lowerBound ? _upperBound - p : _lowerBound - p;
        startAutoScroll(distance, distance / kBounceDuration);
    } else if (_paging) {
        float distance = getAdjustDistance();
        startAutoScroll(distance, distance / kBounceDuration);
    }
}

float GridView::getAdjustDistance() const {
    float start = _direction == HORIZONTAL ? _startPosition.x : _startPosition.y;
    int d = static_cast<int>(axisPosition() - start);
    if (_snapLength <= 0) return 0;
    // Whole pages already passed are kept and only the rest is corrected. With a page of 600, a
    // move of 200 goes back by 200, one of 400 goes on by 200, and one of 700 goes back by 100 to
    // rest one page on.
    int r = std::abs(d) % _snapLength;
    if (r == 0) return 0;
    int sign = d < 0 ? -1 : 1;
    if (r < _snapLength / 2) return static_cast<float>(-sign * r);
    return static_cast<float>(sign * (_snapLength - r));
}

// Distance and speed must share their sign, as autoScroll tells the end of a run by it. A run in
// progress is replaced.
void GridView::startAutoScroll(float distance, float speed) {
    _autoScrolling = true;
    _autoScrollDistance = distance;
    _autoScrollSpeed = speed;
    _autoScrollAtOnce = false;
}

void GridView::stopAutoScroll() {
    // With no run of its own this grid must leave the shared flag alone, since another grid may be
    // in the middle of a run.
    if (!_autoScrolling) return;
    _autoScrolling = false;
    // A run cut short must not take the first-step report from the next one.
    s_autoScrollFirstStep = true;
}

void GridView::autoScroll(float dt) {
    if (s_autoScrollFirstStep) {
        s_autoScrollFirstStep = false;
        scrollCallback(AUTO_SCROLL_BEGIN);
    }
    float step = _autoScrollAtOnce ? _autoScrollDistance : _autoScrollSpeed * dt;
    _autoScrollDistance -= step;
    // The end is reached when the remainder hits zero or changes sign. A run of distance 0 ends on
    // its first step.
    bool ended = (step > 0 && _autoScrollDistance <= 0) || (step <= 0 && _autoScrollDistance >= 0);
    if (ended) {
        _autoScrolling = false;
        s_autoScrollFirstStep = true;
        // Cuts the last step to what was left: with 20 remaining and a step of 30 the remainder is
        // -10, and -10 + 30 gives 20.
        step = _autoScrollDistance + step;
    }
    moveContainerBy(step);
    scrollCallback(ended ? AUTO_SCROLL_END : AUTO_SCROLLING);
}

void GridView::scrollToLeftAndTop(float duration, bool jumpFirst) {
    _requestDuration = duration;
    _requestJumpFirst = jumpFirst;
    _requestTarget = 0;
    // Only noted here; update serves it later, and a newer request replaces one still waiting.
    _scrollRequestPending = true;
}

void GridView::scrollToRightAndBottom(float duration, bool jumpFirst) {
    _requestDuration = duration;
    _requestJumpFirst = jumpFirst;
    _requestTarget = 1;
    _scrollRequestPending = true;
}

void GridView::serveScrollRequest() {
    // The distances below depend on the content size, so pending cell changes are laid out first.
    doLayout();
    float remaining = 0;
    bool horizontal = _direction == HORIZONTAL;
    if (_requestTarget == 0) {
        // Jumps to the opposite end, so that the scroll then crosses the whole content. With a 400
        // high view and 1000 high content it starts at 1000 and has -600 to go.
        if (_requestJumpFirst) setContentOffset(getMaxOffset());
        // The limits at 0, here and below, leave nothing to scroll when the container is already
        // at or past the wanted end.
        if (horizontal)
            remaining = std::max(0.0f, -_container->getPositionX());
        else
            remaining = std::min(0.0f, _viewSize.height - _container->getPositionY());
    } else {
        if (_requestJumpFirst) setContentOffset(0);
        if (horizontal)
            remaining = std::min(0.0f, (_viewSize.width - _container->getContentSize().width) -
                                           _container->getPositionX());
        else
            remaining = std::max(0.0f, _container->getContentSize().height - _container->getPositionY());
    }
    if (_requestDuration > 0) {
        startAutoScroll(remaining, remaining / _requestDuration);
    } else {
        startAutoScroll(remaining, 0);
        // Must follow startAutoScroll, which clears it. The whole distance is then covered in a
        // single step, whatever the frame time.
        _autoScrollAtOnce = true;
    }
}

void GridView::update(float dt) {
    if (_scrollRequestPending) {
        // Holds a request made on an idle grid back for at least one update, so cells added right
        // after the call are counted when it is served.
        if (_frameCounter > 1) {
            _scrollRequestPending = false;
            _frameCounter = 0;
            serveScrollRequest();
        }
        ++_frameCounter;
    }
    // Comes after the request, so a scroll served in this update also takes its first step in it.
    if (_autoScrolling) autoScroll(dt);
}

void GridView::scrollCallback(ScrollState state) {
    if (_scrollCallback) _scrollCallback(state, getContentOffset());
}
