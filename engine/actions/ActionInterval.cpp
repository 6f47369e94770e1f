/*
 * Implements the actions that play out over a duration, from changes of one node property to
 * containers that run other actions. startWithTarget captures the node's present state and derives
 * the end values, update(t) applies the state for that fraction, and stop ends the run. Containers
 * turn their own t into seconds and then into a fraction for each member, and start and stop the
 * members themselves; RepeatForever forwards steps instead. An easing may push t outside 0..1, so
 * only t == 1 exactly completes the last or longest member. Member calls can cancel the container,
 * hence the checks of _cancelled after them.
 */
#include "engine/actions/ActionInterval.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace engine {

namespace {

// Exactly `to` at t == 1; easings may pass t outside 0..1 on the way.
float tween(float from, float to, float t) {
    // Returning `to` itself avoids the rounding error that from + (to - from) can leave. Outside
    // 0..1 the line is simply extended: from 0 to 10 at t = 1.1 gives about 11.
    return t == 1.0f ? to : from + (to - from) * t;
}
Vec2 tween(const Vec2& from, const Vec2& to, float t) {
    return t == 1.0f ? to : from + (to - from) * t;
}

// Interpolates in float and clamps before narrowing, because an overshooting t leaves the byte
// range. From 0 to 255 at t = 1.1 the value is about 280.5 and becomes 255; unclamped it would
// round to 281 and wrap to 25.
uint8_t tweenByte(uint8_t from, uint8_t to, float t) {
    if (t == 1.0f) return to;
    float v = static_cast<float>(from) + (static_cast<float>(to) - static_cast<float>(from)) * t;
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f)));
}

// The sum is formed as int, so it cannot wrap before the clamp: 200 + 100 gives 255 and 30 - 50
// gives 0.
uint8_t addClamped(uint8_t value, int delta) {
    return static_cast<uint8_t>(std::clamp(value + delta, 0, 255));
}

// Guards the divisions by a member's duration in the containers below. Negative durations count as
// zero too.
bool isZeroDuration(double d) {
    return d <= FLT_EPSILON;
}

// Equal angles are a plain rotation and go through setRotation; differing ones are set for each
// axis.
void setRotation(Node* node, float x, float y) {
    if (x == y) {
        node->setRotation(x);
    } else {
        node->setRotationSkewX(x);
        node->setRotationSkewY(y);
    }
}

// Clones every member; false when one cannot be cloned.
bool cloneAll(const Vector<FiniteTimeAction*>& from, Vector<FiniteTimeAction*>& to) {
    // On failure `to` keeps the copies made so far, so callers must use it only when the result is
    // true.
    for (FiniteTimeAction* a : from) {
        FiniteTimeAction* c = a->clone();
        if (!c) return false;
        to.pushBack(c);
    }
    return true;
}

// Reverses every member, in the given order; false when one has no reverse.
bool reverseAll(const Vector<FiniteTimeAction*>& from, bool backwards, Vector<FiniteTimeAction*>& to) {
    for (size_t i = 0; i < from.size(); ++i) {
        // With backwards set and three members, the indices read are 2, 1, 0. Sequence needs that
        // order to play back from its end, while Spawn keeps the given order because its members
        // run together.
        FiniteTimeAction* r = from[backwards ? from.size() - 1 - i : i]->reverse();
        if (!r) return false;
        to.pushBack(r);
    }
    return true;
}

} // namespace

// ---- MoveBy, MoveTo ----

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* a = new (std::nothrow) MoveBy();
    // The && keeps init from running on a null pointer, and the flag tells autoreleaseCreated
    // whether both allocation and init succeeded. The other create methods follow the same
    // pattern.
    return autoreleaseCreated(a, a && a->initWithDuration(duration, delta));
}

bool MoveBy::initWithDuration(float duration, const Vec2& delta) {
    ActionInterval::initWithDuration(duration);
    _delta = delta;
    return true;
}

MoveBy* MoveBy::clone() const {
    return MoveBy::create(_duration, _delta);
}

MoveBy* MoveBy::reverse() const {
    return MoveBy::create(_duration, -_delta);
}

// The end is derived from where the node is now, not at creation, so each new start moves on from
// the current place. Repeating a move of 100 twice therefore covers 200.
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _previous = _start = target->getPosition();
    _end = _start + _delta;
}

