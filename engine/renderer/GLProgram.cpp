/*
 * Builds a GL program from two shader sources and records its uniforms. Creation compiles both
 * shaders, fixes the attribute slots, links, and fills a table from which uniform lookups answer
 * without asking GL. A failed compile or link is logged, its GL objects are deleted and the caller
 * of createWithByteArrays() gets null. A GL context must be current throughout.
 */
#include "engine/renderer/GLProgram.h"

#include "engine/base/Log.h"
#include "engine/renderer/RenderTypes.h"

#include <GLES2/gl2.h>

#include <vector>

namespace engine {

const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR = "ShaderPositionTextureColor";
const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP = "ShaderPositionTextureColor_noMVP";
const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV =
    "ShaderPositionTextureColorAlphaTest_NoMV";
const char* const GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP = "ShaderPositionColor_noMVP";

// These must match the names in the shader sources: binding a slot to an undeclared name raises no
// error.
const char* const GLProgram::ATTRIBUTE_NAME_POSITION = "a_position";
const char* const GLProgram::ATTRIBUTE_NAME_COLOR = "a_color";
const char* const GLProgram::ATTRIBUTE_NAME_TEX_COORD = "a_texCoord";

const char* const GLProgram::UNIFORM_NAME_P_MATRIX = "u_PMatrix";
const char* const GLProgram::UNIFORM_NAME_MVP_MATRIX = "u_MVPMatrix";
const char* const GLProgram::UNIFORM_NAME_SAMPLER0 = "u_texture";
const char* const GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE = "u_alpha_value";

// glGetError returns one recorded error and clears it, so the error can stem from any GL call
// since the last check, not just from the place named.
unsigned checkGLError(const char* file, const char* function, int line) {
    GLenum err = glGetError();
    if (err != GL_NO_ERROR)
        logMessage(LogLevel::Error, "gl", "OpenGL error 0x%04X in %s %s %d\n", err, file, function, line);
    return err;
}

namespace {

std::string shaderLog(GLuint shader) {
    GLint len = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &len);
    // The length GL reports includes the terminating zero, which is why a length of 1 above means
    // an empty log.
    if (len <= 1) return "";
    std::vector<char> buf(static_cast<size_t>(len));
    glGetShaderInfoLog(shader, len, nullptr, buf.data());
    return std::string(buf.data());
}

std::string programLog(GLuint program) {
    GLint len = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &len);
    if (len <= 1) return "";
    std::vector<char> buf(static_cast<size_t>(len));
    glGetProgramInfoLog(program, len, nullptr, buf.data());
    return std::string(buf.data());
}

// Whether a shader compiled since the compiler was last released.
bool compiledSinceRelease = false;

