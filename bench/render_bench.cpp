// Rendering against a minimal hand-written GL ES 2 loop drawing the same quads with one buffer and one
// draw call, side by side in one run, on the headless view (Mesa llvmpipe):
//  - 2,000 sprites of one texture per frame at 640x960;
//  - 1,000 brush stamps into a 512x512 render texture, one pass (begin, visit, end, render now) each.
// Every iteration ends with glFinish, so the figures include the rasterisation.

#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/platform/HeadlessGLView.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

using namespace engine;

namespace {

// Measures the engine's renderer against plain GL on the same quads, in pairs of benchmarks that
// share one view, one disc texture and one list of random positions. setup() builds these on its
// first call and returns the same object afterwards, so each benchmark calls it before touching GL
// or the engine. The engine versions drive a scene or a render texture through the Renderer, while
// the plain versions prepare a RawGL with init() and then call its draw() once per iteration.
// Preparation stays outside the timed loops.
constexpr int kSprites = 2000;
constexpr int kStamps = 1000;
constexpr int kSpriteSide = 32;

struct Setup {
    HeadlessGLView* view = nullptr;
    Texture2D* texture = nullptr;
    std::vector<Vec2> positions;
};

Setup& setup() {
    static Setup s;
    // The view pointer doubles as the mark that setup has run. The view comes first because the
    // texture upload further down needs a GL context.
    if (!s.view) {
        Clock::getInstance()->setManual(1767225600, 0);
        s.view = HeadlessGLView::create(Size(640, 960));
        s.view->retain();
        s.view->setDesignResolutionSize(640, 960, ResolutionPolicy::NoBorder);
        Director::getInstance()->setOpenGLView(s.view);
        std::vector<unsigned char> px(kSpriteSide * kSpriteSide * 4);
        for (int i = 0; i < kSpriteSide * kSpriteSide; ++i) {
            int x = i % kSpriteSide, y = i / kSpriteSide;
            int dx = x - kSpriteSide / 2, dy = y - kSpriteSide / 2;
            // A hard-edged disc: with side 32 a pixel is opaque when its squared distance from
            // (16, 16) is below 256. Pixel (0, 16) gives exactly 256 and stays clear, while (31,
            // 16) gives 225 and is filled.
            unsigned char a = dx * dx + dy * dy < (kSpriteSide / 2) * (kSpriteSide / 2) ? 255 : 0;
            px[i * 4] = px[i * 4 + 1] = px[i * 4 + 2] = a;
            px[i * 4 + 3] = a;
        }
        s.texture = new Texture2D();
        s.texture->initWithData(px.data(), px.size(), Texture2D::PixelFormat::RGBA8888, kSpriteSide,
                                kSpriteSide, Size(kSpriteSide, kSpriteSide));
        // Colour equals alpha in every pixel, 0 or 255, so the data already is premultiplied and
        // suits the GL_ONE, GL_ONE_MINUS_SRC_ALPHA blending in RawGL::draw.
        s.texture->setPremultipliedAlpha(true);
        // A fixed seed repeats the same positions from run to run, so the overlap between quads,
        // and with it the fill cost, does not vary.
        srand48(7);
        for (int i = 0; i < kSprites; ++i)
            s.positions.emplace_back(drand48() * 640, drand48() * 960);
    }
    return s;
}

// ---- the hand-written loop ----

struct RawGL {
    GLuint vbo = 0, ibo = 0;
    GLProgram* program = nullptr;
    std::vector<V3F_C4B_T2F> vertices;

    // Needs a current GL context. The index list never changes, so it is uploaded once here, while
    // draw() rewrites the vertices.
    void init(int quads) {
        program =
            GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
        glGenBuffers(1, &vbo);
        glGenBuffers(1, &ibo);
        std::vector<uint16_t> idx;
        for (int q = 0; q < quads; ++q) {
            // Indices are 16 bits wide, which limits quads to 16384. The 2,000 used here reach
            // index 7999.
            uint16_t b = static_cast<uint16_t>(q * 4);
            // Two triangles share the diagonal between the second and third corners; quad 1 gives
            // 4, 5, 6 and 7, 6, 5. This relies on the corner order that draw() writes: top left,
            // bottom left, top right, bottom right.
            idx.insert(idx.end(), {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 3), uint16_t(b + 2),
                                   uint16_t(b + 1)});
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 2), idx.data(),
                     GL_STATIC_DRAW);
        vertices.resize(static_cast<size_t>(quads) * 4);
    }
    // Quads of kSpriteSide centred on the points.
    void draw(const std::vector<Vec2>& points, const Mat4& projection, GLuint texture) {
        // There must be no more points than the quads passed to init(): neither the vertex array
        // nor the index buffer grows here.
        const float h = kSpriteSide / 2.0f;
        const Color4B white(255, 255, 255, 255);
        for (size_t i = 0; i < points.size(); ++i) {
            const Vec2& p = points[i];
            V3F_C4B_T2F* v = &vertices[i * 4];
            v[0] = {Vec3(p.x - h, p.y + h, 0), white, {0, 0}};
            v[1] = {Vec3(p.x - h, p.y - h, 0), white, {0, 1}};
            v[2] = {Vec3(p.x + h, p.y + h, 0), white, {1, 0}};
            v[3] = {Vec3(p.x + h, p.y - h, 0), white, {1, 1}};
        }
        glUseProgram(program->getProgram());
        // Sets the uniform of the program in use, so it has to follow glUseProgram. Vertices are
        // already in world coordinates, which leaves the projection as the only matrix.
        glUniformMatrix4fv(program->builtInPMatrix(), 1, GL_FALSE, projection.m);
        glBindTexture(GL_TEXTURE_2D, texture);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        // Replaces the whole buffer store on each call, so the driver can hand out new memory
        // instead of waiting for a draw that still reads the old one.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(points.size() * 4 * sizeof(V3F_C4B_T2F)),
                     vertices.data(), GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        const GLsizei stride = sizeof(V3F_C4B_T2F);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glEnableVertexAttribArray(2);
        // Each pointer call records the buffer bound to GL_ARRAY_BUFFER at that moment, so the vbo
        // must be bound by now. The offsets follow the vertex layout: 12 bytes of position, 4 of
        // colour, then the texture coordinates.
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(12));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(16));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(points.size() * 6), GL_UNSIGNED_SHORT, nullptr);
    }
};

