// A program run by a benchmark to its end: its stdout and stderr read line by line, its exit status and the
// peak resident size the kernel gives for it (`wait4`).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace bench {

struct ChildRun {
    bool started = false;
    bool exitedZero = false;
    double peakMiB = -1; // the largest resident size the process reached
};

// A program of this build's bin folder, or of the one RINK_PROGRAM_DIR names (another build's bin folder,
// to measure it beside this one).
inline std::string besideMe(const char* name) {
    if (const char* dir = std::getenv("RINK_PROGRAM_DIR"); dir && *dir)
        return (std::filesystem::path(dir) / name).string();
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return (exe.parent_path() / name).string();
}

// Starts args[0] with args, calls onLine for every line it prints (stdout and stderr) and waits for it.
inline ChildRun runChild(const std::vector<std::string>& args,
                         const std::function<void(const char*)>& onLine) {
    ChildRun run;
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
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return run;
    }
    run.started = true;
    FILE* out = fdopen(fds[0], "r");
    char line[4096];
    while (out && std::fgets(line, sizeof line, out))
        onLine(line);
    if (out) std::fclose(out);
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    run.exitedZero = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

} // namespace bench
