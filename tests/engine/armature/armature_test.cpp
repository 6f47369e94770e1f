/*
 * Loads a small armature from JSON and checks its bones through screen pixels, transforms, events
 * and the log. The fixture writes the pictures and the file and adds it to the data manager;
 * make() then builds the "hand" armature at (320, 480) from that data. The tests change displays
 * or play movements, step the director and compare the result. Movements run at 24 frames a second
 * and the director at 60 steps, so 5 steps are 2 animation frames. Later tests add further files
 * for bad input, lookup of pictures and nested displays.
 */
#include "engine/animation/anim_fixtures.h"

#include "engine/actions/ActionInterval.h"
#include "engine/armature/Armature.h"
#include "engine/director/Director.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/SpriteFrame.h"

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

using namespace engine;
using namespace animtest;
using enginetest::colorNear;

namespace {

// "base" shows a red or a green 40x40 picture; "arm" (100 to the right) a blue one; "tip" (50 further along
// the arm) nothing at first. "wave" turns the arm 90 degrees clockwise in 24 frames (one second) with an
// event half way; "spin" loops over 12 frames.
const char* const kArmature = R"({
  "frameRate": 24,
  "armatures": [{"name": "hand", "bones": [
      {"name": "base", "z": 0, "displays": [{"name": "red.png"}, {"name": "green.png"}]},
      {"name": "arm", "parent": "base", "x": 100, "z": 1, "displays": [{"name": "blue.png"}]},
      {"name": "tip", "parent": "arm", "x": 50, "scaleX": 2, "displayIndex": -1, "displays": [{"name": "green.png"}]}
  ]}],
  "animations": [{"armature": "hand", "movements": [
      {"name": "wave", "duration": 24, "loop": false, "bones": [
          {"name": "arm", "frames": [{"frame": 0, "rotation": 0}, {"frame": 12, "rotation": 45, "event": "mid"},
                                     {"frame": 24, "rotation": 90}]}]},
      {"name": "spin", "duration": 12, "loop": true, "bones": [
          {"name": "tip", "frames": [{"frame": 0, "display": 0}, {"frame": 12}]}]}
  ]}]})";

// Records what the armature hands a custom display.
class Probe : public Node {
public:
    // The node is handed to the autorelease pool, so the caller has nothing to release.
    static Probe* create() {
        auto* p = new Probe();
        p->init();
        p->autorelease();
        return p;
    }
    // Counts every call but keeps the last matrix that was not null. The call is passed on to Node
    // because the test also reads the probe's world transform, which depends on it.
    void setAdditionalTransform(const Mat4* m) override {
        ++calls;
        if (m) last = *m;
        Node::setAdditionalTransform(m);
    }
    int calls = 0;
    Mat4 last;
};

class ArmatureTest : public AnimFileTest {
protected:
    // The pictures and the JSON text have to be on disk before the file is added and armatures are
    // made from it.
    void SetUp() override {
        AnimFileTest::SetUp();
        ASSERT_TRUE(writeSolidPng(path("red.png"), 40, 40, kRed));
        ASSERT_TRUE(writeSolidPng(path("green.png"), 40, 40, kGreen));
        ASSERT_TRUE(writeSolidPng(path("blue.png"), 40, 40, kBlue));
        write("hand.ExportJson", kArmature);
        ASSERT_TRUE(ArmatureDataManager::getInstance()->addArmatureFileInfo("hand.ExportJson"));
    }
    // The manager goes first, while the search path is still set, so that no armature data reaches
    // the next test.
    void TearDown() override {
        ArmatureDataManager::destroyInstance();
        AnimFileTest::TearDown();
    }
    // Bone offsets add up from here: the base is drawn at x 320, the arm at 420 and the tip, once
    // it has a display, at 470, all at y 480.
    Armature* make() {
        Armature* a = Armature::create("hand");
        a->setPosition(320, 480);
        show(a);
        return a;
    }
};

