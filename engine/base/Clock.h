#pragma once

#include <cstdint>
#include <ctime>
#include <mutex>
#include <optional>

namespace engine {

struct WallTime {
    int64_t sec = 0;
    int64_t usec = 0;
    double seconds() const { return static_cast<double>(sec) + static_cast<double>(usec) / 1e6; }
    int64_t millis() const { return sec * 1000 + usec / 1000; }
};

// Every time read of the engine goes through here. Real by default; tests switch it to manual and move it.
// A stepped director advances a manual clock by one frame per step.
class Clock {
public:
    static Clock* getInstance();

    WallTime wallTime() const;
    int64_t nowSeconds() const { return wallTime().sec; }
    int64_t nowMillis() const { return wallTime().millis(); }
    // Seconds since an arbitrary start; never goes backwards.
    double monotonic() const;

    // Local calendar time for epoch seconds, in the configured zone.
    std::tm localTime(int64_t epochSeconds) const;
    // Inverse of localTime.
    int64_t fromLocalTime(const std::tm& local) const;
    // Fixed offset east of UTC in seconds; unset means the system's zone.
    void setTimeZoneOffset(std::optional<int> secondsEastOfUtc);
    std::optional<int> timeZoneOffset() const;

    bool isManual() const;
    // Switch to a manual clock starting at the given wall time (monotonic time restarts at 0).
    void setManual(int64_t sec, int64_t usec = 0);
    void setReal();
    void setWallTime(int64_t sec, int64_t usec = 0);
    void advance(double seconds);

private:
    Clock() = default;
    mutable std::mutex _mutex;
    bool _manual = false;
    int64_t _manualNs = 0; // wall time in nanoseconds
    int64_t _manualMonoNs = 0;
    std::optional<int> _tzOffset;
};

} // namespace engine
