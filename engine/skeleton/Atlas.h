#pragma once

#include "engine/base/RefPtr.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Texture2D;
}

namespace engine::skeleton {

enum class AtlasFormat { Alpha, Intensity, LuminanceAlpha, RGB565, RGBA4444, RGB888, RGBA8888 };
enum class AtlasFilter {
    Nearest,
    Linear,
    MipMap,
    MipMapNearestNearest,
    MipMapLinearNearest,
    MipMapNearestLinear,
    MipMapLinearLinear
};
enum class AtlasWrap { MirroredRepeat, ClampToEdge, Repeat };

// One image of an atlas. The renderer object is the page's texture (the page holds a reference).
class AtlasPage {
public:
    explicit AtlasPage(std::string pageName);
    ~AtlasPage();
    AtlasPage(const AtlasPage&) = delete;
    AtlasPage& operator=(const AtlasPage&) = delete;

    Texture2D* getRendererObject() const { return _rendererObject; }
    void setRendererObject(Texture2D* texture);

    std::string name;
    AtlasFormat format = AtlasFormat::RGBA8888;
    AtlasFilter minFilter = AtlasFilter::Linear;
    AtlasFilter magFilter = AtlasFilter::Linear;
    AtlasWrap uWrap = AtlasWrap::ClampToEdge;
    AtlasWrap vWrap = AtlasWrap::ClampToEdge;
    // Pixel size of the page image.
    int width = 0, height = 0;

private:
    RefPtr<Texture2D> _rendererObject;
};

// A named rectangle of a page. x, y count from the page's top left; width and height are the picture's size
// as drawn (a rotated region covers height x width pixels of the page, the picture turned 90 degrees
// clockwise). Texture coordinates run from (u, v) at the footprint's top left to (u2, v2) at its bottom
// right. A trimmed picture sits at (offsetX, offsetY) from the bottom left of its original size.
struct AtlasRegion {
    std::string name;
    AtlasPage* page = nullptr;
    int x = 0, y = 0, width = 0, height = 0;
    float u = 0, v = 0, u2 = 0, v2 = 0;
    float offsetX = 0, offsetY = 0;
    int originalWidth = 0, originalHeight = 0;
    bool rotate = false;
    int index = -1;
};

class Atlas {
public:
    // Reads an atlas file (JSON, see docs/asset-formats.md) and loads its page images through the texture
    // cache, looked up next to the atlas first. None (logged) for a missing, malformed or truncated file.
    static std::unique_ptr<Atlas> createFromFile(const std::string& atlasFile);
    // The same from text; page images are looked up in dir first.
    static std::unique_ptr<Atlas> createFromData(const std::string& text, const std::string& dir,
                                                 const std::string& sourceName);
    ~Atlas();

    AtlasRegion* findRegion(const std::string& name) const;
    const std::vector<std::unique_ptr<AtlasPage>>& getPages() const { return _pages; }
    AtlasPage* getFirstPage() const { return _pages.empty() ? nullptr : _pages.front().get(); }
    const std::vector<std::unique_ptr<AtlasRegion>>& getRegions() const { return _regions; }
    // A new page owned by the atlas, after the file's pages.
    AtlasPage* createPage(const std::string& name);

private:
    Atlas() = default;
    std::vector<std::unique_ptr<AtlasPage>> _pages;
    std::vector<std::unique_ptr<AtlasRegion>> _regions;
};

} // namespace engine::skeleton
