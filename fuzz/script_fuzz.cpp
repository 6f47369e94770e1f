// The host's input scripts: parsed, then played through to the last frame.
#include "FuzzSupport.h"

#include "app/InputScript.h"

#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzInstallLogSink();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    host::InputScript script;
    script.parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz");
    // Events come in frame order.
    int last = -1;
    for (const auto& e : script.events()) {
        if (e.frame < last || e.frame < 0) abort();
        last = e.frame;
    }
    size_t played = 0;
    script.play(script.lastFrame(), [&](const host::ScriptEvent&) { ++played; });
    if (played != script.events().size()) abort();
    return 0;
}
