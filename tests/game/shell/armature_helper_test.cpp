// The general helper's bone, skin and movement-sequence operations.
#include "ShellTest.h"

#include "Component/helper/AppHelper.h"

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureData.h"
#include "engine/scene/Sprite.h"

namespace {

using shelltest::ShellTest;

// "body" shows a red picture (or a blue one as display 1); "badge" shows nothing at first; "in" and "loop"
// are two short movements.
const char* const kDoll = R"({
  "frameRate": 60,
  "armatures": [{"name": "doll", "bones": [
      {"name": "body", "x": 40, "y": 20, "scaleX": 1.5, "scaleY": 2, "displays": [{"name": "red.png"}, {"name": "blue.png"}]},
      {"name": "badge", "parent": "body", "x": 10, "displayIndex": -1, "displays": [{"name": "blue.png"}]}
  ]}],
  "animations": [{"armature": "doll", "movements": [
      {"name": "in", "duration": 6, "loop": false, "bones": [{"name": "body", "frames": [{"frame": 0}, {"frame": 6}]}]},
      {"name": "loop", "duration": 6, "loop": true, "bones": [{"name": "body", "frames": [{"frame": 0}, {"frame": 6}]}]}
  ]}]})";

// Puts one live armature on the stage for each test. The pictures and the doll file are written
// first, then loaded, and the doll is shown at (320, 480) and stepped once, so tests work on bones
// that have already been through a frame. Tests call AppHelper on `doll` and read the result back
// through `bone` and `shown`.
class ArmatureHelperTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        writeImage("red.png", 20, 20, engine::Color4B(255, 0, 0, 255));
        writeImage("blue.png", 20, 20, engine::Color4B(0, 0, 255, 255));
        writeText("doll.ExportJson", kDoll);
        // A failed load ends SetUp here, and gtest then skips the test body, so no test runs with
        // a null `doll`.
        ASSERT_TRUE(engine::ArmatureDataManager::getInstance()->addArmatureFileInfo("doll.ExportJson"));
        doll = engine::Armature::create("doll");
        doll->setPosition(320, 480);
        show(doll);
        steps(1);
    }
    // The armature data sits in a singleton that would outlive the test. It is dropped before the
    // base class tears down, so the next SetUp loads the doll afresh.
    void TearDown() override {
        engine::ArmatureDataManager::destroyInstance();
        ShellTest::TearDown();
    }
    engine::Bone* bone(const char* name) const { return doll->getBone(name); }
    // Gives -1 while the bone shows nothing, otherwise an index into its "displays" list. The name
    // must be a bone of the doll, as the result of the lookup is not checked.
    int shown(const char* name) const { return bone(name)->getDisplayManager()->getCurrentDisplayIndex(); }
    engine::Armature* doll = nullptr;
};

TEST_F(ArmatureHelperTest, HideThenShowBringsDisplayZeroBackAtFullOpacity) {
    AppHelper::hideBone(doll, "body");
    EXPECT_EQ(shown("body"), -1);
    AppHelper::showBone(doll, "body");
    EXPECT_EQ(shown("body"), 0);
    ASSERT_NE(bone("body")->getDisplayRenderNode(), nullptr);
    EXPECT_EQ(bone("body")->getDisplayRenderNode()->getOpacity(), 255);
    // The badge starts at display -1 in kDoll, so showing must work without an earlier hide.
    AppHelper::showBone(doll, "badge");
    EXPECT_EQ(shown("badge"), 0);
    // An unknown bone is tolerated and does not log the armature message. The count of 2 below
    // comes from the two null armature calls alone.
    AppHelper::showBone(doll, "no_such_bone");
    AppHelper::showBone(nullptr, "body");
    AppHelper::hideBone(nullptr, "body");
    EXPECT_EQ(logs().count("Armature can not be nullptr!"), 2u);
}

