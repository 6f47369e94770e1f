/*
 * Declares the scene tree node and the behaviours that can be attached to it. A node combines
 * placement, draw order, inherited opacity and colour, and a running state; visiting the root
 * carries transforms and change flags down through the children. Values set by callers are kept
 * apart from values derived from them, and dirty flags tie the two together. Most operations are
 * virtual, and overrides are expected to call the base version so that the flags and the walk over
 * the children keep working. Parent and owner links are plain pointers that the adding and
 * removing methods maintain.
 */
#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Scheduler.h"
#include "engine/base/Vector.h"

#include <functional>
#include <string>

namespace engine {

class Action;
class ActionManager;
class Component;
class EventDispatcher;
class Renderer;
class Scene;
class GLProgramState;

// Flags passed down a visit.
enum : uint32_t {
    FLAGS_TRANSFORM_DIRTY = 1 << 0,
    FLAGS_CONTENT_SIZE_DIRTY = 1 << 1,
    FLAGS_RENDER_AS_3D = 1 << 3,
    // The two change flags together, 1 | 2 = 3; FLAGS_RENDER_AS_3D lies outside the mask, so
    // testing against it tells only whether something changed.
    FLAGS_DIRTY_MASK = FLAGS_TRANSFORM_DIRTY | FLAGS_CONTENT_SIZE_DIRTY,
};

class Node : public Ref {
public:
    // Default tag of a node; lookups by this value return null, so do not use it as a real tag.
    static const int INVALID_TAG = -1;

    static Node* create();
    ~Node() override;
    virtual bool init();

    // Tree
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    // The overload the others forward to, and so the one to override when a subclass must see
    // every added child.
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    virtual Node* getChildByTag(int tag) const;
    virtual Node* getChildByName(const std::string& name) const;
    // T is a pointer type, as in getChildByName<Scene*>(name). The result is also null when a
    // child has the name but is of another type.
    template <class T> T getChildByName(const std::string& name) const {
        return dynamic_cast<T>(getChildByName(name));
    }
    // This node first, then depth-first in child order; first match wins.
    Node* findNodeByName(const std::string& name);
    const Vector<Node*>& getChildren() const { return _children; }
    // Gives direct access to the list. Adding or removing through it skips the parent pointer, the
    // enter and exit calls and the sort flag, so use addChild and removeChild for that.
    Vector<Node*>& getChildren() { return _children; }
    ssize_t getChildrenCount() const { return static_cast<ssize_t>(_children.size()); }
    Node* getParent() const { return _parent; }
    // Only stores the pointer; addChild and detachChild call it as one step of their work. Calling
    // it alone leaves the child lists unchanged.
    virtual void setParent(Node* parent) { _parent = parent; }
    virtual void removeFromParent();
    virtual void removeFromParentAndCleanup(bool cleanup);
    // With cleanup false the node keeps its actions and schedules, which suits a node that is
    // about to be added elsewhere.
    virtual void removeChild(Node* child, bool cleanup = true);
    virtual void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    virtual void reorderChild(Node* child, int localZOrder);
    // Called from visit, so it is needed directly only when the child order must be right before
    // the next frame.
    virtual void sortAllChildren();
    bool isAncestorOf(const Node* node) const;
    Scene* getScene() const;

    // Identity
    virtual int getTag() const { return _tag; }
    virtual void setTag(int tag) { _tag = tag; }
    virtual const std::string& getName() const { return _name; }
    virtual void setName(const std::string& name) { _name = name; }
    void* getUserData() const { return _userData; }
    // Never read, freed or counted by the node; the caller looks after its lifetime. Use
    // setUserObject for something the node should hold on to.
    void setUserData(void* data) { _userData = data; }
    Ref* getUserObject() const { return _userObject; }
    void setUserObject(Ref* object);

