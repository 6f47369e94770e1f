/*
 * Checks a hand of five nails through simulated touches, node positions and drawn pixels. The
 * fixture shows a hand whose callback records taps in _taps, and a table of hand-worked nail
 * centres says where to touch and where the prompts should stand. An accepted tap does several
 * things together: it reaches the callback, marks the nail as entered, takes away its prompt and
 * switches the hand's taps off until setEventEnable(true) is called again. Further tests cover the
 * armature's skins, the ring, the decoration switch and the release of the armature data.
 */
#include "game/nail/NailPartsTest.h"

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureData.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"

#include <vector>

using engine::Vec2;

namespace nailtest {
namespace {

// Each finger's nail layer, and the centre of that layer (320, 480) worked out by hand through its scale,
// clockwise rotation and position: the tap prompt's place and a point that only this nail covers.
struct Finger {
    NailHand::FingerType type;
    float scaleX, scaleY, rotation;
    Vec2 position, centre;
};
// A layer turns about its bottom left corner, which stands at position. For finger 1 the scaled
// centre is (320 x 0.14, 480 x 0.135) = (44.8, 64.8); turned 24 degrees anticlockwise it becomes
// (14.57, 77.42), and adding (16.5, 491) gives (31.07, 568.42). Keep the rows in finger order,
// because tapFinger indexes them by finger - 1.
const Finger kFingers[] = {
    {NailHand::kFinger1, 0.14f, 0.135f, -24.0f, {16.5f, 491}, {31.07f, 568.42f}},
    {NailHand::kFinger2, 0.16f, 0.155f, -7.2f, {128, 708}, {169.47f, 788.23f}},
    {NailHand::kFinger3, 0.17f, 0.16f, 4.0f, {288, 763}, {347.62f, 835.82f}},
    {NailHand::kFinger4, 0.165f, 0.16f, 16.0f, {448, 697}, {519.92f, 756.27f}},
    {NailHand::kFinger5, 0.15f, 0.155f, 42.0f, {530, 385}, {615.45f, 408.17f}},
};

class NailHandTest : public NailPartsTest {
protected:
    // Uses EXPECT and a plain return because gtest's ASSERT macros need a function that returns
    // void; a failed create is reported and handed on as null.
    NailHand* shownHand() {
        NailHand* hand = NailHand::create();
        EXPECT_NE(hand, nullptr);
        if (!hand) return nullptr;
        hand->setNailTouchCallback([this](NailHand::FingerType finger, NailItem* nail) {
            _taps.push_back({finger, nail});
        });
        show(hand);
        steps(1);
        return hand;
    }
    // Takes fingers 1 to 5, as the enum counts them, not table indexes.
    void tapFinger(int finger) {
        tap(kFingers[finger - 1].centre.x, kFingers[finger - 1].centre.y);
        steps(1);
    }
    int promptCount(NailHand* hand) const {
        int n = 0;
        for (NailItem* nail : hand->allFingers())
            if (hand->getClickPrompt(nail)) ++n;
        return n;
    }
    struct Tap {
        NailHand::FingerType finger;
        NailItem* nail;
    };
    std::vector<Tap> _taps;
};

TEST_F(NailHandTest, FiveNailsSitOnTheFingersInFingerOrder) {
    NailHand* hand = shownHand();
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->getContentSize(), engine::Size(640, 960));
    std::vector<NailItem*> nails = hand->allFingers();
    ASSERT_EQ(nails.size(), 5u);
    for (const Finger& f : kFingers) {
        SCOPED_TRACE(f.type);
        NailItem* nail = hand->getFingerLayerByType(f.type);
        ASSERT_NE(nail, nullptr);
        // The finger types count from 1, so the list from allFingers holds finger 1 at index 0.
        EXPECT_EQ(nail, nails[f.type - 1]);
        EXPECT_EQ(nail->getParent(), hand);
        EXPECT_FLOAT_EQ(nail->getScaleX(), f.scaleX);
        EXPECT_FLOAT_EQ(nail->getScaleY(), f.scaleY);
        EXPECT_FLOAT_EQ(nail->getRotation(), f.rotation);
        EXPECT_EQ(nail->getPosition(), f.position);
    }
    // The none value and 6, one past the last finger, must give null and not a neighbouring nail.
    EXPECT_EQ(hand->getFingerLayerByType(NailHand::kFingerNone), nullptr);
    EXPECT_EQ(hand->getFingerLayerByType(static_cast<NailHand::FingerType>(6)), nullptr);
    // The nails draw over the hand picture.
    EXPECT_EQ(hand->getChildren().at(0), hand->getArmature());
}

TEST_F(NailHandTest, TheArmatureWearsTheHandAndShadowSkinsAndNoRing) {
    NailHand* hand = shownHand();
    engine::Armature* armature = hand->getArmature();
    ASSERT_NE(armature, nullptr);
    EXPECT_EQ(armature->getPosition(), Vec2(320, 350));
    for (const char* bone : {"hand", "shadow6", "ring_1"})
        EXPECT_NE(armature->getBone(bone), nullptr) << bone;
    auto* skin = dynamic_cast<engine::Sprite*>(armature->getBone("hand")->getDisplayRenderNode());
    ASSERT_NE(skin, nullptr);
    // The texture cache hands back the same object for the same file, so comparing pointers is
    // enough to tell which picture a skin shows.
    EXPECT_EQ(skin->getTexture(), texture("res-normal/content/Nail/model/hand.png"));
    skin = dynamic_cast<engine::Sprite*>(armature->getBone("shadow6")->getDisplayRenderNode());
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->getTexture(), texture("res-normal/content/Nail/model/shadow6.png"));
    // The ring bone exists but has nothing to display until setRing is called.
    EXPECT_EQ(armature->getBone("ring_1")->getDisplayRenderNode(), nullptr);
}

