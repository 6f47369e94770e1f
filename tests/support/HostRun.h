#pragma once
// Runs a command line of the rink-salon program (its stderr sent to a log file) and reads the log back.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace enginetest {

struct HostRun {
    int status = -1; // the exit code, or -1 when the program did not exit by itself
    std::string log;
    bool logHas(const std::string& text) const { return log.find(text) != std::string::npos; }
};

// `command` must send stderr to `logFile` itself (e.g. "... 2>" + logFile).
inline HostRun runLogged(const std::string& command, const std::string& logFile) {
    int raw = std::system(command.c_str());
    HostRun run;
    if (WIFEXITED(raw)) run.status = WEXITSTATUS(raw);
    std::ifstream in(logFile);
    std::stringstream text;
    text << in.rdbuf();
    run.log = text.str();
    return run;
}

} // namespace enginetest
