// The item grid: laying out its cells again (after a refresh or a change of the item type) and one frame of
// a drag over a long list (touch move with the cell hit test at touch-down, inertia and bounce-back steps).
// Drawing is off (a view without a GL context).

#include "AppFramework/NodeExpanded/GridView.h"
#include "widgets/Adapter.h"

#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Scene.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {

struct GridScene {
    explicit GridScene(int cells) {
        Clock::getInstance()->setManual(1767225600, 0);
        Director* director = Director::getInstance();
        director->reset();
        director->setOpenGLView(GLView::createWithoutContext(Size(640, 960)));
        Scene* scene = Scene::create();
        director->runWithScene(scene);
        director->step(1);
        grid = GridView::create(Size(160, 700));
        grid->setDirection(GridView::VERTICAL, 1);
        grid->setVSpace(10);
        grid->setPosition(560, 480);
        auto* adapter = new Adapter(grid);
        adapter->release();
        Vector<Node*> nodes;
        for (int i = 0; i < cells; ++i) {
            Node* n = Node::create();
            n->setContentSize(Size(140, 140));
            nodes.pushBack(n);
        }
        adapter->setDatas(nodes);
        scene->addChild(grid);
        grid->doLayout();
    }
    ~GridScene() {
        Director::getInstance()->reset();
        Director::getInstance()->setOpenGLView(nullptr);
    }
    GridView* grid = nullptr;
};

void BM_GridLayout(benchmark::State& state) {
    GridScene s(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        s.grid->refresh();
        s.grid->doLayout();
    }
    state.counters["cells"] = static_cast<double>(state.range(0));
}

void BM_GridDragFrame(benchmark::State& state) {
    GridScene s(static_cast<int>(state.range(0)));
    GLView* view = Director::getInstance()->getOpenGLView();
    Director* director = Director::getInstance();
    int frame = 0;
    for (auto _ : state) {
        // A flick every 40 frames: down on a cell, five moves, release, then inertia and bounce-back.
        int phase = frame++ % 40;
        if (phase == 0) view->touchBeganAt(1, Vec2(560, 300));
        if (phase >= 1 && phase <= 5)
            view->touchMovedAt(1, Vec2(560, 300 + 12.0f * static_cast<float>(phase)));
        if (phase == 6) view->touchEndedAt(1, Vec2(560, 360));
        director->step(1);
    }
    state.counters["cells"] = static_cast<double>(state.range(0));
}

} // namespace

BENCHMARK(BM_GridLayout)->Arg(60)->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GridDragFrame)->Arg(60)->Arg(500)->Unit(benchmark::kMicrosecond);
