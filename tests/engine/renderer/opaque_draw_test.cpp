/*
 * Checks that drawing opaque pictures without blending is invisible in the result. The first test
 * covers how a texture decides that it is opaque, from its format, its alpha bytes and later
 * uploads. The second draws one scene twice, with the renderer's setting on and then off, and
 * compares the two frames byte for byte. The batch counter proves that the two frames really took
 * different paths.
 */
#include "support/GLTest.h"

#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/platform/HeadlessGLView.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Sprite.h"

#include <vector>

using namespace engine;
using enginetest::colorNear;

namespace {

class OpaqueDrawTest : public enginetest::ScreenTest {
protected:
    // An opaque texture whose every pixel differs from its neighbours, so filtering and blending show.
    static Texture2D* patterned(int w, int h) {
        // Values past 255 wrap, as x = 63 gives 315 and is stored as 59, but neighbours still
        // differ.
        std::vector<uint8_t> px;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                px.insert(px.end(), {uint8_t(x * 5), uint8_t(y * 7), uint8_t((x + y) * 3), 255});
        auto* t = new Texture2D();
        t->initWithData(px.data(), px.size(), Texture2D::PixelFormat::RGBA8888, w, h,
                        Size(float(w), float(h)));
        // The caller does not own the result and must hand it to a sprite or a RefPtr to keep it.
        t->autorelease();
        return t;
    }
    static Texture2D* fresh() {
        auto* t = new Texture2D();
        t->autorelease();
        return t;
    }
    Renderer* renderer() const { return Director::getInstance()->getRenderer(); }
    std::vector<uint8_t> frame() { return view()->readPixels(0, 0, 640, 960); }
};

TEST_F(OpaqueDrawTest, TextureKnowsWhetherEveryPixelIsOpaque) {
    std::vector<uint8_t> rgba(4 * 4 * 4, 255);
    std::vector<uint8_t> oneSeeThrough = rgba;
    // Byte 39 is the alpha of pixel 9. A single pixel one step below 255 is enough to make the
    // texture count as see-through.
    oneSeeThrough[4 * 9 + 3] = 254;
    std::vector<uint8_t> rgb(4 * 4 * 3, 10);
    struct Case {
        const char* what;
        const std::vector<uint8_t>* data;
        Texture2D::PixelFormat format;
        bool opaque;
    } cases[] = {
        {"RGBA, alpha 255 throughout", &rgba, Texture2D::PixelFormat::RGBA8888, true},
        {"RGBA, one pixel at 254", &oneSeeThrough, Texture2D::PixelFormat::RGBA8888, false},
        {"RGB", &rgb, Texture2D::PixelFormat::RGB888, true},
        {"alpha only", &rgba, Texture2D::PixelFormat::A8, false},
    };
    for (const Case& c : cases) {
        // The RefPtr holds a reference of its own, beside the one that autorelease will drop.
        RefPtr<Texture2D> t(fresh());
        ASSERT_TRUE(t->initWithData(c.data->data(), c.data->size(), c.format, 4, 4, Size(4, 4))) << c.what;
        EXPECT_EQ(t->isOpaque(), c.opaque) << c.what;
    }
    // A see-through patch uploaded later makes it see-through.
    RefPtr<Texture2D> t(fresh());
    ASSERT_TRUE(
        t->initWithData(rgba.data(), rgba.size(), Texture2D::PixelFormat::RGBA8888, 4, 4, Size(4, 4)));
    const uint8_t clear[4] = {0, 0, 0, 0};
    // One clear pixel at (1, 1) is uploaded over an otherwise opaque texture, so the answer cannot
    // be fixed when the texture is first filled.
    ASSERT_TRUE(t->updateWithData(clear, 1, 1, 1, 1));
    EXPECT_FALSE(t->isOpaque());

    auto* cache = Director::getInstance()->getTextureCache();
    // A JPEG carries no alpha. The two PNG files do, so there the values decide: 255 throughout is
    // opaque, 128 is not.
    EXPECT_TRUE(cache->addImage(writeImage("bg.jpg", 8, 8, Color4B(10, 20, 30, 255), false))->isOpaque());
    EXPECT_TRUE(cache->addImage(writeImage("full.png", 8, 8, Color4B(10, 20, 30, 255)))->isOpaque());
    EXPECT_FALSE(cache->addImage(writeImage("half.png", 8, 8, Color4B(10, 20, 30, 128)))->isOpaque());
}

// The same scene drawn with and without blending for opaque pictures gives the same frame, byte for byte,
// while see-through pictures and faded opaque ones still blend.
TEST_F(OpaqueDrawTest, OpaquePicturesWithoutBlendingGiveTheSameFrame) {
    auto* background = Sprite::createWithTexture(patterned(64, 96));
    // 64 x 96 scaled by 10 covers the whole 640 x 960 window, so the other sprites have something
    // patterned beneath them.
    background->setScale(10);
    background->setPosition(320, 480);
    show(background);
    auto* turned = Sprite::createWithTexture(patterned(40, 30));
    turned->setPosition(200, 700);
    // The uneven scale, the turn and the tint put edges and samples between pixels, where a
    // difference between the two ways of drawing would show.
    turned->setScale(3.3f);
    turned->setRotation(17);
    turned->setColor(Color3B(200, 120, 60));
    show(turned);
    auto* ghost = Sprite::createWithTexture(patterned(50, 50));
    ghost->setPosition(450, 300);
    ghost->setScale(2);
    // The texture is opaque but the sprite is faded, so it must still be blended; the texture
    // alone does not settle the choice.
    ghost->setOpacity(100);
    show(ghost);
    auto* glass = Sprite::createWithTexture(solidTexture(Color4B(255, 255, 255, 90), 80, 80));
    // Lies over the turned sprite, so a see-through picture is blended on top of one drawn without
    // blending.
    glass->setPosition(200, 700);
    show(glass);
    // A faded solid red over a solid blue: half and half (alpha, blended the same way: 0.5 * 0.5 + 0.5).
    auto* blue = Sprite::createWithTexture(solidTexture(Color4B(0, 0, 255, 255), 60, 60));
    blue->setPosition(500, 800);
    show(blue);
    auto* red = Sprite::createWithTexture(solidTexture(Color4B(255, 0, 0, 255), 30, 30));
    red->setPosition(500, 800);
    red->setOpacity(128);
    show(red);

    ASSERT_TRUE(renderer()->isOpaqueWithoutBlending());
    drawFrame();
    // Must be read before the second drawFrame replaces it.
    const std::vector<uint8_t> unblended = frame();
    // Without this check the comparison would also pass if blending had never been switched off.
    EXPECT_GE(renderer()->getUnblendedBatches(), 2u);
    EXPECT_TRUE(colorNear(pixelAt(500, 800), Color4B(128, 0, 127, 191)));
    // Inside the blue square, which covers 470..530 across, but outside the red one at 485..515.
    EXPECT_TRUE(colorNear(pixelAt(520, 820), Color4B(0, 0, 255, 255)));

    renderer()->setOpaqueWithoutBlending(false);
    drawFrame();
    EXPECT_EQ(renderer()->getUnblendedBatches(), 0u);
    const std::vector<uint8_t> blended = frame();
    // The loop below indexes both frames by the length of one, so the lengths have to match first.
    ASSERT_EQ(unblended.size(), blended.size());
    size_t differing = 0;
    for (size_t i = 0; i < blended.size(); ++i)
        differing += unblended[i] != blended[i];
    EXPECT_EQ(differing, 0u);
    // The renderer belongs to the shared Director, so the setting is put back to the value found
    // at the start.
    renderer()->setOpaqueWithoutBlending(true);
}

} // namespace
