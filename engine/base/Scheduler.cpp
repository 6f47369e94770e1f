/*
 * Runs timed callbacks, per-frame callbacks and functions queued from other threads. Each timer or
 * update is shared between a per-target entry, used for lookup, cancelling and pausing, and a flat
 * list that fixes the running order. Cancelling removes it from the target entry at once but only
 * flags it in the flat list; update skips flagged items and sweeps them out at its end. Targets
 * are raw addresses that are not retained, so their owners must unschedule them before they die.
 * Only the function queue is guarded by a mutex; the rest belongs to the engine thread.
 */
#include "engine/base/Scheduler.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <utility>

namespace engine {

// State of one timer, where elapsed counts seconds towards the delay while useDelay is set and
// towards the interval afterwards. It is held by shared_ptr because a running update may still
// have it in its snapshot after it was unscheduled.
struct Scheduler::Timer {
    const void* target = nullptr;
    std::string key;
    SchedulerFunc callback;
    double interval = 0;
    double delay = 0;
    unsigned int repeat = 0;
    unsigned int executed = 0;
    double elapsed = 0;
    // Scheduled from the engine-thread queue: this frame's step passed before the timer existed.
    bool skipStep = false;
    bool useDelay = false;
    bool cancelled = false;
};

struct Scheduler::UpdateEntry {
    const void* target = nullptr;
    int priority = 0;
    SchedulerFunc callback;
    bool cancelled = false;
};

// Everything scheduled for one target. The pause flag sits here, so it covers the target's timers
// and its update together.
struct Scheduler::TargetEntry {
    bool paused = false;
    std::vector<std::shared_ptr<Timer>> timers;
    std::shared_ptr<UpdateEntry> update;
};

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
    unscheduleAll();
}

// Entries are owned through raw pointers in _targets and freed by dropEntryIfEmpty, so a caller
// must put a timer or update into a new entry or it lingers empty.
Scheduler::TargetEntry& Scheduler::entryFor(const void* target) {
    auto it = _targets.find(target);
    if (it != _targets.end()) return *it->second;
    auto* e = new TargetEntry();
    _targets.emplace(target, e);
    return *e;
}

void Scheduler::dropEntryIfEmpty(const void* target) {
    auto it = _targets.find(target);
    if (it == _targets.end()) return;
    TargetEntry* e = it->second;
    if (e->timers.empty() && !e->update) {
        // Keep the paused state of a paused target around only while something is scheduled.
        delete e;
        _targets.erase(it);
    }
}

void Scheduler::schedule(const SchedulerFunc& callback, void* target, float interval, unsigned int repeat,
                         float delay, bool paused, const std::string& key) {
    if (!target || key.empty() || !callback) {
        ENGINE_ASSERT(false, "Scheduler::schedule needs a target, a key and a callback");
        return;
    }
    // Checked before entryFor creates the entry: the paused argument counts only for a target with
    // nothing scheduled yet, and a known target keeps its current state.
    bool existed = _targets.count(target) != 0;
    TargetEntry& entry = entryFor(target);
    if (!existed) entry.paused = paused;
    for (auto& t : entry.timers) {
        // An existing timer is changed in place, which keeps its position in _timers and so its
        // firing order.
        if (t->key == key && !t->cancelled) {
            t->callback = callback;
            t->interval = interval;
            t->repeat = repeat;
            t->delay = delay;
            t->useDelay = delay > 0;
            t->elapsed = 0;
            t->executed = 0;
            t->skipStep = _runningQueue;
            return;
        }
    }
    auto timer = std::make_shared<Timer>();
    timer->target = target;
    timer->key = key;
    timer->callback = callback;
    timer->interval = interval;
    timer->repeat = repeat;
    timer->delay = delay;
    timer->useDelay = delay > 0;
    timer->skipStep = _runningQueue;
    entry.timers.push_back(timer);
    _timers.push_back(timer);
}

void Scheduler::schedule(const SchedulerFunc& callback, void* target, float interval, bool paused,
                         const std::string& key) {
    schedule(callback, target, interval, kRepeatForever, 0.0f, paused, key);
}

