#include "engine/platform/HeadlessGLView.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/Framebuffer.h"
#include "engine/renderer/Renderer.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

struct EglState {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    bool tried = false;
    // Fences (EGL_KHR_fence_sync), none when the display has none.
    PFNEGLCREATESYNCKHRPROC createSync = nullptr;
    PFNEGLCLIENTWAITSYNCKHRPROC clientWaitSync = nullptr;
    PFNEGLDESTROYSYNCKHRPROC destroySync = nullptr;
};

EglState& egl() {
    static EglState state;
    return state;
}

bool hasExtension(const char* list, const char* name) {
    if (!list) return false;
    size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n)
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

bool createContext() {
    EglState& s = egl();
    if (s.context != EGL_NO_CONTEXT) return true;
    if (s.tried) return false;
    s.tried = true;
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        logMessage(LogLevel::Error, "gl", "EGL: eglGetPlatformDisplayEXT is not available");
        return false;
    }
    s.display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (s.display == EGL_NO_DISPLAY || !eglInitialize(s.display, &major, &minor)) {
        logMessage(LogLevel::Error, "gl", "EGL: no surfaceless display (error 0x%04X)", eglGetError());
        s.display = EGL_NO_DISPLAY;
        return false;
    }
    const char* extensions = eglQueryString(s.display, EGL_EXTENSIONS);
    if (!hasExtension(extensions, "EGL_KHR_surfaceless_context")) {
        logMessage(LogLevel::Error, "gl", "EGL: the display has no surfaceless contexts");
        return false;
    }
    eglBindAPI(EGL_OPENGL_ES_API);
    GLContextAttrs want = GLView::getGLContextAttrs();
    const EGLint configAttrs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_RED_SIZE,  want.redBits,
                                  EGL_GREEN_SIZE,      want.greenBits,     EGL_BLUE_SIZE, want.blueBits,
                                  EGL_ALPHA_SIZE,      want.alphaBits,     EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(s.display, configAttrs, &config, 1, &count) || count < 1) {
        if (!hasExtension(extensions, "EGL_KHR_no_config_context")) {
            logMessage(LogLevel::Error, "gl", "EGL: no GL ES 2 configuration");
            return false;
        }
        config = EGL_NO_CONFIG_KHR;
    }
    const EGLint contextAttrs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    s.context = eglCreateContext(s.display, config, EGL_NO_CONTEXT, contextAttrs);
    if (s.context == EGL_NO_CONTEXT) {
        logMessage(LogLevel::Error, "gl", "EGL: cannot create a GL ES 2 context (error 0x%04X)",
                   eglGetError());
        return false;
    }
    if (!eglMakeCurrent(s.display, EGL_NO_SURFACE, EGL_NO_SURFACE, s.context)) {
        logMessage(LogLevel::Error, "gl", "EGL: cannot make the context current (error 0x%04X)",
                   eglGetError());
        eglDestroyContext(s.display, s.context);
        s.context = EGL_NO_CONTEXT;
        return false;
    }
    if (hasExtension(extensions, "EGL_KHR_fence_sync")) {
        s.createSync = reinterpret_cast<PFNEGLCREATESYNCKHRPROC>(eglGetProcAddress("eglCreateSyncKHR"));
        s.clientWaitSync =
            reinterpret_cast<PFNEGLCLIENTWAITSYNCKHRPROC>(eglGetProcAddress("eglClientWaitSyncKHR"));
        s.destroySync = reinterpret_cast<PFNEGLDESTROYSYNCKHRPROC>(eglGetProcAddress("eglDestroySyncKHR"));
        if (!s.createSync || !s.clientWaitSync || !s.destroySync) s.createSync = nullptr;
    }
    logMessage(LogLevel::Info, "gl", "headless GL: %s, %s",
               reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
               reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    return true;
}

} // namespace

bool HeadlessGLView::hasContext() {
    return egl().context != EGL_NO_CONTEXT;
}

bool HeadlessGLView::makeContextCurrent() {
    if (!createContext()) return false;
    EglState& s = egl();
    if (eglGetCurrentContext() == s.context) return true;
    return eglMakeCurrent(s.display, EGL_NO_SURFACE, EGL_NO_SURFACE, s.context) == EGL_TRUE;
}