TEST_F(NailHandTest, ATapReachesTheSceneOnlyWhileTapsAreOnAndTurnsThemOff) {
    NailHand* hand = shownHand();
    hand->showClickPrompt();
    NailItem* third = hand->getFingerLayerByType(NailHand::kFinger3);

    tapFinger(3);
    // A refused tap must leave no trace: no callback, no entered mark, and the prompt still in
    // place.
    EXPECT_TRUE(_taps.empty()) << "taps start off";
    EXPECT_FALSE(third->getEnteredDesign());
    EXPECT_NE(hand->getClickPrompt(third), nullptr);

    hand->setEventEnable(true);
    tapFinger(3);
    ASSERT_EQ(_taps.size(), 1u);
    EXPECT_EQ(_taps[0].finger, NailHand::kFinger3);
    EXPECT_EQ(_taps[0].nail, third);
    EXPECT_TRUE(third->getEnteredDesign());
    EXPECT_EQ(hand->getClickPrompt(third), nullptr);
    // Only the tapped nail loses its prompt, so 5 - 1 = 4 remain.
    EXPECT_EQ(promptCount(hand), 4);
    EXPECT_FALSE(hand->isEventEnable());

    // The accepted tap has switched taps off, so this one is dropped and not queued; after taps
    // are switched on again, the next entry recorded is finger 5, not finger 2.
    tapFinger(2);
    EXPECT_EQ(_taps.size(), 1u) << "one tap at a time";
    hand->setEventEnable(true);
    tapFinger(5);
    ASSERT_EQ(_taps.size(), 2u);
    EXPECT_EQ(_taps[1].finger, NailHand::kFinger5);
}

// With no callback set the tap is not used up: the nail stays unentered, all five prompts stay and
// taps stay on. Setting null here replaces the recorder that shownHand installed.
TEST_F(NailHandTest, WithoutACallbackATapChangesNothing) {
    NailHand* hand = shownHand();
    hand->setNailTouchCallback(nullptr);
    hand->showClickPrompt();
    hand->setEventEnable(true);
    tapFinger(1);
    EXPECT_FALSE(hand->getFingerLayerByType(NailHand::kFinger1)->getEnteredDesign());
    EXPECT_EQ(promptCount(hand), 5);
    EXPECT_TRUE(hand->isEventEnable());
}

// One vertical touch path: the points moved per frame, the number of moves, and whether it should
// still count as a tap.
struct Stroke {
    const char* what;
    float step;
    int moves;
    bool tap;
};

class NailHandDragTest : public NailHandTest, public ::testing::WithParamInterface<Stroke> {};

