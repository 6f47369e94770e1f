/*
 * Turns a JSON atlas description into pages, each with an optional texture, and named regions with
 * texture coordinates. createFromFile() reads the text and finds its folder; createFromData() then
 * handles each page in turn, first its image and size, then the regions that depend on that size.
 * A missing image is logged and tolerated if the description gives the page's size, while
 * malformed pages or regions discard the whole atlas and return null. The atlas owns pages and
 * regions, and a region refers to its page by plain pointer.
 */
#include "engine/skeleton/Atlas.h"

#include "engine/animation/JsonFields.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

#include <unordered_set>

namespace engine::skeleton {

using namespace engine::jsonfields;

namespace {

const char* const kTag = "skeleton";

// The position in the table becomes the enum value, so each name table must keep the order of its
// enum. Without a match *out is untouched and the field keeps its earlier value.
template <class E, size_t N> bool parseName(const std::string& text, const char* const (&names)[N], E* out) {
    for (size_t i = 0; i < N; ++i)
        if (text == names[i]) {
            *out = static_cast<E>(i);
            return true;
        }
    return false;
}

const char* const kFormatNames[] = {"Alpha",    "Intensity", "LuminanceAlpha", "RGB565",
                                    "RGBA4444", "RGB888",    "RGBA8888"};
const char* const kFilterNames[] = {"Nearest",
                                    "Linear",
                                    "MipMap",
                                    "MipMapNearestNearest",
                                    "MipMapLinearNearest",
                                    "MipMapNearestLinear",
                                    "MipMapLinearLinear"};
const char* const kWrapNames[] = {"MirroredRepeat", "ClampToEdge", "Repeat"};

unsigned glFilter(AtlasFilter f) {
    switch (f) {
    case AtlasFilter::Nearest:
        return gl::NEAREST;
    case AtlasFilter::Linear:
        return gl::LINEAR;
    // Plain MipMap means the same as MipMapLinearLinear.
    case AtlasFilter::MipMap:
        return gl::LINEAR_MIPMAP_LINEAR;
    case AtlasFilter::MipMapNearestNearest:
        return gl::NEAREST_MIPMAP_NEAREST;
    case AtlasFilter::MipMapLinearNearest:
        return gl::LINEAR_MIPMAP_NEAREST;
    case AtlasFilter::MipMapNearestLinear:
        return gl::NEAREST_MIPMAP_LINEAR;
    case AtlasFilter::MipMapLinearLinear:
        return gl::LINEAR_MIPMAP_LINEAR;
    }
    return gl::LINEAR;
}

unsigned glWrap(AtlasWrap w) {
    switch (w) {
    case AtlasWrap::MirroredRepeat:
        return gl::MIRRORED_REPEAT;
    case AtlasWrap::Repeat:
        return gl::REPEAT;
    case AtlasWrap::ClampToEdge:
        return gl::CLAMP_TO_EDGE;
    }
    return gl::CLAMP_TO_EDGE;
}

std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    // The slash is kept so that a file name can be appended directly: "a/b/x.atlas" gives "a/b/",
    // and "x.atlas" gives an empty folder.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

Texture2D* loadPageTexture(const std::string& dir, const std::string& image) {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    if (!cache || image.empty()) return nullptr;
    FileUtils* fu = FileUtils::getInstance();
    std::string path = dir + image;
    // The image is looked for beside the atlas first, then by its bare name through the file
    // search.
    if (dir.empty() || !fu->isFileExist(path)) path = image;
    if (!fu->isFileExist(path)) return nullptr;
    return cache->addImage(path);
}

void applyTextureParameters(const AtlasPage& page, Texture2D* texture) {
    Texture2D::TexParams params;
    params.minFilter = glFilter(page.minFilter);
    // OpenGL has no mipmap filters for magnification, so everything but Nearest becomes linear.
    params.magFilter = page.magFilter == AtlasFilter::Nearest ? gl::NEAREST : gl::LINEAR;
    params.wrapS = glWrap(page.uWrap);
    params.wrapT = glWrap(page.vWrap);
    bool mipmapped = page.minFilter != AtlasFilter::Nearest && page.minFilter != AtlasFilter::Linear;
    // A mipmap filter on a texture without mipmap levels makes it incomplete in OpenGL, so it
    // falls back to linear if they cannot be generated. Existing levels are not built again.
    if (mipmapped && !texture->hasMipmaps() && !texture->generateMipmap()) params.minFilter = gl::LINEAR;
    texture->setTexParameters(params);
}

} // namespace

AtlasPage::AtlasPage(std::string pageName) : name(std::move(pageName)) {}

AtlasPage::~AtlasPage() = default;

void AtlasPage::setRendererObject(Texture2D* texture) {
    if (texture == _rendererObject) return;
    _rendererObject = texture;
}

Atlas::~Atlas() = default;

std::unique_ptr<Atlas> Atlas::createFromFile(const std::string& atlasFile) {
    FileUtils* fu = FileUtils::getInstance();
    if (atlasFile.empty() || !fu->isFileExist(atlasFile)) {
        logMessage(LogLevel::Error, kTag, "Atlas file not found: %s", atlasFile.c_str());
        return nullptr;
    }
    std::string text = fu->getStringFromFile(atlasFile);
    // The folder comes from the resolved path, so page images are sought where the atlas was
    // actually found.
    std::string full = fu->fullPathForFilename(atlasFile);
    return createFromData(text, folderOf(full), atlasFile);
}

std::unique_ptr<Atlas> Atlas::createFromData(const std::string& text, const std::string& dir,
                                             const std::string& sourceName) {
    Json doc = parse(text);
    const Json* pages = member(doc, "pages");
    if (doc.is_discarded() || !pages || !pages->is_array() || pages->empty()) {
        logMessage(LogLevel::Error, kTag, "Malformed atlas file: %s", sourceName.c_str());
        return nullptr;
    }
    std::unique_ptr<Atlas> atlas(new Atlas());
    // Shared by all pages, because findRegion() looks names up across the whole atlas.
    std::unordered_set<std::string> names;
    for (const Json& p : *pages) {
        std::string image = getString(p, "image");
        if (image.empty()) {
            logMessage(LogLevel::Error, kTag, "Malformed atlas file %s: a page without an image",
                       sourceName.c_str());
            return nullptr;
        }
        auto page = std::make_unique<AtlasPage>(image);
        // An absent key is silently accepted; an unknown value only warns. The fallback text is
        // for the message alone and sets nothing: the value used is the one the field already
        // holds, so the two must agree.
        auto option = [&](const char* key, auto& known, auto* field, const char* fallback) {
            if (has(p, key) && !parseName(getString(p, key), known, field))
                logMessage(LogLevel::Warn, kTag, "Atlas %s: unknown %s, %s used", sourceName.c_str(), key,
                           fallback);
        };
        option("format", kFormatNames, &page->format, "RGBA8888");
        option("minFilter", kFilterNames, &page->minFilter, "Linear");
        option("magFilter", kFilterNames, &page->magFilter, "Linear");
        option("wrapU", kWrapNames, &page->uWrap, "ClampToEdge");
        option("wrapV", kWrapNames, &page->vWrap, "ClampToEdge");
        page->width = getInt(p, "width", 0);
        page->height = getInt(p, "height", 0);

        Texture2D* texture = loadPageTexture(dir, image);
        if (texture) {
            applyTextureParameters(*page, texture);
            page->setRendererObject(texture);
            int tw = texture->getPixelsWide(), th = texture->getPixelsHigh();
            // A declared size of 0 means not given and causes no warning.
            if ((page->width && page->width != tw) || (page->height && page->height != th))
                logMessage(LogLevel::Warn, kTag, "Atlas %s: page %s is %dx%d, the image %dx%d",
                           sourceName.c_str(), image.c_str(), page->width, page->height, tw, th);
            // The real image size replaces the declared one, because the texture coordinates below
            // are divided by it.
            page->width = tw;
            page->height = th;
        } else {
            logMessage(LogLevel::Error, kTag, "Atlas %s: page image %s cannot be loaded", sourceName.c_str(),
                       image.c_str());
        }
        // Reached without a size when the image is missing and the description gives none. Going
        // on would divide by zero.
        if (page->width <= 0 || page->height <= 0) {
            logMessage(LogLevel::Error, kTag, "Malformed atlas file %s: page %s has no size",
                       sourceName.c_str(), image.c_str());
            return nullptr;
        }

        for (const Json& r : getArray(p, "regions")) {
            auto region = std::make_unique<AtlasRegion>();
            region->name = getString(r, "name");
            // Stays valid when the page is moved into the atlas later: the unique_ptr moves, the
            // page object does not.
            region->page = page.get();
            region->x = getInt(r, "x", 0);
            region->y = getInt(r, "y", 0);
            region->width = getInt(r, "width", 0);
            region->height = getInt(r, "height", 0);
            region->rotate = getBool(r, "rotate", false);
            // A region lies on its page: no side or corner beyond what a texture can hold.
            constexpr int kMaxSide = 16384;
            // These bounds also keep the sums below within int: the largest corner is 16384 +
            // 16384 = 32768.
            if (region->name.empty() || region->width <= 0 || region->height <= 0 || region->x < 0 ||
                region->y < 0 || region->width > kMaxSide || region->height > kMaxSide ||
                region->x > kMaxSide || region->y > kMaxSide) {
                logMessage(LogLevel::Error, kTag, "Malformed atlas file %s: bad region \"%s\"",
                           sourceName.c_str(), region->name.c_str());
                return nullptr;
            }
            // The duplicate is still stored, but findRegion() stops at the earlier one.
            if (!names.insert(region->name).second)
                logMessage(LogLevel::Warn, kTag, "Atlas %s: region %s given twice, the first is used",
                           sourceName.c_str(), region->name.c_str());
            // Width and height describe the unrotated region; on the page a rotated one takes them
            // swapped, so 40x20 covers 20 across and 40 down.
            int footW = region->rotate ? region->height : region->width;
            int footH = region->rotate ? region->width : region->height;
            // Only a warning: the region is kept, with u2 or v2 above 1.
            if (region->x + footW > page->width || region->y + footH > page->height)
                logMessage(LogLevel::Warn, kTag, "Atlas %s: region %s reaches outside its page",
                           sourceName.c_str(), region->name.c_str());
            // On a 256x128 page, a 20x40 footprint at (64, 32) gives u = 0.25, v = 0.25, u2 =
            // 84/256 = 0.328 and v2 = 72/128 = 0.5625.
            region->u = static_cast<float>(region->x) / page->width;
            region->v = static_cast<float>(region->y) / page->height;
            region->u2 = static_cast<float>(region->x + footW) / page->width;
            region->v2 = static_cast<float>(region->y + footH) / page->height;
            // Without an original size the region counts as untrimmed. The defaults are the
            // unrotated width and height, not the footprint.
            region->originalWidth = getInt(r, "originalWidth", region->width);
            region->originalHeight = getInt(r, "originalHeight", region->height);
            region->offsetX = getFloat(r, "offsetX", 0);
            region->offsetY = getFloat(r, "offsetY", 0);
            region->index = getInt(r, "index", -1);
            atlas->_regions.push_back(std::move(region));
        }
        atlas->_pages.push_back(std::move(page));
    }
    return atlas;
}

// Walks the regions in file order and returns the first match or null. The atlas keeps ownership,
// so the pointer must not outlive it.
AtlasRegion* Atlas::findRegion(const std::string& name) const {
    for (const auto& r : _regions)
        if (r->name == name) return r.get();
    return nullptr;
}

AtlasPage* Atlas::createPage(const std::string& name) {
    // The page starts without a texture, and an existing name is not checked for. Each page has
    // its own allocation, so the returned pointer survives later growth of the vector.
    _pages.push_back(std::make_unique<AtlasPage>(name));
    return _pages.back().get();
}

} // namespace engine::skeleton
