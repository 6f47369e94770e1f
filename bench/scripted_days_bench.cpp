// Frame times of every page over the scripted days: the rink-salon program (built beside this benchmark, or
// the one of RINK_PROGRAM_DIR) plays each play-through script headless with the Java part, from the
// player it was written for (a fresh install, a returning player, one just past the tutorial, one with
// two cases won), and its closing lines "I/frames: <page>: N frames, median X ms, p99 Y ms" are read.
// Every frame is filled (no `--draw-shots-only`), with llvmpipe's default threads unless LP_NUM_THREADS
// says otherwise.
// Counters per page: `<page>_frames`, `<page>_p50_ms`, `<page>_p99_ms` and `<page>_p99_share` (the p99 as a
// share of the 16.7 ms of a 60 Hz frame; the goal is at most 0.5). BM_AllDays adds up nothing: it reports,
// for each page, the worst p99 of the days it appears in.

#include "BenchDir.h"
#include "ChildRun.h"

#include "engine/platform/UserDefault.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr double kBudgetMs = 1000.0 / 60.0;

struct Setting {
    const char* key;
    int value; // a bool is stored as 0 or 1
    bool isBool;
};

// What each kind of player has stored before the day (the play-through tests seed the same).
const std::vector<Setting> kReturning = {{"key_novice_guidance", 0, true}, {"KEY_COIN", 100, false}};
const std::vector<Setting> kJustPastTheTutorial = {
    {"KEY_COIN", 73, false}, {"KEY_FANS", 218, false}, {"KEY_WIN_GAME", 19, false}};
const std::vector<Setting> kTwoCasesWon = {{"key_theme_case_play_101_1", 1, true},
                                           {"key_theme_case_play_101_3", 1, true},
                                           {"key_theme_pass_101", 2, false},
                                           {"KEY_FANS", 248, false},
                                           {"KEY_WIN_GAME", 20, false},
                                           {"key_rank_num", 60, false}};

struct Day {
    const char* name;
    const char* script; // under tests/game/playthrough
    int frames;
    bool returning;
    const std::vector<Setting>* more; // stored over a returning player's settings
};

const Day kDays[] = {
    {"first_day", "first_day.txt", 10500, false, nullptr},
    {"career", "career.txt", 12300, true, &kTwoCasesWon},
    {"makeup_case", "makeup_case.txt", 11800, true, &kJustPastTheTutorial},
    {"extras", "extras.txt", 9100, true, nullptr},
    {"every_place", "every_place.txt", 9000, true, nullptr},
};

struct PageFrames {
    int frames = 0;
    double p50 = 0, p99 = 0;
};

void seed(const std::string& writable, const Day& day) {
    if (!day.returning) return;
    engine::UserDefault::setDatabasePath(writable + "/UserDefault.sqlite");
    engine::UserDefault* store = engine::UserDefault::getInstance();
    std::vector<Setting> all = kReturning;
    if (day.more) all.insert(all.end(), day.more->begin(), day.more->end());
    for (const Setting& s : all) {
        if (s.isBool)
            store->setBoolForKey(s.key, s.value != 0);
        else
            store->setIntegerForKey(s.key, s.value);
    }
    store->flush();
    engine::UserDefault::destroyInstance();
}

// "I/frames: MapScene: 2526 frames, median 1.58 ms, p99 3.83 ms (23 % of a 60 Hz frame)"
bool parsePage(const char* line, std::string& page, PageFrames& out) {
    const char* at = std::strstr(line, "I/frames: ");
    if (!at) return false;
    at += std::strlen("I/frames: ");
    const char* colon = std::strstr(at, ": ");
    if (!colon) return false;
    if (std::sscanf(colon, ": %d frames, median %lf ms, p99 %lf ms", &out.frames, &out.p50, &out.p99) != 3)
        return false;
    page.assign(at, colon);
    return true;
}

// The page's name as a counter name: "engine::LayerColor" (the scene fades) becomes "LayerColor".
std::string counterName(const std::string& page) {
    size_t colons = page.rfind("::");
    return colons == std::string::npos ? page : page.substr(colons + 2);
}

// Plays the day; the pages' figures, empty when the run failed.
std::map<std::string, PageFrames> playDay(const Day& day) {
    std::map<std::string, PageFrames> pages;
    const std::string dir = bench::makeTempDir("rink-days-bench");
    if (dir.empty()) return pages;
    const std::string writable = dir + "/w";
    std::filesystem::create_directories(writable);
    seed(writable, day);
    const std::vector<std::string> args = {bench::besideMe("rink-salon"),
                                           "--headless",
                                           "--frames",
                                           std::to_string(day.frames),
                                           "--writable-dir",
                                           writable,
                                           "--script",
                                           std::string(RINK_PLAYTHROUGH_DIR) + "/" + day.script};
    bool ran = false;
    const std::string ranLine = "ran " + std::to_string(day.frames) + " frames";
    const bench::ChildRun child = bench::runChild(args, [&](const char* line) {
        std::string page;
        PageFrames figures;
        if (parsePage(line, page, figures)) pages[page] = figures;
        if (std::strstr(line, ranLine.c_str())) ran = true;
    });
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    if (!child.exitedZero || !ran) pages.clear();
    return pages;
}

void report(benchmark::State& state, const std::map<std::string, PageFrames>& pages) {
    for (const auto& [page, f] : pages) {
        const std::string name = counterName(page);
        state.counters[name + "_frames"] = f.frames;
        state.counters[name + "_p50_ms"] = f.p50;
        state.counters[name + "_p99_ms"] = f.p99;
        state.counters[name + "_p99_share"] = f.p99 / kBudgetMs;
    }
}

void BM_ScriptedDay(benchmark::State& state) {
    const Day& day = kDays[state.range(0)];
    state.SetLabel(day.name);
    std::map<std::string, PageFrames> pages;
    for (auto _ : state) {
        pages = playDay(day);
        if (pages.empty()) {
            state.SkipWithError("the day did not run to its end");
            return;
        }
    }
    report(state, pages);
}

// Every day one after the other; per page the worst p99 (and the median and frames of that day).
void BM_AllDays(benchmark::State& state) {
    std::map<std::string, PageFrames> worst;
    for (auto _ : state) {
        for (const Day& day : kDays) {
            std::map<std::string, PageFrames> pages = playDay(day);
            if (pages.empty()) {
                state.SkipWithError("a day did not run to its end");
                return;
            }
            for (const auto& [page, f] : pages)
                if (!worst.count(page) || f.p99 > worst[page].p99) worst[page] = f;
        }
    }
    report(state, worst);
}

} // namespace

BENCHMARK(BM_ScriptedDay)
    ->DenseRange(0, static_cast<int>(std::size(kDays)) - 1)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_AllDays)->Iterations(1)->Unit(benchmark::kSecond);