TEST_F(ArmatureTest, DisplayIndexChangesWhatIsDrawn) {
    Armature* a = make();
    Bone* base = a->getBone("base");
    ASSERT_NE(base, nullptr);
    drawFrame();
    EXPECT_TRUE(colorNear(pixelAt(320, 480), kRed));
    EXPECT_TRUE(colorNear(pixelAt(420, 480), kBlue));
    EXPECT_TRUE(colorNear(pixelAt(470, 480), kBlack)); // the tip shows nothing

    base->changeDisplayWithIndex(1, true);
    drawFrame();
    EXPECT_TRUE(colorNear(pixelAt(320, 480), kGreen));
    // Index -1 means no display: the bone stays, but its render node is null and the background
    // shows.
    base->changeDisplayWithIndex(-1, true);
    drawFrame();
    EXPECT_TRUE(colorNear(pixelAt(320, 480), kBlack));
    EXPECT_EQ(base->getDisplayRenderNode(), nullptr);
    base->changeDisplayWithIndex(0, true);
    drawFrame();
    EXPECT_TRUE(colorNear(pixelAt(320, 480), kRed));
    EXPECT_EQ(base->getDisplayManager()->getCurrentDisplayIndex(), 0);

    // The tip's display is a skin twice as wide as its picture.
    a->getBone("tip")->changeDisplayWithIndex(0, true);
    drawFrame();
    // The bone's scaleX of 2 makes the 40 wide picture 80 wide, from 430 to 510. The first point,
    // 505, is inside and the second, 515, is outside; unscaled, the picture would end at 490.
    EXPECT_TRUE(colorNear(pixelAt(470 + 35, 480), kGreen));
    EXPECT_TRUE(colorNear(pixelAt(470 + 45, 480), kBlack));

    // Out of range: logged and ignored.
    base->changeDisplayWithIndex(5, true);
    EXPECT_TRUE(logs().contains("Bone base has no display 5"));
    EXPECT_EQ(base->getDisplayManager()->getCurrentDisplayIndex(), 0);
}

TEST_F(ArmatureTest, DisplaysTakeOpacityBlendAndNewSpriteFrames) {
    Armature* a = make();
    Bone* base = a->getBone("base");
    auto* skin = dynamic_cast<Skin*>(base->getDisplayRenderNode());
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(base->getDisplayRenderNodeType(), DisplayType::Sprite);
    // The blend function is set on the bone, not on one picture. The current skin has it at once,
    // and the green one must have it when it becomes the display.
    base->setBlendFunc(BlendFunc::ALPHA_PREMULTIPLIED);
    EXPECT_EQ(skin->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);
    auto* green =
        dynamic_cast<Skin*>(base->getDisplayManager()->getDecorativeDisplayByIndex(1)->getDisplay());
    base->changeDisplayWithIndex(1, true);
    EXPECT_EQ(green->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);
    base->changeDisplayWithIndex(0, true);

    // Opacity is tested at both levels. The skin's own 0 hides it; after it is back at 255, the
    // armature's 128 comes down to the skin and gives red 255 * 128 / 255 = 128 over black. The
    // tolerance of 3 allows for rounding.
    skin->setOpacity(0);
    drawFrame();
    EXPECT_TRUE(colorNear(pixelAt(320, 480), kBlack));
    skin->setOpacity(255);
    a->setOpacity(128);
    drawFrame();
    EXPECT_TRUE(colorNear(pixelAt(320, 480), Color4B(128, 0, 0, 255), 3));
    a->setOpacity(255);

    // A skin takes another picture through its sprite frame.
    Sprite* blue = Sprite::create("blue.png");
    ASSERT_NE(blue, nullptr);
    // The skin object stays the bone's display; its picture alone changes.
    skin->setSpriteFrame(blue->getSpriteFrame());
    drawFrame();
    EXPECT_TRUE(colorNear(pixelAt(320, 480), kBlue));
}

