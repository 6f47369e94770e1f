#pragma once

#include "AppFramework/LaunchDelegate.h"

// The game's application delegate: the 640 x 960 design, no high-definition assets, the utility bridge's
// start and the full-screen-ad pacing across background periods.
class MainDelegate : public appFramework::LaunchDelegate {
public:
    MainDelegate();
    ~MainDelegate() override;

    // The base's part that needs no Java part, then the utility bridge's start (its flags committed with
    // the start's records).
    void applicationWillFinishLaunching() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    engine::Size initDesignSize() override { return engine::Size(640, 960); }
    bool isEnableHDDisplay() override { return false; }

    static constexpr const char* kLastAdsTimeKey = "LAST_ADS_TIME_KEY";
    // Away this long or longer (whole seconds) brings a full-screen ad on return.
    static constexpr int64_t kAdsAfterBackgroundSeconds = 71;
    static constexpr const char* kPackageName = "com.rinksalon.beauty";
};
