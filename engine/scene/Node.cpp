/*
 * Implements the scene tree: nodes own a list of children, and entering, leaving, drawing and
 * fading all spread from a node to its children. Additions end in one addChild overload and
 * removals in detachChild, which keep the child list, the parent pointer and the running state in
 * step. Setters only mark cached state as dirty; the matrix is rebuilt when it is next asked for,
 * and children are sorted when they are next visited. Loops that call handlers on children walk a
 * copy of the list, because a handler may add or remove nodes. Actions, schedules and listeners
 * live in shared managers that know a node by its address, so they are paused, resumed and removed
 * along with it.
 */
#include "engine/scene/Node.h"

#include "engine/actions/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/scene/Scene.h"

#include <algorithm>

namespace engine {

namespace {
// Shared by all nodes and raised on each insert or reorder, so of two siblings with equal z the
// one placed later has the larger number. It starts at 1, while a node that was never inserted
// holds 0.
unsigned int g_globalOrderOfArrival = 1;
}

// Takes the director's shared managers as defaults; the setters can replace them for a single
// node.
Node::Node() {
    Director* director = Director::getInstance();
    _scheduler = director->getScheduler();
    _actionManager = director->getActionManager();
    _eventDispatcher = director->getEventDispatcher();
}

// Detaches the node from everything that still points at it. No exit handlers or cleanup() run
// here, so the managers are cleared directly, and each is tested first because the setters accept
// null.
Node::~Node() {
    // The back pointer is a plain pointer, so a child that someone else still holds would
    // otherwise point at a destroyed parent.
    for (Node* child : _children)
        child->_parent = nullptr;
    removeAllComponents();
    // The managers are keyed by this address; an entry left behind could call into freed memory on
    // a later frame.
    if (_actionManager) _actionManager->removeAllActionsFromTarget(this);
    if (_scheduler) _scheduler->unscheduleAllForTarget(this);
    if (_eventDispatcher) _eventDispatcher->removeEventListenersForTarget(this);
}

// A failed allocation gives null because of std::nothrow, and a failed init() deletes the
// half-built node, so callers get either an initialised, autoreleased node or null. Callers that
// want to keep the node must retain it or add it to a parent.
Node* Node::create() {
    Node* n = new (std::nothrow) Node();
    if (n && n->init()) {
        n->autorelease();
        return n;
    }
    delete n;
    return nullptr;
}

bool Node::init() {
    return true;
}

// ---- tree ----

void Node::addChild(Node* child) {
    if (!child) return;
    // Keeps the z order and name the child already carries.
    addChild(child, child->_localZOrder, child->_name);
}

void Node::addChild(Node* child, int localZOrder) {
    if (!child) return;
    addChild(child, localZOrder, child->_name);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) return;
    child->_tag = tag;
    addChild(child, localZOrder, child->_name);
}

// The other overloads all end here, so a subclass that overrides this one sees every kind of add.
// The order is: check, insert, set the parent, enter, then refresh the cascades.
void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child) {
        ENGINE_ASSERT(false, "Argument must be non-nil");
        return;
    }
    // A node has at most one parent. To move it, remove it from the old parent first; the early
    // return leaves both trees as they were.
    if (child->_parent) {
        ENGINE_ASSERT(false, "child already added. It can't be added again");
        return;
    }
    // Rejects cycles, which would make the walks up through _parent and down through the children
    // endless. The equality test is needed because isAncestorOf does not count a node as its own
    // ancestor.
    if (child == this || child->isAncestorOf(this)) {
        ENGINE_ASSERT(false, "a node cannot be added below itself");
        return;
    }
    child->_name = name;
    insertChild(child, localZOrder);
    child->setParent(this);
    child->_transformUpdated = true;
    // The child has its parent and its place in the list by now, so its enter handlers can use
    // both. Under a parent that is not running nothing happens here; the child enters later
    // through the parent's onEnter.
    if (_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
    // Recomputes from this node downward so that the new child takes on the inherited colour at
    // once, not at the next setColor.
    if (_cascadeColorEnabled) updateCascadeColor();
    if (_cascadeOpacityEnabled) updateCascadeOpacity();
}

