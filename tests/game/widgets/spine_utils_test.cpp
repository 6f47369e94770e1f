/*
 * Swaps pictures and attachments in the slots of a small skeleton and checks the result by drawn
 * pixels, texture coordinates, log lines and reference counts. SetUp writes an atlas and a
 * skeleton to the temporary directory, loads them and shows the skeleton at (320, 480), the middle
 * of the screen. The tests then call changeDisplay or changeSkin on a slot by name, or build atlas
 * pages and regions directly. SpineUtils remembers the latest texture of a slot in a map that is
 * shared between tests, so TearDown empties it.
 */
#include "AppFramework/TomzelLibrary/spine/SpineUtils.h"

#include "engine/platform/FileUtils.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Texture2D.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/Attachments.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonData.h"
#include "support/GLTest.h"

#include <fstream>

namespace {

using engine::Color4B;
using engine::Texture2D;
using engine::Vec2;
using enginetest::colorNear;
using namespace engine::skeleton;

const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255), kYellow(255, 255, 0, 255);

// Page 64 x 32: red left half, green right half.
const char* const kAtlas =
    R"({"pages": [{"image": "model.png", "minFilter": "Nearest", "magFilter": "Nearest",
  "regions": [{"name": "red", "x": 0, "y": 0, "width": 32, "height": 32},
              {"name": "green", "x": 32, "y": 0, "width": 32, "height": 32}]}]})";

// A 100 x 100 body (red region) at the origin and a 40 x 40 arm mesh (green region) 150 to the right; a
// second skin "gold" whose body is green.
const char* const kSkeleton = R"({
  "bones": [{"name": "root"}, {"name": "arm", "parent": "root"}, {"name": "up", "parent": "root", "y": 100}],
  "slots": [{"name": "body", "bone": "root", "attachment": "body"},
            {"name": "arm", "bone": "arm", "attachment": "arm"},
            {"name": "cape", "bone": "root", "attachment": "cape"},
            {"name": "empty", "bone": "root"}],
  "skins": [{"name": "default", "attachments": [
      {"slot": "body", "name": "body", "path": "red", "width": 100, "height": 100},
      {"slot": "arm", "name": "arm", "type": "mesh", "path": "green",
       "vertices": [130, -20, 170, -20, 170, 20, 130, 20], "uvs": [0, 1, 1, 1, 1, 0, 0, 0],
       "triangles": [0, 1, 2, 2, 3, 0], "hull": 4},
      {"slot": "cape", "name": "cape", "type": "weightedmesh", "path": "green",
       "vertices": [[{"bone": "root", "x": 0, "y": 0, "weight": 1}], [{"bone": "up", "x": 10, "y": 0, "weight": 1}],
                    [{"bone": "up", "x": 0, "y": 0, "weight": 1}]],
       "uvs": [0, 0, 1, 0, 0, 1], "triangles": [0, 1, 2]}]},
    {"name": "gold", "attachments": [{"slot": "body", "name": "body", "path": "green", "width": 100, "height": 100}]}]
})";

