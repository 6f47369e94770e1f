// The renderer draws only what can show (see-through draws dropped, what an opaque full-screen picture
// covers left out) and samples nearest where that samples texel centres: each case gives the frame the
// plain renderer gives, byte for byte.
#include "support/GLTest.h"

#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/platform/HeadlessGLView.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Layout.h"

#include <algorithm>
#include <functional>
#include <vector>

using namespace engine;

namespace {

class VisibleDrawTest : public enginetest::ScreenTest {
protected:
    void TearDown() override {
        renderer()->setDrawOnlyVisible(true);
        renderer()->setNearestWhereExact(true);
        renderer()->setCountingPixels(false);
        GLTest::TearDown();
    }
    static Renderer* renderer() { return Director::getInstance()->getRenderer(); }
    // An opaque texture whose every pixel differs from its neighbours, so filtering shows.
    static Texture2D* patterned(int w, int h, uint8_t alpha = 255) {
        std::vector<uint8_t> px;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                px.insert(px.end(), {uint8_t(x * 37), uint8_t(y * 53), uint8_t((x ^ y) * 29), alpha});
        auto* t = new Texture2D();
        t->initWithData(px.data(), px.size(), Texture2D::PixelFormat::RGBA8888, w, h,
                        Size(float(w), float(h)));
        t->autorelease();
        return t;
    }
    // A 50 x 50 patterned sprite at that opacity, with its own blend function if given.
    static Node* faded(uint8_t opacity, const BlendFunc* blend = nullptr, bool premultiplied = false) {
        auto* s = Sprite::createWithTexture(patterned(50, 50));
        if (premultiplied) {
            s->getTexture()->setPremultipliedAlpha(true);
            s->setTexture(s->getTexture());
        }
        s->setOpacity(opacity);
        if (blend) s->setBlendFunc(*blend);
        return s;
    }
    // A 50 x 50 sprite of one colour, every pixel that RGBA (or RGB) value, with its own blend if given.
    static Node* uniform(Color4B c, const BlendFunc* blend = nullptr, bool rgb = false) {
        std::vector<uint8_t> px;
        for (int i = 0; i < 50 * 50; ++i) {
            px.insert(px.end(), {c.r, c.g, c.b});
            if (!rgb) px.push_back(c.a);
        }
        auto* t = new Texture2D();
        t->initWithData(px.data(), px.size(),
                        rgb ? Texture2D::PixelFormat::RGB888 : Texture2D::PixelFormat::RGBA8888, 50, 50,
                        Size(50, 50));
        t->autorelease();
        auto* s = Sprite::createWithTexture(t);
        if (blend) s->setBlendFunc(*blend);
        return s;
    }
    // A busy background, so that anything drawn over it shows.
    void background() {
        auto* bg = Sprite::createWithTexture(patterned(64, 96));
        bg->setScale(10.3f);
        bg->setPosition(320, 480);
        show(bg);
    }
    struct Frame {
        std::vector<uint8_t> pixels;
        unsigned skipped = 0, nearest = 0, batches = 0;
        double filled = 0;
    };
    Frame frame(bool savings) {
        renderer()->setDrawOnlyVisible(savings);
        renderer()->setNearestWhereExact(savings);
        renderer()->setCountingPixels(true);
        drawFrame();
        Frame f;
        f.pixels = view()->readPixels(0, 0, 640, 960);
        f.skipped = renderer()->getSkippedDraws();
        f.nearest = renderer()->getNearestBatches();
        f.batches = renderer()->getDrawnBatches();
        f.filled = renderer()->getDrawnPixels();
        return f;
    }
    // The frame with the savings, after checking it against the plain one.
    Frame compared(const char* what) {
        Frame plain = frame(false);
        Frame lean = frame(true);
        EXPECT_EQ(plain.skipped, 0u) << what;
        EXPECT_EQ(plain.nearest, 0u) << what;
        size_t differing = 0;
        for (size_t i = 0; i < plain.pixels.size() && i < lean.pixels.size(); ++i)
            differing += plain.pixels[i] != lean.pixels[i];
        EXPECT_EQ(plain.pixels.size(), lean.pixels.size()) << what;
        EXPECT_EQ(differing, 0u) << what;
        _plainFilled = plain.filled;
        return lean;
    }
    double _plainFilled = 0;
};

TEST_F(VisibleDrawTest, SeeThroughDrawsAreDroppedOnlyWhereTheyChangeNothing) {
    struct Case {
        const char* what;
        std::function<Node*()> make;
        unsigned dropped;
    } cases[] = {
        {"colour layer at alpha 0", [] { return LayerColor::create(Color4B(255, 255, 255, 0), 200, 200); },
         1},
        {"premultiplied sprite at opacity 0", [] { return faded(0, nullptr, true); }, 1},
        {"straight sprite at opacity 0", [] { return faded(0); }, 1},
        {"additive sprite at opacity 0", [] { return faded(0, &BlendFunc::ADDITIVE); }, 1},
        {"sprite under a parent faded to 0",
         [] {
             auto* parent = Node::create();
             parent->setCascadeOpacityEnabled(true);
             parent->addChild(faded(255));
             parent->setOpacity(0);
             return parent;
         },
         1},
        // Copying (one, zero) writes its zeros: kept.
        {"copying sprite at opacity 0", [] { return faded(0, &BlendFunc::DISABLE); }, 0},
        // A straight texture's colour stays in the vertices at opacity 0; added by (one, ...): kept.
        {"straight colours added at opacity 0", [] { return faded(0, &BlendFunc::ALPHA_PREMULTIPLIED); }, 0},
        {"sprite at opacity 1", [] { return faded(1); }, 0},
        // A picture of no colour and no alpha at full opacity.
        {"clear picture", [] { return uniform(Color4B(0, 0, 0, 0)); }, 1},
        {"clear picture added", [] { return uniform(Color4B(0, 0, 0, 0), &BlendFunc::ADDITIVE); }, 1},
        {"clear picture premultiplied",
         [] { return uniform(Color4B(0, 0, 0, 0), &BlendFunc::ALPHA_PREMULTIPLIED); }, 1},
        {"clear picture copied", [] { return uniform(Color4B(0, 0, 0, 0), &BlendFunc::DISABLE); }, 0},
        // No alpha but colour, added by (one, ...): kept.
        {"coloured picture of alpha 0 added",
         [] { return uniform(Color4B(90, 0, 0, 0), &BlendFunc::ALPHA_PREMULTIPLIED); }, 0},
        // No alpha channel: opaque black.
        {"black picture without alpha", [] { return uniform(Color4B(0, 0, 0, 0), nullptr, true); }, 0},
    };
    for (const Case& c : cases) {
        scene()->removeAllChildren();
        background();
        Node* node = c.make();
        node->setPosition(300, 400);
        show(node);
        Frame f = compared(c.what);
        EXPECT_EQ(f.skipped, c.dropped) << c.what;
    }
}

TEST_F(VisibleDrawTest, ASeeThroughTouchAreaStillTakesTouches) {
    background();
    auto* area = LayerColor::create(Color4B(255, 255, 255, 0), 100, 80);
    area->setPosition(200, 300);
    show(area);
    int touched = 0;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch* t, Event*) {
        Vec2 p = area->convertToNodeSpace(t->getLocation());
        bool inside = p.x >= 0 && p.y >= 0 && p.x < 100 && p.y < 80;
        touched += inside;
        return inside;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, area);
    Frame f = compared("touch area");
    EXPECT_EQ(f.skipped, 1u);
    view()->touchBeganAt(1, Vec2(250, 340));
    view()->touchEndedAt(1, Vec2(250, 340));
    view()->touchBeganAt(1, Vec2(350, 340)); // beside it
    view()->touchEndedAt(1, Vec2(350, 340));
    drawFrame();
    EXPECT_EQ(touched, 1);
}

