/*
 * Paints, erases and clears on smear canvases and compares single pixels with values worked out by
 * hand. Most tests place a 64 x 64 canvas over a target whose colour encodes the position, so a
 * pixel copied from the wrong place is noticed. CountingSmear records the stamps where their
 * number and spacing matter rather than the colour. Further tests follow the coverage count, the
 * arithmetic of stepping along a stroke, and the lifetime of the shader programs kept in the
 * cache.
 */
#include "Component/smearnode/SmearNode.h"
#include "Component/smearnode/support/GLProgramUtility.h"
#include "ToolsTestUtil.h"

#include "engine/director/Director.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/scene/Sprite.h"

#include <vector>

namespace {

using engine::Color4B;
using engine::Sprite;
using engine::Vec2;
using enginetest::colorNear;
using toolstest::patternTexture;
using toolstest::Readback;

// Target pixel (x, y from the top): red 4x, green 4y, blue 200, opaque.
Color4B targetAt(int x, int y) {
    // The largest value is 4 * 63 = 252, which still fits a byte. Neighbouring pixels differ by 4,
    // more than the tolerance of 1 or 2 in the checks, so even a shift by one pixel fails.
    return Color4B(static_cast<uint8_t>(4 * x), static_cast<uint8_t>(4 * y), 200, 255);
}

// Records every stamp (in the display sprite's space).
class CountingSmear : public SmearNode {
public:
    // SmearNode::create would build the base class, so the subclass is built and autoreleased
    // here.
    static CountingSmear* make(Sprite* target, Sprite* brush) {
        auto* c = new CountingSmear();
        c->init(target, brush);
        c->autorelease();
        return c;
    }
    // The virtual call comes once for each stamp; the point is noted and then passed on, so the
    // canvas is painted as usual.
    void bindPaintPosition(const Vec2& p) override {
        stamps.push_back(p);
        SmearNode::bindPaintPosition(p);
    }
    std::vector<Vec2> stamps;
};

class SmearCanvasTest : public enginetest::ScreenTest {
protected:
    // A 64 x 64 canvas over the position pattern, centred at (300, 300) on the scene: world (300, 300) is
    // canvas pixel (32, 32).
    SmearNode* makeCanvas(engine::Texture2D* brush) {
        // Canvas rows count from the bottom and target rows from the top, so canvas pixel (x, y)
        // shows targetAt(x, 63 - y).
        Sprite* target = Sprite::createWithTexture(patternTexture(64, 64, targetAt));
        SmearNode* canvas = SmearNode::create(target, Sprite::createWithTexture(brush));
        canvas->setPosition(300, 300);
        show(canvas);
        return canvas;
    }
    static engine::Texture2D* solidBrush(uint8_t alpha, int size = 16) {
        // Colour equals alpha, which is premultiplied white at the given opacity.
        return patternTexture(size, size, [alpha](int, int) { return Color4B(alpha, alpha, alpha, alpha); });
    }
};

TEST_F(SmearCanvasTest, HardPaintCopiesTheTargetUnderTheBrush) {
    // A half-transparent brush tells hard painting, which ignores the amount of alpha, from
    // weighted painting.
    SmearNode* canvas = makeCanvas(solidBrush(128));
    canvas->draw(Vec2(300, 300));
    Readback px(canvas);
    // The 16 x 16 brush covers canvas pixels 24..39 in both directions; each shows the target's own pixel
    // (rows of the target count from its top), whatever the brush's alpha.
    EXPECT_TRUE(colorNear(px.pixel(30, 28), targetAt(30, 63 - 28), 1));
    EXPECT_TRUE(colorNear(px.pixel(24, 24), targetAt(24, 63 - 24), 1));
    EXPECT_TRUE(colorNear(px.pixel(39, 39), targetAt(39, 63 - 39), 1));
    // Together with the corners checked above, the count of 256 shows that the stamp has no holes
    // and no spill.
    EXPECT_EQ(px.painted(0, 0, 64, 64), 16 * 16);
    // Columns 23 and 40 are the first ones outside the stamp on either side.
    EXPECT_EQ(px.pixel(23, 30).a, 0);
    EXPECT_EQ(px.pixel(40, 30).a, 0);
}

TEST_F(SmearCanvasTest, AntiAliasedPaintIsWeightedByTheBrushAlpha) {
    SmearNode* canvas = makeCanvas(solidBrush(128));
    canvas->setAntiAliasingPaint(true);
    canvas->setPaintType(SmearNode::PAINT); // the blend function follows the flag from here
    canvas->draw(Vec2(300, 300));
    // The second stamp on the same place shows that stamps build up instead of replacing each
    // other.
    canvas->draw(Vec2(300, 300));
    Readback px(canvas);
    // One stamp leaves target x 0.5; the second adds 0.5 x target over 0.5 of what is there.
    Color4B t = targetAt(32, 31);
    // Blue 200 gives 100 + 50 = 150, and alpha 255 gives about 191. The check allows 2 because 128
    // / 255 is slightly more than a half.
    auto twice = [](uint8_t v) { return static_cast<uint8_t>(v * 0.5f + v * 0.5f * 0.5f + 0.5f); };
    EXPECT_TRUE(colorNear(px.pixel(32, 32), Color4B(twice(t.r), twice(t.g), twice(t.b), twice(255)), 2));
}

TEST_F(SmearCanvasTest, EraseScalesTheCanvasByOneMinusHardness) {
    struct Case {
        float hardness;
        float factor;
    };
    // Hardness 0 is the edge case: the stamp runs but leaves everything as it was.
    for (Case c : {Case{0.08f, 0.92f}, Case{0.0f, 1.0f}, Case{0.5f, 0.5f}}) {
        SCOPED_TRACE(c.hardness);
        SmearNode* canvas = makeCanvas(solidBrush(255));
        // Erasing needs something to erase, so the canvas is filled first.
        canvas->drawSelf();
        canvas->setPaintType(SmearNode::ERASE);
        canvas->setPaintHardness(c.hardness);
        canvas->draw(Vec2(300, 300));
        Readback px(canvas);
        Color4B t = targetAt(32, 31);
        // With hardness 0.08 the blue 200 becomes 200 * 0.92 = 184; alpha shrinks by the same
        // factor as the colours.
        auto scaled = [&](uint8_t v) { return static_cast<uint8_t>(v * c.factor + 0.5f); };
        EXPECT_TRUE(
            colorNear(px.pixel(32, 32), Color4B(scaled(t.r), scaled(t.g), scaled(t.b), scaled(255)), 2));
        EXPECT_TRUE(colorNear(px.pixel(5, 5), targetAt(5, 58), 1)); // outside the stamp
        canvas->removeFromParent();
    }
}

TEST_F(SmearCanvasTest, HardnessOutsideTheRangeIsLoggedAndUsed) {
    SmearNode* canvas = makeCanvas(solidBrush(255));
    canvas->drawSelf();
    canvas->setPaintType(SmearNode::ERASE);
    canvas->setPaintHardness(1.5f);
    // The failed assertion is logged but the value is kept, so callers get no clamping.
    EXPECT_TRUE(logs().contains("Assert failed: Hard value must in [0.0,1.0]"));
    EXPECT_FLOAT_EQ(canvas->getPaintHardness(), 1.5f);
    canvas->draw(Vec2(300, 300));
    Readback px(canvas);
    // The erase factor 1 - 1.5 is below 0: the stamp clears.
    EXPECT_EQ(px.pixel(32, 32), Color4B(0, 0, 0, 0));
}

TEST_F(SmearCanvasTest, ColourTargetPaintsTheFlatColour) {
    SmearNode* canvas = makeCanvas(solidBrush(255));
    // A flat colour takes the place of the target picture given at creation.
    canvas->setTarget(Color4B(0, 255, 0, 255));
    canvas->draw(Vec2(300, 300));
    Readback px(canvas);
    EXPECT_TRUE(colorNear(px.pixel(32, 32), Color4B(0, 255, 0, 255), 1));
}

TEST_F(SmearCanvasTest, BrushTexelsWithoutAlphaLeaveTheCanvas) {
    // Left half of the brush transparent.
    engine::Texture2D* brush = patternTexture(
        16, 16, [](int x, int) { return x < 8 ? Color4B(0, 0, 0, 0) : Color4B(255, 255, 255, 255); });
    // Transparent brush texels must be skipped in both modes, though one adds to the canvas and
    // the other takes away.
    for (int type : {SmearNode::PAINT, SmearNode::ERASE}) {
        SCOPED_TRACE(type);
        SmearNode* canvas = makeCanvas(brush);
        if (type == SmearNode::ERASE) {
            canvas->drawSelf();
            canvas->setPaintType(SmearNode::ERASE);
            canvas->setPaintHardness(0.5f);
        }
        canvas->draw(Vec2(300, 300));
        Readback px(canvas);
        if (type == SmearNode::PAINT) {
            // The brush covers columns 24..39 and its empty half 24..31, so column 27 is under the
            // empty half and 35 under the opaque one.
            EXPECT_EQ(px.pixel(27, 30).a, 0);
            EXPECT_EQ(px.pixel(35, 30).a, 255);
        } else {
            EXPECT_EQ(px.pixel(27, 30).a, 255);
            // Half of 255 is 127.5, which may round either way.
            EXPECT_NEAR(px.pixel(35, 30).a, 128, 1);
        }
        canvas->removeFromParent();
    }
}

TEST_F(SmearCanvasTest, DrawSelfFillsAndClearSelfEmpties) {
    // The brush is only 4 pixels wide, so the full canvas checked below can't come from one stamp
    // of it.
    SmearNode* canvas = makeCanvas(solidBrush(255, 4));
    canvas->setPrecentEnable(true);
    std::vector<float> shares;
    // Every newly touched cell reports the share touched so far, out of 25 cells.
    canvas->setPercentDelegate([&](float s) { shares.push_back(s); });
    canvas->drawSelf();
    {
        Readback px(canvas);
        // The bottom left canvas pixel shows the target's last row, so the fill is not upside
        // down.
        EXPECT_TRUE(colorNear(px.pixel(0, 0), targetAt(0, 63), 1));
        EXPECT_TRUE(colorNear(px.pixel(63, 63), targetAt(63, 0), 1));
        EXPECT_EQ(px.painted(0, 0, 64, 64), 64 * 64);
    }
    // The centre cell only, once.
    EXPECT_EQ(shares, std::vector<float>({1.0f / 25}));
    EXPECT_EQ(canvas->getPrecentCount(), 1);
    // The brush is the 4-pixel one again.
    EXPECT_EQ(canvas->getPaint()->getContentSize().width, 4);
    // A low opacity is set beforehand to show that clearing also puts it back to 255.
    canvas->getSprite()->setOpacity(10);
    canvas->clearSelf();
    Readback px(canvas);
    EXPECT_EQ(px.painted(0, 0, 64, 64), 0);
    EXPECT_EQ(canvas->getSprite()->getOpacity(), 255);
    EXPECT_EQ(canvas->getPrecentCount(), 1); // coverage is kept
}

TEST_F(SmearCanvasTest, TwoCanvasesKeepTheirOwnTargets) {
    Sprite* redTarget = Sprite::createWithTexture(solidTexture(Color4B(255, 0, 0, 255), 32, 32));
    Sprite* blueTarget = Sprite::createWithTexture(solidTexture(Color4B(0, 0, 255, 255), 32, 32));
    SmearNode* a = SmearNode::create(redTarget, Sprite::createWithTexture(solidBrush(255, 8)));
    SmearNode* b = SmearNode::create(blueTarget, Sprite::createWithTexture(solidBrush(255, 8)));
    a->setPosition(100, 100);
    b->setPosition(200, 100);
    show(a);
    show(b);
    // The programs are kept under separate keys, so one canvas's settings are not shared with
    // another.
    EXPECT_NE(a->getProgramKey(), b->getProgramKey());
    // The first canvas paints after the second was set up; if they shared a target, blue would
    // show up here.
    a->draw(Vec2(100, 100));
    b->draw(Vec2(200, 100));
    drawFrame();
    EXPECT_TRUE(colorNear(pixelAt(100, 100), Color4B(255, 0, 0, 255), 2));
    EXPECT_TRUE(colorNear(pixelAt(200, 100), Color4B(0, 0, 255, 255), 2));
}

TEST_F(SmearCanvasTest, PointsOutsideTheCanvasNeitherStampNorCount) {
    Sprite* target = Sprite::createWithTexture(patternTexture(64, 64, targetAt));
    CountingSmear* canvas = CountingSmear::make(target, Sprite::createWithTexture(solidBrush(255)));
    canvas->setPosition(300, 300);
    show(canvas);
    canvas->setPrecentEnable(true);
    // The canvas covers world 268..332 in both directions, so world minus 268 gives the canvas
    // point.
    canvas->draw(std::vector<Vec2>{Vec2(200, 200), Vec2(268, 268), Vec2(332, 332), Vec2(333, 300)});
    // (268, 268) and (332, 332) are the canvas corners (edges included); (333, 300) is one past.
    ASSERT_EQ(canvas->stamps.size(), 2u);
    EXPECT_EQ(canvas->stamps[0], Vec2(0, 0));
    EXPECT_EQ(canvas->stamps[1], Vec2(64, 64));
    // The two corners fall into different cells, the first and the last, so both count; the points
    // outside add nothing.
    EXPECT_EQ(canvas->getPrecentCount(), 2);
}

TEST_F(SmearCanvasTest, StrokeStepFollowsTheBrushOrTheFixedValue) {
    Sprite* target = Sprite::createWithTexture(patternTexture(256, 64, targetAt));
    CountingSmear* canvas = CountingSmear::make(target, Sprite::createWithTexture(solidBrush(255, 64)));
    canvas->setPosition(128, 32); // canvas pixels are world points
    show(canvas);
    // Returns the stamps' distances from the start of a horizontal stroke, clearing the old ones
    // first so that strokes don't mix.
    auto stampsOf = [&](float length) {
        canvas->stamps.clear();
        canvas->draw(Vec2(10, 20), Vec2(10 + length, 20));
        std::vector<float> xs;
        for (const Vec2& p : canvas->stamps)
            xs.push_back(p.x - 10);
        return xs;
    };
    // 64 wide: every 16 pixels; at scale 0.5 every 8; a fixed value of 3 replaces it; 0 goes back.
    EXPECT_EQ(stampsOf(40), std::vector<float>({0, 16, 32}));
    // The step uses the scaled width: 64 * 0.5 / 4 = 8.
    canvas->getPaint()->setScaleX(0.5f);
    EXPECT_EQ(stampsOf(20), std::vector<float>({0, 8, 16}));
    canvas->setInterpolateValue(3);
    EXPECT_EQ(stampsOf(10), std::vector<float>({0, 3, 6, 9}));
    canvas->setInterpolateValue(0);
    EXPECT_EQ(stampsOf(20), std::vector<float>({0, 8, 16}));
    // A stroke with no length stamps nothing, not even its start.
    EXPECT_TRUE(stampsOf(0).empty());
    // A brush narrower than 4 pixels strokes every pixel instead of never advancing.
    canvas->setPaint(solidBrush(255, 2), SmearNode::PAINT);
    // 2 / 4 = 0.5 is raised to 1; the end point at 4 gets no stamp.
    EXPECT_EQ(stampsOf(4), std::vector<float>({0, 1, 2, 3}));
}

TEST(SmearMathTest, InterpolateAdvancesByWholePixels) {
    struct Case {
        float length;
        float step;
        std::vector<float> at;
    };
    // Steps lose their fraction and are at least 1: 2.7 steps by 2, and 0.5 and 0 by 1. A length
    // below one pixel gives no points, and the end itself is left out, so 5 by 5 gives only the
    // start.
    const Case cases[] = {
        {10.5f, 4, {0, 4, 8}}, {7, 2.7f, {0, 2, 4, 6}}, {0.9f, 1, {}},
        {3, 0.5f, {0, 1, 2}},  {3, 0, {0, 1, 2}},       {5, 5, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << " by " << c.step);
        // Along a diagonal, so the distance is the length.
        Vec2 from(1, 2), dir(0.6f, 0.8f);
        // The direction (0.6, 0.8) has length 1, so multiplying it by the length gives an end
        // exactly that far away.
        std::vector<Vec2> points = smearMath::interpolate(from, from + dir * c.length, c.step);
        ASSERT_EQ(points.size(), c.at.size());
        for (size_t i = 0; i < points.size(); ++i)
            EXPECT_NEAR(points[i].distance(from), c.at[i], 1e-4);
    }
}

TEST_F(SmearCanvasTest, EmptyBrushStampsNothing) {
    Sprite* target = Sprite::createWithTexture(patternTexture(64, 64, targetAt));
    // A sprite created without a picture has no size, so there is nothing to stamp or to take a
    // step from.
    CountingSmear* canvas = CountingSmear::make(target, Sprite::create());
    show(canvas);
    canvas->draw(Vec2(0, 0), Vec2(20, 0));
    EXPECT_TRUE(canvas->stamps.empty());
    // Pictures that can't be loaded give no canvas at all.
    EXPECT_EQ(SmearNode::create("missing/target.png", "missing/brush.png"), nullptr);
}

TEST_F(SmearCanvasTest, CoverageGridCountsEachCellOnce) {
    SmearNode* canvas = makeCanvas(solidBrush(255));
    // The grid is 5 x 5, so each cell is 20 x 20 here, and a cell's number is row * 5 + column.
    canvas->setPercentRect(engine::Rect(0, 0, 100, 100));
    std::vector<float> shares;
    canvas->setPercentDelegate([&](float s) { shares.push_back(s); });
    // Direct calls count whatever the enabled flag says.
    canvas->updateDrawStatus(Vec2(55, 30));   // column 2, row 1: cell 7
    canvas->updateDrawStatus(Vec2(56, 31));   // the same cell
    canvas->updateDrawStatus(Vec2(99, 99));   // cell 24
    // 100 / 20 = 5 would be one past the last column and row, so it is held at 4; cell 24 is
    // already counted and nothing is reported.
    canvas->updateDrawStatus(Vec2(100, 100)); // on the corner: the last cell again
    canvas->updateDrawStatus(Vec2(101, 50));  // outside
    EXPECT_EQ(shares, std::vector<float>({1.0f / 25, 2.0f / 25}));
    // A new rectangle clears the cells but keeps the count.
    canvas->setPercentRect(engine::Rect(0, 0, 50, 50));
    // Cell 0 is touched for the first time, so the kept count goes from 2 to 3.
    canvas->updateDrawStatus(Vec2(1, 1));
    EXPECT_EQ(canvas->getPrecentCount(), 3);
    EXPECT_FLOAT_EQ(shares.back(), 3.0f / 25);
    // This clears the count as well as the cells, so the same point starts again at 1.
    canvas->resetPercentage();
    canvas->updateDrawStatus(Vec2(1, 1));
    EXPECT_EQ(canvas->getPrecentCount(), 1);
    // Coverage is off by default: strokes never report.
    shares.clear();
    SmearNode* other = makeCanvas(solidBrush(255));
    other->setPercentDelegate([&](float s) { shares.push_back(s); });
    other->draw(Vec2(300, 300));
    EXPECT_TRUE(shares.empty());
}

TEST_F(SmearCanvasTest, EveryCellReportsInOrderOfFirstTouch) {
    SmearNode* canvas = makeCanvas(solidBrush(255));
    canvas->setPercentRect(engine::Rect(0, 0, 50, 50));
    std::vector<float> shares;
    canvas->setPercentDelegate([&](float s) { shares.push_back(s); });
    // Visits the centres of the 10 x 10 cells from the top row down. The cell numbers don't rise
    // in this order, but the reported shares must.
    for (int row = 4; row >= 0; --row)
        for (int col = 0; col < 5; ++col)
            canvas->updateDrawStatus(Vec2(col * 10 + 5.0f, row * 10 + 5.0f));
    ASSERT_EQ(shares.size(), 25u);
    // The last share is 25 / 25, so full coverage reports exactly 1.
    for (int i = 0; i < 25; ++i)
        EXPECT_FLOAT_EQ(shares[static_cast<size_t>(i)], (i + 1) / 25.0f);
}

TEST_F(SmearCanvasTest, ProgramCacheStaysFlatOverManyCanvases) {
    engine::GLProgramCache* cache = engine::GLProgramCache::getInstance();
    {
        // The first canvas may leave programs in the cache that later ones share, so the size is
        // measured only after one has come and gone.
        SmearNode* first = makeCanvas(solidBrush(255));
        first->removeFromParent();
    }
    engine::Director::getInstance()->step(1); // drains the autorelease pool
    size_t before = cache->size();
    for (int i = 0; i < 50; ++i) {
        SmearNode* canvas = makeCanvas(solidBrush(255));
        // While the canvas lives its own program must be in the cache; otherwise a flat size would
        // prove nothing.
        EXPECT_NE(cache->getGLProgram(canvas->getProgramKey()), nullptr);
        canvas->removeFromParent();
        // The pool still holds a reference after removal; the frame drops it, so the canvas is
        // gone before the next is made.
        engine::Director::getInstance()->step(1);
    }
    EXPECT_EQ(cache->size(), before);
}

} // namespace
