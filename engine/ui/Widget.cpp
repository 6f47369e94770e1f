/*
 * Runs the state, touch, size and drawing behaviour that UI widgets share. A claimed touch goes
 * from onTouchBegan through moves to an end or a cancel; each phase climbs the parent chain
 * through propagateTouchEvent and reaches the widget's own listeners through fireTouchEvent, with
 * _hit marking the press and _highlight the finger being inside. State changes end in the
 * onPressStateChanged hooks. Size changes end in onSizeChanged, which refits the look and notifies
 * a parent Layout. Protected children live in their own list, so entering, leaving, tinting and
 * drawing are forwarded to them here.
 */
#include "engine/ui/Widget.h"

#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/ui/Layout.h"

#include <algorithm>

namespace engine::ui {

// Returns null when allocation fails. The object is autoreleased, so a caller that keeps it must
// retain it.
LayoutParameter* LayoutParameter::create() {
    auto* p = new (std::nothrow) LayoutParameter();
    if (p) p->autorelease();
    return p;
}

RelativeLayoutParameter* RelativeLayoutParameter::create() {
    auto* p = new (std::nothrow) RelativeLayoutParameter();
    if (p) p->autorelease();
    return p;
}

Widget::~Widget() {
    // The listener's lambdas hold a raw pointer to this widget, so it has to be unregistered
    // before the widget is gone.
    setTouchEnabled(false);
    // A part that is still referenced elsewhere must not keep a pointer to a destroyed parent.
    for (Node* child : _protectedChildren)
        child->setParent(nullptr);
}

bool Widget::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    // Calls the hook directly and then records the style, so a following setBrightStyle(NORMAL) is
    // a no-op.
    onPressStateChangedToNormal();
    _brightStyle = BrightStyle::NORMAL;
    return true;
}

// ---- state ----

void Widget::setEnabled(bool enabled) {
    _enabled = enabled;
    setBright(enabled);
}

void Widget::setBright(bool bright) {
    _bright = bright;
    if (_bright) {
        // The disabled look does not touch _brightStyle, which may still read NORMAL. Resetting it
        // to NONE gets past the equality check in setBrightStyle, so the normal look is really
        // applied.
        _brightStyle = BrightStyle::NONE;
        setBrightStyle(BrightStyle::NORMAL);
    } else {
        onPressStateChangedToDisabled();
    }
}

void Widget::setBrightStyle(BrightStyle style) {
    if (_brightStyle == style) return;
    _brightStyle = style;
    switch (style) {
    case BrightStyle::NORMAL:
        onPressStateChangedToNormal();
        break;
    case BrightStyle::HIGHLIGHT:
        onPressStateChangedToPressed();
        break;
    case BrightStyle::NONE:
        break;
    }
}

void Widget::setHighlighted(bool highlight) {
    if (highlight == _highlight) return;
    // The flag is tracked even while the widget is not bright; in that case only the disabled look
    // is shown again.
    _highlight = highlight;
    if (_bright)
        setBrightStyle(_highlight ? BrightStyle::HIGHLIGHT : BrightStyle::NORMAL);
    else
        onPressStateChangedToDisabled();
}

// ---- touches ----

void Widget::setTouchEnabled(bool enabled) {
    // Without this check a second enable would register another listener and lose the pointer to
    // the first.
    if (enabled == _touchEnabled) return;
    _touchEnabled = enabled;
    if (enabled) {
        _touchListener = EventListenerTouchOneByOne::create();
        _touchListener->setSwallowTouches(_swallowTouches);
        _touchListener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        _touchListener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
        _touchListener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        _touchListener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
        if (_eventDispatcher) _eventDispatcher->addEventListenerWithSceneGraphPriority(_touchListener, this);
    } else {
        if (_touchListener && _eventDispatcher) _eventDispatcher->removeEventListener(_touchListener);
        _touchListener.reset();
        // A press in progress is dropped without a CANCELLED event. A leftover _hit would make
        // onTouchBegan refuse touches after the widget is enabled again.
        _hit = false;
        _highlight = false;
    }
}

