/*
 * Scrolls content by moving one inner container inside a clipped panel; children added to the view
 * go into that container. Its position runs from minX and minY up to 0, and because y points up, y
 * = 0 shows the bottom of the content and y = minY shows the top. Fingers, glides and position
 * changes by code end in moveInnerContainer, which moves the bars and fires the events, while size
 * changes place the container directly and fire none. A press stops a running glide, moves shift
 * the content, and the release starts a bounce, a glide or nothing. Glides advance in update.
 */
#include "engine/ui/ScrollView.h"

#include "engine/base/Clock.h"
#include "engine/base/Scheduler.h"
#include "engine/events/Event.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {
// Points per second below which a release does not glide.
constexpr float kMinFlingSpeed = 50.0f;
// A finger resting this long before its release does not glide.
constexpr double kFlingRestSeconds = 0.1;
constexpr float kBarWidth = 4, kBarMargin = 2;
const Color3B kBarColor(52, 65, 87);
constexpr uint8_t kBarOpacity = 120;
} // namespace

// Until this has run the container and bars are null, which is why onSizeChanged and
// updateScrollBars check for them: Layout::init may already touch the size.
bool ScrollView::init() {
    if (!Layout::init()) return false;
    _innerContainer = Layout::create();
    if (!_innerContainer) return false;
    _innerContainer->setName("__inner_container");
    // The call must name Layout, because this class's own addChild would forward to the container
    // instead of adding the container here.
    Layout::addChild(_innerContainer, 1, _innerContainer->getName());
    for (Sprite** bar : {&_barV, &_barH}) {
        *bar = Sprite::create();
        if (!*bar) return false;
        (*bar)->setAnchorPoint(Vec2::ZERO);
        (*bar)->setColor(kBarColor);
        (*bar)->setOpacity(kBarOpacity);
        // Protected children stay out of the content, and order 100 puts the bars above the
        // container at order 1.
        addProtectedChild(*bar, 100);
    }
    setClippingEnabled(true);
    setTouchEnabled(true);
    updateScrollBars();
    return true;
}

void ScrollView::setDirection(Direction direction) {
    _direction = direction;
    updateScrollBars();
}

void ScrollView::setScrollBarEnabled(bool enabled) {
    _scrollBarEnabled = enabled;
    updateScrollBars();
}

// Recomputes visibility, length and place of both bars from scratch, so it has to follow any
// change of size, position, direction or the enabled flag. A bar shows only if its axis scrolls
// and the content is larger than the view.
void ScrollView::updateScrollBars() {
    if (!_barV || !_barH) return;
    const Size& view = _contentSize;
    const Size& inner = _innerContainer->getContentSize();
    const Vec2& pos = _innerContainer->getPosition();
    bool vertical = _direction == Direction::VERTICAL || _direction == Direction::BOTH;
    bool horizontal = _direction == Direction::HORIZONTAL || _direction == Direction::BOTH;
    bool showV = _scrollBarEnabled && vertical && inner.height > view.height;
    bool showH = _scrollBarEnabled && horizontal && inner.width > view.width;
    _barV->setVisible(showV);
    _barH->setVisible(showH);
    if (showV) {
        float track = view.height - 2 * kBarMargin;
        // The bar takes the share of the track that the view takes of the content: a view of 200
        // over content of 500 gives a track of 196 and a length of 78.4. The lower limit keeps it
        // visible for very long content.
        float length = std::max(kBarWidth, track * view.height / inner.height);
        // Shown share from the top: 0 at the top, 1 at the bottom.
        float done = minY() < 0 ? 1 - clampf(pos.y / minY(), 0, 1) : 0;
        _barV->setTextureRect(Rect(0, 0, kBarWidth, length));
        // At the top done is 0, so in that example the bar starts at 2 + 117.6 and ends at 198,
        // one margin below the upper edge. The clamp on done holds the bar at its end while the
        // content is pulled beyond the range.
        _barV->setPosition(view.width - kBarMargin - kBarWidth, kBarMargin + (track - length) * (1 - done));
    }
    if (showH) {
        float track = view.width - 2 * kBarMargin;
        float length = std::max(kBarWidth, track * view.width / inner.width);
        float done = minX() < 0 ? clampf(pos.x / minX(), 0, 1) : 0;
        _barH->setTextureRect(Rect(0, 0, length, kBarWidth));
        _barH->setPosition(kBarMargin + (track - length) * done, kBarMargin);
    }
}

