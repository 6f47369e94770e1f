/*
 * Compiles small shader programs against a live GL context and checks the results through return
 * values, captured log lines, heap counts and pixels read back. Most paths run the same way:
 * source text becomes a GLProgram, a GLProgramState holds its uniform values, a sprite carries
 * that state, and a rendered frame shows whether the values arrived. A state can be shared between
 * users of a program or created separately, and its values are snapshotted when a draw is queued.
 * Uniforms therefore have to be set before the visit that should use them.
 */
#include "support/GLTest.h"

#include "engine/director/Director.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Shaders.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Sprite.h"

#include <GLES2/gl2.h>
#include <malloc.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace engine;
using enginetest::colorNear;

namespace {

// A fragment shader written the way game code writes them: its own precision header, its own uniforms.
const char* kTintFrag = R"(
#ifdef GL_ES
precision highp float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform vec4 u_tint;
uniform float f_gain;
uniform int b_enable;
uniform vec2 v_shift;
uniform sampler2D s_other;
void main() {
    vec4 c = texture2D(s_other, v_texCoord + v_shift) * u_tint * f_gain;
    gl_FragColor = b_enable != 0 ? c : vec4(0.0, 0.0, 0.0, 1.0);
}
)";

class ProgramTest : public enginetest::ScreenTest {};

// Covers the two stages at which building can fail, compile and link, plus a null source. In these
// cases the factory returns null and does not hand out a half-built program, so callers can test
// the pointer alone.
TEST_F(ProgramTest, ABrokenShaderIsLoggedWithItsInfoLogAndGivesNoProgram) {
    EXPECT_EQ(
        GLProgram::createWithByteArrays(shaders::positionTextureColor_noMVP_vert, "void main() { oops }"),
        nullptr);
    EXPECT_TRUE(logs().contains("fragment shader does not compile"));
    bool infoLogged = false;
    // The phrase "fragment shader does not compile" is 32 characters long, so a message of more
    // than 40 must carry further text: the compiler's own info log.
    for (auto& l : logs().lines())
        if (l.message.find("does not compile") != std::string::npos && l.message.size() > 40)
            infoLogged = true;
    EXPECT_TRUE(infoLogged);
    // Empties the captured log, so the link check below cannot be met by text from the compile
    // failure.
    logs().clear();
    // Links fail when a used varying is not written with the same type.
    const char* frag = "precision mediump float; varying vec3 v_texCoord; void main() { gl_FragColor = "
                       "vec4(v_texCoord, 1.0); }";
    EXPECT_EQ(GLProgram::createWithByteArrays(shaders::positionTextureColor_noMVP_vert, frag), nullptr);
    EXPECT_TRUE(logs().contains("does not link"));
    // A missing vertex source takes the same null return and is not passed on to the compiler.
    EXPECT_EQ(GLProgram::createWithByteArrays(nullptr, frag), nullptr);
}