    // Order
    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return _localZOrder; }
    virtual void setGlobalZOrder(float z) { _globalZOrder = z; }
    float getGlobalZOrder() const { return _globalZOrder; }
    unsigned int getOrderOfArrival() const { return _orderOfArrival; }
    void setOrderOfArrival(unsigned int order) { _orderOfArrival = order; }

    // Placement
    virtual void setPosition(const Vec2& position);
    // Goes through the virtual overload, as do the single-axis setters, so a subclass needs to
    // override only that one.
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return _position; }
    void getPosition(float* x, float* y) const;
    void setPositionX(float x) { setPosition(Vec2(x, _position.y)); }
    void setPositionY(float y) { setPosition(Vec2(_position.x, y)); }
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }
    void setPositionZ(float z) { _positionZ = z; }
    float getPositionZ() const { return _positionZ; }
    // Position relative to the parent's size (0..1).
    void setNormalizedPosition(const Vec2& p);
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    // Derived from size and anchor; it changes when either of them is set.
    const Vec2& getAnchorPointInPoints() const { return _anchorPointInPoints; }
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return _contentSize; }
    // When true the anchor is ignored for positioning: the node's origin sits at its position.
    virtual void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }

    // Transform
    virtual void setScale(float scale);
    virtual void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    float getScale() const;
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    // Degrees, clockwise.
    virtual void setRotation(float degrees);
    // Returns the X value, which equals the Y value only if the two were not set apart through the
    // skew setters.
    float getRotation() const { return _rotationX; }
    virtual void setRotationSkewX(float degrees);
    virtual void setRotationSkewY(float degrees);
    float getRotationSkewX() const { return _rotationX; }
    float getRotationSkewY() const { return _rotationY; }
    virtual void setSkewX(float degrees);
    virtual void setSkewY(float degrees);
    float getSkewX() const { return _skewX; }
    float getSkewY() const { return _skewY; }

    // May rebuild the cached matrix although it is const. The reference is to that cache, so copy
    // the result if it must outlast later changes to the node.
    virtual const Mat4& getNodeToParentTransform() const;
    AffineTransform getNodeToParentAffineTransform() const;
    virtual void setNodeToParentTransform(const Mat4& transform);
    Mat4 getParentToNodeTransform() const;
    // Virtual so that nodes drawn outside the tree (armature displays, bones) report their true placement.
    virtual Mat4 getNodeToWorldTransform() const;
    AffineTransform getNodeToWorldAffineTransform() const;
    Mat4 getWorldToNodeTransform() const;
    // Extra transform applied after the node's own (armatures hand custom displays their bone's transform).
    virtual void setAdditionalTransform(const Mat4* additional);
    void setAdditionalTransform(const AffineTransform& additional);

    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    virtual Rect getBoundingBox() const;

    // Visibility and colour
    virtual void setVisible(bool visible) { _visible = visible; }
    virtual bool isVisible() const { return _visible; }
    // This node and every ancestor visible.
    bool isVisibleInTree() const;
    virtual void setOpacity(uint8_t opacity);
    // The value that was set; getDisplayedOpacity gives the value after the parents' share is
    // multiplied in, which is the one to draw with.
    virtual uint8_t getOpacity() const { return _realOpacity; }
    virtual uint8_t getDisplayedOpacity() const { return _displayedOpacity; }
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual bool isCascadeOpacityEnabled() const { return _cascadeOpacityEnabled; }
    virtual void setCascadeOpacityEnabled(bool enabled);
    virtual void setColor(const Color3B& color);
    virtual const Color3B& getColor() const { return _realColor; }
    virtual const Color3B& getDisplayedColor() const { return _displayedColor; }
    virtual void updateDisplayedColor(const Color3B& parentColor);
    virtual bool isCascadeColorEnabled() const { return _cascadeColorEnabled; }
    virtual void setCascadeColorEnabled(bool enabled);
    virtual void setOpacityModifyRGB(bool) {}
    virtual bool isOpacityModifyRGB() const { return false; }

    // Lifecycle
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions and schedules of this node and its children.
    virtual void cleanup();
    bool isRunning() const { return _running; }

    // Drawing
    virtual void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
    virtual void draw(Renderer* renderer, const Mat4& transform, uint32_t flags);
    // Visits with the parent's world transform (or identity without a parent).
    void visit();
    // The model-view transform of the last visit.
    const Mat4& getModelViewTransform() const { return _modelViewTransform; }
    // Clears the node's change flags as it reads them, so call it once per visit: a second call
    // would report only the parent's flags.
    uint32_t processParentFlags(const Mat4& parentTransform, uint32_t parentFlags);
    // Shader program state used by drawing nodes; set on the node only (see setGLProgramStateRecursive).
    virtual void setGLProgramState(GLProgramState* state);
    GLProgramState* getGLProgramState() const { return _glProgramState; }

    // Actions
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag);
    ssize_t getNumberOfRunningActions() const;
    void pause();
    void resume();
    void setActionManager(ActionManager* manager);
    ActionManager* getActionManager() const { return _actionManager; }

    // Scheduling; a node's schedules run only while it is running.
    void setScheduler(Scheduler* scheduler);
    Scheduler* getScheduler() const { return _scheduler; }
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt);
    void schedule(const std::function<void(float)>& callback, const std::string& key);
    void schedule(const std::function<void(float)>& callback, float interval, const std::string& key);
    void schedule(const std::function<void(float)>& callback, float interval, unsigned int repeat,
                  float delay, const std::string& key);
    void scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    // Repeats until unscheduled. A subclass method passed here must belong to the class the object
    // really has, because the cast to T is not checked at run time.
    template <class T> void schedule(void (T::*selector)(float), float interval = 0.0f) {
        schedule(selector, interval, kRepeatForever, 0.0f);
    }
    template <class T>
    void schedule(void (T::*selector)(float), float interval, unsigned int repeat, float delay) {
        T* self = static_cast<T*>(this);
        // The member pointer and the target together identify the schedule, so unschedule and
        // isScheduled have to be given the same method.
        _scheduler->schedule(selector, self, interval, repeat, delay, !_running);
    }
    template <class T> void scheduleOnce(void (T::*selector)(float), float delay) {
        schedule(selector, 0.0f, 0, delay);
    }
    template <class T> void unschedule(void (T::*selector)(float)) {
        _scheduler->unschedule(selector, static_cast<T*>(this));
    }
    template <class T> bool isScheduled(void (T::*selector)(float)) const {
        return _scheduler->isScheduled(selector, static_cast<const T*>(this));
    }
    void unscheduleAllCallbacks();

    // Events
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }
    void setEventDispatcher(EventDispatcher* dispatcher);

    // Components
    bool addComponent(Component* component);
    Component* getComponent(const std::string& name) const;
    bool removeComponent(const std::string& name);
    void removeAllComponents();
    const Vector<Component*>& getComponents() const { return _components; }

    // Invoked for each descendant (including this one) in visit order; stop by returning true.
    bool enumerate(const std::function<bool(Node*)>& fn);

