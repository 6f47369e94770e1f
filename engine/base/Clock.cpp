/*
 * Serves wall time, monotonic time and calendar conversion from one shared object that runs either
 * on the system clocks or on manual nanosecond counters. setManual selects the counters, advance
 * moves both together, and setReal returns to the system. One mutex guards the mode, the counters
 * and the zone offset, and each lock covers just one method's reads or writes.
 */
#include "engine/base/Clock.h"

#include <chrono>
#include <cmath>
#include <sys/time.h>

namespace engine {

Clock* Clock::getInstance() {
    static Clock* clock = new Clock();
    return clock;
}

WallTime Clock::wallTime() const {
    std::lock_guard<std::mutex> lock(_mutex);
    // Splits nanoseconds into seconds and leftover microseconds: 1500000000 gives 1 and 500000.
    if (_manual) return {_manualNs / 1000000000, (_manualNs % 1000000000) / 1000};
    timeval tv{};
    gettimeofday(&tv, nullptr);
    return {static_cast<int64_t>(tv.tv_sec), static_cast<int64_t>(tv.tv_usec)};
}

double Clock::monotonic() const {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_manual) return static_cast<double>(_manualMonoNs) / 1e9;
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::tm Clock::localTime(int64_t epochSeconds) const {
    std::tm out{};
    std::optional<int> tz = timeZoneOffset();
    if (tz) {
        // Adding the offset and then reading the result as UTC gives zone time: epoch 0 with
        // offset 3600 reads 01:00.
        time_t shifted = static_cast<time_t>(epochSeconds + *tz);
        gmtime_r(&shifted, &out);
        out.tm_isdst = 0;
    } else {
        time_t t = static_cast<time_t>(epochSeconds);
        localtime_r(&t, &out);
    }
    return out;
}

int64_t Clock::fromLocalTime(const std::tm& local) const {
    // timegm and mktime normalise the struct they are given, so they work on a copy.
    std::tm copy = local;
    std::optional<int> tz = timeZoneOffset();
    if (tz) return static_cast<int64_t>(timegm(&copy)) - *tz;
    return static_cast<int64_t>(mktime(&copy));
}

void Clock::setTimeZoneOffset(std::optional<int> secondsEastOfUtc) {
    std::lock_guard<std::mutex> lock(_mutex);
    _tzOffset = secondsEastOfUtc;
}

std::optional<int> Clock::timeZoneOffset() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _tzOffset;
}

bool Clock::isManual() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _manual;
}

void Clock::setManual(int64_t sec, int64_t usec) {
    std::lock_guard<std::mutex> lock(_mutex);
    _manual = true;
    _manualNs = (sec * 1000000 + usec) * 1000;
    _manualMonoNs = 0;
}

void Clock::setReal() {
    std::lock_guard<std::mutex> lock(_mutex);
    _manual = false;
}

void Clock::setWallTime(int64_t sec, int64_t usec) {
    std::lock_guard<std::mutex> lock(_mutex);
    // The monotonic counter stays put, so changing the date doesn't disturb measured intervals.
    _manualNs = (sec * 1000000 + usec) * 1000;
}

void Clock::advance(double seconds) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (!_manual || seconds <= 0) return;
    int64_t delta = static_cast<int64_t>(std::llround(seconds * 1e9));
    _manualNs += delta;
    _manualMonoNs += delta;
}

} // namespace engine
