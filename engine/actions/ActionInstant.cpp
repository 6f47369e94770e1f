/*
 * Implements the actions that make a single change to their target, or a single call, in update
 * and ignore the time passed in. Parameters are stored at creation, only if the allocation gave an
 * object, and clone builds a fresh action from them. Show and Hide reverse into each other, while
 * the others reverse into an action that does the same thing again.
 */
#include "engine/actions/ActionInstant.h"

#include "engine/scene/Node.h"

namespace engine {

Show* Show::create() {
    return autoreleaseCreated(new (std::nothrow) Show(), true);
}
Show* Show::clone() const {
    return Show::create();
}
ActionInstant* Show::reverse() const {
    return Hide::create();
}
void Show::update(float) {
    if (_target) _target->setVisible(true);
}

Hide* Hide::create() {
    return autoreleaseCreated(new (std::nothrow) Hide(), true);
}
Hide* Hide::clone() const {
    return Hide::create();
}
ActionInstant* Hide::reverse() const {
    return Show::create();
}
void Hide::update(float) {
    if (_target) _target->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create() {
    return autoreleaseCreated(new (std::nothrow) ToggleVisibility(), true);
}
ToggleVisibility* ToggleVisibility::clone() const {
    return ToggleVisibility::create();
}
// Flipping twice restores the visibility, so a toggle undoes itself.
ToggleVisibility* ToggleVisibility::reverse() const {
    return ToggleVisibility::create();
}
void ToggleVisibility::update(float) {
    if (_target) _target->setVisible(!_target->isVisible());
}

Place* Place::create(const Vec2& position) {
    auto* a = new (std::nothrow) Place();
    if (a) a->_position = position;
    return autoreleaseCreated(a, true);
}
Place* Place::clone() const {
    return Place::create(_position);
}
// The node's earlier position is not recorded, so the reverse places it at the same point.
Place* Place::reverse() const {
    return clone();
}
void Place::update(float) {
    if (_target) _target->setPosition(_position);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* a = new (std::nothrow) RemoveSelf();
    if (a) a->_cleanup = cleanup;
    return autoreleaseCreated(a, true);
}
RemoveSelf* RemoveSelf::clone() const {
    return RemoveSelf::create(_cleanup);
}
RemoveSelf* RemoveSelf::reverse() const {
    return clone();
}
void RemoveSelf::update(float) {
    if (_target) _target->removeFromParentAndCleanup(_cleanup);
}

CallFunc* CallFunc::create(const std::function<void()>& func) {
    auto* a = new (std::nothrow) CallFunc();
    if (a) a->_function = func;
    return autoreleaseCreated(a, true);
}
CallFunc* CallFunc::clone() const {
    return CallFunc::create(_function);
}
CallFunc* CallFunc::reverse() const {
    return clone();
}
// Goes through the virtual execute, so CallFuncN changes what is called without its own update.
void CallFunc::update(float) {
    execute();
}
void CallFunc::execute() {
    // Calling an empty std::function throws std::bad_function_call, so an action without a
    // function does nothing.
    if (_function) _function();
}

CallFuncN* CallFuncN::create(const std::function<void(Node*)>& func) {
    auto* a = new (std::nothrow) CallFuncN();
    if (a) a->_functionN = func;
    return autoreleaseCreated(a, true);
}
CallFuncN* CallFuncN::clone() const {
    return CallFuncN::create(_functionN);
}
CallFuncN* CallFuncN::reverse() const {
    return clone();
}
void CallFuncN::execute() {
    if (_functionN) _functionN(_target);
}

} // namespace engine