// ---- sizes and positions ----

float ScrollView::minX() const {
    // The lowest allowed x: a view 200 wide over content 500 wide gives -300. Content that fits
    // gives 0, which leaves a single valid position.
    return std::min(0.f, _contentSize.width - _innerContainer->getContentSize().width);
}

float ScrollView::minY() const {
    return std::min(0.f, _contentSize.height - _innerContainer->getContentSize().height);
}

// Anything meant to come to rest goes through this range; only a drag with bounce on may leave it.
Vec2 ScrollView::clampToRange(const Vec2& p) const {
    return Vec2(clampf(p.x, minX(), 0.f), clampf(p.y, minY(), 0.f));
}

bool ScrollView::isOutOfRange(const Vec2& p) const {
    return clampToRange(p) != p;
}

// Drops the part of a finger move along an axis that does not scroll. Scrolling by code does not
// pass through here, so it can move the content on any axis.
Vec2 ScrollView::restrict(const Vec2& delta) const {
    switch (_direction) {
    case Direction::NONE:
        return Vec2::ZERO;
    case Direction::VERTICAL:
        return Vec2(0, delta.y);
    case Direction::HORIZONTAL:
        return Vec2(delta.x, 0);
    case Direction::BOTH:
        break;
    }
    return delta;
}

const Size& ScrollView::getInnerContainerSize() const {
    return _innerContainer->getContentSize();
}

const Vec2& ScrollView::getInnerContainerPosition() const {
    return _innerContainer->getPosition();
}

// The container is never made smaller than the view. Its top edge stays where it was, so content
// growing downwards does not jump: with a view of 200, a height of 300 at y -100 has its top at
// 200, and growing to 500 moves y to -300 with the top still at 200. No scroll events fire.
void ScrollView::setInnerContainerSize(const Size& size) {
    Size old = _innerContainer->getContentSize();
    Size s(std::max(size.width, _contentSize.width), std::max(size.height, _contentSize.height));
    Vec2 pos = _innerContainer->getPosition();
    float top = pos.y + old.height;
    _innerContainer->setContentSize(s);
    pos.y = top - s.height;
    _innerContainer->setPosition(clampToRange(pos));
    updateScrollBars();
}

// Clamps and fires events like any other move, but does not stop a running glide, whose next
// update would put its own position back.
void ScrollView::setInnerContainerPosition(const Vec2& position) {
    moveInnerContainer(clampToRange(position));
}

void ScrollView::setContentSize(const Size& size) {
    Layout::setContentSize(size);
}

void ScrollView::onSizeChanged() {
    Layout::onSizeChanged();
    if (!_innerContainer) return;
    // A new view size shows the top of the content.
    Size inner = _innerContainer->getContentSize();
    // The container grows with the view but does not shrink with it: content of 300 in a view
    // enlarged to 400 becomes 400 and remains so when the view gets smaller again.
    Size s(std::max(inner.width, _contentSize.width), std::max(inner.height, _contentSize.height));
    _innerContainer->setContentSize(s);
    Vec2 pos(_innerContainer->getPosition().x, _contentSize.height - s.height);
    _innerContainer->setPosition(clampToRange(pos));
    updateScrollBars();
}

