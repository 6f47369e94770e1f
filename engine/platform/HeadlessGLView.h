#pragma once

#include "engine/base/Color.h"
#include "engine/platform/GLView.h"

#include <cstdint>
#include <vector>

namespace engine {

// A GL view without a window: an EGL surfaceless context (Mesa) with GL ES 2, drawing into an offscreen
// framebuffer of the frame size (RGBA 8888 colour and 8-bit stencil; no depth where the driver draws with a
// stencil buffer alone, else 24-bit or 16-bit depth beside it). That framebuffer is the
// view's screen. The EGL context is shared by every headless view of the process and lives until exit.
class HeadlessGLView : public GLView {
public:
    // None (logged) when no EGL context or framebuffer can be made.
    static HeadlessGLView* create(const Size& frameSize);
    ~HeadlessGLView() override;

    bool isOpenGLReady() override { return _frame.framebuffer != 0; }
    void makeCurrent() override;
    void swapBuffers() override;
    void beforeFrameDraws(unsigned drawCalls) override;
    void end() override;
    void setFrameSize(float width, float height) override;
    // The screen framebuffer, or the sink while frames are discarded.
    unsigned defaultFramebuffer() const override {
        return _discarding ? _sink.framebuffer : _frame.framebuffer;
    }

    // While on, frames are drawn into a 1 x 1 sink instead of the screen: every visit, command and GL call
    // runs (render textures and captures draw as usual) but the rasteriser fills next to nothing, for runs
    // that read only some frames. Reading the screen when the last frame went to the sink is a fault
    // (asserts, reads zeros).
    void setFramesDiscarded(bool on);
    bool areFramesDiscarded() const { return _discarding; }

    // The rasteriser keeps about 64 KB of state per draw call until a frame is done. A frame of at least
    // this many draw calls, or the frame after one, waits for the frame before it as it starts its draws
    // (its update still runs beside the rasteriser), so a heavy frame's commands are not queued beside
    // another frame's.
    static constexpr unsigned kWaitBeforeDrawsBatches = 45;
    // Whether the last frame waited for the frame before it as it started its draws.
    bool didLastFrameWaitBeforeItsDraws() const { return _waitedBeforeDraws; }
    // A frame of at least this many draw calls is waited for at its own swap; a lighter one only at the
    // next swap (or before the next frame's draws), while the frame after it is built.
    static constexpr unsigned kWaitForOwnFrameBatches = 64;
    // Whether the last swap waited for its own frame.
    bool didLastSwapWaitForItsFrame() const { return _waitedForOwnFrame; }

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
    struct Target {
        unsigned framebuffer = 0;
        unsigned colorBuffer = 0;
        unsigned depthBuffer = 0;   // none, depth-stencil when packed, else depth only
        unsigned stencilBuffer = 0; // the stencil when it is not packed with depth
        int width = 0, height = 0;
    };
    // A complete framebuffer of that size (RGBA 8888 and stencil), or none (logged).
    static Target makeTarget(int width, int height);
    static void destroyTarget(Target& target);
    bool createFramebuffer(int width, int height);
    void destroyFramebuffer();
    // Waits for the frame swapped before (when asked) and lets its fence go.
    void forgetQueuedFrame(bool waitForIt = false);
    // Once every frame handed on is drawn: has the rasteriser take back the commands it keeps of them.
    void releaseDrawnCommands();

    Target _frame;
    Target _sink; // made on first use
    bool _discarding = false;
    bool _lastFrameDiscarded = false;
    bool _waitedForOwnFrame = false;
    bool _waitedBeforeDraws = false, _waitingBeforeDraws = false;
    unsigned _lastFrameBatches = 0;
    void* _queuedFrame = nullptr; // the fence after the last swapped frame (an EGLSyncKHR)
};

} // namespace engine
