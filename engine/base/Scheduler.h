#pragma once

#include "engine/base/Ref.h"

#include <cstring>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

using SchedulerFunc = std::function<void(float)>;
// Member-function callback on a reference-counted target.
using SEL_SCHEDULE = void (Ref::*)(float);

constexpr unsigned int kRepeatForever = std::numeric_limits<unsigned int>::max() - 1;

// Timers keyed by (target, key) on any object, per-frame updates, and the engine-thread queue.
// Re-scheduling an existing (target, key) updates it and restarts its clock.
class Scheduler : public Ref {
public:
    Scheduler();
    ~Scheduler() override;

    // Runs `callback` every `interval` seconds, `repeat` more times after the first (kRepeatForever for
    // ever), the first time after `delay` seconds (or after `interval` when delay is 0).
    void schedule(const SchedulerFunc& callback, void* target, float interval, unsigned int repeat,
                  float delay, bool paused, const std::string& key);
    void schedule(const SchedulerFunc& callback, void* target, float interval, bool paused,
                  const std::string& key);

    template <class T>
    void schedule(void (T::*selector)(float), T* target, float interval, unsigned int repeat, float delay,
                  bool paused) {
        schedule([target, selector](float dt) { (target->*selector)(dt); }, target, interval, repeat, delay,
                 paused, selectorKey(selector));
    }
    template <class T> void schedule(void (T::*selector)(float), T* target, float interval, bool paused) {
        schedule(selector, target, interval, kRepeatForever, 0.0f, paused);
    }
    template <class T> void unschedule(void (T::*selector)(float), T* target) {
        unschedule(selectorKey(selector), target);
    }
    template <class T> bool isScheduled(void (T::*selector)(float), const T* target) const {
        return isScheduled(selectorKey(selector), target);
    }

    void unschedule(const std::string& key, void* target);
    bool isScheduled(const std::string& key, const void* target) const;

    // Per-frame update, lower priority first.
    void scheduleUpdate(void* target, int priority, bool paused, const SchedulerFunc& callback);
    void unscheduleUpdate(void* target);
    bool isUpdateScheduled(const void* target) const;

    void unscheduleAllForTarget(void* target);
    void unscheduleAll();

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(const void* target) const;

    float getTimeScale() const { return _timeScale; }
    void setTimeScale(float s) { _timeScale = s; }

    // Any thread may add; the engine thread runs them in arrival order at the start of the next frame.
    void performFunctionInEngineThread(std::function<void()> fn);
    void runFunctionsToPerform();
    size_t pendingFunctionCount() const;
    void removeAllFunctionsToBePerformed();

    // Advances every timer and update by dt seconds. A timer never fires before its time has passed since
    // it was scheduled: one scheduled from the engine-thread queue or a per-frame update of this frame is
    // first credited by the next frame.
    void update(float dt);

    template <class M> static std::string selectorKey(M selector) {
        std::string key = "sel:";
        unsigned char bytes[sizeof(M)];
        std::memcpy(bytes, &selector, sizeof(M));
        static const char* hex = "0123456789abcdef";
        for (unsigned char b : bytes) {
            key += hex[b >> 4];
            key += hex[b & 15];
        }
        return key;
    }

private:
    struct Timer;
    struct UpdateEntry;
    struct TargetEntry;
    TargetEntry& entryFor(const void* target);
    void dropEntryIfEmpty(const void* target);

    std::unordered_map<const void*, TargetEntry*> _targets;
    std::vector<std::shared_ptr<Timer>> _timers;        // in scheduling order
    std::vector<std::shared_ptr<UpdateEntry>> _updates; // sorted by priority, then arrival
    float _timeScale = 1.0f;
    bool _updating = false;
    bool _runningQueue = false;

    mutable std::mutex _queueMutex;
    std::deque<std::function<void()>> _functions;
};

} // namespace engine