// Does not clamp, since a drag may go beyond the ends; callers clamp where they need to. An
// unchanged position returns early and fires nothing.
void ScrollView::moveInnerContainer(const Vec2& position) {
    Vec2 old = _innerContainer->getPosition();
    if (position == old) return;
    _innerContainer->setPosition(position);
    updateScrollBars();
    fire(EventType::SCROLLING);
    fire(EventType::CONTAINER_MOVED);
    float mx = minX(), my = minY();
    // Comparing old and new positions makes an end event fire on arrival and not again while the
    // content stays at or beyond that end. With my = -300, a move from -290 to -300 fires
    // SCROLL_TO_TOP; going on to -310 does not.
    if (position.y < old.y && position.y <= my && old.y > my) fire(EventType::SCROLL_TO_TOP);
    if (position.y > old.y && position.y >= 0 && old.y < 0) fire(EventType::SCROLL_TO_BOTTOM);
    if (position.x > old.x && position.x >= 0 && old.x < 0) fire(EventType::SCROLL_TO_LEFT);
    if (position.x < old.x && position.x <= mx && old.x > mx) fire(EventType::SCROLL_TO_RIGHT);
}

void ScrollView::fire(EventType type) {
    if (!_eventCallback) return;
    // The callback may remove this view or replace the callback itself. The retain keeps the view
    // alive during the call, and the local copy keeps the running function from being destroyed.
    retain();
    EventCallback callback = _eventCallback;
    callback(this, type);
    release();
}

// ---- scrolling by code ----

void ScrollView::startAutoScroll(const Vec2& target, float time, bool attenuated) {
    Vec2 dest = clampToRange(target);
    if (time <= 0) {
        stopAutoScroll();
        moveInnerContainer(dest);
        return;
    }
    _autoScrolling = true;
    _autoIsBounce = false;
    _autoAttenuated = attenuated;
    _autoStart = _innerContainer->getPosition();
    _autoTarget = dest;
    _autoDuration = time;
    _autoElapsed = 0;
    if (_scheduler && !_scheduler->isUpdateScheduled(this)) scheduleUpdate();
}

// The content stays where it is and no AUTOSCROLL_ENDED fires. The update stays scheduled and
// returns early while no glide runs.
void ScrollView::stopAutoScroll() {
    _autoScrolling = false;
}

void ScrollView::update(float dt) {
    if (!_autoScrolling) return;
    _autoElapsed += dt;
    // The small tolerance finishes the glide when the summed frame times fall just short of the
    // duration through rounding, instead of spending one more frame.
    double t = _autoElapsed + 1e-6 >= _autoDuration ? 1.0 : _autoElapsed / _autoDuration;
    if (t >= 1.0) {
        // Cleared before the move and the event, so a callback can start a new glide without it
        // being switched off here. The last step uses the target itself and not an interpolated
        // value.
        _autoScrolling = false;
        moveInnerContainer(_autoTarget);
        fire(EventType::AUTOSCROLL_ENDED);
        return;
    }
    float e = static_cast<float>(t);
    // Cubic ease-out: half the time covers 1 - 0.125 = 0.875 of the way. Its slope at the start is
    // 3, which is where the division by 3 in the fling distance comes from.
    if (_autoAttenuated) e = 1 - std::pow(1 - e, 3.f);
    moveInnerContainer(_autoStart + (_autoTarget - _autoStart) * e);
}

void ScrollView::onEnter() {
    Layout::onEnter();
    // The check avoids scheduling a second time when startAutoScroll has already done so.
    if (_scheduler && !_scheduler->isUpdateScheduled(this)) scheduleUpdate();
}

void ScrollView::scrollToBottom(float time, bool attenuated) {
    startAutoScroll(Vec2(getInnerContainerPosition().x, 0), time, attenuated);
}

// The top lies at minY because y points up. The x is read now and kept as the target, so any
// sideways glide is replaced.
void ScrollView::scrollToTop(float time, bool attenuated) {
    startAutoScroll(Vec2(getInnerContainerPosition().x, minY()), time, attenuated);
}