TEST_F(VisibleDrawTest, StencilShapesCountHoweverTheyAreColoured) {
    background();
    // A clipping node whose stencil is an invisible layer: its children show inside that square only.
    auto* shape = LayerColor::create(Color4B(255, 255, 255, 0), 100, 100);
    auto* clip = ClippingNode::create(shape);
    clip->setPosition(100, 100);
    auto* red = LayerColor::create(Color4B(255, 0, 0, 255), 300, 300);
    clip->addChild(red);
    show(clip);
    Frame f = compared("invisible stencil");
    EXPECT_EQ(f.skipped, 0u);
    EXPECT_TRUE(enginetest::colorNear(pixelAt(150, 150), Color4B(255, 0, 0, 255)));
    EXPECT_FALSE(enginetest::colorNear(pixelAt(250, 250), Color4B(255, 0, 0, 255)));
}

// Clears its render texture to green (or blue) in every frame.
struct Pass : Node {
    RefPtr<RenderTexture> rt{RenderTexture::create(32, 32)};
    bool blue = false;
    void draw(Renderer*, const Mat4&, uint32_t) override {
        rt->beginWithClear(0, blue ? 0.f : 1.f, blue ? 1.f : 0.f, 1);
        rt->end();
    }
};

TEST_F(VisibleDrawTest, WhatAnOpaqueFullScreenPictureCoversIsLeftOut) {
    // Under the cover: the background, a see-through sprite and a render texture's pass in every frame
    // (which must still run: a sprite over the cover shows the texture).
    struct Case {
        const char* what;
        std::function<Node*()> cover;
        unsigned leftOut;
    } cases[] = {
        {"opaque colour layer over the whole screen",
         [] { return LayerColor::create(Color4B(20, 40, 60, 255), 640, 960); }, 2},
        {"opaque picture scaled over the whole screen",
         [] {
             auto* s = Sprite::createWithTexture(patterned(64, 96));
             s->setScale(10);
             s->setAnchorPoint(Vec2::ZERO);
             return s;
         },
         2},
        {"one pixel short of the right edge",
         [] { return LayerColor::create(Color4B(20, 40, 60, 255), 639, 960); }, 0},
        {"nearly opaque", [] { return LayerColor::create(Color4B(20, 40, 60, 254), 640, 960); }, 0},
        {"opaque picture turned a little",
         [] {
             auto* l = LayerColor::create(Color4B(20, 40, 60, 255), 1200, 1400);
             l->setIgnoreAnchorPointForPosition(false);
             l->setPosition(320, 480);
             l->setRotation(3);
             return l;
         },
         0},
        {"inside a clipping panel",
         [] {
             auto* panel = ui::Layout::create();
             panel->setContentSize(Size(640, 960));
             panel->setClippingEnabled(true);
             panel->addChild(LayerColor::create(Color4B(20, 40, 60, 255), 640, 960));
             return static_cast<Node*>(panel);
         },
         0},
    };
    for (const Case& c : cases) {
        scene()->removeAllChildren();
        background();
        auto* glass = Sprite::createWithTexture(patterned(40, 40, 128));
        glass->setPosition(100, 100);
        show(glass);
        auto* pass = new Pass();
        pass->init();
        pass->autorelease();
        show(pass);
        show(c.cover());
        auto* onTop = Sprite::createWithTexture(pass->rt->getSprite()->getTexture());
        onTop->setPosition(500, 800);
        show(onTop);
        Frame f = compared(c.what);
        EXPECT_EQ(f.skipped, c.leftOut) << c.what;
        EXPECT_TRUE(enginetest::colorNear(pixelAt(500, 800), Color4B(0, 255, 0, 255))) << c.what;
        pass->blue = true;
        frame(true);
        EXPECT_TRUE(enginetest::colorNear(pixelAt(500, 800), Color4B(0, 0, 255, 255))) << c.what;
    }
}

