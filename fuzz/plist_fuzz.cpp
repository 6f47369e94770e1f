// XML property lists: as a dictionary and as an array, from memory and from a file, and written back.
#include "EngineFuzz.h"

#include "engine/base/Value.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto* files = engine::FileUtils::getInstance();
    engine::ValueMap map = files->getValueMapFromData(reinterpret_cast<const char*>(data), size);
    const std::string file = fuzzWriteInput("fuzz.plist", data, size);
    engine::ValueVector list = files->getValueVectorFromFile(file);
    engine::ValueMap fromFile = files->getValueMapFromFile(file);
    if (fromFile.size() != map.size()) abort(); // the same reader either way
    // What was read writes out and reads back with the same keys.
    if (!map.empty()) {
        const std::string out = fuzzFolder() + "out.plist";
        if (files->writeValueMapToFile(map, out)) {
            engine::ValueMap again = files->getValueMapFromFile(out);
            if (again.size() != map.size()) abort();
        }
    }
    size_t total = list.size();
    for (const auto& [key, value] : map)
        total += key.size() + value.asString().size() + static_cast<size_t>(value.asInt() & 1);
    return total == SIZE_MAX ? 1 : 0;
}
