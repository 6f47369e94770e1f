#pragma once

#include "engine/base/Ref.h"

#include <string>
#include <unordered_map>

namespace engine {

// A linked GL ES shader program with its attribute and uniform locations.
class GLProgram : public Ref {
public:
    // Names of the built-in programs in the program cache.
    static const char* const SHADER_NAME_POSITION_TEXTURE_COLOR;
    static const char* const SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP;
    static const char* const SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV;
    static const char* const SHADER_NAME_POSITION_COLOR_NO_MVP;

    // Attribute names and the locations they are bound to before linking.
    static const char* const ATTRIBUTE_NAME_POSITION;  // "a_position", 0
    static const char* const ATTRIBUTE_NAME_COLOR;     // "a_color", 1
    static const char* const ATTRIBUTE_NAME_TEX_COORD; // "a_texCoord", 2
    enum { VERTEX_ATTRIB_POSITION = 0, VERTEX_ATTRIB_COLOR = 1, VERTEX_ATTRIB_TEX_COORD = 2 };

    // Built-in uniforms, set by the renderer when present.
    static const char* const UNIFORM_NAME_P_MATRIX;         // "u_PMatrix"
    static const char* const UNIFORM_NAME_MVP_MATRIX;       // "u_MVPMatrix"
    static const char* const UNIFORM_NAME_SAMPLER0;         // "u_texture"
    static const char* const UNIFORM_NAME_ALPHA_TEST_VALUE; // "u_alpha_value"

    // Compiles and links GLSL ES 1.00 source text. A shader that does not compile or a program that does not
    // link is logged with its info log and gives none.
    static GLProgram* createWithByteArrays(const char* vertexSource, const char* fragmentSource);
    ~GLProgram() override;

    // Hands the GL driver's shader compiler back (glReleaseShaderCompiler) when a shader compiled since the
    // last call: Mesa builds its GLSL built-in functions, megabytes, at a context's first compile and keeps
    // them until the context goes or the compiler is released; the next compile builds them again. The
    // director calls it after each frame's swap (the launch's programs go with the first frame's).
    static void releaseCompiler();

    unsigned getProgram() const { return _program; }
    // -1 for a name the program lacks.
    int getUniformLocation(const std::string& name) const;
    int getAttribLocation(const std::string& name) const;

    struct Uniform {
        int location = -1;
        unsigned type = 0; // GL type (GL_FLOAT_VEC2, GL_SAMPLER_2D, ...)
        int size = 0;
    };
    // The active uniform of that name, or none.
    const Uniform* getUniform(const std::string& name) const;

    // Built-in uniform locations (-1 when absent).
    int builtInPMatrix() const { return _pMatrix; }
    int builtInMVPMatrix() const { return _mvpMatrix; }
    int builtInSampler0() const { return _sampler0; }

    // Set for programs whose output is the vertex colour times the texture colour: where both are opaque,
    // the renderer draws without blending (the built-in programs).
    bool outputsInputAlpha = false;
    // Set where that output samples the texture (a clear texture then gives a source of 0).
    bool samplesTexture = false;

    // Renderer bookkeeping: what was last sent to this program.
    unsigned long long appliedProjection = 0;
    const void* appliedUniforms = nullptr;
    unsigned long long appliedUniformsSerial = 0;

protected:
    GLProgram() = default;
    bool initWithByteArrays(const char* vertexSource, const char* fragmentSource);

    unsigned _program = 0;
    std::unordered_map<std::string, Uniform> _uniforms;
    int _pMatrix = -1, _mvpMatrix = -1, _sampler0 = -1;
};

} // namespace engine
