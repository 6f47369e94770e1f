/*
 * Decides whether tracing is on and turns a scene node into a line of text giving its class, its
 * name and its nearest named ancestors.
 */
#include "engine/scene/UiTrace.h"

#include "engine/scene/Node.h"

#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace engine {

bool uiTraceOn() {
    // Evaluated on the first call and kept, so later changes to the environment have no effect. An
    // unset or empty variable also means off.
    static const bool on = [] {
        const char* v = std::getenv("RINK_UI_TRACE");
        return v && *v && std::strcmp(v, "0") != 0;
    }();
    return on;
}

namespace {

// The class name without its namespaces.
std::string className(const Node* node) {
    const char* mangled = typeid(*node).name();
    int status = 0;
    // The demangled string is allocated with malloc, hence std::free as deleter. If demangling
    // fails, the mangled name is used.
    std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                 std::free);
    std::string name = status == 0 && plain ? plain.get() : mangled;
    const size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

std::string one(const Node* node) {
    return className(node) + " \"" + node->getName() + "\"";
}

} // namespace

std::string describeNode(const Node* node) {
    if (!node) return "no node";
    std::string out = one(node);
    int named = 0;
    for (const Node* p = node->getParent(); p && named < 3; p = p->getParent()) {
        // Unnamed ancestors are skipped and do not count towards the three.
        if (p->getName().empty()) continue;
        out += " < " + one(p);
        ++named;
    }
    return out;
}

} // namespace engine