protected:
    // Protected so that nodes come from create() functions, which pair allocation with init() and
    // autorelease; reference counting needs them on the heap.
    Node();
    void childrenAlloc() {}
    virtual void insertChild(Node* child, int z);
    // The single path by which a child leaves; the index is where the child stood before its
    // handlers ran.
    void detachChild(Node* child, ssize_t index, bool cleanup);
    void updateCascadeOpacity();
    void disableCascadeOpacity();
    void updateCascadeColor();
    void disableCascadeColor();
    void markTransformDirty();

    Vector<Node*> _children;
    // Not counted: a counted reference back to the parent would form a cycle and keep both alive.
    Node* _parent = nullptr;
    int _tag = INVALID_TAG;
    std::string _name;
    void* _userData = nullptr;
    // Holds a reference, so the object lives at least as long as it is set here.
    RefPtr<Ref> _userObject;

    int _localZOrder = 0;
    float _globalZOrder = 0;
    // Breaks ties between siblings of equal z; renewed on each insert and reorder.
    unsigned int _orderOfArrival = 0;
    // Set when a child is added or reordered, cleared by sortAllChildren.
    bool _reorderChildDirty = false;

    Vec2 _position;
    float _positionZ = 0;
    Vec2 _anchorPoint;
    // Always _contentSize times _anchorPoint; both setters recompute it, so never change it alone.
    Vec2 _anchorPointInPoints;
    Size _contentSize;
    // Starts true so that the first visit reports the size as new.
    bool _contentSizeDirty = true;
    bool _ignoreAnchorPointForPosition = false;
    float _scaleX = 1, _scaleY = 1;
    // Degrees. Equal values make a plain rotation; different ones turn the two axes apart and so
    // shear the node.
    float _rotationX = 0, _rotationY = 0;
    float _skewX = 0, _skewY = 0;

    mutable Mat4 _transform;
    // True while _transform is out of date; cleared by the next rebuild or by setting the matrix
    // directly.
    mutable bool _transformDirty = true;
    // True until the next visit has reported the change, even if _transform has been rebuilt in
    // the meantime.
    mutable bool _transformUpdated = true;
    bool _useAdditionalTransform = false;
    // Used only while _useAdditionalTransform is true; otherwise it may still hold an old matrix.
    Mat4 _additionalTransform;
    // Written during a visit, so it lags behind any setter called since then.
    Mat4 _modelViewTransform;

    bool _visible = true;
    // The first is what the caller set, the second what is left after the parents' share; only the
    // first is used as input when the cascade is recomputed.
    uint8_t _realOpacity = 255, _displayedOpacity = 255;
    Color3B _realColor, _displayedColor;
    // Off by default: children ignore this node's opacity until it is switched on. Each level
    // decides for its own children.
    bool _cascadeOpacityEnabled = false;
    bool _cascadeColorEnabled = false;

    // True between onEnter and onExit; it decides whether new children and components enter at
    // once and whether new actions and schedules start paused.
    bool _running = false;
    RefPtr<Scheduler> _scheduler;
    RefPtr<ActionManager> _actionManager;
    RefPtr<EventDispatcher> _eventDispatcher;
    RefPtr<GLProgramState> _glProgramState;
    Vector<Component*> _components;
};