// A render texture's pass in each frame: a clear to the given colour, then, if asked, a red square drawn.
struct Canvas : Node {
    RefPtr<RenderTexture> rt{RenderTexture::create(32, 32)};
    Color4F clearTo{0, 0, 0, 0};
    bool clearing = true, painting = false;
    void draw(Renderer* r, const Mat4&, uint32_t) override {
        if (!clearing && !painting) return;
        if (clearing)
            rt->beginWithClear(clearTo.r, clearTo.g, clearTo.b, clearTo.a);
        else
            rt->begin();
        if (painting) {
            RefPtr<LayerColor> red(LayerColor::create(Color4B(255, 0, 0, 255), 16, 16));
            red->visit(r, Mat4::IDENTITY, 0);
        }
        rt->end();
    }
};

// A render texture left clear by what was executed so far is not drawn; once anything is drawn into it, or it
// is cleared to a colour, it is, in the frame that does it and after.
TEST_F(VisibleDrawTest, ADrawOfARenderTextureLeftClearIsLeftOut) {
    struct Case {
        const char* what;
        Color4F clearTo;
        bool clearing, painting;
        unsigned leftOut;
        bool redShows;
    } cases[] = {
        {"cleared to nothing in every frame", Color4F(0, 0, 0, 0), true, false, 1, false},
        {"never drawn into since it was made", Color4F(0, 0, 0, 0), false, false, 1, false},
        {"cleared, then painted", Color4F(0, 0, 0, 0), true, true, 0, true},
        {"painted without a clear", Color4F(0, 0, 0, 0), false, true, 0, true},
        {"cleared to a see-through blue", Color4F(0, 0, 1, 0.5f), true, false, 0, false},
        // Colour without alpha is added by the premultiplied blend: drawn.
        {"cleared to green at alpha 0", Color4F(0, 1, 0, 0), true, false, 0, false},
    };
    for (const Case& c : cases) {
        scene()->removeAllChildren();
        background();
        auto* canvas = new Canvas();
        canvas->init();
        canvas->autorelease();
        canvas->clearTo = c.clearTo;
        canvas->clearing = c.clearing;
        canvas->painting = c.painting;
        show(canvas);
        auto* shown = Sprite::createWithTexture(canvas->rt->getSprite()->getTexture());
        shown->setBlendFunc(BlendFunc::ALPHA_PREMULTIPLIED);
        shown->setPosition(500, 800);
        show(shown);
        Frame f = compared(c.what);
        EXPECT_EQ(f.skipped, c.leftOut) << c.what;
        // The square sits in the texture's lower left quarter, shown flipped in the sprite's upper left.
        EXPECT_EQ(enginetest::colorNear(pixelAt(492, 808), Color4B(255, 0, 0, 255)), c.redShows) << c.what;
    }
    // Clear, then painted in a later frame without a clear: shown from that frame on.
    scene()->removeAllChildren();
    background();
    auto* canvas = new Canvas();
    canvas->init();
    canvas->autorelease();
    show(canvas);
    auto* shown = Sprite::createWithTexture(canvas->rt->getSprite()->getTexture());
    shown->setPosition(500, 800);
    show(shown);
    EXPECT_EQ(compared("clear").skipped, 1u);
    canvas->clearing = false;
    canvas->painting = true;
    Frame painted = frame(true);
    EXPECT_EQ(painted.skipped, 0u);
    EXPECT_TRUE(enginetest::colorNear(pixelAt(492, 808), Color4B(255, 0, 0, 255)));
    canvas->painting = false; // nothing more drawn into it: its red stays
    frame(true);
    EXPECT_TRUE(enginetest::colorNear(pixelAt(492, 808), Color4B(255, 0, 0, 255)));
}