// In additive mode, any movement of the node since the last update is added to both ends of the
// path, so other changes to the position are kept. If this action last left x at 10 and it is now
// 13, a path from 0 to 100 becomes 3 to 103, and t = 0.2 then gives 23.
void MoveBy::update(float t) {
    if (!_target) return;
    if (_additive) {
        Vec2 moved = _target->getPosition() - _previous;
        _start += moved;
        _end += moved;
    }
    _target->setPosition(tween(_start, _end, t));
    // Read back after setting, so the next update counts only movement that came from elsewhere.
    _previous = _target->getPosition();
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* a = new (std::nothrow) MoveTo();
    return autoreleaseCreated(a, a && a->initWithDuration(duration, position));
}

bool MoveTo::initWithDuration(float duration, const Vec2& position) {
    ActionInterval::initWithDuration(duration);
    _position = position;
    return true;
}

MoveTo* MoveTo::clone() const {
    return MoveTo::create(_duration, _position);
}

// The end is the fixed position, so the distance covered depends on where the node stands at the
// start, and _delta is worked out anew for each run.
void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _previous = _start = target->getPosition();
    _end = _position;
    _delta = _end - _start;
}

// ---- JumpBy, JumpTo ----

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    auto* a = new (std::nothrow) JumpBy();
    return autoreleaseCreated(a, a && a->initWithDuration(duration, delta, height, jumps));
}

bool JumpBy::initWithDuration(float duration, const Vec2& delta, float height, int jumps) {
    ActionInterval::initWithDuration(duration);
    _delta = delta;
    _height = height;
    // Zero jumps is valid and leaves a straight move; a negative count is treated the same way.
    _jumps = std::max(jumps, 0);
    return true;
}

JumpBy* JumpBy::clone() const {
    return JumpBy::create(_duration, _delta, _height, _jumps);
}

JumpBy* JumpBy::reverse() const {
    return JumpBy::create(_duration, -_delta, _height, _jumps);
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _previous = _start = target->getPosition();
    _end = _start + _delta;
}

void JumpBy::update(float t) {
    if (!_target) return;
    if (_additive) {
        Vec2 moved = _target->getPosition() - _previous;
        _start += moved;
        _end += moved;
    }
    Vec2 p = tween(_start, _end, t);
    if (t != 1.0f && _jumps > 0) {
        // Each hop is a parabola over its share of the time, peaking at `height`.
        float frac = std::fmod(t * static_cast<float>(_jumps), 1.0f);
        p.y += _height * 4.0f * frac * (1.0f - frac);
    }
    _target->setPosition(p);
    // Taken after the hop height was applied, so additive mode does not mistake the hop for
    // outside movement.
    _previous = _target->getPosition();
}

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    auto* a = new (std::nothrow) JumpTo();
    return autoreleaseCreated(a, a && a->initWithDuration(duration, position, height, jumps));
}

bool JumpTo::initWithDuration(float duration, const Vec2& position, float height, int jumps) {
    // The delta is a placeholder here, as it is known only once startWithTarget has read the
    // node's position.
    JumpBy::initWithDuration(duration, Vec2::ZERO, height, jumps);
    _position = position;
    return true;
}

JumpTo* JumpTo::clone() const {
    return JumpTo::create(_duration, _position, _height, _jumps);
}

void JumpTo::startWithTarget(Node* target) {
    // Calls the ActionInterval version, not the one of JumpBy, which would set the end from _delta
    // instead of the fixed position.
    ActionInterval::startWithTarget(target);
    _previous = _start = target->getPosition();
    _end = _position;
    _delta = _end - _start;
}

// ---- RotateBy, RotateTo ----

RotateBy* RotateBy::create(float duration, float deltaAngle) {
    return create(duration, deltaAngle, deltaAngle);
}

RotateBy* RotateBy::create(float duration, float deltaAngleX, float deltaAngleY) {
    auto* a = new (std::nothrow) RotateBy();
    return autoreleaseCreated(a, a && a->initWithDuration(duration, deltaAngleX, deltaAngleY));
}

bool RotateBy::initWithDuration(float duration, float deltaAngleX, float deltaAngleY) {
    ActionInterval::initWithDuration(duration);
    _deltaX = deltaAngleX;
    _deltaY = deltaAngleY;
    return true;
}

RotateBy* RotateBy::clone() const {
    return RotateBy::create(_duration, _deltaX, _deltaY);
}