// Appends without sorting; the dirty flag makes the next sortAllChildren put the child in its
// place. Adding many children therefore costs one sort per visit, not one per child.
void Node::insertChild(Node* child, int z) {
    _reorderChildDirty = true;
    _children.pushBack(child);
    child->_localZOrder = z;
    child->_orderOfArrival = g_globalOrderOfArrival++;
}

Node* Node::getChildByTag(int tag) const {
    // INVALID_TAG is the default tag, so searching for it would return the first child that was
    // never given one.
    if (tag == INVALID_TAG) return nullptr;
    for (Node* c : _children)
        if (c->_tag == tag) return c;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    if (name.empty()) return nullptr;
    for (Node* c : _children)
        if (c->_name == name) return c;
    return nullptr;
}

Node* Node::findNodeByName(const std::string& name) {
    if (name.empty()) return nullptr;
    if (getName() == name) return this;
    for (Node* c : _children)
        if (Node* found = c->findNodeByName(name)) return found;
    return nullptr;
}

// Walks up from the parent of the given node, so the cost grows with depth and not with the size
// of the tree. A null node gives false.
bool Node::isAncestorOf(const Node* node) const {
    for (const Node* p = node ? node->_parent : nullptr; p; p = p->_parent)
        if (p == this) return true;
    return false;
}

// Climbs to the root and casts it, so the result is null while the topmost node is not a Scene,
// for example in a subtree that is not attached yet.
Scene* Node::getScene() const {
    const Node* n = this;
    while (n->_parent)
        n = n->_parent;
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

void Node::setUserObject(Ref* object) {
    _userObject = object;
}

void Node::removeFromParent() {
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (_parent) _parent->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || _children.empty()) return;
    // A negative index means the node is not a child of this one, and the call does nothing.
    ssize_t index = _children.getIndex(child);
    if (index >= 0) detachChild(child, index, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    Node* child = getChildByTag(tag);
    if (!child) {
        log("removeChildByTag(tag = %d): child not found!", tag);
        return;
    }
    removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    Node* child = getChildByName(name);
    if (!child) {
        log("removeChildByName(name = %s): child not found!", name.c_str());
        return;
    }
    removeChild(child, cleanup);
}

void Node::removeAllChildren() {
    removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Detach from a copy: exit handlers may touch the child list.
    Vector<Node*> children = _children;
    for (Node* child : children) {
        // A handler run for an earlier child may already have removed this one or moved it to
        // another parent; it must not be detached twice. Children added by handlers during the
        // loop are not in the copy and stay.
        if (child->_parent != this) continue;
        ssize_t index = _children.getIndex(child);
        if (index >= 0) detachChild(child, index, cleanup);
    }
}

// The steps run in a fixed order: exit handlers, optional cleanup, clearing the parent, erasing
// from the list. Handlers can therefore still reach the parent while they run.
void Node::detachChild(Node* child, ssize_t index, bool cleanup) {
    // Dropping the list's entry could free the child while it is still in use here, so a reference
    // is held until the last line.
    child->retain();
    // A child that removes itself from inside its own onExit has exited already.
    if (_running && child->_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup the actions and schedules stay registered, paused by onExit, and go on when
    // the node is added to a running parent again.
    if (cleanup) child->cleanup();
    child->setParent(nullptr);
    // Handlers above may have changed the list.
    ssize_t now = _children.getIndex(child);
    // The index is looked up afresh because erasing at the old one could remove a sibling. It is
    // negative when a handler has already taken the child out.
    if (now >= 0) _children.erase(static_cast<size_t>(now));
    (void)index;
    child->release();
}

// Also hands out a new arrival number, so the child moves behind siblings of equal z. With A, B
// and C all at z 0, reordering A to 0 gives B, C, A after the next sort.
void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->_parent != this) return;
    _reorderChildDirty = true;
    child->_orderOfArrival = g_globalOrderOfArrival++;
    child->_localZOrder = localZOrder;
}

// Goes through the parent, since it is the parent's list that has to be marked for sorting.
// Without a parent only the value is stored, and addChild(child) picks it up later.
void Node::setLocalZOrder(int z) {
    if (_parent) {
        _parent->reorderChild(this, z);
    } else {
        _localZOrder = z;
    }
}