TEST_F(VisibleDrawTest, AStepOfUnknownEffectBeforeTheCoverKeepsEverything) {
    background();
    // A callback that may leave the scissor on for what follows.
    struct Marker : Node {
        void draw(Renderer* r, const Mat4&, uint32_t) override {
            r->addCallback([] {}, 0);
        }
    };
    auto* marker = new Marker();
    marker->init();
    marker->autorelease();
    show(marker);
    show(LayerColor::create(Color4B(20, 40, 60, 255), 640, 960));
    Frame f = compared("unknown callback");
    EXPECT_EQ(f.skipped, 0u);
}

TEST_F(VisibleDrawTest, NearestSamplingWherePixelCentresFallOnTexelCentres) {
    struct Case {
        const char* what;
        Vec2 position; // of a 40 x 30 sprite, anchor in the middle
        float scale;
        float rotation;
        bool flipX;
        bool nearest;
    } cases[] = {
        {"unscaled on whole pixels", {220, 315}, 1, 0, false, true},
        {"mirrored on whole pixels", {220, 315}, 1, 0, true, true},
        {"half a pixel off", {220.5f, 315}, 1, 0, false, false},
        {"a tenth of a pixel off", {220, 315.1f}, 1, 0, false, false},
        {"scaled by two", {220, 315}, 2, 0, false, false},
        {"scaled a little", {220, 315}, 1.01f, 0, false, false},
        {"turned a little", {220, 315}, 1, 2, false, false},
    };
    for (const Case& c : cases) {
        scene()->removeAllChildren();
        auto* s = Sprite::createWithTexture(patterned(40, 30));
        s->setPosition(c.position);
        s->setScale(c.scale);
        s->setRotation(c.rotation);
        s->setFlippedX(c.flipX);
        show(s);
        Frame f = compared(c.what);
        EXPECT_EQ(f.nearest, c.nearest ? 1u : 0u) << c.what;
        // The texture keeps its own filter for whoever draws it next.
        EXPECT_EQ(s->getTexture()->getTexParameters().minFilter, gl::LINEAR) << c.what;
    }
}

