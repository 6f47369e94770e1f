#include "support/GLTest.h"

#include "engine/director/Director.h"
#include "engine/platform/HeadlessGLView.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <GLES2/gl2.h>
#include <malloc.h>
#include <vector>

using namespace engine;
using enginetest::colorNear;

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kOwnAllocator = true; // the heap's figures are the sanitizer's
#else
constexpr bool kOwnAllocator = false;
#endif

class HeadlessViewTest : public enginetest::ScreenTest {
protected:
    // Sprites of a texture each, hidden: one draw call for each shown.
    std::vector<Sprite*> spritesOfATextureEach(int count) {
        scene()->removeAllChildren();
        std::vector<Sprite*> sprites;
        for (int k = 0; k < count; ++k) {
            Sprite* s = Sprite::createWithTexture(solidTexture(Color4B(uint8_t(k), 90, 30, 255), 4, 4));
            s->setPosition(Vec2(10.0f + float(k % 100) * 6, 100.0f + float(k / 100) * 6));
            s->setVisible(false);
            show(s);
            sprites.push_back(s);
        }
        return sprites;
    }
    static void setVisible(const std::vector<Sprite*>& sprites, bool on) {
        for (Sprite* s : sprites)
            s->setVisible(on);
    }
};

TEST_F(HeadlessViewTest, FrameIsClearedToOpaqueBlackAndHasAStencilAlone) {
    drawFrame();
    EXPECT_TRUE(colorNear(pixelAt(320, 480), Color4B(0, 0, 0, 255), 0));
    GLint bits[3] = {0, 0, 0};
    glBindFramebuffer(GL_FRAMEBUFFER, view()->defaultFramebuffer());
    glGetIntegerv(GL_DEPTH_BITS, &bits[0]);
    glGetIntegerv(GL_STENCIL_BITS, &bits[1]);
    glGetIntegerv(GL_ALPHA_BITS, &bits[2]);
    EXPECT_EQ(bits[0], 0); // the engine never tests depth; llvmpipe draws with a stencil alone
    EXPECT_EQ(bits[1], 8);
    EXPECT_EQ(bits[2], 8);
}

TEST_F(HeadlessViewTest, ReadPixelsPutsRowZeroAtTheTop) {
    drawFrame();
    // Paint the top-left 10x20 frame pixels red through a GL scissor (GL counts rows from the bottom).
    glBindFramebuffer(GL_FRAMEBUFFER, view()->defaultFramebuffer());
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 960 - 20, 10, 20);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    std::vector<uint8_t> px = view()->readPixels(0, 0, 12, 22);
    ASSERT_EQ(px.size(), 12u * 22u * 4u);
    auto at = [&](int x, int y) {
        return Color4B(px[(y * 12 + x) * 4], px[(y * 12 + x) * 4 + 1], px[(y * 12 + x) * 4 + 2], 255);
    };
    EXPECT_TRUE(colorNear(at(0, 0), Color4B(255, 0, 0, 255), 0));
    EXPECT_TRUE(colorNear(at(9, 19), Color4B(255, 0, 0, 255), 0));
    EXPECT_TRUE(colorNear(at(10, 0), Color4B(0, 0, 0, 255), 0));
    EXPECT_TRUE(colorNear(at(0, 20), Color4B(0, 0, 0, 255), 0));
    // Design coordinates: the top-left design point is the top-left frame pixel.
    EXPECT_TRUE(colorNear(pixelAt(1, 959), Color4B(255, 0, 0, 255), 0));
    EXPECT_TRUE(colorNear(pixelAt(1, 1), Color4B(0, 0, 0, 255), 0));
}

TEST_F(HeadlessViewTest, ReadingOutsideTheFrameGivesZeros) {
    drawFrame();
    std::vector<uint8_t> px = view()->readPixels(-2, -2, 3, 3);
    ASSERT_EQ(px.size(), 36u);
    EXPECT_EQ(px[0], 0);
    EXPECT_EQ(px[3], 0);                     // outside: zero alpha
    EXPECT_EQ(px[(2 * 3 + 2) * 4 + 3], 255); // pixel (0, 0) of the frame: opaque black
}

TEST_F(HeadlessViewTest, ResizingTheFrameRebuildsTheScreenAndKeepsTheFit) {
    view()->setFrameSize(1080, 1920);
    EXPECT_EQ(view()->getFrameSize(), Size(1080, 1920));
    EXPECT_FLOAT_EQ(view()->getScaleX(), 2.0f); // no border: max(1080/640, 1920/960)
    drawFrame();
    std::vector<uint8_t> px = view()->readPixels(1079, 1919, 1, 1);
    EXPECT_EQ(px[3], 255);
}

TEST_F(HeadlessViewTest, ViewsShareOneContext) {
    HeadlessGLView* second = HeadlessGLView::create(Size(64, 64));
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->defaultFramebuffer(), view()->defaultFramebuffer());
    EXPECT_TRUE(HeadlessGLView::hasContext());
}

