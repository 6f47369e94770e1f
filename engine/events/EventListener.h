/*
 * Defines the listener objects that carry callbacks for touches, keys and named custom events,
 * together with the state used to order and filter them. Subclasses fix their type and listener id
 * in the constructor and add their own callbacks, while the base class holds the flags, priority
 * and node. checkAvailable() reports whether the callbacks a listener cannot do without are set.
 * The setters just store a value: they do not sort or register anything, so that stays with the
 * caller.
 */
#pragma once

#include "engine/events/Event.h"

#include <functional>
#include <set>
#include <string>

namespace engine {

class Node;

class EventListener : public Ref {
public:
    enum class Type { TouchOneByOne, Keyboard, Custom };
    using ListenerID = std::string;

    Type getType() const { return _type; }
    const ListenerID& getListenerID() const { return _listenerID; }
    virtual bool checkAvailable() = 0;
    // Makes a new listener with the same callbacks. Overrides return their own class, so code that
    // holds the concrete type needs no cast.
    virtual EventListener* clone() = 0;

    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    void setPaused(bool paused) { _paused = paused; }
    bool isPaused() const { return _paused; }
    bool isRegistered() const { return _registered; }
    void setRegistered(bool r) { _registered = r; }
    int getFixedPriority() const { return _fixedPriority; }
    void setFixedPriority(int p) { _fixedPriority = p; }
    Node* getAssociatedNode() const { return _node; }
    void setAssociatedNode(Node* n) { _node = n; }

protected:
    EventListener(Type t, ListenerID id) : _type(t), _listenerID(std::move(id)) {}
    Type _type;
    // Listeners that share an id belong to the same group: one fixed id for touches, one for keys,
    // and one per event name for custom events.
    ListenerID _listenerID;
    bool _enabled = true;
    bool _paused = false;
    bool _registered = false;
    int _fixedPriority = 0;
    // Not owned: setAssociatedNode() stores the pointer without taking a reference.
    Node* _node = nullptr;
};

// Touches one finger at a time; a listener claims a finger by returning true from onTouchBegan.
class EventListenerTouchOneByOne : public EventListener {
public:
    static const std::string LISTENER_ID;
    static EventListenerTouchOneByOne* create();
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    void setSwallowTouches(bool swallow) { _swallow = swallow; }
    bool isSwallowTouches() const { return _swallow; }
    // onTouchBegan is required because its result decides whether a finger is claimed; the other
    // three callbacks do not count here.
    bool checkAvailable() override { return static_cast<bool>(onTouchBegan); }
    EventListenerTouchOneByOne* clone() override;

    // Fingers this listener claimed.
    std::set<Touch*> claimedTouches;

private:
    EventListenerTouchOneByOne() : EventListener(Type::TouchOneByOne, LISTENER_ID) {}
    bool _swallow = false;
};

class EventListenerKeyboard : public EventListener {
public:
    static const std::string LISTENER_ID;
    static EventListenerKeyboard* create();
    std::function<void(int keyCode, Event*)> onKeyPressed;
    std::function<void(int keyCode, Event*)> onKeyReleased;
    // One of the two is enough, so the other can be empty and has to be tested before it is
    // called.
    bool checkAvailable() override { return onKeyPressed || onKeyReleased; }
    EventListenerKeyboard* clone() override;

private:
    EventListenerKeyboard() : EventListener(Type::Keyboard, LISTENER_ID) {}
};

class EventListenerCustom : public EventListener {
public:
    static EventListenerCustom* create(const std::string& eventName,
                                       const std::function<void(EventCustom*)>& cb);
    bool checkAvailable() override { return static_cast<bool>(_callback); }
    EventListenerCustom* clone() override;
    void invoke(EventCustom* e) {
        // Calling an empty std::function throws std::bad_function_call, so a listener without a
        // callback ignores the event instead.
        if (_callback) _callback(e);
    }

private:
    // The prefix keeps event names apart from the fixed ids: an event called "__keyboard" gets
    // "custom:__keyboard" and cannot be mixed up with key listeners.
    explicit EventListenerCustom(const std::string& name) : EventListener(Type::Custom, "custom:" + name) {}
    std::function<void(EventCustom*)> _callback;
};

} // namespace engine
