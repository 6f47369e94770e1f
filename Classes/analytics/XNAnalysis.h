#pragma once

#include <cstdint>
#include <map>
#include <string>

// The analytics facade: named events with a text value, timed events, and Adjust tokens (dropped).
// Engine thread only.
class XNAnalysis {
public:
    static XNAnalysis* getInstance();
    virtual ~XNAnalysis() = default;

    void sendEvent(const std::string& name, const std::string& value);
    void sendEvent(const std::string& name, const std::string& value,
                   const std::map<std::string, std::string>& map);
    void sendAdjustEvent(const std::string& token);
    void setDebugMode(bool on);
    bool getDebugMode();
    void endSession();

    // One start time serves every name: a second beginEvent restarts the clock for all.
    void beginEvent(const std::string& name);
    // Sends `name` with the whole seconds since the last beginEvent.
    void endEvent(const std::string& name);
    static int64_t currentTimeMillis();

private:
    XNAnalysis() = default;
    static XNAnalysis* _pInstance;
    static int32_t s_beginSeconds;
};
