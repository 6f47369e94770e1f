/*
 * Wraps a std::vector of object pointers and owns one reference per slot, so an object stored
 * twice is retained twice. Additions retain and ignore null. Removals take the pointer out of the
 * storage before releasing it, because a release may delete the object and run code that looks at
 * this vector again.
 */
#pragma once

#include "engine/base/Ref.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace engine {

// Vector of reference-counted objects; holds one reference to each element.
template <class T> class Vector {
public:
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;

    Vector() = default;
    Vector(const Vector& o) : _data(o._data) { retainAll(); }
    // Takes over the source's references together with its storage, so no count changes.
    Vector(Vector&& o) noexcept : _data(std::move(o._data)) {}
    ~Vector() { clear(); }
    Vector& operator=(const Vector& o) {
        if (this != &o) {
            // The temporary retains the new elements before its destructor releases the old ones,
            // which keeps elements common to both vectors alive.
            Vector copy(o);
            swap(copy);
        }
        return *this;
    }
    Vector& operator=(Vector&& o) noexcept {
        if (this != &o) {
            // Releases the current elements first; overwriting the storage directly would leak
            // their references.
            clear();
            _data = std::move(o._data);
        }
        return *this;
    }
    void swap(Vector& o) { _data.swap(o._data); }

    iterator begin() { return _data.begin(); }
    iterator end() { return _data.end(); }
    const_iterator begin() const { return _data.begin(); }
    const_iterator end() const { return _data.end(); }

    size_t size() const { return _data.size(); }
    bool empty() const { return _data.empty(); }
    // Throws std::out_of_range for a bad index, whereas operator[] does no check, and front and
    // back give null on an empty vector.
    T at(size_t i) const { return _data.at(i); }
    T operator[](size_t i) const { return _data[i]; }
    T front() const { return _data.empty() ? nullptr : _data.front(); }
    T back() const { return _data.empty() ? nullptr : _data.back(); }
    bool contains(T obj) const { return std::find(_data.begin(), _data.end(), obj) != _data.end(); }
    // Position of the first match, or -1 if there is none.
    long getIndex(T obj) const {
        auto it = std::find(_data.begin(), _data.end(), obj);
        return it == _data.end() ? -1 : static_cast<long>(it - _data.begin());
    }

    void pushBack(T obj) {
        if (!obj) return;
        obj->retain();
        _data.push_back(obj);
    }
    void insert(size_t index, T obj) {
        if (!obj) return;
        obj->retain();
        // An index past the end is clamped to append: index 10 in a vector of 3 inserts at 3.
        _data.insert(_data.begin() + static_cast<std::ptrdiff_t>(std::min(index, _data.size())), obj);
    }
    // Removes the first occurrence.
    void eraseObject(T obj) {
        auto it = std::find(_data.begin(), _data.end(), obj);
        if (it == _data.end()) return;
        T p = *it;
        _data.erase(it);
        p->release();
    }
    // Needs a dereferenceable iterator, not end(). Continue a loop from the returned iterator, as
    // erasing invalidates the one passed in.
    iterator erase(iterator it) {
        T p = *it;
        auto next = _data.erase(it);
        p->release();
        return next;
    }
    void erase(size_t index) {
        if (index < _data.size()) erase(_data.begin() + static_cast<std::ptrdiff_t>(index));
    }
    void popBack() {
        if (_data.empty()) return;
        T p = _data.back();
        _data.pop_back();
        p->release();
    }
    void clear() {
        std::vector<T> old;
        // Swapping first leaves the vector empty while the releases run, so elements added by a
        // destructor stay and are not released by this loop.
        old.swap(_data);
        for (T p : old)
            p->release();
    }
    const std::vector<T>& data() const { return _data; }
    // Edits made through this reference do not touch the counts. Reordering keeps them balanced;
    // adding or removing needs a matching retain or release by the caller.
    std::vector<T>& mutableData() { return _data; }

private:
    void retainAll() {
        for (T p : _data)
            p->retain();
    }
    std::vector<T> _data;
};

} // namespace engine