class SpineUtilsTest : public enginetest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        std::vector<uint8_t> px;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x) {
                Color4B c = x < 32 ? kRed : kGreen;
                px.insert(px.end(), {c.r, c.g, c.b, c.a});
            }
        auto* img = new engine::Image();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a
        // half-made skeleton. TearDown still runs.
        ASSERT_TRUE(img->initWithRawData(px.data(), px.size(), 64, 32));
        ASSERT_TRUE(img->saveToFile(tempDir() + "/model.png", false));
        // The image came from new, so this gives up the only reference the fixture owns.
        img->release();
        // Both streams are temporaries, closed at the end of their statements, so the files are
        // complete when createWithFile reads them.
        std::ofstream(tempDir() + "/model.atlas") << kAtlas;
        std::ofstream(tempDir() + "/model.json") << kSkeleton;
        engine::FileUtils::getInstance()->addSearchPath(tempDir(), true);
        skeleton = engine::SkeletonAnimation::createWithFile("model.json", "model.atlas", 1.0f);
        ASSERT_NE(skeleton, nullptr);
        skeleton->setPosition(320, 480);
        show(skeleton);
    }
    void TearDown() override {
        // The map holds a reference to its textures. They are let go while the base fixture is
        // still up.
        SpineUtils::clearDisplayTexs();
        GLTest::TearDown();
    }

    // A texture of two colours side by side (straight colours, from raw data).
    static Texture2D* halves(int w, int h, Color4B left, Color4B right) {
        std::vector<uint8_t> px;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                Color4B c = x < w / 2 ? left : right;
                px.insert(px.end(), {c.r, c.g, c.b, c.a});
            }
        auto* t = new Texture2D();
        t->initWithData(px.data(), px.size(), Texture2D::PixelFormat::RGBA8888, w, h,
                        engine::Size(static_cast<float>(w), static_cast<float>(h)));
        // The caller gets no reference of its own, so a test that wants to keep the texture past
        // the pool's next release must retain it.
        t->autorelease();
        return t;
    }
    // The cast is unchecked, so the slot must exist and hold a mesh. That is true of "arm" and
    // "cape" but not of "body", which holds a region.
    MeshBase* mesh(const char* slot) const {
        return static_cast<MeshBase*>(skeleton->findSlot(slot)->getAttachment());
    }

    engine::SkeletonAnimation* skeleton = nullptr;
};

TEST_F(SpineUtilsTest, ARegionShowsTheWholeNewTexture) {
    drawFrame();
    drawFrame();
    // Shows that the body is red before the swap, so that the blue and yellow below can only come
    // from the new texture.
    EXPECT_TRUE(colorNear(pixelAt(300, 480), kRed));
    SpineUtils::changeDisplay(skeleton, "body", halves(8, 8, kBlue, kYellow));
    drawFrame();
    // The body is 100 wide and centred on x 320, so it covers 270 to 370. The 8 x 8 texture is
    // stretched over all of it, which puts 280 in its left half and 360 in its right half.
    EXPECT_TRUE(colorNear(pixelAt(280, 480), kBlue));
    EXPECT_TRUE(colorNear(pixelAt(360, 480), kYellow));
    EXPECT_TRUE(colorNear(pixelAt(280, 520), kBlue));
    EXPECT_TRUE(colorNear(pixelAt(360, 440), kYellow));
    auto* region = static_cast<RegionAttachment*>(skeleton->findSlot("body")->getAttachment());
    // Four pairs of u and v, one for each corner. Together they span 0 to 1 in both axes, the
    // whole texture and not the atlas part used before.
    const float whole[8] = {0, 1, 0, 0, 1, 0, 1, 1};
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(region->uvs[i], whole[i]) << i;
}

TEST_F(SpineUtilsTest, AMeshTakesTheTextureInItsRegionsPlace) {
    // The arm's region is the right half of the page (u 0.5 .. 1); a 32 x 32 texture replaces it.
    SpineUtils::changeDisplay(skeleton, "arm", halves(32, 32, kBlue, kYellow));
    // On the page, the left edge of the mesh has u 0.5 and the right edge u 1. With a page 64 wide
    // and a texture 32 wide, these become (0.5 - 0.5) * 64 / 32 = 0 and (1 - 0.5) * 64 / 32 = 1.
    EXPECT_FLOAT_EQ(mesh("arm")->uvs[0], 0);
    EXPECT_FLOAT_EQ(mesh("arm")->uvs[2], 1);
    drawFrame();
    drawFrame();
    // The arm spans 130 to 170 from the skeleton's origin, which is 450 to 490 on screen, so the
    // colours meet at 470.
    EXPECT_TRUE(colorNear(pixelAt(455, 480), kBlue));
    EXPECT_TRUE(colorNear(pixelAt(485, 480), kYellow));
    // Doing it again gives the same coordinates (they are rebuilt from the region first).
    SpineUtils::changeDisplay(skeleton, "arm", halves(32, 32, kBlue, kYellow));
    // Without the rebuild, the left edge would be moved a second time, to (0 - 0.5) * 64 / 32 =
    // -1.
    EXPECT_FLOAT_EQ(mesh("arm")->uvs[0], 0);
    EXPECT_FLOAT_EQ(mesh("arm")->uvs[2], 1);

    // This texture is as large as the page, so the region, half a page wide, reaches only to u 0.5
    // of it.
    SpineUtils::changeDisplay(skeleton, "cape", halves(64, 32, kBlue, kYellow));
    // Region corner (0.5, 0): (u - 0.5) * 64 / 64, v * 32 / 32.
    const float expected[6] = {0, 0, 0.5f, 0, 0, 1};
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(mesh("cape")->uvs[i], expected[i]) << i;
}

