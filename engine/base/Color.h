/*
 * Holds colours as three bytes, four bytes or four floats, plus a pair of blend factors. Byte
 * channels run from 0 to 255 and map to 0 to 1 in floats, so converting is a division or
 * multiplication by 255. Conversions from one colour type to another are explicit, while a Color3B
 * joined with an alpha makes a Color4B.
 */
#pragma once

#include <cstdint>

namespace engine {

// Declared early because constructors below take references to types defined further down.
struct Color4B;
struct Color4F;

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr Color3B() = default;
    constexpr Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
    // Explicit because the alpha is lost.
    explicit Color3B(const Color4B& c);
    bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Color3B& o) const { return !(*this == o); }
    static const Color3B WHITE, BLACK, RED, GREEN, BLUE, YELLOW, GRAY;
};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr Color4B() = default;
    constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    Color4B(const Color3B& c, uint8_t a_) : r(c.r), g(c.g), b(c.b), a(a_) {}
    explicit Color4B(const Color4F& c);
    bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Color4B& o) const { return !(*this == o); }
    static const Color4B WHITE, BLACK, RED, GREEN, BLUE;
};

struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color4F() = default;
    constexpr Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    explicit Color4F(const Color4B& c) : r(c.r / 255.f), g(c.g / 255.f), b(c.b / 255.f), a(c.a / 255.f) {}
    // With no alpha in the source, the result is opaque.
    explicit Color4F(const Color3B& c) : r(c.r / 255.f), g(c.g / 255.f), b(c.b / 255.f), a(1) {}
    // Exact comparison, so a value that went through bytes may differ: 0.5 becomes 128 and comes
    // back as about 0.502.
    bool operator==(const Color4F& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    static const Color4F WHITE, BLACK;
};

// GL blend factors (numeric GL enums so this header needs no GL include).
struct BlendFunc {
    // The default pair equals ALPHA_NON_PREMULTIPLIED.
    unsigned int src = 0x0302;                      // GL_SRC_ALPHA
    unsigned int dst = 0x0303;                      // GL_ONE_MINUS_SRC_ALPHA
    static const BlendFunc DISABLE;                 // one, zero (copy)
    static const BlendFunc ALPHA_PREMULTIPLIED;     // one, one minus source alpha
    static const BlendFunc ALPHA_NON_PREMULTIPLIED; // source alpha, one minus source alpha
    static const BlendFunc ADDITIVE;                // source alpha, one
    bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    bool operator!=(const BlendFunc& o) const { return !(*this == o); }
};

} // namespace engine
