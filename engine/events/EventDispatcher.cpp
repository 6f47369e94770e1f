/*
 * Delivers events to registered listeners in priority order, and separately posts named
 * notifications to observers. Listeners are grouped by ID in _listeners; dispatchEvent takes a
 * sorted copy of one group and calls each usable listener in turn. While _inDispatch is above
 * zero, additions wait in _toAdd and removals only clear the registered flag, and applyPending
 * settles both when the outermost dispatch ends. NotificationCenter solves the same problem in
 * another way, with a snapshot of shared observers and a removed flag.
 */
#include "engine/events/EventDispatcher.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/UiTrace.h"

#include <algorithm>
#include <unordered_map>

namespace engine {

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() {
    removeAllEventListeners();
    for (EventListener* l : _toAdd)
        l->release();
    _toAdd.clear();
}

// Takes the dispatcher's own reference, which forceRemove gives back. The listener counts as
// registered at once, but one added during a dispatch receives nothing, nested events included,
// until the outermost dispatch has ended.
void EventDispatcher::addListener(EventListener* listener) {
    listener->retain();
    listener->setRegistered(true);
    if (_inDispatch > 0)
        _toAdd.push_back(listener);
    else
        _listeners[listener->getListenerID()].push_back(listener);
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) return;
    if (listener->isRegistered()) {
        ENGINE_ASSERT(false, "The listener has been registered, please don't register it again.");
        return;
    }
    if (!listener->checkAvailable()) {
        ENGINE_ASSERT(false, "Invalid listener");
        return;
    }
    listener->setAssociatedNode(node);
    // Zero marks a scene-graph listener; sortedListeners then ranks it by its node's place in the
    // tree.
    listener->setFixedPriority(0);
    // A listener on a node that is not yet running starts paused and gets no events until
    // resumeEventListenersForTarget clears the flag.
    listener->setPaused(!node->isRunning());
    addListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority) {
    if (!listener) return;
    if (listener->isRegistered()) {
        ENGINE_ASSERT(false, "The listener has been registered, please don't register it again.");
        return;
    }
    // Zero would put the listener in the scene-graph group, where it has no node to be ranked by
    // and would never be called.
    if (fixedPriority == 0) {
        ENGINE_ASSERT(false, "0 priority is forbidden for fixed priority since it's used for scene graph");
        return;
    }
    if (!listener->checkAvailable()) return;
    listener->setAssociatedNode(nullptr);
    listener->setFixedPriority(fixedPriority);
    listener->setPaused(false);
    addListener(listener);
}

EventListenerCustom*
EventDispatcher::addCustomEventListener(const std::string& eventName,
                                        const std::function<void(EventCustom*)>& callback) {
    EventListenerCustom* l = EventListenerCustom::create(eventName, callback);
    // Priority 1 places the callback after scene-graph listeners and before fixed ones with a
    // higher number.
    addEventListenerWithFixedPriority(l, 1);
    return l;
}

// Ends the registration for good. The release comes last because it may destroy the listener, and
// the touch claims are emptied so that a listener registered again does not start with old ones.
void EventDispatcher::forceRemove(EventListener* listener) {
    listener->setRegistered(false);
    listener->setAssociatedNode(nullptr);
    if (auto* t = dynamic_cast<EventListenerTouchOneByOne*>(listener)) t->claimedTouches.clear();
    listener->release();
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener) return;
    // Pending additions first.
    auto pending = std::find(_toAdd.begin(), _toAdd.end(), listener);
    // A pending listener is not in any group yet, so it can be dropped at once even in the middle
    // of a dispatch.
    if (pending != _toAdd.end()) {
        _toAdd.erase(pending);
        forceRemove(listener);
        return;
    }
    auto it = _listeners.find(listener->getListenerID());
    if (it == _listeners.end()) return;
    auto& vec = it->second;
    auto pos = std::find(vec.begin(), vec.end(), listener);
    if (pos == vec.end()) return;
    if (_inDispatch > 0) {
        // Keep the slot until the dispatch ends; it is skipped from now on.
        listener->setRegistered(false);
        // With no node, lookups by target stop matching it. The dispatcher's reference remains
        // until applyPending finds the cleared flag and calls forceRemove.
        listener->setAssociatedNode(nullptr);
        return;
    }
    vec.erase(pos);
    forceRemove(listener);
}

