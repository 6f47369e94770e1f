// Peak memory of the rink-salon program (built beside this benchmark), headless, read from the kernel
// (`wait4`'s maximum resident size) at the end of each run.
// BM_FirstDayPeakMemory plays the scripted first day with the Java part and sets its peak against the
// memory goal: at most the bare process (startup_baseline with the jar: an EGL context, one frame and the
// Java VM) plus 1.5 times the decoded textures the texture cache held at its peak (the host's
// "decoded textures at their peak" line). Counters: `peak_MiB`, `bare_MiB`, `textures_MiB`, `goal_MiB` and
// `over_goal_MiB` (negative when under it).
// BM_LongRunPeakMemory runs the title page without the Java VM for 600 and for 6,000 frames: a run ten
// times as long should peak at about the same.

#include "ChildRun.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using bench::besideMe;

struct Run {
    bool ok = false;         // exited 0 and printed the line looked for
    double peakMiB = -1;     // the largest resident size the process reached
    std::string matchedLine; // the first output line holding the text looked for
};

Run runOnce(const std::vector<std::string>& args, const std::string& lookFor) {
    Run run;
    const bench::ChildRun child = bench::runChild(args, [&](const char* line) {
        if (run.matchedLine.empty() && std::strstr(line, lookFor.c_str())) run.matchedLine = line;
    });
    run.peakMiB = child.peakMiB;
    run.ok = child.exitedZero && !run.matchedLine.empty();
    return run;
}

std::string freshDir(const char* name) {
    auto dir = std::filesystem::temp_directory_path() / (name + std::to_string(getpid()));
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return dir.string();
}

// The decoded textures of the host's closing line "decoded textures at their peak: N in K KB", in MiB.
double texturesMiB(const std::string& line) {
    const char* at = std::strstr(line.c_str(), "at their peak:");
    size_t count = 0, kilobytes = 0;
    if (!at || std::sscanf(at, "at their peak: %zu in %zu KB", &count, &kilobytes) != 2) return -1;
    return static_cast<double>(kilobytes) / 1024.0;
}

void BM_FirstDayPeakMemory(benchmark::State& state) {
    const std::string dir = freshDir("rink-memory-bench");
    const std::vector<std::string> bare = {besideMe("startup_baseline"), besideMe("../lib/rink-salon.jar")};
    const std::vector<std::string> day = {
        besideMe("rink-salon"), "--headless", "--frames", "10500",
        "--writable-dir",       dir,          "--script", RINK_FIRST_DAY_SCRIPT};
    double peak = 0, bareMiB = 0, textures = 0;
    for (auto _ : state) {
        // The bare process peaks within a few tenths of a MiB run to run; the smallest of three counts.
        double least = -1;
        for (int i = 0; i < 3; ++i) {
            const Run b = runOnce(bare, "baseline ready");
            if (b.ok && (least < 0 || b.peakMiB < least)) least = b.peakMiB;
        }
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        const Run r = runOnce(day, "decoded textures at their peak");
        if (least < 0 || !r.ok || texturesMiB(r.matchedLine) <= 0) {
            state.SkipWithError("the bare process or the first day did not finish (or showed no picture)");
            break;
        }
        bareMiB = least;
        peak = r.peakMiB;
        textures = texturesMiB(r.matchedLine);
    }
    const double goal = bareMiB + 1.5 * textures;
    state.counters["peak_MiB"] = peak;
    state.counters["bare_MiB"] = bareMiB;
    state.counters["textures_MiB"] = textures;
    state.counters["goal_MiB"] = goal;
    state.counters["over_goal_MiB"] = peak - goal;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

void BM_LongRunPeakMemory(benchmark::State& state) {
    const std::string dir = freshDir("rink-memory-bench");
    const std::string frames = std::to_string(state.range(0));
    const std::vector<std::string> args = {
        besideMe("rink-salon"), "--headless", "--no-java", "--frames", frames, "--writable-dir", dir};
    double peak = 0;
    for (auto _ : state) {
        const Run r = runOnce(args, "ran " + frames + " frames");
        if (!r.ok) {
            state.SkipWithError("the run did not finish");
            break;
        }
        peak = std::max(peak, r.peakMiB);
    }
    state.counters["peak_MiB"] = peak;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

} // namespace

BENCHMARK(BM_FirstDayPeakMemory)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_LongRunPeakMemory)->Arg(600)->Arg(6000)->Iterations(1)->Unit(benchmark::kSecond);
