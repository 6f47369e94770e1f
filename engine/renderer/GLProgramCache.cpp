/*
 * Holds shader programs under string keys, with one reference taken for each entry. A lookup
 * returns the stored program, or for a name in the fixed built-in table compiles it from the
 * embedded sources and stores it through addGLProgram; other missing keys give null. The same
 * table decides which entries survive removeCustomPrograms.
 */
#include "engine/renderer/GLProgramCache.h"

#include "engine/renderer/Shaders.h"

#include <GLES2/gl2.h>

#include <cstring>

namespace engine {

namespace {

struct BuiltIn {
    // The sources are named by the address of their pointers, which lets loadBuiltIn recognise a
    // fragment shader by comparing addresses instead of text.
    const char* name;
    const char* const* vert;
    const char* const* frag;
};

const BuiltIn kBuiltIns[] = {
    {GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR, &shaders::positionTextureColor_vert,
     &shaders::positionTextureColor_frag},
    {GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP, &shaders::positionTextureColor_noMVP_vert,
     &shaders::positionTextureColor_frag},
    {GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV, &shaders::positionTextureColor_noMVP_vert,
     &shaders::positionTextureColorAlphaTest_frag},
    {GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP, &shaders::positionColor_noMVP_vert,
     &shaders::positionColor_frag},
};

const BuiltIn* findBuiltIn(const std::string& key) {
    for (const BuiltIn& b : kBuiltIns)
        if (key == b.name) return &b;
    return nullptr;
}

} // namespace

GLProgramCache* GLProgramCache::getInstance() {
    static GLProgramCache* cache = new GLProgramCache();
    return cache;
}

void GLProgramCache::addGLProgram(GLProgram* program, const std::string& key) {
    if (!program) return;
    auto it = _programs.find(key);
    if (it != _programs.end()) {
        // The entry already holds its reference; a second retain would never be matched by a
        // release.
        if (it->second == program) return;
        program->retain();
        it->second->release();
        it->second = program;
        return;
    }
    program->retain();
    _programs[key] = program;
}

GLProgram* GLProgramCache::getGLProgram(const std::string& key) {
    auto it = _programs.find(key);
    if (it != _programs.end()) return it->second;
    return loadBuiltIn(key);
}

// A failed compile is not stored, so the next request for the key tries again.
GLProgram* GLProgramCache::loadBuiltIn(const std::string& key) {
    const BuiltIn* b = findBuiltIn(key);
    if (!b) return nullptr;
    // Without a current context there is nothing to compile with; the caller draws nothing.
    if (glGetString(GL_VERSION) == nullptr) return nullptr;
    GLProgram* p = GLProgram::createWithByteArrays(*b->vert, *b->frag);
    if (p) {
        p->outputsInputAlpha = true;
        // False just for the position-colour program, the one table entry without a texture
        // fragment shader.
        p->samplesTexture = b->frag != &shaders::positionColor_frag;
        addGLProgram(p, key);
    }
    return p;
}

void GLProgramCache::removeGLProgram(const std::string& key) {
    auto it = _programs.find(key);
    if (it == _programs.end()) return;
    it->second->release();
    _programs.erase(it);
}

void GLProgramCache::removeCustomPrograms() {
    for (auto it = _programs.begin(); it != _programs.end();) {
        // The key alone decides: a program added by hand under a built-in name stays as well.
        if (findBuiltIn(it->first)) {
            ++it;
            continue;
        }
        it->second->release();
        it = _programs.erase(it);
    }
}

} // namespace engine
