/*
 * Shows the game in an SDL window with a GL ES 2 context and turns SDL events into touches, back
 * keys and background changes. pollEvents drains the queue into handle, which maps mouse positions
 * from window units to frame pixels and passes them on through touch. A left drag is one finger;
 * with Ctrl held, a second finger mirrors it through the centre of the frame. _dragging and
 * _pinching record which fingers are down, so moves and releases reach the ones that began. On a
 * resize, keepShape restores the proportions and syncFrameSize updates the frame.
 */
#include "WindowGLView.h"

#include "InputScript.h"

#include "engine/base/Log.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace host {

namespace {
constexpr const char* kTag = "window";
constexpr intptr_t kMouseFinger = 0, kMirrorFinger = 1;

bool ctrlHeld() {
    return (SDL_GetModState() & KMOD_CTRL) != 0;
}
} // namespace

// A view whose init failed is deleted at once and not autoreleased, so it is not given up twice.
WindowGLView* WindowGLView::create(const std::string& title, int width, int height) {
    auto* view = new WindowGLView();
    if (!view->init(title, width, height)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool WindowGLView::init(const std::string& title, int width, int height) {
    engine::GLContextAttrs attrs = getGLContextAttrs();
    // SDL applies these when the window and context are made, so they have to be set before
    // SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, attrs.redBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, attrs.greenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, attrs.blueBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, attrs.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, attrs.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, attrs.stencilBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    if (attrs.multisamplingCount > 0) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, attrs.multisamplingCount);
    }
    _window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!_window) {
        engine::logMessage(engine::LogLevel::Warn, kTag, "cannot open a window: %s", SDL_GetError());
        return false;
    }
    _context = SDL_GL_CreateContext(_window);
    if (!_context) {
        engine::logMessage(engine::LogLevel::Warn, kTag, "no GL ES 2 context: %s", SDL_GetError());
        // Cleared as well as destroyed, because the destructor runs end(), which would otherwise
        // destroy the window again.
        SDL_DestroyWindow(_window);
        _window = nullptr;
        return false;
    }
    SDL_GL_MakeCurrent(_window, _context);
    // An interval of 1 waits for the display's refresh; where that is refused, 0 swaps without
    // waiting.
    if (SDL_GL_SetSwapInterval(1) != 0) SDL_GL_SetSwapInterval(0);
    _aspect = static_cast<float>(height) / static_cast<float>(width);
    setViewName(title);
    syncFrameSize();
    return true;
}

WindowGLView::~WindowGLView() {
    end();
}

// The context goes before the window it draws to. Clearing both makes a second call do nothing,
// which matters because the destructor calls this even after an explicit end().
void WindowGLView::end() {
    if (_context) SDL_GL_DeleteContext(_context);
    if (_window) SDL_DestroyWindow(_window);
    _context = nullptr;
    _window = nullptr;
}

void WindowGLView::makeCurrent() {
    if (_window && _context) SDL_GL_MakeCurrent(_window, _context);
}

void WindowGLView::swapBuffers() {
    if (!_window) return;
    // Runs while the finished frame is still in the back buffer; after the swap its contents are
    // undefined.
    if (_beforeSwap) _beforeSwap();
    SDL_GL_SwapWindow(_window);
}

void WindowGLView::syncFrameSize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    if (w > 0 && h > 0 &&
        (w != static_cast<int>(_frameSize.width) || h != static_cast<int>(_frameSize.height)))
        setFrameSize(static_cast<float>(w), static_cast<float>(h));
}

// Derives the height from the width and then shrinks to the limits, where 0 or less means no
// limit. With aspect 1.5, width 1000 and a maxHeight of 900, the height of 1500 is cut to 900 and
// the width becomes 600.
WindowSize keptShape(int width, float aspect, int maxWidth, int maxHeight) {
    WindowSize size{std::max(1, width),
                    std::max(1, static_cast<int>(std::lround(std::max(1, width) * aspect)))};
    if (maxHeight > 0 && size.height > maxHeight) {
        size.height = maxHeight;
        size.width = std::max(1, static_cast<int>(std::lround(maxHeight / aspect)));
    }
    // Comes second and shrinks both sides, so the height limit still holds: with a maxWidth of
    // 500, 600x900 becomes 500x750.
    if (maxWidth > 0 && size.width > maxWidth) {
        size.width = maxWidth;
        size.height = std::max(1, static_cast<int>(std::lround(maxWidth * aspect)));
    }
    return size;
}

void WindowGLView::keepShape(int windowWidth, int windowHeight) {
    // One correction per resize by the user; when the window manager refuses it, the size stays as given.
    if (_correctingShape) {
        _correctingShape = false;
        return;
    }
    // The room the screen leaves the window's inside: its usable area less the window's frame.
    int maxWidth = 0, maxHeight = 0;
    SDL_Rect usable;
    int display = SDL_GetWindowDisplayIndex(_window);
    if (display >= 0 && SDL_GetDisplayUsableBounds(display, &usable) == 0) {
        int top = 0, left = 0, bottom = 0, right = 0;
        if (SDL_GetWindowBordersSize(_window, &top, &left, &bottom, &right) != 0)
            top = left = bottom = right = 0;
        maxWidth = usable.w - left - right;
        maxHeight = usable.h - top - bottom;
    }
    WindowSize wanted = keptShape(windowWidth, _aspect, maxWidth, maxHeight);
    // A difference of one comes from rounding and is left alone: at aspect 1.5, width 641 asks for
    // 962, so a height of 961 stays.
    if (std::abs(wanted.width - windowWidth) > 1 || std::abs(wanted.height - windowHeight) > 1) {
        // Set before the resize, whose own size event then clears it in keepShape instead of
        // starting another correction.
        _correctingShape = true;
        SDL_SetWindowSize(_window, wanted.width, wanted.height);
    }
}

