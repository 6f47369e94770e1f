/*
 * Owns one malloc'ed pixel block and allocates, frees, fills or exchanges it. Callers set the
 * width and height first, then allocate; the sizes are plain fields, so they must not change while
 * pixels are held.
 */
#include "Component/extend/gif/Bitmap.h"

#include "engine/base/Log.h"

#include <cstdlib>

Bitmap::~Bitmap() {
    resetBitmap();
}

bool Bitmap::allocateBitmap() {
    ENGINE_ASSERT(m_data == nullptr && uint64_t(m_width) * m_hight > 0,
                  "m_data == NULL && m_width * m_hight > 0");
    if (m_data) return true;
    // Multiplied in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and slip past the limit
    // below.
    const uint64_t pixels = uint64_t(m_width) * m_hight;
    if (pixels == 0) return false;
    if (pixels > kMaxPixels) {
        engine::logMessage(engine::LogLevel::Warn, "gif", "bitmap %ux%u is too large", m_width, m_hight);
        return false;
    }
    m_data = static_cast<Rgba*>(malloc(static_cast<size_t>(pixels) * sizeof(Rgba)));
    return m_data != nullptr;
}

// Width and height are kept, so allocateBitmap can follow directly for the same size.
void Bitmap::resetBitmap() {
    free(m_data);
    m_data = nullptr;
}

void Bitmap::eraseColor(Rgba color) {
    if (!m_data) return;
    if (color.alpha != 255) {
        // The shift divides by 256: alpha 128 with red 255 gives 32640 >> 8 = 127.
        color.red = static_cast<uint8_t>((color.alpha * color.red) >> 8);
        color.green = static_cast<uint8_t>((color.alpha * color.green) >> 8);
        color.blue = static_cast<uint8_t>((color.alpha * color.blue) >> 8);
    }
    const uint64_t n = uint64_t(m_width) * m_hight;
    for (uint64_t i = 0; i < n; ++i)
        m_data[i] = color;
}

void Bitmap::swap(Bitmap* other) {
    if (!other || other == this) return;
    // Exchanges pointers and sizes together, without copying pixels, so each block keeps its
    // matching dimensions.
    TSwap(m_data, other->m_data);
    TSwap(m_width, other->m_width);
    TSwap(m_hight, other->m_hight);
}

Bitmap* Bitmap::getDebugBitmap() {
    Bitmap* bm = new Bitmap();
    bm->m_width = 64;
    bm->m_hight = 64;
    if (!bm->allocateBitmap()) {
        delete bm;
        return nullptr;
    }
    for (int y = 0; y < 64; ++y) {
        Rgba c = y < 20 ? Rgba(255, 255, 0, 0) : y < 40 ? Rgba(255, 0, 255, 0) : Rgba(255, 0, 0, 255);
        for (int x = 0; x < 64; ++x)
            *bm->getAddr(x, y) = c;
    }
    return bm;
}
