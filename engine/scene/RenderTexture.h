#pragma once

#include "engine/base/RefPtr.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Node.h"

#include <functional>
#include <string>

namespace engine {

class Sprite;

// An offscreen target: a texture of a pixel size (RGBA 8888 by default), optionally with a depth-stencil
// buffer. Whatever is visited between begin() and end() draws into it, one point to one pixel from the
// bottom left, when the renderer renders (render() draws at once). Its display sprite is its child,
// anchored in the middle at the node's origin, and flipped vertically (GL rows count from the bottom).
class RenderTexture : public Node {
public:
    // depthStencilFormat: 0 for none, gl::DEPTH24_STENCIL8 for a packed 24-bit depth and 8-bit stencil.
    // None (logged) for a size that is not possible.
    static RenderTexture* create(int width, int height,
                                 Texture2D::PixelFormat format = Texture2D::PixelFormat::RGBA8888,
                                 unsigned depthStencilFormat = 0);
    ~RenderTexture() override;
    virtual bool initWithWidthAndHeight(int width, int height, Texture2D::PixelFormat format,
                                        unsigned depthStencilFormat = 0);

    virtual void begin();
    virtual void beginWithClear(float r, float g, float b, float a);
    virtual void beginWithClear(float r, float g, float b, float a, float depthValue);
    virtual void beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue);
    virtual void end();
    // Queued like drawing: takes effect at the next render.
    virtual void clear(float r, float g, float b, float a);
    virtual void clearDepth(float depthValue);
    virtual void clearStencil(int stencilValue);

    Sprite* getSprite() const { return _sprite; }
    void setSprite(Sprite* sprite);
    Texture2D* getTexture() const { return _texture; }
    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    bool hasDepthStencil() const { return _depthStencil != 0; }
    // The projection used between begin() and end(); by default one point is one pixel from the bottom left.
    void setProjection(const Mat4& projection) { _projection = projection; }
    const Mat4& getProjection() const { return _projection; }

    // Reads the texture back (rendering what is queued first): RGBA 8888, premultiplied, rows top first
    // unless flipImage is false. The caller owns the image (release it). None without a GL texture.
    Image* newImage(bool flipImage = true);
    // Writes a PNG (with alpha when isRGBA) or JPEG, chosen by the extension, under the writable path at the
    // next render. A name that leaves the writable path ("..") is refused. The callback, when given, runs
    // after the write with the full path ("" on failure).
    bool saveToFile(const std::string& fileName, bool isRGBA = true,
                    std::function<void(RenderTexture*, const std::string&)> callback = nullptr);

    // Gives the target of that framebuffer a depth-stencil buffer when it has none (clipping inside a render
    // texture needs one). False when the framebuffer is not a render texture's.
    static bool attachDepthStencilToFramebuffer(unsigned framebuffer);
    bool attachDepthStencil();

protected:
    RenderTexture() = default;
    void pushTarget();

    int _width = 0, _height = 0;
    Texture2D::PixelFormat _format = Texture2D::PixelFormat::RGBA8888;
    unsigned _framebuffer = 0;
    unsigned _depthStencil = 0;
    RefPtr<Texture2D> _texture;
    Sprite* _sprite = nullptr;
    Mat4 _projection;
    bool _begun = false;
};

} // namespace engine
