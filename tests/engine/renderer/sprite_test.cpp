/*
 * Draws sprites and compares pixels read from the frame with values worked out by hand. It covers
 * where the design-to-frame fit puts a sprite, how textures, sprite frames and flips choose the
 * picture, how tint and blending form the colour, and how order and overlap decide the number of
 * draw calls. A test builds sprites, puts them in the scene with show, draws a frame, then samples
 * it. Textures used over several frames are held by a RefPtr or by sprites that stay in the scene.
 */
#include "support/GLTest.h"

#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/platform/HeadlessGLView.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"

#include <algorithm>
#include <cmath>

using namespace engine;
using enginetest::colorNear;

namespace {

const Color4B kRed(255, 0, 0, 255);
const Color4B kBlack(0, 0, 0, 255);

// A sprite's colour and place under the no-border fit of the 640x960 design, at phone frame sizes.
class SpriteFitTest : public enginetest::ScreenTest, public ::testing::WithParamInterface<Size> {
protected:
    // The test parameter becomes the frame size, so the body below runs once per phone format.
    Size frameSize() const override { return GetParam(); }
};

TEST_P(SpriteFitTest, SpriteLandsWhereTheFitPutsIt) {
    Size frame = GetParam();
    // No-border takes the larger ratio, so the design covers the frame and the overflow is cut. At
    // 1080x1920 the ratios are 1.6875 and 2, so s = 2, the visible size is 540 by 960 points and
    // the visible origin is (50, 0).
    float s = std::max(frame.width / 640.f, frame.height / 960.f);
    Vec2 origin = Director::getInstance()->getVisibleOrigin();
    Size visible = Director::getInstance()->getVisibleSize();
    EXPECT_NEAR(visible.width, frame.width / s, 0.01);
    EXPECT_NEAR(visible.height, frame.height / s, 0.01);

    auto* centre = Sprite::createWithTexture(solidTexture(kRed, 40, 40));
    centre->setPosition(320, 480);
    show(centre);
    // A 20x20 green square whose corner sits 10 points inside the visible area's bottom left.
    auto* corner = Sprite::createWithTexture(solidTexture(Color4B(0, 255, 0, 255), 20, 20));
    corner->setAnchorPoint(Vec2::ZERO);
    corner->setPosition(origin + Vec2(10, 10));
    show(corner);
    drawFrame();

    EXPECT_TRUE(colorNear(pixelAt(320, 480), kRed));
    // The square reaches 20 points from its centre: 19 is just inside, 22 just outside.
    EXPECT_TRUE(colorNear(pixelAt(320 - 19, 480 + 19), kRed));
    EXPECT_TRUE(colorNear(pixelAt(320 - 22, 480), kBlack));
    EXPECT_TRUE(colorNear(pixelAt(320, 480 + 22), kBlack));
    // The same centre in frame pixels, computed from the fit alone (row 0 at the top).
    int fx = static_cast<int>((320 - origin.x) * s),
        fy = static_cast<int>(frame.height - (480 - origin.y) * s);
    EXPECT_TRUE(colorNear(view()->readPixel(fx, fy), kRed));
    // The corner square: frame pixels (10s .. 30s) from the bottom-left corner of the frame.
    int cx = static_cast<int>(20 * s), cy = static_cast<int>(frame.height - 20 * s);
    EXPECT_TRUE(colorNear(view()->readPixel(cx, cy), Color4B(0, 255, 0, 255)));
    EXPECT_TRUE(colorNear(view()->readPixel(static_cast<int>(8 * s), cy), kBlack));
    EXPECT_TRUE(colorNear(view()->readPixel(cx, static_cast<int>(frame.height - 32 * s)), kBlack));
}

INSTANTIATE_TEST_SUITE_P(Frames, SpriteFitTest,
                         ::testing::Values(Size(640, 960), Size(1080, 1920), Size(1125, 2436)),
                         [](const ::testing::TestParamInfo<Size>& param) {
                             // Test names may not contain dots, so the float sizes are cast to int
                             // before being turned into text, giving names such as 640x960.
                             return std::to_string(static_cast<int>(param.param.width)) + "x" +
                                    std::to_string(static_cast<int>(param.param.height));
                         });

class SpriteTest : public enginetest::ScreenTest {};

TEST_F(SpriteTest, CreateFromFileNeedsAnImageThatLoads) {
    std::string path = writeImage("red.png", 30, 20, kRed);
    Sprite* s = Sprite::create(path);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(30, 20));
    EXPECT_EQ(s->getAnchorPoint(), Vec2::ANCHOR_MIDDLE);
    EXPECT_EQ(Sprite::create(""), nullptr);
    // A file that cannot be loaded gives null and a log line naming it, so the caller has to check
    // before using the sprite.
    EXPECT_EQ(Sprite::create(tempDir() + "/missing.png"), nullptr);
    EXPECT_TRUE(logs().contains("missing.png"));
    // With no arguments the result is a valid sprite without texture or size, which can be given a
    // picture later.
    Sprite* empty = Sprite::create();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getContentSize(), Size::ZERO);
    EXPECT_EQ(empty->getTexture(), nullptr);
}