// Bytes the process holds from malloc (every arena, and blocks mapped on their own).
size_t heapInUse() {
    // The two fields do not overlap: glibc counts blocks it mapped on their own in hblkhd and
    // leaves them out of uordblks. Large blocks would go unnoticed if uordblks were read alone.
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

constexpr size_t kMiB = 1024 * 1024;

// Mesa builds its GLSL built-in functions (about 6.6 MiB of heap) at the first compile and keeps them until
// the compiler is released: a frame that compiled a program hands them back after its draws, the program
// still draws, and a program made afterwards compiles again.
TEST_F(ProgramTest, AFrameThatCompiledAProgramReleasesTheCompilerAndItsProgramsStillDraw) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' allocator is not counted by mallinfo2";
#endif
    Sprite* s = Sprite::createWithTexture(solidTexture(Color4B(255, 255, 255, 255), 40, 40));
    s->setPosition(100, 100);
    show(s);
    drawFrame(); // what compiled so far (the sprite's own program) is released
    const size_t released = heapInUse();
    // The extra first line makes this source text differ from plain kTintFrag, so nothing keyed by
    // source text can match it with a program other tests build. A comment ahead of the #ifdef
    // does not change what the shader does.
    const std::string frag = std::string("// compiled, then the compiler released\n") + kTintFrag;
    GLProgram* p = GLProgram::createWithByteArrays(shaders::positionTextureColor_noMVP_vert, frag.c_str());
    ASSERT_NE(p, nullptr);
    const size_t compiled = heapInUse();
    // The 4 MiB margin sits below the roughly 6.6 MiB the built-ins take, which leaves room for
    // unrelated allocations to shift the count without hiding the effect.
    EXPECT_GT(compiled, released + 4 * kMiB);
    setGLProgramStateRecursive(s, GLProgramState::getOrCreateWithGLProgram(p));
    // Fetched from the sprite after the assignment, so the uniforms below go into the very state
    // that the sprite draws with.
    GLProgramState* state = s->getGLProgramState();
    state->setUniformVec4("u_tint", Vec4(0, 1, 0.5f, 1));
    state->setUniformFloat("f_gain", 1.0f);
    state->setUniformInt("b_enable", 1);
    state->setUniformVec2("v_shift", Vec2(0, 0));
    state->setUniformTexture("s_other", solidTexture(Color4B(200, 200, 200, 255), 4, 4));
    drawFrame();
    // At least 4 MiB must be gone again. The margin is added to the current count because these
    // are unsigned: subtracting would wrap to a huge number, and pass, if the heap had grown.
    EXPECT_LT(heapInUse() + 4 * kMiB, compiled);
    // The sampled 200 grey times the tint (0, 1, 0.5) and gain 1 gives (0, 200, 100). The sprite's
    // own white texture plays no part, as the shader reads s_other.
    EXPECT_TRUE(colorNear(pixelAt(100, 100), Color4B(0, 200, 100, 255), 3));
    // The next frame compiled nothing and draws the same.
    drawFrame();
    EXPECT_TRUE(colorNear(pixelAt(100, 100), Color4B(0, 200, 100, 255), 3));
    // A program made after the release compiles (and is logged when it does not).
    EXPECT_NE(GLProgram::createWithByteArrays(shaders::positionColor_noMVP_vert, shaders::positionColor_frag),
              nullptr);
    EXPECT_EQ(
        GLProgram::createWithByteArrays(shaders::positionTextureColor_noMVP_vert, "void main() { oops }"),
        nullptr);
    EXPECT_TRUE(logs().contains("fragment shader does not compile"));
    EXPECT_EQ(ENGINE_CHECK_GL_ERROR(), 0u);
}

TEST_F(ProgramTest, AProgramMadeAfterTheOneInUseWasDeletedLeavesNoGLError) {
    GLProgram* used = GLProgram::createWithByteArrays(shaders::positionTextureColor_noMVP_vert, kTintFrag);
    ASSERT_NE(used, nullptr);
    used->retain();
    glUseProgram(used->getProgram());
    used->release(); // deleted while in use
    EXPECT_EQ(ENGINE_CHECK_GL_ERROR(), 0u);
    EXPECT_NE(GLProgram::createWithByteArrays(shaders::positionColor_noMVP_vert, shaders::positionColor_frag),
              nullptr);
    EXPECT_EQ(ENGINE_CHECK_GL_ERROR(), 0u);
}

TEST_F(ProgramTest, BuiltInProgramsHaveTheSpriteLayout) {
    auto* cache = GLProgramCache::getInstance();
    for (const char* name :
         {GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR, GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP,
          GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV}) {
        SCOPED_TRACE(name);
        GLProgram* p = cache->getGLProgram(name);
        ASSERT_NE(p, nullptr);
        // Position, colour and texture coordinate sit in slots 0, 1 and 2 in each of the three
        // programs, so one vertex layout fits them. A change to one program's slots would make it
        // read the wrong vertex fields.
        EXPECT_EQ(p->getAttribLocation("a_position"), 0);
        EXPECT_EQ(p->getAttribLocation("a_color"), 1);
        EXPECT_EQ(p->getAttribLocation("a_texCoord"), 2);
        // GL reports -1 for a uniform that is absent or was optimised away, so 0 or more means
        // that the sampler is really used.
        EXPECT_GE(p->builtInSampler0(), 0);
    }
    // The two variants take different matrices: the plain one needs the combined
    // model-view-projection, the no-MVP one just the projection.
    EXPECT_GE(cache->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR)->builtInMVPMatrix(), 0);
    EXPECT_GE(cache->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP)->builtInPMatrix(), 0);
}

