#include "Host.h"

#include "AdCard.h"
#include "DeviceCard.h"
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
#include "engine/platform/UserDefault.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Scene.h"

#if RINK_HAVE_JNI
#include "engine/jni/JniHelper.h"
#endif

#include <GLES2/gl2.h>
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <malloc.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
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

const char* env(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

// What measured faster to the first frame: no shared performance-counter file, no compiler threads (the
// Java part is a thin layer with nothing hot to compile) and a small heap to set up. The VM that writes the
// class archive runs with them too.
const char* const kLeanJavaOptions[] = {"-XX:-UsePerfData", "-Xint", "-Xmx64m"};

std::string classListFor(const std::string& archive) {
    return archive + ".classlist";
}

bool hasDisplay() {
    return env("DISPLAY") || env("WAYLAND_DISPLAY");
}

// SIGINT and SIGTERM end the run at the next loop turn; a second one takes its default action.
std::atomic<int> g_stopSignal{0};
struct sigaction g_previousInt, g_previousTerm;

void onStopSignal(int sig) {
    g_stopSignal.store(sig);
}

void installStopSignals() {
    g_stopSignal.store(0);
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, &g_previousInt);
    sigaction(SIGTERM, &action, &g_previousTerm);
}

void restoreStopSignals() {
    sigaction(SIGINT, &g_previousInt, nullptr);
    sigaction(SIGTERM, &g_previousTerm, nullptr);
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

Host::~Host() {
    waitForJava();
}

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

void Host::startJava(bool onHostFrames, const std::string& writableDir) {
    if (!_options.java) return;
    std::string jar = _libDir + "/rink-salon.jar";
    if (!exists(jar)) {
        engine::logMessage(engine::LogLevel::Warn, kTag,
                           "no Java part (%s): the bridges answer their defaults", jar.c_str());
        return;
    }
    engine::EmbeddedJavaVMOptions vm;
    vm.classPath = jar;
    _javaJar = jar;
    vm.libraryPath = _libDir;
    // The Java part lists asset folders (the salons count their item pictures) in the pack.
    if (!_assetDir.empty()) vm.extraOptions.push_back("-Drink.assetRoot=" + _assetDir);
    // The device's language is the VM's locale: the Java part's own pages and dialogs speak it.
    if (!_options.language.empty()) vm.extraOptions.push_back("-Duser.language=" + _options.language);
    addJavaStartOptions(jar, vm.extraOptions);
    const double begin = now();
    if (!engine::EmbeddedJavaVM::start(vm)) {
        engine::logMessage(engine::LogLevel::Warn, kTag, "no Java VM: the bridges answer their defaults");
        return;
    }
    const double vmUp = now();
    _java = true;
    // Before the Java part does anything timed: its delays then count the host's frames.
    if (onHostFrames) useHostFrames();
#if RINK_HAVE_JNI
    // As on a phone, the Java part loads the game library; its native methods resolve to the game's exports.
    bool loaded = engine::JniHelper::callStaticBooleanMethod("rz/app/AppActivity", "onCreate",
                                                             std::string("game"), writableDir);
    if (!loaded && hasGame())
        engine::logMessage(engine::LogLevel::Warn, kTag, "the Java part could not load the game library");
#endif
    engine::logMessage(engine::LogLevel::Info, kTag,
                       "Java VM started in %.1f ms, the Java part ready %.1f ms later",
                       (vmUp - begin) * 1000.0, (now() - vmUp) * 1000.0);
}

void Host::addJavaStartOptions(const std::string& jar, std::vector<std::string>& options) const {
    for (const char* option : kLeanJavaOptions)
        options.push_back(option);
    if (!_options.javaArchiveOut.empty()) {
        // The run lists the classes it loads; when it ends, writeJavaArchive archives them.
        options.push_back("-XX:DumpLoadedClassList=" + classListFor(_options.javaArchiveOut));
        return;
    }
    if (!_options.javaArchive) return;
    // The classes of a run of this host, archived by the build: the VM maps them, and them alone, instead of
    // loading and checking them (the JDK's own archive is not mapped beside it). One the VM cannot use
    // (another JDK, another jar) it ignores, with a line, and loads every class.
    const std::string archive = _libDir + "/rink-salon.jsa";
    struct stat archiveStat, jarStat;
    if (stat(archive.c_str(), &archiveStat) != 0) {
        engine::logMessage(engine::LogLevel::Info, kTag, "no Java class archive %s: the VM loads every class",
                           archive.c_str());
        return;
    }
    if (stat(jar.c_str(), &jarStat) == 0 && archiveStat.st_mtime < jarStat.st_mtime) {
        engine::logMessage(engine::LogLevel::Warn, kTag,
                           "the Java class archive %s is older than the jar: the VM loads every class",
                           archive.c_str());
        return;
    }
    options.push_back("-XX:SharedArchiveFile=" + archive);
}

void Host::writeJavaArchive() {
    const std::string& archive = _options.javaArchiveOut;
    const std::string list = classListFor(archive);
    // The JDK's launcher beside the libjvm the run used (<home>/lib/server/libjvm.so), so the archive is
    // made by the VM that will map it.
    const std::filesystem::path home = std::filesystem::path(engine::EmbeddedJavaVM::libraryInUse())
                                           .parent_path()
                                           .parent_path()
                                           .parent_path();
    const std::string java = (home / "bin" / "java").string();
    const std::string partial = archive + ".part";
    std::remove(partial.c_str());
    int status = -1;
    if (!exists(list)) {
        engine::logMessage(engine::LogLevel::Warn, kTag, "the Java VM listed no classes in %s", list.c_str());
    } else if (!exists(java)) {
        engine::logMessage(engine::LogLevel::Warn, kTag, "no Java launcher %s to archive the classes",
                           java.c_str());
    } else {
        std::vector<std::string> args = {java, "-Xshare:dump", "-XX:SharedClassListFile=" + list,
                                         "-XX:SharedArchiveFile=" + partial, "-Djava.class.path=" + _javaJar};
        for (const char* option : kLeanJavaOptions)
            args.push_back(option);
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawn(&pid, java.c_str(), nullptr, nullptr, argv.data(), environ) == 0) {
            int waited = 0;
            if (waitpid(pid, &waited, 0) == pid && WIFEXITED(waited)) status = WEXITSTATUS(waited);
        }
    }
    std::remove(list.c_str());
    if (status == 0 && exists(partial) && std::rename(partial.c_str(), archive.c_str()) == 0) {
        engine::logMessage(engine::LogLevel::Info, kTag, "wrote the Java class archive %s", archive.c_str());
        return;
    }
    std::remove(partial.c_str());
    engine::logMessage(engine::LogLevel::Warn, kTag,
                       "no Java class archive written (the archiving VM ended with %d)", status);
}

