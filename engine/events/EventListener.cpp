/*
 * Builds touches and listeners, copies listeners and tracks how a touch moves. The create
 * functions call autorelease() on the new object before returning it. A clone takes over the
 * callbacks and, where there is one, the swallow flag or the event id; its enabled, paused,
 * registered, priority and node state stay at the defaults, so a copy starts out unregistered.
 */
#include "engine/events/EventListener.h"

#include <new>

namespace engine {

const std::string EventListenerTouchOneByOne::LISTENER_ID = "__touch_one_by_one";
const std::string EventListenerKeyboard::LISTENER_ID = "__keyboard";

Touch* Touch::create(int id, const Vec2& location, const Vec2& locationInView) {
    auto* t = new (std::nothrow) Touch();
    t->setTouchInfo(id, location, locationInView);
    t->autorelease();
    return t;
}

// Shifts the current point into the previous one before storing the new one. The first call has no
// earlier point, so previous, current and start are all equal and the first delta is zero. With x
// = 10 and then x = 14, previous is 10, current 14 and start stays 10.
void Touch::setTouchInfo(int id, const Vec2& location, const Vec2& locationInView) {
    _id = id;
    _prevPoint = _started ? _point : location;
    _prevViewPoint = _started ? _viewPoint : locationInView;
    _point = location;
    _viewPoint = locationInView;
    if (!_started) {
        _startPoint = location;
        _startViewPoint = locationInView;
        _started = true;
    }
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* l = new (std::nothrow) EventListenerTouchOneByOne();
    l->autorelease();
    return l;
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::clone() {
    // claimedTouches is left out: fingers claimed by the original stay with it, and the copy
    // begins with none.
    auto* l = create();
    l->onTouchBegan = onTouchBegan;
    l->onTouchMoved = onTouchMoved;
    l->onTouchEnded = onTouchEnded;
    l->onTouchCancelled = onTouchCancelled;
    l->_swallow = _swallow;
    return l;
}

EventListenerKeyboard* EventListenerKeyboard::create() {
    auto* l = new (std::nothrow) EventListenerKeyboard();
    l->autorelease();
    return l;
}

EventListenerKeyboard* EventListenerKeyboard::clone() {
    auto* l = create();
    l->onKeyPressed = onKeyPressed;
    l->onKeyReleased = onKeyReleased;
    return l;
}

EventListenerCustom* EventListenerCustom::create(const std::string& eventName,
                                                 const std::function<void(EventCustom*)>& cb) {
    auto* l = new (std::nothrow) EventListenerCustom(eventName);
    l->_callback = cb;
    l->autorelease();
    return l;
}

EventListenerCustom* EventListenerCustom::clone() {
    auto* l = new (std::nothrow) EventListenerCustom("");
    // The id already carries its "custom:" prefix, so it is copied whole; sending it through the
    // constructor would prefix it twice.
    l->_listenerID = _listenerID;
    l->_callback = _callback;
    l->autorelease();
    return l;
}

} // namespace engine
