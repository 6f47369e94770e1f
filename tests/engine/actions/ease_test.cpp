/*
 * Checks the easing curves in two forms, as plain functions of t and as actions wrapped around a
 * move in a running scene. Both checks walk one table that pairs a curve with its value at half
 * time and with a maker for its action, so a new row is covered by both. The other tests handle
 * what a table row can't express: the shape between known points, parameters kept through clone
 * and reverse, and a sequence driven past its end by an overshoot. Stepped tests spend one frame
 * starting an action, then 60 frames for a second of it.
 */
#include "ActionFixture.h"

#include <cmath>
#include <functional>
#include <string>

using namespace engine;
using actiontest::ActionTest;

namespace {

// The function and the action of a row must use the same rate or period, because the action's
// position is checked against values of the function.
struct Curve {
    const char* name;
    std::function<float(float)> f;
    // May lie outside 0..1: 1.0876975 for BackOut puts a 100-unit move at about 108.77 half way.
    float half;                                       // value at t = 0.5
    bool monotonic;                                   // never decreases over 0..1
    // Makes a new action per call. The stepped test relies on that: it runs one, clones a second
    // and reverses a third.
    std::function<ActionEase*(ActionInterval*)> make; // the action form
};

std::vector<Curve> curves() {
    using namespace tweenfunc;
    // With a rate, the in-curve is t^rate and the out-curve t^(1/rate), so rate 2 gives 0.25 and
    // 0.7071 at half time. The elastic actions are made without a period, so their functions must
    // be given the default, 0.3.
    return {
        {"EaseIn 2", [](float t) { return easeIn(t, 2); }, 0.25f, true,
         [](ActionInterval* a) { return EaseIn::create(a, 2); }},
        {"EaseOut 2", [](float t) { return easeOut(t, 2); }, std::sqrt(0.5f), true,
         [](ActionInterval* a) { return EaseOut::create(a, 2); }},
        {"EaseOut 0.6", [](float t) { return easeOut(t, 0.6f); }, std::pow(0.5f, 1 / 0.6f), true,
         [](ActionInterval* a) { return EaseOut::create(a, 0.6f); }},
        {"EaseInOut 3", [](float t) { return easeInOut(t, 3); }, 0.5f, true,
         [](ActionInterval* a) { return EaseInOut::create(a, 3); }},
        {"ExponentialIn", expoEaseIn, 1 / 32.0f, true,
         [](ActionInterval* a) { return EaseExponentialIn::create(a); }},
        {"ExponentialOut", expoEaseOut, 31 / 32.0f, true,
         [](ActionInterval* a) { return EaseExponentialOut::create(a); }},
        {"ExponentialInOut", expoEaseInOut, 0.5f, true,
         [](ActionInterval* a) { return EaseExponentialInOut::create(a); }},
        {"SineIn", sineEaseIn, 1 - std::sqrt(0.5f), true,
         [](ActionInterval* a) { return EaseSineIn::create(a); }},
        {"SineOut", sineEaseOut, std::sqrt(0.5f), true,
         [](ActionInterval* a) { return EaseSineOut::create(a); }},
        {"SineInOut", sineEaseInOut, 0.5f, true, [](ActionInterval* a) { return EaseSineInOut::create(a); }},
        // 0.25 * (2.70158 * 0.5 - 1.70158)
        {"BackIn", backEaseIn, -0.0876975f, false, [](ActionInterval* a) { return EaseBackIn::create(a); }},
        {"BackOut", backEaseOut, 1.0876975f, false, [](ActionInterval* a) { return EaseBackOut::create(a); }},
        {"BackInOut", backEaseInOut, 0.5f, false, [](ActionInterval* a) { return EaseBackInOut::create(a); }},
        {"BounceIn", bounceEaseIn, 0.234375f, false,
         [](ActionInterval* a) { return EaseBounceIn::create(a); }},
        {"BounceOut", bounceEaseOut, 0.765625f, false,
         [](ActionInterval* a) { return EaseBounceOut::create(a); }},
        {"BounceInOut", bounceEaseInOut, 0.5f, false,
         [](ActionInterval* a) { return EaseBounceInOut::create(a); }},
        {"ElasticIn", [](float t) { return elasticEaseIn(t, 0.3f); }, -0.015625f, false,
         [](ActionInterval* a) { return EaseElasticIn::create(a); }},
        {"ElasticOut", [](float t) { return elasticEaseOut(t, 0.3f); }, 1.015625f, false,
         [](ActionInterval* a) { return EaseElasticOut::create(a); }},
        {"ElasticInOut", [](float t) { return elasticEaseInOut(t, 0.3f); }, 0.5f, false,
         [](ActionInterval* a) { return EaseElasticInOut::create(a); }},
    };
}

} // namespace

TEST(Easing, EndsAreExactAndHalfWayIsKnown) {
    for (const Curve& c : curves()) {
        SCOPED_TRACE(c.name);
        // No tolerance at the ends: eased actions are expected to land exactly on their targets,
        // and a curve ending at 0.9999 would stop short.
        EXPECT_EQ(c.f(0), 0.0f);
        EXPECT_EQ(c.f(1), 1.0f);
        EXPECT_NEAR(c.f(0.5f), c.half, 1e-6);
        // Back, bounce and elastic turn round on their way, so they skip this walk in steps of
        // 0.01. Equal neighbours pass.
        if (!c.monotonic) continue;
        for (int i = 1; i <= 100; ++i)
            EXPECT_LE(c.f((i - 1) / 100.0f), c.f(i / 100.0f)) << "at " << i;
    }
}