void Host::startJavaInParallel(bool onHostFrames) {
    if (!_options.java) return;
    const std::string writableDir = engine::FileUtils::getInstance()->getWritablePath();
    _javaStart = std::thread([this, onHostFrames, writableDir] {
        startJava(onHostFrames, writableDir);
#if RINK_HAVE_JNI
        // The thread that made the VM leaves it, so that the VM can be destroyed from the engine thread.
        if (JavaVM* vm = engine::JniHelper::getJavaVM()) vm->DetachCurrentThread();
#endif
    });
}

void Host::waitForJava() {
    if (_javaStart.joinable()) _javaStart.join();
}

void Host::useHostFrames() {
    if (!_java || _javaFrames) return;
    _javaFrames = true;
#if RINK_HAVE_JNI
    engine::JniHelper::callStaticVoidMethod("rz/device/Device", "useHostFrames",
                                            static_cast<int>(1.0 / engine::Director::kFixedFrame + 0.5));
#endif
}

void Host::tellJavaFrame() {
#if RINK_HAVE_JNI
    if (_javaFrames) engine::JniHelper::callStaticVoidMethod("rz/device/Device", "hostFrame", _frame);
#endif
}

bool Host::openVideo() {
    // SDL falls back to drivers that show nothing (offscreen, dummy) when the display cannot be opened;
    // unless SDL_VIDEODRIVER asks for one, only the drivers of the display that is set are tried.
    std::vector<const char*> drivers;
    if (env("SDL_VIDEODRIVER")) {
        drivers.push_back(nullptr);
    } else {
        if (env("WAYLAND_DISPLAY")) drivers.push_back("wayland");
        if (env("DISPLAY")) drivers.push_back("x11");
    }
    std::string errors;
    for (const char* driver : drivers) {
        if (driver) SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            _sdlVideo = true;
            return true;
        }
        errors += std::string(errors.empty() ? "" : "; ") + (driver ? driver : "SDL_VIDEODRIVER") + ": " +
                  SDL_GetError();
    }
    const char* display = env("WAYLAND_DISPLAY") ? env("WAYLAND_DISPLAY") : env("DISPLAY");
    engine::logMessage(engine::LogLevel::Warn, kTag, "cannot open the display %s (%s): running headless",
                       display ? display : "", errors.c_str());
    return false;
}

