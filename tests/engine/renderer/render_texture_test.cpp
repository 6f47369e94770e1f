/*
 * Draws into offscreen textures and reads them back as images or files. Draws visited between
 * begin and end are queued for the texture, and so are clears and saves; they take effect when the
 * renderer next runs, either by an explicit render or inside newImage. The tests check pixel
 * orientation, that repeated draws are kept apart, that the screen is bound again afterwards, and
 * where saved files may go.
 */
#include "support/GLTest.h"

#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HeadlessGLView.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"

#include <GLES2/gl2.h>

#include <filesystem>

using namespace engine;
using enginetest::colorNear;

namespace {

const Color4B kWhite(255, 255, 255, 255);
const Color4B kClear(0, 0, 0, 0);

class RenderTextureTest : public enginetest::ScreenTest {
protected:
    Renderer* renderer() { return Director::getInstance()->getRenderer(); }
    // newImage hands its caller a reference. The RefPtr takes a second one, so the first is
    // released here and the returned pointer is the sole owner. A failed read comes back as an
    // empty pointer, which callers can assert on.
    RefPtr<Image> read(RenderTexture* rt) {
        Image* img = rt->newImage();
        RefPtr<Image> p(img);
        if (img) img->release();
        return p;
    }
};

TEST_F(RenderTextureTest, SizeFormatAndDisplaySprite) {
    RenderTexture* rt = RenderTexture::create(100, 60);
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->getPixelsWide(), 100);
    EXPECT_EQ(rt->getTexture()->getContentSizeInPixels(), Size(100, 60));
    EXPECT_FALSE(rt->hasDepthStencil());
    Sprite* s = rt->getSprite();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getParent(), rt);
    EXPECT_EQ(s->getAnchorPoint(), Vec2::ANCHOR_MIDDLE);
    EXPECT_EQ(s->getContentSize(), Size(100, 60));
    // GL stores the bottom row of a framebuffer first, while textures made from images start with
    // the top row. The flip makes the content stand upright on screen.
    EXPECT_TRUE(s->isFlippedY());
    EXPECT_EQ(s->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);
    RenderTexture* ds = RenderTexture::create(32, 32, Texture2D::PixelFormat::RGBA8888, gl::DEPTH24_STENCIL8);
    ASSERT_NE(ds, nullptr);
    EXPECT_TRUE(ds->hasDepthStencil());
    // A zero side and a width of 100000 are refused with null, so callers never get a target they
    // cannot draw into.
    EXPECT_EQ(RenderTexture::create(0, 10), nullptr);
    EXPECT_EQ(RenderTexture::create(100000, 10), nullptr);
}

TEST_F(RenderTextureTest, NewImagePutsRowZeroAtTheTopAndStartsTransparent) {
    RenderTexture* rt = RenderTexture::create(40, 30);
    RefPtr<Image> blank = read(rt);
    ASSERT_TRUE(blank);
    EXPECT_TRUE(colorNear(imagePixel(blank, 5, 5), kClear, 0));
    // A red bar along the bottom 10 pixel rows.
    LayerColor* bar = LayerColor::create(Color4B(255, 0, 0, 255), 40, 10);
    // Clears to opaque blue, then the red bar covers the 10 rows at the bottom. Counted from the
    // top of the 30-row image, red is rows 20 to 29 and blue is rows 0 to 19.
    rt->beginWithClear(0, 0, 1, 1);
    bar->visit();
    rt->end();
    RefPtr<Image> img = read(rt); // renders what is queued first
    ASSERT_TRUE(img);
    EXPECT_EQ(img->getWidth(), 40);
    EXPECT_EQ(img->getHeight(), 30);
    EXPECT_TRUE(img->isPremultipliedAlpha());
    EXPECT_TRUE(colorNear(imagePixelFromTop(img, 3, 29), Color4B(255, 0, 0, 255))); // last row: the bottom
    EXPECT_TRUE(colorNear(imagePixelFromTop(img, 3, 0), Color4B(0, 0, 255, 255)));  // row 0: the top
    // Without the flip, rows stay in GL order and row 0 is the red bottom. This raw pointer is
    // owned by the test, hence the release below.
    Image* unflipped = rt->newImage(false);
    EXPECT_TRUE(colorNear(imagePixelFromTop(unflipped, 3, 0), Color4B(255, 0, 0, 255)));
    unflipped->release();
}

// One stamp per point: the same brush visited N times between one begin and end, and one pass per stamp.
TEST_F(RenderTextureTest, EveryVisitOfTheBrushStamps) {
    RefPtr<Texture2D> brushTexture = solidTexture(kWhite, 6, 6);
    for (bool onePassEach : {false, true}) {
        SCOPED_TRACE(onePassEach ? "one pass per stamp" : "one pass");
        RenderTexture* rt = RenderTexture::create(200, 100);
        RefPtr<Sprite> brush = Sprite::createWithTexture(brushTexture);
        const int n = 12;
        if (!onePassEach) rt->beginWithClear(0, 0, 0, 0);
        // The stamps are 6 pixels wide with centres 15 apart. The first covers x 7 to 13 and the
        // next starts at 22, so x = 17 falls in the gap; the last centre is 175, within the width
        // of 200.
        for (int i = 0; i < n; ++i) {
            // A plain begin does not clear, so stamps from earlier passes must survive.
            if (onePassEach) rt->begin();
            brush->setPosition(10.0f + 15.0f * i, 50.0f);
            // In the single pass, nothing is rendered before the brush moves on. Each visit has to
            // queue its own geometry, or the stamps would pile up at the last position.
            brush->visit();
            if (onePassEach) {
                rt->end();
                renderer()->render();
            }
        }
        if (!onePassEach) rt->end();
        RefPtr<Image> img = read(rt);
        for (int i = 0; i < n; ++i)
            EXPECT_TRUE(colorNear(imagePixel(img, 10 + 15 * i, 50), kWhite)) << i;
        for (int i = 0; i < n; ++i)
            EXPECT_TRUE(colorNear(imagePixel(img, 17 + 15 * i, 50), kClear)) << i;
        EXPECT_TRUE(colorNear(imagePixel(img, 10, 60), kClear));
    }
}

