/*
 * Turns the command line into a HostOptions and holds the usage text. parseHostOptions walks argv
 * once from left to right, hands numbers, sizes, times and frame lists to small parsers, and steps
 * past the values an option took. Those parsers write their output after the whole text has
 * passed, so a bad value leaves the field as it was. The first bad option ends the walk with false
 * and a message, while fields set by earlier options keep their new values.
 */
#include "HostOptions.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace host {

namespace {

// from_chars takes no leading blanks or plus sign, and the check on p refuses trailing text, so
// "12" passes while "12px", " 12" and an empty string fail. A number too large for int comes back
// as an error in ec and fails too.
bool parseInt(const char* text, int min, int& out) {
    if (!text || !*text) return false;
    const char* end = text + std::strlen(text);
    int v = 0;
    auto [p, ec] = std::from_chars(text, end, v);
    if (ec != std::errc() || p != end || v < min) return false;
    out = v;
    return true;
}

// Splits at the first 'x': "640x960" gives "640" and "960". In "10x20x30" the second part is
// "20x30", which parseInt refuses at its 'x'.
bool parseSize(const char* text, int& w, int& h) {
    if (!text) return false;
    const char* x = std::strchr(text, 'x');
    if (!x) return false;
    std::string width(text, x);
    int pw = 0, ph = 0;
    if (!parseInt(width.c_str(), 1, pw) || !parseInt(x + 1, 1, ph)) return false;
    if (pw > HostOptions::kMaxFrameSide || ph > HostOptions::kMaxFrameSide) return false;
    w = pw;
    h = ph;
    return true;
}

// Epoch seconds, or a UTC date and time "YYYY-MM-DDTHH:MM:SSZ" (the "Z" may be left out).
bool parseStartTime(const char* text, int64_t& out) {
    if (!text || !*text) return false;
    const char* end = text + std::strlen(text);
    int64_t v = 0;
    auto [p, ec] = std::from_chars(text, end, v);
    // A date such as "2026-01-01T12:00:00Z" stops from_chars at the first '-', with p short of
    // end, and goes on to the date form below. A plain negative number is read whole and refused
    // here.
    if (ec == std::errc() && p == end) {
        if (v < 0 || v > HostOptions::kLatestStartTime) return false;
        out = v;
        return true;
    }
    std::tm tm{};
    int consumed = 0;
    // %n stores how many characters were read and does not count towards the six fields, so
    // consumed marks where the optional 'Z' may stand.
    if (std::sscanf(text, "%4d-%2d-%2dT%2d:%2d:%2d%n", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour,
                    &tm.tm_min, &tm.tm_sec, &consumed) != 6)
        return false;
    const char* rest = text + consumed;
    if (*rest == 'Z') ++rest;
    if (*rest) return false;
    if (tm.tm_year < 1970 || tm.tm_year > 2261 || tm.tm_mon < 1 || tm.tm_mon > 12 || tm.tm_mday < 1 ||
        tm.tm_mday > 31 || tm.tm_hour > 23 || tm.tm_min > 59 || tm.tm_sec > 60)
        return false;
    // Kept because timegm rewrites tm into a normal date: 31 April comes back as 1 May, so tm_mday
    // is 1 instead of 31 and the test below refuses it.
    int day = tm.tm_mday, month = tm.tm_mon;
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    time_t t = timegm(&tm);
    if (t < 0 || t > HostOptions::kLatestStartTime || tm.tm_mday != day || tm.tm_mon != month - 1)
        return false; // 31 April and the like
    out = static_cast<int64_t>(t);
    return true;
}

// Frame numbers "F,F,..." (each 1 or more), sorted and without repeats.
bool parseFrameList(const char* text, std::vector<int>& out) {
    if (!text || !*text) return false;
    std::vector<int> frames;
    const char* p = text;
    for (;;) {
        const char* comma = std::strchr(p, ',');
        std::string item = comma ? std::string(p, comma) : std::string(p);
        int frame = 0;
        // An empty item fails in parseInt, so "5,,9" and "5," are refused as a whole.
        if (!parseInt(item.c_str(), 1, frame)) return false;
        frames.push_back(frame);
        if (!comma) break;
        p = comma + 1;
    }
    std::sort(frames.begin(), frames.end());
    // unique drops equal neighbours, so the sort has to come first: "30,5,30" becomes 5,30,30 and
    // then 5,30.
    frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
    out = frames;
    return true;
}

// A value that is missing or looks like the next option.
bool absent(const char* value) {
    // A file or directory whose name begins with two dashes has to be given with a path, such as
    // ./--name; a single leading dash is accepted.
    return !value || !*value || std::strncmp(value, "--", 2) == 0;
}

} // namespace