void ScrollView::scrollToLeft(float time, bool attenuated) {
    startAutoScroll(Vec2(0, getInnerContainerPosition().y), time, attenuated);
}

void ScrollView::scrollToRight(float time, bool attenuated) {
    startAutoScroll(Vec2(minX(), getInnerContainerPosition().y), time, attenuated);
}

void ScrollView::scrollToTopLeft(float time, bool attenuated) {
    startAutoScroll(Vec2(0, minY()), time, attenuated);
}

void ScrollView::scrollToTopRight(float time, bool attenuated) {
    startAutoScroll(Vec2(minX(), minY()), time, attenuated);
}

void ScrollView::scrollToBottomLeft(float time, bool attenuated) {
    startAutoScroll(Vec2(0, 0), time, attenuated);
}

void ScrollView::scrollToBottomRight(float time, bool attenuated) {
    startAutoScroll(Vec2(minX(), 0), time, attenuated);
}

void ScrollView::scrollToPercentVertical(float percent, float time, bool attenuated) {
    float p = clampf(percent, 0, 100) / 100.f;
    // Percent counts from the top while y counts from the bottom, hence 1 - p: with minY at -300,
    // 25 percent goes to -225. The horizontal version needs no such turn, as x = 0 is already the
    // left end.
    startAutoScroll(Vec2(getInnerContainerPosition().x, minY() * (1 - p)), time, attenuated);
}

void ScrollView::scrollToPercentHorizontal(float percent, float time, bool attenuated) {
    float p = clampf(percent, 0, 100) / 100.f;
    startAutoScroll(Vec2(minX() * p, getInnerContainerPosition().y), time, attenuated);
}

void ScrollView::scrollToPercentBothDirection(const Vec2& percent, float time, bool attenuated) {
    float px = clampf(percent.x, 0, 100) / 100.f, py = clampf(percent.y, 0, 100) / 100.f;
    startAutoScroll(Vec2(minX() * px, minY() * (1 - py)), time, attenuated);
}

void ScrollView::jumpToBottom() {
    scrollToBottom(0, false);
}

void ScrollView::jumpToTop() {
    scrollToTop(0, false);
}

void ScrollView::jumpToLeft() {
    scrollToLeft(0, false);
}

void ScrollView::jumpToRight() {
    scrollToRight(0, false);
}

void ScrollView::jumpToTopLeft() {
    scrollToTopLeft(0, false);
}

void ScrollView::jumpToTopRight() {
    scrollToTopRight(0, false);
}

void ScrollView::jumpToBottomLeft() {
    scrollToBottomLeft(0, false);
}

void ScrollView::jumpToBottomRight() {
    scrollToBottomRight(0, false);
}

void ScrollView::jumpToPercentVertical(float percent) {
    scrollToPercentVertical(percent, 0, false);
}

void ScrollView::jumpToPercentHorizontal(float percent) {
    scrollToPercentHorizontal(percent, 0, false);
}

void ScrollView::jumpToPercentBothDirection(const Vec2& percent) {
    scrollToPercentBothDirection(percent, 0, false);
}

float ScrollView::getScrolledPercentVertical() const {
    float my = minY();
    // Content that fits has no range, so this returns 0 and avoids dividing by zero. The result is
    // not clamped: during a pull past an end it lies below 0 or above 100.
    if (my >= 0) return 0;
    return (1 - getInnerContainerPosition().y / my) * 100.f;
}

float ScrollView::getScrolledPercentHorizontal() const {
    float mx = minX();
    if (mx >= 0) return 0;
    return getInnerContainerPosition().x / mx * 100.f;
}

// ---- scrolling by the finger ----

