#pragma once

#include "engine/events/EventListener.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Node;

// Delivers touches, keys and custom events to listeners.
// Order: fixed priority < 0 (lowest first), then scene-graph listeners (the node drawn on top first),
// then fixed priority > 0 (lowest first). Listeners may be added or removed from inside a callback:
// additions take part from the next dispatch, removals at once.
class EventDispatcher : public Ref {
public:
    EventDispatcher();
    ~EventDispatcher() override;

    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
    EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                                const std::function<void(EventCustom*)>& callback);

    void removeEventListener(EventListener* listener);
    void removeEventListenersForType(EventListener::Type type);
    void removeEventListenersForTarget(Node* target, bool recursive = false);
    void removeCustomEventListeners(const std::string& eventName);
    void removeAllEventListeners();

    void pauseEventListenersForTarget(Node* target, bool recursive = false);
    void resumeEventListenersForTarget(Node* target, bool recursive = false);

    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

    void dispatchEvent(Event* event);
    void dispatchCustomEvent(const std::string& eventName, void* userData = nullptr);
    bool hasEventListener(const EventListener::ListenerID& id) const;
    // Listeners currently registered for a node.
    std::vector<EventListener*> getListenersForTarget(Node* target) const;

private:
    void addListener(EventListener* listener);
    std::vector<EventListener*> sortedListeners(const EventListener::ListenerID& id);
    void dispatchTouchEvent(EventTouch* event);
    void applyPending();
    void forceRemove(EventListener* listener);

    std::unordered_map<EventListener::ListenerID, std::vector<EventListener*>> _listeners;
    std::vector<EventListener*> _toAdd;
    int _inDispatch = 0;
    bool _enabled = true;
};

// Named notifications with observers, separate from input events.
class NotificationCenter {
public:
    using Callback = std::function<void(Ref* object)>;
    static NotificationCenter* getInstance();

    // A second observer with the same target and name is ignored.
    void addObserver(Ref* target, const Callback& callback, const std::string& name, Ref* sender = nullptr);
    template <class T>
    void addObserver(T* target, void (T::*selector)(Ref*), const std::string& name, Ref* sender = nullptr) {
        addObserver(
            target, [target, selector](Ref* o) { (target->*selector)(o); }, name, sender);
    }
    void removeObserver(Ref* target, const std::string& name);
    int removeAllObservers(Ref* target);
    void postNotification(const std::string& name, Ref* object = nullptr);
    bool hasObserver(Ref* target, const std::string& name) const;
    size_t observerCount(const std::string& name) const;
    void clear();

private:
    struct Observer {
        Ref* target;
        Callback callback;
        std::string name;
        Ref* sender;
        bool removed = false;
    };
    std::vector<std::shared_ptr<Observer>> _observers;
};

} // namespace engine