void EventDispatcher::removeEventListenersForType(EventListener::Type type) {
    // Collected first, because removeEventListener erases from the very vectors being walked here.
    std::vector<EventListener*> victims;
    for (auto& kv : _listeners)
        for (EventListener* l : kv.second)
            if (l->getType() == type && l->isRegistered()) victims.push_back(l);
    for (EventListener* l : _toAdd)
        if (l->getType() == type) victims.push_back(l);
    for (EventListener* l : victims)
        removeEventListener(l);
}

void EventDispatcher::removeEventListenersForTarget(Node* target, bool recursive) {
    if (!target) return;
    std::vector<EventListener*> victims;
    for (auto& kv : _listeners)
        for (EventListener* l : kv.second)
            if (l->isRegistered() && l->getAssociatedNode() == target) victims.push_back(l);
    for (EventListener* l : _toAdd)
        if (l->getAssociatedNode() == target) victims.push_back(l);
    for (EventListener* l : victims)
        removeEventListener(l);
    // Children are visited even if the target itself had no listeners.
    if (recursive)
        for (Node* c : target->getChildren())
            removeEventListenersForTarget(c, true);
}

void EventDispatcher::removeCustomEventListeners(const std::string& eventName) {
    // Must be built just as dispatchEvent builds it: the event "score" is stored under
    // "custom:score".
    std::string id = "custom:" + eventName;
    std::vector<EventListener*> victims;
    auto it = _listeners.find(id);
    if (it != _listeners.end())
        for (EventListener* l : it->second)
            if (l->isRegistered()) victims.push_back(l);
    for (EventListener* l : _toAdd)
        if (l->getListenerID() == id) victims.push_back(l);
    for (EventListener* l : victims)
        removeEventListener(l);
}

void EventDispatcher::removeAllEventListeners() {
    std::vector<EventListener*> victims;
    for (auto& kv : _listeners)
        for (EventListener* l : kv.second)
            if (l->isRegistered()) victims.push_back(l);
    // A copy is needed because each removal below erases its entry from _toAdd.
    std::vector<EventListener*> pending = _toAdd;
    for (EventListener* l : victims)
        removeEventListener(l);
    for (EventListener* l : pending)
        removeEventListener(l);
}

// Sets a flag that usable() reads right before each call, so pausing from a callback already
// silences the target's listeners that are still due for the same event.
void EventDispatcher::pauseEventListenersForTarget(Node* target, bool recursive) {
    for (auto& kv : _listeners)
        for (EventListener* l : kv.second)
            if (l->getAssociatedNode() == target) l->setPaused(true);
    for (EventListener* l : _toAdd)
        if (l->getAssociatedNode() == target) l->setPaused(true);
    if (recursive)
        for (Node* c : target->getChildren())
            pauseEventListenersForTarget(c, true);
}

// The flag is not a counter: one resume undoes any number of earlier pauses.
void EventDispatcher::resumeEventListenersForTarget(Node* target, bool recursive) {
    for (auto& kv : _listeners)
        for (EventListener* l : kv.second)
            if (l->getAssociatedNode() == target) l->setPaused(false);
    for (EventListener* l : _toAdd)
        if (l->getAssociatedNode() == target) l->setPaused(false);
    if (recursive)
        for (Node* c : target->getChildren())
            resumeEventListenersForTarget(c, true);
}

// Paused and disabled listeners count as present; those removed during a dispatch and still
// waiting to be swept out do not.
bool EventDispatcher::hasEventListener(const EventListener::ListenerID& id) const {
    auto it = _listeners.find(id);
    if (it != _listeners.end())
        for (EventListener* l : it->second)
            if (l->isRegistered()) return true;
    for (EventListener* l : _toAdd)
        if (l->getListenerID() == id) return true;
    return false;
}

std::vector<EventListener*> EventDispatcher::getListenersForTarget(Node* target) const {
    std::vector<EventListener*> out;
    for (auto& kv : _listeners)
        for (EventListener* l : kv.second)
            if (l->isRegistered() && l->getAssociatedNode() == target) out.push_back(l);
    for (EventListener* l : _toAdd)
        if (l->getAssociatedNode() == target) out.push_back(l);
    return out;
}

