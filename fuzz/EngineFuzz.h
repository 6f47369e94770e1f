#pragma once

// Fuzz targets that read through the engine's file utilities: the input becomes a file of a fixed name in a
// folder of this process, the only search path. Including this defines the targets' initialisation.

#include "FuzzSupport.h"

#include "engine/platform/FileUtils.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

inline const std::string& fuzzFolder() {
    static const std::string dir = [] {
        std::string d = "/tmp/rink-fuzz-" + std::to_string(getpid());
        engine::FileUtils::getInstance()->createDirectory(d);
        engine::FileUtils::getInstance()->setSearchPaths({d});
        return d + "/";
    }();
    return dir;
}

// Writes the input to `name` in the fuzz folder; the name to open it by.
inline std::string fuzzWriteInput(const std::string& name, const uint8_t* data, size_t size) {
    const std::string path = fuzzFolder() + name;
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) abort();
    if (size && fwrite(data, 1, size, f) != size) abort();
    fclose(f);
    engine::FileUtils::getInstance()->purgeCachedEntries();
    return name;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzInstallLogSink();
    fuzzFolder();
    return 0;
}
