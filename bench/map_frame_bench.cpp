// Frame time of the world map, the heaviest scene so far, while it scrolls: the real pack, the headless GL
// view at 640 x 960 (Mesa llvmpipe), one director frame per iteration with glFinish, so the software
// renderer's fill is in the time. The landscape is moved one step per frame, back and forth across its
// whole width. Reports the median and the 99th percentile of the frames, and the 99th percentile as a share
// of the 16.7 ms budget of a frame at 60 per second. Run once with opaque pictures drawn without blending
// (the renderer's default) and once with everything blended, to show what that saves; and with the
// renderer's other savings (only what can show, nearest sampling where exact) on and off.

#include "AppFramework/Localization.h"
#include "AppFramework/ScreenFit.h"
#include "GameStage.h"
#include "depends/component/data/GameData.h"
#include "guide/CommonGuideLayer.h"
#include "guide/NoviceGuideLayer.h"
#include "home/MapScene.h"
#include "home/RatingGuideLayer.h"
#include "pages/PopDialog.h"
#include "rewards/DailyBoundsLayer.h"

#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HeadlessGLView.h"
#include "engine/platform/UserDefault.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ScrollView.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr double kBudgetMs = 1000.0 / 60.0;

class MapFixture {
public:
    MapFixture() : _stage("rink-map-bench"), director(_stage.director), view(_stage.view) {
        if (!view) return;
        director->runWithScene(MapScene::createScene());
        director->step(120); // entry animations and pop-ups settle
        for (Node* child : director->getRunningScene()->getChildren())
            if (auto* scene = dynamic_cast<MapScene*>(child)) map = scene->getScrollView();
        // Only the landscape and its bar: whatever opened on arrival (the seven-day bonus, the tips, the
        // rating prompt, the guide) is taken down, beside the page or inside it.
        if (map) {
            page = map->getParent();
            while (page && page->getParent() != director->getRunningScene())
                page = page->getParent();
            for (Node* child : std::vector<Node*>(director->getRunningScene()->getChildren().begin(),
                                                  director->getRunningScene()->getChildren().end()))
                if (child != page) child->removeFromParent();
            removePopUps(page);
        }
        director->step(1);
        popUpsLeft = countPopUps(director->getRunningScene());
    }
    static bool isPopUp(Node* n) {
        return dynamic_cast<DailyBoundsLayer*>(n) || dynamic_cast<CommonGuideLayer*>(n) ||
               dynamic_cast<RatingGuideLayer*>(n) || dynamic_cast<NoviceGuideLayer*>(n) ||
               dynamic_cast<PopDialog*>(n);
    }
    static void removePopUps(Node* n) {
        if (!n) return;
        for (Node* child : std::vector<Node*>(n->getChildren().begin(), n->getChildren().end())) {
            if (isPopUp(child))
                child->removeFromParent();
            else
                removePopUps(child);
        }
    }
    static int countPopUps(Node* n) {
        int count = 0;
        if (n)
            for (Node* child : n->getChildren())
                count += isPopUp(child) ? 1 : countPopUps(child);
        return count;
    }
    int popUpsLeft = 0;
    Node* page = nullptr; // the map's page (the running scene's child that holds the landscape)
    ~MapFixture() { director->getRenderer()->setOpaqueWithoutBlending(true); }

private:
    bench::GameStage _stage;

public:
    Director* director;
    HeadlessGLView* view = nullptr;
    ui::ScrollView* map = nullptr;
};

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

void BM_MapScrollFrame(benchmark::State& state) {
    MapFixture f;
    if (!f.view || !f.map) {
        state.SkipWithError(!f.view ? "no headless GL context" : "the map did not come up");
        return;
    }
    if (f.popUpsLeft != 0) {
        state.SkipWithError("a pop-up is still open over the map");
        return;
    }
    const bool unblended = state.range(0) != 0;
    const bool savings = state.range(1) != 0;
    Renderer* renderer = f.director->getRenderer();
    renderer->setOpaqueWithoutBlending(unblended);
    renderer->setDrawOnlyVisible(savings);
    renderer->setNearestWhereExact(savings);
    renderer->setCountingPixels(true);
    // Percent steps of 0.5 per frame, 0 to 100 and back: 400 frames a round trip.
    double percent = 0, stepPercent = 0.5;
    std::vector<double> frames;
    for (auto _ : state) {
        percent += stepPercent;
        if (percent >= 100 || percent <= 0) stepPercent = -stepPercent;
        f.map->jumpToPercentHorizontal(static_cast<float>(std::clamp(percent, 0.0, 100.0)));
        MapFixture::removePopUps(f.page); // one that opens later (a delayed tip) goes too, untimed
        auto begin = std::chrono::steady_clock::now();
        f.director->step(1);
        glFinish();
        double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
        state.SetIterationTime(ms / 1000.0);
        frames.push_back(ms);
    }
    const double p50 = percentile(frames, 0.50), p99 = percentile(frames, 0.99);
    state.counters["p50_ms"] = p50;
    state.counters["p99_ms"] = p99;
    state.counters["p50_budget_pct"] = 100.0 * p50 / kBudgetMs;
    state.counters["p99_budget_pct"] = 100.0 * p99 / kBudgetMs;
    state.counters["batches"] = f.director->getRenderer()->getDrawnBatches();
    state.counters["popups_left"] = MapFixture::countPopUps(f.director->getRunningScene());
    state.counters["unblended_batches"] = f.director->getRenderer()->getUnblendedBatches();
    state.counters["screens"] = renderer->getDrawnPixels() / (640.0 * 960.0);
    state.counters["nearest_batches"] = renderer->getNearestBatches();
    state.SetLabel(std::string(unblended ? "opaque pictures unblended" : "everything blended") +
                   (savings ? ", only what shows, nearest where exact" : ", everything drawn, linear"));
    renderer->setDrawOnlyVisible(true);
    renderer->setNearestWhereExact(true);
    renderer->setCountingPixels(false);
}

} // namespace

BENCHMARK(BM_MapScrollFrame)
    ->Args({1, 1})
    ->Args({1, 0})
    ->Args({0, 0})
    ->UseManualTime()
    ->Iterations(800)
    ->Unit(benchmark::kMillisecond);