bool ScrollView::scrollChildren(const Vec2& rawDelta) {
    Vec2 delta = restrict(rawDelta);
    if (delta == Vec2::ZERO) return true;
    Vec2 pos = getInnerContainerPosition();
    Vec2 next = pos + delta;
    bool full = true;
    if (_bounceEnabled) {
        // Beyond an end the content follows the finger at half speed.
        Vec2 clamped = clampToRange(next);
        Vec2 over = next - clamped;
        if (over != Vec2::ZERO) {
            Vec2 inside = clampToRange(pos);
            // How far the content was already out before this move, so that distance is not halved
            // a second time. From y = -10 a move of 30 would reach 20; 20 of it is new overshoot,
            // so the content stops at 10.
            Vec2 overBefore = pos - inside;
            auto damp = [](float before, float overNow) {
                // Only the part of the move that lies beyond the end is halved.
                float fresh = overNow - before;
                if ((overNow > 0 && fresh > 0) || (overNow < 0 && fresh < 0)) return before + fresh * 0.5f;
                // Moving back towards the range runs at full speed.
                return overNow;
            };
            next = clamped + Vec2(damp(overBefore.x, over.x), damp(overBefore.y, over.y));
        }
    } else {
        Vec2 clamped = clampToRange(next);
        full = clamped == next;
        next = clamped;
    }
    moveInnerContainer(next);
    return full;
}

void ScrollView::gatherTouchMove(const Vec2& delta) {
    double now = Clock::getInstance()->monotonic();
    // The time stored is the gap since the previous move, or since the press for the first one.
    // Old entries are dropped, so the release speed reflects the latest part of the gesture.
    _touchMoves.push_back({delta, static_cast<float>(now - _lastMoveTime)});
    _lastMoveTime = now;
    while (_touchMoves.size() > kTouchMoveHistory)
        _touchMoves.pop_front();
}

// A touch catches gliding content at once. If it stops a bounce halfway, the content stays out of
// range until the release starts a new bounce. The clock is set here so that the first move has a
// valid interval.
void ScrollView::handlePressLogic(Touch*) {
    stopAutoScroll();
    _scrolling = false;
    _touchMoves.clear();
    _lastMoveTime = Clock::getInstance()->monotonic();
}

void ScrollView::handleMoveLogic(Touch* touch) {
    // Both points are converted to node space, so a scaled or rotated view still follows the
    // finger in its own units.
    Vec2 now = convertToNodeSpace(touch->getLocation());
    Vec2 prev = convertToNodeSpace(touch->getPreviousLocation());
    Vec2 delta = restrict(now - prev);
    // Begins with the first move and not the press, so a plain tap fires neither SCROLLING_BEGAN
    // nor SCROLLING_ENDED.
    if (!_scrolling) {
        _scrolling = true;
        fire(EventType::SCROLLING_BEGAN);
    }
    scrollChildren(delta);
    // Records the finger's movement, not the distance the content actually moved, which may have
    // been damped or clamped.
    gatherTouchMove(delta);
}

void ScrollView::handleReleaseLogic(Touch*) {
    bool wasScrolling = _scrolling;
    _scrolling = false;
    Vec2 pos = getInnerContainerPosition();
    // A pull past an end takes precedence over a fling, so the content returns instead of gliding
    // on.
    if (isOutOfRange(pos)) {
        startBounceBack();
    } else if (_inertiaEnabled && !_touchMoves.empty() &&
               Clock::getInstance()->monotonic() - _lastMoveTime <= kFlingRestSeconds) {
        Vec2 total;
        float seconds = 0;
        for (const TouchMove& m : _touchMoves) {
            total += m.delta;
            seconds += m.seconds;
        }
        // Avoids a division by zero when all recorded moves share one time stamp. Otherwise the
        // speed is an average: 60 points in 0.1 seconds make 600 points per second.
        if (seconds > 0) {
            Vec2 speed = total / seconds;
            if (speed.length() >= kMinFlingSpeed) {
                // An eased glide whose starting speed is the finger's: distance = speed * duration / 3.
                startAutoScroll(pos + speed * (kInertiaDuration / 3.f), kInertiaDuration, true);
            }
        }
    }
    _touchMoves.clear();
    if (wasScrolling) fire(EventType::SCROLLING_ENDED);
}

