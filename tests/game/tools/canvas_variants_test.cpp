/*
 * Draws on smear canvases that are tied to an armature bone, limited by a stencil or keyed to a
 * colour of a segment picture, and compares the pixels with the expected ones. The fixture loads a
 * small face armature from a temporary folder, and a test then attaches a canvas to one of its
 * bones or shows a free-standing canvas. Strokes go in as world points; the checks read canvas
 * pixels through Readback or screen pixels through pixelAt. Readback copies the canvas when it is
 * built, so it has to come after the stroke, and pixelAt needs a drawn frame first.
 */
#include "Component/smearnode/SmearBone.h"
#include "Component/smearnode/SmearClipping.h"
#include "Component/smearnode/SmearClippingBone.h"
#include "Component/smearnode/SmearSegment.h"
#include "ToolsTestUtil.h"

#include "engine/armature/Armature.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Sprite.h"

#include <fstream>

namespace {

using engine::Armature;
using engine::Bone;
using engine::Color4B;
using engine::Sprite;
using engine::Vec2;
using enginetest::colorNear;
using toolstest::patternTexture;
using toolstest::Readback;

// Opaque green is the usual target and opaque red the skin, so the colour of a pixel tells whether
// the canvas or the bone's own picture is showing.
const Color4B kGreen(0, 255, 0, 255);
const Color4B kRed(255, 0, 0, 255);

// "face": bone "cheek" at the origin showing skin.png (40 x 40 red); bone "lip" 100 to the right, scaled 2,
// showing skin.png too.
const char* const kFace = R"({
  "frameRate": 24,
  "armatures": [{"name": "face", "bones": [
      {"name": "cheek", "z": 0, "displays": [{"name": "skin.png"}]},
      {"name": "lip", "x": 100, "scaleX": 2, "scaleY": 2, "z": 1, "displays": [{"name": "skin.png"}]}
  ]}]})";

// Loads the face armature for each test and drops it again afterwards. The armature data and the
// file search paths live in singletons, so whatever stays in them would reach the next test.
class CanvasVariantsTest : public enginetest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // Both the description and the skin are named without a folder, so the search path has to
        // be in place before the armature is loaded.
        engine::FileUtils::getInstance()->setSearchPaths({tempDir() + "/"});
        writeImage("skin.png", 40, 40, kRed);
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // the next one reads the file.
        std::ofstream(tempDir() + "/face.ExportJson") << kFace;
        ASSERT_TRUE(engine::ArmatureDataManager::getInstance()->addArmatureFileInfo("face.ExportJson"));
    }
    void TearDown() override {
        engine::ArmatureDataManager::destroyInstance();
        engine::FileUtils::getInstance()->setSearchPaths({});
        // Forgets looked-up paths, so that the same file names are searched for again under the
        // next search path.
        engine::FileUtils::getInstance()->purgeCachedEntries();
        GLTest::TearDown();
    }
    // Shows the face and draws one frame before returning it, so a test can read the screen or
    // attach a canvas right away.
    Armature* makeFace(const Vec2& position, float scale = 1) {
        Armature* face = Armature::create("face");
        face->setPosition(position);
        face->setScale(scale);
        show(face);
        drawFrame();
        return face;
    }
    static Sprite* solid(const Color4B& c, int size) {
        return Sprite::createWithTexture(solidTexture(c, size, size));
    }
};

// Records the stamps of a bone canvas.
class CountingBone : public SmearBone {
public:
    // Builds the recording subclass itself, since SmearBone::createWithBone makes a plain
    // SmearBone. The result is autoreleased, and it is returned without looking at what
    // initWithBone reports.
    static CountingBone* make(Bone* bone, Sprite* target, Sprite* brush) {
        auto* c = new CountingBone();
        c->initWithBone(bone, target, brush);
        c->autorelease();
        return c;
    }
    // Notes the point and then lets the base do the real stamp, so recording does not change what
    // is painted.
    void bindPaintPosition(const Vec2& p) override {
        stamps.push_back(p);
        SmearBone::bindPaintPosition(p);
    }
    std::vector<Vec2> stamps;
};