TEST_F(VisibleDrawTest, PixelsFilledAreCountedInsideTheScreen) {
    struct Case {
        const char* what;
        Rect rect; // a colour layer
        double pixels;
    } cases[] = {
        {"inside", Rect(100, 100, 100, 50), 5000},
        {"half beyond the left edge", Rect(-50, 100, 100, 50), 2500},
        {"beyond the top right corner", Rect(600, 900, 100, 100), 40 * 60},
        {"the whole screen and more", Rect(-10, -10, 700, 1000), 640 * 960},
        {"off screen", Rect(700, 100, 50, 50), 0},
    };
    for (const Case& c : cases) {
        scene()->removeAllChildren();
        auto* l = LayerColor::create(Color4B(200, 10, 10, 255), c.rect.size.width, c.rect.size.height);
        l->setPosition(c.rect.origin);
        show(l);
        Frame f = frame(true);
        EXPECT_NEAR(f.filled, c.pixels, 0.5) << c.what;
    }
}

} // namespace

namespace {

TEST_F(VisibleDrawTest, RecordingKeepsTheDrawCallsAsTheyReachGL) {
    auto* opaque = Sprite::createWithTexture(solidTexture(Color4B(10, 20, 30, 255), 40, 30));
    opaque->setPosition(100, 100);
    show(opaque);
    auto* glass = Sprite::createWithTexture(solidTexture(Color4B(10, 20, 30, 128), 40, 30));
    glass->setPosition(300.5f, 100);
    show(glass);
    show(LayerColor::create(Color4B(0, 0, 0, 0), 640, 960)); // dropped: not recorded
    renderer()->setRecording(true);
    drawFrame();
    renderer()->setRecording(false);
    const auto& draws = renderer()->getRecordedDraws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].texture, opaque->getTexture()->getName());
    EXPECT_FALSE(draws[0].blended);
    EXPECT_TRUE(draws[0].nearest);
    EXPECT_EQ(draws[1].texture, glass->getTexture()->getName());
    EXPECT_TRUE(draws[1].blended);
    EXPECT_FALSE(draws[1].nearest) << "half a pixel off";
    for (const auto& d : draws) {
        EXPECT_EQ(d.framebuffer, view()->defaultFramebuffer());
        EXPECT_EQ(d.vertices.size(), 6u);
        EXPECT_FALSE(d.scissor);
    }
    // The opaque sprite's corners, in world space: 40 x 30 around (100, 100).
    float minX = 1e9f, maxX = -1e9f;
    for (const auto& v : draws[0].vertices) {
        minX = std::min(minX, v.vertices.x);
        maxX = std::max(maxX, v.vertices.x);
    }
    EXPECT_FLOAT_EQ(minX, 80);
    EXPECT_FLOAT_EQ(maxX, 120);
}

} // namespace

