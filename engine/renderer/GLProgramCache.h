#pragma once

#include "engine/renderer/GLProgram.h"

#include <string>
#include <unordered_map>

namespace engine {

// Programs by key. The built-in programs are made on first use (they need a GL context).
class GLProgramCache {
public:
    static GLProgramCache* getInstance();

    // Adds the program under the key, replacing (and releasing) an earlier one.
    void addGLProgram(GLProgram* program, const std::string& key);
    // The program of that key, or none. Built-in names compile their program when first asked for.
    GLProgram* getGLProgram(const std::string& key);
    void removeGLProgram(const std::string& key);
    // Drops every program that is not built in.
    void removeCustomPrograms();
    size_t size() const { return _programs.size(); }

private:
    GLProgramCache() = default;
    GLProgram* loadBuiltIn(const std::string& key);
    std::unordered_map<std::string, GLProgram*> _programs;
};

} // namespace engine
