#include "support/GLTest.h"

#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/platform/HeadlessGLView.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Capture.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"

#include <cmath>

using namespace engine;
using enginetest::colorNear;

namespace {

const Color4B kRed(255, 0, 0, 255);
const Color4B kGreen(0, 255, 0, 255);
const Color4B kBlue(0, 0, 255, 255);
const Color4B kClear(0, 0, 0, 0);

// A 640x960 page: blue, with a 50x50 red marker whose corner is at `marker` in the page.
Node* page(const Vec2& marker) {
    Node* n = Node::create();
    n->setContentSize(Size(640, 960));
    n->addChild(LayerColor::create(kBlue, 640, 960));
    LayerColor* m = LayerColor::create(kRed, 50, 50);
    m->setPosition(marker);
    n->addChild(m);
    return n;
}

class CaptureTest : public enginetest::ScreenTest {
protected:
    // Draws the nodes into a new render texture of w x h (cleared), renders at once and reads it back.
    RefPtr<Image> render(int w, int h, std::initializer_list<Node*> nodes) {
        RenderTexture* rt =
            RenderTexture::create(w, h, Texture2D::PixelFormat::RGBA8888, gl::DEPTH24_STENCIL8);
        rt->beginWithClear(0, 0, 0, 0);
        for (Node* n : nodes)
            n->visit();
        rt->end();
        Director::getInstance()->getRenderer()->render();
        Image* img = rt->newImage();
        RefPtr<Image> p(img);
        img->release();
        return p;
    }
};

// A node captured at scale 0.2 with offset (-220, -185): a 128x192 texture, the node centred at (100, 295).
TEST_F(CaptureTest, NodeAtAFifthWithAnOffset) {
    Node* n = page(Vec2(295, -225)); // marker centre at page point (320, -200)
    n->setScale(0.2f);
    n->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    n->setPosition(640 / 2.0f - 220, 960 / 2.0f - 185);
    int w = static_cast<int>(640 * 0.2f), h = static_cast<int>(960 * 0.2f);
    ASSERT_EQ(w, 128);
    ASSERT_EQ(h, 192);
    RefPtr<Image> img = render(w, h, {n});
    // The page's centre maps to (100, 295); its point (320, -200) to (100, 295 - 680 * 0.2) = (100, 159).
    EXPECT_TRUE(colorNear(imagePixel(img, 100, 159), kRed));
    EXPECT_TRUE(colorNear(imagePixel(img, 100, 150), kClear)); // below the scaled page
    EXPECT_TRUE(colorNear(imagePixel(img, 20, 100), kClear));
}

// Screen capture at twice the visible size: each node doubled and centred; with keepScale at scale 1.
TEST_F(CaptureTest, ScreenAtTwiceTheVisibleSize) {
    Size visible = Director::getInstance()->getVisibleSize();
    ASSERT_EQ(visible, Size(640, 960));
    Size size(1280, 1920);
    float s = std::max(size.width / visible.width, size.height / visible.height);
    ASSERT_EQ(s, 2.0f);
    for (bool keepScale : {false, true}) {
        SCOPED_TRACE(keepScale ? "keepScale" : "scaled");
        Node* n = page(Vec2(0, 0));
        n->setIgnoreAnchorPointForPosition(false);
        n->setScale(keepScale ? 1 : s);
        n->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        n->setPosition(size.width / 2, size.height / 2);
        RefPtr<Image> img = render(1280, 1920, {n});
        if (!keepScale) {
            EXPECT_TRUE(colorNear(imagePixel(img, 5, 5), kRed)); // the marker, doubled: 0..100
            EXPECT_TRUE(colorNear(imagePixel(img, 95, 95), kRed));
            EXPECT_TRUE(colorNear(imagePixel(img, 1275, 1915), kBlue)); // the page fills the texture
        } else {
            EXPECT_TRUE(colorNear(imagePixel(img, 5, 5), kClear)); // the page covers 320..960 x 480..1440
            EXPECT_TRUE(colorNear(imagePixel(img, 325, 485), kRed));
            EXPECT_TRUE(colorNear(imagePixel(img, 375, 535), kBlue));
            EXPECT_TRUE(colorNear(imagePixel(img, 1000, 1500), kClear));
        }
    }
}

// Capture of a 640x960 part of a 640x1136 visible area: texture 640x960, the nodes shifted down by 88.
TEST_F(CaptureTest, ScreenWithSizeCutsTheCentre) {
    Size visible(640, 1136), size(640, 960);
    float s = std::max(size.width / visible.width, size.height / visible.height);
    Size texture = size / s;
    Vec2 offset((texture.width - visible.width) * 0.5f, (texture.height - visible.height) * 0.5f);
    ASSERT_EQ(texture, Size(640, 960));
    ASSERT_EQ(offset, Vec2(0, -88));
    Node* n = page(Vec2(10, 100)); // a 1136-high screen's marker at (10..60, 100..150)
    n->setContentSize(Size(640, 1136));
    n->setAnchorPoint(Vec2::ZERO);
    n->setPosition(offset);
    RefPtr<Image> img = render(640, 960, {n});
    EXPECT_TRUE(colorNear(imagePixel(img, 15, 100 - 88 + 5), kRed));
    EXPECT_TRUE(colorNear(imagePixel(img, 15, 150 - 88 + 5), kBlue));
}

TEST_F(CaptureTest, CaptureNodeFillsTheImageWithTheContentBox) {
    Node* n = page(Vec2(0, 910)); // marker in the top-left corner
    n->setPosition(123, 45);      // placement does not matter
    n->setRotation(30);
    show(n);
    Image* img = utils::captureNode(n, 0.25f);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->getWidth(), 160);
    EXPECT_EQ(img->getHeight(), 240);
    EXPECT_TRUE(colorNear(imagePixel(img, 3, 236), kRed));
    EXPECT_TRUE(colorNear(imagePixel(img, 150, 10), kBlue));
    EXPECT_EQ(utils::captureNode(nullptr), nullptr);
    EXPECT_EQ(utils::captureNode(Node::create()), nullptr);
}

class ScreenCaptureTest : public enginetest::ScreenTest {
protected:
    Size frameSize() const override { return {1125, 2436}; }
};

TEST_F(ScreenCaptureTest, CaptureScreenMatchesTheFrame) {
    LayerColor* left = LayerColor::create(kGreen, 320, 960);
    show(left);
    Sprite* s = Sprite::createWithTexture(solidTexture(kRed, 40, 40));
    s->setPosition(320, 480);
    show(s);
    drawFrame();
    Image* img = utils::captureScreen();
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->getWidth(), 1125);
    EXPECT_EQ(img->getHeight(), 2436);
    std::vector<uint8_t> screen = view()->readPixels(0, 0, 1125, 2436);
    ASSERT_EQ(screen.size(), img->getDataLen());
    size_t differ = 0;
    for (size_t i = 0; i < screen.size(); ++i)
        if (std::abs(int(screen[i]) - int(img->getData()[i])) > 2) ++differ;
    EXPECT_LT(differ, screen.size() / 1000); // the same picture, but for edge pixels
    EXPECT_TRUE(colorNear(imagePixel(img, 1125 / 2, 2436 / 2), kRed));
}

} // namespace
