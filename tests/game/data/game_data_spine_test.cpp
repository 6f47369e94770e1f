/*
 * Dresses a skeleton through GameData and checks the result in slot alpha, in pixels read from the
 * screen and in the texture cache. SetUp writes the atlas, the skeleton and the dress pictures to
 * the temp directory and shows the skeleton at (320, 480), which puts each part's centre on a
 * known pixel. A test dresses the model, draws, and only then reads colours, since a pixel shows
 * the last drawn frame. Pictures are looked up as index_part.png, with index.png as the short name
 * for part 1.
 */
#include "DataTestUtil.h"

#include "AppFramework/TomzelLibrary/spine/SpineUtils.h"
#include "depends/component/data/GameData.h"

#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/TextureCache.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "support/GLTest.h"

#include <filesystem>
#include <fstream>

namespace {

using engine::Color4B;
using enginetest::colorNear;

const Color4B kRed(255, 0, 0, 255), kBlue(0, 0, 255, 255), kYellow(255, 255, 0, 255), kGreen(0, 255, 0, 255);

const char* const kAtlas =
    R"({"pages": [{"image": "model.png", "minFilter": "Nearest", "magFilter": "Nearest",
  "regions": [{"name": "red", "x": 0, "y": 0, "width": 8, "height": 8}]}]})";

// Three 100 x 100 red parts of "top" (top_1 at the origin, top_2 200 to the right, top_4 200 to the left; no
// top_3, so the walk stops before top_4) and a "skirt_1" slot that shows nothing.
const char* const kSkeleton = R"({
  "bones": [{"name": "root"}, {"name": "right", "parent": "root", "x": 200},
            {"name": "left", "parent": "root", "x": -200}],
  "slots": [{"name": "top_1", "bone": "root", "attachment": "top_1"},
            {"name": "top_2", "bone": "right", "attachment": "top_2"},
            {"name": "top_4", "bone": "left", "attachment": "top_4"},
            {"name": "skirt_1", "bone": "root"}],
  "skins": [{"name": "default", "attachments": [
      {"slot": "top_1", "name": "top_1", "path": "red", "width": 100, "height": 100},
      {"slot": "top_2", "name": "top_2", "path": "red", "width": 100, "height": 100},
      {"slot": "top_4", "name": "top_4", "path": "red", "width": 100, "height": 100}]}]
})";

class GameDataSpineTest : public enginetest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // The picture has the size of the atlas region "red", 8 x 8 at (0, 0), so the region
        // covers the whole page and an undressed part is solid red.
        writeImage("model.png", 8, 8, kRed);
        std::ofstream(tempDir() + "/model.atlas") << kAtlas;
        std::ofstream(tempDir() + "/model.json") << kSkeleton;
        std::filesystem::create_directories(tempDir() + "/dress/top");
        std::filesystem::create_directories(tempDir() + "/dress/skirt");
        writeImage("dress/top/2.png", 8, 8, kBlue); // index 2: part 1 by the short name
        writeImage("dress/top/2_2.png", 8, 8, kYellow);
        // 3_1.png exists but holds text, which separates a picture that fails to decode from one
        // that is missing.
        datatest::writeFile(tempDir() + "/dress/top/3_1.png", "not a picture");
        writeImage("dress/top/3.png", 8, 8, kGreen);
        writeImage("dress/skirt/1.png", 8, 8, kBlue);
        // The skeleton and atlas are opened by bare name below, so the temp directory has to be on
        // the search path before createWithFile runs.
        engine::FileUtils::getInstance()->addSearchPath(tempDir(), true);
        skeleton = engine::SkeletonAnimation::createWithFile("model.json", "model.atlas", 1.0f);
        // A failed load ends SetUp here, before the null pointer is used.
        ASSERT_NE(skeleton, nullptr);
        skeleton->setPosition(320, 480);
        show(skeleton);
    }
    void TearDown() override {
        // SpineUtils keeps display textures behind static functions, so without this they would
        // outlive the fixture and reach the next test.
        SpineUtils::clearDisplayTexs();
        GLTest::TearDown();
    }

    float alpha(const char* slot) const { return skeleton->findSlot(slot)->color.a; }
    // Centres of top_1, top_2 and top_4 on screen.
    Color4B part1() const { return pixelAt(320, 480); }
    // The bone offsets give the x positions: 320 + 200 = 520 here and 320 - 200 = 120 for top_4.
    // Each point is 50 away from the edges of its 100 wide part.
    Color4B part2() const { return pixelAt(520, 480); }
    Color4B part4() const { return pixelAt(120, 480); }

    GameData data;
    // The type argument is ignored: one root serves each type, and GameData adds the rest, as in
    // "/top/2.png".
    GameData::FolderOf folderOf = [this](const std::string&) { return tempDir() + "/dress"; };
    engine::SkeletonAnimation* skeleton = nullptr;
};