namespace {
// Visit order of the running tree, as drawn: negative-z children, the node, then the rest.
void collectOrder(Node* node, std::unordered_map<const Node*, unsigned>& order, unsigned& counter) {
    // The split below relies on children being in ascending local z order, so that the negative
    // ones come first.
    node->sortAllChildren();
    const auto& kids = node->getChildren().data();
    size_t i = 0;
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i)
        collectOrder(kids[i], order, counter);
    // Children with z -1, 0 and 2 under a fresh counter give: the first child 1, this node 2, the
    // others 3 and 4.
    order[node] = counter++;
    for (; i < kids.size(); ++i)
        collectOrder(kids[i], order, counter);
}
} // namespace

// Builds the call order for one ID: negative priorities, then scene-graph listeners, then positive
// ones. The result is a new vector, so callbacks can change registrations without disturbing the
// caller's loop. The pointers in it carry no reference of their own.
std::vector<EventListener*> EventDispatcher::sortedListeners(const EventListener::ListenerID& id) {
    std::vector<EventListener*> out;
    auto it = _listeners.find(id);
    if (it == _listeners.end()) return out;
    std::vector<EventListener*> neg, graph, pos;
    for (EventListener* l : it->second) {
        if (!l->isRegistered()) continue;
        if (l->getFixedPriority() < 0)
            neg.push_back(l);
        else if (l->getFixedPriority() > 0)
            pos.push_back(l);
        else
            graph.push_back(l);
    }
    auto byPriority = [](EventListener* a, EventListener* b) {
        return a->getFixedPriority() < b->getFixedPriority();
    };
    // Lower numbers go first, and the stable sort keeps registration order for equal ones: -5 runs
    // before -1, and two listeners at 3 keep their order.
    std::stable_sort(neg.begin(), neg.end(), byPriority);
    std::stable_sort(pos.begin(), pos.end(), byPriority);
    // The tree walk visits the whole running scene, so it is skipped when no listener needs a
    // rank.
    if (!graph.empty()) {
        std::unordered_map<const Node*, unsigned> order;
        unsigned counter = 1;
        if (Scene* scene = Director::getInstance()->getRunningScene()) collectOrder(scene, order, counter);
        std::vector<std::pair<EventListener*, unsigned>> ranked;
        for (EventListener* l : graph) {
            auto o = order.find(l->getAssociatedNode());
            // Nodes outside the running scene have no rank, so their listeners are left out of
            // this event.
            if (o != order.end()) ranked.emplace_back(l, o->second);
        }
        // Reverse of the drawing order, so what is drawn on top hears first. Global z decides,
        // then the visit rank: nodes ranked 2, 5 and 7 with equal global z are called as 7, 5, 2.
        std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
            float za = a.first->getAssociatedNode()->getGlobalZOrder();
            float zb = b.first->getAssociatedNode()->getGlobalZOrder();
            if (za != zb) return za > zb;
            return a.second > b.second;
        });
        graph.clear();
        for (auto& r : ranked)
            graph.push_back(r.first);
    }
    out.insert(out.end(), neg.begin(), neg.end());
    out.insert(out.end(), graph.begin(), graph.end());
    out.insert(out.end(), pos.begin(), pos.end());
    return out;
}

void EventDispatcher::applyPending() {
    // A nested dispatch ends while an outer one is still running, so the lists must stay as they
    // are until the depth is back to zero.
    if (_inDispatch > 0) return;
    for (auto& kv : _listeners) {
        auto& vec = kv.second;
        for (auto it = vec.begin(); it != vec.end();) {
            if (!(*it)->isRegistered()) {
                EventListener* l = *it;
                // Erased before forceRemove, which may destroy the listener, so the list does not
                // keep a dead pointer.
                it = vec.erase(it);
                forceRemove(l);
            } else {
                ++it;
            }
        }
    }
    std::vector<EventListener*> adds;
    // Empties _toAdd before the entries move, so none of them can be added twice.
    adds.swap(_toAdd);
    for (EventListener* l : adds) {
        if (l->isRegistered())
            _listeners[l->getListenerID()].push_back(l);
        else
            l->release();
    }
}

// Checked right before each call rather than once per event, since an earlier callback may have
// removed, disabled or paused the listener.
static bool usable(EventListener* l) {
    return l->isRegistered() && l->isEnabled() && !l->isPaused();
}