void Widget::setSwallowTouches(bool swallow) {
    _swallowTouches = swallow;
    if (_touchListener) _touchListener->setSwallowTouches(swallow);
}

bool Widget::hitTest(const Vec2& worldPoint) const {
    // A widget scaled to nothing on screen (scale 0 here or above) covers no point.
    Mat4 toWorld = getNodeToWorldTransform();
    // This is the determinant of the x/y part: a scale of 2 by 3 gives 6, a scale of 0 on either
    // axis gives 0. A matrix with determinant 0 has no inverse to bring the world point into node
    // space.
    if (toWorld.m[0] * toWorld.m[5] - toWorld.m[1] * toWorld.m[4] == 0.0f) return false;
    Vec2 p = convertToNodeSpace(worldPoint);
    return Rect(0, 0, _contentSize.width, _contentSize.height).containsPoint(p);
}

bool Widget::isClippingParentContainsPoint(const Vec2& worldPoint) const {
    // With nested panels the point must lie in every clipping one, so a single miss decides the
    // result.
    for (Node* p = _parent; p; p = p->getParent()) {
        auto* layout = dynamic_cast<Layout*>(p);
        if (layout && layout->isClippingEnabled() && !layout->hitTest(worldPoint)) return false;
    }
    return true;
}

bool Widget::isAncestorsVisible(const Node* node) {
    for (const Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// Starts at the parent, since onTouchBegan checks the widget's own flag. Ancestors that are plain
// nodes have no enabled state and are passed over.
bool Widget::isAncestorsEnabled() const {
    for (Node* p = _parent; p; p = p->getParent()) {
        auto* w = dynamic_cast<Widget*>(p);
        if (w && !w->isEnabled()) return false;
    }
    return true;
}

void Widget::fireTouchEvent(TouchEventType type) {
    // A listener may remove the widget from its parent; the extra reference keeps it alive until
    // both callbacks have run.
    retain();
    if (_touchCallback) {
        // Runs a copy because the listener may replace itself through addTouchEventListener, which
        // would destroy the function while it executes.
        TouchCallback callback = _touchCallback;
        callback(this, type);
    }
    if (type == TouchEventType::ENDED && _clickCallback) {
        ClickCallback callback = _clickCallback;
        callback(this);
    }
    release();
}

// Hands the phase to the nearest widget ancestor only. Going further up is the job of that
// ancestor's interceptTouchEvent, so an override that does not call the base version ends the
// climb.
void Widget::propagateTouchEvent(TouchEventType type, Touch* touch) {
    if (!_propagateTouchEvents) return;
    for (Node* p = _parent; p; p = p->getParent()) {
        if (auto* w = dynamic_cast<Widget*>(p)) {
            w->interceptTouchEvent(type, this, touch);
            return;
        }
    }
}

// The base version passes the phase on to the next widget above, with the original sender
// unchanged.
void Widget::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    for (Node* p = _parent; p; p = p->getParent()) {
        if (auto* w = dynamic_cast<Widget*>(p)) {
            w->interceptTouchEvent(type, sender, touch);
            return;
        }
    }
}

bool Widget::onTouchBegan(Touch* touch, Event*) {
    // One finger at a time: a second finger on a pressed widget passes on.
    if (_hit) return false;
    if (_enabled && _touchEnabled && isAncestorsVisible(this) && isAncestorsEnabled()) {
        _touchBeganPosition = touch->getLocation();
        // A point inside the widget can still be cut away by a clipping panel above it, so both
        // tests must pass.
        _hit = hitTest(_touchBeganPosition) && isClippingParentContainsPoint(_touchBeganPosition);
    }
    if (!_hit) return false;
    retain();
    // Highlighted before anyone is told, so ancestors and listeners already see the pressed state.
    setHighlighted(true);
    propagateTouchEvent(TouchEventType::BEGAN, touch);
    fireTouchEvent(TouchEventType::BEGAN);
    release();
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event*) {
    retain();
    _touchMovePosition = touch->getLocation();
    // Sliding off the widget removes the highlight and sliding back restores it; the press itself
    // goes on either way.
    setHighlighted(hitTest(_touchMovePosition));
    propagateTouchEvent(TouchEventType::MOVED, touch);
    fireTouchEvent(TouchEventType::MOVED);
    release();
}

void Widget::onTouchEnded(Touch* touch, Event*) {
    retain();
    _touchEndPosition = touch->getLocation();
    propagateTouchEvent(TouchEventType::ENDED, touch);
    // Evaluated after the ancestors received the phase: one that cleared this widget's highlight,
    // as when taking over a drag, turns the release into CANCELLED even with the finger inside.
    _releasedInside = _highlight && hitTest(_touchEndPosition);
    setHighlighted(false);
    // Cleared before the listeners run, so the widget already counts as released inside them.
    _hit = false;
    fireTouchEvent(_releasedInside ? TouchEventType::ENDED : TouchEventType::CANCELLED);
    release();
}

void Widget::onTouchCancelled(Touch* touch, Event*) {
    retain();
    setHighlighted(false);
    _hit = false;
    propagateTouchEvent(TouchEventType::CANCELLED, touch);
    fireTouchEvent(TouchEventType::CANCELLED);
    release();
}

// ---- size ----

Size Widget::adaptedSize(const Size& rendered) const {
    // Nothing to show (a missing picture): the given size keeps the widget visible to touches.
    return rendered.width > 0 && rendered.height > 0 ? rendered : _customSize;
}

// Goes to Node::setContentSize so that _customSize survives. With a custom size of 100x40 and a
// 64x32 picture, true gives 64x32 and a later false brings back 100x40.
void Widget::ignoreContentAdaptWithSize(bool ignore) {
    _ignoreSize = ignore;
    Node::setContentSize(ignore ? adaptedSize(getVirtualRendererSize()) : _customSize);
    onSizeChanged();
}

void Widget::setContentSize(const Size& size) {
    // Remembered even while the picture decides the size, for use once ignoring is turned off or
    // there is nothing to show.
    _customSize = size;
    Node::setContentSize(_ignoreSize ? adaptedSize(getVirtualRendererSize()) : size);
    onSizeChanged();
}

void Widget::updateContentSizeWithTextureSize(const Size& size) {
    Node::setContentSize(_ignoreSize ? adaptedSize(size) : _customSize);
    onSizeChanged();
}

void Widget::onSizeChanged() {
    adaptRenderers();
    // The flip offset depends on the content size, so it has to be recomputed after each size
    // change.
    updateFlip();
    if (auto* layout = dynamic_cast<Layout*>(_parent)) layout->requestDoLayout();
}

Vec2 Widget::getWorldPosition() const {
    return _parent ? _parent->convertToWorldSpace(_position) : _position;
}

// ---- flipping ----

void Widget::setFlippedX(bool flipped) {
    _flippedX = flipped;
    updateFlip();
}

void Widget::setFlippedY(bool flipped) {
    _flippedY = flipped;
    updateFlip();
}

void Widget::updateFlip() {
    if (!_flippedX && !_flippedY) {
        setAdditionalTransform(nullptr);
        return;
    }
    // Scaling by -1 mirrors about the origin and the translation moves the result back into the
    // rectangle: at width 100, x = 30 becomes -30 and then 70.
    Mat4 m = Mat4::translation(_flippedX ? _contentSize.width : 0, _flippedY ? _contentSize.height : 0) *
             Mat4::scaling(_flippedX ? -1.f : 1.f, _flippedY ? -1.f : 1.f);
    setAdditionalTransform(&m);
}

// ---- layout parameter ----

void Widget::setLayoutParameter(LayoutParameter* parameter) {
    // Setting the same object again requests no layout, even if its margin or alignment was edited
    // in between.
    if (parameter == _layoutParameter) return;
    _layoutParameter = parameter;
    if (auto* layout = dynamic_cast<Layout*>(_parent)) layout->requestDoLayout();
}

LayoutParameter* Widget::getLayoutParameter() {
    if (!_layoutParameter) {
        _layoutParameter = RelativeLayoutParameter::create();
    }
    return _layoutParameter;
}

// ---- protected children ----

void Widget::addProtectedChild(Node* child, int localZOrder) {
    // A child that already has a parent is ignored, so a node never belongs to two owners.
    if (!child || child->getParent()) return;
    _protectedChildren.pushBack(child);
    child->setLocalZOrder(localZOrder);
    child->setParent(this);
    // The widget passes colour and opacity down only when they change, so a part added later has
    // to be given the current values.
    child->updateDisplayedOpacity(_displayedOpacity);
    child->updateDisplayedColor(_displayedColor);
    // The part missed the widget's own onEnter, so it is entered here.
    if (_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Widget::removeProtectedChild(Node* child) {
    if (!child || !_protectedChildren.contains(child)) return;
    if (_running) child->onExit();
    child->cleanup();
    child->setParent(nullptr);
    // Erased last, because dropping the list's entry may free the child.
    _protectedChildren.eraseObject(child);
}

void Widget::visitChildrenAndProtected(Renderer* renderer, uint32_t flags) {
    sortAllChildren();
    if (_protectedChildren.size() > 1) {
        auto& v = _protectedChildren.mutableData();
        // The loops below stop at the first non-negative order, so the list must be sorted; a
        // stable sort keeps parts of equal order in the order they were added.
        std::stable_sort(v.begin(), v.end(),
                         [](Node* a, Node* b) { return a->getLocalZOrder() < b->getLocalZOrder(); });
    }
    const auto& kids = _children.data();
    const auto& parts = _protectedChildren.data();
    size_t i = 0, j = 0;
    // Children enclose the parts on both sides. Children at -1 and 2 with parts at -2 and 0 are
    // drawn as child -1, part -2, the widget itself, part 0, child 2.
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i)
        kids[i]->visit(renderer, _modelViewTransform, flags);
    for (; j < parts.size() && parts[j]->getLocalZOrder() < 0; ++j)
        parts[j]->visit(renderer, _modelViewTransform, flags);
    draw(renderer, _modelViewTransform, flags);
    for (; j < parts.size(); ++j)
        parts[j]->visit(renderer, _modelViewTransform, flags);
    for (; i < kids.size(); ++i)
        kids[i]->visit(renderer, _modelViewTransform, flags);
}

void Widget::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible) return;
    uint32_t flags = processParentFlags(parentTransform, parentFlags);
    Director* director = Director::getInstance();
    director->pushMatrix(MatrixStackType::ModelView);
    director->loadMatrix(MatrixStackType::ModelView, _modelViewTransform);
    visitChildrenAndProtected(renderer, flags);
    director->popMatrix(MatrixStackType::ModelView);
}

void Widget::onEnter() {
    Node::onEnter();
    // Iterates over a copy, since a part's handler may add or remove parts and invalidate the
    // loop.
    Vector<Node*> parts = _protectedChildren;
    for (Node* p : parts)
        p->onEnter();
}

void Widget::onExit() {
    Vector<Node*> parts = _protectedChildren;
    for (Node* p : parts)
        p->onExit();
    Node::onExit();
}

void Widget::cleanup() {
    Node::cleanup();
    Vector<Node*> parts = _protectedChildren;
    for (Node* p : parts)
        p->cleanup();
}

void Widget::updateDisplayedOpacity(uint8_t parentOpacity) {
    Node::updateDisplayedOpacity(parentOpacity);
    // Runs after the Node call, which refreshes the _displayedOpacity handed on here.
    for (Node* p : _protectedChildren)
        p->updateDisplayedOpacity(_displayedOpacity);
}

void Widget::updateDisplayedColor(const Color3B& parentColor) {
    Node::updateDisplayedColor(parentColor);
    for (Node* p : _protectedChildren)
        p->updateDisplayedColor(_displayedColor);
}

} // namespace engine::ui
