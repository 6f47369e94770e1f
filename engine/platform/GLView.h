#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

#include <map>
#include <string>
#include <vector>

namespace engine {

enum class ResolutionPolicy { ExactFit, NoBorder, ShowAll, FixedHeight, FixedWidth };

// Context attributes asked for by the application.
struct GLContextAttrs {
    int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8, depthBits = 24, stencilBits = 8;
    int multisamplingCount = 0;
};

class Touch;

// The surface the director draws to: frame size in pixels, design resolution and the viewport fit.
// Subclasses provide the GL context (headless EGL or a window).
class GLView : public Ref {
public:
    ~GLView() override;
    // A view with a frame but no GL context: input and resolution only (nothing is drawn).
    static GLView* createWithoutContext(const Size& frameSize);

    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();

    virtual bool isOpenGLReady() { return false; }
    virtual void makeCurrent() {}
    virtual void swapBuffers() {}
    // Called by the renderer once a frame's commands are arranged, before it issues their draw calls
    // (about that many).
    virtual void beforeFrameDraws(unsigned /*drawCalls*/) {}
    virtual void pollEvents() {}
    virtual void end() {}
    virtual bool windowShouldClose() { return false; }
    virtual void setMultipleTouchEnabled(bool enabled) { _multipleTouch = enabled; }
    bool isMultipleTouchEnabled() const { return _multipleTouch; }

    virtual void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return _frameSize; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return _designSize; }
    ResolutionPolicy getResolutionPolicy() const { return _policy; }

    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    Rect getVisibleRect() const { return {getVisibleOrigin(), getVisibleSize()}; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    // Viewport in pixels, origin at the bottom left of the frame.
    const Rect& getViewPortRect() const { return _viewPortRect; }
    // Applies the viewport and scissor (in points) to GL.
    virtual void setViewPortInPoints(float x, float y, float w, float h);
    virtual void setScissorInPoints(float x, float y, float w, float h);
    bool isScissorEnabled() const;
    Rect getScissorRect() const;
    // A clip inside the active one: the scissor test on, its box `rect` (points) cut by the active box (empty
    // when they do not meet). endNestedScissor puts back what `beginNestedScissor` found.
    struct ScissorState {
        bool enabled = false;
        Rect box;
    };
    ScissorState beginNestedScissor(const Rect& rect);
    void endNestedScissor(const ScissorState& saved);
    void applyViewport();

    // The framebuffer that stands for the screen. Code that rebinds "the screen" (render targets ending,
    // captures) binds this, never 0.
    virtual unsigned defaultFramebuffer() const { return 0; }
    // Binds the screen framebuffer and applies the design viewport: the GL state a frame starts from.
    void bindDefaultFramebuffer();
    // Scissor boxes are given in points. On the screen a point maps through the design fit; while a render
    // target is bound, it pushes its own mapping (pixel = point * scale + origin) and pops it when it ends.
    void pushScissorMapping(float scaleX, float scaleY, float originX, float originY);
    void popScissorMapping();

    // Frame pixel (origin top left) to design points (origin bottom left) and back.
    Vec2 frameToDesign(const Vec2& framePixel) const;
    Vec2 designToFrame(const Vec2& designPoint) const;

    // Touches in frame pixels (origin top left), with finger ids.
    void handleTouchesBegin(int num, const intptr_t ids[], const float xs[], const float ys[]);
    void handleTouchesMove(int num, const intptr_t ids[], const float xs[], const float ys[]);
    void handleTouchesEnd(int num, const intptr_t ids[], const float xs[], const float ys[]);
    void handleTouchesCancel(int num, const intptr_t ids[], const float xs[], const float ys[]);
    // Same, in design points (origin bottom left); used by scripts and tests.
    void touchBeganAt(intptr_t id, const Vec2& designPoint);
    void touchMovedAt(intptr_t id, const Vec2& designPoint);
    void touchEndedAt(intptr_t id, const Vec2& designPoint);
    void touchCancelledAt(intptr_t id, const Vec2& designPoint);
    // Forgets every finger (cancelling them).
    void cancelAllTouches();

    void setViewName(const std::string& name) { _viewName = name; }
    const std::string& getViewName() const { return _viewName; }

protected:
    GLView();
    void updateDesignResolution();
    enum class Phase { Began, Moved, Ended, Cancelled };
    void dispatchTouches(Phase phase, int num, const intptr_t ids[], const float xs[], const float ys[]);

    Size _frameSize;
    Size _designSize;
    ResolutionPolicy _policy = ResolutionPolicy::NoBorder;
    Rect _viewPortRect;
    float _scaleX = 1, _scaleY = 1;
    bool _multipleTouch = true;
    std::string _viewName;
    std::map<intptr_t, Touch*> _touches;
    int _nextTouchId = 0;
    struct ScissorMapping {
        float scaleX, scaleY, originX, originY;
    };
    std::vector<ScissorMapping> _scissorMappings;
    ScissorMapping scissorMapping() const;
};

} // namespace engine
