// Start-up of the rink-salon program to its first drawn frame, headless, with and without the embedded
// Java VM. Each iteration starts the program (built beside this benchmark) for one frame and reads the
// time it reports from its own start to the end of the first frame ("first frame drawn after N ms").

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

std::string hostProgram() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return (exe.parent_path() / "rink-salon").string();
}

// Runs the host once; the reported first-frame time in seconds, or a negative value.
double runOnce(const std::string& cmd, double* wall) {
    auto begin = std::chrono::steady_clock::now();
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    double ms = -1;
    char line[1024];
    while (std::fgets(line, sizeof line, p)) {
        const char* at = std::strstr(line, "first frame drawn after ");
        if (at) ms = std::atof(at + std::strlen("first frame drawn after "));
    }
    int status = pclose(p);
    *wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    return status == 0 && ms >= 0 ? ms / 1000.0 : -1;
}

void BM_StartupToFirstFrame(benchmark::State& state) {
    bool java = state.range(0) != 0;
    std::string dir = (std::filesystem::temp_directory_path() / "rink-startup-bench").string();
    std::string cmd = hostProgram() + " --headless --frames 1 --writable-dir " + dir +
                      (java ? "" : " --no-java") + " 2>&1 >/dev/null";
    double wallTotal = 0;
    for (auto _ : state) {
        double wall = 0;
        double seconds = runOnce(cmd, &wall);
        if (seconds < 0) {
            state.SkipWithError("the host did not report a first frame");
            break;
        }
        state.SetIterationTime(seconds);
        wallTotal += wall;
    }
    state.counters["process_ms"] = benchmark::Counter(
        wallTotal * 1000.0 / static_cast<double>(state.iterations() ? state.iterations() : 1));
    state.SetLabel(java ? "with the Java VM" : "without the Java VM");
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