RotateBy* RotateBy::reverse() const {
    return RotateBy::create(_duration, -_deltaX, -_deltaY);
}

// Each axis keeps its own start and end, so a node whose two angles already differ keeps that
// difference when both deltas are equal.
void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getRotationSkewX();
    _startY = target->getRotationSkewY();
    _endX = _startX + _deltaX;
    _endY = _startY + _deltaY;
}

void RotateBy::update(float t) {
    if (_target) setRotation(_target, tween(_startX, _endX, t), tween(_startY, _endY, t));
}

RotateTo* RotateTo::create(float duration, float angle) {
    return create(duration, angle, angle);
}

RotateTo* RotateTo::create(float duration, float angleX, float angleY) {
    auto* a = new (std::nothrow) RotateTo();
    return autoreleaseCreated(a, a && a->initWithDuration(duration, angleX, angleY));
}

bool RotateTo::initWithDuration(float duration, float angleX, float angleY) {
    ActionInterval::initWithDuration(duration);
    _angleX = angleX;
    _angleY = angleY;
    return true;
}

RotateTo* RotateTo::clone() const {
    return RotateTo::create(_duration, _angleX, _angleY);
}

// The angles are interpolated as plain numbers, with no search for the shorter way round: from 350
// to 10 the node turns back through 340 degrees.
void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getRotationSkewX();
    _startY = target->getRotationSkewY();
    _endX = _angleX;
    _endY = _angleY;
    _deltaX = _endX - _startX;
    _deltaY = _endY - _startY;
}

// ---- ScaleTo, ScaleBy ----

ScaleTo* ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto* a = new (std::nothrow) ScaleTo();
    return autoreleaseCreated(a, a && a->initWithDuration(duration, scaleX, scaleY));
}

bool ScaleTo::initWithDuration(float duration, float scaleX, float scaleY) {
    ActionInterval::initWithDuration(duration);
    _scaleX = scaleX;
    _scaleY = scaleY;
    return true;
}

ScaleTo* ScaleTo::clone() const {
    return ScaleTo::create(_duration, _scaleX, _scaleY);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getScaleX();
    _startY = target->getScaleY();
    _endX = _scaleX;
    _endY = _scaleY;
}

void ScaleTo::update(float t) {
    if (_target) _target->setScale(tween(_startX, _endX, t), tween(_startY, _endY, t));
}

ScaleBy* ScaleBy::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    auto* a = new (std::nothrow) ScaleBy();
    return autoreleaseCreated(a, a && a->initWithDuration(duration, scaleX, scaleY));
}

ScaleBy* ScaleBy::clone() const {
    return ScaleBy::create(_duration, _scaleX, _scaleY);
}

// The inverse of a factor is its reciprocal, so scaling by 4 is undone by 0.25. A zero factor has
// none and gives nullptr, which also makes the reverse of a Sequence, Spawn or Repeat holding this
// action nullptr.
ScaleBy* ScaleBy::reverse() const {
    if (_scaleX == 0 || _scaleY == 0) return nullptr;
    return ScaleBy::create(_duration, 1.0f / _scaleX, 1.0f / _scaleY);
}

// The base call must come first, because it reads the start scale and sets the ends to the raw
// factors. Both ends are then replaced by products: a node at scale 2 with factor 3 ends at 6.
void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    _endX = _startX * _scaleX;
    _endY = _startY * _scaleY;
}

// ---- FadeTo, FadeIn, FadeOut ----

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* a = new (std::nothrow) FadeTo();
    return autoreleaseCreated(a, a && a->initWithDuration(duration, opacity));
}

bool FadeTo::initWithDuration(float duration, uint8_t opacity) {
    ActionInterval::initWithDuration(duration);
    _to = opacity;
    return true;
}

FadeTo* FadeTo::clone() const {
    return FadeTo::create(_duration, _to);
}

// Fading begins at the node's current opacity, and FadeIn and FadeOut fix only the end. A FadeIn
// on a node at 100 thus runs from 100 to 255 without dropping to 0 first.
void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target->getOpacity();
}

void FadeTo::update(float t) {
    if (_target) _target->setOpacity(tweenByte(_from, _to, t));
}

FadeIn* FadeIn::create(float duration) {
    auto* a = new (std::nothrow) FadeIn();
    return autoreleaseCreated(a, a && a->initWithDuration(duration, 255));
}

