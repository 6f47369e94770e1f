#pragma once

#include "engine/platform/GLView.h"

#include <functional>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace host {

struct WindowSize {
    int width = 0, height = 0;
    bool operator==(const WindowSize&) const = default;
};

// The window size that keeps the shape `aspect` (height / width) for the width the user gave, shrunk with
// its shape kept to fit within maxWidth × maxHeight (a limit of 0 or less is none).
WindowSize keptShape(int width, float aspect, int maxWidth, int maxHeight);

// The playing view: an SDL2 window with a GL ES 2 context. The frame size follows the window (in drawable
// pixels); the window keeps the shape it opened with, within the screen's usable area. Input: the left mouse
// button is one finger (id 0); with Ctrl held a second finger (id 1) mirrors it around the window centre, for
// pinch and rotate. Escape is the back key. Losing and regaining focus send the app to the background and
// back.
class WindowGLView : public engine::GLView {
public:
    // None when there is no display or no GL ES 2 context (logged). Needs SDL video initialised.
    static WindowGLView* create(const std::string& title, int width, int height);
    ~WindowGLView() override;

    bool isOpenGLReady() override { return _context != nullptr; }
    void makeCurrent() override;
    void swapBuffers() override;
    void pollEvents() override;
    void end() override;
    bool windowShouldClose() override { return _shouldClose; }

    // Runs after a frame is drawn, before it is shown (the frame's pixels are readable then).
    void setBeforeSwap(std::function<void()> hook) { _beforeSwap = std::move(hook); }
    void setLifecycleHandlers(std::function<void()> background, std::function<void()> foreground) {
        _onBackground = std::move(background);
        _onForeground = std::move(foreground);
    }
    bool isInBackground() const { return _background; }
    // Asked at each click and back key: while it answers true (something covers the game), they are
    // dropped (logged).
    void setInputTaken(std::function<bool()> taken) { _inputTaken = std::move(taken); }

private:
    WindowGLView() = default;
    bool init(const std::string& title, int width, int height);
    void handle(const SDL_Event& e);
    void syncFrameSize();
    void keepShape(int windowWidth, int windowHeight);
    engine::Vec2 toFrame(int windowX, int windowY) const;
    engine::Vec2 mirror(const engine::Vec2& framePoint) const;
    void touch(Phase phase, bool withMirror);
    void setBackground(bool background);

    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    bool _shouldClose = false;
    bool _background = false;
    bool _dragging = false;
    bool _pinching = false;
    bool _correctingShape = false;
    float _aspect = 1.5f; // height / width
    engine::Vec2 _mouse;  // frame pixels, origin top left
    std::function<void()> _beforeSwap, _onBackground, _onForeground;
    std::function<bool()> _inputTaken;
};

} // namespace host