TEST_F(ArmatureTest, CustomDisplayReceivesTheBonesTransformOnEveryUpdate) {
    Armature* a = make();
    Bone* arm = a->getBone("arm");
    Probe* probe = Probe::create();
    // Index 0 already holds the arm's blue picture. After the change to that index the probe has
    // taken its place.
    arm->addDisplay(probe, 0);
    arm->changeDisplayWithIndex(0, true);
    EXPECT_EQ(arm->getDisplayRenderNode(), probe);
    EXPECT_EQ(arm->getDisplayRenderNodeType(), DisplayType::Custom);
    // The probe is not in the node tree. The bone hands it its transform instead, which is why the
    // calls are counted.
    EXPECT_EQ(probe->getParent(), nullptr);
    drawFrame();
    int before = probe->calls;
    EXPECT_GT(before, 0);
    EXPECT_EQ(probe->last, arm->getNodeToArmatureTransform());
    // Elements 12 to 14 of the column-major matrix are the translation, so this is the arm's x of
    // 100 from the base.
    EXPECT_FLOAT_EQ(probe->last.m[12], 100);
    Director::getInstance()->step(3);
    // At least one call per step is required, even though no movement is playing and the transform
    // stays the same.
    EXPECT_GE(probe->calls, before + 3);

    a->getAnimation()->play("wave");
    // One step to start and 60 for the second that the 24 frames take. The movement does not loop,
    // so the arm stays at its last key.
    Director::getInstance()->step(61);
    // Turned 90 degrees clockwise: x axis (0, -1).
    EXPECT_NEAR(probe->last.m[0], 0, 1e-4);
    EXPECT_NEAR(probe->last.m[1], -1, 1e-4);
    EXPECT_EQ(probe->last, arm->getNodeToArmatureTransform());
    // Its world space is the armature's: the placement is the bone's, not doubled.
    EXPECT_NEAR(probe->getNodeToWorldTransform().m[12], 100, 1e-3);

    // A plain sprite as a custom display is drawn where the bone is.
    Sprite* sprite = Sprite::create("green.png");
    a->getBone("base")->addDisplay(sprite, 0);
    a->getBone("base")->changeDisplayWithIndex(0, true);
    drawFrame();
    EXPECT_TRUE(colorNear(pixelAt(320, 480), kGreen));
}

TEST_F(ArmatureTest, BoneDataWorldInfoAndTransformsFollowTheMovement) {
    Armature* a = make();
    a->setScale(2);
    Bone* tip = a->getBone("tip");
    ASSERT_NE(tip, nullptr);
    EXPECT_FLOAT_EQ(tip->getBoneData()->x, 50);
    EXPECT_FLOAT_EQ(tip->getBoneData()->scaleX, 2);
    // Bone data is relative to the parent, world info to the armature: 100 for the arm plus 50 for
    // the tip. The armature's scale of 2 is not part of it.
    EXPECT_FLOAT_EQ(tip->getWorldInfo()->x, 150);
    EXPECT_FLOAT_EQ(tip->getWorldInfo()->y, 0);
    EXPECT_EQ(tip->getParentBone(), a->getBone("arm"));
    EXPECT_EQ(tip->getArmature(), a);
    EXPECT_EQ(a->getBoneDic().size(), 3u);
    EXPECT_EQ(a->getBone("missing"), nullptr);

    a->getAnimation()->play("wave");
    drawFrame();
    Director::getInstance()->step(60);
    // The arm turns about its own origin at (100, 0), which takes the tip's offset from (50, 0) to
    // (0, -50) and the tip itself to (100, -50).
    EXPECT_NEAR(tip->getWorldInfo()->x, 100, 1e-3);
    EXPECT_NEAR(tip->getWorldInfo()->y, -50, 1e-3);
    // Armature space to world space: scaled by 2 around (320, 480).
    Vec2 world = a->convertToWorldSpace(Vec2(tip->getWorldInfo()->x, tip->getWorldInfo()->y));
    // 320 + 2 * 100 = 520 and 480 - 2 * 50 = 380. Converting the tip's own origin must lead to the
    // same point.
    EXPECT_NEAR(world.x, 520, 1e-3);
    EXPECT_NEAR(world.y, 380, 1e-3);
    Vec2 boneOrigin = tip->convertToWorldSpace(Vec2::ZERO);
    EXPECT_NEAR(boneOrigin.x, 520, 1e-3);
    EXPECT_NEAR(boneOrigin.y, 380, 1e-3);
    // A skin's world conversion goes through its bone and the armature.
    auto* blue = dynamic_cast<Skin*>(a->getBone("arm")->getDisplayRenderNode());
    ASSERT_NE(blue, nullptr);
    // A skin's local space starts at the corner of its picture, so (20, 20) is the middle of the
    // 40x40 image. That lies on the arm's origin, (100, 0) in the armature, and gives 320 + 200
    // and 480.
    Vec2 centre = blue->convertToWorldSpace(Vec2(20, 20));
    EXPECT_NEAR(centre.x, 520, 1e-3);
    EXPECT_NEAR(centre.y, 480, 1e-3);
    EXPECT_TRUE(colorNear(pixelAt(520, 480), kBlue));
}