FadeIn* FadeIn::clone() const {
    return FadeIn::create(_duration);
}

FadeTo* FadeIn::reverse() const {
    return FadeOut::create(_duration);
}

FadeOut* FadeOut::create(float duration) {
    auto* a = new (std::nothrow) FadeOut();
    return autoreleaseCreated(a, a && a->initWithDuration(duration, 0));
}

FadeOut* FadeOut::clone() const {
    return FadeOut::create(_duration);
}

FadeTo* FadeOut::reverse() const {
    return FadeIn::create(_duration);
}

// ---- TintTo, TintBy ----

TintTo* TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue) {
    return create(duration, Color3B(red, green, blue));
}

TintTo* TintTo::create(float duration, const Color3B& color) {
    auto* a = new (std::nothrow) TintTo();
    return autoreleaseCreated(a, a && a->initWithDuration(duration, color));
}

bool TintTo::initWithDuration(float duration, const Color3B& color) {
    ActionInterval::initWithDuration(duration);
    _to = color;
    return true;
}

TintTo* TintTo::clone() const {
    return TintTo::create(_duration, _to);
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target->getColor();
}

void TintTo::update(float t) {
    if (!_target) return;
    _target->setColor(
        Color3B(tweenByte(_from.r, _to.r, t), tweenByte(_from.g, _to.g, t), tweenByte(_from.b, _to.b, t)));
}

TintBy* TintBy::create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue) {
    auto* a = new (std::nothrow) TintBy();
    return autoreleaseCreated(a, a && a->initWithDuration(duration, deltaRed, deltaGreen, deltaBlue));
}

bool TintBy::initWithDuration(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue) {
    ActionInterval::initWithDuration(duration);
    _deltaR = deltaRed;
    _deltaG = deltaGreen;
    _deltaB = deltaBlue;
    return true;
}

TintBy* TintBy::clone() const {
    return TintBy::create(_duration, _deltaR, _deltaG, _deltaB);
}

// Negating an int16_t yields an int, hence the casts back.
TintBy* TintBy::reverse() const {
    return TintBy::create(_duration, static_cast<int16_t>(-_deltaR), static_cast<int16_t>(-_deltaG),
                          static_cast<int16_t>(-_deltaB));
}

// TintTo::startWithTarget must run first, as it fills _from. The target color is then fixed for
// the run, clamped per channel: a red of 30 with a delta of -50 aims for 0.
void TintBy::startWithTarget(Node* target) {
    TintTo::startWithTarget(target);
    _to = Color3B(addClamped(_from.r, _deltaR), addClamped(_from.g, _deltaG), addClamped(_from.b, _deltaB));
}

// ---- Blink ----

Blink* Blink::create(float duration, int blinks) {
    auto* a = new (std::nothrow) Blink();
    return autoreleaseCreated(a, a && a->initWithDuration(duration, blinks));
}

bool Blink::initWithDuration(float duration, int blinks) {
    ActionInterval::initWithDuration(duration);
    _times = std::max(blinks, 0);
    return true;
}

Blink* Blink::clone() const {
    return Blink::create(_duration, _times);
}

Blink* Blink::reverse() const {
    return clone();
}

// Remembers the visibility so that stop can restore it whatever phase the blinking is in.
void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _originalVisible = target->isVisible();
}

// The visibility set by the last update is not the final one: with 2 blinks, t = 1 falls at the
// start of a slice and hides the node. Restoring it here is what leaves a visible node visible
// after the run.
void Blink::stop() {
    if (_target) _target->setVisible(_originalVisible);
    ActionInterval::stop();
}

void Blink::update(float t) {
    // Zero blinks must leave here, before the division by _times.
    if (!_target || _times == 0) return;
    // Each blink: hidden for the first half of its slice, shown for the second.
    float slice = 1.0f / static_cast<float>(_times);
    // With 2 blinks a slice is 0.5 long: t = 0.1 is within its first 0.25 and hides the node,
    // while t = 0.4 shows it.
    float m = std::fmod(t, slice);
    _target->setVisible(m > slice / 2.0f);
}

// ---- DelayTime ----

DelayTime* DelayTime::create(float duration) {
    auto* a = new (std::nothrow) DelayTime();
    return autoreleaseCreated(a, a && a->initWithDuration(duration));
}

