/*
 * Builds and caches the GL programs of the smear canvases, and sets uniforms by name through a
 * node's program state. The bind functions do nothing for a null node or one without a state.
 */
#include "Component/smearnode/support/GLProgramUtility.h"

#include "engine/base/Log.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/scene/Node.h"

#include <GLES2/gl2.h>

#include <cstdio>

using namespace engine;

namespace GLProgramUtility {

std::string generatedUniqueGLProgramKey(const std::string& name, const void* object) {
    // The address keeps keys of two live objects apart under one name. Text beyond 511 characters
    // is cut, and the address at the end would go first.
    char buffer[512];
    std::snprintf(buffer, sizeof(buffer), "%s%p", name.c_str(), object);
    return buffer;
}

GLProgram* loadGLProgram(const char* vertexSource, const char* fragmentSource, const std::string& key) {
    GLProgram* program = GLProgram::createWithByteArrays(vertexSource, fragmentSource);
    // glGetError reports a flag that stays set until it is read, so the code logged may stem from
    // an earlier GL call. An error alone does not stop the program from being cached.
    GLenum error = glGetError();
    if (error != GL_NO_ERROR)
        logMessage(LogLevel::Error, "GLProgramUtility", "OpenGL error 0x%04X in %s %s %d\n", error, __FILE__,
                   "loadGLProgram", __LINE__);
    if (program) GLProgramCache::getInstance()->addGLProgram(program, key);
    return program;
}

GLProgramState* getGLProgramState(Node* node) {
    return node ? node->getGLProgramState() : nullptr;
}

void bindUniformInt(Node* node, const std::string& name, int value) {
    if (GLProgramState* state = getGLProgramState(node)) state->setUniformInt(name, value);
}

void bindUniformFloat(Node* node, const std::string& name, float value) {
    if (GLProgramState* state = getGLProgramState(node)) state->setUniformFloat(name, value);
}

void bindUniformVec2(Node* node, const std::string& name, const Vec2& value) {
    if (GLProgramState* state = getGLProgramState(node)) state->setUniformVec2(name, value);
}

void bindUniformVec4(Node* node, const std::string& name, const Vec4& value) {
    if (GLProgramState* state = getGLProgramState(node)) state->setUniformVec4(name, value);
}

void bindUniformTexture(Node* node, const std::string& name, Texture2D* texture) {
    if (GLProgramState* state = getGLProgramState(node)) state->setUniformTexture(name, texture);
}

} // namespace GLProgramUtility