TEST_F(GameDataSpineTest, DressingFromTheChosenIndicesShowsEachPartsImage) {
    skeleton->findSlot("top_1")->color.a = 0; // a hidden part shows again
    data.insertIndexData("top", 2);
    data.changedByIndexData(skeleton, folderOf);
    drawFrame();
    drawFrame();
    EXPECT_EQ(alpha("top_1"), 1.0f);
    EXPECT_TRUE(colorNear(part1(), kBlue));
    EXPECT_TRUE(colorNear(part2(), kYellow));
    EXPECT_TRUE(colorNear(part4(), kRed)); // beyond the gap at top_3
    EXPECT_TRUE(logs().contains("已经存在的位置信息：top   -   2"));
    EXPECT_TRUE(logs().contains("=================>:TYPE:top - IDX:2"));
}

TEST_F(GameDataSpineTest, PartsWithoutAnImageHideOnlyWhenAsked) {
    // No file in dress/top has index 0. With the last argument false the parts keep what they
    // show; with true their alpha drops to 0.
    data.changeClothesWithSpine(skeleton, "top", 0, folderOf, false);
    drawFrame();
    drawFrame();
    EXPECT_EQ(alpha("top_1"), 1.0f);
    EXPECT_TRUE(colorNear(part1(), kRed));

    data.changeClothesWithSpine(skeleton, "top", 0, folderOf, true);
    drawFrame();
    EXPECT_EQ(alpha("top_1"), 0.0f);
    EXPECT_EQ(alpha("top_2"), 0.0f);
    // Hiding walks the parts like dressing does and ends at the missing top_3, so top_4 stays
    // visible.
    EXPECT_EQ(alpha("top_4"), 1.0f);
    EXPECT_FALSE(colorNear(part1(), kRed));
    EXPECT_FALSE(colorNear(part2(), kRed));
    EXPECT_TRUE(colorNear(part4(), kRed));
}

TEST_F(GameDataSpineTest, AnImageThatDoesNotDecodeGivesWayToTheShortName) {
    data.changeClothesWithSpine(skeleton, "top", 3, folderOf, true);
    drawFrame();
    drawFrame();
    EXPECT_TRUE(colorNear(part1(), kGreen));
    EXPECT_EQ(alpha("top_2"), 0.0f); // no 3_2.png
}

TEST_F(GameDataSpineTest, ReplacedClothesLeaveTheTextureCache) {
    auto* cache = engine::Director::getInstance()->getTextureCache();
    const std::string blue = tempDir() + "/dress/top/2.png";
    data.changeClothesWithSpine(skeleton, "top", 2, folderOf, true);
    // Without this check, the null expected below could also mean that the picture was never
    // cached.
    ASSERT_NE(cache->getTextureForKey(blue), nullptr);
    data.changeClothesWithSpine(skeleton, "top", 3, folderOf, true);
    EXPECT_EQ(cache->getTextureForKey(blue), nullptr);
    EXPECT_NE(cache->getTextureForKey(tempDir() + "/dress/top/3.png"), nullptr);
}

TEST_F(GameDataSpineTest, AMissingModelSlotOrAttachmentChangesNothing) {
    data.changeClothesWithSpine(nullptr, "top", 2, folderOf, true);
    // The cast picks the overload: changedByIndexData also takes an armature, so a bare nullptr
    // would be ambiguous.
    data.changedByIndexData(static_cast<engine::SkeletonAnimation*>(nullptr), folderOf);
    EXPECT_TRUE(logs().contains("没有初始化dress界面的模特..."));

    data.changeClothesWithSpine(skeleton, "shoes", 1, folderOf, true);
    EXPECT_TRUE(logs().contains("the model has no slot shoes_1"));

    // 0.5 is neither the hidden 0 nor the shown 1, so a write of either value would be noticed.
    skeleton->findSlot("skirt_1")->color.a = 0.5f;
    data.changeClothesWithSpine(skeleton, "skirt", 1, folderOf, true);
    EXPECT_EQ(alpha("skirt_1"), 0.5f);
    EXPECT_EQ(skeleton->findSlot("skirt_1")->getAttachment(), nullptr);
    EXPECT_TRUE(logs().contains("skirt_1"));
    // dress/skirt/1.png exists, so it is the slot's missing attachment that stops the change, and
    // no texture may stay registered for the slot.
    EXPECT_EQ(SpineUtils::getDisplayTexture("skirt_1"), nullptr);

    drawFrame();
    drawFrame();
    EXPECT_TRUE(colorNear(part1(), kRed));
}

} // namespace