TEST_F(SpineUtilsTest, TheMapKeepsOneReferenceToTheLatestTextureOfASlot) {
    Texture2D* first = halves(8, 8, kBlue, kYellow);
    Texture2D* second = halves(8, 8, kGreen, kRed);
    // The counts are read before the first swap, so the checks below measure only what
    // changeDisplay adds. No frame is drawn in this test that could change them in between.
    const unsigned firstBase = first->getReferenceCount(), secondBase = second->getReferenceCount();
    SpineUtils::changeDisplay(skeleton, "body", first);
    EXPECT_EQ(SpineUtils::getDisplayTexture("body"), first);
    SpineUtils::changeDisplay(skeleton, "body", first); // the same texture again is safe
    SpineUtils::changeDisplay(skeleton, "body", second);
    EXPECT_EQ(SpineUtils::getDisplayTexture("body"), second);
    EXPECT_EQ(first->getReferenceCount(), firstBase);       // neither the map nor the slot holds it
    EXPECT_EQ(second->getReferenceCount(), secondBase + 2); // the map and the attachment
    SpineUtils::clearDisplayTexs();
    EXPECT_EQ(SpineUtils::getDisplayTexture("body"), nullptr);
    // Clearing the map drops one reference. The attachment keeps its own and goes on using the
    // texture.
    EXPECT_EQ(second->getReferenceCount(), secondBase + 1);
}

// Goes through four misses: an unknown slot, a slot without an attachment, no skeleton, and an
// image file that does not exist. None of them may leave an entry in the map.
TEST_F(SpineUtilsTest, AMissingSlotAttachmentOrImageChangesNothing) {
    SpineUtils::changeDisplay(skeleton, "nope", halves(8, 8, kBlue, kYellow));
    SpineUtils::changeDisplay(skeleton, "empty", halves(8, 8, kBlue, kYellow));
    SpineUtils::changeDisplay(nullptr, "body", halves(8, 8, kBlue, kYellow));
    SpineUtils::changeDisplay(skeleton, "body", tempDir() + "/missing.png");
    EXPECT_EQ(SpineUtils::getDisplayTexture("nope"), nullptr);
    EXPECT_EQ(SpineUtils::getDisplayTexture("empty"), nullptr);
    EXPECT_EQ(SpineUtils::getDisplayTexture("body"), nullptr);
    // The body must still use the texture object of the atlas page, which shows that the failed
    // load did not clear it.
    EXPECT_EQ(skeleton->findSlot("body")->getAttachment()->getTexture(),
              skeleton->getAtlas()->getFirstPage()->getRendererObject());
    // An image file through the texture cache.
    SpineUtils::changeDisplay(skeleton, "body", tempDir() + "/model.png");
    EXPECT_NE(SpineUtils::getDisplayTexture("body"), nullptr);
}