// ---- (1) 2,000 sprites per frame ----

void BM_Sprites2000_Engine(benchmark::State& state) {
    Setup& s = setup();
    Director* d = Director::getInstance();
    Scene* scene = Scene::create();
    // Holds the scene across the whole timed loop; the release after it pairs with this, and
    // clearing the pool then drops what is still waiting there.
    scene->retain();
    for (const Vec2& p : s.positions) {
        Sprite* sp = Sprite::createWithTexture(s.texture);
        sp->setPosition(p);
        scene->addChild(sp);
    }
    Renderer* r = d->getRenderer();
    for (auto _ : state) {
        // The steps of a frame are called directly, so the timing covers matrix setup, visiting
        // and rendering but no scheduling or buffer swap.
        d->resetMatrixStack();
        d->setProjection();
        r->beginFrame();
        scene->visit(r, Mat4::IDENTITY, 0);
        r->render();
        glFinish();
    }
    state.counters["draw_calls"] = r->getDrawnBatches();
    scene->release();
    AutoreleasePool::getInstance()->clear();
}

void BM_Sprites2000_RawGL(benchmark::State& state) {
    Setup& s = setup();
    RawGL raw;
    raw.init(kSprites);
    Mat4 projection = Mat4::orthographic(0, 640, 0, 960, -1024, 1024);
    for (auto _ : state) {
        // The headless view names its own framebuffer, which need not be 0.
        glBindFramebuffer(GL_FRAMEBUFFER, s.view->defaultFramebuffer());
        glViewport(0, 0, 640, 960);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        raw.draw(s.positions, projection, s.texture->getName());
        glFinish();
    }
}

// ---- (2) 1,000 stamps into a 512x512 render texture, one pass each ----

void BM_Stamps1000_Engine(benchmark::State& state) {
    Setup& s = setup();
    RenderTexture* rt = RenderTexture::create(512, 512);
    rt->retain();
    Sprite* brush = Sprite::createWithTexture(s.texture);
    brush->retain();
    Renderer* r = Director::getInstance()->getRenderer();
    std::vector<Vec2> points;
    // Scales the 640 x 960 positions to the 512 x 512 target: x reaches 640 * 0.8 = 512 and y 960
    // * 0.53 = 508.8. kStamps must not exceed kSprites, the number of stored positions.
    for (int i = 0; i < kStamps; ++i)
        points.emplace_back(s.positions[i].x * 0.8f, s.positions[i].y * 0.53f);
    for (auto _ : state) {
        rt->clear(0, 0, 0, 0);
        for (const Vec2& p : points) {
            brush->setPosition(p);
            rt->begin();
            brush->visit();
            rt->end();
            // Rendering inside the inner loop gives each stamp its own pass and lets the single
            // brush sprite be moved for the next one.
            r->render();
        }
        glFinish();
    }
    brush->release();
    rt->release();
    AutoreleasePool::getInstance()->clear();
}

void BM_Stamps1000_RawGL(benchmark::State& state) {
    Setup& s = setup();
    RawGL raw;
    raw.init(kStamps);
    GLuint tex = 0, fb = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 512, 512, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glGenFramebuffers(1, &fb);
    glBindFramebuffer(GL_FRAMEBUFFER, fb);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    std::vector<Vec2> points;
    for (int i = 0; i < kStamps; ++i)
        points.emplace_back(s.positions[i].x * 0.8f, s.positions[i].y * 0.53f);
    Mat4 projection = Mat4::orthographic(0, 512, 0, 512, -1024, 1024);
    for (auto _ : state) {
        glBindFramebuffer(GL_FRAMEBUFFER, fb);
        glViewport(0, 0, 512, 512);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        // All 1,000 stamps go out in one pass and one draw call, so this is a lower bound for the
        // engine's 1,000 passes rather than the same sequence of GL work.
        raw.draw(points, projection, s.texture->getName());
        // Puts the view's framebuffer back before fb is deleted; deleting a bound framebuffer
        // would leave 0 bound instead.
        glBindFramebuffer(GL_FRAMEBUFFER, s.view->defaultFramebuffer());
        glFinish();
    }
    glDeleteFramebuffers(1, &fb);
    glDeleteTextures(1, &tex);
}

} // namespace

BENCHMARK(BM_Sprites2000_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sprites2000_RawGL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Stamps1000_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Stamps1000_RawGL)->Unit(benchmark::kMillisecond);
