// The SDL calls the host makes, opened from SDL's library on the first one. The host is not linked with
// SDL: a headless run never loads it (nor the window systems and sound servers it pulls in), and a windowed
// run loads it locally, so its symbols stay out of the process's global look-up scope. The audio mixer,
// opened by the engine at the first sound, then finds this same SDL as its dependency.

#include <SDL.h>

#include <dlfcn.h>
#include <string>

namespace {

// One list drives both the pointer members of SdlApi and the look-ups in sdl(), so the two cannot
// drift apart. A further SDL call needs its name here and a wrapper in the extern "C" block below.
#define RINK_SDL_FUNCTIONS(X)                                                                                \
    X(SDL_InitSubSystem)                                                                                     \
    X(SDL_QuitSubSystem)                                                                                     \
    X(SDL_GetError)                                                                                          \
    X(SDL_SetHint)                                                                                           \
    X(SDL_GetDisplayUsableBounds)                                                                            \
    X(SDL_CreateWindow)                                                                                      \
    X(SDL_DestroyWindow)                                                                                     \
    X(SDL_SetWindowSize)                                                                                     \
    X(SDL_GetWindowSize)                                                                                     \
    X(SDL_GetWindowDisplayIndex)                                                                             \
    X(SDL_GetWindowBordersSize)                                                                              \
    X(SDL_PollEvent)                                                                                         \
    X(SDL_GetModState)                                                                                       \
    X(SDL_GL_SetAttribute)                                                                                   \
    X(SDL_GL_SetSwapInterval)                                                                                \
    X(SDL_GL_CreateContext)                                                                                  \
    X(SDL_GL_DeleteContext)                                                                                  \
    X(SDL_GL_MakeCurrent)                                                                                    \
    X(SDL_GL_SwapWindow)                                                                                     \
    X(SDL_GL_GetDrawableSize)

struct SdlApi {
// The type comes from SDL's own header through decltype, which does not evaluate its operand, so
// no link to SDL arises. The :: picks the global function, since the member carries the same name.
#define RINK_SDL_POINTER(name) decltype(&::name) name = nullptr;
    RINK_SDL_FUNCTIONS(RINK_SDL_POINTER)
#undef RINK_SDL_POINTER
    bool loaded = false;
    std::string error; // why it did not load
};

// Loads the library once, on the first call from a wrapper, while other threads that call it wait
// for the result. The outcome is kept for the whole run, so a failed load is not tried again. The
// library handle is not closed, which keeps the pointers valid.
const SdlApi& sdl() {
    static const SdlApi api = [] {
        SdlApi a;
        void* lib = nullptr;
        // The second name is tried when the first does not open. If both fail, error holds the
        // message for the second.
        for (const char* name : {RINK_SDL_SONAME, RINK_SDL_LIBRARY}) {
            // RTLD_NOW resolves the library's symbols at once, so a broken dependency shows up
            // here and not in the middle of a later call.
            lib = dlopen(name, RTLD_NOW | RTLD_LOCAL);
            if (lib) break;
            // dlerror clears its message when read, so it is called once and the result kept; the
            // library name stands in when it gives null.
            const char* why = dlerror();
            a.error = std::string("cannot load SDL: ") + (why ? why : name);
        }
        if (!lib) return a;
// Looks in lib itself, because the wrappers below carry the same names and a global look-up could
// find them instead. One missing function returns early with loaded still false, so the wrappers
// use none of the pointers already found.
#define RINK_SDL_LOOKUP(name)                                                                                \
    a.name = reinterpret_cast<decltype(a.name)>(dlsym(lib, #name));                                          \
    if (!a.name) {                                                                                           \
        a.error = "SDL has no " #name;                                                                       \
        return a;                                                                                            \
    }
        RINK_SDL_FUNCTIONS(RINK_SDL_LOOKUP)
#undef RINK_SDL_LOOKUP
        a.loaded = true;
        return a;
    }();
    return api;
}

} // namespace

// Without the library, starting a subsystem fails (SDL_GetError says why) and nothing else is reached.
extern "C" {

// -1 is SDL's own failure value, so callers take the same path as for a real SDL error.
int SDL_InitSubSystem(Uint32 flags) {
    return sdl().loaded ? sdl().SDL_InitSubSystem(flags) : -1;
}

// Goes through sdl() too, so a quit without an earlier start would load the library.
void SDL_QuitSubSystem(Uint32 flags) {
    if (sdl().loaded) sdl().SDL_QuitSubSystem(flags);
}

// The text belongs to the static SdlApi, so the pointer stays valid after the return.
const char* SDL_GetError(void) {
    return sdl().loaded ? sdl().SDL_GetError() : sdl().error.c_str();
}

SDL_bool SDL_SetHint(const char* name, const char* value) {
    return sdl().loaded ? sdl().SDL_SetHint(name, value) : SDL_FALSE;
}

int SDL_GetDisplayUsableBounds(int displayIndex, SDL_Rect* rect) {
    return sdl().loaded ? sdl().SDL_GetDisplayUsableBounds(displayIndex, rect) : -1;
}

// Null makes WindowGLView::init log the text from SDL_GetError and give up.
SDL_Window* SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags) {
    return sdl().loaded ? sdl().SDL_CreateWindow(title, x, y, w, h, flags) : nullptr;
}

void SDL_DestroyWindow(SDL_Window* window) {
    if (sdl().loaded) sdl().SDL_DestroyWindow(window);
}

void SDL_SetWindowSize(SDL_Window* window, int w, int h) {
    if (sdl().loaded) sdl().SDL_SetWindowSize(window, w, h);
}

// Leaves w and h untouched without the library, so the caller has to set them beforehand, as
// toFrame does with 1.
void SDL_GetWindowSize(SDL_Window* window, int* w, int* h) {
    if (sdl().loaded) sdl().SDL_GetWindowSize(window, w, h);
}

int SDL_GetWindowDisplayIndex(SDL_Window* window) {
    return sdl().loaded ? sdl().SDL_GetWindowDisplayIndex(window) : -1;
}

int SDL_GetWindowBordersSize(SDL_Window* window, int* top, int* left, int* bottom, int* right) {
    return sdl().loaded ? sdl().SDL_GetWindowBordersSize(window, top, left, bottom, right) : -1;
}

// 0 means an empty queue, which ends a polling loop such as the one in pollEvents.
int SDL_PollEvent(SDL_Event* event) {
    return sdl().loaded ? sdl().SDL_PollEvent(event) : 0;
}

SDL_Keymod SDL_GetModState(void) {
    return sdl().loaded ? sdl().SDL_GetModState() : KMOD_NONE;
}

int SDL_GL_SetAttribute(SDL_GLattr attr, int value) {
    return sdl().loaded ? sdl().SDL_GL_SetAttribute(attr, value) : -1;
}

int SDL_GL_SetSwapInterval(int interval) {
    return sdl().loaded ? sdl().SDL_GL_SetSwapInterval(interval) : -1;
}

SDL_GLContext SDL_GL_CreateContext(SDL_Window* window) {
    return sdl().loaded ? sdl().SDL_GL_CreateContext(window) : nullptr;
}

void SDL_GL_DeleteContext(SDL_GLContext context) {
    if (sdl().loaded) sdl().SDL_GL_DeleteContext(context);
}

int SDL_GL_MakeCurrent(SDL_Window* window, SDL_GLContext context) {
    return sdl().loaded ? sdl().SDL_GL_MakeCurrent(window, context) : -1;
}

void SDL_GL_SwapWindow(SDL_Window* window) {
    if (sdl().loaded) sdl().SDL_GL_SwapWindow(window);
}

// As with SDL_GetWindowSize, the outputs stay as they were; syncFrameSize starts them at 0 and
// ignores that size.
void SDL_GL_GetDrawableSize(SDL_Window* window, int* w, int* h) {
    if (sdl().loaded) sdl().SDL_GL_GetDrawableSize(window, w, h);
}

} // extern "C"
