#pragma once

#include <cstdarg>
#include <functional>
#include <string>

namespace engine {

enum class LogLevel { Verbose, Debug, Info, Warn, Error };

// One log function for the whole engine and game. Lines go to stderr and to an optional sink (tests capture
// it).
void logMessage(LogLevel level, const char* tag, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
void logMessageV(LogLevel level, const char* tag, const char* fmt, va_list args);

// The engine's plain log line (debug level, tag "engine").
void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

using LogSink = std::function<void(LogLevel, const std::string& tag, const std::string& message)>;
// Replaces the sink; returns the previous one. The sink is called under a lock, from any thread.
LogSink setLogSink(LogSink sink);
// Lines below this level are dropped from stderr (the sink still sees them).
void setLogStderrLevel(LogLevel level);

// Assertion that logs and carries on: "Assert failed: <message>" plus the source place at error level.
void assertFailed(const char* message, const char* file, const char* function, int line);

} // namespace engine

#define ENGINE_ASSERT(cond, msg)                                                                             \
    do {                                                                                                     \
        if (!(cond)) ::engine::assertFailed((msg), __FILE__, __func__, __LINE__);                            \
    } while (0)
