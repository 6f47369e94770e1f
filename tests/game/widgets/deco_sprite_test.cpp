/*
 * Drives draggable decorations with simulated fingers and checks picking, dragging, pinching,
 * dropping and letting go. The fixture puts a parent node on the stage, and make() adds
 * decorations to it with touch enabled. Touches then travel from the view through the event
 * dispatcher, as real ones would. Each of the two decoration classes has a static flag saying that
 * one of its members is held, and the tests follow that flag closely, because one left set would
 * block the whole class. A counting listener behind the decorations shows which touches nobody
 * claimed.
 */
#include "widgets/DecoSprite.h"
#include "widgets/NailDecoSprite.h"

#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/platform/HeadlessGLView.h"
#include "support/GLTest.h"

#include <cmath>

namespace {

using engine::Node;
using engine::Rect;
using engine::Vec2;

// A 100 x 50 decoration at (300, 400) in a parent placed at (100, 0): it covers x 350..450, y 375..425 on
// screen and x 250..350 in its parent.
class DecoSpriteTest : public enginetest::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        image = writeImage("deco.png", 100, 50, engine::Color4B(200, 100, 50, 255));
        parent = Node::create();
        parent->setPosition(100, 0);
        show(parent);
        drawFrame();
        auto* below = engine::EventListenerTouchOneByOne::create();
        // Returning false leaves the touch unclaimed, so this listener only counts new touches and
        // receives none of their moves or ends.
        below->onTouchBegan = [this](engine::Touch*, engine::Event*) {
            ++reachedBelow;
            return false;
        };
        // A positive fixed priority comes after the listeners tied to nodes, so a touch gets here
        // only if no decoration swallowed it.
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(below, 10);
    }

    template <class T> T* make(Vec2 position = Vec2(300, 400)) {
        T* d = T::create(image);
        // ASSERT_NE cannot be used here, because it returns without a value and this function has
        // to return a pointer.
        EXPECT_NE(d, nullptr);
        d->setPosition(position);
        parent->addChild(d);
        d->setTouchEnable(true);
        return d;
    }

    // The id stands for one finger and has to stay the same from its beginning through its moves
    // to its end.
    void down(intptr_t id, Vec2 p) { view()->touchBeganAt(id, p); }
    void move(intptr_t id, Vec2 p) { view()->touchMovedAt(id, p); }
    void up(intptr_t id, Vec2 p) { view()->touchEndedAt(id, p); }

    std::string image;
    Node* parent = nullptr;
    int reachedBelow = 0;
};

TEST_F(DecoSpriteTest, CreateKeepsThePathAndAHiddenFaintHighlight) {
    NailDecoSprite* d = make<NailDecoSprite>();
    EXPECT_EQ(d->getImagePath(), image);
    ASSERT_NE(d->getHighlight(), nullptr);
    EXPECT_FALSE(d->getHighlight()->isVisible());
    EXPECT_EQ(d->getHighlight()->getOpacity(), 60);
    EXPECT_FLOAT_EQ(d->getHighlight()->getGlobalZOrder(), 1.0f);
    // The highlight sits in the middle of the 100 x 50 image, in the decoration's own coordinates.
    EXPECT_EQ(d->getHighlight()->getPosition(), Vec2(50, 25));
    EXPECT_EQ(NailDecoSprite::create(tempDir() + "/missing.png"), nullptr);
    EXPECT_EQ(DecoSprite::create(""), nullptr);
}

