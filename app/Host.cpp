#include "Host.h"

#include "Screenshot.h"
#include "WindowGLView.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/jni/EmbeddedJavaVM.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HeadlessGLView.h"
#include "engine/scene/Scene.h"

#if RINK_HAVE_JNI
#include "engine/jni/JniHelper.h"
#endif

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace host {

namespace {

constexpr const char* kTag = "host";
constexpr float kDesignWidth = 640, kDesignHeight = 960;

double now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

bool exists(const std::string& path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0;
}

bool hasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

} // namespace

std::string executableDir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return ".";
    return exe.parent_path().string();
}

Host::Host(HostOptions options) : _options(std::move(options)) {
    _started = now();
    std::string base = executableDir() + "/..";
    setLibraryDir(base + "/lib");
    setAssetDir(base + "/assets");
}

Host::~Host() = default;

void Host::setLibraryDir(const std::string& dir) {
    std::error_code ec;
    auto canonical = std::filesystem::weakly_canonical(dir, ec);
    _libDir = ec ? dir : canonical.string();
    _gameLibrary = _libDir + "/libgame.so";
}

void Host::setGameLibrary(const std::string& path) {
    _gameLibrary = path;
}

void Host::setAssetDir(const std::string& dir) {
    std::error_code ec;
    auto canonical = std::filesystem::weakly_canonical(dir, ec);
    _assetDir = ec ? dir : canonical.string();
}

int Host::run() {
    if (!start()) {
        finish();
        return 1;
    }
    loop();
    return finish();
}

void Host::loadGame() {
    if (_gameLibrary.empty() || !exists(_gameLibrary)) return;
    _gameHandle = dlopen(_gameLibrary.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!_gameHandle) {
        engine::logMessage(engine::LogLevel::Error, kTag, "cannot load %s: %s", _gameLibrary.c_str(),
                           dlerror());
        return;
    }
    _initHook = reinterpret_cast<void (*)()>(dlsym(_gameHandle, "engineApplicationInit"));
    if (!_initHook)
        engine::logMessage(engine::LogLevel::Error, kTag, "%s has no engineApplicationInit",
                           _gameLibrary.c_str());
}

void Host::startJava() {
    if (!_options.java) return;
    std::string jar = _libDir + "/rink-salon.jar";
    if (!exists(jar)) {
        engine::logMessage(engine::LogLevel::Warn, kTag,
                           "no Java part (%s): the bridges answer their defaults", jar.c_str());
        return;
    }
    engine::EmbeddedJavaVMOptions vm;
    vm.classPath = jar;
    vm.libraryPath = _libDir;
    // The Java part lists asset folders (the salons count their item pictures) in the pack.
    if (!_assetDir.empty()) vm.extraOptions.push_back("-Drink.assetRoot=" + _assetDir);
    if (!engine::EmbeddedJavaVM::start(vm)) {
        engine::logMessage(engine::LogLevel::Warn, kTag, "no Java VM: the bridges answer their defaults");
        return;
    }
    _java = true;
#if RINK_HAVE_JNI
    // As on a phone, the Java part loads the game library; its native methods resolve to the game's exports.
    bool loaded =
        engine::JniHelper::callStaticBooleanMethod("rz/app/AppActivity", "onCreate", std::string("game"),
                                                   engine::FileUtils::getInstance()->getWritablePath());
    if (!loaded && hasGame())
        engine::logMessage(engine::LogLevel::Warn, kTag, "the Java part could not load the game library");
#endif
}

bool Host::openWindow() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        engine::logMessage(engine::LogLevel::Warn, kTag, "no video (%s): running headless", SDL_GetError());
        return false;
    }
    _sdlVideo = true;
    int w = _options.width, h = _options.height;
    SDL_Rect usable;
    if (!_options.sizeGiven && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && usable.w > 0) {
        // Shrink, keeping the shape, to fit the screen with room for the title bar.
        double scale =
            std::min({1.0, (usable.h - 40) / static_cast<double>(h), usable.w / static_cast<double>(w)});
        if (scale > 0.2) {
            w = static_cast<int>(w * scale);
            h = static_cast<int>(h * scale);
        }
    }
    _window = WindowGLView::create("rink-salon", w, h);
    if (!_window) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        _sdlVideo = false;
        return false;
    }
    _window->setBeforeSwap([this] { onFrameDrawn(); });
    _window->setLifecycleHandlers([this] { enterBackground(); }, [this] { enterForeground(); });
    return true;
}

