// Start-up of the rink-salon program to its first finished frame, headless, with and without the embedded
// Java VM, beside a baseline of the same work done bare (startup_baseline: an EGL context with one cleared
// and finished frame, and the Java VM started on the same jar). Each iteration starts the program (built
// beside this benchmark) and times it from just before the exec to the moment its line saying the frame is
// done arrives on the pipe ("first frame drawn after N ms" from the host, "baseline ready" from the
// baseline), so loading and linking the program and its libraries are inside the time. `host_ms` is what
// the host measures itself (from its construction in main), `process_ms` the whole run, exit included.
// BM_LongRunPeakMemory runs the host headless for 600 and for 6,000 frames of the title page and reports
// the peak resident memory of each run: a run ten times as long should peak at about the same.
// BM_StartupPairedWithBare runs the game and the baseline in alternation and gives the ratio of each pair.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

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
    int fds[2];
    if (pipe(fds) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    using clock = std::chrono::steady_clock;
    const auto begin = clock::now();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return run;
    }
    FILE* out = fdopen(fds[0], "r");
    char line[2048];
    double ready = -1;
    while (out && std::fgets(line, sizeof line, out)) {
        const char* at = std::strstr(line, readyText);
        if (!at || ready >= 0) continue;
        ready = std::chrono::duration<double>(clock::now() - begin).count();
        const char* figure = at + std::strlen(readyText);
        if (*figure == ' ' || std::isdigit(static_cast<unsigned char>(*figure)))
            run.hostMs = std::atof(figure);
    }
    if (out) std::fclose(out);
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    run.processSeconds = std::chrono::duration<double>(clock::now() - begin).count();
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) run.toReadySeconds = ready;
    return run;
}

void report(benchmark::State& state, const std::vector<std::string>& args, const char* readyText) {
    double processTotal = 0, hostTotal = 0;
    int hostCount = 0;
    for (auto _ : state) {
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

void BM_StartupToFirstFrame(benchmark::State& state) {
    const bool java = state.range(0) != 0;
    const std::string dir = freshDir();
    std::vector<std::string> args = {besideMe("rink-salon"), "--headless", "--frames", "1",
                                     "--writable-dir",       dir};
    if (!java) args.push_back("--no-java");
    report(state, args, "first frame drawn after");
    state.SetLabel(java ? "with the Java VM" : "without the Java VM");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

// The same work bare: an EGL context and one finished frame, with and without starting the Java VM.
void BM_BareBaseline(benchmark::State& state) {
    const bool java = state.range(0) != 0;
    std::vector<std::string> args = {besideMe("startup_baseline")};
    if (java) args.push_back(besideMe("../lib/rink-salon.jar"));
    report(state, args, "baseline ready");
    state.SetLabel(java ? "EGL context and the Java VM" : "EGL context only");
}

// The game with the Java VM and the bare EGL frame with the Java VM in alternation (the order swapped each
// pair), so both see the same load: the iteration time is the game's, `bare_ms` the bare run's median and
// `ratio` the median of the pairs' ratios (game over bare).
void BM_StartupPairedWithBare(benchmark::State& state) {
    const std::string dir = freshDir();
    const std::vector<std::string> game = {besideMe("rink-salon"), "--headless", "--frames", "1",
                                           "--writable-dir",       dir};
    const std::vector<std::string> bare = {besideMe("startup_baseline"), besideMe("../lib/rink-salon.jar")};
    runOnce(game, "first frame drawn after"); // the first start, not timed
    std::vector<double> bareMs, ratios;
    bool gameFirst = false;
    for (auto _ : state) {
        Run g, b;
        if (gameFirst) {
            g = runOnce(game, "first frame drawn after");
            b = runOnce(bare, "baseline ready");
        } else {
            b = runOnce(bare, "baseline ready");
            g = runOnce(game, "first frame drawn after");
        }
        gameFirst = !gameFirst;
        if (g.toReadySeconds <= 0 || b.toReadySeconds <= 0) {
            state.SkipWithError("a program did not report its first frame");
            break;
        }
        state.SetIterationTime(g.toReadySeconds);
        bareMs.push_back(b.toReadySeconds * 1000.0);
        ratios.push_back(g.toReadySeconds / b.toReadySeconds);
    }
    auto median = [](std::vector<double> v) {
        if (v.empty()) return 0.0;
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    };
    state.counters["bare_ms"] = median(bareMs);
    state.counters["ratio"] = median(ratios);
    state.SetLabel("with the Java VM, against the bare EGL frame and Java VM");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

// Memory of a long headless run (no Java VM, the title page idling): the peak for the frame count given.
void BM_LongRunPeakMemory(benchmark::State& state) {
    const std::string dir = freshDir();
    const std::string frames = std::to_string(state.range(0));
    const std::vector<std::string> args = {
        besideMe("rink-salon"), "--headless", "--no-java", "--frames", frames, "--writable-dir", dir};
    const std::string done = "ran " + frames + " frames";
    double peak = 0;
    for (auto _ : state) {
        const Run r = runOnce(args, done.c_str());
        if (r.toReadySeconds < 0) {
            state.SkipWithError("the run did not finish");
            break;
        }
        state.SetIterationTime(r.processSeconds);
        peak = std::max(peak, r.peakMiB);
    }
    state.counters["peak_MiB"] = peak;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

} // namespace

BENCHMARK(BM_StartupToFirstFrame)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareBaseline)->Arg(0)->Arg(1)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupPairedWithBare)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongRunPeakMemory)
    ->Arg(600)
    ->Arg(6000)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
