#pragma once

#include <string>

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
    std::string screenshotDir;
    bool java = true;
    bool help = false;

    static constexpr int kDefaultHeadlessFrames = 600;
};

// Parses argv; false with a message in `error` for an unknown option or a bad value.
bool parseHostOptions(int argc, const char* const* argv, HostOptions& options, std::string& error);

const char* hostUsage();

} // namespace host
