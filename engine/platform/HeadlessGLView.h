#pragma once

#include "engine/base/Color.h"
#include "engine/platform/GLView.h"

#include <cstdint>
#include <vector>

namespace engine {

// A GL view without a window: an EGL surfaceless context (Mesa) with GL ES 2, drawing into an offscreen
// framebuffer of the frame size (RGBA 8888 colour, 24-bit depth and 8-bit stencil). That framebuffer is the
// view's screen. The EGL context is shared by every headless view of the process and lives until exit.
class HeadlessGLView : public GLView {
public:
    // None (logged) when no EGL context or framebuffer can be made.
    static HeadlessGLView* create(const Size& frameSize);
    ~HeadlessGLView() override;

    bool isOpenGLReady() override { return _framebuffer != 0; }
    void makeCurrent() override;
    void swapBuffers() override;
    void end() override;
    void setFrameSize(float width, float height) override;
    unsigned defaultFramebuffer() const override { return _framebuffer; }

    // Pixels of the screen framebuffer in frame pixels, (x, y) from the top left; rows top first, RGBA 8888.
    // Parts outside the frame read as zero.
    std::vector<uint8_t> readPixels(int x, int y, int width, int height);
    Color4B readPixel(int x, int y);

    // True once a context exists in this process (made by the first view).
    static bool hasContext();
    // Makes the shared context current (creating it when needed); false when EGL cannot give one.
    static bool makeContextCurrent();

protected:
    HeadlessGLView() = default;
    bool initWithFrameSize(const Size& frameSize);
    bool createFramebuffer(int width, int height);
    void destroyFramebuffer();

    unsigned _framebuffer = 0;
    unsigned _colorBuffer = 0;
    unsigned _depthBuffer = 0;   // depth-stencil when packed, else depth only
    unsigned _stencilBuffer = 0; // only when depth and stencil are separate
    int _fbWidth = 0, _fbHeight = 0;
};

} // namespace engine