// Does nothing for an unknown target or key. Removing the target's last item also frees its entry,
// and with it the pause flag.
void Scheduler::unschedule(const std::string& key, void* target) {
    auto it = _targets.find(target);
    if (it == _targets.end()) return;
    auto& timers = it->second->timers;
    for (auto t = timers.begin(); t != timers.end(); ++t) {
        if ((*t)->key == key) {
            (*t)->cancelled = true;
            (*t)->callback = nullptr;
            // Erasing invalidates the iterator, so the loop must stop here; schedule keeps keys
            // unique within a target, so there is no second match.
            timers.erase(t);
            break;
        }
    }
    dropEntryIfEmpty(target);
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    auto it = _targets.find(target);
    if (it == _targets.end()) return false;
    for (auto& t : it->second->timers)
        if (t->key == key && !t->cancelled) return true;
    return false;
}

// Keeps at most one update per target. With the same priority only the callback is swapped; a new
// priority needs a new entry, since the list is sorted by it.
void Scheduler::scheduleUpdate(void* target, int priority, bool paused, const SchedulerFunc& callback) {
    if (!target || !callback) return;
    bool existed = _targets.count(target) != 0;
    TargetEntry& entry = entryFor(target);
    if (!existed) entry.paused = paused;
    if (entry.update) {
        if (entry.update->priority == priority) {
            entry.update->callback = callback;
            return;
        }
        // The old entry stays in _updates until the sweep, and this flag keeps it from running
        // beside its replacement.
        entry.update->cancelled = true;
        entry.update.reset();
    }
    auto u = std::make_shared<UpdateEntry>();
    u->target = target;
    u->priority = priority;
    u->callback = callback;
    entry.update = u;
    // upper_bound lands behind entries of equal priority, which preserves arrival order: adding
    // priority 0 to 0, 0, 5 inserts at index 2.
    auto pos = std::upper_bound(_updates.begin(), _updates.end(), priority,
                                [](int p, const std::shared_ptr<UpdateEntry>& e) { return p < e->priority; });
    _updates.insert(pos, u);
}

void Scheduler::unscheduleUpdate(void* target) {
    auto it = _targets.find(target);
    if (it == _targets.end() || !it->second->update) return;
    it->second->update->cancelled = true;
    it->second->update->callback = nullptr;
    it->second->update.reset();
    dropEntryIfEmpty(target);
}

bool Scheduler::isUpdateScheduled(const void* target) const {
    auto it = _targets.find(target);
    return it != _targets.end() && it->second->update != nullptr;
}

void Scheduler::unscheduleAllForTarget(void* target) {
    auto it = _targets.find(target);
    if (it == _targets.end()) return;
    TargetEntry* e = it->second;
    for (auto& t : e->timers) {
        t->cancelled = true;
        t->callback = nullptr;
    }
    e->timers.clear();
    if (e->update) {
        e->update->cancelled = true;
        e->update->callback = nullptr;
        e->update.reset();
    }
    dropEntryIfEmpty(target);
}

void Scheduler::unscheduleAll() {
    // The keys are copied first because unscheduleAllForTarget erases from _targets, which would
    // invalidate the iterator of a direct loop.
    std::vector<const void*> keys;
    for (auto& kv : _targets)
        keys.push_back(kv.first);
    for (const void* k : keys)
        unscheduleAllForTarget(const_cast<void*>(k));
    _timers.clear();
    _updates.clear();
}

// Has no effect on a target with nothing scheduled, as there is no entry to hold the flag.
void Scheduler::pauseTarget(void* target) {
    auto it = _targets.find(target);
    if (it != _targets.end()) it->second->paused = true;
}

void Scheduler::resumeTarget(void* target) {
    auto it = _targets.find(target);
    if (it != _targets.end()) it->second->paused = false;
}

bool Scheduler::isTargetPaused(const void* target) const {
    auto it = _targets.find(target);
    return it != _targets.end() && it->second->paused;
}

