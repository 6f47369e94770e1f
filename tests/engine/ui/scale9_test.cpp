/*
 * Draws nine-slice sprites headlessly and compares single screen pixels with the colours expected
 * there. The main picture has a different colour in each of its nine blocks, so a pixel's colour
 * tells which slice covers that point. Each test places its sprites, shows them and calls
 * drawFrame before it reads pixels, quad counts or batch counts, because these describe the frame
 * drawn last. Screen points count upwards from the bottom left, while the picture's rows are
 * listed from its top.
 */
#include "support/GLTest.h"

#include "engine/director/Director.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Sprite.h"
#include "engine/studio/LayoutReader.h"
#include "engine/ui/Scale9Sprite.h"

#include <fstream>
#include <vector>

using namespace engine;
using enginetest::colorNear;

namespace {

// Slice colours of the test picture, rows from its top: top-left, top, top-right, left, centre, ...
const Color4B kSlices[9] = {
    {255, 0, 0, 255},   {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}, {255, 0, 255, 255},
    {0, 255, 255, 255}, {128, 0, 0, 255}, {0, 128, 0, 255}, {0, 0, 128, 255},
};
// The colour of the screen where nothing is drawn; the probes beside a sprite expect it.
const Color4B kBlack(0, 0, 0, 255);

class Scale9SpriteTest : public enginetest::ScreenTest {
protected:
    // A 30 x 30 picture of nine 10 x 10 blocks in the slice colours.
    static Texture2D* ninePatch() {
        // Whole-number division picks the block: the pixel at x 25, y 12 gives (12 / 10) * 3 + 25
        // / 10 = 5, the right block of the middle row. The rows are written from the top down.
        std::vector<uint8_t> px;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 30; ++x) {
                const Color4B& c = kSlices[(y / 10) * 3 + x / 10];
                px.insert(px.end(), {c.r, c.g, c.b, c.a});
            }
        auto* t = new Texture2D();
        t->initWithData(px.data(), px.size(), Texture2D::PixelFormat::RGBA8888, 30, 30, Size(30, 30));
        // The texture is handed over to the autorelease pool, so a sprite has to take it before
        // the next frame runs.
        t->autorelease();
        return t;
    }
    // Counts the batches of the whole frame, not those of one sprite, so a test that compares it
    // has to know everything on the screen.
    static unsigned batches() { return Director::getInstance()->getRenderer()->getDrawnBatches(); }
};

// Without cap insets the picture is cut into thirds, so the corners stay 10 x 10 and the middle
// takes the rest: 200 - 20 = 180 wide and 100 - 20 = 80 high. A centre texel then covers 18 x 8
// points, and the probes at 130 and 270 keep 20 points away from the slice borders at 110 and 290.
TEST_F(Scale9SpriteTest, CornersKeepTheirSizeWhileEdgesAndCentreStretch) {
    auto* s = ui::Scale9Sprite::createWithTexture(ninePatch());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getOriginalSize(), Size(30, 30));
    EXPECT_EQ(s->getContentSize(), Size(30, 30));
    s->setAnchorPoint(Vec2::ZERO);
    s->setPosition(100, 200);
    s->setContentSize(Size(200, 100));
    show(s);
    drawFrame();
    // Bottom-left corner at (100..110, 200..210), top edge from y 290, centre between. Stretched slices are
    // probed a texel away from their ends, where the picture's filtering blends in the neighbour.
    struct Probe {
        float x, y;
        int slice;
    } probes[] = {
        {103, 297, 0}, {107, 293, 0}, {130, 296, 1}, {200, 296, 1}, {270, 296, 1},
        {296, 296, 2}, {104, 250, 3}, {200, 250, 4}, {130, 230, 4}, {270, 270, 4},
        {296, 250, 5}, {104, 204, 6}, {200, 204, 7}, {296, 204, 8},
    };
    for (const Probe& p : probes)
        EXPECT_TRUE(colorNear(pixelAt(p.x, p.y), kSlices[p.slice], 8)) << p.x << "," << p.y;
    // Three points outside the left, right and top edges: the sprite covers x 100 to 300 and y 200
    // to 300 and must not spill over.
    EXPECT_TRUE(colorNear(pixelAt(97, 250), kBlack));
    EXPECT_TRUE(colorNear(pixelAt(303, 250), kBlack));
    EXPECT_TRUE(colorNear(pixelAt(200, 303), kBlack));
}

