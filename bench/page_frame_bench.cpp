// Frame time of every page of the game against a hand-written GL ES 2 loop that draws that frame's
// visible pixels: the real pack on the headless view at 640 x 960 (Mesa llvmpipe, its default threads),
// each iteration one director frame with glFinish. After each frame the loop replays the draw calls the
// renderer made for that frame (after leaving out what cannot show) from one vertex buffer with a minimal
// program, the same textures, blending, filters and scissor boxes, then glFinish. Counters: the median and
// the 99th percentile of the page's frames, the loop's median, their ratio, the screens of pixels filled.

#include "AppFramework/Localization.h"
#include "AppFramework/ScreenFit.h"
#include "Competition/Scene/MatchScene.h"
#include "Competition/Scene/ThemeScene.h"
#include "GameStage.h"
#include "Scene/DressUpScene.h"
#include "Scene/MakeUpScene.h"
#include "Scene/SpaScene.h"
#include "Train/TrainScene.h"
#include "depends/component/data/GameData.h"
#include "home/HomeScene.h"
#include "home/MapScene.h"
#include "nail/NailScene.h"

#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HeadlessGLView.h"
#include "engine/platform/UserDefault.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Scene.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr double kBudgetMs = 1000.0 / 60.0;
constexpr int kFrames = 240;

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

double since(std::chrono::steady_clock::time_point begin) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
}

// CPU time of this thread in ms: with LP_NUM_THREADS=0 llvmpipe fills on it, so this is a frame's whole
// cost and holds up better than wall time on a busy machine.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

const char* kVertex = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_P;
varying vec4 v_color;
varying vec2 v_uv;
void main() {
    gl_Position = u_P * a_position;
    v_color = a_color;
    v_uv = a_texCoord;
}
)";
const char* kFragment = R"(
precision mediump float;
varying vec4 v_color;
varying vec2 v_uv;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = v_color * texture2D(u_texture, v_uv);
}
)";

GLuint compile(GLenum kind, const char* source) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    return s;
}

// The recorded frame drawn by hand.
class HandLoop {
public:
    HandLoop(const std::vector<Renderer::RecordedDraw>& draws, unsigned screen) : _screen(screen) {
        _program = glCreateProgram();
        glAttachShader(_program, compile(GL_VERTEX_SHADER, kVertex));
        glAttachShader(_program, compile(GL_FRAGMENT_SHADER, kFragment));
        glBindAttribLocation(_program, 0, "a_position");
        glBindAttribLocation(_program, 1, "a_color");
        glBindAttribLocation(_program, 2, "a_texCoord");
        glLinkProgram(_program);
        _projection = glGetUniformLocation(_program, "u_P");
        glGenBuffers(1, &_vbo);
        load(draws);
    }
    // The frame to replay from now on.
    void load(const std::vector<Renderer::RecordedDraw>& draws) {
        _recorded = draws;
        _draws.clear();
        _lastFilter.clear();
        std::vector<V3F_C4B_T2F> all;
        for (const auto& d : _recorded) {
            _lastFilter[d.texture] = d.nearest;
            _draws.push_back(
                Draw{&d, static_cast<GLint>(all.size()), static_cast<GLsizei>(d.vertices.size())});
            all.insert(all.end(), d.vertices.begin(), d.vertices.end());
        }
        glBindBuffer(GL_ARRAY_BUFFER, _vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.size() * sizeof(V3F_C4B_T2F)), all.data(),
                     GL_STATIC_DRAW);
    }
    ~HandLoop() {
        glDeleteBuffers(1, &_vbo);
        glDeleteProgram(_program);
    }
    void frame() {
        glBindFramebuffer(GL_FRAMEBUFFER, _screen);
        glViewport(0, 0, 640, 960);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glUseProgram(_program);
        glBindBuffer(GL_ARRAY_BUFFER, _vbo);
        const GLsizei stride = sizeof(V3F_C4B_T2F);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(12));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(16));
        unsigned framebuffer = _screen;
        for (const Draw& dr : _draws) {
            const auto& d = *dr.draw;
            if (d.framebuffer != framebuffer) {
                glBindFramebuffer(GL_FRAMEBUFFER, d.framebuffer);
                framebuffer = d.framebuffer;
            }
            glViewport(d.viewport[0], d.viewport[1], d.viewport[2], d.viewport[3]);
            glUniformMatrix4fv(_projection, 1, GL_FALSE, d.projection.m);
            if (d.scissor) {
                glEnable(GL_SCISSOR_TEST);
                glScissor(d.scissorBox[0], d.scissorBox[1], d.scissorBox[2], d.scissorBox[3]);
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            glBindTexture(GL_TEXTURE_2D, d.texture);
            const GLint filter = d.nearest ? GL_NEAREST : GL_LINEAR;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
            if (d.blended) {
                glEnable(GL_BLEND);
                glBlendFunc(d.blend.src, d.blend.dst);
            } else {
                glDisable(GL_BLEND);
            }
            glDrawArrays(GL_TRIANGLES, dr.first, dr.count);
        }
        // Each texture's filter as the renderer's own frame leaves it (it keeps track of what it set).
        for (const auto& [texture, nearest] : _lastFilter) {
            glBindTexture(GL_TEXTURE_2D, texture);
            const GLint filter = nearest ? GL_NEAREST : GL_LINEAR;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        }
        glDisable(GL_SCISSOR_TEST);
        glEnable(GL_BLEND);
    }

