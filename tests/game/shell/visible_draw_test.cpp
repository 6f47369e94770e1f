// Every scene's frame drawn with the renderer's savings (what cannot show left out, nearest sampling where it
// samples texel centres, draws joined to earlier batches) against the same frame drawn plainly: byte for byte
// the same pixels, fewer of them filled.
#include "ShellTest.h"

#include "EveryScene.h"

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

TEST_F(VisibleDrawTest, EverySceneDrawsTheSamePixels) {
    const std::vector<shelltest::SceneCase> cases = shelltest::everyScene();
    auto* director = engine::Director::getInstance();
    for (const shelltest::SceneCase& c : cases) {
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
