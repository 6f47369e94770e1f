#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/renderer/RenderTypes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Image;

// A GL texture. Its content size is in pixels (one point is one pixel). Without a GL context the texture
// keeps its sizes but has no GL name (0), and draws nothing.
class Texture2D : public Ref {
public:
    enum class PixelFormat { RGBA8888, RGB888, A8, DEFAULT = RGBA8888 };

    struct TexParams {
        unsigned minFilter = gl::LINEAR;
        unsigned magFilter = gl::LINEAR;
        unsigned wrapS = gl::CLAMP_TO_EDGE;
        unsigned wrapT = gl::CLAMP_TO_EDGE;
    };

    Texture2D();
    ~Texture2D() override;

    bool initWithImage(Image* image);
    // The same texture made a band of rows at a time (a picture too large for one frame's uploads):
    // initForImageRows makes its storage with no pixels yet, uploadImageRows sends the image's rows
    // [first, first + count). Opaque once every row sent was.
    bool initForImageRows(const Image* image);
    bool uploadImageRows(const Image* image, int first, int count);
    // Pixels rows top first; RGBA8888 (4 bytes a pixel), RGB888 (3) or A8 (1). False (logged) when the data
    // is shorter than the size needs or the size is refused.
    bool initWithData(const void* data, size_t dataLen, PixelFormat format, int pixelsWide, int pixelsHigh,
                      const Size& contentSize);
    // Re-uploads pixels of the same size and format.
    bool updateWithData(const void* data, int offsetX, int offsetY, int width, int height);

    // Makes the pixels (rows top first, in the format given) when the GL name is first asked for: a texture
    // that is never drawn never makes them. A source giving fewer bytes than the size needs leaves the
    // texture transparent (logged). A remakeable texture keeps its source, so that releasePixels() can
    // give its pixels back and the next use makes them again.
    using PixelSource = std::function<std::vector<uint8_t>()>;
    bool initDeferred(PixelFormat format, int pixelsWide, int pixelsHigh, const Size& contentSize,
                      PixelSource source, bool remakeable = false);
    // Whether the pixels are still to be made.
    bool isDeferred() const { return _pending; }
    bool isRemakeable() const { return _remakeable; }
    // Deletes the GL texture of a remakeable one whose pixels are made (false for any other texture).
    bool releasePixels();

    // The GL name; makes deferred pixels first.
    unsigned getName() const {
        if (_pending) const_cast<Texture2D*>(this)->makeDeferred();
        return _name;
    }
    int getPixelsWide() const { return _pixelsWide; }
    int getPixelsHigh() const { return _pixelsHigh; }
    PixelFormat getPixelFormat() const { return _format; }
    Size getContentSize() const { return _contentSize; }
    const Size& getContentSizeInPixels() const { return _contentSize; }
    float getMaxS() const { return _maxS; }
    float getMaxT() const { return _maxT; }
    bool hasPremultipliedAlpha() const { return _premultipliedAlpha; }
    void setPremultipliedAlpha(bool p) { _premultipliedAlpha = p; }
    bool hasMipmaps() const { return _hasMipmaps; }
    bool hasAlpha() const { return _hasAlpha; }
    // Every pixel fully opaque (no alpha channel, or one that is 255 throughout).
    bool isOpaque() const { return _opaque; }
    // Every pixel of no colour and no alpha (a picture that draws nothing under alpha blending).
    bool isClear() const { return _clear; }
    // For a render target's texture: whether what the renderer has executed so far left it clear (its last
    // colour clear was to no colour and no alpha, and nothing was drawn into it since).
    bool isTargetClear() const { return _targetClear; }
    void setTargetClear(bool clear) { _targetClear = clear; }

    // Linear ("anti-aliased") or nearest ("aliased") filtering; keeps a mipmap filter when there are mipmaps.
    void setAntiAliasTexParameters();
    void setAliasTexParameters();
    void setTexParameters(const TexParams& params);
    const TexParams& getTexParameters() const { return _params; }
    // For the renderer, with the texture bound: samples nearest (true) or by the parameters (false).
    void setSampledNearest(bool nearest);
    // Builds the mipmap chain. Only for power-of-two sizes; otherwise logged and refused.
    bool generateMipmap();

    static bool isPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

    // Key under which the texture cache holds it ("" when not cached).
    const std::string& getPath() const { return _path; }
    void setPath(const std::string& path) { _path = path; }

    // Adopts a GL texture made elsewhere (render textures); the texture deletes it.
    bool initWithGLName(unsigned name, int pixelsWide, int pixelsHigh, PixelFormat format);

    // A 1x1 opaque white texture (for untextured quads); shared, never released.
    static Texture2D* getWhiteTexture();

protected:
    void applyParams();
    bool initFromImage(const Image* image, bool withPixels);
    void releaseGL();
    void makeDeferred();
    // No GL texture, no pending pixels, these sizes.
    void resetTo(PixelFormat format, int pixelsWide, int pixelsHigh, const Size& contentSize);

    unsigned _name = 0;
    int _pixelsWide = 0, _pixelsHigh = 0;
    PixelFormat _format = PixelFormat::RGBA8888;
    Size _contentSize;
    float _maxS = 1, _maxT = 1;
    bool _premultipliedAlpha = false;
    bool _hasMipmaps = false;
    bool _hasAlpha = true;
    bool _opaque = false;
    bool _clear = false;
    bool _targetClear = false;
    TexParams _params;
    bool _sampledNearest = false; // the GL filters are nearest for the renderer, whatever _params say
    std::string _path;
    PixelSource _source;
    bool _pending = false;    // the pixels are to be made from _source
    bool _remakeable = false; // _source stays after they are made
};

} // namespace engine