engine::Vec2 WindowGLView::toFrame(int windowX, int windowY) const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(_window, &ww, &wh);
    // In a 640-wide window with a 1280-pixel frame, sx is 2 and a click at x = 100 lands at 200.
    float sx = ww > 0 ? _frameSize.width / static_cast<float>(ww) : 1.0f;
    float sy = wh > 0 ? _frameSize.height / static_cast<float>(wh) : 1.0f;
    return {static_cast<float>(windowX) * sx, static_cast<float>(windowY) * sy};
}

// In a 640x960 frame, (100, 200) maps to (540, 760); moving the mouse away from the centre spreads
// the two fingers apart.
engine::Vec2 WindowGLView::mirror(const engine::Vec2& p) const {
    return {_frameSize.width - p.x, _frameSize.height - p.y};
}

void WindowGLView::touch(Phase phase, bool withMirror) {
    intptr_t ids[2] = {kMouseFinger, kMirrorFinger};
    engine::Vec2 m = mirror(_mouse);
    float xs[2] = {_mouse.x, m.x};
    float ys[2] = {_mouse.y, m.y};
    int n = withMirror ? 2 : 1;
    switch (phase) {
    case Phase::Began:
        handleTouchesBegin(n, ids, xs, ys);
        break;
    case Phase::Moved:
        handleTouchesMove(n, ids, xs, ys);
        break;
    case Phase::Ended:
        handleTouchesEnd(n, ids, xs, ys);
        break;
    case Phase::Cancelled:
        handleTouchesCancel(n, ids, xs, ys);
        break;
    }
}

void WindowGLView::setBackground(bool background) {
    // Losing focus and being minimized can both arrive for one departure; the callbacks run once
    // per change.
    if (background == _background) return;
    _background = background;
    if (background) {
        // Fingers do not stay down while the app is away.
        if (_dragging) touch(Phase::Cancelled, _pinching);
        _dragging = _pinching = false;
        if (_onBackground) _onBackground();
    } else if (_onForeground) {
        _onForeground();
    }
}

void WindowGLView::pollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e))
        handle(e);
}

void WindowGLView::handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        _shouldClose = true;
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            keepShape(e.window.data1, e.window.data2);
            syncFrameSize();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
            setBackground(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
            setBackground(false);
            break;
        default:
            break;
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
        // Mouse events that SDL makes up from a touch screen carry SDL_TOUCH_MOUSEID and are
        // passed over here, in motion and in release alike.
        if (e.button.button != SDL_BUTTON_LEFT || _dragging || e.button.which == SDL_TOUCH_MOUSEID) break;
        // Asked at the press and not again for the drag: a taken click leaves _dragging false, so
        // its moves and release are ignored too.
        if (_inputTaken && _inputTaken()) {
            engine::logMessage(engine::LogLevel::Info, kTag,
                               "a click on what covers the game: not for the game");
            break;
        }
        _mouse = toFrame(e.button.x, e.button.y);
        _dragging = true;
        _pinching = ctrlHeld();
        touch(Phase::Began, _pinching);
        break;
    case SDL_MOUSEMOTION:
        if (!_dragging || e.motion.which == SDL_TOUCH_MOUSEID) break;
        _mouse = toFrame(e.motion.x, e.motion.y);
        touch(Phase::Moved, _pinching);
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT || !_dragging || e.button.which == SDL_TOUCH_MOUSEID) break;
        _mouse = toFrame(e.button.x, e.button.y);
        // Uses _pinching before it is cleared, so the mirrored finger ends together with the mouse
        // finger.
        touch(Phase::Ended, _pinching);
        _dragging = _pinching = false;
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        bool down = e.type == SDL_KEYDOWN;
        SDL_Keycode key = e.key.keysym.sym;
        if ((key == SDLK_ESCAPE || key == SDLK_AC_BACK) && !e.key.repeat) {
            if (_inputTaken && _inputTaken()) {
                if (down)
                    engine::logMessage(engine::LogLevel::Info, kTag,
                                       "the back key on what covers the game: not for the game");
                break;
            }
            sendBackKey(down);
        } else if ((key == SDLK_LCTRL || key == SDLK_RCTRL) && _dragging && !e.key.repeat) {
            // Ctrl pressed or let go in the middle of a drag adds or lifts the mirrored finger.
            engine::Vec2 m = mirror(_mouse);
            intptr_t id = kMirrorFinger;
            // Letting go of one Ctrl key while the other is still held keeps the mirrored finger
            // down, since ctrlHeld looks at both.
            if (down && !_pinching) {
                _pinching = true;
                handleTouchesBegin(1, &id, &m.x, &m.y);
            } else if (!down && _pinching && !ctrlHeld()) {
                _pinching = false;
                handleTouchesEnd(1, &id, &m.x, &m.y);
            }
        }
        break;
    }
    default:
        break;
    }
}

} // namespace host