// The flag is kept per class: holding a blocks b, which is of the same class, but not the
// decoration of the other class.
TEST_F(DecoSpriteTest, OnlyATouchOnAFreeDecorationIsClaimed) {
    NailDecoSprite* a = make<NailDecoSprite>();
    NailDecoSprite* b = make<NailDecoSprite>(Vec2(300, 600)); // y 575..625 on screen
    DecoSprite* other = make<DecoSprite>(Vec2(300, 800));     // another class: its own flag
    int picked = 0;
    a->selectCallBack = [&picked, a](engine::Ref* r) {
        EXPECT_EQ(r, a);
        ++picked;
    };

    // The right edge of a is at x = 450, so this touch misses by 10, passes through to the
    // listener below and leaves the flag clear.
    down(1, Vec2(460, 400)); // beside a
    EXPECT_EQ(reachedBelow, 1);
    EXPECT_FALSE(NailDecoSprite::isHasDecoSelect);
    up(1, Vec2(460, 400));

    down(2, Vec2(400, 400)); // on a
    EXPECT_TRUE(NailDecoSprite::isHasDecoSelect);
    EXPECT_TRUE(a->getHighlight()->isVisible());
    EXPECT_EQ(picked, 1);
    down(3, Vec2(400, 600)); // on b while a is held: a claims it as its second finger
    EXPECT_EQ(a->getHeldTouchCount(), 2u);
    EXPECT_EQ(b->getHeldTouchCount(), 0u);
    EXPECT_EQ(picked, 1);
    down(5, Vec2(400, 600)); // on b while a holds two fingers: nobody takes it
    EXPECT_EQ(b->getHeldTouchCount(), 0u);
    EXPECT_EQ(a->getHeldTouchCount(), 2u);
    // The count rises from 1 to 2 here: b refuses because its class is busy, and a refuses because
    // it already has two fingers.
    EXPECT_EQ(reachedBelow, 2);
    down(4, Vec2(400, 800)); // a third finger is not a's; the other class is free
    EXPECT_EQ(a->getHeldTouchCount(), 2u);
    EXPECT_EQ(other->getHeldTouchCount(), 1u);
    EXPECT_TRUE(DecoSprite::isHasDecoSelect);
    EXPECT_EQ(reachedBelow, 2);

    // Finger 5 was never claimed, so its end must do no harm. The flags clear once fingers 2 and 3
    // have left a and finger 4 has left the other decoration.
    for (intptr_t id : {2, 3, 4, 5})
        up(id, Vec2(400, 400));
    EXPECT_FALSE(NailDecoSprite::isHasDecoSelect);
    EXPECT_FALSE(DecoSprite::isHasDecoSelect);
    EXPECT_FALSE(a->getHighlight()->isVisible());
    down(6, Vec2(400, 600)); // b is free to take now
    EXPECT_EQ(b->getHeldTouchCount(), 1u);
}

TEST_F(DecoSpriteTest, AHiddenAncestorMakesItIgnoreTouches) {
    NailDecoSprite* d = make<NailDecoSprite>();
    // The decoration itself stays visible; only its parent is hidden. Looking at its own
    // visibility alone would therefore still claim the touch.
    parent->setVisible(false);
    down(1, Vec2(400, 400));
    EXPECT_EQ(d->getHeldTouchCount(), 0u);
    EXPECT_EQ(reachedBelow, 1);
    EXPECT_FALSE(NailDecoSprite::isHasDecoSelect);
}

TEST_F(DecoSpriteTest, PickedAtACornerItScalesAndRotatesAroundThatCorner) {
    NailDecoSprite* d = make<NailDecoSprite>();
    d->setMaxScale(3.0f);
    const Vec2 corner(352, 377); // local (2, 2)
    // Picking moves the anchor to the touched point, 2 / 100 = 0.02 and 2 / 50 = 0.04, and shifts
    // the position to match: 352 - 100 = 252 in the parent. Without that shift the image would
    // jump.
    down(1, corner);
    EXPECT_NEAR(d->getAnchorPoint().x, 0.02f, 1e-5);
    EXPECT_NEAR(d->getAnchorPoint().y, 0.04f, 1e-5);
    EXPECT_NEAR(d->getPosition().x, 252, 1e-4);                     // in the parent
    EXPECT_NEAR(d->convertToWorldSpace(Vec2(50, 25)).x, 400, 1e-3); // nothing moved on screen
    down(2, corner + Vec2(50, 0));
    // Between the fingers the vector goes from (50, 0) to (0, 100), so its length doubles.
    // Rotation is positive clockwise in this engine, which makes the quarter turn -90.
    move(2, corner + Vec2(0, 100)); // twice as far, a quarter turn anticlockwise
    EXPECT_NEAR(d->getScale(), 2.0f, 1e-5);
    EXPECT_NEAR(d->getRotation(), -90.0f, 1e-3);
    Vec2 pivot = d->convertToWorldSpace(Vec2(2, 2));
    EXPECT_NEAR(pivot.x, corner.x, 1e-3);
    EXPECT_NEAR(pivot.y, corner.y, 1e-3);
    Vec2 far = d->convertToWorldSpace(Vec2(100, 50)); // (98, 48) from the pivot, doubled and turned
    // Doubled, (98, 48) is (196, 96); a quarter turn anticlockwise makes it (-96, 196).
    EXPECT_NEAR(far.x, corner.x - 96, 1e-2);
    EXPECT_NEAR(far.y, corner.y + 196, 1e-2);
}

