/*
 * Loads skeletons from files written by the fixture, plays animations on them and checks the
 * results in three ways: bone and slot values, pixels of the drawn frame, and log lines. The usual
 * path is make(), which loads the model and shows it at (320, 480), then setting up animations, a
 * drawFrame() to get the scene running, and director steps to move time on. Sixty steps make one
 * second, so step counts translate directly into animation time. Many checks step one or two
 * frames past a boundary so that they do not depend on the exact frame where it falls.
 */
#include "engine/animation/anim_fixtures.h"

#include "engine/director/Director.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonAnimation.h"

#include <utility>
#include <vector>

using namespace engine;
using namespace engine::skeleton;
using namespace animtest;
using enginetest::colorNear;

namespace {

// Page 64x32: red left half, green right half.
const char* const kAtlas =
    R"({"pages": [{"image": "model.png", "minFilter": "Nearest", "magFilter": "Nearest",
  "regions": [{"name": "red", "x": 0, "y": 0, "width": 32, "height": 32},
              {"name": "green", "x": 32, "y": 0, "width": 32, "height": 32}]}]})";

// A 100x100 red body on the root and a 40x40 green mesh 150 to the right of the origin on the arm bone.
const char* const kSkeleton = R"({
  "bones": [{"name": "root"}, {"name": "arm", "parent": "root"}],
  "slots": [{"name": "body", "bone": "root", "attachment": "body"},
            {"name": "arm", "bone": "arm", "attachment": "arm_mesh"}],
  "skins": [{"name": "default", "attachments": [
      {"slot": "body", "name": "body", "path": "red", "width": 100, "height": 100},
      {"slot": "arm", "name": "arm_mesh", "type": "mesh", "path": "green",
       "vertices": [130, -20, 170, -20, 170, 20, 130, 20], "uvs": [0, 1, 1, 1, 1, 0, 0, 0],
       "triangles": [0, 1, 2, 2, 3, 0], "hull": 4}]}],
  "animations": [
    {"name": "turn", "bones": [{"bone": "arm", "rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]}]},
    {"name": "hold_a", "bones": [{"bone": "arm", "rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 0}]}]},
    {"name": "hold_b", "bones": [{"bone": "arm", "rotate": [{"time": 0, "angle": 90}, {"time": 1, "angle": 90}]}]},
    {"name": "short", "duration": 0.5, "slots": [{"slot": "body", "color": [{"time": 0, "color": "FFFFFF00"}]}]}
  ]})";

// Writes a fresh image, atlas and skeleton for each test, so a test may add files of its own
// beside them and combine them with model.atlas or model.json.
class SkeletonTest : public AnimFileTest {
protected:
    void SetUp() override {
        AnimFileTest::SetUp();
        // The split at x 32 matches the two atlas regions, so a pixel's colour tells which
        // attachment was drawn there: red for the body, green for the arm.
        ASSERT_TRUE(writePng(path("model.png"), 64, 32, [](int x, int) { return x < 32 ? kRed : kGreen; }));
        write("model.atlas", kAtlas);
        write("model.json", kSkeleton);
    }
    // Gives null when loading fails, so callers assert on the result before using it. The position
    // is the skeleton's origin on screen: the body is centred on (320, 480) and the arm mesh on
    // (320 + 150, 480).
    SkeletonAnimation* make() {
        SkeletonAnimation* s = SkeletonAnimation::createWithFile("model.json", "model.atlas", 1.0f);
        if (s) {
            s->setPosition(320, 480);
            show(s);
        }
        return s;
    }
    float armRotation(SkeletonAnimation* s) { return s->findBone("arm")->rotation; }
};

TEST_F(SkeletonTest, LoadsBonesSlotsSkinsAttachmentsAndTheAtlasPage) {
    SkeletonAnimation* s = make();
    ASSERT_NE(s, nullptr);
    Skeleton* sk = s->getSkeleton();
    ASSERT_EQ(sk->getBones().size(), 2u);
    EXPECT_EQ(sk->findBone("arm")->getParent(), sk->findBone("root"));
    ASSERT_NE(s->findSlot("body"), nullptr);
    EXPECT_EQ(s->findSlot("nope"), nullptr);
    EXPECT_EQ(s->findSlot("body")->getAttachment()->getType(), AttachmentType::Region);
    // Compares the number itself, so reordering the enum values would fail here even if the names
    // stayed the same.
    EXPECT_EQ(static_cast<int>(s->findSlot("arm")->getAttachment()->getType()), 2);
    EXPECT_NE(s->getSkeletonData()->findSkin("default"), nullptr);
    AtlasPage* page = s->getAtlas()->getFirstPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->width, 64);
    EXPECT_EQ(page->height, 32);
    EXPECT_EQ(page->minFilter, AtlasFilter::Nearest);
    ASSERT_NE(page->getRendererObject(), nullptr);
    AtlasRegion* green = s->getAtlas()->findRegion("green");
    ASSERT_NE(green, nullptr);
    // The region starts at pixel 32 of a page 64 wide, so u is 32 / 64 = 0.5, and it ends at 64 /
    // 64 = 1.
    EXPECT_FLOAT_EQ(green->u, 0.5f);
    EXPECT_FLOAT_EQ(green->u2, 1.0f);
    EXPECT_EQ(green->page, page);
    // The mesh's texture coordinates are its region coordinates within the region's corners.
    auto* mesh = static_cast<MeshAttachment*>(s->findSlot("arm")->getAttachment());
    // Four vertices with two coordinates each.
    EXPECT_EQ(mesh->getUVsCount(), 8u);
    // The first vertex has (0, 1) in the file. Its u becomes 0.5 + 0 * 0.5 = 0.5 on the page, and
    // its v stays 1 because the region covers the full height. The second vertex has u 1, which
    // lands on the right edge at 1.
    EXPECT_FLOAT_EQ(mesh->uvs[0], 0.5f);
    EXPECT_FLOAT_EQ(mesh->uvs[1], 1.0f);
    EXPECT_FLOAT_EQ(mesh->uvs[2], 1.0f);
    // A page of one's own can be added (it keeps its texture).
    AtlasPage* own = s->getAtlas()->createPage("SelfAtlasPage");
    own->setRendererObject(page->getRendererObject());
    EXPECT_EQ(s->getAtlas()->getPages().size(), 2u);
    // Adding a page leaves the order alone: the page loaded from the file is still the first.
    EXPECT_EQ(s->getAtlas()->getFirstPage(), page);
}

TEST_F(SkeletonTest, BadFilesGiveNoneAndALogLine) {
    // In order: a file that breaks off, one without bones, a bone listed before its parent, a slot
    // on a bone that does not exist, and text that is not JSON. In the third case the parent "b"
    // is in the file, but too late, so parents have to come before their children.
    const std::pair<const char*, const char*> cases[] = {
        {"truncated.json", R"({"bones": [{"name": "root"}], "slots": [)"},
        {"nobones.json", R"({"slots": []})"},
        {"badparent.json", R"({"bones": [{"name": "a", "parent": "b"}, {"name": "b"}]})"},
        {"badslot.json", R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "x"}]})"},
        {"text.json", "not json at all"},
    };
    for (const auto& [name, text] : cases) {
        write(name, text);
        // Cleared for each case, otherwise the line logged for the previous file would satisfy the
        // check.
        logs().clear();
        EXPECT_EQ(SkeletonAnimation::createWithFile(name, "model.atlas"), nullptr) << name;
        EXPECT_TRUE(logs().contains("Malformed skeleton file")) << name;
    }
    write("cut.atlas", R"({"pages": [{"image": "model.png", "regions": [{"name": "red", "x": 0)");
    // The skeleton file is good here, so the failure can only come from the atlas.
    EXPECT_EQ(SkeletonAnimation::createWithFile("model.json", "cut.atlas"), nullptr);
    EXPECT_TRUE(logs().contains("Malformed atlas file"));
    EXPECT_EQ(SkeletonAnimation::createWithFile("missing.json", "model.atlas"), nullptr);
    EXPECT_EQ(SkeletonAnimation::createWithFile("model.json", "missing.atlas"), nullptr);
    EXPECT_TRUE(logs().contains("Atlas file not found: missing.atlas"));
}