// Fires an event for each end the content has passed, then glides to the nearest valid position.
// The events come first, so a glide started by their callback is replaced by the bounce.
void ScrollView::startBounceBack() {
    Vec2 pos = getInnerContainerPosition();
    Vec2 dest = clampToRange(pos);
    if (dest == pos) return;
    if (pos.y < dest.y) fire(EventType::BOUNCE_TOP);
    if (pos.y > dest.y) fire(EventType::BOUNCE_BOTTOM);
    if (pos.x > dest.x) fire(EventType::BOUNCE_LEFT);
    if (pos.x < dest.x) fire(EventType::BOUNCE_RIGHT);
    startAutoScroll(dest, kBounceBackDuration, true);
    // Has to follow startAutoScroll, which resets the flag.
    _autoIsBounce = true;
}

// ---- touches ----

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
    // If the panel refuses the touch, the scroll state is left alone and a running glide goes on.
    if (!Layout::onTouchBegan(touch, event)) return false;
    handlePressLogic(touch);
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
    Layout::onTouchMoved(touch, event);
    handleMoveLogic(touch);
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
    Layout::onTouchEnded(touch, event);
    handleReleaseLogic(touch);
}

// A cancelled touch ends like a lifted finger; otherwise content pulled past an end would be left
// there.
void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
    Layout::onTouchCancelled(touch, event);
    handleReleaseLogic(touch);
}

// Handles touches reported by another widget, the sender. They go through the same press, move and
// release steps as direct touches, but moves count only once the finger is far enough from its
// start, so a slightly shaky tap on a button does not scroll.
void ScrollView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    if (!_enabled || !_touchEnabled) return;
    switch (type) {
    case TouchEventType::BEGAN:
        _childTouchIsDrag = false;
        handlePressLogic(touch);
        break;
    case TouchEventType::MOVED:
        // Once set, the flag holds until the touch ends, even if the finger returns to its start.
        // The distance covered before that is not made up, as handleMoveLogic uses the latest step
        // only.
        if (!_childTouchIsDrag &&
            touch->getLocation().distance(touch->getStartLocation()) > kChildFocusCancelOffset)
            _childTouchIsDrag = true;
        if (_childTouchIsDrag) {
            // Takes away the pressed look, since the gesture is now a scroll.
            sender->setHighlighted(false);
            handleMoveLogic(touch);
        }
        break;
    case TouchEventType::ENDED:
    case TouchEventType::CANCELLED:
        handleReleaseLogic(touch);
        _childTouchIsDrag = false;
        break;
    }
}

// ---- children ----

void ScrollView::addChild(Node* child) {
    _innerContainer->addChild(child);
}

void ScrollView::addChild(Node* child, int localZOrder) {
    _innerContainer->addChild(child, localZOrder);
}

void ScrollView::addChild(Node* child, int localZOrder, int tag) {
    _innerContainer->addChild(child, localZOrder, tag);
}

void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
    _innerContainer->addChild(child, localZOrder, name);
}

void ScrollView::removeChild(Node* child, bool cleanup) {
    // The container itself cannot be removed this way; the other methods use it without checking
    // for null.
    if (child == _innerContainer) return;
    _innerContainer->removeChild(child, cleanup);
}

// Empties the container but leaves its size and position as they are, so the scroll range does not
// change.
void ScrollView::removeAllChildren() {
    _innerContainer->removeAllChildren();
}

void ScrollView::removeAllChildrenWithCleanup(bool cleanup) {
    _innerContainer->removeAllChildrenWithCleanup(cleanup);
}

Node* ScrollView::getChildByTag(int tag) const {
    return _innerContainer->getChildByTag(tag);
}

Node* ScrollView::getChildByName(const std::string& name) const {
    return _innerContainer->getChildByName(name);
}

} // namespace engine::ui
