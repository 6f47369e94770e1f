/*
 * Turns touches into dragging, pinching and dropping of one sprite. Nothing is heard until
 * setTouchEnable(true) registers the listener. touchBegan then gathers up to two fingers in
 * _heldTouches, and their number decides what touchMoved does: one finger drags, two scale and
 * rotate against the values saved by recordPinchStart. The flag and holder behind _hold are shared
 * by the whole subclass, so a held decoration blocks picking up another one. Only touchEnded tests
 * the drop box and may call outsideCallBack.
 */
#include "widgets/DecoSpriteBase.h"

#include "AppFramework/NodeExpanded/NodeViewRect.h"
#include "AppFramework/NodeExpanded/TouchListening.h"

#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

using engine::Rect;
using engine::Vec2;

namespace {

constexpr uint8_t kHighlightOpacity = 60;
constexpr float kHighlightGlobalZ = 1.0f;
constexpr float kDegreesPerRadian = 57.29578f;
// Below this finger distance a pinch has no scale to start from; it starts once the fingers part.
constexpr float kMinPinchDistance = 1.0f;

} // namespace

DecoSpriteBase::~DecoSpriteBase() {
    // The hold flag is static and outlives this object. If a held decoration died without giving
    // it back, no other one of its class could be picked up.
    setTouchEnable(false);
}

bool DecoSpriteBase::init(const std::string& path) {
    if (!initWithFile(path)) return false;
    initData(path);
    return true;
}

void DecoSpriteBase::initData(const std::string& path) {
    _imagePath = path;
    _highlight = engine::Sprite::create(path);
    // A failed load leaves _highlight null, which is why each later use tests it. The decoration
    // itself still works.
    if (!_highlight) return;
    const engine::Size& s = _highlight->getContentSize();
    _highlight->setPosition(s.width / 2, s.height / 2);
    addChild(_highlight);
    _highlight->setGlobalZOrder(kHighlightGlobalZ);
    _highlight->setOpacity(kHighlightOpacity);
    _highlight->setVisible(false);
}

void DecoSpriteBase::logLine(const char* function, const char* fmt, ...) const {
    // Longer text is cut to 255 characters plus the terminator.
    char text[256];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    engine::log("%s : %s", function, text);
}

void DecoSpriteBase::setTouchEnable(bool enable) {
    // Old listeners go first in both cases, so enabling twice still leaves one set and a touch is
    // not handled twice.
    if (_eventDispatcher) _eventDispatcher->removeEventListenersForTarget(this);
    _touchListener = nullptr;
    if (!enable) {
        releaseHold();
        return;
    }
    _touchListener = listenTouches(this, true, &DecoSpriteBase::touchBegan, &DecoSpriteBase::touchMoved,
                                   &DecoSpriteBase::touchEnded, &DecoSpriteBase::touchcancel);
}

void DecoSpriteBase::onExit() {
    releaseHold();
    Sprite::onExit();
}

void DecoSpriteBase::clearHoldFlag() {
    if (*_hold.holder == this) *_hold.holder = nullptr;
    *_hold.flag = false;
}

void DecoSpriteBase::releaseHold() {
    _heldTouches.clear();
    // The flag may belong to another decoration of the class. Disabling or removing an idle one
    // must not free it, so the shared state is touched only when this node is the holder.
    if (*_hold.holder != this) return;
    clearHoldFlag();
    if (_highlight) _highlight->setVisible(false);
}

Rect DecoSpriteBase::worldOriginBoundingBox() const {
    Rect box = getBoundingBox();
    if (_parent) box.origin = _parent->convertToWorldSpace(box.origin);
    return box;
}

void DecoSpriteBase::recordPinchStart() {
    Vec2 first = _heldTouches.at(0)->getLocation();
    Vec2 second = _heldTouches.at(1)->getLocation();
    _startDistance = first.distance(second);
    _startScale = getScale();
    _startRotation = getRotation();
    _startAngle = (second - first).getAngle();
}

