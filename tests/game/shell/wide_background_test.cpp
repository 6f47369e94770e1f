// The scenes' backgrounds on the design frame, on a wider one and on taller ones: 1000 x 750 fits the
// design's height, so the screen is 1280 x 960 design points; the room (or the rink) goes on to the screen's
// edges, no black band beside the design's 640. A 9:16 phone fits the design's width: 720 x 1280 is 640 x
// 1137.8 design points, and the pictures go on above and below the design's 960 (the map's landscape above
// it).
#include "ShellTest.h"

#include "EveryScene.h"

#include "engine/platform/HeadlessGLView.h"

#include "support/WideFrame.h"

#include <functional>
#include <string>

namespace {

// Shows each scene as the player meets it and draws a frame of it.
class BackgroundOnFrame : public testsupport::OnFrame<shelltest::ShellTest> {
protected:
    void show(const shelltest::SceneCase& c) {
        auto* director = engine::Director::getInstance();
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
    }
    // The frame's pixel at (x, y), rows counted from the bottom, is not black.
    void expectLit(int x, int y) {
        const std::vector<uint8_t> px = view()->readPixels(x, y, 1, 1);
        ASSERT_EQ(px.size(), 4u);
        EXPECT_GT(px[0] + px[1] + px[2], 3 * 40)
            << "(" << x << ", " << y << "): " << int(px[0]) << ", " << int(px[1]) << ", " << int(px[2]);
    }
};

class BackgroundWideTest : public BackgroundOnFrame {};
class BackgroundTallTest : public BackgroundOnFrame {};

TEST_P(BackgroundWideTest, TheBackgroundReachesBothEdgesOfTheScreen) {
    // The map is a landscape of its own, as wide as any screen.
    const int width = GetParam().width, height = GetParam().height;
    for (const shelltest::SceneCase& c : shelltest::everyScene(false)) {
        SCOPED_TRACE(c.name);
        show(c);
        // A pixel two in from each side edge, 40 % up the frame (the wall, clear of the bar's buttons).
        for (int x : {2, width - 3})
            expectLit(x, height * 2 / 5);
    }
}

TEST_P(BackgroundTallTest, EveryScenesPictureReachesTheTopAndTheBottomOfTheScreen) {
    const int width = GetParam().width, height = GetParam().height;
    for (const shelltest::SceneCase& c : shelltest::everyScene(true)) {
        SCOPED_TRACE(c.name);
        show(c);
        // Two rows in from the bottom and the top edge, a sixth and two thirds across (clear of the buttons
        // standing in the corners).
        for (int y : {2, height - 3})
            for (int x : {width / 6, width * 2 / 3})
                expectLit(x, y);
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, BackgroundWideTest,
                         ::testing::Values(testsupport::kDesignFrame, testsupport::kWideFrame),
                         testsupport::frameName);

INSTANTIATE_TEST_SUITE_P(Frames, BackgroundTallTest,
                         ::testing::Values(testsupport::kTallFrame, testsupport::kTall640Frame,
                                           testsupport::kTall1080Frame),
                         testsupport::frameName);

} // namespace