TEST_F(Scale9SpriteTest, CapInsetsChooseTheCentreAndASmallSizeShrinksTheCorners) {
    // Centre slice (10, 10, 10, 10) given: same cut as the default third.
    auto* s = ui::Scale9Sprite::createWithTexture(ninePatch(), Rect(10, 10, 10, 10));
    s->setAnchorPoint(Vec2::ZERO);
    s->setPosition(100, 100);
    // The two corner columns need 20 points but have 10, so they shrink to 5 each. The two rows
    // need exactly the 20 they have and keep their height, which leaves nothing for the middle in
    // either direction.
    s->setContentSize(Size(10, 20));
    show(s);
    // Uneven caps: left 20, right 0; the centre column is the last 10 pixels.
    auto* t = ui::Scale9Sprite::createWithTexture(ninePatch(), Rect(20, 10, 10, 10));
    t->setAnchorPoint(Vec2::ZERO);
    t->setPosition(300, 100);
    // The caps take 20 + 0 of the width, so the centre column gets 120 - 20 = 100 points, from x
    // 320 to 420.
    t->setContentSize(Size(120, 30));
    show(t);
    drawFrame();
    // 10 x 20 for corners of 20 x 20: both columns 5 wide, both rows 10 high, no middle slices.
    EXPECT_EQ(s->getQuadCount(), 4);
    EXPECT_TRUE(colorNear(pixelAt(102, 117), kSlices[0], 8));
    EXPECT_TRUE(colorNear(pixelAt(108, 117), kSlices[2], 8));
    EXPECT_TRUE(colorNear(pixelAt(102, 102), kSlices[6], 8));
    EXPECT_TRUE(colorNear(pixelAt(108, 102), kSlices[8], 8));
    // Left 20 kept, then the centre column (the picture's third column) stretched over 100.
    EXPECT_TRUE(colorNear(pixelAt(304, 115), kSlices[3], 8));
    // The left cap is two blocks wide and unstretched: x 315 is 15 pixels into the picture, inside
    // the second block.
    EXPECT_TRUE(colorNear(pixelAt(315, 115), kSlices[4], 8));
    EXPECT_TRUE(colorNear(pixelAt(360, 115), kSlices[5], 8));
    EXPECT_TRUE(colorNear(pixelAt(416, 115), kSlices[5], 8));
    EXPECT_EQ(t->getCenterRect(), Rect(20, 10, 10, 10));
}

TEST_F(Scale9SpriteTest, AnchorAndRotationTurnTheStretchedLine) {
    // A drag line: anchored at its middle-left, 100 long, turned 90 degrees clockwise: it runs downwards.
    auto* line = ui::Scale9Sprite::createWithTexture(solidTexture(Color4B(255, 255, 255, 255), 12, 12));
    line->setAnchorPoint(Vec2(0, 0.5f));
    line->setPosition(320, 480);
    line->setContentSize(Size(100, 12));
    line->setRotation(90);
    show(line);
    drawFrame();
    // The line covers y 480 down to 380. The points at 470 and 385 lie inside it and 370 beyond
    // its end; (370, 480) is where it would lie without the rotation, and 490 is behind its
    // anchor.
    EXPECT_TRUE(colorNear(pixelAt(320, 470), Color4B(255, 255, 255, 255)));
    EXPECT_TRUE(colorNear(pixelAt(320, 385), Color4B(255, 255, 255, 255)));
    EXPECT_TRUE(colorNear(pixelAt(320, 370), kBlack));
    EXPECT_TRUE(colorNear(pixelAt(370, 480), kBlack));
    EXPECT_TRUE(colorNear(pixelAt(320, 490), kBlack));
}

