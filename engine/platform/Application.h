#pragma once

#include <string>
#include <vector>

namespace engine {

enum class Platform { Linux, Android, IPhone, IPad };

// The game's application delegate derives from this; the host calls the lifecycle callbacks.
class Application {
public:
    Application();
    virtual ~Application();
    static Application* getInstance();

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
    virtual void initGLContextAttrs() {}
    // Called by the host before applicationDidFinishLaunching, once the director has its GL view, while the
    // Java part may still be starting: for the launch's work that needs neither the Java part nor a frame.
    virtual void applicationWillFinishLaunching() {}

    void setAnimationInterval(double interval);
    // Two-letter device language ("en", "zh"); set by the host.
    std::string getCurrentLanguageCode() const { return _language; }
    void setCurrentLanguageCode(const std::string& code) { _language = code; }
    Platform getTargetPlatform() const { return Platform::Linux; }
    // Opening links is recorded and logged; there is no browser here.
    bool openURL(const std::string& url);
    const std::vector<std::string>& openedURLs() const { return _openedURLs; }

private:
    std::string _language = "en";
    std::vector<std::string> _openedURLs;
};

} // namespace engine

// Provided by the game library: creates the application delegate. Called once per process by the host.
extern "C" void engineApplicationInit();
