#pragma once

#include <cstdint>

// One pixel, in memory order red, green, blue, alpha. Constructed and set as (alpha, red, green, blue).
struct Rgba {
    uint8_t red = 0, green = 0, blue = 0, alpha = 0;
    Rgba() = default;
    Rgba(uint8_t a, uint8_t r, uint8_t g, uint8_t b) : red(r), green(g), blue(b), alpha(a) {}
    void setColor(uint8_t a, uint8_t r, uint8_t g, uint8_t b) {
        alpha = a;
        red = r;
        green = g;
        blue = b;
    }
    bool operator==(const Rgba& o) const {
        return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha;
    }
};
static_assert(sizeof(Rgba) == 4, "Rgba is one 32-bit pixel");

template <class T> inline void TSwap(T& a, T& b) {
    T t = a;
    a = b;
    b = t;
}

// A canvas of 32-bit pixels, rows top first, left to right.
class Bitmap {
public:
    // Largest canvas allocateBitmap accepts (4096 x 4096); bigger ones are refused.
    static constexpr uint64_t kMaxPixels = uint64_t(1) << 24;

    Bitmap() = default;
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;
    virtual ~Bitmap();

    // Allocates m_width x m_hight pixels (contents undefined). Requires no pixels yet and a non-empty size;
    // false for a size above kMaxPixels.
    bool allocateBitmap();
    void resetBitmap();
    bool hasData() const { return m_data != nullptr; }
    bool isValid() const { return m_width != 0 && m_hight != 0 && m_data != nullptr; }
    // Pixels, not bytes.
    uint32_t getPixelLenth() const { return m_width * m_hight; }
    Rgba* getRGBA() const { return m_data; }
    // Fills every pixel; a colour that is not opaque is premultiplied first.
    void eraseColor(Rgba color);
    Rgba* getAddr(int x, int y) const { return m_data + static_cast<uint64_t>(y) * m_width + x; }
    void swap(Bitmap* other);
    // 64 x 64: rows 0-19 red, 20-39 green, 40-63 blue, all opaque. The caller deletes it.
    static Bitmap* getDebugBitmap();

    uint32_t m_width = 0;
    uint32_t m_hight = 0;
    Rgba* m_data = nullptr;
};
