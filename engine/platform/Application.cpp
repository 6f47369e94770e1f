/*
 * Keeps one global pointer to the latest constructed Application, null before the first, and
 * passes the frame interval on to the Director.
 */
#include "engine/platform/Application.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"

namespace engine {

namespace {
Application* g_app = nullptr;
}

Application::Application() {
    g_app = this;
}

Application::~Application() {
    // Destroying an older instance must not clear the pointer to a newer one.
    if (g_app == this) g_app = nullptr;
}

Application* Application::getInstance() {
    return g_app;
}

void Application::setAnimationInterval(double interval) {
    Director::getInstance()->setAnimationInterval(interval);
}

bool Application::openURL(const std::string& url) {
    logMessage(LogLevel::Info, "application", "open url: %s", url.c_str());
    _openedURLs.push_back(url);
    return true;
}

} // namespace engine