TEST_F(ArmatureTest, MovementAndFrameEventsArriveAndCallbacksMayPlayOn) {
    Armature* a = make();
    std::vector<std::string> events;
    ArmatureAnimation* anim = a->getAnimation();
    // Events are recorded as text with the type as its number: the checks below expect 0 for a
    // start, 1 for the end of a movement and 2 for a finished loop.
    anim->setMovementEventCallFunc([&](Armature* arm, MovementEventType type, const std::string& name) {
        EXPECT_EQ(arm, a);
        events.push_back(name + ":" + std::to_string(static_cast<int>(type)));
        // Plays another movement from inside the report that the first has ended, so the animation
        // has to cope with its current movement changing during the call.
        if (name == "wave" && type == MovementEventType::COMPLETE) arm->getAnimation()->play("spin");
    });
    anim->setFrameEventCallFunc([&](Bone* bone, const std::string& name, int origin, int) {
        // The third argument is the frame at which the event is keyed, 12 here, whatever frame the
        // update has reached.
        events.push_back(bone->getName() + "/" + name + "@" + std::to_string(origin));
    });
    anim->play("wave");
    EXPECT_EQ(anim->getCurrentMovementID(), "wave");
    drawFrame();
    // 35 steps are 35 * 24 / 60 = 14 animation frames: past the event at 12, short of the end at
    // 24.
    Director::getInstance()->step(35);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], "wave:0");
    EXPECT_EQ(events[1], "arm/mid@12");
    // The movement ends here and the callback has already called play("spin"), yet there are just
    // three events so far.
    Director::getInstance()->step(25);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[2], "wave:1");
    // The start of a movement is reported with the first update after play().
    Director::getInstance()->step(1);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[3], "spin:0");
    EXPECT_EQ(anim->getCurrentMovementID(), "spin");
    EXPECT_TRUE(anim->isPlaying());
    // The loop reports each cycle (12 frames = half a second) and keys the tip's display.
    Director::getInstance()->step(60);
    EXPECT_EQ(events.back(), "spin:2");
    EXPECT_NE(a->getBone("tip")->getDisplayRenderNode(), nullptr);
    // Removing the callback stops the reports.
    anim->setMovementEventCallFunc(nullptr);
    size_t n = events.size();
    Director::getInstance()->step(60);
    EXPECT_EQ(events.size(), n);

    // An unknown name is logged and leaves the current movement in place.
    anim->play("nope");
    EXPECT_TRUE(logs().contains("Movement not found: nope"));
    EXPECT_EQ(anim->getCurrentMovementID(), "spin");
}

