/*
 * Defines the touch data and the event objects that EventDispatcher hands to listeners. Each event
 * carries a type tag, which the dispatcher reads to choose the subclass to cast to, and a stop
 * flag that a callback can set to end delivery. The events hold plain pointers to nodes, touches
 * and user data, so those must outlive the dispatch.
 */
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

#include <string>
#include <vector>

namespace engine {

class Node;

// One finger. Locations are in design points, origin bottom left; "in view" is frame pixels, origin top left.
class Touch : public Ref {
public:
    static Touch* create(int id, const Vec2& location, const Vec2& locationInView);
    int getID() const { return _id; }
    Vec2 getLocation() const { return _point; }
    Vec2 getPreviousLocation() const { return _prevPoint; }
    Vec2 getStartLocation() const { return _startPoint; }
    // Movement since the previous location, not since the start: from (10, 10) to (13, 14) gives
    // (3, 4).
    Vec2 getDelta() const { return _point - _prevPoint; }
    Vec2 getLocationInView() const { return _viewPoint; }
    Vec2 getPreviousLocationInView() const { return _prevViewPoint; }
    Vec2 getStartLocationInView() const { return _startViewPoint; }
    void setTouchInfo(int id, const Vec2& location, const Vec2& locationInView);

private:
    Touch() = default;
    int _id = 0;
    bool _started = false;
    Vec2 _point, _prevPoint, _startPoint;
    Vec2 _viewPoint, _prevViewPoint, _startViewPoint;
};

class Event : public Ref {
public:
    enum class Type { Touch, Keyboard, Custom, Unknown };
    Type getType() const { return _type; }
    void stopPropagation() { _stopped = true; }
    bool isStopped() const { return _stopped; }
    // The node whose listener is being called.
    Node* getCurrentTarget() const { return _currentTarget; }
    void setCurrentTarget(Node* n) { _currentTarget = n; }
    // Used between touches, so that stopping one finger does not stop the next one in the same
    // event.
    void resetStopped() { _stopped = false; }

protected:
    // The tag has to match the subclass, because the dispatcher casts on it without a runtime
    // check.
    explicit Event(Type t) : _type(t) {}
    Type _type;
    bool _stopped = false;
    Node* _currentTarget = nullptr;
};

class EventTouch : public Event {
public:
    // Began decides who owns a touch; the other three codes reach only listeners that claimed it
    // then.
    enum class EventCode { Began, Moved, Ended, Cancelled };
    EventTouch() : Event(Type::Touch) {}
    EventCode getEventCode() const { return _code; }
    const std::vector<Touch*>& getTouches() const { return _touches; }
    void setEventCode(EventCode c) { _code = c; }
    // Copies the pointers only and takes no reference to the touches.
    void setTouches(const std::vector<Touch*>& t) { _touches = t; }

private:
    EventCode _code = EventCode::Began;
    std::vector<Touch*> _touches;
};

class EventKeyboard : public Event {
public:
    // Numeric key codes as the game sees them; the back key is 6.
    enum class KeyCode : int { KEY_NONE = 0, KEY_BACK = 6, KEY_MENU = 15, KEY_ESCAPE = 6 };
    EventKeyboard(int keyCode, bool pressed) : Event(Type::Keyboard), _keyCode(keyCode), _pressed(pressed) {}
    // KEY_BACK and KEY_ESCAPE share the value 6, so a listener cannot tell them apart.
    int getKeyCode() const { return _keyCode; }
    bool isPressed() const { return _pressed; }

private:
    int _keyCode;
    bool _pressed;
};

class EventCustom : public Event {
public:
    explicit EventCustom(const std::string& name) : Event(Type::Custom), _name(name) {}
    const std::string& getEventName() const { return _name; }
    void* getUserData() const { return _userData; }
    void setUserData(void* d) { _userData = d; }

private:
    std::string _name;
    void* _userData = nullptr;
};

} // namespace engine
