/*
 * Draws clipping nodes to a black screen or into a render texture and reads single pixels back to
 * see what the stencil let through. makeClip builds a fixed scene around halfStencil, so the same
 * three points always probe the opaque half, the transparent half and the area outside the
 * stencil. The first two tests run the kCases table against the two kinds of target. The others
 * cover nested clips, a stencil that moves between frames and a clip without children.
 */
#include "support/GLTest.h"

#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"

using namespace engine;
using enginetest::colorNear;

namespace {

const Color4B kRed(255, 0, 0, 255);
const Color4B kBlack(0, 0, 0, 255);
const Color4B kClear(0, 0, 0, 0);

// A 100x100 stencil picture: left half opaque, right half fully transparent.
Texture2D* halfStencil() {
    std::vector<uint8_t> px;
    // Alpha depends on x alone, so the picture is the same whichever row comes first.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            px.insert(px.end(), {255, 255, 255, uint8_t(x < 50 ? 255 : 0)});
    auto* t = new Texture2D();
    t->initWithData(px.data(), px.size(), Texture2D::PixelFormat::RGBA8888, 100, 100, Size(100, 100));
    // Nearest sampling keeps each sampled alpha at 0 or 255, with no blended values along the
    // middle edge for the alpha test to judge.
    t->setAliasTexParameters();
    t->autorelease();
    return t;
}

// A clipping node at (100, 100) whose stencil covers (50..150, 50..150) and whose content is a red square
// covering (0..200, 0..200).
ClippingNode* makeClip(float threshold, bool inverted) {
    Sprite* stencil = Sprite::createWithTexture(halfStencil());
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setPosition(100, 100);
    clip->setAlphaThreshold(threshold);
    clip->setInverted(inverted);
    LayerColor* content = LayerColor::create(kRed, 200, 200);
    content->setPosition(-100, -100);
    clip->addChild(content);
    return clip;
}

struct ClipCase {
    const char* name;
    float threshold;
    bool inverted;
    bool opaqueHalf, transparentHalf, outside; // red there?
};

// At threshold 0 the pixels of zero alpha do not count as stencil; at 1 the whole 100x100 square
// does. Inverting flips all three answers: "threshold 0" gives red, black, black, and its inverse
// black, red, red.
const ClipCase kCases[] = {
    {"threshold 0", 0.0f, false, true, false, false},
    {"threshold 0 inverted", 0.0f, true, false, true, true},
    {"no alpha test", 1.0f, false, true, true, false},
    {"no alpha test inverted", 1.0f, true, false, false, true},
};

class ClippingTest : public enginetest::ScreenTest {};

TEST_F(ClippingTest, StencilDecidesWhereChildrenDraw) {
    for (const ClipCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // The clip of the previous case must go first, or its red would still show where this case
        // expects black.
        scene()->removeAllChildren();
        show(makeClip(c.threshold, c.inverted));
        drawFrame();
        EXPECT_TRUE(colorNear(pixelAt(75, 100), c.opaqueHalf ? kRed : kBlack));
        EXPECT_TRUE(colorNear(pixelAt(125, 100), c.transparentHalf ? kRed : kBlack));
        EXPECT_TRUE(colorNear(pixelAt(20, 180), c.outside ? kRed : kBlack));
        EXPECT_TRUE(colorNear(pixelAt(300, 300), kBlack)); // beyond the content
    }
}

TEST_F(ClippingTest, SameResultInsideARenderTextureWithOrWithoutDepthStencil) {
    for (unsigned depthStencil : {gl::DEPTH24_STENCIL8, 0u}) {
        for (const ClipCase& c : kCases) {
            SCOPED_TRACE(std::string(c.name) + (depthStencil ? " (depth-stencil)" : " (no depth-stencil)"));
            RenderTexture* rt =
                RenderTexture::create(200, 200, Texture2D::PixelFormat::RGBA8888, depthStencil);
            // The clip has no parent here, so the RefPtr is what holds it while it is visited by
            // hand.
            RefPtr<ClippingNode> clip = makeClip(c.threshold, c.inverted);
            rt->beginWithClear(0, 0, 0, 0);
            clip->visit();
            rt->end();
            Image* img = rt->newImage();
            ASSERT_NE(img, nullptr);
            // The target was cleared to transparent, so a clipped pixel reads kClear here and not
            // the screen's black.
            EXPECT_TRUE(colorNear(imagePixel(img, 75, 100), c.opaqueHalf ? kRed : kClear));
            EXPECT_TRUE(colorNear(imagePixel(img, 125, 100), c.transparentHalf ? kRed : kClear));
            EXPECT_TRUE(colorNear(imagePixel(img, 20, 180), c.outside ? kRed : kClear));
            img->release();
        }
    }
}

TEST_F(ClippingTest, NestedClipsIntersectAndTheStencilCanMove) {
    ClippingNode* outer = makeClip(0, false); // red only where x in 50..100, y in 50..150
    // Inner: a 40x40 opaque stencil at (70..110, 90..130) in world space, content blue everywhere.
    Sprite* innerStencil = Sprite::createWithTexture(solidTexture(Color4B(255, 255, 255, 255), 40, 40));
    // Relative to the outer clip at (100, 100) this puts the centre at (90, 110), hence 70..110 by
    // 90..130.
    innerStencil->setPosition(-10, 10);
    ClippingNode* inner = ClippingNode::create(innerStencil);
    LayerColor* blue = LayerColor::create(Color4B(0, 0, 255, 255), 400, 400);
    blue->setPosition(-200, -200);
    inner->addChild(blue);
    outer->addChild(inner);
    show(outer);
    drawFrame();
    EXPECT_TRUE(colorNear(pixelAt(80, 100), Color4B(0, 0, 255, 255))); // in both
    EXPECT_TRUE(colorNear(pixelAt(105, 100), kBlack));                 // in inner only (outer's clear half)
    EXPECT_TRUE(colorNear(pixelAt(60, 60), kRed));                     // in outer only
    innerStencil->setPosition(-40, -40);                               // now (40..80, 40..80)
    drawFrame();
    EXPECT_TRUE(colorNear(pixelAt(60, 60), Color4B(0, 0, 255, 255)));
    // This point was inside the inner stencil before the move; now y = 110 lies above it, so the
    // outer's red shows again.
    EXPECT_TRUE(colorNear(pixelAt(80, 110), kRed));
}

TEST_F(ClippingTest, WithoutChildrenNothingIsDrawn) {
    // The stencil sprite is red, so any of its own colour reaching the screen would show at the
    // probe.
    ClippingNode* clip = ClippingNode::create(Sprite::createWithTexture(solidTexture(kRed, 50, 50)));
    clip->setPosition(100, 100);
    show(clip);
    drawFrame();
    EXPECT_TRUE(colorNear(pixelAt(100, 100), kBlack));
}

} // namespace
