/*
 * Declares a single shared object that forwards analytics calls to Java through _java. init has to
 * supply the Java object first; until then both sendEvent overloads return without sending
 * anything.
 */
#pragma once

#include "bridge/JavaObjectBridge.h"

#include <map>
#include <string>

// The object bridge over the Java analytics object (com.tomzel.library.analyticssdk.XNAnalytics).
class AnalyticsJNI {
public:
    static AnalyticsJNI* getInstance();

    bool init(JNIEnv* env, jobject object);
    void sendEvent(const std::string& name, const std::string& value);
    void sendEvent(const std::string& name, const std::string& value,
                   const std::map<std::string, std::string>& map);
    void setDebugMode(bool on);
    bool getDebugMode();
    void endSession();
    void sendAdjustEvent(const std::string& token);

private:
    AnalyticsJNI() = default;
    JavaObjectBridge _java;
};
