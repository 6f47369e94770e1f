/*
 * Keeps plain pointers in an unordered map and moves their reference counts in step with what is
 * stored. Adding a value retains it. Removing one takes it out of the table before releasing it,
 * because a release may delete the object and run code that reaches this map again.
 */
#pragma once

#include "engine/base/Ref.h"

#include <unordered_map>
#include <vector>

namespace engine {

// Hash map to reference-counted values; holds one reference to each value.
template <class K, class V> class Map {
public:
    Map() = default;
    Map(const Map& o) : _data(o._data) {
        for (auto& kv : _data)
            kv.second->retain();
    }
    ~Map() { clear(); }
    Map& operator=(const Map& o) {
        if (this != &o) {
            // The copy retains the new values before its destructor releases the old ones, so a
            // value present in both maps never drops to zero.
            Map copy(o);
            _data.swap(copy._data);
        }
        return *this;
    }

    auto begin() { return _data.begin(); }
    auto end() { return _data.end(); }
    auto begin() const { return _data.begin(); }
    auto end() const { return _data.end(); }
    size_t size() const { return _data.size(); }
    bool empty() const { return _data.empty(); }

    // Gives null for a missing key and adds no reference for the caller.
    V at(const K& key) const {
        auto it = _data.find(key);
        return it == _data.end() ? nullptr : it->second;
    }
    bool contains(const K& key) const { return _data.count(key) != 0; }
    std::vector<K> keys() const {
        std::vector<K> out;
        for (auto& kv : _data)
            out.push_back(kv.first);
        return out;
    }
    void insert(const K& key, V value) {
        if (!value) return;
        // Retained before erase: if this key already holds the same value with count 1, the count
        // goes 1, 2, 1 instead of reaching 0 and deleting it.
        value->retain();
        erase(key);
        _data.emplace(key, value);
    }
    void erase(const K& key) {
        auto it = _data.find(key);
        if (it == _data.end()) return;
        V v = it->second;
        _data.erase(it);
        v->release();
    }
    void clear() {
        std::unordered_map<K, V> old;
        old.swap(_data);
        for (auto& kv : old)
            kv.second->release();
    }

private:
    std::unordered_map<K, V> _data;
};

} // namespace engine
