#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class GLProgram;
class Texture2D;

// One uniform value held by a program state.
struct UniformValue {
    int location = -1;
    unsigned type = 0; // GL type of the uniform
    enum class Kind { Int, Float, Vec2, Vec4, Texture } kind = Kind::Int;
    float f[4] = {0, 0, 0, 0};
    int i = 0;
    unsigned textureName = 0;
    int textureUnit = 0;
    std::shared_ptr<void> textureHold; // keeps the texture alive while a draw still needs it
};

// A shader program with its uniform values, shared by the nodes drawn with it. Uniforms the program lacks
// are ignored. The values are copied into each queued draw, so a draw sees the values set before it was
// queued, even when they change before the renderer runs.
class GLProgramState : public Ref {
public:
    // A state of its own for the program; none without a program.
    static GLProgramState* create(GLProgram* program);
    // The state shared by every user of the program (made on first use); none without a program.
    static GLProgramState* getOrCreateWithGLProgram(GLProgram* program);
    // Through the program cache (built-in names included); none when there is no such program.
    static GLProgramState* getOrCreateWithGLProgramName(const std::string& name);
    // Forgets the shared states (the programs they hold go with them when nothing else holds them).
    static void purgeSharedStates();
    ~GLProgramState() override;

    GLProgram* getGLProgram() const { return _program; }

    void setUniformInt(const std::string& name, int value);
    void setUniformFloat(const std::string& name, float value);
    void setUniformVec2(const std::string& name, const Vec2& value);
    void setUniformVec4(const std::string& name, const Vec4& value);
    // Binds the texture to a texture unit of its own (1, 2, ...; unit 0 is the node's texture).
    void setUniformTexture(const std::string& name, Texture2D* texture);
    void setUniformTexture(const std::string& name, unsigned textureName);

    using Uniforms = std::vector<UniformValue>;
    // The current values; a queued draw keeps this snapshot.
    const std::shared_ptr<const Uniforms>& uniformSnapshot() const { return _uniforms; }
    size_t uniformCount() const { return _uniforms ? _uniforms->size() : 0; }
    // Sends the values to GL (the program must be in use).
    static void applyUniforms(const Uniforms& uniforms);

protected:
    GLProgramState() = default;
    bool init(GLProgram* program);
    UniformValue* slot(const std::string& name, UniformValue::Kind kind);
    const UniformValue* current(const std::string& name, UniformValue::Kind kind) const;

    RefPtr<GLProgram> _program;
    std::shared_ptr<const Uniforms> _uniforms;
    int _nextTextureUnit = 1;
};

} // namespace engine