namespace {

// Clipping nodes one after another share a stencil bit; each clears it only where an earlier one may have
// set it. Every frame must clip as a whole clear would, whatever the order and the shapes.
TEST_F(VisibleDrawTest, ClippingNodesInTurnClipAsWithWholeStencilClears) {
    auto clip = [](Rect square, Color4B colour, bool inverted) {
        auto* shape = LayerColor::create(Color4B(255, 255, 255, 255), square.size.width, square.size.height);
        shape->setPosition(square.origin);
        auto* node = ClippingNode::create(shape);
        node->setInverted(inverted);
        node->addChild(LayerColor::create(colour, 640, 960));
        return node;
    };
    struct Case {
        const char* what;
        bool firstInverted, secondInverted;
    } cases[] = {
        {"both plain", false, false},
        {"inverted after plain", false, true},
        {"plain after inverted", true, false},
    };
    for (const Case& c : cases) {
        scene()->removeAllChildren();
        background();
        show(clip(Rect(100, 100, 80, 80), Color4B(255, 0, 0, 255), c.firstInverted));
        auto* second = clip(Rect(400, 600, 60, 60), Color4B(0, 0, 255, 160), c.secondInverted);
        show(second);
        compared(c.what);
        // The second node's colour shows in its square (plain) or everywhere else (inverted), never in the
        // first one's square because of a bit left over.
        const Color4B inFirst = pixelAt(140, 140), inSecond = pixelAt(430, 630);
        EXPECT_EQ(inFirst.r == 255 && inFirst.b == 0, !c.firstInverted && !c.secondInverted) << c.what;
        EXPECT_EQ(inSecond.b > 100, !c.secondInverted) << c.what;
        // The first node gone, the second alone: still the same as whole clears.
        scene()->removeChild(scene()->getChildren().at(1));
        compared(c.what);
    }
}

// Where a clipping node's stencil and content keep clear of the bits an earlier one left, the stencil is not
// cleared for it; where either comes near them, it is. Each frame clips as with whole clears.
TEST_F(VisibleDrawTest, AClippingNodeApartFromTheBitsLeftBeforeItClearsNothing) {
    // A square stencil and a red layer as content, both at their own places.
    auto clip = [](Rect square, Rect content) {
        auto* shape = LayerColor::create(Color4B(255, 255, 255, 255), square.size.width, square.size.height);
        shape->setPosition(square.origin);
        auto* node = ClippingNode::create(shape);
        auto* red = LayerColor::create(Color4B(255, 0, 0, 255), content.size.width, content.size.height);
        red->setPosition(content.origin);
        node->addChild(red);
        return node;
    };
    struct Case {
        const char* what;
        Rect secondStencil, secondContent;
        unsigned clears;
    } cases[] = {
        {"apart", Rect(400, 600, 60, 60), Rect(390, 590, 80, 80), 0},
        {"content over the first square", Rect(400, 600, 60, 60), Rect(50, 50, 500, 700), 1},
        {"stencil over the first square", Rect(150, 150, 60, 60), Rect(150, 150, 60, 60), 1},
        {"a point from the first square", Rect(181, 100, 40, 40), Rect(181, 100, 40, 40), 1},
    };
    for (const Case& c : cases) {
        scene()->removeAllChildren();
        background();
        show(clip(Rect(100, 100, 80, 80), Rect(90, 90, 100, 100)));
        show(clip(c.secondStencil, c.secondContent));
        compared(c.what);
        EXPECT_EQ(ClippingNode::getScreenStencilClears(), c.clears) << c.what;
        // Outside both squares nothing red.
        EXPECT_NE(pixelAt(300, 300), Color4B(255, 0, 0, 255)) << c.what;
    }
}

} // namespace
