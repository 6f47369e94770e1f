/*
 * Recolours RGBA pixels in integers and reads single ones. imageWithHSB gets the bytes through
 * rgbaPixels and hands them to adjustPixelsHSB, which sends each pixel that is not black through
 * hueSaturation and then each colour channel through brighten. No state is kept between calls, but
 * pixels are changed where they lie, so a second call works on the result of the first.
 */
#include "Component/colour/ImageColorHelper.h"

#include "engine/base/Log.h"
#include "engine/renderer/Image.h"

#include <cmath>
#include <utility>

namespace {

// 64-bit intermediates keep wild inputs free of overflow; in-range values give the 32-bit results.
using i64 = int64_t;

i64 clamp255(i64 v) {
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

void hueSaturation(i64& r, i64& g, i64& b, i64 hue, i64 sat) {
    i64 max = r, mid = g, min = b;
    if (max < mid) std::swap(max, mid);
    if (max < min) std::swap(max, min);
    if (mid < min) std::swap(min, mid);
    const i64 delta = max - min;
    // Greys have no hue to turn. Leaving here also keeps the divisors below from being 0, as sum
    // and 510 - sum are 0 only for black and white.
    if (delta == 0) return;
    const i64 sum = max + min;
    const i64 light = sum >> 1;
    const i64 s = light < 128 ? delta * 255 / sum : delta * 255 / (510 - sum);

    i64 wr = r, wg = g, wb = b;
    if (hue != 0) {
        i64 h;
        if (r == max)
            h = (g - b) * 60 / delta;
        else if (g == max)
            h = (b - r) * 60 / delta + 120;
        else
            h = (r - g) * 60 / delta + 240;
        // Before the shift h lies between -60 and 300, so a single wrap is enough for hue from
        // -300 to 420.
        h += hue;
        if (h < 0)
            h += 360;
        else if (h > 360)
            h -= 360;
        // Example: 200, 100, 50 with hue 120 turns h from 20 to 140, so sector 2 and f 20. That
        // scales to 85, saturation 153 makes it 102 and light 125 makes it 100, giving 50, 200,
        // 100.
        const i64 sector = h / 60;
        i64 f = h % 60;
        // In odd sectors the middle channel falls from max to min, so its place is counted from
        // the far end.
        if (sector % 2 != 0) f = 60 - f;
        f = (f * 255 + 30) / 60;
        i64 m = f - (255 - s) * (f - 128) / 255;
        const i64 t = light - 128;
        if (t > 0)
            m += (t * (255 - m) + 64) / 128;
        else if (t < 0)
            m += t * m / 128;
        m = clamp255(m);
        switch (sector) {
        case 1:
            wr = m, wg = max, wb = min;
            break;
        case 2:
            wr = min, wg = max, wb = m;
            break;
        case 3:
            wr = min, wg = m, wb = max;
            break;
        case 4:
            wr = m, wg = min, wb = max;
            break;
        case 5:
            wr = max, wg = min, wb = m;
            break;
        default:
            wr = max, wg = m, wb = min;
            break;
        }
    }
    if (sat != 0) {
        if (sat > 0) {
            // The pixel's own saturation s, at least 1 here, limits the gain. For 200, 100, 50 (s
            // 153, light 125) a sat of 127 gives d 153 and sat 170, so the pixel becomes 250, 84,
            // 0.
            const i64 d = sat + s < 255 ? 255 - sat : s;
            sat = 65025 / d - 255;
        }
        wr = clamp255(sat * (wr - light) / 255 + wr);
        wg = clamp255(sat * (wg - light) / 255 + wg);
        wb = clamp255(sat * (wb - light) / 255 + wb);
    }
    r = wr;
    g = wg;
    b = wb;
}

// Moves a channel towards 255 or towards 0: 100 in an opaque pixel becomes 131 for v 51 and 80 for
// v -51.
i64 brighten(i64 c, i64 alpha, i64 v) {
    if (v > 0) return clamp255((v * (255 - c) / 255 + c) * alpha / 255);
    if (v < 0) return clamp255(v * c / 255 + c);
    return c;
}

} // namespace

void ImageColorHelper::adjustPixelsHSB(uint8_t* rgba, size_t pixelCount, int hue, int saturation,
                                       int brightness) {
    if (!rgba || (hue == 0 && saturation == 0 && brightness == 0)) return;
    // Percent becomes -255..255, cut towards zero: 50 gives 127.
    const i64 s = i64(saturation) * 255 / 100;
    const i64 v = i64(brightness) * 255 / 100;
    for (size_t i = 0; i < pixelCount; ++i) {
        uint8_t* px = rgba + i * 4;
        i64 r = px[0], g = px[1], b = px[2];
        if (r == 0 && g == 0 && b == 0) continue;
        hueSaturation(r, g, b, hue, s);
        const i64 a = px[3];
        px[0] = static_cast<uint8_t>(brighten(r, a, v));
        px[1] = static_cast<uint8_t>(brighten(g, a, v));
        px[2] = static_cast<uint8_t>(brighten(b, a, v));
    }
}

engine::Color4B ImageColorHelper::readPixelRGBA(const uint8_t* rgba, int width, int height,
                                                const engine::Vec2& point) {
    const engine::Color4B none(0, 0, 0, 0);
    if (!rgba || width <= 0 || height <= 0) return none;
    // Truncate in float first: a point far outside must not overflow the conversion.
    const float fx = std::trunc(point.x);
    const float fy = std::trunc(point.y);
    // Written as a negated test so that NaN, which fails every comparison, is turned away too.
    if (!(fx >= 0 && fy >= 0 && fx < float(width) && fy < float(height))) return none;
    const size_t at = (size_t(fy) * size_t(width) + size_t(fx)) * 4;
    return engine::Color4B(rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]);
}

namespace {

// Pixels of a 32-bit RGBA image, or null when it has none (or fewer bytes than its size needs).
uint8_t* rgbaPixels(engine::Image* image, size_t* pixelCount) {
    if (!image || !image->getData() || image->getWidth() <= 0 || image->getHeight() <= 0) return nullptr;
    const size_t count = size_t(image->getWidth()) * size_t(image->getHeight());
    // The count is set only on success, so callers must test the pointer first.
    if (image->getBitPerPixel() != 32 || image->getDataLen() < count * 4) return nullptr;
    *pixelCount = count;
    return image->getData();
}

} // namespace

engine::Image* ImageColorHelper::imageWithHSB(engine::Image* image, int hue, int saturation, int brightness) {
    // Tested before the image is looked at, so without changes even a null image is simply handed
    // back.
    if (hue == 0 && saturation == 0 && brightness == 0) return image;
    size_t count = 0;
    uint8_t* pixels = rgbaPixels(image, &count);
    if (!pixels) {
        engine::log("Create PixelData error!");
        return nullptr;
    }
    adjustPixelsHSB(pixels, count, hue, saturation, brightness);
    return image;
}

engine::Color4B ImageColorHelper::readImageRGBA(engine::Image* image, const engine::Vec2& point) {
    size_t count = 0;
    const uint8_t* pixels = rgbaPixels(image, &count);
    // An unusable image gives the same answer as a point outside the picture.
    if (!pixels) return engine::Color4B(0, 0, 0, 0);
    return readPixelRGBA(pixels, image->getWidth(), image->getHeight(), point);
}
