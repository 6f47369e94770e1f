#pragma once

#include <cstdint>
#include <map>
#include <type_traits>
#include <vector>

// Registry of listeners of one interface, keyed by the listener's address. It does not own the listeners
// and holds each address at most once. A manager derives from it and calls one operation on every
// listener in ascending order of the addresses (read as signed integers of pointer width).
template <class T> class DelegateManager {
public:
    void addDelegate(T* listener) {
        if (!listener) return;
        _delegates.emplace(keyOf(listener), listener);
    }

    void removeDelegate(T* listener) { _delegates.erase(keyOf(listener)); }

    void clearDelegates() { _delegates.clear(); }

    bool hasDelegate(T* listener) const { return _delegates.count(keyOf(listener)) != 0; }

    // The registered listeners, in dispatch order.
    std::vector<T*> getDelegates() const {
        std::vector<T*> listeners;
        for (const auto& entry : _delegates)
            listeners.push_back(entry.second);
        return listeners;
    }

    // Calls op on every listener with its own copy of the arguments. Listeners may add and remove
    // listeners (themselves included) meanwhile: the walk visits the keys registered when it started and
    // skips those that are no longer registered at their turn.
    template <class... Params, class... Args>
    void dispatchDelegateEvent(void (T::*op)(Params...), const Args&... args) {
        static_assert(sizeof...(Params) == sizeof...(Args), "one argument per parameter");
        std::vector<intptr_t> keys;
        keys.reserve(_delegates.size());
        for (const auto& entry : _delegates)
            keys.push_back(entry.first);
        for (intptr_t key : keys) {
            auto it = _delegates.find(key);
            if (it == _delegates.end()) continue;
            T* listener = it->second;
            (listener->*op)(std::decay_t<Params>(args)...);
        }
    }

protected:
    static intptr_t keyOf(T* listener) { return reinterpret_cast<intptr_t>(listener); }

    std::map<intptr_t, T*> _delegates;
};