// Sorts by z and then by arrival. Children with (z, arrival) of (1, 5), (0, 7) and (0, 6) end up
// as (0, 6), (0, 7), (1, 5). Costs nothing when no child was added or reordered since the last
// sort.
void Node::sortAllChildren() {
    if (!_reorderChildDirty) return;
    auto& v = _children.mutableData();
    std::stable_sort(v.begin(), v.end(), [](Node* a, Node* b) {
        if (a->_localZOrder != b->_localZOrder) return a->_localZOrder < b->_localZOrder;
        return a->_orderOfArrival < b->_orderOfArrival;
    });
    _reorderChildDirty = false;
}

// ---- placement and transform ----

void Node::markTransformDirty() {
    // Two flags with different lifetimes: _transformDirty ends when the matrix is rebuilt,
    // _transformUpdated only at the next visit. If a getter rebuilds the matrix between frames,
    // the visit still learns that the node moved.
    _transformDirty = _transformUpdated = true;
}

void Node::setPosition(const Vec2& position) {
    if (_position == position) return;
    _position = position;
    markTransformDirty();
}

void Node::getPosition(float* x, float* y) const {
    if (x) *x = _position.x;
    if (y) *y = _position.y;
}

// Converted to points once, from the parent's size at this moment; a later resize of the parent
// does not move the node. In a 200 by 100 parent, (0.5, 0.25) becomes (100, 25). Without a parent
// the size used is zero, so set this after adding the node.
void Node::setNormalizedPosition(const Vec2& p) {
    Size s = _parent ? _parent->getContentSize() : Size::ZERO;
    setPosition(Vec2(p.x * s.width, p.y * s.height));
}

void Node::setAnchorPoint(const Vec2& anchor) {
    if (anchor == _anchorPoint) return;
    _anchorPoint = anchor;
    // The anchor in points is size times anchor: 100 by 50 with (0.5, 0.5) gives (50, 25).
    // setContentSize repeats the product, so the two stay in step whichever changes last.
    _anchorPointInPoints = Vec2(_contentSize.width * anchor.x, _contentSize.height * anchor.y);
    markTransformDirty();
}

void Node::setContentSize(const Size& size) {
    if (size == _contentSize) return;
    _contentSize = size;
    _anchorPointInPoints = Vec2(_contentSize.width * _anchorPoint.x, _contentSize.height * _anchorPoint.y);
    _contentSizeDirty = true;
    markTransformDirty();
}

// Shifts the position by the anchor when the matrix is built; scale and rotation still pivot on
// the anchor point.
void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    if (ignore == _ignoreAnchorPointForPosition) return;
    _ignoreAnchorPointForPosition = ignore;
    markTransformDirty();
}

void Node::setScale(float scale) {
    setScale(scale, scale);
}

void Node::setScale(float scaleX, float scaleY) {
    _scaleX = scaleX;
    _scaleY = scaleY;
    markTransformDirty();
}

void Node::setScaleX(float scaleX) {
    _scaleX = scaleX;
    markTransformDirty();
}

void Node::setScaleY(float scaleY) {
    _scaleY = scaleY;
    markTransformDirty();
}

float Node::getScale() const {
    if (_scaleX != _scaleY) log("Node::getScale: scaleX != scaleY, returning scaleX");
    return _scaleX;
}

void Node::setRotation(float degrees) {
    _rotationX = _rotationY = degrees;
    markTransformDirty();
}

void Node::setRotationSkewX(float degrees) {
    _rotationX = degrees;
    markTransformDirty();
}

void Node::setRotationSkewY(float degrees) {
    _rotationY = degrees;
    markTransformDirty();
}

void Node::setSkewX(float degrees) {
    _skewX = degrees;
    markTransformDirty();
}

void Node::setSkewY(float degrees) {
    _skewY = degrees;
    markTransformDirty();
}