TEST_F(ArmatureTest, DisplaysRunActionsOnlyBetweenEnterAndExit) {
    Armature* a = make();
    Node* skin = a->getBone("base")->getDisplayRenderNode();
    ASSERT_NE(skin, nullptr);
    // The armature draws its displays without entering them. An action run on one is therefore
    // held: 40 steps would be enough for the fade of 30, but the opacity does not move.
    EXPECT_FALSE(skin->isRunning());
    skin->runAction(FadeTo::create(0.5f, 0));
    drawFrame();
    Director::getInstance()->step(40);
    EXPECT_EQ(skin->getOpacity(), 255);
    // Entering the skin by hand lets the waiting fade run, so it was kept and not dropped.
    skin->onEnter();
    Director::getInstance()->step(40);
    EXPECT_EQ(skin->getOpacity(), 0);
    skin->onExit();
    // Back to full opacity, so that any progress of the second fade after onExit() would show.
    skin->setOpacity(255);
    skin->runAction(FadeTo::create(0.5f, 0));
    Director::getInstance()->step(40);
    EXPECT_EQ(skin->getOpacity(), 255);
}

TEST_F(ArmatureTest, DataManagerAddsAndRemovesFilesAndBadInputIsLogged) {
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    EXPECT_TRUE(manager->isFileAdded("hand.ExportJson"));
    Armature* shown = make();
    // Removed while an armature made from it is on the screen.
    manager->removeArmatureFileInfo("hand.ExportJson");
    EXPECT_EQ(manager->getArmatureData("hand"), nullptr);
    // An armature already made keeps its data.
    drawFrame();
    EXPECT_TRUE(colorNear(pixelAt(320, 480), kRed));
    EXPECT_EQ(shown->getBone("arm")->getBoneData()->x, 100);

    // An unknown name still gives an armature, but one without bones, and callers can go on using
    // it. createWithFile() differs: it returns null when its file cannot be loaded.
    Armature* empty = Armature::create("hand");
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->getBoneDic().empty());
    EXPECT_TRUE(logs().contains("Armature hand not found"));
    empty->getAnimation()->play("wave");
    EXPECT_TRUE(logs().contains("Movement not found: wave"));

    // Four ways to be malformed: text cut off in the middle of the JSON, an empty list of
    // armatures, a bone whose parent does not exist and a display type that is not known.
    write("cut.ExportJson", std::string(kArmature).substr(0, 200));
    write("noarm.ExportJson", R"({"armatures": []})");
    write("orphan.ExportJson", R"({"armatures": [{"name": "x", "bones": [{"name": "a", "parent": "b"}]}]})");
    write("badtype.ExportJson",
          R"({"armatures": [{"name": "x", "bones": [{"name": "a", "displays": [{"type": "mesh"}]}]}]})");
    for (const char* name :
         {"cut.ExportJson", "noarm.ExportJson", "orphan.ExportJson", "badtype.ExportJson"}) {
        // Each file has to produce its own message.
        logs().clear();
        EXPECT_FALSE(manager->addArmatureFileInfo(name)) << name;
        EXPECT_TRUE(logs().contains("Malformed armature file")) << name;
        EXPECT_FALSE(manager->isFileAdded(name));
    }
    EXPECT_EQ(Armature::createWithFile("cut.ExportJson", "hand"), nullptr);
    // The file was removed above, so the three bones show that createWithFile() adds it again by
    // itself.
    Armature* byFile = Armature::createWithFile("hand.ExportJson", "hand");
    ASSERT_NE(byFile, nullptr);
    EXPECT_EQ(byFile->getBoneDic().size(), 3u);
    EXPECT_FALSE(manager->addArmatureFileInfo("missing.ExportJson"));
    EXPECT_TRUE(logs().contains("Armature file not found: missing.ExportJson"));
    // Two of the malformed files define an armature "x"; nothing of a file that fails may stay in
    // the manager.
    EXPECT_EQ(manager->getArmatureData("x"), nullptr);

    // Display files are looked up next to the armature file first.
    std::filesystem::create_directories(path("anim/near"));
    // pic.png exists in this folder and not at the root of the search path, so a skin with a
    // texture proves where it was found. The skin alone would not, as the missing image below
    // shows.
    ASSERT_TRUE(writeSolidPng(path("anim/near/pic.png"), 40, 40, kGreen));
    write(
        "anim/near/near.ExportJson",
        R"({"armatures": [{"name": "near", "bones": [{"name": "b", "displays": [{"name": "pic.png"}]}]}]})");
    ASSERT_TRUE(manager->addArmatureFileInfo("anim/near/near.ExportJson"));
    Armature* near = Armature::create("near");
    ASSERT_NE(near, nullptr);
    auto* nearSkin = dynamic_cast<Skin*>(near->getBone("b")->getDisplayRenderNode());
    ASSERT_NE(nearSkin, nullptr);
    EXPECT_NE(nearSkin->getTexture(), nullptr);

    // A missing image gives an empty skin, so the bone can still be re-skinned.
    write("noimage.ExportJson",
          R"({"armatures": [{"name": "n", "bones": [{"name": "b", "displays": [{"name": "gone.png"}]}]}]})");
    // A missing picture does not make the file malformed: adding it succeeds.
    ASSERT_TRUE(manager->addArmatureFileInfo("noimage.ExportJson"));
    Armature* n = Armature::create("n");
    auto* skin = dynamic_cast<Skin*>(n->getBone("b")->getDisplayRenderNode());
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->getTexture(), nullptr);
    EXPECT_TRUE(logs().contains("display image gone.png cannot be loaded"));
}