bool DecoSpriteBase::touchBegan(engine::Touch* touch, engine::Event* event) {
    // A decoration under a hidden ancestor refuses the touch.
    for (engine::Node* n = _parent; n; n = n->getParent())
        if (!n->isVisible()) return false;

    size_t eventTouches = 0;
    if (auto* touchEvent = dynamic_cast<engine::EventTouch*>(event))
        eventTouches = touchEvent->getTouches().size();
    logLine("touchBegan", "pEventTouch->getTouches().size()%lu", static_cast<unsigned long>(eventTouches));
    logLine("touchBegan", "touch point count %ld", static_cast<long>(_heldTouches.size()));

    Vec2 location = touch->getLocation();
    bool claimed = false;
    // The first finger must land on the box while the class-wide flag is free. The second may land
    // anywhere on the screen. Further fingers are not claimed.
    switch (_heldTouches.size()) {
    case 0:
        if (worldOriginBoundingBox().containsPoint(location) && !*_hold.flag) {
            *_hold.flag = true;
            *_hold.holder = this;
            claimed = true;
            _heldTouches.pushBack(touch);
            onPicked();
            if (_highlight) _highlight->setVisible(true);
            if (event) event->stopPropagation();
        }
        break;
    case 1:
        claimed = true;
        if (!_heldTouches.contains(touch)) _heldTouches.pushBack(touch);
        break;
    default:
        break;
    }

    // The count is read again because the switch may have added a finger. The first finger sets
    // the anchor, the second saves the pinch start. The anchor is not moved for the second finger,
    // so scaling and turning pivot on the point where the first one took hold.
    if (_heldTouches.size() == 1)
        achorMagic(location);
    else if (_heldTouches.size() == 2)
        recordPinchStart();

    logLine("touchBegan", "return valeue %d", claimed ? 1 : 0);
    return claimed;
}

void DecoSpriteBase::achorMagic(Vec2 worldPoint) {
    // The local point has to be read before the anchor changes, since the change shifts the node.
    // On a 200 by 100 image a touch at local (50, 80) gives anchor (0.25, 0.8); placing that
    // anchor at the touched point then keeps the image where it was.
    Vec2 local = convertToNodeSpace(worldPoint);
    const engine::Size& s = getContentSize();
    setAnchorPoint(Vec2(s.width != 0 ? local.x / s.width : 0, s.height != 0 ? local.y / s.height : 0));
    setPosition(_parent ? _parent->convertToNodeSpace(worldPoint) : worldPoint);
    logLine("achorMagic", "%f,%f", local.x, local.y);
}

void DecoSpriteBase::touchMoved(engine::Touch* touch, engine::Event*) {
    onMove();
    if (_heldTouches.size() == 1) {
        setPosition(getPosition() + touch->getDelta());
        return;
    }
    if (_heldTouches.size() != 2) return;
    // _startDistance is the divisor of the scale below, so a start distance near zero must not get
    // past this test.
    if (_startDistance <= kMinPinchDistance) {
        // The fingers came down together: start the pinch from where they are once they part.
        Vec2 a = _heldTouches.at(0)->getLocation(), b = _heldTouches.at(1)->getLocation();
        if (a.distance(b) > kMinPinchDistance) recordPinchStart();
        return;
    }
    Vec2 first = _heldTouches.at(0)->getLocation();
    Vec2 second = _heldTouches.at(1)->getLocation();
    // Scale and rotation are worked out from the saved start, not from the previous move, so
    // errors do not add up. With start scale 0.8 and fingers going from 100 to 200 apart the
    // result is 1.6, which the default maximum cuts to 1.2.
    float scale = _startScale * first.distance(second) / _startDistance;
    setScale(std::max(_minScale, std::min(_maxScale, scale)));
    float angle = (second - first).getAngle();
    // A growing finger angle lowers the rotation: from rotation 10 and angle 0, turning to 0.5
    // radians gives about 10 - 28.6 = -18.6 degrees.
    setRotation(_startRotation - angle * kDegreesPerRadian + _startAngle * kDegreesPerRadian);
    logLine("touchMoved", "%f,%f,%f", _startRotation, angle * kDegreesPerRadian, _startAngle);
}

void DecoSpriteBase::touchEnded(engine::Touch* touch, engine::Event*) {
    _heldTouches.eraseObject(touch);
    // While one finger is still down the hold goes on as a plain drag, and no drop test is made.
    if (!_heldTouches.empty()) return;
    clearHoldFlag();
    if (_highlight) _highlight->setVisible(false);
    // The callback comes last, when the hold is already given back and the faint copy hidden.
    if (!_activeRect.intersectsRect(dropBox()) && outsideCallBack) outsideCallBack(this);
}

void DecoSpriteBase::touchcancel(engine::Touch* touch, engine::Event*) {
    _heldTouches.eraseObject(touch);
    if (!_heldTouches.empty()) return;
    clearHoldFlag();
}

Rect DecoSpriteBase::getViewRect() {
    Rect r = nodeViewRect(this, getContentSize());
    logLine("getViewRect", "%f,%f,%f,%f", r.origin.x, r.origin.y, r.size.width, r.size.height);
    return r;
}