GLuint compile(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    if (!shader) {
        logMessage(LogLevel::Error, "gl", "cannot create a shader (no GL context?)");
        return 0;
    }
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    // Set before the result is known, since a failed compile has used the compiler too.
    compiledSinceRelease = true;
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        logMessage(LogLevel::Error, "gl", "%s shader does not compile: %s",
                   type == GL_VERTEX_SHADER ? "vertex" : "fragment", shaderLog(shader).c_str());
        // The log is read before this, as it goes away with the shader.
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

void GLProgram::releaseCompiler() {
    if (!compiledSinceRelease) return;
    compiledSinceRelease = false;
    // GL brings the compiler back by itself at the next compile, which sets the flag again.
    glReleaseShaderCompiler();
}

GLProgram* GLProgram::createWithByteArrays(const char* vertexSource, const char* fragmentSource) {
    auto* p = new (std::nothrow) GLProgram();
    if (p && p->initWithByteArrays(vertexSource, fragmentSource)) {
        p->autorelease();
        return p;
    }
    delete p;
    return nullptr;
}

bool GLProgram::initWithByteArrays(const char* vertexSource, const char* fragmentSource) {
    if (!vertexSource || !fragmentSource) {
        logMessage(LogLevel::Error, "gl", "shader program without source text");
        return false;
    }
    GLuint vs = compile(GL_VERTEX_SHADER, vertexSource);
    if (!vs) return false;
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource);
    if (!fs) {
        // The vertex shader belongs to no program yet, so it has to be deleted by hand.
        glDeleteShader(vs);
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // Slots take effect at linking, so they are bound before it. Fixed slots let drawing code use
    // the same VERTEX_ATTRIB constants with each program built here.
    glBindAttribLocation(program, VERTEX_ATTRIB_POSITION, ATTRIBUTE_NAME_POSITION);
    glBindAttribLocation(program, VERTEX_ATTRIB_COLOR, ATTRIBUTE_NAME_COLOR);
    glBindAttribLocation(program, VERTEX_ATTRIB_TEX_COORD, ATTRIBUTE_NAME_TEX_COORD);
    glLinkProgram(program);
    // A linked program no longer needs its shaders. An attached shader would outlive
    // glDeleteShader until the program is deleted, so they are detached first.
    glDetachShader(program, vs);
    glDetachShader(program, fs);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        logMessage(LogLevel::Error, "gl", "shader program does not link: %s", programLog(program).c_str());
        glDeleteProgram(program);
        return false;
    }
    // Set only after a good link, so the destructor has nothing to delete after a failure.
    _program = program;
    GLint count = 0, maxLen = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    glGetProgramiv(program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &maxLen);
    // Never empty, even when the program has no active uniforms and GL reports a length of 0.
    std::vector<char> name(static_cast<size_t>(maxLen > 0 ? maxLen : 1) + 1);
    for (GLint i = 0; i < count; ++i) {
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, static_cast<GLuint>(i), static_cast<GLsizei>(name.size()), nullptr, &size,
                           &type, name.data());
        std::string n(name.data());
        // GL may report an array by its first element. Cutting the suffix lets callers use the
        // plain name: "u_list[0]" with 9 characters becomes "u_list".
        if (n.size() > 3 && n.compare(n.size() - 3, 3, "[0]") == 0) n.resize(n.size() - 3);
        Uniform u;
        // The location is asked for by name because it need not equal the index i.
        u.location = glGetUniformLocation(program, n.c_str());
        u.type = type;
        u.size = size;
        _uniforms[n] = u;
    }
    // A uniform the program lacks gives -1, which the glUniform calls ignore silently.
    _pMatrix = getUniformLocation(UNIFORM_NAME_P_MATRIX);
    _mvpMatrix = getUniformLocation(UNIFORM_NAME_MVP_MATRIX);
    _sampler0 = getUniformLocation(UNIFORM_NAME_SAMPLER0);
    if (_sampler0 >= 0) {
        GLint current = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        // glUniform1i acts on the program in use, so this one is selected to point its sampler at
        // texture unit 0, and the previous one is restored afterwards.
        glUseProgram(program);
        glUniform1i(_sampler0, 0);
        // A program deleted while it was in use is gone once another one is used.
        const auto previous = static_cast<GLuint>(current);
        glUseProgram(previous && glIsProgram(previous) ? previous : 0);
    }
    return true;
}

GLProgram::~GLProgram() {
    if (_program) glDeleteProgram(_program);
}

int GLProgram::getUniformLocation(const std::string& name) const {
    auto it = _uniforms.find(name);
    return it == _uniforms.end() ? -1 : it->second.location;
}

// The pointer leads into this program's own table, so it must not outlive the program.
const GLProgram::Uniform* GLProgram::getUniform(const std::string& name) const {
    auto it = _uniforms.find(name);
    return it == _uniforms.end() ? nullptr : &it->second;
}

int GLProgram::getAttribLocation(const std::string& name) const {
    // Asks GL on each call, unlike the uniform lookups, and gives -1 before a successful link.
    return _program ? glGetAttribLocation(_program, name.c_str()) : -1;
}

} // namespace engine