HeadlessGLView* HeadlessGLView::create(const Size& frameSize) {
    auto* view = new (std::nothrow) HeadlessGLView();
    if (view && view->initWithFrameSize(frameSize)) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

bool HeadlessGLView::initWithFrameSize(const Size& frameSize) {
    if (!makeContextCurrent()) return false;
    int w = static_cast<int>(std::lround(frameSize.width));
    int h = static_cast<int>(std::lround(frameSize.height));
    if (!createFramebuffer(w, h)) return false;
    setViewName("headless");
    GLView::setFrameSize(static_cast<float>(w), static_cast<float>(h));
    return true;
}

HeadlessGLView::~HeadlessGLView() {
    forgetQueuedFrame();
    destroyFramebuffer();
}

HeadlessGLView::Target HeadlessGLView::makeTarget(int width, int height) {
    Target t;
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    if (width <= 0 || height <= 0 || width > maxSize || height > maxSize) {
        logMessage(LogLevel::Error, "gl", "headless view: frame size %dx%d is not possible (limit %d)", width,
                   height, maxSize);
        return t;
    }
    FramebufferBindingKeeper keep;
    GLuint fb = 0;
    glGenFramebuffers(1, &fb);
    glBindFramebuffer(GL_FRAMEBUFFER, fb);
    t.framebuffer = fb;
    t.colorBuffer = attachRenderbuffer(GL_RGBA8_OES, width, height);
    // The engine clips with the stencil and never tests depth: a stencil buffer alone (a quarter of a
    // packed depth-stencil one) where the driver can draw with it.
    t.stencilBuffer = attachRenderbuffer(GL_STENCIL_INDEX8, width, height);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        GLuint stencil = t.stencilBuffer;
        glDeleteRenderbuffers(1, &stencil);
        t.stencilBuffer = 0;
        const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        if (hasExtension(ext, "GL_OES_packed_depth_stencil")) {
            t.depthBuffer = attachRenderbuffer(GL_DEPTH24_STENCIL8_OES, width, height);
        } else {
            t.depthBuffer = attachRenderbuffer(GL_DEPTH_COMPONENT16, width, height);
            t.stencilBuffer = attachRenderbuffer(GL_STENCIL_INDEX8, width, height);
        }
    }
    t.width = width;
    t.height = height;
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        logMessage(LogLevel::Error, "gl", "headless view: framebuffer incomplete (0x%04X)", status);
        destroyTarget(t);
    }
    return t;
}

void HeadlessGLView::destroyTarget(Target& t) {
    if (!t.framebuffer) return;
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    if (static_cast<unsigned>(bound) == t.framebuffer) glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLuint fb = t.framebuffer, color = t.colorBuffer, depth = t.depthBuffer, stencil = t.stencilBuffer;
    glDeleteFramebuffers(1, &fb);
    glDeleteRenderbuffers(1, &color);
    if (depth) glDeleteRenderbuffers(1, &depth);
    if (stencil) glDeleteRenderbuffers(1, &stencil);
    t = Target();
}

bool HeadlessGLView::createFramebuffer(int width, int height) {
    Target t = makeTarget(width, height);
    if (!t.framebuffer) return false;
    destroyFramebuffer();
    _frame = t;
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    return true;
}

void HeadlessGLView::destroyFramebuffer() {
    if (!hasContext()) return;
    if (!_frame.framebuffer && !_sink.framebuffer) return;
    makeContextCurrent();
    destroyTarget(_frame);
    destroyTarget(_sink);
    _discarding = _lastFrameDiscarded = false;
}

void HeadlessGLView::setFramesDiscarded(bool on) {
    if (on == _discarding) return;
    if (on && !_sink.framebuffer) {
        if (!_frame.framebuffer) return;
        makeContextCurrent();
        _sink = makeTarget(1, 1);
        if (!_sink.framebuffer) return; // drawn as usual
    }
    _discarding = on;
}

void HeadlessGLView::makeCurrent() {
    makeContextCurrent();
}

void HeadlessGLView::swapBuffers() {
    // Nothing is shown; the frame stays in the framebuffer for read-back. The flush hands the frame to the
    // rasteriser: without it Mesa keeps queueing frames, and memory grows with every one. Mesa also keeps
    // the binned commands of every frame it has not rasterised yet (its whole fragment state at every
    // change of texture or state), so, as a swap chain would, the frame before this one is waited for: at
    // most this frame waits for the rasteriser while the next is built. A frame of many draw calls is
    // waited for itself, so that its commands are not held while the next one queues its own.
    makeContextCurrent();
    EglState& s = egl();
    EGLSyncKHR fence = s.createSync ? s.createSync(s.display, EGL_SYNC_FENCE_KHR, nullptr) : EGL_NO_SYNC_KHR;
    glFlush();
    forgetQueuedFrame(true);
    _queuedFrame = fence;
    const Renderer* renderer = Director::getInstance()->getRenderer();
    _waitedBeforeDraws = _waitingBeforeDraws;
    _waitingBeforeDraws = false;
    _lastFrameBatches = renderer ? renderer->getFrameBatches() : 0;
    _waitedForOwnFrame = fence && _lastFrameBatches >= kWaitForOwnFrameBatches;
    if (_waitedForOwnFrame) {
        forgetQueuedFrame(true);
        releaseDrawnCommands();
    }
    _lastFrameDiscarded = _discarding;
}

