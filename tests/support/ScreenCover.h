#pragma once

// Checks for pop-ups fitted to the visible area: on the design size and on wider frames (1000 x 750 fits the
// design's height, so the screen is 1280 x 960 design points).

#include "engine/scene/Node.h"

#include <gtest/gtest.h>

namespace testsupport {

// `shade` spans the screen (0, 0) to (screenWidth, 960) and `box`'s centre sits in its middle.
inline void expectCoversScreen(engine::Node* shade, engine::Node* box, float screenWidth) {
    ASSERT_NE(shade, nullptr);
    ASSERT_NE(box, nullptr);
    const engine::Size& size = shade->getContentSize();
    const engine::Vec2 low = shade->convertToWorldSpace(engine::Vec2(0, 0));
    const engine::Vec2 high = shade->convertToWorldSpace(engine::Vec2(size.width, size.height));
    EXPECT_NEAR(low.x, 0, 0.5f);
    EXPECT_NEAR(low.y, 0, 0.5f);
    EXPECT_NEAR(high.x, screenWidth, 0.5f);
    EXPECT_NEAR(high.y, 960, 0.5f);
    const engine::Size& boxSize = box->getContentSize();
    const engine::Vec2 centre =
        box->convertToWorldSpace(engine::Vec2(boxSize.width * 0.5f, boxSize.height * 0.5f));
    EXPECT_NEAR(centre.x, screenWidth / 2, 0.5f);
    EXPECT_NEAR(centre.y, 480, 0.5f);
}

} // namespace testsupport
