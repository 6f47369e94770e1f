#pragma once

#include "engine/base/Geometry.h"
#include "engine/platform/Application.h"

namespace appFramework {

// The reusable part of the game's entry into the engine: GL attributes, the start-up sequence, the
// screen fit and animation stop/start.
class LaunchDelegate : public engine::Application {
public:
    LaunchDelegate();
    ~LaunchDelegate() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void initGLContextAttrs() override;

    virtual engine::Size initDesignSize() = 0;
    virtual bool isEnableHDDisplay() = 0;

    // Fills the screen-fit globals from the GL view's frame and sets the design resolution.
    void _initialResolution();

    static constexpr const char* kFirstInstallTimeKey = "first install game time key";
};

} // namespace appFramework