TEST(Easing, KnownPointsAndShapes) {
    using namespace tweenfunc;
    // The bounce touches 1 at the end of its first arc and comes back down.
    EXPECT_NEAR(bounceEaseOut(1 / 2.75f), 1.0f, 1e-6);
    EXPECT_LT(bounceEaseOut(0.8f), 1.0f);
    // This is close to the bottom of the second dip: 7.5625 * (0.8 - 2.25 / 2.75)^2 + 0.9375 =
    // 0.94.
    EXPECT_NEAR(bounceEaseOut(0.8f), 0.94f, 1e-6);
    // Back pulls below 0 before going; elastic overshoots 1 early on.
    float lowest = 0;
    for (int i = 0; i <= 100; ++i)
        lowest = std::min(lowest, backEaseIn(i / 100.0f));
    // The minimum falls near t = 0.42: 0.1764 * (2.70158 * 0.42 - 1.70158) is about -0.1.
    EXPECT_NEAR(lowest, -0.1, 0.001);
    // With period 0.3 the value is 1 + 2^-1 * sin(30 degrees) = 1.25.
    EXPECT_GT(elasticEaseOut(0.1f, 0.3f), 1.2f);
    // Out is the in-curve played backwards.
    for (float t : {0.1f, 0.3f, 0.7f}) {
        EXPECT_NEAR(expoEaseOut(t), 1 - expoEaseIn(1 - t), 1e-6);
        EXPECT_NEAR(backEaseOut(t), 1 - backEaseIn(1 - t), 1e-6);
        EXPECT_NEAR(bounceEaseIn(t), 1 - bounceEaseOut(1 - t), 1e-6);
        EXPECT_NEAR(elasticEaseOut(t, 0.4f), 1 - elasticEaseIn(1 - t, 0.4f), 1e-6);
    }
    // A period changes the wobble.
    EXPECT_NE(elasticEaseOut(0.3f, 0.3f), elasticEaseOut(0.3f, 0.45f));
}

TEST_F(ActionTest, EasedActionsFollowTheirCurve) {
    for (const Curve& c : curves()) {
        SCOPED_TRACE(c.name);
        Node* node = addNode();
        ActionEase* eased = c.make(MoveBy::create(1, Vec2(100, 0)));
        EXPECT_EQ(eased->getDuration(), 1);
        node->runAction(eased);
        // One frame starts the action and 30 more bring it to 0.5 s.
        director()->step(31);
        EXPECT_NEAR(node->getPositionX(), 100 * c.half, 1e-3);
        director()->step(30);
        EXPECT_EQ(node->getPositionX(), 100);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0);

        // The clone eases the same way; the reverse plays the motion backwards.
        ActionEase* copy = c.make(MoveBy::create(1, Vec2(100, 0)))->clone();
        ActionEase* back = c.make(MoveBy::create(1, Vec2(100, 0)))->reverse();
        ASSERT_NE(copy, nullptr);
        ASSERT_NE(back, nullptr);
        // Copy and reverse share one sequence, so the reverse starts from where the copy ended: x
        // goes from 100 to 200 and back to 100.
        node->runAction(Sequence::create(copy, back, nullptr));
        director()->step(31);
        EXPECT_NEAR(node->getPositionX(), 100 + 100 * c.half, 1e-3);
        director()->step(30);
        EXPECT_EQ(node->getPositionX(), 200);
        director()->step(15);
        // Rate easings reverse by convention (in becomes out with the same rate), not as an exact mirror.
        bool rate = dynamic_cast<EaseRateAction*>(back) != nullptr && std::string(c.name) != "EaseInOut 3";
        // EaseIn 2 shows the difference. A quarter into its reverse, EaseOut gives 0.25^(1/2) =
        // 0.5, so x is 150, while an exact mirror would be at 100 + 100 * 0.75^2 = 156.25.
        // EaseInOut is symmetric, so it stays in the check.
        if (!rate) {
            EXPECT_NEAR(node->getPositionX(), 100 + 100 * c.f(0.75f), 1e-3);
        }
        director()->step(45);
        EXPECT_EQ(node->getPositionX(), 100);
        node->removeFromParent();
    }
}

TEST_F(ActionTest, EasingsKeepTheirParametersThroughCloneAndReverse) {
    auto* in = EaseIn::create(DelayTime::create(1), 3.5f);
    auto* out = dynamic_cast<EaseOut*>(in->reverse());
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->getRate(), 3.5f);
    EXPECT_EQ(in->clone()->getRate(), 3.5f);
    auto* elastic = EaseElasticIn::create(DelayTime::create(1), 0.45f);
    auto* elasticBack = dynamic_cast<EaseElasticOut*>(elastic->reverse());
    ASSERT_NE(elasticBack, nullptr);
    EXPECT_EQ(elasticBack->getPeriod(), 0.45f);
    // The table in curves() depends on this default.
    EXPECT_EQ(EaseElasticOut::create(DelayTime::create(1))->getPeriod(), 0.3f);
    EXPECT_NE(dynamic_cast<EaseBackInOut*>(EaseBackInOut::create(DelayTime::create(1))->reverse()), nullptr);
    // Easing an action without a reverse has none either.
    EXPECT_EQ(EaseSineIn::create(MoveTo::create(1, Vec2::ZERO))->reverse(), nullptr);
}

// EaseBackOut exceeds 1 before settling, so the sequence is pushed past its end and brought back.
// The callback in the middle must still run once.
TEST_F(ActionTest, EasedSequenceReachesEveryMemberAndEndsExactly) {
    Node* node = addNode();
    node->runAction(EaseBackOut::create(Sequence::create(MoveTo::create(0.5f, Vec2(10, 0)), record("mid"),
                                                         MoveTo::create(0.5f, Vec2(10, 10)), nullptr)));
    director()->step(61);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(node->getPosition(), Vec2(10, 10));
}
