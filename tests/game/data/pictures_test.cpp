// The parts of the run state and the record store that draw: dressing an armature from the chosen
// indices, and the make-up picture rendered from the armature's bones.
#include "DataTestUtil.h"

#include "data/RoleManager.h"
#include "depends/component/data/GameData.h"

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureData.h"
#include "engine/base/Clock.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Sprite.h"
#include "support/GLTest.h"

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Builds an armature from files written at run time and puts it on screen. The tests change it
// through GameData or render it through a local RoleManager, then look at the bones' displays or
// at the files written.
class PicturesTest : public enginetest::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        // The returned paths are pasted into the armature file below, so the pictures have to be
        // written first.
        blank = writeImage("blank.png", 8, 8, engine::Color4B(255, 255, 255, 255));
        red = writeImage("red.png", 20, 20, engine::Color4B(255, 0, 0, 255));
        fs::create_directories(tempDir() + "/dress/top");
        // The sizes differ on purpose: 30 x 40 and 50 x 60 against the 8 x 8 of blank.png let
        // displaySize tell which file a bone shows.
        writeImage("dress/top/2.png", 30, 40, engine::Color4B(0, 0, 255, 255));
        writeImage("dress/top/2_2.png", 50, 60, engine::Color4B(0, 255, 0, 255));
        // Bones top_1 and top_2 (no top_3), and lip_1 showing the red picture at the armature's origin.
        datatest::writeFile(tempDir() + "/model.ExportJson", R"({"armatures": [{"name": "model", "bones": [
            {"name": "top_1", "displays": [{"name": ")" + blank + R"("}]},
            {"name": "top_2", "displays": [{"name": ")" + blank + R"("}]},
            {"name": "lip_1", "displays": [{"name": ")" + red + R"("}]}]}]})");
        ASSERT_TRUE(
            engine::ArmatureDataManager::getInstance()->addArmatureFileInfo(tempDir() + "/model.ExportJson"));
        model = engine::Armature::create("model");
        show(model);
    }
    void TearDown() override {
        // The manager is a singleton, so the armature named "model" would otherwise still be
        // registered when the next test loads its own.
        engine::ArmatureDataManager::destroyInstance();
        GLTest::TearDown();
    }
    // An index of -1 means that the bone shows nothing.
    int displayIndex(const char* bone) {
        return model->getBone(bone)->getDisplayManager()->getCurrentDisplayIndex();
    }
    engine::Size displaySize(const char* bone) {
        // The cast gives null for a missing node or one that is no sprite. The result is then an
        // empty size, so the comparison fails instead of the test crashing.
        auto* sprite = dynamic_cast<engine::Sprite*>(model->getBone(bone)->getDisplayRenderNode());
        return sprite && sprite->getTexture() ? sprite->getTexture()->getContentSizeInPixels()
                                              : engine::Size();
    }
    GameData::FolderOf folder() {
        return [this](const std::string&) { return tempDir() + "/dress"; };
    }
    std::string writable() { return engine::FileUtils::getInstance()->getWritablePath(); }

    std::string blank, red;
    engine::Armature* model = nullptr;
    GameData data;
};

TEST_F(PicturesTest, DressingShowsTheIndexImagesAndHidesBonesWithoutOne) {
    // No file in dress/top has index 0, so with hiding on both bones go dark.
    data.changeClothes(model, "top", 0, folder(), true);
    EXPECT_EQ(displayIndex("top_1"), -1);
    EXPECT_EQ(displayIndex("top_2"), -1);

    // Bone 1 falls back to "2.png", bone 2 takes "2_2.png".
    data.insertIndexData("top", 2);
    data.changedByIndexData(model, folder());
    // The call before left the bone at -1, so dressing has to show it again as well as swap its
    // picture.
    EXPECT_EQ(displayIndex("top_1"), 0);
    EXPECT_EQ(displaySize("top_1"), engine::Size(30, 40));
    EXPECT_EQ(displaySize("top_2"), engine::Size(50, 60));

    // Without hiding, a bone without an image keeps what it shows.
    data.changeClothes(model, "top", 7, folder(), false);
    EXPECT_EQ(displaySize("top_1"), engine::Size(30, 40));

    // Without a model the call only logs the message and returns.
    data.changeClothes(nullptr, "top", 1, folder(), true);
    EXPECT_TRUE(logs().contains("Assert failed: 没有初始化dress界面的模特..."));
}

