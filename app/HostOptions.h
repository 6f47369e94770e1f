#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host {

// Command line of rink-salon (see README, "Playing").
struct HostOptions {
    bool headless = false;
    int frames = -1; // -1: until the window closes or the game ends (headless: kDefaultHeadlessFrames)
    int width = 640, height = 960;
    bool sizeGiven = false;
    std::string language;    // "en" or "zh"; empty: the Application's default
    std::string writableDir; // empty: the per-user data directory
    std::string scriptFile;
    std::string screenshotFile;
    int screenshotEvery = 0;
    std::vector<int> screenshotFrames; // ascending, no repeats
    std::string screenshotDir;         // of both the above
    // Headless: frames without a screenshot are drawn into a sink (everything but the pixels).
    bool drawShotsOnly = false;
    bool java = true;
    // The Java VM maps the classes of its start from the class archive beside the jar (lib/rink-salon.jsa).
    bool javaArchive = true;
    // Writes a class archive of the classes this run's Java VM loaded, when it ends (the build makes
    // lib/rink-salon.jsa with it).
    std::string javaArchiveOut;
    bool help = false;
    // Headless: the wall time (epoch seconds, UTC) at which the game clock starts; the clock then moves
    // 1/60 s per frame. The default is 2026-01-01 12:00:00 UTC (noon keeps the same local date in zones
    // from UTC-11 to UTC+11). `startNow`: the current time instead.
    int64_t startTime = kDefaultStartTime;
    bool startNow = false;

    static constexpr int kDefaultHeadlessFrames = 600;
    static constexpr int64_t kDefaultStartTime = 1767268800;
    static constexpr int kMaxFrameSide = 16384;
    // The last start accepted, 2261-12-31 23:59:59 UTC: the clock counts nanoseconds in 64 bits, which end
    // in April 2262.
    static constexpr int64_t kLatestStartTime = 9214646399;
};

// Parses argv; false with a message in `error` for an unknown option or a bad value.
bool parseHostOptions(int argc, const char* const* argv, HostOptions& options, std::string& error);

const char* hostUsage();

} // namespace host
