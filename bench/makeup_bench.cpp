// Frame time of the make-up scene while a lipstick stroke is painted, on the headless view (Mesa's software
// GL). Each iteration is one director frame with a touch move across the lips (the tool follows the finger,
// its logic stamps into the lip canvas, the coverage grid counts), every 120 moves the finger lifts and lands
// again. The frame ends with glFinish, so the figure includes the rasterisation. Counters: p50 and p99 of the
// frame times as a share of the 16.7 ms budget of a 60 Hz frame.

#include "AppFramework/Localization.h"
#include "AppFramework/ScreenFit.h"
#include "Component/runtimeLibs/tool_core/Tool.h"
#include "Component/runtimeLibs/tool_core/ToolPageControl.h"
#include "Scene/MakeUpScene.h"
#include "data/IRCManager.h"

#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HeadlessGLView.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr double kBudgetMs = 1000.0 / 60.0;
constexpr int kMovesPerStroke = 120;

struct MakeUpRun {
    MakeUpRun() {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        Clock::getInstance()->setManual(1767225600, 0);
        Director* director = Director::getInstance();
        director->reset();
        view = HeadlessGLView::create(Size(640, 960));
        view->retain();
        view->setDesignResolutionSize(640, 960, ResolutionPolicy::NoBorder);
        director->setOpenGLView(view);
        dir = (std::filesystem::temp_directory_path() / "rink-makeup-bench").string();
        std::filesystem::create_directories(dir + "/writable");
        auto* files = FileUtils::getInstance();
        files->setWritablePath(dir + "/writable/");
        UserDefault::setDatabasePath("");
        UserDefault::destroyInstance();
        files->setDefaultResourceRootPath(RINK_ASSET_DIR);
        appFramework::resetScreenFit();
        appFramework::SCREEN_SIZE = Size(640, 960);
        auto* localization = appFramework::Localization::getInstance();
        localization->clearSearchPath();
        localization->setSearchPaths({"/csb", "/content"});
        IRCManager::getInstance()->initConfig("configs/Tomzel0016_IRC_CN.csv");
        srand48(7);

        Scene* scene = MakeUpScene::createScene(0, nullptr);
        director->runWithScene(scene);
        director->step(2);
        for (Node* child : scene->getChildren())
            if (auto* p = dynamic_cast<MakeUpScene*>(child)) page = p;
        if (!page || !page->getToolPageControl()) return;
        page->getToolPageControl()->scrollToPage(8, true);
        director->step(60);
        lipstick = page->getToolPageControl()->getTool(8, 1);
    }
    ~MakeUpRun() {
        Director::getInstance()->reset();
        Director::getInstance()->setOpenGLView(nullptr);
        if (view) view->release();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // The finger lands on the tool in the tray and brings it to the lips' left end.
    void land() {
        Node* sprite = lipstick->getNormalSprite();
        const Vec2 from = sprite->convertToWorldSpace(
            Vec2(sprite->getContentSize().width / 2, sprite->getContentSize().height / 2));
        view->touchBeganAt(1, from);
        Director::getInstance()->step(1);
        const Rect r = lipstick->getPrecentRect();
        const Vec2 to(r.origin.x, r.origin.y + 24);
        for (int i = 1; i <= 10; ++i) {
            view->touchMovedAt(1, from + (to - from) * (i / 10.0f));
            Director::getInstance()->step(1);
        }
    }
    // The i-th point of a stroke: back and forth across the lips' coverage rectangle.
    Vec2 at(int i) const {
        const Rect r = lipstick->getPrecentRect();
        const float t = static_cast<float>(i % 60) / 59.0f;
        const float x = (i / 60) % 2 == 0 ? t : 1 - t;
        return Vec2(r.origin.x + r.size.width * x, r.origin.y + 24 + 10 * std::sin(i * 0.3f));
    }

    HeadlessGLView* view = nullptr;
    MakeUpScene* page = nullptr;
    Tool* lipstick = nullptr;
    std::string dir;
};

double percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t k = static_cast<size_t>(std::ceil(q * static_cast<double>(v.size()))) - 1;
    return v[std::min(k, v.size() - 1)];
}

void BM_MakeUpFrameWhilePainting(benchmark::State& state) {
    MakeUpRun run;
    if (!run.lipstick) {
        state.SkipWithError("no lipstick on page 8");
        return;
    }
    Director* director = Director::getInstance();
    std::vector<double> frames;
    frames.reserve(4096);
    int move = 0;
    run.land();
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        if (move == kMovesPerStroke) {
            run.view->touchEndedAt(1, run.at(move - 1));
            director->step(1);
            run.land();
            move = 0;
        }
        run.view->touchMovedAt(1, run.at(move++));
        director->step(1);
        glFinish();
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
        frames.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
    run.view->touchEndedAt(1, run.at(move));
    director->step(1);
    state.counters["p50_ms"] = percentile(frames, 0.50);
    state.counters["p99_ms"] = percentile(frames, 0.99);
    state.counters["p50_share"] = percentile(frames, 0.50) / kBudgetMs;
    state.counters["p99_share"] = percentile(frames, 0.99) / kBudgetMs;
}

// The same scene and page without a finger: what drawing the scene costs by itself.
void BM_MakeUpFrameIdle(benchmark::State& state) {
    MakeUpRun run;
    if (!run.lipstick) {
        state.SkipWithError("no lipstick on page 8");
        return;
    }
    std::vector<double> frames;
    frames.reserve(4096);
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        Director::getInstance()->step(1);
        glFinish();
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
        frames.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["p50_share"] = percentile(frames, 0.50) / kBudgetMs;
    state.counters["p99_share"] = percentile(frames, 0.99) / kBudgetMs;
}

} // namespace

BENCHMARK(BM_MakeUpFrameWhilePainting)->UseManualTime()->Iterations(1200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MakeUpFrameIdle)->UseManualTime()->Iterations(600)->Unit(benchmark::kMillisecond);