TEST_F(CanvasVariantsTest, ABoneCanvasReplacesTheBonesPicture) {
    Armature* face = makeFace(Vec2(320, 480));
    // The bone's own red skin is on screen first, which makes the later black and green pixels
    // proof of the exchange.
    EXPECT_TRUE(colorNear(pixelAt(320, 480), kRed));
    Bone* cheek = face->getBone("cheek");
    SmearBone* canvas = SmearBone::createWithBone(cheek, solid(kGreen, 40), solid(kGreen, 8));
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(cheek->getDisplayRenderNode(), canvas);
    // The canvas takes over slot 0, the only display the bone had, instead of being added behind
    // it.
    EXPECT_EQ(cheek->getDisplayManager()->getCurrentDisplayIndex(), 0);
    EXPECT_EQ(canvas->getBone(), cheek);
    drawFrame();
    EXPECT_EQ(pixelAt(320, 480), Color4B(0, 0, 0, 255)); // the empty canvas
    // Fills the whole canvas from the target without a stroke.
    canvas->drawSelf();
    drawFrame();
    EXPECT_TRUE(colorNear(pixelAt(320, 480), kGreen));
    // This point is 18 pixels right and up of the centre. The 40 x 40 canvas reaches 20, while one
    // stamp of the 8-pixel brush would reach only 4.
    EXPECT_TRUE(colorNear(pixelAt(338, 498), kGreen));
}

TEST_F(CanvasVariantsTest, PointsMapThroughTheArmatureRecordedAtSetBone) {
    Armature* face = makeFace(Vec2(100, 50), 2);
    SmearBone* canvas =
        SmearBone::createWithBone(face->getBone("cheek"), solid(kGreen, 40), solid(kGreen, 8));
    // The armature's position is taken off and its scale divided out: (140 - 100) / 2 = 20 and (70
    // - 50) / 2 = 10.
    EXPECT_EQ(canvas->positionInArmature(Vec2(140, 70)), Vec2(20, 10));
    face->setPosition(0, 0); // later moves are not seen
    EXPECT_EQ(canvas->positionInArmature(Vec2(140, 70)), Vec2(20, 10));
}

TEST_F(CanvasVariantsTest, StrokesLandUnderTheFingerOnAScaledBone) {
    Armature* face = makeFace(Vec2(320, 480));
    // 20 x 20 canvas on "lip" (at armature x 100, scale 2): world (420 + 2u, 480 + 2v) is canvas pixel
    // (10 + u, 10 + v).
    SmearBone* canvas = SmearBone::createWithBone(face->getBone("lip"), solid(kGreen, 20), solid(kGreen, 2));
    drawFrame();
    // The bone's scale has to be undone too: (430 - 420) / 2 = 5 right of the middle, and the
    // middle is pixel 10.
    canvas->draw(Vec2(430, 480)); // canvas pixel (15, 10)
    {
        Readback px(canvas);
        EXPECT_TRUE(colorNear(px.pixel(15, 10), kGreen));
        // Pixel 5 mirrors the stamp about the middle, so a flipped x would show here.
        EXPECT_EQ(px.pixel(5, 10).a, 0);
        // The 2 x 2 brush leaves exactly 4 pixels: columns 14 and 15, rows 9 and 10.
        EXPECT_EQ(px.painted(0, 0, 20, 20), 4);
    }
    // On screen the canvas is drawn at the bone, scaled: the stamp's pixels 14..15 cover world 428..432.
    drawFrame();
    EXPECT_TRUE(colorNear(pixelAt(430, 480), kGreen));
    EXPECT_EQ(pixelAt(410, 480), Color4B(0, 0, 0, 255));
    // World 434 is 2 past the stamp's right edge at 432, so a stamp drawn too large on screen
    // would fail.
    EXPECT_EQ(pixelAt(434, 480), Color4B(0, 0, 0, 255));
}

