/*
 * Turns text into 32-bit integers without failing: toInt converts and clamps, and cellInt adds a
 * range and a log line for table cells.
 */
#include "data/DataText.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>

namespace datatext {

int toInt(const std::string& text) {
    // strtoll itself stops at the 64-bit limits, so even a very long digit string reaches the
    // clamps below with the right sign.
    long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

int cellInt(const std::string& text, const char* table, int row, const char* column, int min, int max) {
    const char* start = text.c_str();
    char* end = nullptr;
    std::strtoll(start, &end, 10);
    // strtoll consumes nothing for both "abc" and an empty cell; only the first is an error, while
    // a blank cell goes on as 0.
    const bool blank = std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
    if (end == start && !blank) {
        engine::logMessage(engine::LogLevel::Error, "table", "%s row %d: %s \"%s\" is not a number; read 0",
                           table, row, column, text.c_str());
        return std::clamp(0, min, max);
    }
    const int v = toInt(text);
    if (v < min || v > max) {
        const int kept = std::clamp(v, min, max);
        engine::logMessage(engine::LogLevel::Error, "table", "%s row %d: %s %d is outside %d to %d; read %d",
                           table, row, column, v, min, max, kept);
        return kept;
    }
    return v;
}

} // namespace datatext