TEST_F(ArmatureHelperTest, ChangingASkinKeepsTheSkinAndTakesTheSpritesFrame) {
    engine::Node* skin = bone("body")->getDisplayRenderNode();
    engine::Sprite* blue = engine::Sprite::create("blue.png");
    AppHelper::changeBoneSkin(doll, "body", blue);
    // The same node as before with a new texture: the sprite only lends its frame and does not
    // replace the bone's display node.
    EXPECT_EQ(bone("body")->getDisplayRenderNode(), skin);
    EXPECT_EQ(dynamic_cast<engine::Sprite*>(skin)->getTexture(), blue->getTexture());
    // A missing picture leaves display 0 as it was.
    AppHelper::changeBoneSkin(doll, "body", "no_such.png");
    EXPECT_EQ(dynamic_cast<engine::Sprite*>(skin)->getTexture(), blue->getTexture());
    EXPECT_EQ(shown("body"), 0);
    // A null armature is reported as a log line and the call returns, so the test can go on to
    // read the log.
    AppHelper::changeBoneSkin(nullptr, "body", blue);
    EXPECT_TRUE(logs().contains("Assert failed: The Armature is nullptr"));
}

TEST_F(ArmatureHelperTest, SkinsWithScaleAndBlendFunctions) {
    auto* mark = engine::Node::create();
    AppHelper::changeSkinWithScale(doll, "body", mark, 0.5f);
    // The position equals the body's own 40, 20 from kDoll times the scale 0.5. Unlike
    // changeBoneSkin, this call makes the given node itself the display.
    EXPECT_EQ(mark->getPosition(), engine::Vec2(20, 10));
    EXPECT_EQ(bone("body")->getDisplayRenderNode(), mark);
    AppHelper::setBonesBlendFuncAlpha(doll);
    // Covers both bones, including the badge, which shows nothing at this point. The expected pair
    // is the premultiplied one, although the helper's name says only alpha.
    for (engine::Bone* b : doll->getBones()) {
        EXPECT_TRUE(b->hasBlendFunc());
        EXPECT_EQ(b->getBlendFunc().src, engine::BlendFunc::ALPHA_PREMULTIPLIED.src);
        EXPECT_EQ(b->getBlendFunc().dst, engine::BlendFunc::ALPHA_PREMULTIPLIED.dst);
    }
}

TEST_F(ArmatureHelperTest, ABoneTouchNodeLiesOverTheBone) {
    int taps = 0;
    AppHelper::addBoneEvent(scene(), doll, "body", [&](const AppHelper::_EventParams& e) {
        // The callback sees the other phases of a touch too, so only the end is counted and one
        // tap gives 1.
        if (e.isTouchEnded()) ++taps;
    });
    // The touch node is a child of the given parent and is found by the bone's name. Its size is
    // the picture's 20 x 20 and its scale the body's 1.5 and 2, so it covers 30 x 40.
    engine::Node* target = scene()->getChildByName("body");
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->getContentSize(), engine::Size(20, 20));
    EXPECT_FLOAT_EQ(target->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(target->getScaleY(), 2.0f);
    steps(1);
    engine::Vec2 at = target->getPosition();
    tap(at.x, at.y);
    EXPECT_EQ(taps, 1);
    AppHelper::addBoneEvent(scene(), doll, "missing", nullptr);
    EXPECT_TRUE(logs().contains("Assert failed: The Bone is nullptr"));
    // The point that just hit the touch node does not count as inside the bone here, so the two
    // ways of testing a touch are not interchangeable.
    EXPECT_FALSE(AppHelper::isTouchInBone(bone("body"), at));
}

TEST_F(ArmatureHelperTest, SequencesPlayTheirMovementsInTurn) {
    // The names are played in the order given, and "SequenceEnd" closes the list; it is not a
    // movement of the doll.
    AppHelper::sequenceAniamtions(doll, "in", "loop", "SequenceEnd");
    EXPECT_EQ(doll->getAnimation()->getCurrentMovementID(), "in");
    steps(20);
    EXPECT_EQ(doll->getAnimation()->getCurrentMovementID(), "loop");
    EXPECT_TRUE(logs().contains("loop = loop, t = 0, size = 0")) << "the sequence ends at the last start";
    // Matches the form of the sequence's log lines, such as "loop = loop, t = 0, size = 0". The
    // movement repeats after 6 frames, so a callback still attached would add lines during the
    // next 30 steps.
    size_t lines = logs().count(" = ");
    steps(30);
    EXPECT_EQ(logs().count(" = "), lines) << "no callback after the sequence ended";
    EXPECT_TRUE(doll->getAnimation()->isPlaying()) << "the last movement plays on";
}

} // namespace