TEST_F(SkeletonTest, MissingNamesAreLoggedAndIgnored) {
    SkeletonAnimation* s = make();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->setAnimation(0, "nope", true), nullptr);
    EXPECT_TRUE(logs().contains("Animation not found: nope"));
    EXPECT_EQ(s->addAnimation(0, "nope", true, 0), nullptr);
    EXPECT_FALSE(s->setAttachment("nope", "body"));
    EXPECT_TRUE(logs().contains("Slot not found: nope"));
    EXPECT_FALSE(s->setAttachment("body", "nope"));
    EXPECT_TRUE(logs().contains("Attachment not found: nope"));
    EXPECT_FALSE(s->setSkin("nope"));
    s->setMix("turn", "nope", 0.2f);
    EXPECT_TRUE(logs().contains("animation not found: nope"));
    // A negative track index is refused even though the animation exists. None of the failed calls
    // has put anything on track 0 either.
    EXPECT_EQ(s->setAnimation(-1, "turn", true), nullptr);
    EXPECT_EQ(s->getCurrent(0), nullptr);
    // Unknown names in the file itself are skipped with a warning; the rest loads.
    write("extra.json", R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}],
      "skins": [{"name": "default", "attachments": [{"slot": "ghost", "name": "a", "path": "red"},
                                                    {"slot": "s", "name": "b", "path": "no_region"}]}],
      "animations": [{"name": "x", "bones": [{"bone": "ghost", "rotate": [{"time": 0, "angle": 1}]}]}]})");
    // The calls above have left lines in the log; the warnings checked next must come from loading
    // extra.json.
    logs().clear();
    SkeletonAnimation* extra = SkeletonAnimation::createWithFile("extra.json", "model.atlas");
    ASSERT_NE(extra, nullptr);
    EXPECT_TRUE(logs().contains("unknown slot \"ghost\""));
    EXPECT_TRUE(logs().contains("region no_region is not in the atlas"));
    EXPECT_TRUE(logs().contains("unknown bone \"ghost\""));
    // Slot "s" exists, but its attachment names a region the atlas lacks, so no attachment was
    // created for it.
    EXPECT_EQ(extra->getSkeleton()->getAttachment("s", "b"), nullptr);
}

