// Start-up of the rink-salon program to its first finished frame, headless, with and without the embedded
// Java VM, beside a baseline of the same work done bare (startup_baseline: an EGL context with one cleared
// and finished frame, and the Java VM started on the same jar). Each iteration starts the program (built
// beside this benchmark) and times it from just before the exec to the moment its line saying the frame is
// done arrives on the pipe ("first frame drawn after N ms" from the host, "baseline ready" from the
// baseline), so loading and linking the program and its libraries are inside the time. `host_ms` is what
// the host measures itself (from its construction in main), `process_ms` the whole run, exit included.
// Case 2 starts the VM without the class archive the build writes beside the jar (--no-java-archive);
// BM_FirstStart compares a first start (an empty writable folder) with a second one.
// BM_StartupPairedWithBare runs the game and the baseline in alternation and gives the ratio of each pair;
// BM_FirstStartPairedWithSecond does the same with a first start and a second one.

#include "ChildRun.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string besideMe(const char* name) {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return (exe.parent_path() / name).string();
}

struct Run {
    double toReadySeconds = -1; // exec to the ready line
    double processSeconds = -1; // exec to exit
    double hostMs = -1;         // the host's own figure, when it gives one
    double peakMiB = -1;        // the largest resident size the process reached
};

// Starts the program with stdout and stderr on a pipe and reads it to the end.
Run runOnce(const std::vector<std::string>& args, const char* readyText) {
    Run run;
    using clock = std::chrono::steady_clock;
    const auto begin = clock::now();
    double ready = -1;
    const bench::ChildRun child = bench::runChild(args, [&](const char* line) {
        const char* at = std::strstr(line, readyText);
        if (!at || ready >= 0) return;
        ready = std::chrono::duration<double>(clock::now() - begin).count();
        const char* figure = at + std::strlen(readyText);
        if (*figure == ' ' || std::isdigit(static_cast<unsigned char>(*figure)))
            run.hostMs = std::atof(figure);
    });
    if (!child.started) return run;
    run.peakMiB = child.peakMiB;
    run.processSeconds = std::chrono::duration<double>(clock::now() - begin).count();
    if (child.exitedZero) run.toReadySeconds = ready;
    return run;
}

// `beforeEach` runs before every start, outside the times.
void report(benchmark::State& state, const std::vector<std::string>& args, const char* readyText,
            const std::function<void()>& beforeEach = {}) {
    double processTotal = 0, hostTotal = 0;
    int hostCount = 0;
    for (auto _ : state) {
        if (beforeEach) beforeEach();
        const Run r = runOnce(args, readyText);
        if (r.toReadySeconds < 0) {
            state.SkipWithError("the program did not report a finished first frame");
            break;
        }
        state.SetIterationTime(r.toReadySeconds);
        processTotal += r.processSeconds;
        if (r.hostMs >= 0) {
            hostTotal += r.hostMs;
            ++hostCount;
        }
    }
    const double n = static_cast<double>(state.iterations() ? state.iterations() : 1);
    state.counters["process_ms"] = processTotal * 1000.0 / n;
    if (hostCount) state.counters["host_ms"] = hostTotal / hostCount;
}

std::string freshDir() {
    return (std::filesystem::temp_directory_path() / "rink-startup-bench").string();
}

