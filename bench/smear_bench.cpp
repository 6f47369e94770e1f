// Smear painting against a hand-written GL ES 2 loop, side by side in one run, on the headless view:
//  - one 200-point stroke of a 64-pixel brush into a 512 x 512 canvas through SmearNode (one render pass
//    per stamp), and the same stamps with the same program, uniforms and blending drawn by hand, one draw
//    call per stamp;
//  - the number of programs in the program cache after 50 canvases are made and freed.
// Every iteration ends with glFinish, so the figures include the rasterisation.

#include "Component/smearnode/SmearNode.h"
#include "Component/smearnode/support/GLProgramUtility.h"

#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/platform/HeadlessGLView.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/Shaders.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Sprite.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <vector>

using namespace engine;

namespace {

// Times one brush stroke painted through SmearNode and the same stroke issued as plain GL calls,
// then checks whether creating canvases leaves programs behind in the cache. The three benchmarks
// share the view, the two textures and the stroke that setup() builds on its first call, so each
// calls it before any GL work. Both stroke versions start every iteration from an empty canvas,
// which keeps the iterations equal. The plain version sets its state once per iteration and then
// changes only the quad and one uniform from stamp to stamp.
constexpr int kCanvas = 512;
constexpr int kBrush = 64;
constexpr int kPoints = 200;

struct Setup {
    HeadlessGLView* view = nullptr;
    Texture2D* target = nullptr;
    Texture2D* brush = nullptr;
    std::vector<Vec2> points; // canvas pixels
};

// Makes either a white disc on a clear ground (round) or an opaque gradient. In both cases the
// colours already agree with premultiplied alpha: clear pixels are all zero and the gradient has
// alpha 255. The caller owns the returned texture.
Texture2D* makeTexture(int side, bool round) {
    std::vector<unsigned char> px(static_cast<size_t>(side) * side * 4);
    for (int i = 0; i < side * side; ++i) {
        int x = i % side, y = i / side;
        int dx = x - side / 2, dy = y - side / 2;
        unsigned char a = !round || dx * dx + dy * dy < (side / 2) * (side / 2) ? 255 : 0;
        // Halving fits the gradient into a byte for sides up to 512, where the last column gives
        // 511 / 2 = 255; a larger side would wrap around.
        px[i * 4] = static_cast<unsigned char>(round ? a : x / 2);
        px[i * 4 + 1] = static_cast<unsigned char>(round ? a : y / 2);
        px[i * 4 + 2] = round ? a : 128;
        px[i * 4 + 3] = a;
    }
    auto* t = new Texture2D();
    t->initWithData(px.data(), px.size(), Texture2D::PixelFormat::RGBA8888, side, side, Size(side, side));
    t->setPremultipliedAlpha(true);
    return t;
}

Setup& setup() {
    static Setup s;
    if (!s.view) {
        Clock::getInstance()->setManual(1767225600, 0);
        s.view = HeadlessGLView::create(Size(640, 960));
        s.view->retain();
        s.view->setDesignResolutionSize(640, 960, ResolutionPolicy::NoBorder);
        Director::getInstance()->setOpenGLView(s.view);
        s.target = makeTexture(kCanvas, false);
        s.brush = makeTexture(kBrush, true);
        // A diagonal stroke with a bend, inside the canvas.
        for (int i = 0; i < kPoints; ++i) {
            // t runs from 0 to 1 inclusive, so the stroke goes from (40, 60) to (470, 450), and
            // the square in y bends it. With a brush reaching 32 pixels each way the stamps cover
            // 8 to 502 across and 28 to 482 up, so none is clipped. Needs at least two points.
            float t = static_cast<float>(i) / (kPoints - 1);
            s.points.emplace_back(40 + 430 * t, 60 + 390 * t * t);
        }
    }
    return s;
}

void BM_Stroke200_SmearNode(benchmark::State& state) {
    Setup& s = setup();
    // The target sprite comes first and the brush second.
    SmearNode* canvas =
        SmearNode::create(Sprite::createWithTexture(s.target), Sprite::createWithTexture(s.brush));
    canvas->retain();
    // The canvas at the world origin's lower left: world points are canvas pixels.
    canvas->setPosition(kCanvas / 2.0f, kCanvas / 2.0f);
    for (auto _ : state) {
        // Empties the canvas, so an iteration does not paint over the previous stroke.
        canvas->clearSelf();
        canvas->draw(s.points);
        glFinish();
    }
    // The number of points handed in, not a count taken from the canvas.
    state.counters["stamps"] = kPoints;
    canvas->release();
    AutoreleasePool::getInstance()->clear();
}

// The same stamps drawn by hand: the canvas's fragment program, one quad and one uniform update per stamp,
// blending one, zero.
void BM_Stroke200_RawGL(benchmark::State& state) {
    Setup& s = setup();
    GLProgram* program =
        GLProgram::createWithByteArrays(shaders::positionTextureColor_noMVP_vert, smearShaders::smear_frag);
    // Keeps the program alive until the release at the end of the benchmark.
    program->retain();
    GLuint tex = 0, fb = 0, vbo = 0, ibo = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kCanvas, kCanvas, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps, and this texture has a single level.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glGenFramebuffers(1, &fb);
    glBindFramebuffer(GL_FRAMEBUFFER, fb);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ibo);
    const uint16_t idx[6] = {0, 1, 2, 3, 2, 1};
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(idx), idx, GL_STATIC_DRAW);
    Mat4 projection = Mat4::orthographic(0, kCanvas, 0, kCanvas, -1024, 1024);
    GLuint p = program->getProgram();
    const float h = kBrush / 2.0f;
    const Color4B white(255, 255, 255, 255);
    for (auto _ : state) {
        glBindFramebuffer(GL_FRAMEBUFFER, fb);
        glViewport(0, 0, kCanvas, kCanvas);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(p);
        glUniformMatrix4fv(program->builtInPMatrix(), 1, GL_FALSE, projection.m);
        // The brush goes on units 1 and 0 and the target on unit 2. Unit 0 is selected last and
        // stays active for the code that follows.
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, s.brush->getName());
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, s.target->getName());
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, s.brush->getName());
        // A sampler uniform takes the number of a texture unit, not a texture name, so 1 and 2
        // match the bindings above. GL silently ignores a location of -1, so a misspelt uniform
        // name would raise no error.
        glUniform1i(glGetUniformLocation(p, "s_texture_paint"), 1);
        glUniform1i(glGetUniformLocation(p, "s_texture_target"), 2);
        glUniform2f(glGetUniformLocation(p, "v_texSize_paint"), kBrush, kBrush);
        glUniform2f(glGetUniformLocation(p, "v_texSize_target"), kCanvas, kCanvas);
        glUniform1i(glGetUniformLocation(p, "b_solid_enable"), 1);
        glUniform1i(glGetUniformLocation(p, "b_color_enable"), 0);
        glUniform1f(glGetUniformLocation(p, "f_solid_rate"), 0);
        // The only uniform that differs between stamps, so its location is looked up once before
        // the stamp loop.
        GLint corner = glGetUniformLocation(p, "v_texCoord_target");
        glEnable(GL_BLEND);
        // A fragment replaces the pixel beneath it instead of mixing with it, so where stamps
        // overlap the later one wins and their order matters.
        glBlendFunc(GL_ONE, GL_ZERO);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        const GLsizei stride = sizeof(V3F_C4B_T2F);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glEnableVertexAttribArray(2);
        // The uniform changes between stamps, so they cannot be merged into one draw call as plain
        // quads could.
        for (const Vec2& pt : s.points) {
            V3F_C4B_T2F v[4] = {{Vec3(pt.x - h, pt.y + h, 0), white, {0, 0}},
                                {Vec3(pt.x - h, pt.y - h, 0), white, {0, 1}},
                                {Vec3(pt.x + h, pt.y + h, 0), white, {1, 0}},
                                {Vec3(pt.x + h, pt.y - h, 0), white, {1, 1}}};
            // The quad's top left corner in target pixels, with y counted down from the top while
            // canvas y runs up. The first point (40, 60) gives x = 40 - 32 = 8 and y = 512 - (60 +
            // 32) = 420.
            glUniform2f(corner, pt.x - h, kCanvas - (pt.y + h));
            glBufferData(GL_ARRAY_BUFFER, sizeof(v), v, GL_STREAM_DRAW);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
            glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(12));
            glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(16));
            glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
        }
        // Leaves the view's framebuffer bound for whatever draws next, and unbinds fb before it is
        // deleted below.
        glBindFramebuffer(GL_FRAMEBUFFER, s.view->defaultFramebuffer());
        glFinish();
    }
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ibo);
    glDeleteFramebuffers(1, &fb);
    glDeleteTextures(1, &tex);
    program->release();
}

