/*
 * Looks up a creator function by class name and calls it to build an object. The single instance
 * is made on first use, so registrations may arrive in any load order.
 */
#include "Component/runtimeLibs/tool_core/RuntimeFactory.h"

#include <algorithm>

RuntimeFactory* RuntimeFactory::getInstance() {
    // Lives for the whole run; created by the first registration during static initialisation.
    static RuntimeFactory* instance = new RuntimeFactory();
    return instance;
}

RuntimeFactory::RuntimeFactory() {
    _creators.max_load_factor(1.0f);
}

void* RuntimeFactory::getRuntimeByName(const std::string& name) {
    auto it = _creators.find(name);
    if (it == _creators.end()) return nullptr;
    return it->second();
}

std::vector<std::string> RuntimeFactory::getRegisteredNames() const {
    std::vector<std::string> names;
    names.reserve(_creators.size());
    for (const auto& entry : _creators)
        names.push_back(entry.first);
    // The map's iteration order is unspecified; sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}
