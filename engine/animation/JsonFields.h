#pragma once

// Typed, non-throwing reads of JSON members for the animation file readers (armatures, skeletons, atlases).
// A member that is missing or of another type gives the default.

#include "engine/base/Color.h"
#include "engine/base/Log.h"

#include <nlohmann/json.hpp>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>

namespace engine::jsonfields {

using Json = nlohmann::json;

// Parses a document without exceptions; a malformed or truncated text gives a value for which
// is_discarded() is true.
inline Json parse(const std::string& text) {
    return Json::parse(text, nullptr, false);
}

inline const Json* member(const Json& obj, const char* key) {
    if (!obj.is_object()) return nullptr;
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

inline bool has(const Json& obj, const char* key) {
    return member(obj, key) != nullptr;
}

// A number that fits a float (finite); false for anything else.
inline bool toFloat(const Json& v, float* out) {
    if (!v.is_number()) return false;
    double d = v.get<double>();
    if (!(std::fabs(d) <= FLT_MAX)) return false;
    *out = static_cast<float>(d);
    return true;
}

// A number whose whole part fits an int; false for anything else.
inline bool toInt(const Json& v, int* out) {
    if (v.is_number_unsigned()) {
        if (v.get<uint64_t>() > static_cast<uint64_t>(INT32_MAX)) return false;
        *out = static_cast<int>(v.get<uint64_t>());
    } else if (v.is_number_integer()) {
        int64_t i = v.get<int64_t>();
        if (i < INT32_MIN || i > INT32_MAX) return false;
        *out = static_cast<int>(i);
    } else if (v.is_number_float()) {
        double d = v.get<double>();
        if (!(d > -2147483649.0 && d < 2147483648.0)) return false;
        *out = static_cast<int>(d);
    } else {
        return false;
    }
    return true;
}

inline void logOutOfRange(const char* key) {
    logMessage(LogLevel::Warn, "json", "\"%s\" is out of range; default used", key);
}

// A number out of range gives the default too (logged).
inline float getFloat(const Json& obj, const char* key, float def) {
    const Json* m = member(obj, key);
    if (!m || !m->is_number()) return def;
    float f;
    if (toFloat(*m, &f)) return f;
    logOutOfRange(key);
    return def;
}

inline int getInt(const Json& obj, const char* key, int def) {
    const Json* m = member(obj, key);
    if (!m || !m->is_number()) return def;
    int i;
    if (toInt(*m, &i)) return i;
    logOutOfRange(key);
    return def;
}

inline bool getBool(const Json& obj, const char* key, bool def) {
    const Json* m = member(obj, key);
    if (m && m->is_boolean()) return m->get<bool>();
    if (m && m->is_number()) return m->get<double>() != 0;
    return def;
}

inline std::string getString(const Json& obj, const char* key, const std::string& def = std::string()) {
    const Json* m = member(obj, key);
    return m && m->is_string() ? m->get<std::string>() : def;
}

// The member when it is an array, else an empty array.
inline const Json& getArray(const Json& obj, const char* key) {
    static const Json empty = Json::array();
    const Json* m = member(obj, key);
    return m && m->is_array() ? *m : empty;
}

// "RRGGBB" or "RRGGBBAA" (hexadecimal, alpha 255 when absent). False for any other text.
inline bool parseHexColor(const std::string& text, Color4B* out) {
    if (text.size() != 6 && text.size() != 8) return false;
    uint8_t bytes[4] = {255, 255, 255, 255};
    for (size_t i = 0; i < text.size(); i += 2) {
        int v = 0;
        for (size_t k = i; k < i + 2; ++k) {
            char ch = text[k];
            int d = (ch >= '0' && ch <= '9')   ? ch - '0'
                    : (ch >= 'a' && ch <= 'f') ? ch - 'a' + 10
                    : (ch >= 'A' && ch <= 'F') ? ch - 'A' + 10
                                               : -1;
            if (d < 0) return false;
            v = v * 16 + d;
        }
        bytes[i / 2] = static_cast<uint8_t>(v);
    }
    *out = Color4B(bytes[0], bytes[1], bytes[2], bytes[3]);
    return true;
}

// A colour member written as hexadecimal text; the default when missing or malformed.
inline Color4B getColor(const Json& obj, const char* key, const Color4B& def) {
    Color4B c;
    return parseHexColor(getString(obj, key), &c) ? c : def;
}

} // namespace engine::jsonfields
