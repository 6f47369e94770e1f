#include "engine/actions/Action.h"

#include "engine/scene/Node.h"

#include <algorithm>
#include <cfloat>

namespace engine {

void Action::startWithTarget(Node* target) {
    _originalTarget = _target = target;
    _cancelled = false;
}

void Action::stop() {
    _target = nullptr;
}

void Action::step(float) {}

void Action::update(float) {}

bool ActionInterval::initWithDuration(float d) {
    // A zero duration would divide by zero; it completes on its first step instead.
    _duration = d;
    _elapsed = 0;
    _firstTick = true;
    _done = false;
    return true;
}

bool ActionInterval::isDone() const {
    return _done;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0;
    _firstTick = true;
    _done = false;
}

void ActionInterval::step(float dt) {
    if (_firstTick) {
        _firstTick = false;
        _elapsed = 0;
    } else {
        _elapsed += dt;
    }
    float t = 1.0f;
    if (_duration > FLT_EPSILON) t = static_cast<float>(std::clamp(_elapsed / _duration, 0.0, 1.0));
    // Complete within float rounding of the duration so 60 steps of 1/60 s finish a 1 s action.
    if (_duration <= FLT_EPSILON || _elapsed + kActionTimeEpsilon >= _duration) t = 1.0f;
    update(t);
    if (t >= 1.0f) _done = true;
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _done = false;
}

void ActionInstant::step(float) {
    update(1.0f);
    _done = true;
}

} // namespace engine