void HeadlessGLView::beforeFrameDraws(unsigned drawCalls) {
    if (!_queuedFrame || std::max(drawCalls, _lastFrameBatches) < kWaitBeforeDrawsBatches) return;
    makeContextCurrent();
    // Mesa keeps the storage of two frames only when one is still being drawn as the next queues: then
    // each draws into the other's. The first of a run of such frames finds lighter frames' storage held
    // too. Either way it is taken back (its two hand-ons cost about 0.4 ms of the rasteriser's threads);
    // a frame after one already drawn takes that one's storage itself.
    EglState& s = egl();
    const bool beingDrawn = s.clientWaitSync(s.display, _queuedFrame, 0, 0) == EGL_TIMEOUT_EXPIRED_KHR;
    forgetQueuedFrame(true);
    if (beingDrawn || !_waitedBeforeDraws) releaseDrawnCommands();
    _waitingBeforeDraws = true;
}

void HeadlessGLView::releaseDrawnCommands() {
    // Mesa keeps a drawn frame's commands until it reuses their storage for a later frame, and it takes
    // the first storage that is free: after a heavy frame, its commands and those of the frame before it
    // would stay held while the next frame queues its own. Two empty frames into the sink, handed on one
    // after the other, take both back.
    if (!_sink.framebuffer) _sink = makeTarget(1, 1);
    if (!_sink.framebuffer) return;
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    const bool scissor = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    if (scissor) glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, _sink.framebuffer);
    for (int i = 0; i < 2; ++i) {
        glClear(GL_COLOR_BUFFER_BIT);
        glFlush();
    }
    glFinish();
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    if (scissor) glEnable(GL_SCISSOR_TEST);
}

void HeadlessGLView::forgetQueuedFrame(bool waitForIt) {
    if (!_queuedFrame) return;
    EglState& s = egl();
    if (waitForIt) s.clientWaitSync(s.display, _queuedFrame, 0, EGL_FOREVER_KHR);
    s.destroySync(s.display, _queuedFrame);
    _queuedFrame = nullptr;
}

void HeadlessGLView::end() {
    forgetQueuedFrame();
    destroyFramebuffer();
}

void HeadlessGLView::setFrameSize(float width, float height) {
    int w = static_cast<int>(std::lround(width));
    int h = static_cast<int>(std::lround(height));
    if (_frame.framebuffer && (w != _frame.width || h != _frame.height)) {
        makeContextCurrent();
        if (!createFramebuffer(w, h)) return; // the old frame stays
    }
    GLView::setFrameSize(static_cast<float>(w), static_cast<float>(h));
}

std::vector<uint8_t> HeadlessGLView::readPixels(int x, int y, int width, int height) {
    std::vector<uint8_t> out;
    if (width <= 0 || height <= 0) return out;
    out.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    if (!_frame.framebuffer) return out;
    if (_lastFrameDiscarded) {
        ENGINE_ASSERT(false, "headless view: the screen is read after a discarded frame");
        return out;
    }
    makeContextCurrent();
    // Clip the request to the frame; GL rows count from the bottom.
    int x0 = std::max(x, 0), y0 = std::max(y, 0);
    int x1 = std::min(x + width, _frame.width), y1 = std::min(y + height, _frame.height);
    if (x0 >= x1 || y0 >= y1) return out;
    int cw = x1 - x0, ch = y1 - y0;
    std::vector<uint8_t> rows(static_cast<size_t>(cw) * static_cast<size_t>(ch) * 4);
    GLint bound = 0, alignment = 4;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glBindFramebuffer(GL_FRAMEBUFFER, _frame.framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x0, _frame.height - y1, cw, ch, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    for (int r = 0; r < ch; ++r) {
        // GL row r is frame row (y1 - 1 - r).
        int frameRow = y1 - 1 - r;
        size_t dst = (static_cast<size_t>(frameRow - y) * static_cast<size_t>(width) + (x0 - x)) * 4;
        std::memcpy(&out[dst], &rows[static_cast<size_t>(r) * cw * 4], static_cast<size_t>(cw) * 4);
    }
    return out;
}

Color4B HeadlessGLView::readPixel(int x, int y) {
    std::vector<uint8_t> p = readPixels(x, y, 1, 1);
    return Color4B(p[0], p[1], p[2], p[3]);
}

} // namespace engine