TEST_F(PicturesTest, MakeupPictureIsRenderedFromTheBonesAndReplacesTheOldOneSafely) {
    RoleManager store;
    // The unknown bone name is passed over and does not stop lip_1 from being drawn.
    engine::Sprite* sprite = store.saveMakeup(model, engine::Size(64, 64), {"lip_1", "no_such_bone"}, 0, 32);
    ASSERT_NE(sprite, nullptr);
    std::string first = store.getMakeFileName();
    EXPECT_EQ(first, "make_render_" + std::to_string(engine::Clock::getInstance()->nowMillis()) + "_1.png");
    drawFrame(); // the picture is written at the next render
    auto* image = new engine::Image();
    ASSERT_TRUE(image->initWithImageFile(writable() + first));
    // The 20 x 20 red picture lies in the middle of the 64 x 64 canvas, so (32, 32) is red while
    // (2, 2) lies outside it and stays transparent.
    EXPECT_TRUE(enginetest::colorNear(imagePixel(image, 32, 32), engine::Color4B(255, 0, 0, 255)));
    EXPECT_EQ(imagePixel(image, 2, 2).a, 0);
    image->release();
    // This puts the first name into the record on disk, which is what protects its file in the
    // steps below.
    ASSERT_TRUE(store.saveModelsData());

    // The name is built from the clock's milliseconds, so the clock has to move for the second
    // picture to get a name of its own.
    engine::Clock::getInstance()->advance(1.0);
    store.saveMakeup(model, engine::Size(64, 64), {"lip_1"}, 0, 32);
    std::string second = store.getMakeFileName();
    EXPECT_NE(second, first);
    drawFrame();
    EXPECT_TRUE(fs::exists(writable() + second));
    // The old picture stays while the record on disk still names it.
    EXPECT_TRUE(fs::exists(writable() + first));
    // Only now does the record on disk name the second picture, so the first can be deleted. In
    // this order the record never points to a deleted file.
    ASSERT_TRUE(store.saveModelsData());
    EXPECT_FALSE(fs::exists(writable() + first));
    EXPECT_EQ(engine::FileUtils::getInstance()
                  ->getValueMapFromFile(writable() + "ModelInfoFile.txt")["1"]
                  .asValueMap()
                  .at("makeup_pic"),
              engine::Value(second));
}

TEST_F(PicturesTest, MakeupPictureThatCannotBeWrittenKeepsTheOldName) {
    RoleManager store;
    store.saveMakeup(model, engine::Size(32, 32), {"lip_1"}, 0, 16);
    drawFrame();
    std::string first = store.getMakeFileName();
    engine::Clock::getInstance()->advance(1.0);
    // A folder in the way of the next name makes its write fail.
    fs::create_directory(writable() + "make_render_" +
                         std::to_string(engine::Clock::getInstance()->nowMillis()) + "_1.png");
    store.saveMakeup(model, engine::Size(32, 32), {"lip_1"}, 0, 16);
    drawFrame();
    // The write happens while drawing, so its failure shows only after drawFrame(), and the name
    // has to be first again by then.
    EXPECT_EQ(store.getMakeFileName(), first);
    ASSERT_TRUE(store.saveModelsData());
    // The save must not count first as replaced, since the look still uses it.
    EXPECT_TRUE(fs::exists(writable() + first));
    // An empty canvas cannot be rendered, so the result is null.
    EXPECT_EQ(store.saveMakeup(model, engine::Size(0, 0), {"lip_1"}, 0, 0), nullptr);
}

} // namespace