TEST_F(SkeletonTest, AnimationReachesItsLastPoseAndCallsTheListenerWithTrackAndCount) {
    SkeletonAnimation* s = make();
    ASSERT_NE(s, nullptr);
    std::vector<std::pair<int, int>> calls;
    s->setCompleteListener([&](int track, int count) { calls.push_back({track, count}); });
    // Track 2 is used so that the track number passed to the listener cannot be confused with the
    // count, which is 1.
    s->setAnimation(2, "turn", false);
    drawFrame(); // the scene starts running
    Director::getInstance()->step(30);
    // Half of the one-second turn from 0 to 90 degrees. One frame is worth 1.5 degrees, so the
    // tolerance of 2 allows for being a frame off.
    EXPECT_NEAR(armRotation(s), 45.0f, 2.0f);
    EXPECT_TRUE(calls.empty());
    // Brings the total to just over 60 steps, past the end of the animation. The pose is held at
    // exactly 90 and does not overshoot.
    Director::getInstance()->step(31);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], std::make_pair(2, 1));
    EXPECT_FLOAT_EQ(armRotation(s), 90.0f);
    // The last pose stays; no further completion of a single play.
    Director::getInstance()->step(60);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_FLOAT_EQ(armRotation(s), 90.0f);
    // The mesh follows its bone: turned 90 degrees about the origin it sits above the body.
    EXPECT_TRUE(colorNear(pixelAt(320, 630), kGreen));
    EXPECT_TRUE(colorNear(pixelAt(470, 480), kBlack));

    // A loop completes once per cycle with the number of cycles.
    calls.clear();
    s->setAnimation(0, "turn", true);
    // 121 steps are just over two seconds, so two cycles of the one-second loop end. The finished
    // animation on track 2 adds no calls of its own.
    Director::getInstance()->step(121);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], std::make_pair(0, 1));
    EXPECT_EQ(calls[1], std::make_pair(0, 2));
}

TEST_F(SkeletonTest, ListenerMayClearTracksSetAnimationsAndReplaceItself) {
    SkeletonAnimation* s = make();
    ASSERT_NE(s, nullptr);
    std::vector<std::string> seen;
    s->setAnimation(0, "turn", false);
    // The listener changes the very state that is being updated when it is called. Tracks are
    // cleared before the new animation is set, since the other order would wipe it out again. The
    // inner lambda uses only "seen", which lives in the test body, so it still works after the
    // outer listener has been replaced.
    s->setCompleteListener([&, s](int track, int count) {
        seen.push_back("first " + std::to_string(track) + " " + std::to_string(count));
        s->clearTracks();
        s->setToSetupPose();
        s->setAnimation(1, "hold_b", false);
        s->setCompleteListener(
            [&](int t, int c) { seen.push_back("second " + std::to_string(t) + " " + std::to_string(c)); });
    });
    drawFrame();
    Director::getInstance()->step(60);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], "first 0 1");
    EXPECT_EQ(s->getCurrent(0), nullptr);
    ASSERT_NE(s->getCurrent(1), nullptr);
    // The replacement animation shows its first pose in the same frame.
    EXPECT_FLOAT_EQ(armRotation(s), 90.0f);
    Director::getInstance()->step(60);
    ASSERT_EQ(seen.size(), 2u);
    // The replacement listener reports the one-second "hold_b" on track 1, while the first
    // listener is not called again.
    EXPECT_EQ(seen[1], "second 1 1");
}

