#pragma once

#include "FrameStats.h"
#include "HostOptions.h"
#include "InputScript.h"

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace engine {
class Application;
class GLView;
class Scene;
} // namespace engine

namespace host {

class AdCard;
class DeviceCard;
class WindowGLView;

// One run of the game on Linux, the way a phone runs it: the game library and the Java part are loaded,
// the application delegate launches, and the director is driven in a window (real time) or headless
// (fixed 1/60 s steps on a manual clock that starts at a fixed instant, the Java part's delays counted in
// the host's frames) until the frame count is reached, the window closes, the game ends or SIGINT or
// SIGTERM arrives. While an advertisement stops the game's frames, the host shows a card in their place;
// what else the Java part shows a phone user (dialogs, pages, the share sheet, toasts) it draws over them.
class Host {
public:
    explicit Host(HostOptions options);
    ~Host();

    // Where libgame.so and the jar are (default: "lib" beside the executable's folder) and the asset pack
    // ("assets" there). The game library path may be set to "" to run without a game.
    void setLibraryDir(const std::string& dir);
    void setGameLibrary(const std::string& path);
    void setAssetDir(const std::string& dir);
    // The scene run when there is no game (default: an empty scene).
    void setEmptySceneFactory(std::function<engine::Scene*()> factory) { _emptyScene = std::move(factory); }

    // start(), loop(), finish(); the process exit code: 0, 1 when the run could not start or a screenshot
    // could not be written, 128 + the signal's number when a signal ended it.
    int run();
    bool start();
    void loop();
    int finish();

    bool hasGame() const { return _initHook != nullptr; }
    bool hasJava() const { return _java; }
    bool isWindowed() const { return _window != nullptr; }
    engine::GLView* view() const { return _view; }
    int framesRun() const { return _frame; }
    // Loop turns in which the advertisement card was drawn instead of the game.
    int adCardFrames() const { return _adCardFrames; }
    // Seconds from the host's construction to the end of the first finished frame; negative before it.
    double firstFrameSeconds() const { return _firstFrame; }
    // The signal that ended the run, or 0.
    int stopSignal() const { return _stopSignal; }

    // The lifecycle as the window's focus or a script drives it.
    void enterBackground();
    void enterForeground();

private:
    bool openVideo();
    bool openWindow();
    void loadGame();
    void startJava(bool onHostFrames, const std::string& writableDir);
    // The VM's start options: its lean flags and the class archive to use, or the one to write.
    void addJavaStartOptions(const std::string& jar, std::vector<std::string>& options) const;
    // After the VM has gone: archives the classes it listed (--write-java-archive).
    void writeJavaArchive();
    // startJava on a thread of its own; waitForJava() joins it.
    void startJavaInParallel(bool onHostFrames);
    void waitForJava();
    void useHostFrames();
    void tellJavaFrame();
    bool coveredByAd() const;
    void showAdCard();
    // What the Java part shows over the game now (a dialog, page, sheet or toast), read once a frame, and
    // drawn over the frame; a modal one takes the input meanwhile.
    void readDeviceCard();
    void drawDeviceCard();
    bool inputTaken() const;
    void apply(const ScriptEvent& event);
    void onFrameDrawn();
    void capturePending();
    // Headless: the next frames go to the view's sink (true) or to its screen.
    void discardFrame(bool discard);
    bool prepareScreenshotDir(const std::string& dir);

    HostOptions _options;
    std::string _libDir, _gameLibrary, _assetDir;
    std::function<engine::Scene*()> _emptyScene;
    void* _gameHandle = nullptr;
    void (*_initHook)() = nullptr;
    std::thread _javaStart;
    bool _java = false;
    const engine::Scene* _trimmedFor = nullptr; // the scene running when the heap was last trimmed
    std::string _javaJar;                       // the class path the VM started on
    bool _javaFrames = false;
    bool _sdlVideo = false;
    engine::Application* _app = nullptr;
    engine::GLView* _view = nullptr;
    WindowGLView* _window = nullptr;
    std::unique_ptr<AdCard> _adCard;
    std::unique_ptr<DeviceCard> _deviceCard;
    std::string _shownCard; // as the Java part gives it; "" when nothing is shown
    std::string _cardTitle;
    bool _cardModal = false;
    bool _inBackground = false;
    bool _cardShown = false;
    int _adCardFrames = 0;
    InputScript _script;
    int _frame = 0;
    FrameStats _frameStats; // headless: frame times by page, decoded textures at their peak
    std::string _pendingCapture;
    bool _screenshotFailed = false;
    double _started = 0;
    double _firstFrame = -1;
    bool _started_ok = false;
    int _stopSignal = 0;
    bool _signalsInstalled = false;
};

// The folder of the running executable.
std::string executableDir();

} // namespace host