TEST_F(ProgramTest, CacheAddsReplacesAndRemovesByKey) {
    auto* cache = GLProgramCache::getInstance();
    GLProgram* a = GLProgram::createWithByteArrays(shaders::positionTextureColor_noMVP_vert, kTintFrag);
    GLProgram* b = GLProgram::createWithByteArrays(shaders::positionTextureColor_noMVP_vert, kTintFrag);
    ASSERT_TRUE(a && b);
    // Our own reference keeps a alive, and its count readable, after the cache has let go of it.
    a->retain();
    cache->addGLProgram(a, "SmearShaderName0x1");
    EXPECT_EQ(cache->getGLProgram("SmearShaderName0x1"), a);
    EXPECT_EQ(a->getReferenceCount(), 3u); // ours, the pool's, the cache's
    // Adding under a key already in use swaps the program and drops the cache's reference to the
    // old one, which takes a from 3 to 2.
    cache->addGLProgram(b, "SmearShaderName0x1");
    EXPECT_EQ(cache->getGLProgram("SmearShaderName0x1"), b);
    EXPECT_EQ(a->getReferenceCount(), 2u);
    // After removal the key looks just like one that was never added: both lookups give null.
    cache->removeGLProgram("SmearShaderName0x1");
    EXPECT_EQ(cache->getGLProgram("SmearShaderName0x1"), nullptr);
    EXPECT_EQ(cache->getGLProgram("no such program"), nullptr);
    a->release();
}

TEST_F(ProgramTest, UniformsReachTheShaderAndUnknownNamesAreIgnored) {
    GLProgram* p = GLProgram::createWithByteArrays(shaders::positionTextureColor_noMVP_vert, kTintFrag);
    ASSERT_NE(p, nullptr);
    Sprite* s = Sprite::createWithTexture(solidTexture(Color4B(255, 255, 255, 255), 40, 40));
    s->setPosition(100, 100);
    setGLProgramStateRecursive(s, GLProgramState::getOrCreateWithGLProgram(p));
    GLProgramState* state = s->getGLProgramState();
    ASSERT_EQ(state->getGLProgram(), p);
    // Because the state is shared, a uniform set through one sprite changes what other users of
    // this shared state draw. Code that needs values of its own has to call GLProgramState::create
    // instead.
    EXPECT_EQ(GLProgramState::getOrCreateWithGLProgram(p), state); // one shared state per program
    state->setUniformVec4("u_tint", Vec4(1, 0.5f, 0, 1));
    state->setUniformFloat("f_gain", 1.0f);
    state->setUniformInt("b_enable", 1);
    state->setUniformVec2("v_shift", Vec2(0, 0));
    state->setUniformTexture("s_other", solidTexture(Color4B(200, 200, 200, 255), 4, 4));
    // Neither this name nor s_missing exists in the shader. Setting them must raise no GL error
    // and must not add an entry, so the count stays at the five declared uniforms.
    state->setUniformFloat("f_no_such_uniform", 3);
    state->setUniformTexture("s_missing", 0u);
    EXPECT_EQ(state->uniformCount(), 5u);
    show(s);
    drawFrame();
    EXPECT_EQ(ENGINE_CHECK_GL_ERROR(), 0u);
    // 200 grey times the tint (1, 0.5, 0) is (200, 100, 0).
    EXPECT_TRUE(colorNear(pixelAt(100, 100), Color4B(200, 100, 0, 255), 3));
    // Changing one value later leaves the other four in place. With b_enable at 0 the shader takes
    // its other branch and writes opaque black, which also shows that the integer arrives as an
    // integer.
    state->setUniformInt("b_enable", 0);
    drawFrame();
    EXPECT_TRUE(colorNear(pixelAt(100, 100), Color4B(0, 0, 0, 255), 3));
}

