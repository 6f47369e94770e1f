#pragma once

#include "support/EngineTest.h"

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

#include <cstdint>
#include <vector>

namespace engine {
class HeadlessGLView;
class Image;
class Node;
class Scene;
class Texture2D;
} // namespace engine

namespace enginetest {

// EngineTest with a headless GL view: frame size from frameSize() (640x960 unless overridden), design
// resolution 640x960 with the no-border fit. Pixels are read back in design coordinates (origin bottom left).
// Frames are drawn into the view's 1 x 1 sink (every visit and GL call is made, next to nothing is filled):
// a test that reads the screen draws the frame it reads with drawScreenFrame(), or all frames from some
// point on after drawToScreen(). Reading the screen after a discarded frame fails the test.
class GLTest : public EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;
    virtual engine::Size frameSize() const { return {640, 960}; }

    engine::HeadlessGLView* view() const { return _view; }
    // A running scene (made on first use, shown from the next frame on).
    engine::Scene* scene();
    // Adds a node to the running scene.
    void show(engine::Node* node);
    // Runs one director frame (queue, scheduler, actions, scene switch, drawing).
    void drawFrame();
    // drawFrame() with the frame drawn to the screen, for reading.
    void drawScreenFrame();
    // Every frame from now on is drawn to the screen.
    void drawToScreen();

    // The pixel that covers a design point.
    engine::Color4B pixelAt(const engine::Vec2& designPoint) const;
    engine::Color4B pixelAt(float x, float y) const { return pixelAt(engine::Vec2(x, y)); }
    // Pixels of the frame pixels that cover a design rectangle; rows top first, RGBA.
    std::vector<uint8_t> region(const engine::Rect& designRect, int* width, int* height) const;
    // Number of pixels of a design rectangle for which pred(pixel) holds.
    template <class Pred> int countPixels(const engine::Rect& designRect, Pred pred) const {
        int w = 0, h = 0;
        std::vector<uint8_t> px = region(designRect, &w, &h);
        int n = 0;
        for (size_t i = 0; i + 3 < px.size(); i += 4)
            if (pred(engine::Color4B(px[i], px[i + 1], px[i + 2], px[i + 3]))) ++n;
        return n;
    }

    // A w x h picture of one straight (not premultiplied) colour written as PNG (or JPEG by the name) into
    // the test's directory; returns its full path.
    std::string writeImage(const std::string& name, int w, int h, const engine::Color4B& color,
                           bool withAlpha = true) const;
    // A pixel of an image whose rows are top first, at (x, y) from its top left / from its bottom left.
    static engine::Color4B imagePixelFromTop(const engine::Image* image, int x, int y);
    static engine::Color4B imagePixel(const engine::Image* image, int x, int y);
    // An autoreleased texture of one straight colour (from raw data, so not premultiplied).
    static engine::Texture2D* solidTexture(const engine::Color4B& color, int w, int h);

private:
    engine::HeadlessGLView* _view = nullptr;
    engine::Scene* _scene = nullptr;
};

// A GLTest whose every frame is drawn to the screen, for fixtures that read it in most tests.
class ScreenTest : public GLTest {
protected:
    void SetUp() override;
};

// Channel-wise comparison within a tolerance, for readable failures.
::testing::AssertionResult colorNear(const engine::Color4B& actual, const engine::Color4B& expected,
                                     int tolerance = 2);

} // namespace enginetest