TEST_F(CanvasVariantsTest, TheCanvasFollowsAMovingBone) {
    Armature* face = makeFace(Vec2(320, 480));
    Bone* lip = face->getBone("lip");
    SmearBone* canvas = SmearBone::createWithBone(lip, solid(kGreen, 20), solid(kGreen, 2));
    canvas->drawSelf();
    drawFrame();
    // Centred on the bone at world (420, 480), 40 x 40 on screen.
    EXPECT_TRUE(colorNear(pixelAt(420, 480), kGreen));
    // The scaled canvas covers world x 400..440 and y 460..500: this point is just inside the
    // corner, and x = 443 below is just outside.
    EXPECT_TRUE(colorNear(pixelAt(438, 498), kGreen));
    EXPECT_EQ(pixelAt(443, 480), Color4B(0, 0, 0, 255));
    // The tween value adds to the bone's own x of 100, so the bone moves to 160 in the armature
    // and to 320 + 160 = 480 in the world.
    lip->getTweenData()->x = 60;
    // The tween value was written directly, so the armature is told to place its bones again on
    // the next frame.
    face->setBonesDirty();
    drawFrame();
    EXPECT_TRUE(colorNear(pixelAt(480, 480), kGreen));
    // The moved canvas spans 460..500, so its old centre must be empty again.
    EXPECT_EQ(pixelAt(420, 480), Color4B(0, 0, 0, 255));
    // The canvas is positioned in the armature's space, hence 160 and not the world's 480.
    EXPECT_NEAR(canvas->getPositionX(), 160, 0.01);
}

TEST_F(CanvasVariantsTest, BoneStrokesStepByAQuarterBrushWhateverTheFixedValue) {
    Armature* face = makeFace(Vec2(320, 480));
    CountingBone* canvas = CountingBone::make(face->getBone("cheek"), solid(kGreen, 40), solid(kGreen, 16));
    // A step of 1 would give 12 stamps on this stroke of 12 pixels. The expected step is 16 / 4 =
    // 4, which gives stamps at 0, 4 and 8; the end point gets none.
    canvas->setInterpolateValue(1);
    canvas->draw(Vec2(310, 480), Vec2(322, 480));
    ASSERT_EQ(canvas->stamps.size(), 3u);
    EXPECT_NEAR(canvas->stamps[1].x - canvas->stamps[0].x, 4, 1e-4);
}

TEST_F(CanvasVariantsTest, BoneCanvasesNeedABoneOfAnArmature) {
    EXPECT_EQ(SmearBone::createWithBone(nullptr, solid(kGreen, 20), solid(kGreen, 4)), nullptr);
    // The failed assertion is only logged; the call still returns null to its caller.
    EXPECT_TRUE(logs().contains("Assert failed: Bone can't be null."));
    // A bone that was never added to an armature offers nothing to map points through, so it is
    // refused as well.
    Bone* loose = Bone::create("loose");
    EXPECT_EQ(SmearBone::createWithBone(loose, solid(kGreen, 20), solid(kGreen, 4)), nullptr);
    // A zero-scaled armature maps nothing: the stroke is skipped.
    Armature* flat = makeFace(Vec2(320, 480), 0);
    CountingBone* canvas = CountingBone::make(flat->getBone("cheek"), solid(kGreen, 40), solid(kGreen, 4));
    canvas->draw(Vec2(320, 480), Vec2(330, 480));
    EXPECT_TRUE(canvas->stamps.empty());
    EXPECT_TRUE(logs().contains("stroke skipped"));
}

