/*
 * Checks hue, saturation and brightness changes on raw RGBA bytes first, then on engine images,
 * together with reading single pixels. The helper functions push one pixel through the byte
 * routine, which the table of known results uses directly. The image test reuses them for its
 * expected value, so the image path is held to the same arithmetic as the byte path. Changes are
 * made in place, so later checks in a test see the result of earlier ones.
 */
#include "Component/colour/ImageColorHelper.h"
#include "engine/renderer/Image.h"
#include "support/EngineTest.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using Px = std::array<int, 4>;

Px recolour(Px in, int hue, int saturation, int brightness) {
    // The inputs must lie in 0..255, as the casts would silently wrap anything else.
    uint8_t p[4] = {uint8_t(in[0]), uint8_t(in[1]), uint8_t(in[2]), uint8_t(in[3])};
    ImageColorHelper::adjustPixelsHSB(p, 1, hue, saturation, brightness);
    return {p[0], p[1], p[2], p[3]};
}

engine::Color4B recolourOf(Px in, int hue, int saturation, int brightness) {
    Px p = recolour(in, hue, saturation, brightness);
    return engine::Color4B(uint8_t(p[0]), uint8_t(p[1]), uint8_t(p[2]), uint8_t(p[3]));
}

TEST(ImageColour, KnownPixels) {
    struct Case {
        Px in;
        int hue, saturation, brightness;
        Px out;
    };
    // The brightness rows fit truncating integer steps: 50 percent becomes 50 * 255 / 100 = 127.
    // At -50, 100 loses 100 * 127 / 255 = 49 and gives 51; at +50, grey 120 gains 135 * 127 / 255
    // = 67 and gives 187.
    const Case cases[] = {
        {{255, 0, 0, 255}, 360, 0, 0, {255, 0, 0, 255}}, // sector 6 keeps red
        {{255, 0, 0, 255}, 120, 0, 0, {0, 255, 0, 255}},
        {{255, 0, 0, 255}, 60, 0, 0, {254, 255, 0, 255}}, // lightness correction takes 1 off
        {{255, 0, 0, 255}, 180, 0, 0, {0, 254, 255, 255}},
        {{255, 0, 0, 255}, -120, 0, 0, {0, 0, 255, 255}},
        {{100, 50, 25, 255}, 0, 0, -50, {51, 26, 13, 255}},
        {{255, 255, 255, 128}, 0, 0, 100, {128, 128, 128, 128}}, // brightening scaled by alpha
        {{0, 0, 0, 200}, 90, 50, 100, {0, 0, 0, 200}},           // pure black untouched
        {{120, 120, 120, 255}, 90, 80, 0, {120, 120, 120, 255}}, // grey ignores hue and saturation
        {{120, 120, 120, 255}, 90, 80, 50, {187, 187, 187, 255}},
        {{200, 100, 50, 77}, 0, 0, 0, {200, 100, 50, 77}},
        // Saturation 100: d = S = 153, s = 65025 / 153 - 255 = 170; channels move away from L = 125 (-16.7
        // truncates to -16).
        {{200, 100, 50, 255}, 0, 100, 0, {250, 84, 0, 255}},
        // Saturation -100 pulls every channel to L.
        {{200, 100, 50, 255}, 0, -100, 0, {125, 125, 125, 255}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(recolour(c.in, c.hue, c.saturation, c.brightness), c.out)
            << c.in[0] << "," << c.in[1] << "," << c.in[2] << " h" << c.hue << " s" << c.saturation << " b"
            << c.brightness;
}

TEST(ImageColour, ChangesEveryPixelInPlace) {
    std::vector<uint8_t> px = {255, 0, 0, 255, 0, 0, 0, 0, 0, 0, 255, 255};
    // The second argument counts pixels, not bytes: 3 for these 12 bytes. The transparent black
    // pixel in the middle stays as it is while its neighbours turn by 120 degrees, red to green
    // and blue to red.
    ImageColorHelper::adjustPixelsHSB(px.data(), 3, 120, 0, 0);
    EXPECT_EQ(px, (std::vector<uint8_t>{0, 255, 0, 255, 0, 0, 0, 0, 255, 0, 0, 255}));
}

TEST(ImageColour, ReadsPixelsAndGivesTransparentBlackOutside) {
    // 2 x 2: row 0 = (1,2,3,4) (5,6,7,8), row 1 = (9..12) (13..16).
    std::vector<uint8_t> px(16);
    for (int i = 0; i < 16; ++i)
        px[size_t(i)] = uint8_t(i + 1);
    // Byte i holds i + 1, so the pixel at column x, row y starts with 4 * (2 * y + x) + 1; column
    // 1, row 0 starts with 5.
    auto read = [&px](float x, float y) { return ImageColorHelper::readPixelRGBA(px.data(), 2, 2, {x, y}); };
    EXPECT_EQ(read(1.9f, 0.5f), engine::Color4B(5, 6, 7, 8));
    EXPECT_EQ(read(0, 1), engine::Color4B(9, 10, 11, 12));
    const engine::Color4B none(0, 0, 0, 0);
    EXPECT_EQ(read(2, 0), none);
    EXPECT_EQ(read(-0.5f, 0), engine::Color4B(1, 2, 3, 4)); // truncates toward zero
    EXPECT_EQ(read(-1, 0), none);
    // This is far beyond the range of int, where converting a float is undefined, so the case
    // fixes the answer as outside the image.
    EXPECT_EQ(read(0, 1e20f), none);
    EXPECT_EQ(ImageColorHelper::readPixelRGBA(nullptr, 2, 2, {0, 0}), none);
}

} // namespace

namespace {

class ImageColourOnImages : public enginetest::EngineTest {};

TEST_F(ImageColourOnImages, RecoloursImagesInPlace) {
    const uint8_t raw[8] = {255, 0, 0, 255, 100, 50, 25, 255};
    auto* image = new engine::Image();
    ASSERT_TRUE(image->initWithRawData(raw, sizeof raw, 2, 1));
    // The same object comes back, so there is no second image to release. The single release()
    // below balances the new.
    EXPECT_EQ(ImageColorHelper::imageWithHSB(image, 0, 0, 0), image);
    EXPECT_EQ(ImageColorHelper::readImageRGBA(image, {0, 0}), engine::Color4B(255, 0, 0, 255));
    EXPECT_EQ(ImageColorHelper::imageWithHSB(image, 120, 0, -50), image);
    // Red turned by 120 degrees is green 255, and brightness -50 takes 127 off, leaving 128.
    EXPECT_EQ(ImageColorHelper::readImageRGBA(image, {0, 0}), engine::Color4B(0, 128, 0, 255));
    EXPECT_EQ(ImageColorHelper::readImageRGBA(image, {1, 0}), recolourOf({100, 50, 25, 255}, 120, 0, -50));
    EXPECT_EQ(ImageColorHelper::readImageRGBA(image, {2, 0}), engine::Color4B(0, 0, 0, 0));
    image->release();

    // An image that was never given data has no pixels to change. The call returns null and logs
    // it, but the image still belongs to the caller, who releases it as usual.
    auto* empty = new engine::Image();
    EXPECT_EQ(ImageColorHelper::imageWithHSB(empty, 10, 0, 0), nullptr);
    EXPECT_TRUE(logs().contains("Create PixelData error!"));
    EXPECT_EQ(ImageColorHelper::readImageRGBA(empty, {0, 0}), engine::Color4B(0, 0, 0, 0));
    EXPECT_EQ(ImageColorHelper::imageWithHSB(nullptr, 10, 0, 0), nullptr);
    empty->release();
}

} // namespace