// Builds the local matrix on demand and caches it, which is why the cache fields are mutable. The
// two axes are computed first from rotation and scale, then skewed, and the translation comes last
// because it depends on the finished axes.
const Mat4& Node::getNodeToParentTransform() const {
    if (!_transformDirty) return _transform;

    float x = _position.x, y = _position.y;
    // Adding the anchor offset here cancels the one subtracted below when there is no scale or
    // rotation, so the local origin lands on the position.
    if (_ignoreAnchorPointForPosition) {
        x += _anchorPointInPoints.x;
        y += _anchorPointInPoints.y;
    }
    // Clockwise degrees: rotation X turns the node's y axis, rotation Y its x axis.
    float radX = -degreesToRadians(_rotationX);
    // The sign is flipped because positive angles turn counter-clockwise in the sine and cosine.
    // At 90 degrees a is 0 and b is -1 at scale 1, so the node's x axis points down.
    float radY = -degreesToRadians(_rotationY);
    float a = std::cos(radY) * _scaleX;
    float b = std::sin(radY) * _scaleX;
    float c = -std::sin(radX) * _scaleY;
    float d = std::cos(radX) * _scaleY;
    // Skipped in the usual case without skew, which saves two tangents and leaves the axes as they
    // are.
    if (_skewX != 0 || _skewY != 0) {
        float tx = std::tan(degreesToRadians(_skewX));
        float ty = std::tan(degreesToRadians(_skewY));
        // [a c; b d] * [1 tx; ty 1]
        float na = a + c * ty, nb = b + d * ty, nc = a * tx + c, nd = b * tx + d;
        a = na;
        b = nb;
        c = nc;
        d = nd;
    }
    const Vec2& ap = _anchorPointInPoints;
    Mat4 t;
    t.m[0] = a;
    t.m[1] = b;
    t.m[4] = c;
    t.m[5] = d;
    // Places the anchor point, not the corner, on the position. With position x 100, anchor x 20
    // and scale 2 the translation is 100 - 40 = 60, and the anchor then maps to 60 + 2 * 20 = 100.
    t.m[12] = x - (a * ap.x + c * ap.y);
    t.m[13] = y - (b * ap.x + d * ap.y);
    t.m[14] = _positionZ;
    // Multiplied on the right, so it acts in the node's own space: a point passes through the
    // additional transform first and then through this node's placement.
    if (_useAdditionalTransform) t = t * _additionalTransform;
    _transform = t;
    _transformDirty = false;
    return _transform;
}

AffineTransform Node::getNodeToParentAffineTransform() const {
    return getNodeToParentTransform().toAffine();
}

// Overrides the computed matrix until a setter marks it dirty again; the next read then rebuilds
// it from position, scale and the rest, and this value is lost.
void Node::setNodeToParentTransform(const Mat4& transform) {
    _transform = transform;
    _transformDirty = false;
    _transformUpdated = true;
}

Mat4 Node::getParentToNodeTransform() const {
    return getNodeToParentTransform().getInversed();
}

// Each ancestor's matrix goes on the left, so a point is carried from this node to its parent and
// on up to the root.
Mat4 Node::getNodeToWorldTransform() const {
    Mat4 t = getNodeToParentTransform();
    for (const Node* p = _parent; p; p = p->_parent)
        t = p->getNodeToParentTransform() * t;
    return t;
}

AffineTransform Node::getNodeToWorldAffineTransform() const {
    return getNodeToWorldTransform().toAffine();
}

Mat4 Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().getInversed();
}

// Null switches the extra transform off. The matrix is copied, so the caller's one need not live
// on.
void Node::setAdditionalTransform(const Mat4* additional) {
    if (additional) {
        _additionalTransform = *additional;
        _useAdditionalTransform = true;
    } else {
        _useAdditionalTransform = false;
    }
    markTransformDirty();
}

void Node::setAdditionalTransform(const AffineTransform& additional) {
    Mat4 m = Mat4::fromAffine(additional);
    setAdditionalTransform(&m);
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().transformPoint(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().transformPoint(nodePoint);
}

// Measures from the anchor point and not from the local origin: with an anchor at (50, 50), a
// point at (60, 50) in node space comes back as (10, 0).
Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - _anchorPointInPoints;
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + _anchorPointInPoints);
}

