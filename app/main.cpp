// Host program: runs the engine headless for a few frames.
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Scene.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    int frames = 10;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) frames = std::atoi(argv[++i]);
    auto* director = engine::Director::getInstance();
    auto* view = engine::GLView::createWithoutContext(engine::Size(640, 960));
    view->setDesignResolutionSize(640, 960, engine::ResolutionPolicy::NoBorder);
    director->setOpenGLView(view);
    director->runWithScene(engine::Scene::create());
    director->step(frames);
    std::printf("rink-salon: ran an empty scene headless for %u frames\n", director->getTotalFrames());
    return 0;
}
