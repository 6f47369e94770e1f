#pragma once

#include "engine/base/Geometry.h"
#include "engine/platform/Application.h"

#include <cstddef>

namespace appFramework {

// The reusable part of the game's entry into the engine: GL attributes, the start-up sequence, the
// screen fit and animation stop/start.
class LaunchDelegate : public engine::Application {
public:
    LaunchDelegate();
    ~LaunchDelegate() override;

    // The launch's part that needs no Java part: view, resolution, random seed, search paths and strings,
    // the catalogue and the run's relocks, the first-install time and coins owed by an earlier run (one
    // commit), and the splash's first frame made ready. Runs once, at the start of
    // applicationDidFinishLaunching unless the host called it earlier.
    void applicationWillFinishLaunching() override;
    // The splash, the launch time and the ads bridge told the engine is ready.
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void initGLContextAttrs() override;

    virtual engine::Size initDesignSize() = 0;
    virtual bool isEnableHDDisplay() = 0;

    // Fills the screen-fit globals from the GL view's frame and sets the design resolution.
    void _initialResolution();

    static constexpr const char* kFirstInstallTimeKey = "first install game time key";
    // Decoded pictures the texture cache may keep once no scene shows them, so that a scene entered
    // again finds what it had.
    static constexpr size_t kUnusedTextureBudget = size_t(64) << 20;
    // Seconds after the launch at which the title page's pictures start decoding (after the first frame).
    static constexpr float kTitlePreloadDelay = 0.25f;
    // Seconds after the launch at which the title page is built (its pictures loaded by then), its entry
    // prepared a quarter of a second later; the splash hands over at 1.95 s.
    static constexpr float kTitleBuildDelay = 1.25f;

private:
    bool _prepared = false;
};

} // namespace appFramework
