// What the whole-game play-throughs share: running the rink-salon program headless on a script, its
// screenshots and its stored settings.
#pragma once

#include "engine/base/Color.h"
#include "engine/platform/UserDefault.h"
#include "engine/renderer/Image.h"
#include "support/HostRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace playthrough {

namespace fs = std::filesystem;

inline const std::string kScripts = RINK_SOURCE_DIR "/tests/game/playthrough/";

class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "rink-playthrough-XXXXXX").string();
        if (mkdtemp(pattern.data())) _path = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        if (!_path.empty()) fs::remove_all(_path, ec);
    }
    const std::string& path() const { return _path; }

private:
    std::string _path;
};

struct PlayRun : enginetest::HostRun {
    std::string shots; // the folder of its screenshots
};

// Runs the program headless on `writable` for `frames` frames with screenshots of the frames `shotFrames`
// into `shots` (the other frames are run without filling their pixels); `env` goes before the command (e.g.
// "JAVA_TOOL_OPTIONS=...").
inline PlayRun play(const std::string& program, const std::string& writable, const std::string& script,
                    int frames, const std::string& shots, const std::vector<int>& shotFrames,
                    const std::string& env = "") {
    fs::create_directories(shots);
    std::string log = shots + "/run.log";
    std::string list;
    for (int frame : shotFrames)
        list += (list.empty() ? "" : ",") + std::to_string(frame);
    std::string cmd = env + " " + program + " --headless --draw-shots-only --frames " +
                      std::to_string(frames) + " --writable-dir " + writable + " --script " + script +
                      (list.empty() ? "" : " --screenshot-at " + list + " " + shots) + " 2>" + log;
    PlayRun run;
    static_cast<enginetest::HostRun&>(run) = enginetest::runLogged(cmd, log);
    run.shots = shots;
    return run;
}

struct Shot {
    engine::Image* image = nullptr;
    ~Shot() {
        if (image) image->release();
    }
    bool loaded() const { return image && image->getWidth() == 640 && image->getHeight() == 960; }
    // The pixel at a point of the frame counted from the top left.
    engine::Color4B at(int x, int y) const {
        const unsigned char* p = image->getData() + (static_cast<size_t>(y) * image->getWidth() + x) * 4;
        return engine::Color4B(p[0], p[1], p[2], p[3]);
    }
};

inline std::unique_ptr<Shot> shot(const PlayRun& run, int frame) {
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%06d.png", frame);
    auto s = std::make_unique<Shot>();
    s->image = new engine::Image();
    if (!s->image->initWithImageFile(run.shots + name)) {
        s->image->release();
        s->image = nullptr;
    }
    return s;
}

inline bool near(const engine::Color4B& a, const engine::Color4B& b, int tolerance = 12) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// A grid of 24 x 36 samples over the frame.
inline std::vector<engine::Color4B> samples(const Shot& s) {
    std::vector<engine::Color4B> out;
    for (int y = 13; y < 960; y += 26)
        for (int x = 13; x < 640; x += 26)
            out.push_back(s.at(x, y));
    return out;
}

// Drawn: the samples hold at least `colours` clearly different colours (a blank or one-colour frame
// holds one).
inline bool drawn(const Shot& s, size_t colours = 6) {
    std::vector<engine::Color4B> seen;
    for (const engine::Color4B& c : samples(s)) {
        bool known = false;
        for (const engine::Color4B& k : seen)
            known = known || near(c, k, 24);
        if (!known) seen.push_back(c);
        if (seen.size() >= colours) return true;
    }
    return false;
}

// The share of samples that differ between two frames.
inline double changed(const Shot& a, const Shot& b) {
    std::vector<engine::Color4B> sa = samples(a), sb = samples(b);
    size_t differ = 0;
    for (size_t i = 0; i < sa.size(); ++i)
        differ += near(sa[i], sb[i]) ? 0 : 1;
    return static_cast<double>(differ) / static_cast<double>(sa.size());
}

inline bool bluish(const engine::Color4B& c) {
    return c.b > c.r + 40 && c.b > c.g + 10;
}