DelayTime* DelayTime::clone() const {
    return DelayTime::create(_duration);
}

DelayTime* DelayTime::reverse() const {
    return clone();
}

// ---- Sequence ----

bool Sequence::init(const Vector<FiniteTimeAction*>& actions) {
    _actions.clear();
    _ends.clear();
    double total = 0;
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        _actions.pushBack(a);
        total += std::max(0.0f, a->getDuration());
        _ends.push_back(total);
    }
    ActionInterval::initWithDuration(static_cast<float>(total));
    return true;
}

// Members hold the state of their run, so a copy needs its own clones. One member that cannot be
// cloned makes the whole result nullptr.
Sequence* Sequence::clone() const {
    Vector<FiniteTimeAction*> copies;
    return cloneAll(_actions, copies) ? Sequence::create(copies) : nullptr;
}

Sequence* Sequence::reverse() const {
    Vector<FiniteTimeAction*> reversed;
    return reverseAll(_actions, true, reversed) ? Sequence::create(reversed) : nullptr;
}

// Only rewinds. Members are started by update when their turn comes, so that each one reads the
// node as the previous members left it.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _current = 0;
    _currentStarted = false;
}

// Only the current member can be running: update has already stopped the earlier ones and has not
// started the later ones. Clearing _currentStarted keeps a second stop from reaching the member
// again.
void Sequence::stop() {
    if (_current < _actions.size() && _currentStarted) _actions[_current]->stop();
    _currentStarted = false;
    ActionInterval::stop();
}

void Sequence::cancel() {
    ActionInterval::cancel();
    if (_current < _actions.size() && _currentStarted) _actions[_current]->cancel();
}

// Completes the members whose end has passed, in order, then gives the current one its own
// fraction. With durations 1 and 2, t = 0.5 is time 1.5: the first member is finished and the
// second gets (1.5 - 1) / 2 = 0.25. One long frame can finish several members, and each still gets
// its start, its update(1) and its stop. _current does not move back when an easing lowers t, so
// the current member may then receive a negative fraction.
void Sequence::update(float t) {
    const size_t n = _actions.size();
    if (!_target) return;
    const double time = static_cast<double>(t) * _duration;
    // Finish every member whose end has been reached. The last one finishes only with the sequence, so an
    // easing that overshoots past 1 still reaches it.
    while (_current < n) {
        bool last = _current + 1 == n;
        // The epsilon absorbs rounding in t * _duration, so that a member is not held over to the
        // next frame when its end is hit almost exactly.
        bool reached = t == 1.0f || (!last && _ends[_current] <= time + kActionTimeEpsilon);
        if (!reached) break;
        FiniteTimeAction* a = _actions[_current];
        if (!_currentStarted) {
            a->startWithTarget(_target);
            // Set before the member is updated, so a cancel made from inside that update is passed
            // on to it.
            _currentStarted = true;
        }
        a->update(1.0f);
        if (_cancelled) return;
        a->stop();
        if (_cancelled) return;
        ++_current;
        _currentStarted = false;
    }
    if (_current >= n) return;
    FiniteTimeAction* a = _actions[_current];
    if (!_currentStarted) {
        a->startWithTarget(_target);
        _currentStarted = true;
    }
    double d = a->getDuration();
    // A last member of no duration has no fraction to compute. It is started here but updated only
    // at t == 1, by the loop above.
    if (!isZeroDuration(d)) a->update(static_cast<float>((time - (_ends[_current] - d)) / d));
}

// ---- Spawn ----

bool Spawn::init(const Vector<FiniteTimeAction*>& actions) {
    _actions.clear();
    float longest = 0;
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        _actions.pushBack(a);
        longest = std::max(longest, a->getDuration());
    }
    _finished.assign(_actions.size(), false);
    ActionInterval::initWithDuration(longest);
    return true;
}

Spawn* Spawn::clone() const {
    Vector<FiniteTimeAction*> copies;
    return cloneAll(_actions, copies) ? Spawn::create(copies) : nullptr;
}

Spawn* Spawn::reverse() const {
    Vector<FiniteTimeAction*> reversed;
    return reverseAll(_actions, false, reversed) ? Spawn::create(reversed) : nullptr;
}

// All members start at once and so read the same initial state of the node, unlike those of a
// Sequence.
void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _finished.assign(_actions.size(), false);
    for (FiniteTimeAction* a : _actions)
        a->startWithTarget(target);
}

