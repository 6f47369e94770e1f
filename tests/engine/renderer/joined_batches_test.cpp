// Draws of one texture apart in the queue join one batch when nothing drawn between them shares a pixel
// with the later one; the frame stays byte for byte the one drawn in queue order.
#include "support/GLTest.h"

#include "engine/director/Director.h"
#include "engine/platform/HeadlessGLView.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <vector>

using namespace engine;

namespace {

class JoinedBatchesTest : public enginetest::ScreenTest {
protected:
    void TearDown() override {
        renderer()->setJoiningBatches(true);
        renderer()->setDrawOnlyVisible(true);
        GLTest::TearDown();
    }
    static Renderer* renderer() { return Director::getInstance()->getRenderer(); }
    // A see-through 20 x 20 texture whose pixels differ from their neighbours, so order and filtering show.
    static Texture2D* patterned(int seed) {
        std::vector<uint8_t> px;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                px.insert(px.end(), {uint8_t(x * 37 + seed), uint8_t(y * 53 + seed * 3),
                                     uint8_t((x ^ y) * 29), uint8_t(150 + seed)});
        auto* t = new Texture2D();
        t->initWithData(px.data(), px.size(), Texture2D::PixelFormat::RGBA8888, 20, 20, Size(20, 20));
        return t; // the caller's to release
    }
    struct Frame {
        std::vector<uint8_t> pixels;
        unsigned batches = 0;
    };
    Frame frame(bool joining) {
        renderer()->setJoiningBatches(joining);
        drawFrame();
        return Frame{view()->readPixels(0, 0, 640, 960), renderer()->getDrawnBatches()};
    }
    // Draws the frame both ways; returns the batches joined, after checking the pixels are the same.
    unsigned joinedBatches(const char* what) {
        Frame plain = frame(false);
        Frame joined = frame(true);
        size_t differing = 0;
        for (size_t i = 0; i < plain.pixels.size() && i < joined.pixels.size(); ++i)
            differing += plain.pixels[i] != joined.pixels[i];
        EXPECT_EQ(plain.pixels.size(), joined.pixels.size()) << what;
        EXPECT_EQ(differing, 0u) << what;
        return joined.batches;
    }
};

struct Placed {
    int texture; // 0 A, 1 B, 2 C
    float x, y;  // centre of the 20 x 20 sprite
};

TEST_F(JoinedBatchesTest, ADrawJoinsAnEarlierBatchOnlyWhereNothingBetweenSharesAPixel) {
    struct Case {
        const char* what;
        std::vector<Placed> queue;
        unsigned batches; // worked out from the boxes: A covers x - 10 .. x + 10
    };
    const Case cases[] = {
        {"apart", {{0, 20, 100}, {1, 60, 100}, {0, 100, 100}}, 2},
        {"B under the later A", {{0, 20, 100}, {1, 25, 100}, {0, 30, 100}}, 3},
        {"B over the earlier A only", {{0, 20, 100}, {1, 30, 100}, {0, 100, 100}}, 2},
        {"edges touching", {{0, 20, 100}, {1, 40, 100}, {0, 60, 100}}, 2},
        // B's last column is 49 (centre 49.5); A from 49.6 misses it, A from 49.4 covers it.
        {"a fraction short of B", {{0, 20.3f, 100}, {1, 40, 100}, {0, 59.6f, 100}}, 2},
        {"a fraction into B", {{0, 20.3f, 100}, {1, 40, 100}, {0, 59.4f, 100}}, 3},
        {"rows apart", {{0, 20, 100}, {1, 20, 130}, {0, 20, 160}, {1, 20, 190}}, 2},
        {"two textures each joined",
         {{0, 20, 100}, {1, 60, 100}, {2, 100, 100}, {0, 140, 100}, {1, 180, 100}},
         3},
        {"C under the later A only",
         {{0, 20, 100}, {1, 60, 100}, {2, 150, 100}, {0, 145, 100}, {1, 200, 100}},
         4},
        // Sampled nearest (whole pixels) and linearly (between pixels) stay apart.
        {"sampled differently", {{0, 20, 100}, {1, 60, 100}, {0, 100.3f, 100}}, 3},
    };
    Texture2D* textures[3] = {patterned(0), patterned(40), patterned(80)};
    for (const Case& c : cases) {
        scene()->removeAllChildren();
        for (const Placed& p : c.queue) {
            Sprite* s = Sprite::createWithTexture(textures[p.texture]);
            ASSERT_NE(s, nullptr);
            s->setPosition(p.x, p.y);
            show(s);
        }
        EXPECT_EQ(joinedBatches(c.what), c.batches) << c.what;
        EXPECT_EQ(frame(false).batches, unsigned(c.queue.size())) << c.what;
    }
    for (Texture2D* t : textures)
        t->release();
}

TEST_F(JoinedBatchesTest, AStepBetweenKeepsDrawsApart) {
    // A callback may change any state: what comes after it is never drawn before it.
    struct Step : Node {
        void draw(Renderer* r, const Mat4&, uint32_t) override {
            r->addCallback([] {}, 0);
        }
    };
    Texture2D* a = patterned(0);
    Texture2D* b = patterned(40);
    for (bool withStep : {false, true}) {
        scene()->removeAllChildren();
        Sprite* first = Sprite::createWithTexture(a);
        first->setPosition(20, 100);
        show(first);
        Sprite* other = Sprite::createWithTexture(b);
        other->setPosition(60, 100);
        show(other);
        if (withStep) {
            auto* step = new Step();
            step->init();
            step->autorelease();
            show(step);
        }
        Sprite* last = Sprite::createWithTexture(a);
        last->setPosition(100, 100);
        show(last);
        EXPECT_EQ(joinedBatches(withStep ? "with a step" : "without"), withStep ? 3u : 2u);
    }
    a->release();
    b->release();
}

TEST_F(JoinedBatchesTest, ADrawWhollyOutsideTheScreenIsLeftOut) {
    struct Case {
        const char* what;
        Vec2 centre; // of a 20 x 20 sprite on the 640 x 960 screen
        bool drawn;
    };
    const Case cases[] = {
        {"left of it", {-10, 100}, false},  // columns -20 .. -1
        {"one column in", {-9, 100}, true}, // reaches column 0
        {"right of it", {650, 100}, false}, // from column 640
        {"one column in on the right", {649, 100}, true},
        {"below it", {100, -10}, false},
        {"above it", {100, 970}, false},
        {"one row in at the top", {100, 969}, true},
        {"far away", {300, 7000}, false},
        {"a fraction in", {-9.6f, 100}, false}, // ends at 0.4: no pixel centre inside
    };
    Texture2D* a = patterned(0);
    Texture2D* b = patterned(40);
    for (const Case& c : cases) {
        scene()->removeAllChildren();
        Sprite* inside = Sprite::createWithTexture(a);
        inside->setPosition(320, 480);
        show(inside);
        Sprite* s = Sprite::createWithTexture(b);
        s->setPosition(c.centre);
        show(s);
        renderer()->setDrawOnlyVisible(false);
        Frame plain = frame(false);
        renderer()->setDrawOnlyVisible(true);
        Frame lean = frame(false);
        EXPECT_EQ(plain.batches, 2u) << c.what;
        EXPECT_EQ(lean.batches, c.drawn ? 2u : 1u) << c.what;
        EXPECT_EQ(renderer()->getSkippedDraws(), c.drawn ? 0u : 1u) << c.what;
        EXPECT_TRUE(plain.pixels == lean.pixels) << c.what;
    }
    a->release();
    b->release();
}

// Clipping nodes one after the other are drawn as one clip (both stencils, then both contents) only where
// neither content comes near the other's stencil; each frame is the one drawn clip by clip.
TEST_F(JoinedBatchesTest, ClipsThatFollowOneAnotherGoAsOneOnlyWhereNeitherContentNearsTheOthersStencil) {
    // A 40 x 40 stencil picture: its left half opaque, its right half clear (cut by an alpha test).
    std::vector<uint8_t> px;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            px.insert(px.end(), {255, 255, 255, uint8_t(x < 20 ? 255 : 0)});
    auto* shape = new Texture2D();
    shape->initWithData(px.data(), px.size(), Texture2D::PixelFormat::RGBA8888, 40, 40, Size(40, 40));
    Texture2D* content = patterned(0); // see-through: what lies under it shows
    struct Clip {
        float x;          // centre of the stencil, at height 200
        float width = 60; // of the content, centred on the stencil (20 high)
        bool inverted = false;
        bool step = false; // a callback among the content
    };
    struct Case {
        const char* what;
        std::vector<Clip> clips;
        unsigned batches; // a stencil and a content a clip, or one of each for clips joined
    };
    // A stencil at x sets x - 20 .. x; its content covers x - width / 2 .. x + width / 2.
    const Case cases[] = {
        {"two apart", {{100}, {300}}, 2},
        {"three apart", {{100}, {250}, {400}}, 2},
        {"the second's content over the first's stencil", {{100}, {300, 420}}, 4},
        {"the first's content over the second's stencil", {{100, 420}, {300}}, 4},
        {"the third's content over the second's stencil", {{100}, {250}, {400, 360}}, 4},
        {"an inverted one after a plain one", {{100}, {300, 60, true}}, 4},
        {"two inverted ones", {{100, 60, true}, {300, 60, true}}, 2},
        {"a step among the first's content", {{100, 60, false, true}, {300}}, 4},
    };
    struct Step : Node {
        void draw(Renderer* r, const Mat4&, uint32_t) override {
            r->addCallback([] {}, 0, ClipEffect::None);
        }
    };
    for (const Case& c : cases) {
        scene()->removeAllChildren();
        for (const Clip& clip : c.clips) {
            Sprite* stencil = Sprite::createWithTexture(shape);
            ClippingNode* node = ClippingNode::create(stencil);
            node->setAlphaThreshold(0.5f);
            node->setInverted(clip.inverted);
            node->setPosition(clip.x, 200);
            Sprite* inside = Sprite::createWithTexture(content);
            inside->setScaleX(clip.width / 20);
            node->addChild(inside);
            if (clip.step) {
                auto* step = new Step();
                step->init();
                step->autorelease();
                node->addChild(step);
            }
            show(node);
        }
        EXPECT_EQ(joinedBatches(c.what), c.batches) << c.what;
        EXPECT_EQ(frame(false).batches, unsigned(2 * c.clips.size())) << c.what;
    }
    shape->release();
    content->release();
}

} // namespace