void Scheduler::performFunctionInEngineThread(std::function<void()> fn) {
    if (!fn) return;
    std::lock_guard<std::mutex> lock(_queueMutex);
    _functions.push_back(std::move(fn));
}

void Scheduler::runFunctionsToPerform() {
    std::deque<std::function<void()>> batch;
    {
        // The lock covers only the swap. Functions then run unlocked and may queue more without
        // deadlocking; those wait for the next call.
        std::lock_guard<std::mutex> lock(_queueMutex);
        batch.swap(_functions);
    }
    // While this is set, schedule marks timers to sit out one step, because the coming update's dt
    // covers time from before they were scheduled.
    _runningQueue = true;
    for (auto& fn : batch)
        fn();
    _runningQueue = false;
}

size_t Scheduler::pendingFunctionCount() const {
    std::lock_guard<std::mutex> lock(_queueMutex);
    return _functions.size();
}

void Scheduler::removeAllFunctionsToBePerformed() {
    std::lock_guard<std::mutex> lock(_queueMutex);
    _functions.clear();
}

void Scheduler::update(float dt) {
    // At a time scale of 0, timers waiting on a positive delay or interval stand still, but
    // per-frame updates and zero-interval timers with no delay pending still run with dt 0.
    dt *= _timeScale;
    _updating = true;

    // Per-frame updates first, in priority order. Work on snapshots so callbacks may (un)schedule freely;
    // timers they schedule start with the next frame.
    std::vector<std::shared_ptr<UpdateEntry>> updates = _updates;
    std::vector<std::shared_ptr<Timer>> timers = _timers;
    for (auto& u : updates) {
        // An earlier callback in this same pass may have cancelled the entry; the snapshot keeps
        // it alive but it must not run.
        if (u->cancelled) continue;
        if (isTargetPaused(u->target)) continue;
        // Calls a copy, because unscheduling from inside the callback clears the stored function
        // while it is executing.
        SchedulerFunc cb = u->callback;
        if (cb) cb(dt);
    }

    for (auto& t : timers) {
        if (t->cancelled) continue;
        // Reads and clears the flag in one go, so just one step is skipped.
        if (std::exchange(t->skipStep, false)) continue;
        if (isTargetPaused(t->target)) continue;
        t->elapsed += dt;
        bool fire = false;
        if (t->useDelay) {
            // The first firing waits for the delay instead of the interval, and the surplus counts
            // towards the next one: with delay 1.0 and steps of 0.6 it fires at 1.2 and carries
            // 0.2 over.
            if (t->elapsed >= t->delay) {
                fire = true;
                t->elapsed -= t->delay;
                t->useDelay = false;
            }
        } else if (t->elapsed >= t->interval) {
            fire = true;
            // Carries the overshoot so that the rhythm does not drift: with interval 0.5, an
            // elapsed 0.7 fires and leaves 0.2. An interval of 0 fires on every step.
            t->elapsed = t->interval > 0 ? t->elapsed - t->interval : 0;
            // A timer fires at most once per update. After a long frame the backlog is dropped:
            // elapsed 1.3 leaves 0.8, more than one interval, so it restarts from 0.
            if (t->interval > 0 && t->elapsed > t->interval) t->elapsed = 0;
        }
        if (!fire) continue;
        SchedulerFunc cb = t->callback; // the callback may unschedule itself
        // The repeat value excludes the first firing: with repeat 2, executed is 0, 1 and then 2,
        // so the third firing is the last.
        bool last = t->repeat != kRepeatForever && t->executed >= t->repeat;
        ++t->executed;
        // Unscheduled before the call, so the callback can schedule the same key again without
        // having that new timer removed afterwards.
        if (last) unschedule(t->key, const_cast<void*>(t->target));
        if (cb) cb(dt);
    }

    // Compact cancelled entries.
    _timers.erase(std::remove_if(_timers.begin(), _timers.end(), [](auto& t) { return t->cancelled; }),
                  _timers.end());
    _updates.erase(std::remove_if(_updates.begin(), _updates.end(), [](auto& u) { return u->cancelled; }),
                   _updates.end());
    _updating = false;
}

} // namespace engine