// Members that ended early were already stopped by update and are passed over. Marking all as
// finished keeps a later stop or cancel from reaching them again.
void Spawn::stop() {
    if (_target)
        for (size_t i = 0; i < _actions.size(); ++i)
            if (!_finished[i]) _actions[i]->stop();
    _finished.assign(_actions.size(), true);
    ActionInterval::stop();
}

void Spawn::cancel() {
    ActionInterval::cancel();
    for (size_t i = 0; i < _actions.size(); ++i)
        if (!_finished[i]) _actions[i]->cancel();
}

void Spawn::update(float t) {
    if (!_target) return;
    const double time = static_cast<double>(t) * _duration;
    for (size_t i = 0; i < _actions.size(); ++i) {
        if (_finished[i]) continue;
        FiniteTimeAction* a = _actions[i];
        double d = a->getDuration();
        // The longest members finish with the spawn (see Sequence::update); shorter ones when their time is
        // up.
        bool longest = d + kActionTimeEpsilon >= _duration;
        // With durations 1 and 2, t = 0.5 is time 1: the shorter member gets update(1) and stop,
        // the longer one 1 / 2 = 0.5. A member of no duration finishes on the first update, which
        // also keeps the division below away from zero.
        bool reached = t == 1.0f || isZeroDuration(d) || (!longest && d <= time + kActionTimeEpsilon);
        if (reached) {
            _finished[i] = true;
            a->update(1.0f);
            if (_cancelled) return;
            a->stop();
        } else {
            a->update(static_cast<float>(time / d));
        }
        if (_cancelled) return;
    }
}

// ---- Repeat ----

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times) {
    auto* a = new (std::nothrow) Repeat();
    return autoreleaseCreated(a, a && a->initWithAction(action, times));
}

// The total is the inner duration times the count, so 3 passes of 1.5 seconds last 4.5. A count of
// zero is accepted and never starts the inner action; a null action makes create fail.
bool Repeat::initWithAction(FiniteTimeAction* action, unsigned int times) {
    if (!action) {
        ENGINE_ASSERT(false, "Repeat needs an action");
        return false;
    }
    _inner = action;
    _times = times;
    ActionInterval::initWithDuration(static_cast<float>(static_cast<double>(action->getDuration()) * times));
    return true;
}

Repeat::~Repeat() = default;

Repeat* Repeat::clone() const {
    FiniteTimeAction* c = _inner->clone();
    return c ? Repeat::create(c, _times) : nullptr;
}

Repeat* Repeat::reverse() const {
    FiniteTimeAction* r = _inner->reverse();
    return r ? Repeat::create(r, _times) : nullptr;
}

// _total counts the completed passes. While it is below _times the inner action is started, and
// stop, cancel and update rely on that.
void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _total = 0;
    if (_times > 0) _inner->startWithTarget(target);
}

void Repeat::stop() {
    if (_target && _total < _times) _inner->stop();
    // Marks every pass as done, so a further stop, cancel or update leaves the inner action alone.
    _total = _times;
    ActionInterval::stop();
}

void Repeat::cancel() {
    ActionInterval::cancel();
    if (_total < _times) _inner->cancel();
}

// Finishes the passes that are due, restarting the inner action between them, then updates the
// running pass. With an inner duration of 1 and 3 passes, t = 0.5 is time 1.5: one pass is due,
// and the second gets (1.5 - 1) / 1 = 0.5. An inner action of no duration has nothing due until t
// == 1, when all passes run in a row.
void Repeat::update(float t) {
    // Leaving when no pass remains also covers _times == 0, where _times - 1 below would wrap
    // around.
    if (!_target || _total >= _times) return;
    const double d = _inner->getDuration();
    const double time = static_cast<double>(t) * _duration;
    // Passes due by now; the last one finishes only with the repeat itself.
    unsigned int due = 0;
    // The lower clamp matters for a negative t, as converting a negative double to unsigned is
    // undefined. The upper one holds the last pass back until t == 1.
    if (t == 1.0f)
        due = _times;
    else if (!isZeroDuration(d))
        due = static_cast<unsigned int>(
            std::clamp(std::floor((time + kActionTimeEpsilon) / d), 0.0, static_cast<double>(_times - 1)));
    while (_total < due) {
        _inner->update(1.0f);
        if (_cancelled) return;
        _inner->stop();
        if (_cancelled) return;
        ++_total;
        // Starting again lets the inner action read the node as the finished pass left it, which
        // is how relative actions add up.
        if (_total < _times) _inner->startWithTarget(_target);
    }
    if (_total < _times && !isZeroDuration(d)) _inner->update(static_cast<float>((time - _total * d) / d));
}