TEST_F(SpriteTest, SetTextureTakesTheImageSizeAndAMissingFileKeepsThePicture) {
    std::string small = writeImage("small.png", 10, 10, kRed);
    std::string big = writeImage("big.png", 64, 32, Color4B(0, 0, 255, 255));
    Sprite* s = Sprite::create(small);
    ASSERT_NE(s, nullptr);
    s->setTexture(big);
    EXPECT_EQ(s->getContentSize(), Size(64, 32));
    EXPECT_EQ(s->getTextureRect(), Rect(0, 0, 64, 32));
    Texture2D* bigTexture = s->getTexture();
    // A failed load must leave both texture and size alone. Changing one without the other would
    // stretch the old picture.
    s->setTexture(tempDir() + "/nope.png");
    EXPECT_EQ(s->getTexture(), bigTexture);
    EXPECT_EQ(s->getContentSize(), Size(64, 32));
    s->setTexture(solidTexture(kRed, 7, 9));
    EXPECT_EQ(s->getContentSize(), Size(7, 9));

    Sprite* e = Sprite::create();
    // A sprite that began empty takes its size from the first texture it gets.
    e->setTexture(small);
    EXPECT_EQ(e->getContentSize(), Size(10, 10));
}

TEST_F(SpriteTest, SpriteFrameOfPartOfATexture) {
    // Left half red, right half blue.
    std::vector<uint8_t> px;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            px.insert(px.end(), {uint8_t(x < 10 ? 255 : 0), 0, uint8_t(x < 10 ? 0 : 255), 255});
    auto* tex = new Texture2D();
    ASSERT_TRUE(
        tex->initWithData(px.data(), px.size(), Texture2D::PixelFormat::RGBA8888, 20, 10, Size(20, 10)));
    tex->autorelease();
    // The rectangle starts at x = 10, so this frame is exactly the blue half of the 20 by 10
    // texture.
    SpriteFrame* frame = SpriteFrame::createWithTexture(tex, Rect(10, 0, 10, 10));
    SpriteFrameCache::getInstance()->addSpriteFrame(frame, "blue");
    EXPECT_EQ(frame->getReferenceCount(), 2u); // autorelease + cache
    Sprite* s = Sprite::createWithSpriteFrameName("blue");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(10, 10));
    s->setScale(4);
    s->setPosition(100, 100);
    show(s);
    Sprite* whole = Sprite::createWithTexture(tex);
    whole->setPosition(300, 100);
    whole->setScale(4);
    // Switching to the frame replaces the size as well as the texture area: the sprite goes from
    // 20 by 10 to 10 by 10, and shows just the red half.
    whole->setSpriteFrame(SpriteFrame::createWithTexture(tex, Rect(0, 0, 10, 10)));
    EXPECT_EQ(whole->getContentSize(), Size(10, 10));
    show(whole);
    drawFrame();
    EXPECT_TRUE(colorNear(pixelAt(100, 100), Color4B(0, 0, 255, 255)));
    EXPECT_TRUE(colorNear(pixelAt(300, 100), kRed));
    EXPECT_TRUE(s->isFrameDisplayed(frame));
    // Entries are found by the texture they point to, not by name. Afterwards the name lookup and
    // the sprite factory both give null.
    SpriteFrameCache::getInstance()->removeSpriteFramesFromTexture(tex);
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameByName("blue"), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("blue"), nullptr);
}

TEST_F(SpriteTest, FlipsMirrorTheTexture) {
    // A 2x2 texture: top row red, green; bottom row blue, white (rows top first).
    const uint8_t px[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    RefPtr<Texture2D> tex = new Texture2D();
    // The new object starts with one reference and the RefPtr adds another, so this release leaves
    // the RefPtr as sole owner.
    tex->release(); // the RefPtr holds it across the frames below
    ASSERT_TRUE(tex->initWithData(px, sizeof(px), Texture2D::PixelFormat::RGBA8888, 2, 2, Size(2, 2)));
    // Nearest-texel sampling keeps the four colours apart. At 50 times enlargement, linear
    // filtering would blend neighbouring texels across the square.
    tex->setAliasTexParameters();
    struct Case {
        bool fx, fy;
        Color4B topLeft;
    };
    // The top-left texel seen is red unflipped, green with x flipped, blue with y flipped, and
    // white, the opposite corner, with both.
    const Case cases[] = {{false, false, kRed},
                          {true, false, Color4B(0, 255, 0, 255)},
                          {false, true, Color4B(0, 0, 255, 255)},
                          {true, true, Color4B(255, 255, 255, 255)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fx) + std::to_string(c.fy));
        Sprite* s = Sprite::createWithTexture(tex);
        s->setScale(50);
        s->setPosition(320, 480);
        s->setFlippedX(c.fx);
        s->setFlippedY(c.fy);
        scene()->removeAllChildren();
        show(s);
        drawFrame();
        // The square is 100 points wide, so each texel covers 50, and 25 left and up from the
        // centre is the middle of the top-left one.
        EXPECT_TRUE(colorNear(pixelAt(320 - 25, 480 + 25), c.topLeft));
    }
}