TEST_F(CanvasVariantsTest, TargetByBoneCopiesWhatTheBoneShows) {
    Armature* face = makeFace(Vec2(320, 480));
    Sprite* skin = SmearBone::getTargetByBone(face->getBone("cheek"));
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->getContentSize(), engine::Size(40, 40));
    // The 24-pixel target differs from the 40-pixel skin on the other bone, so the two pictures
    // can't be confused.
    Sprite* target = solid(kGreen, 24);
    SmearBone::createWithBone(face->getBone("lip"), target, solid(kGreen, 4));
    Sprite* fromCanvas = SmearBone::getTargetByBone(face->getBone("lip"));
    ASSERT_NE(fromCanvas, nullptr);
    // For a bone that shows a canvas, the copy uses the canvas's target texture and not the pixels
    // painted so far; nothing has been painted here.
    EXPECT_EQ(fromCanvas->getTexture(), target->getTexture());
    // Index -1 makes the bone show no display, so there is nothing to copy.
    face->getBone("cheek")->changeDisplayWithIndex(-1, true);
    EXPECT_EQ(SmearBone::getTargetByBone(face->getBone("cheek")), nullptr);
    EXPECT_EQ(SmearBone::getTargetByBone(nullptr), nullptr);
}

// Stencil 32 x 32: alpha 127 (0.498) on the left half, 153 (0.6) on the right.
engine::Texture2D* halfStencil() {
    return patternTexture(32, 32, [](int x, int) {
        // Colour equals alpha because patternTexture takes the bytes as premultiplied: this is
        // white at two opacities.
        return x < 16 ? Color4B(127, 127, 127, 127) : Color4B(153, 153, 153, 153);
    });
}

TEST_F(CanvasVariantsTest, ClippingLandsOnlyWhereTheStencilPasses) {
    struct Case {
        float threshold;
        bool inverted;
        bool left, right;
    };
    // At 0.5 the left half (0.498) fails and the right half (0.6) passes; inverting swaps them. At
    // 0 both pass, so inverted neither does, and 0.7 is above both.
    const Case cases[] = {{0.5f, false, false, true},
                          {0.5f, true, true, false},
                          {0.0f, false, true, true},
                          {0.0f, true, false, false},
                          {0.7f, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.threshold << (c.inverted ? " inverted" : ""));
        SmearClipping* canvas =
            SmearClipping::create(solid(kGreen, 32), Sprite::createWithTexture(halfStencil()));
        ASSERT_NE(canvas, nullptr);
        EXPECT_FALSE(canvas->isInverted());
        show(canvas);
        canvas->draw(Vec2(0, 0)); // the brush is empty until setPaint
        // A white brush as large as the canvas covers both halves with one stamp in the middle, so
        // only the stencil decides what lands.
        canvas->setPaint(solidTexture(Color4B(255, 255, 255, 255), 32, 32), SmearNode::PAINT);
        canvas->setAlphaThreshold(c.threshold);
        canvas->setInverted(c.inverted);
        EXPECT_EQ(canvas->isInverted(), c.inverted);
        canvas->draw(canvas->getSprite()->convertToWorldSpace(Vec2(16, 16)));
        Readback px(canvas);
        EXPECT_EQ(px.pixel(8, 16).a > 0, c.left);
        EXPECT_EQ(px.pixel(24, 16).a > 0, c.right);
        // Takes the canvas off the scene before the next case shows its own.
        canvas->removeFromParent();
    }
}

TEST_F(CanvasVariantsTest, ABoneClippingCanvasMapsAndClips) {
    Armature* face = makeFace(Vec2(320, 480));
    SmearClippingBone* canvas = SmearClippingBone::create(face->getBone("cheek"), solid(kGreen, 32),
                                                          Sprite::createWithTexture(halfStencil()));
    ASSERT_NE(canvas, nullptr);
    canvas->setPaint(solidTexture(Color4B(255, 255, 255, 255), 32, 32), SmearNode::PAINT);
    canvas->setAlphaThreshold(0.5f);
    // The world point is the bone's origin, which maps to canvas pixel (16, 16), so the 32-pixel
    // brush covers the whole canvas.
    canvas->draw(Vec2(320, 480)); // the canvas's middle
    Readback px(canvas);
    EXPECT_EQ(px.pixel(8, 16).a, 0);
    // The colour comes from the green target; the white brush only gives the shape.
    EXPECT_TRUE(colorNear(px.pixel(24, 16), kGreen));
}

