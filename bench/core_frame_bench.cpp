// One engine frame with a busy scene: 10,000 nodes, each moving back and forth for ever and with a
// per-frame scheduled callback. Drawing is off (a view without a GL context), so this is the core:
// engine-thread queue, scheduler, actions and the autorelease pool.

#include "engine/actions/ActionInterval.h"
#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {

void BM_CoreFrame(benchmark::State& state) {
    const int nodes = static_cast<int>(state.range(0));
    Clock::getInstance()->setManual(1767225600, 0);
    Director* director = Director::getInstance();
    director->reset();
    director->setOpenGLView(GLView::createWithoutContext(Size(640, 960)));
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    director->step(1);

    long long ticks = 0;
    for (int i = 0; i < nodes; ++i) {
        Node* n = Node::create();
        n->setPosition(static_cast<float>(i % 640), static_cast<float>(i / 640));
        scene->addChild(n);
        n->runAction(RepeatForever::create(Sequence::create(MoveBy::create(0.5f, Vec2(20, 0)),
                                                            MoveBy::create(0.5f, Vec2(-20, 0)), nullptr)));
        n->schedule([&ticks](float) { ++ticks; }, 0.0f, "tick");
    }
    director->step(1); // first steps start the clocks

    for (auto _ : state)
        director->step(1);

    state.counters["nodes"] = nodes;
    state.counters["callbacks_per_frame"] =
        benchmark::Counter(static_cast<double>(ticks) / static_cast<double>(state.iterations() + 1));
    director->reset();
    director->setOpenGLView(nullptr);
}

} // namespace

BENCHMARK(BM_CoreFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);