// Programs in the cache after 50 canvases are made and freed (counter "programs_after" against
// "programs_before").
void BM_ProgramCache50Canvases(benchmark::State& state) {
    Setup& s = setup();
    GLProgramCache* cache = GLProgramCache::getInstance();
    // Read after setup(), so programs loaded there are not put down to the canvases.
    size_t before = cache->size();
    for (auto _ : state) {
        for (int i = 0; i < 50; ++i) {
            SmearNode* canvas =
                SmearNode::create(Sprite::createWithTexture(s.target), Sprite::createWithTexture(s.brush));
            benchmark::DoNotOptimize(canvas);
            // The canvas is never retained, so clearing the pool in each round frees it before the
            // next is made; otherwise all 50 would pile up.
            AutoreleasePool::getInstance()->clear();
        }
    }
    state.counters["programs_before"] = static_cast<double>(before);
    // Equal counts before and after mean that no canvas left a program behind.
    state.counters["programs_after"] = static_cast<double>(cache->size());
}

} // namespace

BENCHMARK(BM_Stroke200_SmearNode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Stroke200_RawGL)->Unit(benchmark::kMillisecond);
// The iteration count is fixed at 4, so the counters span 4 * 50 = 200 canvases.
BENCHMARK(BM_ProgramCache50Canvases)->Unit(benchmark::kMillisecond)->Iterations(4);