// Each queued draw keeps the uniform values set before it was queued.
TEST_F(ProgramTest, UniformValuesAreCapturedPerDraw) {
    drawFrame(); // an empty frame to draw over
    GLProgram* p = GLProgram::createWithByteArrays(shaders::positionTextureColor_noMVP_vert, kTintFrag);
    ASSERT_NE(p, nullptr);
    // A separate state, not the one shared by the program, so these values touch no other user of
    // it. v_shift stays unset: s_other is a single colour, so the sample is the same wherever it
    // falls.
    GLProgramState* state = GLProgramState::create(p);
    state->setUniformFloat("f_gain", 1.0f);
    state->setUniformInt("b_enable", 1);
    state->setUniformTexture("s_other", solidTexture(Color4B(255, 255, 255, 255), 4, 4));
    Sprite* brush = Sprite::createWithTexture(solidTexture(Color4B(255, 255, 255, 255), 20, 20));
    brush->setGLProgramState(state);
    Renderer* r = Director::getInstance()->getRenderer();
    const Vec4 tints[3] = {Vec4(1, 0, 0, 1), Vec4(0, 1, 0, 1), Vec4(0, 0, 1, 1)};
    for (int i = 0; i < 3; ++i) {
        // One state and one brush are reused for three draws at x 100, 150 and 200, with nothing
        // rendered in between. If values were read at render time, the three squares would come
        // out blue, the last tint set.
        state->setUniformVec4("u_tint", tints[i]);
        brush->setPosition(100.0f + 50 * i, 100);
        brush->visit();
    }
    // Runs the three queued draws in one go, without a new frame that would clear the target.
    r->render();
    EXPECT_TRUE(colorNear(pixelAt(100, 100), Color4B(255, 0, 0, 255)));
    EXPECT_TRUE(colorNear(pixelAt(150, 100), Color4B(0, 255, 0, 255)));
    EXPECT_TRUE(colorNear(pixelAt(200, 100), Color4B(0, 0, 255, 255)));
}

// A value set again unchanged keeps the snapshot queued draws hold (so draws before and after it stay one
// batch); a changed one makes a new snapshot and the held one keeps the old value.
TEST_F(ProgramTest, AUniformSetAgainUnchangedKeepsItsSnapshot) {
    GLProgram* p = GLProgram::createWithByteArrays(shaders::positionTextureColor_noMVP_vert, kTintFrag);
    ASSERT_NE(p, nullptr);
    GLProgramState* state = GLProgramState::create(p);
    struct Case {
        const char* what;
        std::function<void(float)> set; // sets the uniform from one number
    };
    // The vec2 and vec4 setters vary just their last component, so a comparison that stopped at
    // the first one would take a changed value for an unchanged one and fail here.
    const Case cases[] = {
        {"int", [&](float v) { state->setUniformInt("b_enable", int(v)); }},
        {"float", [&](float v) { state->setUniformFloat("f_gain", v); }},
        {"vec2", [&](float v) { state->setUniformVec2("v_shift", Vec2(0.25f, v)); }},
        {"vec4", [&](float v) { state->setUniformVec4("u_tint", Vec4(1, 0.5f, 0, v)); }},
    };
    for (const Case& c : cases) {
        c.set(1);
        const std::shared_ptr<const GLProgramState::Uniforms> held = state->uniformSnapshot();
        // A copy by value. Comparing held with itself later would prove nothing if the state wrote
        // into the shared vector in place.
        const std::vector<UniformValue> before = *held;
        c.set(1);
        // Compares the pointers, not the contents: an equal vector at a new address would already
        // count as a different snapshot.
        EXPECT_EQ(state->uniformSnapshot(), held) << c.what;
        c.set(0);
        // The state must move to a new vector here, while the loop below checks that the held one
        // still has its old numbers.
        EXPECT_NE(state->uniformSnapshot(), held) << c.what;
        ASSERT_EQ(held->size(), before.size()) << c.what;
        for (size_t i = 0; i < before.size(); ++i) {
            EXPECT_EQ((*held)[i].i, before[i].i) << c.what;
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ((*held)[i].f[k], before[i].f[k]) << c.what;
        }
    }
}

TEST_F(ProgramTest, GLErrorsAreLoggedWithPlace) {
    // GL keeps an error until it is read, so a leftover from earlier would be mistaken for the one
    // provoked next.
    EXPECT_EQ(ENGINE_CHECK_GL_ERROR(), 0u);
    // No GL capability has this value, which makes the call fail with GL_INVALID_ENUM, 0x0500, and
    // change nothing else.
    glEnable(0x1234);
    EXPECT_EQ(checkGLError("GLProgramUtility.cpp", "loadGLProgram", 42),
              static_cast<unsigned>(GL_INVALID_ENUM));
    EXPECT_TRUE(logs().contains("OpenGL error 0x0500 in GLProgramUtility.cpp loadGLProgram 42"));
}

} // namespace