// The sizes differ and a plain sprite joins in, but the texture is the same throughout, so the
// frame must come out as a single batch. A texture or state change between the sprites would raise
// the count.
TEST_F(Scale9SpriteTest, NineSlicesAndSpritesOfOnePictureShareADrawCall) {
    Texture2D* tex = ninePatch();
    for (int i = 0; i < 5; ++i) {
        auto* s = ui::Scale9Sprite::createWithTexture(tex);
        // Steps of 110 for sprites 100 wide keep them from overlapping.
        s->setPosition(60.0f + i * 110, 500);
        s->setContentSize(Size(100, 40 + i * 10));
        show(s);
    }
    auto* plain = Sprite::createWithTexture(tex);
    plain->setPosition(320, 200);
    show(plain);
    drawFrame();
    EXPECT_EQ(batches(), 1u);
}

TEST_F(Scale9SpriteTest, OpacityAndColourTintTheSlices) {
    auto* s = ui::Scale9Sprite::createWithTexture(solidTexture(Color4B(255, 255, 255, 255), 30, 30));
    s->setPosition(320, 480);
    s->setContentSize(Size(90, 90));
    s->setColor(Color3B(255, 0, 0));
    s->setOpacity(128);
    show(s);
    drawFrame();
    // Half the red over the black screen.
    for (Vec2 p : {Vec2(320, 480), Vec2(280, 440)}) {
        Color4B c = pixelAt(p);
        // The alpha read back is replaced by 255, so just the colour is compared: 255 * 128 / 255
        // = 128 for red.
        EXPECT_TRUE(colorNear(Color4B(c.r, c.g, c.b, 255), Color4B(128, 0, 0, 255), 3)) << p.x << "," << p.y;
    }
}

// A path that gives no picture yields null, while create() without a path yields a sprite that can
// be sized and shown but builds no quads.
TEST_F(Scale9SpriteTest, AMissingPictureGivesNoneAndAnEmptyOneDrawsNothing) {
    EXPECT_EQ(ui::Scale9Sprite::create(""), nullptr);
    EXPECT_EQ(ui::Scale9Sprite::create("nowhere/missing.png"), nullptr);
    auto* empty = ui::Scale9Sprite::create();
    ASSERT_NE(empty, nullptr);
    empty->setContentSize(Size(100, 100));
    empty->setPosition(320, 480);
    show(empty);
    drawFrame();
    EXPECT_EQ(empty->getQuadCount(), 0);
    EXPECT_TRUE(colorNear(pixelAt(320, 480), kBlack));
}

TEST_F(Scale9SpriteTest, LayoutFilesPlaceNineSliceSprites) {
    std::string image = writeImage("line.png", 30, 30, Color4B(0, 255, 0, 255));
    std::string file = tempDir() + "/nine.csb";
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before createNode reads it.
    std::ofstream(file) << R"({"root": {"kind": "Node", "children": [
        {"kind": "Scale9Sprite", "name": "bar", "image": ")"
                        << image << R"(", "capInsets": [5, 5, 20, 20], "size": [200, 30],
         "anchor": [0, 0.5], "position": [100, 480]},
        {"kind": "Scale9Sprite", "name": "bad", "image": ")"
                        << image << R"(", "capInsets": [1, 2]}]}})";
    Node* root = studio::LayoutReader::getInstance()->createNode(file);
    ASSERT_NE(root, nullptr);
    auto* bar = dynamic_cast<ui::Scale9Sprite*>(root->getChildByName("bar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getContentSize(), Size(200, 30));
    EXPECT_EQ(bar->getCapInsets(), Rect(5, 5, 20, 20));
    auto* bad = dynamic_cast<ui::Scale9Sprite*>(root->getChildByName("bad"));
    ASSERT_NE(bad, nullptr);
    // Two numbers are not enough for a rectangle: the insets stay zero and the mistake is logged,
    // but the sprite is still created.
    EXPECT_EQ(bad->getCapInsets(), Rect::ZERO);
    EXPECT_TRUE(logs().contains("capInsets must be [x, y, width, height]"));
    show(root);
    drawFrame();
    // The bar is anchored at its left middle and 200 long, so it covers x 100 to 300; the probes
    // lie 5 points inside both ends and 5 beyond the right one.
    EXPECT_TRUE(colorNear(pixelAt(105, 480), Color4B(0, 255, 0, 255), 3));
    EXPECT_TRUE(colorNear(pixelAt(295, 480), Color4B(0, 255, 0, 255), 3));
    EXPECT_TRUE(colorNear(pixelAt(305, 480), kBlack));
}

} // namespace