// 0: without the Java VM; 1: with it (and its class archive); 2: with it, without the class archive.
void BM_StartupToFirstFrame(benchmark::State& state) {
    const int java = static_cast<int>(state.range(0));
    const std::string dir = freshDir();
    std::vector<std::string> args = {besideMe("rink-salon"), "--headless", "--frames", "1",
                                     "--writable-dir",       dir};
    if (java == 0) args.push_back("--no-java");
    if (java == 2) args.push_back("--no-java-archive");
    report(state, args, "first frame drawn after");
    state.SetLabel(java == 0   ? "without the Java VM"
                   : java == 1 ? "with the Java VM"
                               : "with the Java VM, no class archive");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

// A first start (an empty writable folder: the store made, the catalogue relocked and written) against a
// second one (the folder of an earlier run), both with the Java VM.
void BM_FirstStart(benchmark::State& state) {
    const bool first = state.range(0) != 0;
    const std::string dir = freshDir();
    const std::vector<std::string> args = {besideMe("rink-salon"), "--headless", "--frames", "1",
                                           "--writable-dir",       dir};
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    if (!first) runOnce(args, "first frame drawn after");
    report(state, args, "first frame drawn after", [&] {
        if (first) std::filesystem::remove_all(dir, ec);
    });
    state.SetLabel(first ? "first start" : "second start");
    std::filesystem::remove_all(dir, ec);
}

double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The same work bare: an EGL context and one finished frame, with and without starting the Java VM.
void BM_BareBaseline(benchmark::State& state) {
    const bool java = state.range(0) != 0;
    std::vector<std::string> args = {besideMe("startup_baseline")};
    if (java) args.push_back(besideMe("../lib/rink-salon.jar"));
    report(state, args, "baseline ready");
    state.SetLabel(java ? "EGL context and the Java VM" : "EGL context only");
}

// The game with the Java VM and the bare EGL frame with the Java VM in alternation (the order turned each
// round), so both see the same load: the iteration time is the game's, `bare_ms` the bare run's median and
// `ratio` the median of the rounds' ratios (game over bare). With RINK_COMPARE_PROGRAM_DIR naming another
// build's bin folder, its rink-salon runs in each round too (`other_ms`, `other_ratio` against the bare).
void BM_StartupPairedWithBare(benchmark::State& state) {
    const char* otherDir = std::getenv("RINK_COMPARE_PROGRAM_DIR");
    const bool compare = otherDir && *otherDir;
    auto gameArgs = [](const std::string& program, const std::string& dir) {
        return std::vector<std::string>{program, "--headless", "--frames", "1", "--writable-dir", dir};
    };
    const std::string dir = freshDir(), otherWritable = freshDir() + "-other";
    const std::vector<std::string> game = gameArgs(besideMe("rink-salon"), dir);
    const std::vector<std::string> other =
        compare ? gameArgs((std::filesystem::path(otherDir) / "rink-salon").string(), otherWritable)
                : std::vector<std::string>{};
    const std::vector<std::string> bare = {besideMe("startup_baseline"), besideMe("../lib/rink-salon.jar")};
    // The first starts, not timed.
    runOnce(game, "first frame drawn after");
    if (compare) runOnce(other, "first frame drawn after");
    struct Program {
        const std::vector<std::string>* args;
        const char* readyText;
        Run run;
    };
    std::vector<Program> round = {{&bare, "baseline ready", {}}, {&game, "first frame drawn after", {}}};
    if (compare) round.push_back({&other, "first frame drawn after", {}});
    std::vector<double> bareMs, ratios, otherMs, otherRatios;
    size_t turn = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < round.size(); ++i) {
            Program& p = round[(turn + i) % round.size()];
            p.run = runOnce(*p.args, p.readyText);
        }
        ++turn;
        const Run &b = round[0].run, &g = round[1].run;
        if (g.toReadySeconds <= 0 || b.toReadySeconds <= 0 || (compare && round[2].run.toReadySeconds <= 0)) {
            state.SkipWithError("a program did not report its first frame");
            break;
        }
        state.SetIterationTime(g.toReadySeconds);
        bareMs.push_back(b.toReadySeconds * 1000.0);
        ratios.push_back(g.toReadySeconds / b.toReadySeconds);
        if (compare) {
            otherMs.push_back(round[2].run.toReadySeconds * 1000.0);
            otherRatios.push_back(round[2].run.toReadySeconds / b.toReadySeconds);
        }
    }
    state.counters["bare_ms"] = median(bareMs);
    state.counters["ratio"] = median(ratios);
    if (compare) {
        state.counters["other_ms"] = median(otherMs);
        state.counters["other_ratio"] = median(otherRatios);
    }
    state.SetLabel("with the Java VM, against the bare EGL frame and Java VM");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::remove_all(otherWritable, ec);
}

// A first start (a fresh writable folder) and a second start (the folder of the run before) in alternation,
// the order swapped each pair: the iteration time is the first start's, `second_ms` the second starts'
// median and `ratio` the median of the pairs' ratios (first over second).
void BM_FirstStartPairedWithSecond(benchmark::State& state) {
    const std::string firstDir = freshDir() + "-first", secondDir = freshDir() + "-second";
    auto args = [](const std::string& dir) {
        return std::vector<std::string>{besideMe("rink-salon"), "--headless", "--frames", "1",
                                        "--writable-dir",       dir};
    };
    std::error_code ec;
    runOnce(args(secondDir), "first frame drawn after"); // its first start, not timed
    std::vector<double> secondMs, ratios;
    bool firstFirst = true;
    for (auto _ : state) {
        std::filesystem::remove_all(firstDir, ec);
        Run f, s;
        if (firstFirst) {
            f = runOnce(args(firstDir), "first frame drawn after");
            s = runOnce(args(secondDir), "first frame drawn after");
        } else {
            s = runOnce(args(secondDir), "first frame drawn after");
            f = runOnce(args(firstDir), "first frame drawn after");
        }
        firstFirst = !firstFirst;
        if (f.toReadySeconds <= 0 || s.toReadySeconds <= 0) {
            state.SkipWithError("a start did not report its first frame");
            break;
        }
        state.SetIterationTime(f.toReadySeconds);
        secondMs.push_back(s.toReadySeconds * 1000.0);
        ratios.push_back(f.toReadySeconds / s.toReadySeconds);
    }
    state.counters["second_ms"] = median(secondMs);
    state.counters["ratio"] = median(ratios);
    state.SetLabel("first start against a second start, with the Java VM");
    std::filesystem::remove_all(firstDir, ec);
    std::filesystem::remove_all(secondDir, ec);
}

} // namespace

BENCHMARK(BM_StartupToFirstFrame)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstStart)->Arg(1)->Arg(0)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareBaseline)->Arg(0)->Arg(1)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupPairedWithBare)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstStartPairedWithSecond)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