// The box is in the parent's coordinates. It covers this node's content size only, not its
// children.
Rect Node::getBoundingBox() const {
    Rect r(0, 0, _contentSize.width, _contentSize.height);
    return RectApplyAffineTransform(r, getNodeToParentAffineTransform());
}

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->_parent)
        if (!n->isVisible()) return false;
    return true;
}

// ---- opacity and colour ----

void Node::setOpacity(uint8_t opacity) {
    _displayedOpacity = _realOpacity = opacity;
    updateCascadeOpacity();
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The product is computed as int, so it cannot overflow eight bits before the division, which
    // rounds down: 128 under a parent of 128 gives 16384 / 255 = 64. A parent value of 255 leaves
    // the node's own opacity unchanged.
    _displayedOpacity = static_cast<uint8_t>(_realOpacity * parentOpacity / 255);
    if (_cascadeOpacityEnabled)
        for (Node* c : _children)
            c->updateDisplayedOpacity(_displayedOpacity);
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    if (_cascadeOpacityEnabled == enabled) return;
    // Stored before the update, because updateDisplayedOpacity reads the flag to decide whether to
    // go on to the children.
    _cascadeOpacityEnabled = enabled;
    if (enabled)
        updateCascadeOpacity();
    else
        disableCascadeOpacity();
}

// Starts from the parent's displayed opacity, which already includes the ancestors it inherits
// from, so there is no need to climb further. A parent that does not cascade counts as 255.
void Node::updateCascadeOpacity() {
    uint8_t parentOpacity = 255;
    if (_parent && _parent->isCascadeOpacityEnabled()) parentOpacity = _parent->getDisplayedOpacity();
    updateDisplayedOpacity(parentOpacity);
}

void Node::disableCascadeOpacity() {
    _displayedOpacity = _realOpacity;
    // Passing 255 takes this node's share out of the children, which return to their own opacity;
    // those that cascade pass the change on.
    for (Node* c : _children)
        c->updateDisplayedOpacity(255);
}

void Node::setColor(const Color3B& color) {
    _displayedColor = _realColor = color;
    updateCascadeColor();
}

void Node::updateDisplayedColor(const Color3B& parent) {
    // Each channel is scaled on its own in the same way as opacity: 200 under a parent channel of
    // 128 gives 25600 / 255 = 100.
    _displayedColor = Color3B(static_cast<uint8_t>(_realColor.r * parent.r / 255),
                              static_cast<uint8_t>(_realColor.g * parent.g / 255),
                              static_cast<uint8_t>(_realColor.b * parent.b / 255));
    if (_cascadeColorEnabled)
        for (Node* c : _children)
            c->updateDisplayedColor(_displayedColor);
}

void Node::setCascadeColorEnabled(bool enabled) {
    if (_cascadeColorEnabled == enabled) return;
    _cascadeColorEnabled = enabled;
    if (enabled)
        updateCascadeColor();
    else
        disableCascadeColor();
}

void Node::updateCascadeColor() {
    Color3B parentColor = Color3B::WHITE;
    if (_parent && _parent->isCascadeColorEnabled()) parentColor = _parent->getDisplayedColor();
    updateDisplayedColor(parentColor);
}

void Node::disableCascadeColor() {
    _displayedColor = _realColor;
    for (Node* c : _children)
        c->updateDisplayedColor(Color3B::WHITE);
}

// ---- lifecycle ----

void Node::onEnter() {
    _running = true;
    for (Component* c : _components)
        c->onEnter();
    Vector<Node*> children = _children;
    for (Node* child : children)
        child->onEnter();
    // Resumed last, once components and children have entered.
    resume();
}

void Node::onEnterTransitionDidFinish() {
    Vector<Node*> children = _children;
    for (Node* child : children)
        child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    Vector<Node*> children = _children;
    for (Node* child : children)
        child->onExitTransitionDidStart();
}

// Mirrors onEnter in reverse: pause first, then children, then components. Overrides should call
// the base version, or _running stays true and the children are never told.
void Node::onExit() {
    pause();
    _running = false;
    Vector<Node*> children = _children;
    for (Node* child : children)
        child->onExit();
    for (Component* c : _components)
        c->onExit();
}