// The limit applies to a single move and not to the total distance. Four moves of 5 points end 20
// points from the start and still count, while one move of 6 points does not.
TEST_P(NailHandDragTest, OnlyTouchesThatNeverJumpMoreThanFivePointsAreTaps) {
    NailHand* hand = shownHand();
    hand->setEventEnable(true);
    const Vec2 start = kFingers[2].centre;
    glView()->touchBeganAt(1, start);
    steps(1);
    Vec2 at = start;
    for (int i = 0; i < GetParam().moves; ++i) {
        at += Vec2(0, GetParam().step);
        glView()->touchMovedAt(1, at);
        steps(1);
    }
    glView()->touchEndedAt(1, at);
    steps(1);
    EXPECT_EQ(_taps.size(), GetParam().tap ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Strokes, NailHandDragTest,
                         ::testing::Values(Stroke{"one move of 6 points", 6, 1, false},
                                           Stroke{"four moves of 5 points", 5, 4, true},
                                           Stroke{"no move", 0, 0, true}),
                         enginetest::ByWhat());

TEST_F(NailHandTest, PromptsStandOnTheNailsCentresAndGoWithTheirDesign) {
    NailHand* hand = shownHand();
    hand->showClickPrompt();
    for (const Finger& f : kFingers) {
        engine::Node* prompt = hand->getClickPrompt(hand->getFingerLayerByType(f.type));
        ASSERT_NE(prompt, nullptr) << f.type;
        EXPECT_NEAR(prompt->getPosition().x, f.centre.x, 0.05f) << f.type;
        EXPECT_NEAR(prompt->getPosition().y, f.centre.y, 0.05f) << f.type;
        EXPECT_EQ(prompt->getParent(), hand);
    }
    // Counted with all five prompts present; both later uses of this number rely on that.
    const size_t children = hand->getChildren().size();
    hand->showClickPrompt();
    EXPECT_EQ(hand->getChildren().size(), children) << "nail 1 has its prompt: nothing added";

    hand->setClickPromptVisiable(false);
    for (NailItem* nail : hand->allFingers())
        EXPECT_FALSE(hand->getClickPrompt(nail)->isVisible());
    hand->setClickPromptVisiable(true);

    // Nails 1 and 3 designed and their prompts gone: the next call gives nail 1 a new one and stops at
    // nail 2, which still has its own.
    NailItem* first = hand->getFingerLayerByType(NailHand::kFinger1);
    NailItem* third = hand->getFingerLayerByType(NailHand::kFinger3);
    first->setEnteredDesign(true);
    third->setEnteredDesign(true);
    // Removes the prompts of entered nails only, so nails 2, 4 and 5 keep theirs and 5 - 2 = 3
    // remain.
    hand->removeClickPrompt();
    EXPECT_EQ(hand->getClickPrompt(first), nullptr);
    EXPECT_EQ(promptCount(hand), 3);
    // Nail 1 gets a prompt although it is still marked as entered: showing looks at whether a
    // prompt exists, not at the mark. Nail 3 gets none because the walk has already stopped at
    // nail 2.
    hand->showClickPrompt();
    EXPECT_NE(hand->getClickPrompt(first), nullptr);
    EXPECT_EQ(hand->getClickPrompt(third), nullptr);
    EXPECT_EQ(promptCount(hand), 4);

    // Every nail entered (apply to all): no prompt is left.
    for (NailItem* nail : hand->allFingers())
        nail->setEnteredDesign(true);
    hand->removeClickPrompt();
    EXPECT_EQ(promptCount(hand), 0);
    // The earlier count included five prompts, so five fewer children means that nothing but the
    // prompts was taken off the hand.
    EXPECT_EQ(hand->getChildren().size(), children - 5);
}

TEST_F(NailHandTest, EachPromptsPulsingRingStaysCentredOnItsNail) {
    NailHand* hand = shownHand();
    hand->showClickPrompt();
    // The tapping loop (30 frames) grows the ring from 0.8 to 1.15 and back; at every frame the ring's middle
    // stays on the prompt's point, the nail layer's centre.
    for (int frame = 0; frame < 30; frame += 3) {
        SCOPED_TRACE(frame);
        for (const Finger& f : kFingers) {
            engine::Node* prompt = hand->getClickPrompt(hand->getFingerLayerByType(f.type));
            ASSERT_NE(prompt, nullptr) << f.type;
            engine::Node* ring = prompt->getChildByName("hand");
            ASSERT_NE(ring, nullptr);
            // The ring's middle is taken through its own transform to the world and back into the
            // hand's space, so its current scale counts. A ring growing from a corner would drift
            // away from the centre here.
            const Vec2 middle = hand->convertToNodeSpace(ring->convertToWorldSpace(
                Vec2(ring->getContentSize().width / 2, ring->getContentSize().height / 2)));
            EXPECT_NEAR(middle.x, f.centre.x, 0.05f) << f.type << " at scale " << ring->getScale();
            EXPECT_NEAR(middle.y, f.centre.y, 0.05f) << f.type << " at scale " << ring->getScale();
        }
        steps(3);
    }
}

TEST_F(NailHandTest, TheRingComesOffAndGoesOnAgainWithANewPicture) {
    drawToScreen();
    image("ring_blue.png", 40, 40, engine::Color4B(0, 0, 255, 255));
    image("ring_green.png", 40, 40, engine::Color4B(0, 255, 0, 255));
    NailHand* hand = shownHand();
    // The armature at (320, 350), the hand bone (-33, 11.5) from it, the ring bone (-101, 270) from that.
    const Vec2 ring = hand->getBoneWorldPosition("ring_1");
    // The offsets add up to x = 320 - 33 - 101 = 186 and y = 350 + 11.5 + 270 = 631.5.
    EXPECT_NEAR(ring.x, 186, 0.01f);
    EXPECT_NEAR(ring.y, 631.5f, 0.01f);
    // A bone name the armature lacks gives the origin.
    EXPECT_EQ(hand->getBoneWorldPosition("thumb"), Vec2(0, 0));

    // Both checks read the pixels of the last drawn frame, so drawFrame has to come between a ring
    // change and its check.
    auto blue = [&] { return enginetest::colorNear(pixelAt(ring), engine::Color4B(0, 0, 255, 255), 8); };
    auto green = [&] { return enginetest::colorNear(pixelAt(ring), engine::Color4B(0, 255, 0, 255), 8); };
    drawFrame();
    EXPECT_FALSE(blue());
    hand->setRing(tempDir() + "/ring_blue.png");
    drawFrame();
    EXPECT_TRUE(blue());
    hand->hideRing();
    drawFrame();
    EXPECT_FALSE(blue());
    EXPECT_FALSE(green());
    hand->setRing(tempDir() + "/ring_green.png");
    drawFrame();
    EXPECT_TRUE(green());
}

TEST_F(NailHandTest, DecorationTouchesAreSwitchedOnEveryNail) {
    NailHand* hand = shownHand();
    for (NailItem* nail : hand->allFingers())
        nail->addDecorate(tempDir() + "/deco_green.png");
    // Lets the decorations finish moving in; they rest at (100, 150), the middle of the nail.
    seconds(1.8);
    NailItem* nail = hand->getFingerLayerByType(NailHand::kFinger3);
    engine::Node* deco = nail->getDecorateLayer()->getChildren().at(0);
    // The nail is scaled and turned on the hand, so the touch point has to go through the
    // decoration layer's transform.
    const Vec2 at = deco->getParent()->convertToWorldSpace(deco->getPosition());
    hand->setDecoTouchEnable(false);
    drag(at, at + Vec2(20, 20));
    EXPECT_EQ(deco->getPosition(), Vec2(100, 150));
    hand->setDecoTouchEnable(true);
    drag(at, at + Vec2(20, 20));
    // Only a change of place is checked: at finger 3's scale of 0.17 and turn of 4 degrees, 20
    // points on the screen are not 20 units on the nail.
    EXPECT_NE(deco->getPosition(), Vec2(100, 150));
}

TEST_F(NailHandTest, AHandGoneTakesItsArmatureFileWithIt) {
    NailHand* hand = NailHand::create();
    ASSERT_NE(hand, nullptr);
    auto* data = engine::ArmatureDataManager::getInstance();
    EXPECT_NE(data->getArmatureData(NailHand::kArmatureName), nullptr);
    // The pair cancels out and the hand was never put on the scene, so the reference from create
    // is the last one; the frame step lets it go, and the armature data must go with the hand.
    hand->retain();
    hand->release();
    steps(1);
    EXPECT_EQ(data->getArmatureData(NailHand::kArmatureName), nullptr);
}

} // namespace
} // namespace nailtest