bool Host::start() {
    auto* director = engine::Director::getInstance();
    auto* files = engine::FileUtils::getInstance();
    if (!_assetDir.empty() && exists(_assetDir)) files->setDefaultResourceRootPath(_assetDir);
    files->setWritablePath(_options.writableDir); // empty: the per-user data directory
    bool wantWindow = !_options.headless && hasDisplay();
    if (!_options.headless && !wantWindow)
        engine::logMessage(engine::LogLevel::Info, kTag, "no display: running headless");
    if (!wantWindow && !std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);

    loadGame();
    startJava();
    if (hasGame()) {
        _initHook();
        _app = engine::Application::getInstance();
        if (!_app) {
            engine::logMessage(engine::LogLevel::Error, kTag, "engineApplicationInit made no application");
            return false;
        }
        if (!_options.language.empty()) _app->setCurrentLanguageCode(_options.language);
        _app->initGLContextAttrs(); // before any context is made
    }

    if (!wantWindow || !openWindow()) {
        // Game time follows the frames: each step is 1/60 s on a clock that starts now.
        engine::WallTime t = engine::Clock::getInstance()->wallTime();
        engine::Clock::getInstance()->setManual(t.sec, t.usec);
    }
    if (_window) {
        _view = _window;
    } else {
        _view = engine::HeadlessGLView::create(
            engine::Size(static_cast<float>(_options.width), static_cast<float>(_options.height)));
        if (!_view) {
            engine::logMessage(engine::LogLevel::Warn, kTag, "no GL: running without drawing");
            _view = engine::GLView::createWithoutContext(
                engine::Size(static_cast<float>(_options.width), static_cast<float>(_options.height)));
        }
        director->setAfterDrawHook([this] { onFrameDrawn(); });
    }
    _view->setViewName("rink-salon");
    _view->setDesignResolutionSize(kDesignWidth, kDesignHeight, engine::ResolutionPolicy::NoBorder);
    director->setOpenGLView(_view);

    if (hasGame()) {
        if (!_app->applicationDidFinishLaunching()) {
            engine::logMessage(engine::LogLevel::Error, kTag, "the game did not finish launching");
            return false;
        }
    } else {
        engine::logMessage(engine::LogLevel::Info, kTag, "no game (%s): running an empty scene",
                           _gameLibrary.empty() ? "no library given" : _gameLibrary.c_str());
        director->runWithScene(_emptyScene ? _emptyScene() : engine::Scene::create());
    }

    if (!_options.scriptFile.empty() && !_script.load(_options.scriptFile)) return false;
    _started_ok = true;
    return true;
}

void Host::enterBackground() {
    if (engine::AudioEngine::hasInstance()) engine::AudioEngine::getInstance()->pauseForBackground();
    if (_app)
        _app->applicationDidEnterBackground();
    else
        engine::Director::getInstance()->stopAnimation();
}

void Host::enterForeground() {
    if (_app)
        _app->applicationWillEnterForeground();
    else
        engine::Director::getInstance()->startAnimation();
    if (engine::AudioEngine::hasInstance()) engine::AudioEngine::getInstance()->resumeFromBackground();
}

void Host::apply(const ScriptEvent& e) {
    engine::GLView* view = _view;
    switch (e.kind) {
    case ScriptEvent::Kind::Down:
        view->touchBeganAt(e.id, e.point);
        break;
    case ScriptEvent::Kind::Move:
        view->touchMovedAt(e.id, e.point);
        break;
    case ScriptEvent::Kind::Up:
        view->touchEndedAt(e.id, e.point);
        break;
    case ScriptEvent::Kind::Cancel:
        view->touchCancelledAt(e.id, e.point);
        break;
    case ScriptEvent::Kind::KeyBack:
        sendBackKey(true);
        sendBackKey(false);
        break;
    case ScriptEvent::Kind::Background:
        enterBackground();
        break;
    case ScriptEvent::Kind::Foreground:
        enterForeground();
        break;
    }
}

void Host::capturePending() {
    if (_pendingCapture.empty()) return;
    std::string path;
    path.swap(_pendingCapture);
    int w = 0, h = 0;
    std::vector<uint8_t> pixels = readFrame(_view, &w, &h);
    if (writePng(path, pixels, w, h))
        engine::logMessage(engine::LogLevel::Info, kTag, "screenshot %s", path.c_str());
}

void Host::onFrameDrawn() {
    if (_firstFrame < 0) {
        _firstFrame = now() - _started;
        engine::logMessage(engine::LogLevel::Info, kTag, "first frame drawn after %.1f ms",
                           _firstFrame * 1000.0);
    }
    capturePending();
}

void Host::loop() {
    auto* director = engine::Director::getInstance();
    int frames = _options.frames;
    if (frames < 0 && !_window) frames = HostOptions::kDefaultHeadlessFrames;
    for (_frame = 0; frames < 0 || _frame < frames; ++_frame) {
        if (director->isEnded() || (_window && _window->windowShouldClose())) break;
        _script.play(_frame, [this](const ScriptEvent& e) { apply(e); });
        if (_options.screenshotEvery > 0 && (_frame + 1) % _options.screenshotEvery == 0) {
            char name[32];
            std::snprintf(name, sizeof name, "/frame-%06d.png", _frame + 1);
            _pendingCapture = _options.screenshotDir + name;
        }
        if (!_window) {
            director->step(1);
        } else {
            double begin = now();
            if (director->isAnimating())
                director->mainLoop(); // polls the window's events as part of the frame
            else
                _window->pollEvents();
            double left = director->getAnimationInterval() - (now() - begin);
            if (left > 0.001) std::this_thread::sleep_for(std::chrono::duration<double>(left));
        }
        _pendingCapture.clear(); // no frame drawn (animation stopped): no picture for it
    }
}

int Host::finish() {
    auto* director = engine::Director::getInstance();
    if (_started_ok && !_options.screenshotFile.empty()) {
        // The frame after the last one, drawn again from the state the run ended in.
        _pendingCapture = _options.screenshotFile;
        director->drawScene();
        capturePending();
    }
    director->setAfterDrawHook(nullptr);
    if (!director->isEnded()) director->end();
    if (engine::AudioEngine::hasInstance()) engine::AudioEngine::destroyInstance();
    director->setOpenGLView(nullptr);
    _view = nullptr;
    _window = nullptr;
    if (_java) engine::EmbeddedJavaVM::destroy();
    if (_sdlVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    _sdlVideo = false;
    engine::logMessage(engine::LogLevel::Info, kTag, "ran %d frames", _frame);
    return _started_ok ? 0 : 1;
}

} // namespace host