// ---- RepeatForever ----

RepeatForever* RepeatForever::create(ActionInterval* action) {
    auto* a = new (std::nothrow) RepeatForever();
    return autoreleaseCreated(a, a && a->initWithAction(action));
}

// Sets no duration for this action, since step below drives the inner action by its own clock and
// has no overall end.
bool RepeatForever::initWithAction(ActionInterval* action) {
    if (!action) {
        ENGINE_ASSERT(false, "RepeatForever needs an action");
        return false;
    }
    _inner = action;
    return true;
}

RepeatForever::~RepeatForever() = default;

RepeatForever* RepeatForever::clone() const {
    ActionInterval* c = _inner->clone();
    return c ? RepeatForever::create(c) : nullptr;
}

RepeatForever* RepeatForever::reverse() const {
    ActionInterval* r = _inner->reverse();
    return r ? RepeatForever::create(r) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

void RepeatForever::stop() {
    if (_target) _inner->stop();
    ActionInterval::stop();
}

void RepeatForever::cancel() {
    ActionInterval::cancel();
    _inner->cancel();
}

// Steps the inner action and, when it is done, begins the next pass in the same frame. With a
// duration of 1 and 1.25 elapsed, the pass is stopped and started again, and the 0.25 left over
// goes into the new one, so the loop does not drift behind real time.
void RepeatForever::step(float dt) {
    if (!_target) return;
    _inner->step(dt);
    if (_cancelled || !_inner->isDone()) return;
    const double d = _inner->getDuration();
    // Must be read before the inner action is started again for the next pass.
    double left = _inner->getElapsed() - d;
    _inner->stop();
    if (_cancelled) return;
    _inner->startWithTarget(_target);
    // A pass of no duration runs once per frame; otherwise the next pass starts now with the time left over.
    if (isZeroDuration(d)) return;
    // Puts the new pass at its beginning before any leftover time is added.
    _inner->step(0.0f);
    if (_cancelled) return;
    // Overshoot within rounding is dropped so the period stays a whole number of frames.
    if (left > kActionTimeEpsilon) _inner->step(static_cast<float>(std::fmod(left, d)));
}

// ---- TargetedAction ----

TargetedAction* TargetedAction::create(Node* target, FiniteTimeAction* action) {
    auto* a = new (std::nothrow) TargetedAction();
    return autoreleaseCreated(a, a && a->initWithTarget(target, action));
}

bool TargetedAction::initWithTarget(Node* target, FiniteTimeAction* action) {
    if (!target || !action) {
        ENGINE_ASSERT(false, "TargetedAction needs a target and an action");
        return false;
    }
    setForcedTarget(target);
    _action = action;
    ActionInterval::initWithDuration(action->getDuration());
    return true;
}

TargetedAction::~TargetedAction() = default;

// Takes effect at the next startWithTarget; an inner action already running keeps the node it was
// started with.
void TargetedAction::setForcedTarget(Node* target) {
    if (target == _forcedTarget) return;
    _forcedTarget = target;
}

TargetedAction* TargetedAction::clone() const {
    FiniteTimeAction* c = _action->clone();
    // The copy acts on the same node, and only the action is cloned.
    return c ? TargetedAction::create(_forcedTarget, c) : nullptr;
}

TargetedAction* TargetedAction::reverse() const {
    FiniteTimeAction* r = _action->reverse();
    return r ? TargetedAction::create(_forcedTarget, r) : nullptr;
}

// This action itself is bound to the node that runs it, while the inner one gets the forced
// target. The checks of _target in stop and update therefore concern the running node, not the one
// being changed.
void TargetedAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _action->startWithTarget(_forcedTarget);
}

void TargetedAction::stop() {
    if (_target) _action->stop();
    ActionInterval::stop();
}

void TargetedAction::cancel() {
    ActionInterval::cancel();
    _action->cancel();
}

void TargetedAction::update(float t) {
    // Passes t on unchanged, because both actions have the same duration.
    if (_target) _action->update(t);
}

} // namespace engine