TEST_F(HeadlessViewTest, ImpossibleFrameSizeGivesNoView) {
    EXPECT_EQ(HeadlessGLView::create(Size(0, 100)), nullptr);
    EXPECT_TRUE(logs().contains("is not possible"));
}

TEST_F(HeadlessViewTest, AFrameOfManyDrawCallsIsWaitedForAtItsOwnSwap) {
    // Each sprite has a texture of its own: one draw call each. A frame of 64 or more is waited for as
    // it is swapped; a lighter one while the next frame is built.
    struct Case {
        int sprites;
        bool waited;
    };
    for (const Case c : {Case{1, false}, Case{63, false}, Case{64, true}, Case{127, true}, Case{128, true},
                         Case{300, true}, Case{5, false}}) {
        scene()->removeAllChildren();
        for (int k = 0; k < c.sprites; ++k) {
            Sprite* s = Sprite::createWithTexture(solidTexture(Color4B(uint8_t(k), 200, 50, 255), 4, 4));
            ASSERT_NE(s, nullptr);
            s->setPosition(Vec2(10.0f + float(k % 100) * 6, 100.0f + float(k / 100) * 6));
            show(s);
        }
        drawFrame();
        EXPECT_EQ(Director::getInstance()->getRenderer()->getFrameBatches(), unsigned(c.sprites))
            << c.sprites;
        EXPECT_EQ(view()->didLastSwapWaitForItsFrame(), c.waited) << c.sprites;
        const int last = c.sprites - 1;
        EXPECT_EQ(pixelAt(10.0f + float(last % 100) * 6, 100.0f + float(last / 100) * 6),
                  Color4B(uint8_t(last), 200, 50, 255))
            << c.sprites;
    }
}

TEST_F(HeadlessViewTest, AFrameWaitedForAtItsSwapLeavesNoCommandsHeld) {
    if (kOwnAllocator) GTEST_SKIP() << "the heap is the sanitizer's";
    // 150 sprites of a texture each: 150 draw calls, about 9 MiB of the rasteriser's state queued.
    std::vector<Sprite*> sprites = spritesOfATextureEach(150);
    setVisible(sprites, true);
    drawFrame(); // the program and the vertex storage are made
    drawFrame();
    setVisible(sprites, false);
    for (int i = 0; i < 3; ++i)
        drawFrame();
    const size_t idle = mallinfo2().uordblks;
    setVisible(sprites, true);
    drawFrame();
    ASSERT_TRUE(view()->didLastSwapWaitForItsFrame());
    const size_t held = mallinfo2().uordblks;
    EXPECT_LT(held, idle + (1u << 20))
        << "heap in use " << idle << " bytes after empty frames, " << held << " after the heavy frame";
    EXPECT_EQ(pixelAt(10.0f + 49 * 6, 106.0f), Color4B(149, 90, 30, 255));
}

TEST_F(HeadlessViewTest, AHeavyFrameAndTheOneAfterItWaitForTheFrameBeforeThemAsTheyStartTheirDraws) {
    // 55 draw calls a frame: heavy enough to wait before its draws, not at its own swap.
    std::vector<Sprite*> sprites = spritesOfATextureEach(55);
    setVisible(sprites, true);
    drawFrame(); // the program and the vertex storage are made
    setVisible(sprites, false);
    setVisible({sprites.begin(), sprites.begin() + 5}, true);
    drawFrame(); // waits for the heavy one
    for (int i = 0; i < 3; ++i) {
        drawFrame();
        EXPECT_FALSE(view()->didLastFrameWaitBeforeItsDraws());
    }
    const size_t light = mallinfo2().uordblks;
    setVisible(sprites, true);
    drawFrame();
    if (!kOwnAllocator) {
        // The first of the run takes back what the light frames held: its own commands are held (about
        // 3.4 MiB), not the frame's before it as well.
        const size_t held = mallinfo2().uordblks;
        EXPECT_LT(held, light + (5u << 20))
            << "heap in use " << light << " bytes after light frames, " << held << " after a heavy frame";
    }
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(view()->didLastFrameWaitBeforeItsDraws()) << "heavy frame " << i;
        EXPECT_FALSE(view()->didLastSwapWaitForItsFrame());
        drawFrame();
    }
    EXPECT_EQ(pixelAt(10.0f + 54 * 6, 100.0f), Color4B(54, 90, 30, 255));
    // A light frame after them waits for the last of them; the next goes on while it is rasterised.
    setVisible(sprites, false);
    setVisible({sprites.begin(), sprites.begin() + 5}, true);
    drawFrame();
    EXPECT_TRUE(view()->didLastFrameWaitBeforeItsDraws());
    drawFrame();
    EXPECT_FALSE(view()->didLastFrameWaitBeforeItsDraws());
}

} // namespace