// Stops actions and schedules but leaves event listeners registered; those are removed when the
// node is destroyed or its dispatcher is changed.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    Vector<Node*> children = _children;
    for (Node* child : children)
        child->cleanup();
}

// Acts for this node as the target and does not walk the children; onEnter and onExit reach them
// by running on each child.
void Node::pause() {
    if (_scheduler) _scheduler->pauseTarget(this);
    if (_actionManager) _actionManager->pauseTarget(this);
    if (_eventDispatcher) _eventDispatcher->pauseEventListenersForTarget(this);
}

void Node::resume() {
    if (_scheduler) _scheduler->resumeTarget(this);
    if (_actionManager) _actionManager->resumeTarget(this);
    if (_eventDispatcher) _eventDispatcher->resumeEventListenersForTarget(this);
}

// ---- drawing ----

uint32_t Node::processParentFlags(const Mat4& parentTransform, uint32_t parentFlags) {
    uint32_t flags = parentFlags;
    // Read before getNodeToParentTransform, which clears _transformDirty. Changes are added to the
    // parent's flags, so a moved parent marks its whole visited subtree as moved.
    if (_transformUpdated || _transformDirty) flags |= FLAGS_TRANSFORM_DIRTY;
    if (_contentSizeDirty) flags |= FLAGS_CONTENT_SIZE_DIRTY;
    _modelViewTransform = parentTransform * getNodeToParentTransform();
    _transformUpdated = false;
    _contentSizeDirty = false;
    return flags;
}

void Node::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // Returns before the flags are processed, so changes made to a hidden node remain marked until
    // it is visible again.
    if (!_visible) return;
    uint32_t flags = processParentFlags(parentTransform, parentFlags);
    Director* director = Director::getInstance();
    director->pushMatrix(MatrixStackType::ModelView);
    director->loadMatrix(MatrixStackType::ModelView, _modelViewTransform);

    // Must come before the loops: the first one stops at the first child with z 0 or more and
    // relies on ascending order. With z values -1, 0 and 2, the first child is visited before this
    // node draws and the other two after it.
    sortAllChildren();
    size_t i = 0;
    const auto& kids = _children.data();
    for (; i < kids.size(); ++i) {
        if (kids[i]->_localZOrder >= 0) break;
        kids[i]->visit(renderer, _modelViewTransform, flags);
    }
    draw(renderer, _modelViewTransform, flags);
    for (; i < kids.size(); ++i)
        kids[i]->visit(renderer, _modelViewTransform, flags);

    // Balances the push above, so the caller finds its own matrix on top of the stack again.
    director->popMatrix(MatrixStackType::ModelView);
}

void Node::draw(Renderer*, const Mat4&, uint32_t) {}

void Node::visit() {
    Mat4 parent = _parent ? _parent->getNodeToWorldTransform() : Mat4::IDENTITY;
    // There is no caller to say what changed above this node, so the transform is reported as
    // dirty.
    visit(Director::getInstance()->getRenderer(), parent, FLAGS_TRANSFORM_DIRTY);
}

void Node::setGLProgramState(GLProgramState* state) {
    if (state == _glProgramState) return;
    _glProgramState = state;
}

void setGLProgramStateRecursive(Node* node, GLProgramState* state) {
    if (!node) return;
    node->setGLProgramState(state);
    for (Node* c : node->getChildren())
        setGLProgramStateRecursive(c, state);
}

// ---- actions ----

Action* Node::runAction(Action* action) {
    if (!action || !_actionManager) return action;
    // Passing !_running makes an action given to a node outside a running scene start paused;
    // resume() in onEnter sets it going.
    _actionManager->addAction(action, this, !_running);
    return action;
}

void Node::stopAllActions() {
    if (_actionManager) _actionManager->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    if (_actionManager) _actionManager->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    if (_actionManager) _actionManager->removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag) {
    if (_actionManager) _actionManager->removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) {
    return _actionManager ? _actionManager->getActionByTag(tag, this) : nullptr;
}