// Runs the full listener list separately for each touch. A listener whose onTouchBegan returns
// true claims that touch and alone gets its later moves and its end, along with any other
// claimants.
void EventDispatcher::dispatchTouchEvent(EventTouch* event) {
    std::vector<EventListener*> listeners = sortedListeners(EventListenerTouchOneByOne::LISTENER_ID);
    // Balanced by the release loop at the end; an early return in between would leak these
    // references.
    for (EventListener* l : listeners)
        l->retain();
    const bool trace = uiTraceOn() && event->getEventCode() == EventTouch::EventCode::Began;
    for (Touch* touch : event->getTouches()) {
        // A stop applies to one finger: if it is set for the first touch, the second still goes
        // through all the listeners.
        event->resetStopped();
        std::string takers;
        for (EventListener* base : listeners) {
            auto* l = static_cast<EventListenerTouchOneByOne*>(base);
            if (!usable(l)) continue;
            bool claimed = false;
            event->setCurrentTarget(l->getAssociatedNode());
            switch (event->getEventCode()) {
            case EventTouch::EventCode::Began:
                if (l->onTouchBegan && l->onTouchBegan(touch, event)) {
                    // The callback may have removed its own listener. Then no claim is recorded,
                    // but the touch still counts as taken for the swallow test below.
                    if (l->isRegistered()) l->claimedTouches.insert(touch);
                    claimed = true;
                    if (trace)
                        takers += (takers.empty() ? "" : "; then ") + describeNode(l->getAssociatedNode());
                }
                break;
            case EventTouch::EventCode::Moved:
                if (l->claimedTouches.count(touch)) {
                    claimed = true;
                    if (l->onTouchMoved) l->onTouchMoved(touch, event);
                }
                break;
            case EventTouch::EventCode::Ended:
                if (l->claimedTouches.count(touch)) {
                    claimed = true;
                    // Dropped before the callback, so that if it starts another dispatch, the
                    // finished touch is no longer claimed.
                    l->claimedTouches.erase(touch);
                    if (l->onTouchEnded) l->onTouchEnded(touch, event);
                }
                break;
            case EventTouch::EventCode::Cancelled:
                if (l->claimedTouches.count(touch)) {
                    claimed = true;
                    l->claimedTouches.erase(touch);
                    if (l->onTouchCancelled) l->onTouchCancelled(touch, event);
                }
                break;
            }
            if (event->isStopped()) break;
            // Swallowing at Began keeps the touch from everything later in the order. If A lies
            // above B and claims with swallowing on, B never sees the Began, has no claim, and so
            // misses the moves and the end as well.
            if (claimed && l->isSwallowTouches()) break;
        }
        if (trace) {
            const Vec2 at = touch->getLocation();
            logMessage(LogLevel::Info, "ui-trace", "touch %d down at (%.0f, %.0f) on %s", touch->getID(),
                       at.x, at.y, takers.empty() ? "nothing" : takers.c_str());
        }
    }
    // A finger that ended is forgotten by every listener, claimed or not.
    if (event->getEventCode() == EventTouch::EventCode::Ended ||
        event->getEventCode() == EventTouch::EventCode::Cancelled) {
        // Reaches listeners that were paused, disabled or cut off by a swallow above. Claims are
        // keyed by pointer, so one left behind could match a later touch at the same address.
        for (EventListener* base : listeners)
            for (Touch* touch : event->getTouches())
                static_cast<EventListenerTouchOneByOne*>(base)->claimedTouches.erase(touch);
    }
    for (EventListener* l : listeners)
        l->release();
}

