#include "engine/actions/ActionManager.h"

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

#include <algorithm>

namespace engine {

struct ActionManager::Entry {
    Node* target = nullptr;
    std::vector<Action*> actions; // retained
    bool paused = false;
    bool removed = false;
};

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    removeAllActions();
}

ActionManager::Entry* ActionManager::find(const Node* target) const {
    auto it = _byTarget.find(target);
    return it == _byTarget.end() ? nullptr : it->second.get();
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    Entry* e = find(target);
    if (!e) {
        auto entry = std::make_shared<Entry>();
        entry->target = target;
        entry->paused = paused;
        target->retain();
        _entries.push_back(entry);
        _byTarget[target] = entry;
        e = entry.get();
    }
    if (std::find(e->actions.begin(), e->actions.end(), action) != e->actions.end()) {
        ENGINE_ASSERT(false, "action already be added!");
        return;
    }
    action->retain();
    e->actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::dropEntry(Node* target) {
    auto it = _byTarget.find(target);
    if (it == _byTarget.end()) return;
    std::shared_ptr<Entry> e = it->second;
    _byTarget.erase(it);
    e->removed = true;
    _entries.erase(std::remove(_entries.begin(), _entries.end(), e), _entries.end());
    std::vector<Action*> actions;
    actions.swap(e->actions);
    for (Action* a : actions)
        a->release();
    e->target = nullptr;
    target->release();
}

void ActionManager::removeAllActions() {
    std::vector<std::shared_ptr<Entry>> entries = _entries;
    for (auto& e : entries)
        if (e->target) dropEntry(e->target);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (!target || !find(target)) return;
    dropEntry(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Node* target = action->getOriginalTarget();
    Entry* e = find(target);
    if (!e) return;
    auto it = std::find(e->actions.begin(), e->actions.end(), action);
    if (it == e->actions.end()) return;
    e->actions.erase(it);
    action->release();
    if (e->actions.empty()) dropEntry(target);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Entry* e = find(target);
    if (!e) return;
    for (Action* a : e->actions)
        if (a->getTag() == tag) {
            removeAction(a);
            return;
        }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    Entry* e = find(target);
    if (!e) return;
    std::vector<Action*> victims;
    for (Action* a : e->actions)
        if (a->getTag() == tag) victims.push_back(a);
    for (Action* a : victims)
        removeAction(a);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Entry* e = find(target);
    if (!e) return nullptr;
    for (Action* a : e->actions)
        if (a->getTag() == tag) return a;
    return nullptr;
}

ssize_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Entry* e = find(target);
    return e ? static_cast<ssize_t>(e->actions.size()) : 0;
}

ssize_t ActionManager::getNumberOfRunningActions() const {
    ssize_t n = 0;
    for (auto& e : _entries)
        n += static_cast<ssize_t>(e->actions.size());
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    if (Entry* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Entry* e = find(target)) e->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    Entry* e = find(target);
    return e && e->paused;
}

void ActionManager::update(float dt) {
    // Snapshot: actions may add, stop or remove actions and nodes while stepping.
    std::vector<std::shared_ptr<Entry>> entries = _entries;
    for (auto& e : entries) {
        if (e->removed || e->paused) continue;
        Node* target = e->target;
        target->retain();
        std::vector<Action*> actions = e->actions;
        for (Action* a : actions)
            a->retain();
        for (Action* a : actions) {
            if (e->removed || e->paused) break;
            if (std::find(e->actions.begin(), e->actions.end(), a) == e->actions.end()) continue;
            a->step(dt);
            if (a->isDone() && !e->removed &&
                std::find(e->actions.begin(), e->actions.end(), a) != e->actions.end()) {
                a->stop();
                removeAction(a);
            }
        }
        for (Action* a : actions)
            a->release();
        target->release();
    }
}

} // namespace engine
