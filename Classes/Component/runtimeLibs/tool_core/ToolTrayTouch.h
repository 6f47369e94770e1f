#pragma once

#include "engine/base/Geometry.h"
#include "engine/director/Director.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"

#include <functional>

namespace engine {
class Event;
class Touch;
} // namespace engine

// The touch flow both tool trays share: a touch on a tool is decided within its first 10 points of movement
// for the tool (use already started, or canDrag) or for the tray's scrolling; a scrolling touch is handed
// back to the tool after a 30-point upward pull.
class ToolTrayTouch {
public:
    struct Hooks {
        std::function<bool()> scrolls;                    // whether the tray can scroll at all
        std::function<bool(const engine::Vec2&)> canDrag; // the drag-or-scroll rule for a move's delta
        std::function<void(engine::Touch*)> scroll;       // scroll by the finger
        std::function<void(engine::Touch*)> snapBack;     // back to where the tray rests (the pull)
        std::function<void(engine::Touch*)> release;      // release of a touch that scrolls the tray
    };

    explicit ToolTrayTouch(Hooks hooks) : _hooks(std::move(hooks)) {}

    // The tray takes the touch (it is inside the tray, which is visible); false while another finger holds
    // the tray, so that a second finger cannot reset the first one's decision.
    bool begin(engine::Touch* touch, engine::Event* event);
    void move(engine::Touch* touch, engine::Event* event);
    void end(engine::Touch* touch, engine::Event* event);

    bool toolHit = false;
    bool dragDecided = false;
    float pullDistance = 0;
    float movedDistance = 0;

private:
    bool owns(engine::Touch* touch) const { return _held && touch && touch->getID() == _touchId; }

    bool _held = false;
    int _touchId = -1;
    Hooks _hooks;
};

// |atan(dy / dx)| in degrees, all in single precision, so that equal components give exactly 45.
float trayDragAngle(const engine::Vec2& delta);

// A tray's one-by-one, swallowing listener with scene-graph priority: began, moved, and ended and cancelled
// alike, to the tray's mask handlers.
template <class Tray> void installTrayListener(Tray* tray) {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [tray](engine::Touch* t, engine::Event* e) {
        return tray->maskTouchBegin(t, e);
    };
    listener->onTouchMoved = [tray](engine::Touch* t, engine::Event* e) { tray->maskTouchMove(t, e); };
    listener->onTouchEnded = [tray](engine::Touch* t, engine::Event* e) { tray->maskTouchEnd(t, e); };
    listener->onTouchCancelled = [tray](engine::Touch* t, engine::Event* e) { tray->maskTouchEnd(t, e); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                                  tray);
}
