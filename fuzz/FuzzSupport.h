#pragma once

// Shared set-up of the fuzz targets: quiet logging, and an engine assertion counts as a crash.

#include "engine/base/Log.h"

#include <cstdio>
#include <cstdlib>
#include <string>

inline void fuzzInstallLogSink() {
    engine::setLogStderrLevel(engine::LogLevel::Error);
    engine::setLogSink([](engine::LogLevel, const std::string&, const std::string& message) {
        if (message.rfind("Assert failed", 0) == 0) {
            fprintf(stderr, "%s\n", message.c_str());
            abort();
        }
    });
}