bool Host::openWindow() {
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
        engine::logMessage(engine::LogLevel::Warn, kTag, "no window: running headless");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        _sdlVideo = false;
        return false;
    }
    _window->setBeforeSwap([this] { onFrameDrawn(); });
    _window->setInputTaken([this] { return inputTaken(); });
    _window->setLifecycleHandlers([this] { enterBackground(); }, [this] { enterForeground(); });
    return true;
}

bool Host::prepareScreenshotDir(const std::string& dir) {
    std::error_code ec;
    std::string folder = dir.empty() ? "." : dir;
    std::filesystem::create_directories(folder, ec);
    if (!std::filesystem::is_directory(folder, ec) || access(folder.c_str(), W_OK) != 0) {
        engine::logMessage(engine::LogLevel::Error, kTag, "cannot write screenshots into %s", folder.c_str());
        return false;
    }
    return true;
}

bool Host::start() {
    installStopSignals();
    _signalsInstalled = true;
    auto* director = engine::Director::getInstance();
    auto* files = engine::FileUtils::getInstance();
    if (!_assetDir.empty() && exists(_assetDir)) files->setDefaultResourceRootPath(_assetDir);
    files->setWritablePath(_options.writableDir); // empty: the per-user data directory

    // Checks that cost nothing come before the slow start-up.
    if (!_options.scriptFile.empty() && !_script.load(_options.scriptFile)) return false;
    if (!_options.screenshotFile.empty() &&
        !prepareScreenshotDir(std::filesystem::path(_options.screenshotFile).parent_path().string()))
        return false;
    if ((_options.screenshotEvery > 0 || !_options.screenshotFrames.empty()) &&
        !prepareScreenshotDir(_options.screenshotDir))
        return false;

    bool wantWindow = !_options.headless && hasDisplay();
    if (!_options.headless && !wantWindow)
        engine::logMessage(engine::LogLevel::Info, kTag, "no display: running headless");
    if (wantWindow) wantWindow = openVideo();
    if (!wantWindow && !env("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);

    loadGame();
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
    // The Java VM starts (and the Java part hands its services to the game) while the GL context and the
    // view are made; the game launches once both are done. Nothing of the game runs in between.
    startJavaInParallel(!wantWindow);

    const bool windowFailed = wantWindow && !openWindow();
    if (!_window) {
        // Game time follows the frames: each step is 1/60 s on a clock that starts at a fixed instant.
        if (_options.startNow) {
            using namespace std::chrono;
            auto us = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
            engine::Clock::getInstance()->setManual(us / 1000000, us % 1000000);
        } else {
            engine::Clock::getInstance()->setManual(_options.startTime, 0);
        }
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
    const double viewReady = now();
    // What the game's launch needs no Java part for, done while the VM starts.
    if (hasGame()) {
        _app->applicationWillFinishLaunching();
        engine::logMessage(engine::LogLevel::Info, kTag,
                           "the launch prepared after %.1f ms (the view after %.1f ms)",
                           (now() - _started) * 1000.0, (viewReady - _started) * 1000.0);
    }

    waitForJava();
    const double javaReady = now();
    if (windowFailed) {
        if (!env("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1); // not while the VM starts
        useHostFrames();
    }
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
    _started_ok = true;
    engine::logMessage(engine::LogLevel::Info, kTag,
                       "the game launched after %.1f ms, %.1f ms after the Java part",
                       (now() - _started) * 1000.0, (now() - javaReady) * 1000.0);
    return true;
}

void Host::enterBackground() {
    _inBackground = true;
    if (engine::AudioEngine::hasInstance()) engine::AudioEngine::getInstance()->pauseForBackground();
    if (_app)
        _app->applicationDidEnterBackground();
    else
        engine::Director::getInstance()->stopAnimation();
}

void Host::enterForeground() {
    _inBackground = false;
    if (_app)
        _app->applicationWillEnterForeground();
    else
        engine::Director::getInstance()->startAnimation();
    if (engine::AudioEngine::hasInstance()) engine::AudioEngine::getInstance()->resumeFromBackground();
}

bool Host::coveredByAd() const {
    // Only an advertisement or a video stops the game's frames while the app is in the foreground.
    auto* director = engine::Director::getInstance();
    return _started_ok && !_inBackground && !director->isAnimating() && !director->isEnded();
}

bool Host::inputTaken() const {
    return coveredByAd() || (_cardModal && !_shownCard.empty());
}

void Host::readDeviceCard() {
    std::string shown;
#if RINK_HAVE_JNI
    if (_java) shown = engine::JniHelper::callStaticStringMethod("rz/device/Device", "shownCard");
#endif
    if (shown == _shownCard) return;
    bool modal = false;
    std::string title, text;
    if (!DeviceCard::parse(shown, modal, title, text)) shown.clear();
    if (shown == _shownCard) return;
    if (!_shownCard.empty())
        engine::logMessage(engine::LogLevel::Info, kTag, "frame %d: the Java part's card \"%s\" has gone",
                           _frame, _cardTitle.c_str());
    _shownCard = shown;
    _cardModal = modal;
    _cardTitle = title.empty() ? text : title;
    if (shown.empty()) return;
    engine::logMessage(engine::LogLevel::Info, kTag, "frame %d: the Java part shows the card \"%s\"%s",
                       _frame, _cardTitle.c_str(), modal ? " over the game" : " (a toast)");
    // As on a phone, fingers on the game are cancelled when a dialog or page covers it.
    if (modal) _view->cancelAllTouches();
}

void Host::drawDeviceCard() {
    if (_shownCard.empty() || _cardShown || !_view || !_view->isOpenGLReady()) return;
    if (!_deviceCard) _deviceCard = std::make_unique<DeviceCard>();
    _deviceCard->draw(_view, _shownCard);
}

void Host::apply(const ScriptEvent& e) {
    engine::GLView* view = _view;
    bool toGame = e.kind == ScriptEvent::Kind::Background || e.kind == ScriptEvent::Kind::Foreground;
    if (!toGame && coveredByAd()) {
        engine::logMessage(engine::LogLevel::Info, kTag,
                           "frame %d: the advertisement takes the input of script line %d", _frame, e.line);
        return;
    }
    if (!toGame && inputTaken()) {
        engine::logMessage(engine::LogLevel::Info, kTag,
                           "frame %d: the card \"%s\" takes the input of script line %d", _frame,
                           _cardTitle.c_str(), e.line);
        return;
    }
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

void Host::showAdCard() {
    bool covered = coveredByAd();
    if (covered != _cardShown) {
        _cardShown = covered;
        engine::logMessage(engine::LogLevel::Info, kTag,
                           covered ? "frame %d: an advertisement covers the game"
                                   : "frame %d: the advertisement has closed",
                           _frame);
        // As on a phone, fingers on the game are cancelled when something covers it.
        if (covered) _view->cancelAllTouches();
    }
    if (!covered || !_view->isOpenGLReady()) return;
    if (!_adCard) _adCard = std::make_unique<AdCard>();
    _adCard->draw(_view);
    ++_adCardFrames;
    if (_window) {
        _window->swapBuffers(); // calls onFrameDrawn before showing the frame
    } else {
        _view->swapBuffers();
        onFrameDrawn();
    }
}

void Host::capturePending() {
    if (_pendingCapture.empty()) return;
    std::string path;
    path.swap(_pendingCapture);
    int w = 0, h = 0;
    std::vector<uint8_t> pixels = readFrame(_view, &w, &h);
    if (writePng(path, pixels, w, h)) {
        engine::logMessage(engine::LogLevel::Info, kTag, "screenshot %s", path.c_str());
    } else {
        engine::logMessage(engine::LogLevel::Error, kTag, "cannot write the screenshot %s", path.c_str());
        _screenshotFailed = true;
    }
}

void Host::discardFrame(bool discard) {
    if (auto* headless = dynamic_cast<engine::HeadlessGLView*>(_view)) headless->setFramesDiscarded(discard);
}

void Host::onFrameDrawn() {
    if (!_cardShown) {
        readDeviceCard();
        drawDeviceCard();
    }
    if (_firstFrame < 0) {
        glFinish(); // the first frame counts once it is finished, not once it is queued
        _firstFrame = now() - _started;
        engine::logMessage(engine::LogLevel::Info, kTag, "first frame drawn after %.1f ms",
                           _firstFrame * 1000.0);
    }
    capturePending();
}

void Host::loop() {
    auto* director = engine::Director::getInstance();
    auto* textures = director->getTextureCache();
    int frames = _options.frames;
    if (frames < 0 && !_window) frames = HostOptions::kDefaultHeadlessFrames;
    for (_frame = 0; frames < 0 || _frame < frames; ++_frame) {
        if (int sig = g_stopSignal.load()) {
            _stopSignal = sig;
            engine::logMessage(engine::LogLevel::Info, kTag, "%s at frame %d: ending the run",
                               sig == SIGINT ? "SIGINT" : "SIGTERM", _frame);
            break;
        }
        if (director->isEnded() || (_window && _window->windowShouldClose())) break;
        tellJavaFrame();
        _script.play(_frame, [this](const ScriptEvent& e) { apply(e); });
        const std::vector<int>& at = _options.screenshotFrames;
        if ((_options.screenshotEvery > 0 && (_frame + 1) % _options.screenshotEvery == 0) ||
            std::binary_search(at.begin(), at.end(), _frame + 1)) {
            char name[32];
            std::snprintf(name, sizeof name, "/frame-%06d.png", _frame + 1);
            _pendingCapture = _options.screenshotDir + name;
        }
        if (!_window) {
            // Loads asked for in the last frame complete in this one, however fast the decoder is.
            if (textures) textures->waitForAsyncLoads();
            if (_options.drawShotsOnly) discardFrame(_pendingCapture.empty());
            double begin = now();
            director->step(1);
            if (director->isAnimating())
                _frameStats.frame(director->getRunningScene(), (now() - begin) * 1000);
            _frameStats.textures(textures);
            showAdCard();
        } else {
            double begin = now();
            if (director->isAnimating()) {
                director->mainLoop(); // polls the window's events as part of the frame
            } else {
                _window->pollEvents();
                showAdCard();
            }
            double left = director->getAnimationInterval() - (now() - begin);
            if (left > 0.001) std::this_thread::sleep_for(std::chrono::duration<double>(left));
        }
        // A scene switch leaves the heap with the scene before's free blocks; they go back to the system
        // before the new scene fills it (its build, its uploads), so the two are not resident together.
        if (director->getRunningScene() != _trimmedFor) {
            _trimmedFor = director->getRunningScene();
            malloc_trim(0);
        }
        _pendingCapture.clear(); // no frame drawn (in the background): no picture for it
    }
}

int Host::finish() {
    auto* director = engine::Director::getInstance();
    if (_started_ok && !_options.screenshotFile.empty()) {
        // The frame after the last one, drawn again from the state the run ended in.
        _pendingCapture = _options.screenshotFile;
        discardFrame(false);
        if (coveredByAd() && _adCard && _view->isOpenGLReady()) {
            _adCard->draw(_view);
            capturePending();
        } else {
            director->drawScene();
            drawDeviceCard();
            capturePending();
        }
    }
    director->setAfterDrawHook(nullptr);
    if (!director->isEnded()) director->end();
    // What the game wrote and has not flushed yet is kept, as when the app is closed on a phone.
    if (_started_ok) engine::UserDefault::getInstance()->flush();
    _adCard.reset();
    _deviceCard.reset();
    if (engine::AudioEngine::hasInstance()) engine::AudioEngine::destroyInstance();
    director->setOpenGLView(nullptr);
    _view = nullptr;
    _window = nullptr;
    if (_java) engine::EmbeddedJavaVM::destroy();
    if (_java && !_options.javaArchiveOut.empty()) writeJavaArchive();
    if (_sdlVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    _sdlVideo = false;
    if (_signalsInstalled) restoreStopSignals();
    _signalsInstalled = false;
    if (!_window) _frameStats.report();
    engine::logMessage(engine::LogLevel::Info, kTag, "ran %d frames", _frame);
    if (!_started_ok || _screenshotFailed) return 1;
    return _stopSignal ? 128 + _stopSignal : 0;
}

} // namespace host
