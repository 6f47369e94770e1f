/*
 * Follows one finger from press to release and decides whether its movement belongs to the touched
 * tool or to the tray. The tool side goes to the ToolManager, the scrolling side to the tray's
 * hooks. The decision is kept between calls, so begin must accept a touch before move or end will
 * act on it.
 */
#include "Component/runtimeLibs/tool_core/ToolTrayTouch.h"

#include "Component/runtimeLibs/tool_core/ToolManager.h"

#include "engine/events/Event.h"

#include <cmath>

using namespace engine;

float trayDragAngle(const Vec2& delta) {
    // The quotient loses the direction, so (3, 4) and (-3, 4) both give about 53 degrees. Callers
    // must handle a zero x themselves.
    float quotient = delta.y / delta.x;
    float radians = std::atan(quotient);
    float degrees = radians * 57.29578f;
    return std::fabs(degrees);
}

bool ToolTrayTouch::begin(Touch* touch, Event* event) {
    // The same finger again means its release was lost: start afresh.
    if (_held && touch->getID() != _touchId) return false;
    _held = true;
    _touchId = touch->getID();
    dragDecided = false;
    pullDistance = 0;
    movedDistance = 0;
    ToolManager* manager = ToolManager::getInstance();
    manager->setToolInScroll(true);
    toolHit = manager->toolTouchBegin(touch, event);
    return true;
}

void ToolTrayTouch::move(Touch* touch, Event* event) {
    if (!owns(touch)) return;
    ToolManager* manager = ToolManager::getInstance();
    if (!toolHit) {
        manager->setToolInScroll(false);
        if (_hooks.scrolls()) _hooks.scroll(touch);
        return;
    }
    if (movedDistance <= 10) {
        // Step lengths add up whatever their direction, so jitter counts too. After steps of 6 and
        // 5 the sum is 11, and the second step alone supplies the angle for the decision.
        movedDistance += touch->getDelta().length();
        if (movedDistance <= 10) {
            manager->toolTouchMove(touch, event);
            return;
        }
        if (manager->isExecuteMove() || _hooks.canDrag(touch->getDelta())) {
            dragDecided = true;
            manager->setToolInScroll(false);
            manager->toolTouchMove(touch, event);
        } else {
            dragDecided = false;
            manager->toolExitUse();
        }
        manager->stopExecuteMoveEffect(false);
        return;
    }
    manager->toolTouchMove(touch, event);
    if (!_hooks.scrolls() || dragDecided) return;
    _hooks.scroll(touch);
    // The sum is signed: 20 up, 5 down and 15 up reach 30 and give the tool back.
    pullDistance += touch->getDelta().y;
    if (pullDistance >= 30) {
        dragDecided = true;
        manager->setToolInScroll(false);
        manager->toolEnterUse();
        _hooks.snapBack(touch);
    }
}

void ToolTrayTouch::end(Touch* touch, Event* event) {
    if (!owns(touch)) return;
    _held = false;
    if (!toolHit) {
        _hooks.release(touch);
        return;
    }
    ToolManager* manager = ToolManager::getInstance();
    manager->setToolInScroll(false);
    manager->toolTouchEnd(touch, event);
    toolHit = false;
    // After a pull the tray has already been released through snapBack, and dragDecided keeps it
    // from being released a second time.
    if (!dragDecided) _hooks.release(touch);
}