// The three failures are told apart by their log lines: unknown skin, unknown slot, and a skin
// with nothing for the slot. "gold" holds only a body, so asking it for the arm fails even though
// the default skin has one.
TEST_F(SpineUtilsTest, ChangeSkinTakesTheSlotsAttachmentFromAnotherSkin) {
    Attachment* before = skeleton->findSlot("body")->getAttachment();
    SpineUtils::changeSkin(skeleton, "silver", "body");
    EXPECT_TRUE(logs().contains("not found skin named : silver!"));
    SpineUtils::changeSkin(skeleton, "gold", "nope");
    EXPECT_TRUE(logs().contains("not found slot named : nope!"));
    SpineUtils::changeSkin(skeleton, "gold", "arm");
    EXPECT_TRUE(logs().contains("not found attachment in skin named : gold!"));
    EXPECT_EQ(skeleton->findSlot("body")->getAttachment(), before);
    SpineUtils::changeSkin(skeleton, "gold", "body");
    // A skin finds an attachment by slot index and attachment name together, so the slot's name
    // has to be turned into its index first.
    Attachment* gold = skeleton->getSkeletonData()->findSkin("gold")->getAttachment(
        skeleton->findSlot("body")->getIndex(), "body");
    EXPECT_EQ(skeleton->findSlot("body")->getAttachment(), gold);
}

TEST_F(SpineUtilsTest, PagesRegionsAndTheCrossingStep) {
    Atlas* atlas = skeleton->getAtlas();
    Texture2D* t = halves(20, 10, kBlue, kYellow);
    // The new page takes its filters from the atlas, Nearest in this case, and its size from the
    // texture, 20 x 10.
    AtlasPage* page = SpineUtils::copyAtlasPage(atlas, nullptr, t);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->name, "SelfAtlasPage");
    EXPECT_EQ(page->minFilter, AtlasFilter::Nearest);
    EXPECT_EQ(page->getRendererObject(), t);
    EXPECT_EQ(page->width, 20);
    EXPECT_EQ(page->height, 10);
    AtlasRegion* region = atlas->findRegion("green");
    // The region now covers its whole new page: u runs from 0 to 1, where it used to start at 0.5.
    // The log line checked next names model.png, the page the region had before.
    SpineUtils::setAtlasRegion(region, page);
    EXPECT_TRUE(logs().contains("ssssssssssss model.png"));
    EXPECT_EQ(region->page, page);
    EXPECT_EQ(region->width, 20);
    EXPECT_EQ(region->originalHeight, 10);
    EXPECT_FLOAT_EQ(region->u, 0);
    EXPECT_FLOAT_EQ(region->u2, 1);
    EXPECT_FALSE(region->rotate);

    struct Case {
        Vec2 a, b, p;
        int crossings;
    };
    // An edge counts when it is crossed by a level line running to the right from p. The slanted
    // edge is at x 5 when y is 5, so it is crossed from x 4 but not from x 6. The upper end
    // belongs to an edge and the lower end does not, so a line through the joint of two stacked
    // edges counts once.
    for (const Case& c : {Case{{0, 0}, {0, 10}, {-1, 5}, 1}, Case{{0, 0}, {0, 10}, {1, 5}, 0},
                          Case{{0, 0}, {10, 0}, {-1, 0}, 0},  // horizontal
                          Case{{0, 0}, {0, 10}, {-1, 0}, 0},  // level with the lower end
                          Case{{0, 0}, {0, 10}, {-1, 10}, 1}, // level with the upper end
                          Case{{0, 0}, {10, 10}, {4, 5}, 1}, Case{{0, 0}, {10, 10}, {6, 5}, 0}}) {
        // Starts again at 0 for each case, so a crossing found earlier cannot carry over.
        int count = 0;
        SpineUtils::isCross(c.a, c.b, c.p, count);
        EXPECT_EQ(count, c.crossings) << c.p.x << "," << c.p.y;
    }
    EXPECT_FALSE(SpineUtils::isPointInSlot(skeleton->findSlot("body"), Vec2(320, 480)));
}

} // namespace