// The stored settings of a writable folder, read once the program has ended.
class Store {
public:
    explicit Store(const std::string& writable) {
        engine::UserDefault::setDatabasePath(writable + "/UserDefault.sqlite");
        _store = engine::UserDefault::getInstance();
    }
    ~Store() { engine::UserDefault::destroyInstance(); }
    engine::UserDefault* operator->() const { return _store; }

private:
    engine::UserDefault* _store;
};

inline bool haveGameAndJava() {
    return fs::exists(RINK_BINARY_DIR "/lib/libgame.so") && fs::exists(RINK_BINARY_DIR "/lib/rink-salon.jar");
}

inline const std::string kProgram = RINK_BINARY_DIR "/bin/rink-salon";

// One scene of the play-through: the frame its screenshot is checked at.
struct Visit {
    int frame;
    const char* scene;
};

// The frames of `visits` and `more`.
inline std::vector<int> framesOf(const std::vector<Visit>& visits, std::vector<int> more = {}) {
    for (const Visit& visit : visits)
        more.push_back(visit.frame);
    return more;
}

// What the restart script's checks read: the title page and the map.
inline const std::vector<int> kRestartShots = {180, 720};

// A returning player: the tutorial over, 100 coins.
inline void seedReturningPlayer(const std::string& writable) {
    fs::create_directories(writable);
    Store store(writable);
    store->setBoolForKey("key_novice_guidance", false);
    store->setIntegerForKey("KEY_COIN", 100);
    store->flush();
}

// A copy of the program with its library folder and an asset pack lacking `missing` (paths under the
// pack's root); the pack's other files are hard links to the build's.
inline std::string programWithout(const std::string& root, const std::vector<std::string>& missing) {
    fs::create_directories(root + "/bin");
    fs::copy_file(kProgram, root + "/bin/rink-salon");
    fs::create_directory_symlink(RINK_BINARY_DIR "/lib", root + "/lib");
    fs::copy(RINK_BINARY_DIR "/assets", root + "/assets",
             fs::copy_options::recursive | fs::copy_options::create_hard_links);
    for (const std::string& file : missing)
        EXPECT_TRUE(fs::remove(root + "/assets/" + file)) << file;
    return root + "/bin/rink-salon";
}

// The share of pixels that differ between two frames within the rectangle from (x0, y0) to (x1, y1), frame
// pixels counted from the top left, every second pixel each way.
inline double changedIn(const Shot& a, const Shot& b, int x0, int y0, int x1, int y1) {
    size_t differ = 0, all = 0;
    for (int y = y0; y < y1; y += 2)
        for (int x = x0; x < x1; x += 2, ++all)
            differ += near(a.at(x, y), b.at(x, y)) ? 0 : 1;
    return all ? static_cast<double>(differ) / static_cast<double>(all) : 0.0;
}

// The log's lines that hold `text`, in the log's order, without their ends.
inline std::vector<std::string> linesWith(const std::string& log, const std::string& text) {
    std::vector<std::string> out;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) {
        size_t begin = log.rfind('\n', at);
        begin = begin == std::string::npos ? 0 : begin + 1;
        size_t end = log.find('\n', at);
        out.push_back(log.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
        if (end == std::string::npos) break;
        at = end;
    }
    return out;
}

} // namespace playthrough

namespace playthrough {

// A returning player who has won the first theme's first and third cases (two of the three wins that open
// the next theme), so its second case is the one left to draw; with their 30 fans each on the 188 fans and
// 18 wins a player starts with, and the rank those 248 fans reach (59 rivals have more).
inline void seedCareerPlayer(const std::string& writable) {
    seedReturningPlayer(writable);
    Store store(writable);
    store->setBoolForKey("key_theme_case_play_101_1", true);
    store->setBoolForKey("key_theme_case_play_101_3", true);
    store->setIntegerForKey("key_theme_pass_101", 2);
    store->setIntegerForKey("KEY_FANS", 188 + 2 * 30);
    store->setIntegerForKey("KEY_WIN_GAME", 18 + 2);
    store->setIntegerForKey("key_rank_num", 60);
    store->flush();
}

} // namespace playthrough
