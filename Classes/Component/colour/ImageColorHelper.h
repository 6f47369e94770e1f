#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

#include <cstddef>
#include <cstdint>

namespace engine {
class Image;
}

// Recolouring of 32-bit RGBA pixels (bytes red, green, blue, alpha; rows top first) by a hue shift in
// degrees and saturation and brightness changes in percent (-100..100), in whole-number arithmetic.
class ImageColorHelper {
public:
    // Recolours the image in place and returns it; all three changes 0 return it untouched. Null (logged)
    // for an image without pixel data.
    static engine::Image* imageWithHSB(engine::Image* image, int hue, int saturation, int brightness);
    // The image's pixel at the point (see readPixelRGBA).
    static engine::Color4B readImageRGBA(engine::Image* image, const engine::Vec2& point);

    // Changes the pixels in place. Pure black pixels and alpha stay as they are.
    static void adjustPixelsHSB(uint8_t* rgba, size_t pixelCount, int hue, int saturation, int brightness);
    // The pixel in column x, row y (both truncated, y from the top row); transparent black for a point
    // outside the picture.
    static engine::Color4B readPixelRGBA(const uint8_t* rgba, int width, int height,
                                         const engine::Vec2& point);
};
