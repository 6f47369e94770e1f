// File access of the table reader, kept apart from the grammar so the grammar builds without the engine's
// file layer.
#include "utils/CSVParse.h"
#include "utils/SecretUtility.h"

#include "engine/platform/FileUtils.h"

#include <new>

CSVParse* CSVParse::create(const char* path, bool scrambled) {
    auto* csv = new (std::nothrow) CSVParse();
    if (csv && csv->loadFile(path, scrambled)) {
        csv->autorelease();
        return csv;
    }
    delete csv;
    return nullptr;
}

bool CSVParse::loadFile(const char* path, bool scrambled) {
    const std::string name = path ? path : "";
    std::vector<uint8_t> bytes;
    if (!name.empty()) {
        if (scrambled) {
            bytes = SecretUtility::encryptFile(name);
        } else {
            auto* files = engine::FileUtils::getInstance();
            std::string fullPath = files->fullPathForFilename(name);
            bytes = files->getDataFromFile(fullPath.empty() ? name : fullPath);
        }
    }
    return loadData(reinterpret_cast<const char*>(bytes.data()), bytes.size(), name.c_str());
}
