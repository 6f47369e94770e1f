#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vector.h"
#include "engine/events/EventListener.h"

namespace engine {
class Node;
} // namespace engine

// A page that may handle the device's back key; true stops the walk.
class KeypadDelegate {
public:
    virtual ~KeypadDelegate() = default;
    virtual bool onBackKeyDown() { return false; }
};

// Hands the back key (on release) to the pages on the stage, the most recently registered first, until one
// handles it. Pages register in onEnter and leave in onExit.
class KeypadDispatchCenter : public engine::Ref {
public:
    static KeypadDispatchCenter* getInstance();
    ~KeypadDispatchCenter() override;

    void addDelegate(engine::Node* page);
    void removeDelegate(engine::Node* page);
    size_t getDelegateCount() const { return _delegates.size(); }

    virtual void keyBackClicked();
    virtual void keyMenuClicked() {}

private:
    KeypadDispatchCenter();
    // (Re)attaches the keyboard listener to the director's event dispatcher when it is not registered.
    void listen();

    engine::Vector<engine::Node*> _delegates;
    // Retained: the dispatcher may drop it first (a director reset).
    engine::RefPtr<engine::EventListenerKeyboard> _listener;
};
