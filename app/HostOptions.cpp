#include "HostOptions.h"

#include <charconv>
#include <cstring>

namespace host {

namespace {

bool parseInt(const char* text, int min, int& out) {
    if (!text || !*text) return false;
    const char* end = text + std::strlen(text);
    int v = 0;
    auto [p, ec] = std::from_chars(text, end, v);
    if (ec != std::errc() || p != end || v < min) return false;
    out = v;
    return true;
}

bool parseSize(const char* text, int& w, int& h) {
    if (!text) return false;
    const char* x = std::strchr(text, 'x');
    if (!x) return false;
    std::string width(text, x);
    return parseInt(width.c_str(), 1, w) && parseInt(x + 1, 1, h) && w <= 16384 && h <= 16384;
}

} // namespace

const char* hostUsage() {
    return "usage: rink-salon [options]\n"
           "  --headless               no window, even when a display is available\n"
           "  --frames N               stop after N frames\n"
           "  --size WxH               frame size in pixels (default 640x960)\n"
           "  --language en|zh         device language\n"
           "  --writable-dir DIR       where settings and saved pictures go (default: per-user data dir)\n"
           "  --script FILE            timed touches and keys (see README, \"Playing\")\n"
           "  --screenshot FILE        PNG of the frame after the last frame\n"
           "  --screenshot-every N DIR PNG of every Nth frame into DIR\n"
           "  --no-java                do not start the Java VM\n"
           "  --help                   this text\n";
}

bool parseHostOptions(int argc, const char* const* argv, HostOptions& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](int k = 1) -> const char* { return i + k < argc ? argv[i + k] : nullptr; };
        auto missing = [&](const char* what) {
            error = arg + ": " + what;
            return false;
        };
        if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--no-java") {
            o.java = false;
        } else if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--frames") {
            if (!parseInt(value(), 0, o.frames)) return missing("expects a frame count (0 or more)");
            ++i;
        } else if (arg == "--size") {
            if (!parseSize(value(), o.width, o.height)) return missing("expects WIDTHxHEIGHT, e.g. 640x960");
            o.sizeGiven = true;
            ++i;
        } else if (arg == "--language") {
            const char* v = value();
            if (!v || (std::strcmp(v, "en") != 0 && std::strcmp(v, "zh") != 0))
                return missing("expects en or zh");
            o.language = v;
            ++i;
        } else if (arg == "--writable-dir") {
            if (!value() || !*value()) return missing("expects a directory");
            o.writableDir = value();
            ++i;
        } else if (arg == "--script") {
            if (!value() || !*value()) return missing("expects a script file");
            o.scriptFile = value();
            ++i;
        } else if (arg == "--screenshot") {
            if (!value() || !*value()) return missing("expects a PNG file name");
            o.screenshotFile = value();
            ++i;
        } else if (arg == "--screenshot-every") {
            if (!parseInt(value(), 1, o.screenshotEvery) || !value(2) || !*value(2))
                return missing("expects a frame interval (1 or more) and a directory");
            o.screenshotDir = value(2);
            i += 2;
        } else {
            error = "unknown option " + arg;
            return false;
        }
    }
    return true;
}

} // namespace host