TEST_F(CanvasVariantsTest, SegmentStampsOnlyOnTheKeyColour) {
    // Segment 32 x 32: red top half, blue lower left quarter, transparent lower right.
    std::string segment = tempDir() + "/segment.png";
    // The PNG counts rows from the top and Readback from the bottom, so the red rows 0..15 are
    // read at y 16..31.
    ASSERT_TRUE(toolstest::writePatternPng(segment, 32, 32, [](int x, int y) {
        if (y < 16) return kRed;
        return x < 16 ? Color4B(0, 0, 255, 255) : Color4B(0, 0, 0, 0);
    }));
    std::string target = tempDir() + "/target.png";
    ASSERT_TRUE(toolstest::writePatternPng(target, 32, 32, [](int, int) { return kGreen; }));
    SmearSegment* canvas = SmearSegment::createWithSegment(segment, target);
    ASSERT_NE(canvas, nullptr);
    show(canvas);
    canvas->setPaint(solidTexture(Color4B(255, 255, 255, 255), 32, 32), SmearNode::PAINT);
    canvas->setSegmentColor(engine::Color4F(1, 0, 0, 1));
    // One stamp in the middle covers all 32 x 32 pixels, so an unpainted pixel was held back by
    // the key colour.
    canvas->draw(canvas->getSprite()->convertToWorldSpace(Vec2(16, 16)));
    {
        Readback px(canvas);
        EXPECT_TRUE(colorNear(px.pixel(8, 24), kGreen)); // red region (top half of the picture)
        EXPECT_EQ(px.pixel(8, 8).a, 0);                  // blue
        EXPECT_EQ(px.pixel(24, 8).a, 0);                 // transparent
    }
    // Switching the key opens the blue quarter, and the flat target colour replaces the picture
    // for the next stamp.
    canvas->setSegmentColor(engine::Color4F(0, 0, 1, 1));
    canvas->setTargetColor(Color4B(255, 255, 0, 255));
    canvas->draw(canvas->getSprite()->convertToWorldSpace(Vec2(16, 16)));
    // A fresh copy is needed, as the first one was taken before this stamp.
    Readback px(canvas);
    EXPECT_TRUE(colorNear(px.pixel(8, 8), Color4B(255, 255, 0, 255)));
    EXPECT_EQ(px.pixel(24, 8).a, 0);
}

TEST_F(CanvasVariantsTest, SegmentColourLookUpsStayInsideThePicture) {
    std::string segment = tempDir() + "/segment.png";
    // A single red pixel in the top left corner shows up any flip or swap of the axes.
    ASSERT_TRUE(toolstest::writePatternPng(segment, 4, 4, [](int x, int y) {
        return x == 0 && y == 0 ? Color4B(255, 0, 0, 255) : Color4B(0, 0, 255, 255);
    }));
    SmearSegment* canvas = SmearSegment::createWithSegment(segment, segment);
    ASSERT_NE(canvas, nullptr);
    // getPixelColor expects a world point, so the picture's coordinates, counted from the bottom
    // left, are converted first.
    auto at = [&](float x, float y) {
        return canvas->getPixelColor(canvas->getSprite()->convertToWorldSpace(Vec2(x, y)));
    };
    engine::Color4F topLeft = at(0.5f, 3.5f);
    EXPECT_FLOAT_EQ(topLeft.r, 1);
    EXPECT_FLOAT_EQ(topLeft.b, 0);
    EXPECT_FLOAT_EQ(at(3.5f, 0.5f).b, 1);
    // Each point is off by one edge: y = 0 counts as outside because from the top it would be row
    // 4 of rows 0..3, x = 4 is one past column 3, and the other two lie left of and above the
    // picture.
    for (Vec2 off : {Vec2(1, 0), Vec2(4, 1), Vec2(-1, 1), Vec2(1, 5)}) {
        engine::Color4F c = at(off.x, off.y);
        EXPECT_EQ(c.a, 0) << off.x << "," << off.y;
    }
    EXPECT_EQ(SmearSegment::createWithSegment(segment, tempDir() + "/missing.png"), nullptr);
}

} // namespace
