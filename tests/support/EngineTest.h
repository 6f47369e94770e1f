#pragma once

#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <cctype>
#include <mutex>
#include <string>
#include <vector>

namespace enginetest {

// A test-name form of a case description ("hidden parent" -> "hidden_parent").
inline std::string caseName(const std::string& text) {
    std::string out;
    for (char c : text)
        out += (std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
    return out.empty() ? "case" : out;
}

// Names parameterised cases by their `what` and prints them the same way.
struct ByWhat {
    template <class P> std::string operator()(const ::testing::TestParamInfo<P>& info) const {
        return caseName(info.param.what);
    }
};

struct LogLine {
    engine::LogLevel level;
    std::string tag;
    std::string message;
    bool checked = false; // a contains() or count() of the test matched it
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
    // "Assert failed" lines no contains() or count() looked for.
    std::vector<std::string> uncheckedAsserts() const;

private:
    mutable std::mutex _mutex;
    mutable std::vector<LogLine> _lines;
    engine::LogSink _previous;
};

// Base fixture: a reset director with a context-less 640x960 view, a manual clock at a fixed time,
// a fresh temporary directory (the writable path is its "writable/" folder, with a fresh stored-settings
// database) and a captured log. Search paths and layout node kinds are put back afterwards. An
// "Assert failed" line fails the test unless the test looked for it (logs().contains or count).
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
    std::vector<std::string> _searchPaths;
    std::string _resourceRoot;
};

} // namespace enginetest