TEST_F(SpriteTest, ColourAndOpacityTint) {
    Sprite* s = Sprite::createWithTexture(solidTexture(Color4B(255, 255, 255, 255), 20, 20));
    s->setPosition(100, 100);
    // The colour multiplies the texel: white times (255, 128, 0) is that same colour.
    s->setColor(Color3B(255, 128, 0));
    show(s);
    Sprite* faded = Sprite::create(writeImage("w.png", 20, 20, Color4B(255, 255, 255, 255)));
    faded->setPosition(200, 100);
    faded->setOpacity(128);
    show(faded);
    drawFrame();
    EXPECT_TRUE(colorNear(pixelAt(100, 100), Color4B(255, 128, 0, 255)));
    // Half-transparent white over black.
    EXPECT_TRUE(colorNear(pixelAt(200, 100), Color4B(128, 128, 128, 255)));
}

// Source: (200, 100, 0, 128) straight; destination: opaque blue.
TEST_F(SpriteTest, BlendFunctions) {
    struct Case {
        const char* name;
        BlendFunc blend;
        Color4B expected;
    };
    // With source alpha 128, about 0.502, the premultiplied case adds the source unscaled: blue is
    // 255 * 0.498 = 127 and alpha 128 + 127 = 255. Straight alpha scales the source too, alpha
    // included: 200 becomes 100, and alpha is 64 + 127 = 191.
    const Case cases[] = {
        {"copy", BlendFunc::DISABLE, Color4B(200, 100, 0, 128)},
        {"premultiplied", BlendFunc::ALPHA_PREMULTIPLIED, Color4B(200, 100, 127, 255)},
        {"multiply by source alpha", BlendFunc{gl::ZERO, gl::SRC_ALPHA}, Color4B(0, 0, 128, 128)},
        {"straight alpha", BlendFunc::ALPHA_NON_PREMULTIPLIED, Color4B(100, 50, 127, 191)},
    };
    // Held for the whole loop, because removing the sprites of one case drops their references
    // before the next case uses the textures again.
    RefPtr<Texture2D> blue = solidTexture(Color4B(0, 0, 255, 255), 20, 20);
    RefPtr<Texture2D> src = solidTexture(Color4B(200, 100, 0, 128), 20, 20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene()->removeAllChildren();
        Sprite* under = Sprite::createWithTexture(blue);
        under->setPosition(50, 50);
        // Blending is off for the backdrop, so the destination is exactly opaque blue whatever the
        // frame held.
        under->setBlendFunc(BlendFunc::DISABLE);
        show(under);
        Sprite* over = Sprite::createWithTexture(src);
        over->setPosition(50, 50);
        over->setBlendFunc(c.blend);
        show(over);
        drawFrame();
        EXPECT_TRUE(colorNear(pixelAt(50, 50), c.expected));
    }
}

TEST_F(SpriteTest, SpritesOfOneTextureShareADrawCall) {
    Texture2D* tex = solidTexture(kRed, 8, 8);
    for (int i = 0; i < 50; ++i) {
        Sprite* s = Sprite::createWithTexture(tex);
        s->setPosition(static_cast<float>(10 + i * 10), 100);
        show(s);
    }
    drawFrame();
    EXPECT_EQ(Director::getInstance()->getRenderer()->getDrawnBatches(), 1u);
    Sprite* other = Sprite::createWithTexture(solidTexture(kRed, 8, 8));
    other->setPosition(10, 300);
    show(other);
    Sprite* last = Sprite::createWithTexture(tex);
    last->setPosition(30, 300);
    show(last);
    Renderer* renderer = Director::getInstance()->getRenderer();
    // With joining off, a batch ends wherever the texture changes: the first 51 draws make two
    // batches, and going back to the first texture makes a third.
    renderer->setJoiningBatches(false);
    drawFrame();
    EXPECT_EQ(renderer->getDrawnBatches(), 3u);
    // The last sprite shares no pixel with the other texture's: it joins the first batch.
    renderer->setJoiningBatches(true);
    // The other sprite covers x 6 to 14 and the last one 26 to 34, so drawing the last one earlier
    // cannot change a pixel.
    drawFrame();
    EXPECT_EQ(renderer->getDrawnBatches(), 2u);
    // Over it, it stays after it.
    last->setPosition(12, 300);
    drawFrame();
    EXPECT_EQ(renderer->getDrawnBatches(), 3u);
}

TEST_F(SpriteTest, GlobalZOrderDrawsLaterOnTop) {
    Sprite* top = Sprite::createWithTexture(solidTexture(kRed, 20, 20));
    top->setPosition(100, 100);
    // This sprite is added first, so by insertion order the blue one would cover it. The higher
    // global z moves its draw to the end.
    top->setGlobalZOrder(1);
    show(top);
    Sprite* below = Sprite::createWithTexture(solidTexture(Color4B(0, 0, 255, 255), 20, 20));
    below->setPosition(100, 100);
    show(below);
    drawFrame();
    EXPECT_TRUE(colorNear(pixelAt(100, 100), kRed));
}

} // namespace
