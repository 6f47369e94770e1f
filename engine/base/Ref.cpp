/*
 * Implements object lifetime by counting: retain and release move the count, and the release that
 * reaches zero deletes the object. Autorelease defers one release by listing the object in a
 * single shared pool, whose clear later performs it. Debug builds also compare the calling thread
 * with a recorded engine thread id.
 */
#include "engine/base/Ref.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace engine {

namespace {

// A default id stands for no thread; until one is stored, onEngineThread accepts every caller.
std::atomic<std::thread::id> g_engineThread{};

#ifndef NDEBUG
bool onEngineThread() {
    std::thread::id engine = g_engineThread.load(std::memory_order_relaxed);
    return engine == std::thread::id() || engine == std::this_thread::get_id();
}
#define ENGINE_THREAD_ONLY(what) ENGINE_ASSERT(onEngineThread(), what " off the engine thread")
#else
#define ENGINE_THREAD_ONLY(what) ((void)0)
#endif

} // namespace

void Ref::setEngineThread() {
    g_engineThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
}

Ref::~Ref() = default;

void Ref::retain() {
    ENGINE_ASSERT(_referenceCount > 0, "reference count should be greater than 0");
    ENGINE_THREAD_ONLY("retain");
    ++_referenceCount;
}

void Ref::release() {
    ENGINE_ASSERT(_referenceCount > 0, "reference count should be greater than 0");
    // Stops the unsigned count from wrapping below zero where the assertion does not halt.
    if (_referenceCount == 0) return;
    // With a count of 1 nobody else holds the object, so dropping that last reference is allowed
    // on another thread.
    if (_referenceCount > 1) ENGINE_THREAD_ONLY("release of a shared object");
    if (--_referenceCount == 0) delete this;
}

Ref* Ref::autorelease() {
    ENGINE_THREAD_ONLY("autorelease");
    // The count stays unchanged: the caller's reference passes to the pool, and each listing costs
    // one release, even for an object listed twice.
    AutoreleasePool::getInstance()->addObject(this);
    return this;
}

struct AutoreleasePool::Impl {
    std::vector<Ref*> objects;
    bool clearing = false;
};

AutoreleasePool::AutoreleasePool() : _impl(new Impl) {}

AutoreleasePool* AutoreleasePool::getInstance() {
    // Allocated once and not deleted, so it stays usable during static destruction.
    static AutoreleasePool* pool = new AutoreleasePool();
    return pool;
}

void AutoreleasePool::addObject(Ref* object) {
    _impl->objects.push_back(object);
}

void AutoreleasePool::clear() {
    // Releases may autorelease further objects; those stay for the next drain.
    std::vector<Ref*> pending;
    pending.swap(_impl->objects);
    _impl->clearing = true;
    for (Ref* obj : pending)
        obj->release();
    _impl->clearing = false;
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(_impl->objects.begin(), _impl->objects.end(), object) != _impl->objects.end();
}

size_t AutoreleasePool::size() const {
    return _impl->objects.size();
}

} // namespace engine
