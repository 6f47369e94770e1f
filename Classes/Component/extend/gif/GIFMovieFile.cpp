/*
 * Loads a GIFMovie from a path: the bytes are read whole, decoded by initWithData and freed on
 * return; a failed load deletes the new object.
 */
#include "Component/extend/gif/GIFMovie.h"

#include "engine/platform/FileUtils.h"

GIFMovie* GIFMovie::create(const char* path) {
    auto* movie = new GIFMovie();
    if (!movie->init(path)) {
        delete movie;
        return nullptr;
    }
    return movie;
}

bool GIFMovie::init(const char* path) {
    if (!path) return false;
    std::vector<uint8_t> bytes = engine::FileUtils::getInstance()->getDataFromFile(path);
    if (bytes.empty()) return false;
    return initWithData(bytes.data(), bytes.size());
}