struct PinchCase {
    float minScale, maxScale; // negative: keep the defaults
    float factor;             // finger distance at the end over the start distance
    float expected;
};

class DecoPinchTest : public DecoSpriteTest, public ::testing::WithParamInterface<PinchCase> {};

TEST_P(DecoPinchTest, ScaleStopsAtTheLimits) {
    const PinchCase& c = GetParam();
    DecoSprite* d = make<DecoSprite>();
    if (c.minScale >= 0) d->setMinScale(c.minScale);
    if (c.maxScale >= 0) d->setMaxScale(c.maxScale);
    down(1, Vec2(380, 400));
    down(2, Vec2(420, 400));
    // The fingers start 40 apart, so a factor of 4 puts the second one 160 away. The raw scale of
    // 4 is then cut to the upper limit, 1.2 by default; the lower default is 0.3.
    move(2, Vec2(380 + 40 * c.factor, 400));
    EXPECT_NEAR(d->getScale(), c.expected, 1e-5);
    EXPECT_NEAR(d->getRotation(), 0, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Deco, DecoPinchTest,
                         ::testing::Values(PinchCase{-1, -1, 1.1f, 1.1f}, PinchCase{-1, -1, 4, 1.2f},
                                           PinchCase{-1, -1, 0.1f, 0.3f}, PinchCase{0.5f, 2.0f, 4, 2.0f},
                                           PinchCase{0.5f, 2.0f, 0.1f, 0.5f}));

TEST_F(DecoSpriteTest, APinchWhoseFingersLandTogetherStartsWhenTheyPart) {
    NailDecoSprite* d = make<NailDecoSprite>();
    d->setMaxScale(3.0f);
    down(1, Vec2(400, 400));
    down(2, Vec2(400, 400)); // the same point: no distance to scale from
    // The starting distance is still zero, and dividing by it would give an infinite or undefined
    // scale. The pinch has to wait for a usable distance.
    move(2, Vec2(400, 400));
    EXPECT_FLOAT_EQ(d->getScale(), 1.0f);
    move(2, Vec2(450, 400)); // the pinch starts here
    EXPECT_FLOAT_EQ(d->getScale(), 1.0f);
    EXPECT_TRUE(std::isfinite(d->getRotation()));
    // The distance of 50 from the previous move is the reference, so 100 now gives a scale of 2.
    move(2, Vec2(500, 400));
    EXPECT_NEAR(d->getScale(), 2.0f, 1e-5);
    EXPECT_NEAR(d->getRotation(), 0, 1e-4);
}

TEST_F(DecoSpriteTest, LiftingTheFirstOfTwoFingersKeepsDraggingWithoutAJump) {
    DecoSprite* d = make<DecoSprite>();
    down(1, Vec2(380, 400));
    down(2, Vec2(420, 400));
    // Taken after both fingers are down, since picking may already have moved the anchor and with
    // it the position.
    Vec2 before = d->getPosition();
    up(1, Vec2(380, 400));
    EXPECT_EQ(d->getPosition(), before);
    EXPECT_TRUE(DecoSprite::isHasDecoSelect);
    // The remaining finger is followed from its own last point, (420, 400), so the decoration
    // moves by (10, 5) and not by the gap between the two fingers.
    move(2, Vec2(430, 405));
    EXPECT_EQ(d->getPosition(), before + Vec2(10, 5));
    up(2, Vec2(430, 405));
    EXPECT_FALSE(DecoSprite::isHasDecoSelect);
}

struct DropCase {
    bool nail;
    Rect active;
    bool dropped;
};

class DecoDropTest : public DecoSpriteTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(DecoDropTest, ReleaseOutsideTheActiveRectangleCallsTheOwnerOnce) {
    const DropCase& c = GetParam();
    DecoSpriteBase* d = c.nail ? static_cast<DecoSpriteBase*>(make<NailDecoSprite>()) : make<DecoSprite>();
    Rect active = c.active;
    d->setactiveRect(active);
    int calls = 0;
    d->outsideCallBack = [&calls, d](engine::Ref* r) {
        EXPECT_EQ(r, d);
        ++calls;
    };
    down(1, Vec2(400, 400));
    // Moving away and back leaves the decoration where it was, but gives a callback wrongly made
    // during a move the chance to be counted.
    move(1, Vec2(401, 400));
    move(1, Vec2(400, 400));
    up(1, Vec2(400, 400));
    // Any overlap with the active rectangle keeps the decoration. A nail box from 250 to 350 meets
    // an area ending at x = 251 but not one ending at 249.
    EXPECT_EQ(calls, c.dropped ? 1 : 0);
}

// The nail decoration's box is in its parent's coordinates (x 250..350), the other's on screen (x 350..450).
INSTANTIATE_TEST_SUITE_P(Deco, DecoDropTest,
                         ::testing::Values(DropCase{true, Rect(0, 0, 251, 1000), false},
                                           DropCase{true, Rect(0, 0, 249, 1000), true},
                                           DropCase{true, Rect(0, 0, 349, 1000), false},
                                           DropCase{false, Rect(0, 0, 351, 1000), false},
                                           DropCase{false, Rect(0, 0, 349, 1000), true},
                                           DropCase{false, Rect(0, 426, 1000, 10), true}));

TEST_F(DecoSpriteTest, PickingADecoSpriteBringsItToTheFrontOfItsEqualSiblings) {
    DecoSprite* a = make<DecoSprite>();
    DecoSprite* b = make<DecoSprite>(Vec2(300, 600));
    // The children have to be sorted before they are read, because their stored order is not up to
    // date until then.
    parent->sortAllChildren();
    EXPECT_EQ(parent->getChildren().back(), b);
    down(1, Vec2(400, 400));
    parent->sortAllChildren();
    EXPECT_EQ(parent->getChildren().back(), a);
    // It comes to the front by being ordered after siblings of equal z, not by a higher z order,
    // which would pile up with repeated picks.
    EXPECT_EQ(a->getLocalZOrder(), 0);
}

TEST_F(DecoSpriteTest, CancelClearsTheFlagAndCallsNobody) {
    NailDecoSprite* d = make<NailDecoSprite>();
    // The decoration lies wholly outside this rectangle, so a normal release would call the owner.
    // That makes the zero below meaningful.
    d->setactiveRect(Rect(0, 0, 1, 1));
    int calls = 0;
    d->outsideCallBack = [&calls](engine::Ref*) { ++calls; };
    down(1, Vec2(400, 400));
    view()->touchCancelledAt(1, Vec2(400, 400));
    EXPECT_FALSE(NailDecoSprite::isHasDecoSelect);
    EXPECT_EQ(calls, 0);
}

// Ways a held decoration can stop getting its finger's end.
enum class LetGo { DisableTouch, LeaveTheStage };

class DecoHoldTest : public DecoSpriteTest, public ::testing::WithParamInterface<LetGo> {};

// Whether touch is switched off or the node leaves the stage, the finger's end no longer reaches
// the holder. The holder therefore has to give up the shared flag itself, or no decoration of its
// class could be picked again.
TEST_P(DecoHoldTest, AHeldDecorationThatCanNoLongerBeReleasedFreesItsClass) {
    NailDecoSprite* held = make<NailDecoSprite>();
    NailDecoSprite* next = make<NailDecoSprite>(Vec2(300, 600));
    // Leaving the parent drops its reference, and the checks below still use the object.
    held->retain();
    down(1, Vec2(400, 400));
    ASSERT_TRUE(NailDecoSprite::isHasDecoSelect);
    switch (GetParam()) {
    case LetGo::DisableTouch:
        held->setTouchEnable(false);
        break;
    case LetGo::LeaveTheStage:
        held->removeFromParent();
        break;
    }
    EXPECT_FALSE(NailDecoSprite::isHasDecoSelect);
    EXPECT_FALSE(held->getHighlight()->isVisible());
    down(2, Vec2(400, 600));
    EXPECT_EQ(next->getHeldTouchCount(), 1u);
    EXPECT_TRUE(NailDecoSprite::isHasDecoSelect);
    // The flag now belongs to the other decoration, so a late end from the old holder's finger
    // must not clear it.
    up(1, Vec2(400, 400)); // the first finger's end changes nothing now
    EXPECT_TRUE(NailDecoSprite::isHasDecoSelect);
    up(2, Vec2(400, 600));
    EXPECT_FALSE(NailDecoSprite::isHasDecoSelect);
    held->release();
}

INSTANTIATE_TEST_SUITE_P(Deco, DecoHoldTest, ::testing::Values(LetGo::DisableTouch, LetGo::LeaveTheStage));

} // namespace
