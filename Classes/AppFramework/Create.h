#pragma once

#include <utility>

namespace appFramework {

// The create pattern: runs init on a freshly allocated object and hands it to the engine's reference
// counting; on failure frees it and gives none.
template <class T, class Init> T* autoreleased(T* object, Init&& init) {
    if (object && std::forward<Init>(init)(object)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

} // namespace appFramework