TEST_F(SkeletonTest, MixTimeCrossfadesBetweenTwoAnimations) {
    SkeletonAnimation* s = make();
    ASSERT_NE(s, nullptr);
    // A mix time belongs to one direction: this one covers the change from "hold_a" to "hold_b"
    // only. Both animations hold a constant angle, 0 and 90, so any value in between comes from
    // the mix.
    s->setMix("hold_a", "hold_b", 0.5f);
    s->setAnimation(0, "hold_a", true);
    drawFrame();
    Director::getInstance()->step(2);
    EXPECT_FLOAT_EQ(armRotation(s), 0.0f);
    s->setAnimation(0, "hold_b", true);
    Director::getInstance()->step(15); // a quarter second: half way
    // The mix takes 30 frames for 90 degrees, or 3 degrees a frame, so the tolerance of 3.5 allows
    // for one frame.
    EXPECT_NEAR(armRotation(s), 45.0f, 3.5f);
    Director::getInstance()->step(16);
    EXPECT_FLOAT_EQ(armRotation(s), 90.0f);
    // 31 steps are past the half second, so the mix is over and the entry no longer refers to the
    // animation it came from.
    EXPECT_EQ(s->getCurrent(0)->previous, nullptr);
    // Without a mix time the other direction switches at once.
    s->setAnimation(0, "hold_a", true);
    Director::getInstance()->step(1);
    EXPECT_FLOAT_EQ(armRotation(s), 0.0f);
}

TEST_F(SkeletonTest, QueuedAnimationStartsWhenThePreviousEnds) {
    SkeletonAnimation* s = make();
    ASSERT_NE(s, nullptr);
    std::vector<std::pair<int, int>> calls;
    s->setCompleteListener([&](int track, int count) { calls.push_back({track, count}); });
    s->addAnimation(0, "short", false, 0); // an empty track starts at once
    // A delay of 0 on an occupied track means waiting for the end of the entry before, here half a
    // second or 30 steps. Step 20 therefore still shows "short", and step 31 shows "turn".
    s->addAnimation(0, "turn", false, 0);
    drawFrame();
    Director::getInstance()->step(20);
    EXPECT_EQ(s->getCurrent(0)->animation->getName(), "short");
    EXPECT_FLOAT_EQ(s->findSlot("body")->color.a, 0.0f);
    Director::getInstance()->step(11);
    EXPECT_EQ(s->getCurrent(0)->animation->getName(), "turn");
    ASSERT_EQ(calls.size(), 1u);
    Director::getInstance()->step(60);
    ASSERT_EQ(calls.size(), 2u);
    // The count starts again with each entry: "turn" reports 1 although it is the second animation
    // to complete on the track.
    EXPECT_EQ(calls[1], std::make_pair(0, 1));
    EXPECT_FLOAT_EQ(armRotation(s), 90.0f);
    // A positive delay counts from the start of the entry before.
    s->setAnimation(0, "hold_a", true);
    // 0.25 seconds are 15 steps, so the change falls between the checks after 14 and 16 steps. It
    // does not wait for the one-second loop of "hold_a" to finish.
    s->addAnimation(0, "hold_b", true, 0.25f);
    Director::getInstance()->step(14);
    EXPECT_EQ(s->getCurrent(0)->animation->getName(), "hold_a");
    Director::getInstance()->step(2);
    EXPECT_EQ(s->getCurrent(0)->animation->getName(), "hold_b");
}