// Attached behaviour with a name; told when its owner enters and exits.
class Component : public Ref {
public:
    // Returns null if allocation or init() fails. This makes a plain Component; a subclass needs
    // its own create().
    static Component* create();
    ~Component() override;
    virtual bool init() { return true; }
    const std::string& getName() const { return _name; }
    void setName(const std::string& name) { _name = name; }
    Node* getOwner() const { return _owner; }
    // Called by the node when a component is added or removed. A component with an owner is
    // refused by addComponent, so it serves one node at a time.
    virtual void setOwner(Node* owner) { _owner = owner; }
    bool isEnabled() const { return _enabled; }
    // Affects update only: a disabled component still gets the enter, exit, add and remove calls.
    virtual void setEnabled(bool enabled) { _enabled = enabled; }
    virtual void onEnter() {}
    virtual void onExit() {}
    // Runs when the owner is already set, and before onEnter if the node is running.
    virtual void onAdd() {}
    // Runs while getOwner() still returns the node, so this is the place to undo what onAdd did.
    virtual void onRemove() {}
    virtual void update(float) {}

protected:
    Component() = default;
    std::string _name;
    // Not counted, since the node already holds the component; the node resets it to null when it
    // lets the component go.
    Node* _owner = nullptr;
    bool _enabled = true;
};

// Sets the program state on a node and every descendant.
void setGLProgramStateRecursive(Node* node, GLProgramState* state);

} // namespace engine
