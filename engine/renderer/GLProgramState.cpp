/*
 * Pairs a shader program with a list of uniform values and sends that list to GL at draw time.
 * Setters look the name up in the program, skip the write when a plain value is unchanged, and
 * otherwise write through slot, which first copies the list if a queued draw still shares it.
 * applyUniforms later works from such a snapshot alone, so it needs no state object. A
 * process-wide map hands out one shared state for each program until purgeSharedStates empties it.
 */
#include "engine/renderer/GLProgramState.h"

#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/Texture2D.h"

#include <GLES2/gl2.h>

#include <unordered_map>

namespace engine {

namespace {
// The map is allocated once and not destroyed, so it stays usable during static destruction. Its
// raw program keys stay valid because each stored state holds its program.
std::unordered_map<GLProgram*, GLProgramState*>& sharedStates() {
    static auto* states = new std::unordered_map<GLProgram*, GLProgramState*>();
    return *states;
}
} // namespace

GLProgramState* GLProgramState::create(GLProgram* program) {
    if (!program) return nullptr;
    auto* s = new (std::nothrow) GLProgramState();
    if (s && s->init(program)) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

GLProgramState* GLProgramState::getOrCreateWithGLProgram(GLProgram* program) {
    if (!program) return nullptr;
    auto& states = sharedStates();
    auto it = states.find(program);
    if (it != states.end()) return it->second;
    GLProgramState* s = create(program);
    if (!s) return nullptr;
    // This reference belongs to the map and is given back in purgeSharedStates; callers get a
    // borrowed pointer and must retain it to outlive a purge.
    s->retain();
    states[program] = s;
    return s;
}

GLProgramState* GLProgramState::getOrCreateWithGLProgramName(const std::string& name) {
    return getOrCreateWithGLProgram(GLProgramCache::getInstance()->getGLProgram(name));
}

void GLProgramState::purgeSharedStates() {
    auto& states = sharedStates();
    // The map is emptied before the first release, so code run by a destructor finds no entry that
    // is about to die and cannot disturb the loop.
    auto copy = states;
    states.clear();
    for (auto& kv : copy)
        kv.second->release();
}

bool GLProgramState::init(GLProgram* program) {
    _program = program;
    // Starts as an empty list and not a null pointer, because slot dereferences it without a
    // check.
    _uniforms = std::make_shared<const Uniforms>();
    return true;
}

GLProgramState::~GLProgramState() = default;

// Finds or appends the entry for a uniform, matched by location, and returns it for writing; null
// when the program has no such active uniform. The pointer is good only until the next slot call,
// which may copy or grow the list.
UniformValue* GLProgramState::slot(const std::string& name, UniformValue::Kind kind) {
    const GLProgram::Uniform* u = _program->getUniform(name);
    if (!u || u->location < 0) return nullptr;
    // Copy on write: queued draws keep the old values.
    if (_uniforms.use_count() > 1) _uniforms = std::make_shared<const Uniforms>(*_uniforms);
    auto& list = const_cast<Uniforms&>(*_uniforms);
    for (UniformValue& v : list)
        if (v.location == u->location) {
            // The other fields stay, so an entry that turns back into a texture keeps the unit it
            // was given.
            v.kind = kind;
            return &v;
        }
    UniformValue v;
    v.location = u->location;
    v.type = u->type;
    v.kind = kind;
    list.push_back(v);
    return &list.back();
}

// Read-only lookup that never copies the list. An entry of another kind counts as missing, so the
// setter goes on to slot and changes the kind even if the numbers agree.
const UniformValue* GLProgramState::current(const std::string& name, UniformValue::Kind kind) const {
    const GLProgram::Uniform* u = _program->getUniform(name);
    if (!u || u->location < 0 || !_uniforms) return nullptr;
    for (const UniformValue& v : *_uniforms)
        if (v.location == u->location) return v.kind == kind ? &v : nullptr;
    return nullptr;
}

// A value set again unchanged keeps the snapshot, so draws queued before and after stay one material.
void GLProgramState::setUniformInt(const std::string& name, int value) {
    if (const UniformValue* v = current(name, UniformValue::Kind::Int); v && v->i == value) return;
    if (UniformValue* v = slot(name, UniformValue::Kind::Int)) v->i = value;
}

void GLProgramState::setUniformFloat(const std::string& name, float value) {
    // NaN is unequal to itself, so setting it is treated as a change each time.
    if (const UniformValue* v = current(name, UniformValue::Kind::Float); v && v->f[0] == value) return;
    if (UniformValue* v = slot(name, UniformValue::Kind::Float)) v->f[0] = value;
}

void GLProgramState::setUniformVec2(const std::string& name, const Vec2& value) {
    if (const UniformValue* v = current(name, UniformValue::Kind::Vec2);
        v && v->f[0] == value.x && v->f[1] == value.y)
        return;
    if (UniformValue* v = slot(name, UniformValue::Kind::Vec2)) {
        v->f[0] = value.x;
        v->f[1] = value.y;
    }
}

void GLProgramState::setUniformVec4(const std::string& name, const Vec4& value) {
    if (const UniformValue* v = current(name, UniformValue::Kind::Vec4);
        v && v->f[0] == value.x && v->f[1] == value.y && v->f[2] == value.z && v->f[3] == value.w)
        return;
    if (UniformValue* v = slot(name, UniformValue::Kind::Vec4)) {
        v->f[0] = value.x;
        v->f[1] = value.y;
        v->f[2] = value.z;
        v->f[3] = value.w;
    }
}

void GLProgramState::setUniformTexture(const std::string& name, Texture2D* texture) {
    // There is no unchanged check here: setting the same texture again while a draw holds the
    // snapshot still makes a new list.
    UniformValue* v = slot(name, UniformValue::Kind::Texture);
    if (!v) return;
    // 0 means no unit given yet. The first texture uniform gets 1, the second 2, and later calls
    // for the same uniform reuse its unit.
    if (v->textureUnit == 0) v->textureUnit = _nextTextureUnit++;
    v->textureName = texture ? texture->getName() : 0;
    if (texture) {
        // Retained before the old hold is replaced, so setting the same texture again cannot drop
        // its last reference. Copied lists share the hold, and the release runs when the last of
        // them goes.
        texture->retain();
        v->textureHold =
            std::shared_ptr<void>(texture, [](void* t) { static_cast<Texture2D*>(t)->release(); });
    } else {
        v->textureHold.reset();
    }
}

void GLProgramState::setUniformTexture(const std::string& name, unsigned textureName) {
    UniformValue* v = slot(name, UniformValue::Kind::Texture);
    if (!v) return;
    if (v->textureUnit == 0) v->textureUnit = _nextTextureUnit++;
    v->textureName = textureName;
    // A bare GL name carries no ownership, so the caller has to keep that texture alive until the
    // queued draws have run.
    v->textureHold.reset();
}

void GLProgramState::applyUniforms(const Uniforms& uniforms) {
    bool touchedUnits = false;
    for (const UniformValue& v : uniforms) {
        switch (v.kind) {
        case UniformValue::Kind::Int:
            // GL rejects a glUniform call whose type differs from the declared one, so an int 3
            // for a float uniform goes out as 3.0.
            if (v.type == GL_FLOAT)
                glUniform1f(v.location, static_cast<float>(v.i));
            else
                glUniform1i(v.location, v.i);
            break;
        case UniformValue::Kind::Float:
            // The cast cuts the fraction off: 2.7 is sent as 2, and 0.5 for a bool becomes 0,
            // which is false.
            if (v.type == GL_INT || v.type == GL_BOOL)
                glUniform1i(v.location, static_cast<int>(v.f[0]));
            else
                glUniform1f(v.location, v.f[0]);
            break;
        case UniformValue::Kind::Vec2:
            glUniform2f(v.location, v.f[0], v.f[1]);
            break;
        case UniformValue::Kind::Vec4:
            glUniform4f(v.location, v.f[0], v.f[1], v.f[2], v.f[3]);
            break;
        case UniformValue::Kind::Texture:
            // The unit must be active before the bind, since glBindTexture acts on the active
            // unit; the sampler itself receives the unit number, not the texture name.
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(v.textureUnit));
            glBindTexture(GL_TEXTURE_2D, v.textureName);
            glUniform1i(v.location, v.textureUnit);
            touchedUnits = true;
            break;
        }
    }
    // Goes back to unit 0, where later binds of a node's own texture are expected to land.
    if (touchedUnits) glActiveTexture(GL_TEXTURE0);
}

} // namespace engine
