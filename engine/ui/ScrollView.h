#pragma once

#include "engine/ui/Layout.h"

#include <deque>

namespace engine::ui {

// A clipping panel that shows part of a larger inner container and moves it by the finger or by code.
//
// The inner container's lower-left corner sits at its position in the view; the container is at least as
// large as the view. Positions range from (view - inner) to 0 on each axis: y = view height - inner height
// shows the top, y = 0 the bottom; x = 0 shows the left end, x = view width - inner width the right end.
// Vertical percent 0 is the top and 100 the bottom; horizontal percent 0 is the left and 100 the right.
//
// Dragging moves the content along the scroll direction; with bounce on it can be pulled beyond an end (at
// half speed) and springs back on release; with inertia on a release keeps it gliding from the speed of the
// recent moves (the last six moves and the seconds between them). Touches that begin on a widget inside
// reach the scroll view too: once the finger has moved more than a few points the scroll view drags and the
// inner widget loses its highlight (its release then reports CANCELLED).
// Children added to the scroll view go to the inner container; getChildren and the lookups see them there.
class ScrollView : public Layout {
public:
    enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };
    enum class EventType {
        SCROLL_TO_TOP,
        SCROLL_TO_BOTTOM,
        SCROLL_TO_LEFT,
        SCROLL_TO_RIGHT,
        SCROLLING,
        BOUNCE_TOP,
        BOUNCE_BOTTOM,
        BOUNCE_LEFT,
        BOUNCE_RIGHT,
        CONTAINER_MOVED,
        SCROLLING_BEGAN,
        SCROLLING_ENDED,
        AUTOSCROLL_ENDED,
    };
    using EventCallback = std::function<void(Ref* sender, EventType type)>;
    struct TouchMove {
        Vec2 delta;
        float seconds = 0; // since the move before it
    };
    static constexpr size_t kTouchMoveHistory = 6;
    // Finger travel (points) after which a touch on an inner widget becomes a drag of the scroll view.
    static constexpr float kChildFocusCancelOffset = 5.0f;
    static constexpr float kBounceBackDuration = 0.3f;
    static constexpr float kInertiaDuration = 1.0f;

    ENGINE_CREATE_FUNC(ScrollView)
    bool init() override;

    void setDirection(Direction direction);
    Direction getDirection() const { return _direction; }
    Sprite* getVerticalScrollBar() const { return _barV; }
    Sprite* getHorizontalScrollBar() const { return _barH; }

    Layout* getInnerContainer() const { return _innerContainer; }
    // Grown to at least the view's size; the content's top edge stays where it was.
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    // Clamped to the scroll range.
    void setInnerContainerPosition(const Vec2& position);
    const Vec2& getInnerContainerPosition() const;
    void setContentSize(const Size& size) override;

    // Animated scrolls over `time` seconds, slowing towards the end when attenuated. 0 s jumps.
    void scrollToBottom(float time, bool attenuated);
    void scrollToTop(float time, bool attenuated);
    void scrollToLeft(float time, bool attenuated);
    void scrollToRight(float time, bool attenuated);
    void scrollToTopLeft(float time, bool attenuated);
    void scrollToTopRight(float time, bool attenuated);
    void scrollToBottomLeft(float time, bool attenuated);
    void scrollToBottomRight(float time, bool attenuated);
    void scrollToPercentVertical(float percent, float time, bool attenuated);
    void scrollToPercentHorizontal(float percent, float time, bool attenuated);
    void scrollToPercentBothDirection(const Vec2& percent, float time, bool attenuated);
    void jumpToBottom();
    void jumpToTop();
    void jumpToLeft();
    void jumpToRight();
    void jumpToTopLeft();
    void jumpToTopRight();
    void jumpToBottomLeft();
    void jumpToBottomRight();
    void jumpToPercentVertical(float percent);
    void jumpToPercentHorizontal(float percent);
    void jumpToPercentBothDirection(const Vec2& percent);
    float getScrolledPercentVertical() const;
    float getScrolledPercentHorizontal() const;
    void stopAutoScroll();
    bool isAutoScrolling() const { return _autoScrolling; }
    // A finger is dragging the content.
    bool isScrolling() const { return _scrolling; }

    void setBounceEnabled(bool enabled) { _bounceEnabled = enabled; }
    bool isBounceEnabled() const { return _bounceEnabled; }
    void setInertiaScrollEnabled(bool enabled) { _inertiaEnabled = enabled; }
    bool isInertiaScrollEnabled() const { return _inertiaEnabled; }
    // Thin bars along the right and bottom edges that show which part of the content is in view.
    void setScrollBarEnabled(bool enabled);
    bool isScrollBarEnabled() const { return _scrollBarEnabled; }

    // Replaces the earlier listener; an empty function removes it.
    void addEventListener(const EventCallback& callback) { _eventCallback = callback; }

    // The finger's part: press stops any glide and starts a new move history; move drags the content by the
    // finger's delta in the view's space along the direction; release glides (inertia) or springs back.
    virtual void handlePressLogic(Touch* touch);
    virtual void handleMoveLogic(Touch* touch);
    virtual void handleReleaseLogic(Touch* touch);
    // Moves the content by the delta (restricted to the direction). Without bounce it stops at the ends; with
    // bounce it goes beyond them at half the delta. Returns false when the move was cut short at an end.
    bool scrollChildren(const Vec2& delta);
    // Records a move and the seconds since the previous recorded one; keeps the most recent six.
    void gatherTouchMove(const Vec2& delta);
    const std::deque<TouchMove>& getTouchMoveHistory() const { return _touchMoves; }

    // Children of the inner container.
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    Node* getChildByTag(int tag) const override;
    Node* getChildByName(const std::string& name) const override;
    const Vector<Node*>& getChildren() const { return _innerContainer->getChildren(); }
    Vector<Node*>& getChildren() { return _innerContainer->getChildren(); }
    ssize_t getChildrenCount() const { return _innerContainer->getChildrenCount(); }

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;
    void onEnter() override;
    void update(float dt) override;

protected:
    ScrollView() = default;
    void onSizeChanged() override;
    // Scroll range of the container's position.
    float minX() const;
    float minY() const;
    Vec2 clampToRange(const Vec2& p) const;
    bool isOutOfRange(const Vec2& p) const;
    Vec2 restrict(const Vec2& delta) const;
    // Sets the position and reports the move and any end reached.
    void moveInnerContainer(const Vec2& position);
    void startAutoScroll(const Vec2& target, float time, bool attenuated);
    void startBounceBack();
    void fire(EventType type);
    void updateScrollBars();

    Layout* _innerContainer = nullptr;
    Sprite* _barV = nullptr;
    Sprite* _barH = nullptr;
    Direction _direction = Direction::VERTICAL;
    bool _bounceEnabled = false;
    bool _inertiaEnabled = true;
    bool _scrollBarEnabled = true;
    EventCallback _eventCallback;

    bool _scrolling = false;
    bool _childTouchIsDrag = false;
    std::deque<TouchMove> _touchMoves;
    double _lastMoveTime = 0;

    bool _autoScrolling = false;
    bool _autoAttenuated = false;
    bool _autoIsBounce = false;
    Vec2 _autoStart, _autoTarget;
    double _autoDuration = 0, _autoElapsed = 0;
};

} // namespace engine::ui
