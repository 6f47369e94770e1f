// Every scene's frame drawn with the renderer's savings (what cannot show left out, nearest sampling where it
// samples texel centres, draws joined to earlier batches) against the same frame drawn plainly: byte for byte
// the same pixels, fewer of them filled.
#include "ShellTest.h"

#include "Competition/Scene/MatchScene.h"
#include "Competition/Scene/ThemeScene.h"
#include "Scene/DressUpScene.h"
#include "Scene/MakeUpScene.h"
#include "Scene/SpaScene.h"
#include "Train/TrainScene.h"
#include "home/HomeScene.h"
#include "home/MapScene.h"
#include "nail/NailScene.h"

#include "engine/platform/HeadlessGLView.h"
#include "engine/renderer/Renderer.h"

#include <cstdio>
#include <functional>

namespace {

using shelltest::ShellTest;

struct Drawn {
    std::vector<uint8_t> pixels;
    double filled = 0;
    unsigned skipped = 0, nearest = 0, batches = 0;
};

class VisibleDrawTest : public ShellTest {
protected:
    // The current frame drawn again, with or without the savings.
    Drawn draw(bool savings) {
        auto* director = engine::Director::getInstance();
        engine::Renderer* r = director->getRenderer();
        r->setDrawOnlyVisible(savings);
        r->setNearestWhereExact(savings);
        r->setJoiningBatches(savings);
        r->setCountingPixels(true);
        const bool discarding = view()->areFramesDiscarded();
        view()->setFramesDiscarded(false);
        director->drawScene();
        view()->setFramesDiscarded(discarding);
        Drawn d;
        d.pixels = view()->readPixels(0, 0, 640, 960);
        d.filled = r->getDrawnPixels();
        d.skipped = r->getSkippedDraws();
        d.nearest = r->getNearestBatches();
        d.batches = r->getDrawnBatches();
        r->setDrawOnlyVisible(true);
        r->setNearestWhereExact(true);
        r->setJoiningBatches(true);
        r->setCountingPixels(false);
        return d;
    }
    // Compares the two ways at this frame; returns the pixels filled with and without the savings.
    void compare(const char* what, double* saved = nullptr) {
        Drawn plain = draw(false);
        Drawn lean = draw(true);
        ASSERT_EQ(plain.pixels.size(), lean.pixels.size()) << what;
        size_t differing = 0;
        for (size_t i = 0; i < plain.pixels.size(); ++i)
            differing += plain.pixels[i] != lean.pixels[i];
        EXPECT_EQ(differing, 0u) << what;
        EXPECT_EQ(plain.skipped, 0u) << what;
        EXPECT_EQ(plain.nearest, 0u) << what;
        EXPECT_LE(lean.filled, plain.filled) << what;
        EXPECT_LE(lean.batches, plain.batches) << what;
        std::printf(
            "%-28s screens filled %.2f -> %.2f, draws left out %u, sampled nearest %u, draw calls %u -> %u\n",
            what, plain.filled / (640.0 * 960), lean.filled / (640.0 * 960), lean.skipped, lean.nearest,
            plain.batches, lean.batches);
        if (saved) *saved = plain.filled - lean.filled;
    }
};

struct SceneCase {
    const char* name;
    std::function<engine::Scene*()> make;
};

TEST_F(VisibleDrawTest, EverySceneDrawsTheSamePixels) {
    auto none = [] {};
    const SceneCase cases[] = {
        {"title", [] { return HomeScene::createScene(); }},
        {"map", [] { return MapScene::createScene(); }},
        {"spa", [none] { return SpaScene::createScene(0, none); }},
        {"nail salon", [none] { return NailScene::createScene(0, none); }},
        {"make-up", [none] { return MakeUpScene::createScene(0, none); }},
        {"wardrobe", [none] { return DressUpScene::createScene(0, none); }},
        {"theme selection", [] { return ThemeScene::createScene(); }},
        {"practice", [none] { return TrainScene::createScene(0, none); }},
        {"match", [] { return MatchScene::createScene(); }},
    };
    auto* director = engine::Director::getInstance();
    for (const SceneCase& c : cases) {
        engine::Scene* scene = c.make();
        ASSERT_NE(scene, nullptr) << c.name;
        if (director->getRunningScene())
            director->replaceScene(scene);
        else
            director->runWithScene(scene);
        // Its entry, then a few moments of it.
        for (int moment = 0; moment < 3; ++moment) {
            seconds(moment == 0 ? 1.5 : 2);
            std::string what = std::string(c.name) + " at " + std::to_string(moment);
            compare(what.c_str());
        }
    }
}

} // namespace