TEST_F(ArmatureTest, ParticleAndNestedArmatureDisplaysAreUpdatedByTheArmature) {
    write("dots.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>maxParticles</key><integer>50</integer><key>life</key><real>5</real>
  <key>emissionRate</key><real>60</real><key>startSize</key><real>4</real>
</dict></plist>)");
    // The inner bone names "hand" as its display, an armature that SetUp() has already added to
    // the manager.
    write("outer.ExportJson", R"({"armatures": [{"name": "outer", "bones": [
        {"name": "fx", "x": 10, "y": 20, "displays": [{"type": "particle", "name": "dots.plist"}]},
        {"name": "inner", "x": -200, "displays": [{"type": "armature", "name": "hand"}]}]}]})");
    ASSERT_TRUE(ArmatureDataManager::getInstance()->addArmatureFileInfo("outer.ExportJson"));
    Armature* outer = Armature::create("outer");
    outer->setPosition(320, 480);
    show(outer);
    auto* particles = dynamic_cast<ParticleSystem*>(outer->getBone("fx")->getDisplayRenderNode());
    ASSERT_NE(particles, nullptr);
    EXPECT_EQ(outer->getBone("fx")->getDisplayRenderNodeType(), DisplayType::Particle);
    drawFrame();
    Director::getInstance()->step(30);
    // Half a second at 60 particles a second gives about 30. With a life of 5 s none has died, and
    // the limit of 50 is not reached.
    EXPECT_GT(particles->getParticleCount(), 20);
    // The particle system has not been entered, so the particles come from updates by the
    // armature. It also takes the bone's place as its position.
    EXPECT_FALSE(particles->isRunning());
    EXPECT_FLOAT_EQ(particles->getPositionX(), 10);
    EXPECT_FLOAT_EQ(particles->getPositionY(), 20);

    Armature* inner = outer->getBone("inner")->getChildArmature();
    ASSERT_NE(inner, nullptr);
    // The link goes both ways: the bone knows its child armature and that armature knows the bone.
    EXPECT_EQ(inner->getParentBone(), outer->getBone("inner"));
    // The nested hand's base picture sits 200 to the left of the outer armature.
    EXPECT_TRUE(colorNear(pixelAt(120, 480), kRed));
    EXPECT_TRUE(colorNear(pixelAt(220, 480), kBlue));
}

} // namespace
