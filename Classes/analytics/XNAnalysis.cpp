/*
 * Forwards events and debug settings to AnalyticsJNI and adds a simple timer on top. beginEvent
 * stores a start second in a static field, and endEvent sends the difference as the text value of
 * an ordinary event.
 */
#include "analytics/XNAnalysis.h"

#include "analytics/AnalyticsJNI.h"

#include "engine/base/Clock.h"

#include <cstdio>

XNAnalysis* XNAnalysis::_pInstance = nullptr;
int32_t XNAnalysis::s_beginSeconds = 0;

XNAnalysis* XNAnalysis::getInstance() {
    if (!_pInstance) _pInstance = new XNAnalysis();
    return _pInstance;
}

void XNAnalysis::sendEvent(const std::string& name, const std::string& value) {
    AnalyticsJNI::getInstance()->sendEvent(name, value);
}

void XNAnalysis::sendEvent(const std::string& name, const std::string& value,
                           const std::map<std::string, std::string>& map) {
    AnalyticsJNI::getInstance()->sendEvent(name, value, map);
}

void XNAnalysis::sendAdjustEvent(const std::string& token) {
    AnalyticsJNI::getInstance()->sendAdjustEvent(token);
}

void XNAnalysis::setDebugMode(bool on) {
    AnalyticsJNI::getInstance()->setDebugMode(on);
}

bool XNAnalysis::getDebugMode() {
    return AnalyticsJNI::getInstance()->getDebugMode();
}

void XNAnalysis::endSession() {
    AnalyticsJNI::getInstance()->endSession();
}

void XNAnalysis::beginEvent(const std::string&) {
    std::printf("***************************\n");
    s_beginSeconds = static_cast<int32_t>(currentTimeMillis() / 1000);
}

void XNAnalysis::endEvent(const std::string& name) {
    std::printf("***************************\n");
    // Both ends are cut to whole seconds before subtracting. A start at 10900 ms and an end at
    // 12100 ms give 12 - 10, so "2" is sent for 1.2 seconds.
    int64_t elapsed = currentTimeMillis() / 1000 - static_cast<int64_t>(s_beginSeconds);
    sendEvent(name, std::to_string(elapsed));
}

int64_t XNAnalysis::currentTimeMillis() {
    engine::WallTime t = engine::Clock::getInstance()->wallTime();
    // Microseconds are truncated: 5 s and 250999 us give 5250.
    return t.sec * 1000 + t.usec / 1000;
}
