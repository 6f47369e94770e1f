/*
 * Formats log lines and hands each one to stderr and to an optional sink. The variadic entry
 * points end in logMessageV, which formats before taking the lock and then writes while holding
 * it, so lines from different threads don't mix. The same lock guards the sink and the stderr
 * level.
 */
#include "engine/base/Log.h"

#include <cstdio>
#include <mutex>
#include <vector>

namespace engine {

namespace {
// Never destroyed: worker and audio threads may log while the process's static destructors run.
std::mutex& logMutex() {
    static auto* m = new std::mutex();
    return *m;
}
LogSink& sinkSlot() {
    // Starts empty, so the sink is skipped until setLogSink installs one.
    static auto* s = new LogSink();
    return *s;
}
LogLevel g_stderrLevel = LogLevel::Debug;

const char* levelName(LogLevel level) {
    switch (level) {
    case LogLevel::Verbose:
        return "V";
    case LogLevel::Debug:
        return "D";
    case LogLevel::Info:
        return "I";
    case LogLevel::Warn:
        return "W";
    case LogLevel::Error:
        return "E";
    }
    return "?";
}
} // namespace

void logMessageV(LogLevel level, const char* tag, const char* fmt, va_list args) {
    // Measuring uses up a va_list, so the first pass runs on a copy and args stays usable for the
    // second.
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string text;
    if (n > 0) {
        // One extra byte for the terminator: "abc" gives n = 3 and a buffer of 4, of which 3 are
        // kept.
        std::vector<char> buf(static_cast<size_t>(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), fmt, args);
        text.assign(buf.data(), static_cast<size_t>(n));
    }
    std::lock_guard<std::mutex> lock(logMutex());
    if (level >= g_stderrLevel)
        std::fprintf(stderr, "%s/%s: %s\n", levelName(level), tag ? tag : "", text.c_str());
    // The lock isn't recursive and is held during this call, so a sink must not log or replace
    // itself.
    if (sinkSlot()) sinkSlot()(level, tag ? tag : "", text);
}

void logMessage(LogLevel level, const char* tag, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    logMessageV(level, tag, fmt, args);
    va_end(args);
}

void log(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    logMessageV(LogLevel::Debug, "engine", fmt, args);
    va_end(args);
}

LogSink setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(logMutex());
    LogSink old = std::move(sinkSlot());
    sinkSlot() = std::move(sink);
    return old;
}

void setLogStderrLevel(LogLevel level) {
    std::lock_guard<std::mutex> lock(logMutex());
    g_stderrLevel = level;
}

void assertFailed(const char* message, const char* file, const char* function, int line) {
    logMessage(LogLevel::Error, "engine", "Assert failed: %s", message ? message : "");
    logMessage(LogLevel::Error, "assert", "%s function:%s line:%d", file, function, line);
}

} // namespace engine
