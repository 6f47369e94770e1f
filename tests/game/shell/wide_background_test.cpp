// The scenes' backgrounds on the design frame and on a wider one: 1000 x 750 fits the design's height, so the
// screen is 1280 x 960 design points; the room (or the rink) goes on to the screen's edges, no black band
// beside the design's 640.
#include "ShellTest.h"

#include "EveryScene.h"

#include "engine/platform/HeadlessGLView.h"

#include "support/WideFrame.h"

#include <functional>
#include <string>

namespace {

using BackgroundWideTest = testsupport::OnFrame<shelltest::ShellTest>;

TEST_P(BackgroundWideTest, TheBackgroundReachesBothEdgesOfTheScreen) {
    // The map is a landscape of its own, as wide as any screen.
    const std::vector<shelltest::SceneCase> cases = shelltest::everyScene(false);
    auto* director = engine::Director::getInstance();
    const int width = GetParam().width, height = GetParam().height;
    for (const shelltest::SceneCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Scene* scene = c.make();
        ASSERT_NE(scene, nullptr);
        if (director->getRunningScene())
            director->replaceScene(scene);
        else
            director->runWithScene(scene);
        seconds(1.5);
        const bool discarding = view()->areFramesDiscarded();
        view()->setFramesDiscarded(false);
        director->drawScene();
        view()->setFramesDiscarded(discarding);
        // A pixel two in from each side edge, 40 % up the frame (the wall, clear of the bar's buttons).
        for (int x : {2, width - 3}) {
            const std::vector<uint8_t> px = view()->readPixels(x, height * 2 / 5, 1, 1);
            ASSERT_EQ(px.size(), 4u);
            EXPECT_GT(px[0] + px[1] + px[2], 3 * 40)
                << "x " << x << ": " << int(px[0]) << ", " << int(px[1]) << ", " << int(px[2]);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, BackgroundWideTest,
                         ::testing::Values(testsupport::kDesignFrame, testsupport::kWideFrame),
                         testsupport::frameName);

} // namespace
