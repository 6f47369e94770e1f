#pragma once

#include "support/GLTest.h"

#include "engine/renderer/Image.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/RenderTexture.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace toolstest {

// An autoreleased w x h texture whose pixel (x, y), counted from the top left, is fn(x, y); the bytes are
// used as given (premultiplied where the colour is).
inline engine::Texture2D* patternTexture(int w, int h, const std::function<engine::Color4B(int, int)>& fn) {
    std::vector<uint8_t> px;
    px.reserve(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            engine::Color4B c = fn(x, y);
            px.insert(px.end(), {c.r, c.g, c.b, c.a});
        }
    auto* t = new engine::Texture2D();
    t->initWithData(px.data(), px.size(), engine::Texture2D::PixelFormat::RGBA8888, w, h,
                    engine::Size(static_cast<float>(w), static_cast<float>(h)));
    t->autorelease();
    return t;
}

// Writes a w x h PNG whose straight pixel (x, y), counted from the top left, is fn(x, y).
inline bool writePatternPng(const std::string& path, int w, int h,
                            const std::function<engine::Color4B(int, int)>& fn) {
    std::vector<uint8_t> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            engine::Color4B c = fn(x, y);
            px.insert(px.end(), {c.r, c.g, c.b, c.a});
        }
    auto* image = new engine::Image();
    bool ok = image->initWithRawData(px.data(), px.size(), w, h) && image->saveToFile(path, false);
    image->release();
    return ok;
}

// The pixels of a render texture, rows top first; read with pixel(x, y) counted from the bottom left.
class Readback {
public:
    explicit Readback(engine::RenderTexture* rt) : _image(rt->newImage(true)) {}
    ~Readback() {
        if (_image) _image->release();
    }
    Readback(const Readback&) = delete;
    Readback& operator=(const Readback&) = delete;
    engine::Color4B pixel(int x, int y) const {
        if (!_image || x < 0 || y < 0 || x >= width() || y >= height()) return engine::Color4B(0, 0, 0, 0);
        const uint8_t* p = _image->getData() + (static_cast<size_t>(height() - 1 - y) * width() + x) * 4;
        return engine::Color4B(p[0], p[1], p[2], p[3]);
    }
    int width() const { return _image ? _image->getWidth() : 0; }
    int height() const { return _image ? _image->getHeight() : 0; }
    // Pixels whose alpha is above 0 in the rectangle [x0, x1) x [y0, y1) from the bottom left.
    int painted(int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (pixel(x, y).a > 0) ++n;
        return n;
    }

private:
    engine::Image* _image;
};

} // namespace toolstest
