/*
 * Listens for key releases and offers the back key to the registered pages from the newest to the
 * oldest. One listener serves the whole program; addDelegate checks it each time, so that a
 * listener dropped by the event dispatcher is attached again when the next page enters.
 */
#include "pages/KeypadDispatchCenter.h"

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Node.h"

namespace {
constexpr int kBackKey = static_cast<int>(engine::EventKeyboard::KeyCode::KEY_BACK);
}

KeypadDispatchCenter* KeypadDispatchCenter::getInstance() {
    static KeypadDispatchCenter* instance = new KeypadDispatchCenter();
    return instance;
}

KeypadDispatchCenter::KeypadDispatchCenter() {
    engine::log("%s", "KeypadDispatchCenter");
    _listener = engine::EventListenerKeyboard::create();
    _listener->onKeyPressed = [](int keyCode, engine::Event*) {
        engine::log("%s %d onKeyPressed", "operator()", keyCode);
    };
    _listener->onKeyReleased = [this](int keyCode, engine::Event*) {
        engine::log("%s %d onKeyReleased", "operator()", keyCode);
        if (keyCode == kBackKey) keyBackClicked();
    };
    listen();
}

KeypadDispatchCenter::~KeypadDispatchCenter() {
    if (_listener) engine::Director::getInstance()->getEventDispatcher()->removeEventListener(_listener);
}

void KeypadDispatchCenter::listen() {
    // The test keeps the listener from being added twice when several pages register.
    if (!_listener->isRegistered())
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(_listener,
                                                                                                 1);
}

void KeypadDispatchCenter::addDelegate(engine::Node* page) {
    if (!page) return;
    listen();
    _delegates.pushBack(page);
}

void KeypadDispatchCenter::removeDelegate(engine::Node* page) {
    _delegates.eraseObject(page);
}

void KeypadDispatchCenter::keyBackClicked() {
    // With pages A, B and C registered in that order, C is asked first; if C returns false and B
    // true, A is not asked. The index is signed so that the loop can end at -1.
    for (long i = static_cast<long>(_delegates.size()) - 1; i >= 0; --i) {
        // A handler may remove pages: indices past the current end are skipped.
        if (static_cast<size_t>(i) >= _delegates.size()) continue;
        // Keeps the page alive through its own handler, which may remove it from the stage and
        // from the list.
        engine::RefPtr<engine::Node> page(_delegates.at(static_cast<size_t>(i)));
        auto* delegate = dynamic_cast<KeypadDelegate*>(page.get());
        if (delegate && delegate->onBackKeyDown()) return;
    }
}
