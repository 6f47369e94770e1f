#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

// Something a node runs over time through the action manager.
class Action : public Ref {
public:
    static const int INVALID_TAG = -1;

    virtual Action* clone() const = 0;
    virtual Action* reverse() const { return nullptr; }
    virtual bool isDone() const { return true; }
    virtual void startWithTarget(Node* target);
    virtual void stop();
    // dt in seconds since the last frame.
    virtual void step(float dt);
    // t from 0 to 1.
    virtual void update(float t);
    // The manager calls this when it drops the action before it finished (stopAction, stopAllActions, a
    // node's cleanup). Composites pass it on and stop driving their members for the rest of the frame, so
    // a callback that stops its own action ends it there. startWithTarget clears it.
    virtual void cancel() { _cancelled = true; }
    bool isCancelled() const { return _cancelled; }

    Node* getTarget() const { return _target; }
    void setTarget(Node* target) { _target = target; }
    Node* getOriginalTarget() const { return _originalTarget; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }
    unsigned int getFlags() const { return _flags; }
    void setFlags(unsigned int f) { _flags = f; }

protected:
    Action() = default;
    Node* _originalTarget = nullptr;
    Node* _target = nullptr;
    int _tag = INVALID_TAG;
    unsigned int _flags = 0;
    bool _cancelled = false;
};

// An action with a duration.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }
    void setDuration(float d) { _duration = d; }
    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override { return nullptr; }

protected:
    FiniteTimeAction() = default;
    float _duration = 0;
};

// Runs over its duration; update() sees the share of time elapsed, and exactly 1 at the end.
// The first step starts the clock (it does not consume that frame's dt).
class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float d);
    float getElapsed() const { return static_cast<float>(_elapsed); }
    bool isDone() const override;
    void step(float dt) override;
    void startWithTarget(Node* target) override;
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override { return nullptr; }

protected:
    double _elapsed = 0;
    bool _firstTick = true;
    bool _done = false;
};

// Takes effect at once, on the first step.
class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return _done; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override { return nullptr; }

protected:
    bool _done = false;
};

// Finishes a create(): hands a successfully initialised object to the autorelease pool, deletes a failed one.
template <class T> T* autoreleaseCreated(T* object, bool initialised) {
    if (object && initialised) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

// An end or a boundary within this many seconds counts as reached (float rounding of summed frames).
constexpr double kActionTimeEpsilon = 1e-6;

} // namespace engine