void EventDispatcher::dispatchEvent(Event* event) {
    if (!_enabled || !event) return;
    // Counts nesting, since a callback may dispatch again. It has to rise before the listeners are
    // sorted and called, so that changes they make are deferred.
    ++_inDispatch;
    if (event->getType() == Event::Type::Touch) {
        dispatchTouchEvent(static_cast<EventTouch*>(event));
    } else {
        EventListener::ListenerID id;
        if (event->getType() == Event::Type::Keyboard)
            id = EventListenerKeyboard::LISTENER_ID;
        else if (event->getType() == Event::Type::Custom)
            id = "custom:" + static_cast<EventCustom*>(event)->getEventName();
        std::vector<EventListener*> listeners = sortedListeners(id);
        for (EventListener* l : listeners)
            l->retain();
        for (EventListener* l : listeners) {
            if (!usable(l)) continue;
            event->setCurrentTarget(l->getAssociatedNode());
            if (event->getType() == Event::Type::Keyboard) {
                auto* k = static_cast<EventListenerKeyboard*>(l);
                auto* ke = static_cast<EventKeyboard*>(event);
                if (ke->isPressed()) {
                    if (k->onKeyPressed) k->onKeyPressed(ke->getKeyCode(), event);
                } else if (k->onKeyReleased) {
                    k->onKeyReleased(ke->getKeyCode(), event);
                }
            } else if (event->getType() == Event::Type::Custom) {
                static_cast<EventListenerCustom*>(l)->invoke(static_cast<EventCustom*>(event));
            }
            // Keyboard and custom events have no claiming or swallowing; stopPropagation is the
            // one way to keep them from later listeners.
            if (event->isStopped()) break;
        }
        for (EventListener* l : listeners)
            l->release();
    }
    --_inDispatch;
    // Has to follow the decrement: going from 2 to 1 does nothing here, going from 1 to 0 applies
    // the waiting changes.
    applyPending();
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* userData) {
    // Lives on the stack, which works because delivery finishes before this method returns.
    // Listeners must not keep the event pointer.
    EventCustom ev(eventName);
    ev.setUserData(userData);
    dispatchEvent(&ev);
}

// ---- notification centre ----

NotificationCenter* NotificationCenter::getInstance() {
    static NotificationCenter* center = new NotificationCenter();
    return center;
}

void NotificationCenter::addObserver(Ref* target, const Callback& callback, const std::string& name,
                                     Ref* sender) {
    // Target and name together form the key. Adding the same pair again is ignored, even with
    // another callback or sender, so remove the old observer first to change it.
    if (hasObserver(target, name)) return;
    auto o = std::make_shared<Observer>();
    o->target = target;
    o->callback = callback;
    o->name = name;
    o->sender = sender;
    _observers.push_back(o);
}

void NotificationCenter::removeObserver(Ref* target, const std::string& name) {
    for (auto it = _observers.begin(); it != _observers.end(); ++it) {
        if ((*it)->target == target && (*it)->name == name) {
            (*it)->removed = true;
            // Erasing invalidates the iterator, hence the immediate return; addObserver admits no
            // second match. The flag set above tells a post in progress to skip this observer.
            _observers.erase(it);
            return;
        }
    }
}

int NotificationCenter::removeAllObservers(Ref* target) {
    int n = 0;
    for (auto it = _observers.begin(); it != _observers.end();) {
        if ((*it)->target == target) {
            (*it)->removed = true;
            // Continues from the iterator erase returns, so neighbouring matches are not skipped.
            it = _observers.erase(it);
            ++n;
        } else {
            ++it;
        }
    }
    return n;
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    // Callbacks may add or remove observers while this loop runs. The copy keeps iteration valid
    // and the observers alive; those removed meanwhile are skipped by their flag, and those added
    // wait for the next post.
    std::vector<std::shared_ptr<Observer>> snapshot = _observers;
    for (auto& o : snapshot) {
        if (o->removed || o->name != name) continue;
        // An observer without a sender hears every post of its name; one with a sender hears only
        // posts whose object is that same pointer.
        if (o->sender && o->sender != object) continue;
        Callback cb = o->callback;
        if (cb) cb(object);
    }
}

bool NotificationCenter::hasObserver(Ref* target, const std::string& name) const {
    for (auto& o : _observers)
        if (o->target == target && o->name == name) return true;
    return false;
}

// Counts across all targets and ignores the sender filter, so it can exceed the number of
// callbacks one post makes.
size_t NotificationCenter::observerCount(const std::string& name) const {
    size_t n = 0;
    for (auto& o : _observers)
        if (o->name == name) ++n;
    return n;
}

void NotificationCenter::clear() {
    // Flagged before the list is emptied, so that clearing from inside a callback also stops the
    // rest of that post.
    for (auto& o : _observers)
        o->removed = true;
    _observers.clear();
}

} // namespace engine