ssize_t Node::getNumberOfRunningActions() const {
    return _actionManager ? _actionManager->getNumberOfRunningActionsInTarget(this) : 0;
}

void Node::setActionManager(ActionManager* manager) {
    if (manager == _actionManager) return;
    // Must happen before the switch, since afterwards this node could no longer reach the actions
    // held by the old manager.
    stopAllActions();
    _actionManager = manager;
}

// ---- scheduling ----

void Node::setScheduler(Scheduler* scheduler) {
    if (scheduler == _scheduler) return;
    unscheduleAllCallbacks();
    _scheduler = scheduler;
}

void Node::scheduleUpdate() {
    scheduleUpdateWithPriority(0);
}

void Node::scheduleUpdateWithPriority(int priority) {
    // The lambda holds a plain this pointer, which stays valid because the destructor unschedules
    // the target.
    _scheduler->scheduleUpdate(this, priority, !_running, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() {
    _scheduler->unscheduleUpdate(this);
}

// Passes the tick to enabled components. It runs only after scheduleUpdate, and an override must
// call it if components are to keep ticking.
void Node::update(float dt) {
    for (Component* c : _components)
        if (c->isEnabled()) c->update(dt);
}

void Node::schedule(const std::function<void(float)>& callback, const std::string& key) {
    _scheduler->schedule(callback, this, 0.0f, !_running, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, const std::string& key) {
    _scheduler->schedule(callback, this, interval, !_running, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, unsigned int repeat,
                    float delay, const std::string& key) {
    _scheduler->schedule(callback, this, interval, repeat, delay, !_running, key);
}

void Node::scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key) {
    // A repeat count of 0 means a single call, made after the delay.
    _scheduler->schedule(callback, this, 0.0f, 0, delay, !_running, key);
}

void Node::unschedule(const std::string& key) {
    _scheduler->unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
    return _scheduler->isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() {
    if (_scheduler) _scheduler->unscheduleAllForTarget(this);
}

// ---- events ----

void Node::setEventDispatcher(EventDispatcher* dispatcher) {
    if (dispatcher == _eventDispatcher) return;
    if (_eventDispatcher) _eventDispatcher->removeEventListenersForTarget(this);
    _eventDispatcher = dispatcher;
}

// ---- components ----

bool Node::addComponent(Component* component) {
    if (!component) return false;
    if (component->getOwner()) {
        ENGINE_ASSERT(false, "Component already added. It can't be added again");
        return false;
    }
    _components.pushBack(component);
    // The owner is set before onAdd so that the component can reach its node there. On a node that
    // is not running, the component's onEnter comes later, from the node's own.
    component->setOwner(this);
    component->onAdd();
    if (_running) component->onEnter();
    return true;
}

Component* Node::getComponent(const std::string& name) const {
    for (Component* c : _components)
        if (c->getName() == name) return c;
    return nullptr;
}

// Removes the first component with this name. The extra reference keeps it alive through the
// handlers and the erase, and the owner is cleared only after onRemove has run.
bool Node::removeComponent(const std::string& name) {
    Component* c = getComponent(name);
    if (!c) return false;
    c->retain();
    if (_running) c->onExit();
    c->onRemove();
    c->setOwner(nullptr);
    _components.eraseObject(c);
    c->release();
    return true;
}

void Node::removeAllComponents() {
    // Works on a copy so that an onRemove handler can change the list without disturbing the loop.
    Vector<Component*> comps = _components;
    for (Component* c : comps) {
        c->onRemove();
        c->setOwner(nullptr);
    }
    _components.clear();
}

// Calls fn on a node before its children and stops at the first true, which is passed back up. The
// copy is taken after fn ran, so children that fn adds to this node are visited too.
bool Node::enumerate(const std::function<bool(Node*)>& fn) {
    if (fn(this)) return true;
    Vector<Node*> children = _children;
    for (Node* c : children)
        if (c->enumerate(fn)) return true;
    return false;
}

// ---- components ----

Component* Component::create() {
    Component* c = new (std::nothrow) Component();
    if (c && c->init()) {
        c->autorelease();
        return c;
    }
    delete c;
    return nullptr;
}

Component::~Component() = default;

} // namespace engine
