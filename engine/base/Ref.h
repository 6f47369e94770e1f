#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

namespace engine {

// Intrusive reference count. Objects start with one reference, owned by whoever called new; create()
// factories hand that reference to the autorelease pool.
// Counts and the autorelease pool belong to the engine thread (the one running the director's frames) and
// take no locks. Another thread may only create an object and drop its sole reference (a decoder whose
// image failed); debug builds report anything else as "Assert failed".
class Ref {
public:
    // The thread that runs the frames; the director sets it each frame (debug builds check against it).
    static void setEngineThread();

    void retain();
    void release();
    Ref* autorelease();
    unsigned int getReferenceCount() const { return _referenceCount; }

protected:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

public:
    virtual ~Ref();

private:
    unsigned int _referenceCount = 1;
};

// Pool of pending releases, drained by the director at the end of each frame.
class AutoreleasePool {
public:
    static AutoreleasePool* getInstance();
    void addObject(Ref* object);
    void clear();
    bool contains(const Ref* object) const;
    size_t size() const;

private:
    struct Impl;
    Impl* _impl = nullptr;
    AutoreleasePool();
};

template <class T> inline void safeRelease(T*& p) {
    if (p) {
        p->release();
        p = nullptr;
    }
}
template <class T> inline void safeRetain(T* p) {
    if (p) p->retain();
}

} // namespace engine

// create() for classes with a bool init().
#define ENGINE_CREATE_FUNC(T)                                                                                \
    static T* create() {                                                                                     \
        T* p = new (std::nothrow) T();                                                                       \
        if (p && p->init()) {                                                                                \
            p->autorelease();                                                                                \
            return p;                                                                                        \
        }                                                                                                    \
        delete p;                                                                                            \
        return nullptr;                                                                                      \
    }