TEST_F(SkeletonTest, SlotAlphaHidesAndSwappedTextureShows) {
    SkeletonAnimation* s = make();
    ASSERT_NE(s, nullptr);
    drawFrame();
    EXPECT_TRUE(colorNear(pixelAt(320, 480), kRed));
    // The body reaches 50 from its centre in each direction, so an offset of 45 is just inside and
    // one of 55, used further down, just outside.
    EXPECT_TRUE(colorNear(pixelAt(320 + 45, 480 - 45), kRed));
    EXPECT_TRUE(colorNear(pixelAt(470, 480), kGreen));

    Slot* body = s->findSlot("body");
    // No animation is playing, so nothing writes the slot colour again and the value set by hand
    // lasts until the next draw.
    body->color.a = 0;
    drawFrame();
    EXPECT_TRUE(colorNear(pixelAt(320, 480), kBlack));
    body->color.a = 1;

    // The region draws a whole new texture: its texture, its four corners and its own coordinates.
    ASSERT_TRUE(writeSolidPng(path("blue.png"), 16, 16, kBlue));
    Texture2D* blue = Director::getInstance()->getTextureCache()->addImage("blue.png");
    ASSERT_NE(blue, nullptr);
    auto* region = static_cast<RegionAttachment*>(body->getAttachment());
    region->setTexture(blue);
    // Four u, v pairs, one for each corner of the quad, spanning the full range from 0 to 1.
    const float corners[8] = {0, 1, 0, 0, 1, 0, 1, 1};
    std::copy(corners, corners + 8, region->uvs);
    region->setUVs(0, 0, 1, 1, false);
    drawFrame();
    EXPECT_TRUE(colorNear(pixelAt(320, 480), kBlue));
    // Points near the corners show that the quad keeps its 100x100 size and does not shrink to the
    // 16x16 of the new image.
    EXPECT_TRUE(colorNear(pixelAt(320 - 45, 480 + 45), kBlue));
    EXPECT_TRUE(colorNear(pixelAt(320 + 45, 480 - 45), kBlue));
    EXPECT_TRUE(colorNear(pixelAt(320 + 55, 480), kBlack));
    EXPECT_TRUE(colorNear(pixelAt(470, 480), kGreen));

    // A mesh takes a texture the same way: re-based coordinates cover the new texture.
    auto* mesh = static_cast<MeshAttachment*>(s->findSlot("arm")->getAttachment());
    mesh->setTexture(blue);
    // The bounds have to be set before updateUVs(), which derives the page coordinates from them.
    // With 0 to 1 in place of the green region's 0.5 to 1, the first vertex moves from u 0.5 to 0.
    mesh->regionU = 0, mesh->regionV = 0, mesh->regionU2 = 1, mesh->regionV2 = 1;
    mesh->updateUVs();
    drawFrame();
    EXPECT_TRUE(colorNear(pixelAt(470, 480), kBlue));
}

TEST_F(SkeletonTest, WeightedMeshVerticesAreWeightedOverTheirBones) {
    write("weighted.json", R"({"bones": [{"name": "root"}, {"name": "up", "parent": "root", "y": 100}],
      "slots": [{"name": "s", "bone": "root", "attachment": "w"}],
      "skins": [{"name": "default", "attachments": [{"slot": "s", "name": "w", "type": "weightedmesh",
        "path": "green", "vertices": [[{"bone": "root", "x": 0, "y": 0, "weight": 1}],
                                      [{"bone": "root", "x": 10, "y": 0, "weight": 0.5},
                                       {"bone": "up", "x": 10, "y": 0, "weight": 0.5}],
                                      [{"bone": "up", "x": 0, "y": 0, "weight": 1}]],
        "uvs": [0, 0, 1, 0, 0, 1], "triangles": [0, 1, 2]}]}]})");
    // Loaded directly and not through make(), because only computed vertices are checked and
    // nothing is drawn.
    SkeletonAnimation* s = SkeletonAnimation::createWithFile("weighted.json", "model.atlas", 2.0f);
    ASSERT_NE(s, nullptr);
    auto* mesh = static_cast<WeightedMeshAttachment*>(s->findSlot("s")->getAttachment());
    ASSERT_EQ(mesh->getType(), AttachmentType::WeightedMesh);
    // Three vertices as x, y pairs. The first hangs on "root" alone, the last on "up" alone, and
    // the middle one half on each.
    float out[6];
    mesh->computeWorldVertices(*s->getSkeleton(), out);
    // Scale 2 doubles positions: "up" sits at y 200.
    EXPECT_FLOAT_EQ(out[0], 0);
    EXPECT_FLOAT_EQ(out[1], 0);
    // With the scale applied, the middle vertex is at (20, 0) seen from "root" and at (20, 200)
    // seen from "up". Half of each adds up to (20, 100).
    EXPECT_FLOAT_EQ(out[2], 20);
    EXPECT_FLOAT_EQ(out[3], 100);
    EXPECT_FLOAT_EQ(out[4], 0);
    EXPECT_FLOAT_EQ(out[5], 200);
}

} // namespace
