/*
 * Collects frame times per page and the peak of texture memory, and logs both on request. frame
 * and textures only gather; report sorts copies, so it can run at any time and collecting can go
 * on afterwards.
 */
#include "FrameStats.h"

#include "engine/base/Log.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace host {

namespace {
constexpr double kBudgetMs = 1000.0 / 60.0;

std::string demangled(const char* name) {
    int status = 0;
    // The demangler allocates its result with malloc, hence free as the deleter. On failure the
    // raw name is used.
    std::unique_ptr<char, void (*)(void*)> text(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && text ? std::string(text.get()) : std::string(name);
}
} // namespace

std::string FrameStats::pageName(engine::Scene* running) {
    if (!running) return "no scene";
    const auto& children = running->getChildren();
    // The scene's first child stands for the page, or the scene itself when it has no children;
    // typeid on the reference gives the object's actual class.
    engine::Node* page = children.empty() ? static_cast<engine::Node*>(running) : children.front();
    return demangled(typeid(*page).name());
}

void FrameStats::frame(engine::Scene* running, double milliseconds) {
    _times[pageName(running)].push_back(milliseconds);
}

void FrameStats::textures(const engine::TextureCache* cache) {
    if (!cache) return;
    size_t count = 0;
    size_t bytes = cache->getCachedBytes(&count);
    if (bytes > _textureBytes) {
        // The count belongs to the moment of most bytes; it is not a peak of its own.
        _textureBytes = bytes;
        _textureCount = count;
    }
}

void FrameStats::report() const {
    for (const auto& [page, times] : _times) {
        std::vector<double> sorted = times;
        std::sort(sorted.begin(), sorted.end());
        // An entry exists only once a time was added, so the list is not empty. With 200 frames
        // the median is index 100 and p99 is index 198; with one frame both are that frame.
        double median = sorted[sorted.size() / 2];
        double p99 = sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
        engine::logMessage(engine::LogLevel::Info, "frames",
                           "%s: %zu frames, median %.2f ms, p99 %.2f ms (%.0f %% of a 60 Hz frame)",
                           page.c_str(), sorted.size(), median, p99, 100.0 * p99 / kBudgetMs);
    }
    engine::logMessage(engine::LogLevel::Info, "frames", "decoded textures at their peak: %zu in %zu KB",
                       _textureCount, _textureBytes / 1024);
}

} // namespace host
