#pragma once

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"

#include <functional>

namespace engine {

// Shows the node.
class Show : public ActionInstant {
public:
    static Show* create();
    Show* clone() const override;
    ActionInstant* reverse() const override;
    void update(float t) override;

protected:
    Show() = default;
};

// Hides the node.
class Hide : public ActionInstant {
public:
    static Hide* create();
    Hide* clone() const override;
    ActionInstant* reverse() const override;
    void update(float t) override;

protected:
    Hide() = default;
};

// Flips the node's visibility.
class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    ToggleVisibility* clone() const override;
    ToggleVisibility* reverse() const override;
    void update(float t) override;

protected:
    ToggleVisibility() = default;
};

// Sets the node's position.
class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    Place* clone() const override;
    Place* reverse() const override;
    void update(float t) override;

protected:
    Place() = default;
    Vec2 _position;
};

// Removes the node from its parent, by default with cleanup (its actions and schedules stop).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    RemoveSelf* clone() const override;
    RemoveSelf* reverse() const override;
    void update(float t) override;

protected:
    RemoveSelf() = default;
    bool _cleanup = true;
};

// Calls a function.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(const std::function<void()>& func);
    CallFunc* clone() const override;
    CallFunc* reverse() const override;
    void update(float t) override;
    virtual void execute();

protected:
    CallFunc() = default;
    std::function<void()> _function;
};

// Calls a function with the node that runs the action.
class CallFuncN : public CallFunc {
public:
    static CallFuncN* create(const std::function<void(Node*)>& func);
    CallFuncN* clone() const override;
    CallFuncN* reverse() const override;
    void execute() override;

protected:
    CallFuncN() = default;
    std::function<void(Node*)> _functionN;
};

} // namespace engine