TEST_F(RenderTextureTest, DrawingInsideLeavesTheScreenAlone) {
    LayerColor* green = LayerColor::create(Color4B(0, 255, 0, 255), 640, 960);
    show(green);
    drawFrame();
    RenderTexture* rt = RenderTexture::create(64, 64);
    Sprite* brush = Sprite::createWithTexture(solidTexture(kWhite, 64, 64));
    // With its corner at the origin the brush covers (0, 0) to (64, 64). Had it gone to the
    // screen, the point (20, 20) checked below would be white.
    brush->setAnchorPoint(Vec2::ZERO);
    rt->beginWithClear(0, 0, 0, 0);
    brush->visit();
    rt->end();
    renderer()->render();
    // The screen still shows the last frame.
    EXPECT_TRUE(colorNear(pixelAt(20, 20), Color4B(0, 255, 0, 255)));
    // The next draw to the screen binds it again, whatever was bound last.
    LayerColor* dot = LayerColor::create(Color4B(255, 0, 0, 255), 10, 10);
    dot->setPosition(600, 900);
    dot->visit();
    renderer()->render();
    EXPECT_TRUE(colorNear(pixelAt(605, 905), Color4B(255, 0, 0, 255)));
    // The view is asked for its framebuffer because the id the screen uses need not be 0.
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(static_cast<unsigned>(bound), view()->defaultFramebuffer());
    // Shown on screen through its sprite, centred on the node.
    rt->setPosition(320, 480);
    show(rt);
    drawFrame();
    EXPECT_TRUE(colorNear(pixelAt(320 - 30, 480 + 30), kWhite));
    EXPECT_TRUE(colorNear(pixelAt(320 + 34, 480), Color4B(0, 255, 0, 255)));
}

TEST_F(RenderTextureTest, ClearIsQueuedAndTakesEffectAtTheNextRender) {
    RenderTexture* rt = RenderTexture::create(16, 16);
    rt->clear(1, 0, 0, 1);
    RefPtr<Image> img = read(rt);
    EXPECT_TRUE(colorNear(imagePixel(img, 8, 8), Color4B(255, 0, 0, 255)));
    // A clear replaces what is there and does not blend: transparent black blended over the red
    // would have left it red.
    rt->clear(0, 0, 0, 0);
    img = read(rt);
    EXPECT_TRUE(colorNear(imagePixel(img, 8, 8), kClear));
}

TEST_F(RenderTextureTest, SaveToFileWritesAtTheNextRenderInTheWritablePath) {
    FileUtils::getInstance()->setWritablePath(tempDir() + "/writable");
    RenderTexture* rt = RenderTexture::create(20, 10);
    rt->clear(0, 1, 0, 0.5f);
    // The callback writes to this local by reference during the render below, so it must stay in
    // scope until then.
    std::string saved;
    EXPECT_TRUE(
        rt->saveToFile("shot.png", true, [&](RenderTexture*, const std::string& path) { saved = path; }));
    EXPECT_TRUE(rt->saveToFile("shot.jpg", false));
    // Read back instead of reusing the string passed in: the returned path ends in a separator,
    // and the file names are appended straight to it.
    std::string dir = FileUtils::getInstance()->getWritablePath();
    EXPECT_FALSE(std::filesystem::exists(dir + "shot.png"));
    renderer()->render();
    EXPECT_EQ(saved, dir + "shot.png");
    Image png;
    ASSERT_TRUE(png.initWithImageFile(dir + "shot.png"));
    EXPECT_EQ(png.getWidth(), 20);
    EXPECT_TRUE(png.hasAlpha());
    // Saved straight: green at half alpha comes back premultiplied as (0, 128, 0, 128).
    EXPECT_TRUE(colorNear(imagePixelFromTop(&png, 1, 1), Color4B(0, 128, 0, 128), 2));
    Image jpg;
    ASSERT_TRUE(jpg.initWithImageFile(dir + "shot.jpg"));
    EXPECT_FALSE(jpg.hasAlpha());

    EXPECT_FALSE(rt->saveToFile("../escape.png"));
    // This name starts inside the writable path and climbs out later, so looking at the first
    // segment alone would not catch it. A refused save returns false at the call, before anything
    // is queued.
    EXPECT_FALSE(rt->saveToFile("a/../../escape.png"));
    EXPECT_TRUE(logs().contains("not a name inside the writable path"));
}

} // namespace
