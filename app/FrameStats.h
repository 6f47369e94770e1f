#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace engine {
class Scene;
class TextureCache;
} // namespace engine

namespace host {

// What a headless run measures of its frames: the time of each step by the page on screen (the class of
// the running scene's first child) and the decoded textures the cache holds at their peak. `report()`
// logs one line per page and one for the textures.
class FrameStats {
public:
    void frame(engine::Scene* running, double milliseconds);
    void textures(const engine::TextureCache* cache);
    void report() const;

    static std::string pageName(engine::Scene* running);

private:
    std::map<std::string, std::vector<double>> _times;
    size_t _textureBytes = 0;
    size_t _textureCount = 0;
};

} // namespace host