// The limits and defaults in this text are typed in by hand; they have to follow kMaxFrameSide,
// kDefaultHeadlessFrames, kDefaultStartTime and the checks in the parsers when those change.
const char* hostUsage() {
    return "usage: rink-salon [options]\n"
           "  --headless               no window, even when a display is available\n"
           "  --frames N               stop after N frames (headless default: 600)\n"
           "  --size WxH               frame size in pixels, each side 1 to 16384 (default 640x960)\n"
           "  --language en|zh         the device's language (a language the game stored wins)\n"
           "  --writable-dir DIR       where settings and saved pictures go (default: per-user data dir)\n"
           "  --script FILE            timed touches and keys (see README, \"Playing\")\n"
           "  --screenshot FILE        PNG of the frame after the last frame\n"
           "  --screenshot-every N DIR PNG of every Nth frame into DIR\n"
           "  --screenshot-at F,F DIR  PNG of the frames listed into DIR\n"
           "  --draw-shots-only        headless: draw the pixels of screenshot frames only\n"
           "  --start-time T           headless clock start: epoch seconds, YYYY-MM-DDTHH:MM:SSZ (UTC)\n"
           "                           or now (default 2026-01-01T12:00:00Z), 1970 to 2261\n"
           "  --no-java                do not start the Java VM\n"
           "  --no-java-archive        start the Java VM without its class archive\n"
           "  --write-java-archive F   write the class archive of the classes the Java VM loaded to F\n"
           "  --help                   this text\n";
}

bool parseHostOptions(int argc, const char* const* argv, HostOptions& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Looks k places past the current option and gives null past the end of argv. It reads i
        // by reference, so the value has to be fetched before i moves on.
        auto value = [&](int k = 1) -> const char* { return i + k < argc ? argv[i + k] : nullptr; };
        auto missing = [&](const char* what) {
            error = arg + ": " + what;
            return false;
        };
        if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--no-java") {
            o.java = false;
        } else if (arg == "--no-java-archive") {
            o.javaArchive = false;
        } else if (arg == "--write-java-archive") {
            if (absent(value())) return missing("expects an archive file name");
            o.javaArchiveOut = value();
            ++i;
        } else if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--frames") {
            // Zero is allowed, while -1, the field's own default, cannot be typed in because the
            // minimum is 0.
            if (!parseInt(value(), 0, o.frames)) return missing("expects a frame count (0 or more)");
            ++i;
        } else if (arg == "--size") {
            if (!parseSize(value(), o.width, o.height))
                return missing("expects WIDTHxHEIGHT in pixels, each side 1 to 16384, e.g. 640x960");
            o.sizeGiven = true;
            ++i;
        } else if (arg == "--language") {
            const char* v = value();
            if (!v || (std::strcmp(v, "en") != 0 && std::strcmp(v, "zh") != 0))
                return missing("expects en or zh");
            o.language = v;
            ++i;
        } else if (arg == "--writable-dir") {
            if (absent(value())) return missing("expects a directory");
            o.writableDir = value();
            ++i;
        } else if (arg == "--script") {
            if (absent(value())) return missing("expects a script file");
            o.scriptFile = value();
            ++i;
        } else if (arg == "--screenshot") {
            if (absent(value())) return missing("expects a PNG file name");
            o.screenshotFile = value();
            ++i;
        } else if (arg == "--screenshot-every" || arg == "--screenshot-at") {
            bool every = arg == "--screenshot-every";
            bool ok =
                every ? parseInt(value(), 1, o.screenshotEvery) : parseFrameList(value(), o.screenshotFrames);
            if (!ok || absent(value(2)))
                return missing(
                    every ? "expects a frame interval (1 or more) and a directory"
                          : "expects frame numbers (1 or more, separated by commas) and a directory");
            // Both options share one directory field, so giving both works as long as the two
            // spell it the same way; "shots" and "shots/" count as different.
            if (!o.screenshotDir.empty() && o.screenshotDir != value(2))
                return missing("expects the same directory for --screenshot-every and --screenshot-at");
            o.screenshotDir = value(2);
            i += 2;
        } else if (arg == "--draw-shots-only") {
            o.drawShotsOnly = true;
        } else if (arg == "--start-time") {
            const char* v = value();
            if (v && std::strcmp(v, "now") == 0) {
                o.startNow = true;
            } else if (parseStartTime(v, o.startTime)) {
                // Clears an earlier "now", so the last --start-time on the command line wins.
                o.startNow = false;
            } else {
                return missing(
                    "expects epoch seconds, a UTC time YYYY-MM-DDTHH:MM:SSZ (years 1970 to 2261) or now");
            }
            ++i;
        } else {
            error = "unknown option " + arg;
            return false;
        }
    }
    return true;
}

} // namespace host
