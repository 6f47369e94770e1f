#pragma once

#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace enginetest {

struct LogLine {
    engine::LogLevel level;
    std::string tag;
    std::string message;
};

// Collects log lines while alive.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    std::vector<LogLine> lines() const;
    bool contains(const std::string& text) const;
    size_t count(const std::string& text) const;
    void clear();

private:
    mutable std::mutex _mutex;
    std::vector<LogLine> _lines;
    engine::LogSink _previous;
};

// Base fixture: a reset director with a context-less 640x960 view, a manual clock at a fixed time,
// a fresh temporary directory (the writable path is its "writable/" folder, with a fresh stored-settings
// database) and a captured log.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Fresh per test; removed afterwards.
    const std::string& tempDir() const { return _tempDir; }
    LogCapture& logs() { return *_logs; }
    static constexpr long long kStartTime = 1767225600; // 2026-01-01 00:00:00 UTC

private:
    std::string _tempDir;
    std::unique_ptr<LogCapture> _logs;
};

} // namespace enginetest
