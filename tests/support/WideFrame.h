#pragma once

// A game test on a frame of a given size, the screen fitted as the launch does: on the design frame and on
// wider ones (1000 x 750 fits the design's height, so the screen is 1280 x 960 design points and the design's
// 640 stand in its middle).

#include "AppDelegate.h"

#include <gtest/gtest.h>

#include <string>

namespace testsupport {

struct Frame {
    int width, height;
    float screenWidth; // in design points
};

inline const Frame kDesignFrame{640, 960, 640};
inline const Frame kWideFrame{1000, 750, 1280};
// Tall phones fit the design's width: 720 x 1280 is 640 x 1137.8 design points, the design's 960 in the
// middle.
inline const Frame kTallFrame{720, 1280, 640};
inline const Frame kTall640Frame{640, 1136, 640};
inline const Frame kTall1080Frame{1080, 1920, 640};

template <class Base> class OnFrame : public Base, public ::testing::WithParamInterface<Frame> {
protected:
    engine::Size frameSize() const override {
        return {static_cast<float>(this->GetParam().width), static_cast<float>(this->GetParam().height)};
    }
    void SetUp() override {
        Base::SetUp();
        MainDelegate delegate;
        delegate._initialResolution();
    }
    // Where the design's left edge stands on the screen.
    float designLeft() const { return (this->GetParam().screenWidth - 640) / 2; }
};

inline std::string frameName(const ::testing::TestParamInfo<Frame>& param) {
    return std::to_string(param.param.width) + "x" + std::to_string(param.param.height);
}

} // namespace testsupport