private:
    struct Draw {
        const Renderer::RecordedDraw* draw;
        GLint first;
        GLsizei count;
    };
    unsigned _screen;
    std::vector<Renderer::RecordedDraw> _recorded;
    GLuint _program = 0, _vbo = 0;
    GLint _projection = -1;
    std::vector<Draw> _draws;
    std::map<unsigned, bool> _lastFilter;
};

struct Page {
    const char* name;
    std::function<Scene*()> make;
};

const Page kPages[] = {
    {"title", [] { return HomeScene::createScene(); }},
    {"map", [] { return MapScene::createScene(); }},
    {"spa", [] { return SpaScene::createScene(0, [] {}); }},
    {"nail salon", [] { return NailScene::createScene(0, [] {}); }},
    {"make-up", [] { return MakeUpScene::createScene(0, [] {}); }},
    {"wardrobe", [] { return DressUpScene::createScene(0, [] {}); }},
    {"theme selection", [] { return ThemeScene::createScene(); }},
    {"practice", [] { return TrainScene::createScene(0, [] {}); }},
    {"match", [] { return MatchScene::createScene(); }},
};

void BM_PageFrame(benchmark::State& state) {
    const Page& page = kPages[state.range(0)];
    state.SetLabel(page.name);
    bench::GameStage stage("rink-page-bench");
    if (!stage.view) {
        state.SkipWithError("no headless GL context");
        return;
    }
    Director* director = stage.director;
    director->runWithScene(page.make());
    director->step(150); // the entry, its pop-ups and animations settle
    for (int i = 0; i < 30; ++i) {
        director->step(1);
        glFinish();
    }
    Renderer* renderer = director->getRenderer();
    std::vector<double> engineFrames, loopFrames, engineCpu, loopCpu;
    double filled = 0;
    size_t draws = 0;
    for (auto _ : state) {
        renderer->setRecording(true);
        renderer->setCountingPixels(true);
        director->step(1);
        glFinish();
        renderer->setRecording(false);
        renderer->setCountingPixels(false);
        filled = renderer->getDrawnPixels();
        draws = renderer->getRecordedDraws().size();
        HandLoop loop(renderer->getRecordedDraws(), stage.view->defaultFramebuffer());
        // In turns, so that both see the same load on the machine.
        engineFrames.clear();
        loopFrames.clear();
        engineCpu.clear();
        loopCpu.clear();
        for (int i = 0; i < kFrames; ++i) {
            // Each engine frame is recorded (its cost counts on the engine's side), and the loop then draws
            // that same frame: pages that animate draw other things from frame to frame.
            renderer->setRecording(true);
            auto begin = std::chrono::steady_clock::now();
            double cpu = threadCpuMs();
            director->step(1);
            glFinish();
            engineFrames.push_back(since(begin));
            engineCpu.push_back(threadCpuMs() - cpu);
            renderer->setRecording(false);
            loop.load(renderer->getRecordedDraws());
            glFinish();
            begin = std::chrono::steady_clock::now();
            cpu = threadCpuMs();
            loop.frame();
            glFinish();
            loopFrames.push_back(since(begin));
            loopCpu.push_back(threadCpuMs() - cpu);
        }
        state.SetIterationTime(percentile(engineFrames, 0.5) / 1000.0);
    }
    const double p50 = percentile(engineFrames, 0.5), p99 = percentile(engineFrames, 0.99);
    const double loop50 = percentile(loopFrames, 0.5);
    state.counters["p50_ms"] = p50;
    state.counters["p99_ms"] = p99;
    state.counters["p99_budget_pct"] = 100.0 * p99 / kBudgetMs;
    state.counters["loop_p50_ms"] = loop50;
    state.counters["ratio"] = loop50 > 0 ? p50 / loop50 : 0;
    state.counters["screens"] = filled / (640.0 * 960.0);
    const double cpu50 = percentile(engineCpu, 0.5), loopCpu50 = percentile(loopCpu, 0.5);
    state.counters["cpu_p50_ms"] = cpu50;
    state.counters["loop_cpu_p50_ms"] = loopCpu50;
    state.counters["cpu_ratio"] = loopCpu50 > 0 ? cpu50 / loopCpu50 : 0;
    state.counters["draws"] = static_cast<double>(draws);
}

} // namespace

BENCHMARK(BM_PageFrame)
    ->DenseRange(0, static_cast<int>(std::size(kPages)) - 1)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
