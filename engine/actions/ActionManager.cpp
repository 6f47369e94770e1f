/*
 * Steps the running actions of all unpaused nodes once per call to update(). Each node with
 * actions has one Entry, kept in a vector that sets the stepping order and in a map for lookup by
 * node. addAction() fills these, and removals end in detach() or dropEntry(), which unlink an
 * entry and mark it removed. compact() frees marked entries only while no update runs, because
 * update() holds raw Entry pointers and calls action code that may come back into the manager.
 */
#include "engine/actions/ActionManager.h"

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

#include <algorithm>

namespace engine {

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    removeAllActions();
    compact();
}

ActionManager::Entry* ActionManager::find(const Node* target) const {
    auto it = _byTarget.find(target);
    return it == _byTarget.end() ? nullptr : it->second;
}

long ActionManager::indexOf(const Entry* e, const Action* action) {
    for (size_t i = 0; i < e->actions.size(); ++i)
        if (e->actions[i].action == action) return static_cast<long>(i);
    return -1;
}

// The paused argument counts only when the node has no entry yet; an existing entry keeps its own
// state, so a new action on a paused node waits too.
void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    Entry* e = find(target);
    if (!e) {
        auto entry = std::make_unique<Entry>();
        entry->target = target;
        entry->paused = paused;
        target->retain();
        e = entry.get();
        _entries.push_back(std::move(entry));
        _byTarget[target] = e;
    }
    if (indexOf(e, action) >= 0) {
        ENGINE_ASSERT(false, "action already be added!");
        return;
    }
    action->retain();
    // Update serials start at 1, so the 0 stamped outside update() matches no pass. An action
    // added during pass 7 is stamped 7, skipped in pass 7 and first stepped in pass 8.
    e->actions.push_back({action, _updating ? _updateSerial : 0});
    action->startWithTarget(target);
}

// The slot goes before cancel() runs, so a lookup made from there no longer finds the action. The
// manager's reference is released last to keep the action alive until then.
void ActionManager::detach(Entry* e, size_t index, bool cancel) {
    Action* a = e->actions[index].action;
    e->actions.erase(e->actions.begin() + static_cast<std::ptrdiff_t>(index));
    if (cancel) a->cancel();
    if (e->actions.empty()) dropEntry(e);
    a->release();
}

void ActionManager::dropEntry(Entry* e) {
    if (e->removed) return;
    // Unlink first: releasing actions or the node may come back here for other nodes.
    _byTarget.erase(e->target);
    e->removed = true;
    ++_removedCount;
    std::vector<Slot> actions;
    actions.swap(e->actions);
    Node* target = e->target;
    e->target = nullptr;
    // All actions are cancelled before the first is released, and the node's reference goes last,
    // so cancel() still finds its node and its sibling actions alive.
    for (Slot& s : actions)
        s.action->cancel();
    for (Slot& s : actions)
        s.action->release();
    target->release();
}

void ActionManager::compact() {
    if (_updating || _removedCount == 0) return;
    std::erase_if(_entries, [](const std::unique_ptr<Entry>& e) { return e->removed; });
    _removedCount = 0;
}

void ActionManager::removeAllActions() {
    // Dropping may release nodes whose destructors come back here; walk by index over a stable vector.
    for (size_t i = 0; i < _entries.size(); ++i)
        if (!_entries[i]->removed) dropEntry(_entries[i].get());
    compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (Entry* e = target ? find(target) : nullptr) dropEntry(e);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Entry* e = find(action->getOriginalTarget());
    if (!e) return;
    long i = indexOf(e, action);
    if (i >= 0) detach(e, static_cast<size_t>(i), true);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Entry* e = find(target);
    if (!e) return;
    for (size_t i = 0; i < e->actions.size(); ++i)
        if (e->actions[i].action->getTag() == tag) {
            detach(e, i, true);
            return;
        }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    Entry* e = find(target);
    if (!e) return;
    // Matches are gathered first because each removal shifts the list, and removing the last
    // action drops the entry.
    std::vector<Action*> victims;
    for (const Slot& s : e->actions)
        if (s.action->getTag() == tag) victims.push_back(s.action);
    for (Action* a : victims)
        removeAction(a);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Entry* e = find(target);
    if (!e) return nullptr;
    for (const Slot& s : e->actions)
        if (s.action->getTag() == tag) return s.action;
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
    // A nested call would overwrite the shared _stepping list, so it does nothing.
    if (_updating) return;
    compact();
    _updating = true;
    const uint64_t serial = ++_updateSerial;
    // Entries added meanwhile are appended and hold only new actions; entries are not freed until the end.
    const size_t count = _entries.size();
    for (size_t i = 0; i < count; ++i) {
        Entry* e = _entries[i].get();
        if (e->removed || e->paused) continue;
        // Snapshot: actions may add, stop or remove actions and nodes while stepping.
        _stepping.clear();
        for (const Slot& s : e->actions)
            if (s.addedIn != serial) _stepping.push_back(s.action);
        if (_stepping.empty()) continue;
        Node* target = e->target;
        // An action may remove itself, its siblings or the whole entry; these extra references
        // keep the node and the snapshot valid until the loop is over.
        target->retain();
        for (Action* a : _stepping)
            a->retain();
        for (Action* a : _stepping) {
            // Pausing or clearing the node from within an action takes effect at once for its
            // remaining actions.
            if (e->removed || e->paused) break;
            long at = indexOf(e, a);
            // The action may have been removed by an earlier one, or removed and added again in
            // this pass, in which case its slot carries the current serial and waits for the next
            // frame.
            if (at < 0 || e->actions[static_cast<size_t>(at)].addedIn == serial) continue;
            a->step(dt);
            if (e->removed || !a->isDone()) continue;
            at = indexOf(e, a);
            if (at < 0 || e->actions[static_cast<size_t>(at)].addedIn == serial) continue;
            a->stop();
            // stop() may have changed the list too.
            at = indexOf(e, a);
            // Passing false leaves out cancel(), since the action has already had its stop().
            if (at >= 0) detach(e, static_cast<size_t>(at), false);
        }
        for (Action* a : _stepping)
            a->release();
        target->release();
    }
    _updating = false;
    compact();
}

} // namespace engine
