#pragma once

#include "engine/base/Ref.h"

#include <utility>

namespace engine {

// Strong pointer that retains what it holds (owning members; engine thread only, as Ref counts are).
template <class T> class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : _p(p) { safeRetain(_p); }
    RefPtr(const RefPtr& o) : _p(o._p) { safeRetain(_p); }
    RefPtr(RefPtr&& o) noexcept : _p(o._p) { o._p = nullptr; }
    ~RefPtr() { safeRelease(_p); }
    RefPtr& operator=(const RefPtr& o) {
        reset(o._p);
        return *this;
    }
    RefPtr& operator=(RefPtr&& o) noexcept {
        if (this != &o) {
            safeRelease(_p);
            _p = o._p;
            o._p = nullptr;
        }
        return *this;
    }
    RefPtr& operator=(T* p) {
        reset(p);
        return *this;
    }
    void reset(T* p = nullptr) {
        safeRetain(p);
        safeRelease(_p);
        _p = p;
    }
    // Takes over the reference its caller owns (an object fresh from new) instead of adding one.
    static RefPtr adopt(T* p) {
        RefPtr r;
        r._p = p;
        return r;
    }
    T* get() const { return _p; }
    T* operator->() const { return _p; }
    T& operator*() const { return *_p; }
    explicit operator bool() const { return _p != nullptr; }
    operator T*() const { return _p; }

private:
    T* _p = nullptr;
};

} // namespace engine
