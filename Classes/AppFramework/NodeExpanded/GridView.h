#pragma once

#include "engine/base/RefPtr.h"
#include "engine/base/Vector.h"
#include "engine/events/EventListener.h"
#include "engine/platform/GLView.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Scene.h"

#include <functional>

namespace engine {
class Event;
class Touch;
} // namespace engine

class GridView;

// What a grid calls on the object that fills it with cells. The grid knows only this interface:
// widgets/Adapter implements it and drives the grid (the knowledge runs from the adapter down to the grid).
class GridAdapter : public engine::Ref {
public:
    // The grid laid its cells out again: refresh every cell.
    virtual void refresh() = 0;
    virtual void itemDown(engine::Node* node) = 0;
    virtual void itemUp(engine::Node* node) = 0;
    virtual void itemCancel(engine::Node* node) = 0;
    virtual void itemLongClick(engine::Node* node) = 0;
    virtual GridView* getGrid() const = 0;
    // The grid is going away or took another adapter.
    virtual void detachGrid() = 0;
};

// Scrolling grid of item cells. Clips its content to its own rectangle, lays out the cells its adapter hands
// it in rows or columns, scrolls along one axis by dragging (with inertia and bounce-back) and turns touches
// on cells into down, up, cancel, long-press and click events. Cells are addressed by a 1-based index.
class GridView : public engine::Layer {
public:
    enum Direction { HORIZONTAL = 0, VERTICAL = 1 };

    enum ScrollState {
        DRAG_BEGIN = 0,        // first drag move of a touch
        AUTO_SCROLL_BEGIN = 1, // first step of an auto-scroll
        AUTO_SCROLLING = 2,    // further auto-scroll step
        DRAGGING = 3,          // further drag move
        AUTO_SCROLL_END = 4,   // last auto-scroll step
        RELEASED = 5,          // the touch was released or cancelled
    };

    using ItemClickCallback = std::function<void(GridView*, long)>;
    using ScrollCallback = std::function<void(ScrollState, float)>;

    static GridView* create(const engine::Size& viewSize);
    ~GridView() override;

    void visit(engine::Renderer* renderer, const engine::Mat4& parentTransform,
               uint32_t parentFlags) override;
    void update(float dt) override;

    virtual bool initWithSize(const engine::Size& viewSize);
    virtual bool touchBegin(engine::Touch* touch, engine::Event* event);
    virtual void touchMove(engine::Touch* touch, engine::Event* event);
    virtual void touchEnd(engine::Touch* touch, engine::Event* event);
    virtual void touchCancel(engine::Touch* touch, engine::Event* event);
    virtual void handleMoveLogic(engine::Touch* touch);
    virtual void handleReleaseLogic(engine::Touch* touch);

    // Horizontal: `count` rows; vertical: `count` columns.
    void setDirection(Direction direction, int count);
    Direction getDirection() const { return _direction; }
    // Gap between rows.
    void setVSpace(float gap);
    void setOnItemClick(const ItemClickCallback& callback) { _itemClickCallback = callback; }
    void setScrollCallback(const ScrollCallback& callback) { _scrollCallback = callback; }
    // Retains the adapter and releases the previous one (an adapter's constructor calls this).
    void setAdapter(GridAdapter* adapter);
    GridAdapter* getAdapter() const { return _adapter.get(); }

    // Appends a cell the grid does not hold yet.
    void addGridChild(engine::Node* node);
    void addGridChildren(const engine::Vector<engine::Node*>& nodes);
    void removeItem(engine::Node* node);
    // 1-based; none outside 1 .. cell count.
    engine::Node* getItemNode(long index) const;
    const engine::Vector<engine::Node*>& getItems() const { return _items; }
    // Lays the cells out again and has the adapter refresh every cell.
    void refresh();

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchListener.get() != nullptr; }

    // Animated scroll to the start (left or top) or the end (right or bottom), served by update() two or
    // three frames later. A later request replaces one not yet served. A duration of 0 or less moves at once.
    void scrollToLeftAndTop(float duration, bool jumpFirst);
    void scrollToRightAndBottom(float duration, bool jumpFirst);

    void setContentOffset(float offset);
    float getContentOffset() const;
    float getMaxOffset() const;
    // The visible rectangle in world coordinates.
    engine::Rect getViewRect() const;

    engine::Layer* getContainer() const { return _container; }
    const engine::Size& getViewSize() const { return _viewSize; }
    bool isAutoScrolling() const { return _autoScrolling; }
    // Lays the cells out now when they changed (visit does this before drawing).
    void doLayout();

protected:
    GridView() = default;

private:
    void onBeforeDraw();
    void onAfterDraw();
    void countRowAndCol();
    float getTotalWidth() const;
    float getTotalHeight() const;
    void updateAllItemsPosition();
    void layoutVertical();
    void layoutHorizontal();
    float axisPosition() const;
    void moveContainerBy(float distance);
    void inertiaStep(float dt);
    void countAdjustDistance();
    float getAdjustDistance() const;
    void startAutoScroll(float distance, float speed);
    void autoScroll(float dt);
    void stopAutoScroll();
    void serveScrollRequest();
    void scrollCallback(ScrollState state);
    void longPressFired(float dt);

    float _movedDistance = 0;
    engine::Node* _touchedCell = nullptr;
    ItemClickCallback _itemClickCallback;
    engine::CustomCommand _beforeDrawCommand;
    engine::CustomCommand _afterDrawCommand;
    engine::GLView::ScissorState _parentScissor; // what the scissor was before this grid

    bool _autoScrolling = false;
    float _autoScrollDistance = 0;
    int _snapLength = 0;
    float _autoScrollSpeed = 0;
    bool _autoScrollAtOnce = false;
    engine::Vec2 _velocity;
    engine::Vec2 _startPosition;
    bool _inertia = true;
    bool _paging = false;
    bool _movable = true;
    bool _dragging = false;
    bool _scrollRequestPending = false;
    int _frameCounter = 0;
    float _requestDuration = 0;
    bool _requestJumpFirst = false;
    int _requestTarget = 0;
    ScrollCallback _scrollCallback;
    bool _layoutDirty = false;
    int _rows = 1;
    int _columns = 1;
    float _upperBound = 0;
    float _lowerBound = 0;
    float _topMargin = 0, _leftMargin = 0, _rightMargin = 0, _bottomMargin = 0;
    float _columnGap = 0;
    float _rowGap = 0;
    engine::RefPtr<GridAdapter> _adapter;
    engine::Size _viewSize;
    engine::Layer* _container = nullptr;
    engine::Vector<engine::Node*> _items;
    // Retained: the dispatcher may drop it first (a director reset).
    engine::RefPtr<engine::EventListenerTouchOneByOne> _touchListener;
    Direction _direction = VERTICAL;
    int _horizontalOrder = 0;
    bool _longPressFired = false;
};
