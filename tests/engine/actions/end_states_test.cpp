/*
 * Runs actions to their end, or to half time, and compares the node with values worked out from
 * one common start state. Tables hold a maker and a check for each case, and a shared loop adds
 * the nodes, steps the director and cleans up, so cases don't affect one another. End states are
 * compared exactly, since an action must land on its target and not merely near it. The loop for
 * end states also fixes the number of frames an action may take, and repeats each case with a
 * clone. Separate tests cover blinking, moves that overlap, and reverses.
 */
#include "ActionFixture.h"

#include "engine/base/RefPtr.h"

#include <cmath>
#include <functional>
#include <string>

using namespace engine;
using actiontest::ActionTest;

namespace {

// A case is made and checked twice, once directly and once through a clone, so neither function
// may keep state between calls.
struct EndCase {
    const char* name;
    // Receives the second node for actions that drive a target other than the node they run on;
    // other cases ignore it.
    std::function<FiniteTimeAction*(Node* other)> make;
    // Called after the action has finished and before the nodes are removed, so it can still look
    // at the parent.
    std::function<void(Node* node, Node* other)> check;
};

// Every node starts here.
void setStart(Node* n) {
    // Expected values of relative actions build on these: RotateBy 3540 from 30 ends at 3570, and
    // ScaleBy 0.01 from 2 ends at 0.02. Changing a number here means changing the tables and
    // expectUntouched().
    n->setPosition(10, 20);
    n->setRotation(30);
    n->setScale(2);
    n->setOpacity(200);
    n->setColor(Color3B(100, 150, 200));
    n->setVisible(true);
}

void expectPosition(Node* n, float x, float y) {
    // Exact comparison. Expected sums are therefore written as float sums, such as 10 + 7.3f, to
    // round as the node's position does.
    EXPECT_EQ(n->getPositionX(), x);
    EXPECT_EQ(n->getPositionY(), y);
}

void expectUntouched(Node* n) {
    // Must repeat the values of setStart().
    expectPosition(n, 10, 20);
    EXPECT_EQ(n->getRotation(), 30);
    EXPECT_EQ(n->getScaleX(), 2);
    EXPECT_EQ(n->getOpacity(), 200);
    EXPECT_EQ(n->getColor(), Color3B(100, 150, 200));
    EXPECT_TRUE(n->isVisible());
}

const std::vector<EndCase>& endCases() {
    // Built once, but the actions are created only when a case calls its maker, so none outlives
    // its case in the table. TintBy is the case with clamping: 100 + 200 stops at 255, 150 - 200
    // stops at 0, and 200 + 10 gives 210.
    static const std::vector<EndCase> cases = {
        {"MoveTo", [](Node*) { return MoveTo::create(0.5f, Vec2(100.3f, -50.7f)); },
         [](Node* n, Node*) { expectPosition(n, 100.3f, -50.7f); }},
        {"MoveBy", [](Node*) { return MoveBy::create(0.5f, Vec2(7.3f, -2.1f)); },
         [](Node* n, Node*) { expectPosition(n, 10 + 7.3f, 20 - 2.1f); }},
        {"RotateTo the long way", [](Node*) { return RotateTo::create(0.5f, 270); },
         [](Node* n, Node*) { EXPECT_EQ(n->getRotation(), 270); }},
        {"RotateTo below zero", [](Node*) { return RotateTo::create(0.25f, -720); },
         [](Node* n, Node*) { EXPECT_EQ(n->getRotation(), -720); }},
        {"RotateBy", [](Node*) { return RotateBy::create(0.75f, 3540); },
         [](Node* n, Node*) { EXPECT_EQ(n->getRotation(), 3570); }},
        {"JumpTo", [](Node*) { return JumpTo::create(0.5f, Vec2(0.1f, 0.7f), 40, 2); },
         [](Node* n, Node*) { expectPosition(n, 0.1f, 0.7f); }},
        {"JumpBy dipping", [](Node*) { return JumpBy::create(0.35f, Vec2(30, 0), -40, 1); },
         [](Node* n, Node*) { expectPosition(n, 40, 20); }},
        {"FadeTo", [](Node*) { return FadeTo::create(0.85f, 25); },
         [](Node* n, Node*) { EXPECT_EQ(n->getOpacity(), 25); }},
        {"FadeIn", [](Node*) { return FadeIn::create(1.2f); },
         [](Node* n, Node*) { EXPECT_EQ(n->getOpacity(), 255); }},
        {"FadeOut", [](Node*) { return FadeOut::create(0.25f); },
         [](Node* n, Node*) { EXPECT_EQ(n->getOpacity(), 0); }},
        {"TintTo", [](Node*) { return TintTo::create(0.3f, 0, 0, 0); },
         [](Node* n, Node*) { EXPECT_EQ(n->getColor(), Color3B(0, 0, 0)); }},
        {"TintBy stops at the channel limits", [](Node*) { return TintBy::create(0.3f, 200, -200, 10); },
         [](Node* n, Node*) { EXPECT_EQ(n->getColor(), Color3B(255, 0, 210)); }},
        {"Blink restores visibility", [](Node*) { return Blink::create(1.0f, 3); },
         [](Node* n, Node*) { EXPECT_TRUE(n->isVisible()); }},
        {"ScaleTo", [](Node*) { return ScaleTo::create(0.2f, 1.2f); },
         [](Node* n, Node*) {
             // Scale given as one number must reach both axes.
             EXPECT_EQ(n->getScaleX(), 1.2f);
             EXPECT_EQ(n->getScaleY(), 1.2f);
         }},
        {"ScaleTo negative y", [](Node*) { return ScaleTo::create(0.2f, 0.9f, -1); },
         [](Node* n, Node*) {
             EXPECT_EQ(n->getScaleX(), 0.9f);
             EXPECT_EQ(n->getScaleY(), -1);
         }},
        {"ScaleBy", [](Node*) { return ScaleBy::create(0.2f, 0.01f); },
         [](Node* n, Node*) { EXPECT_EQ(n->getScaleX(), 2 * 0.01f); }},
        {"DelayTime", [](Node*) { return DelayTime::create(0.75f); },
         [](Node* n, Node*) { expectUntouched(n); }},
        {"Sequence ends in every member's end state",
         [](Node*) {
             // Later members override earlier ones: MoveTo replaces the result of MoveBy, and the
             // second ScaleTo that of the first. The FadeTo of zero duration adds no time but must
             // still take effect. The total is 0.5 s, so 31 frames.
             return Sequence::create(MoveBy::create(0.1f, Vec2(0.1f, 0)), ScaleTo::create(0.2f, 1.2f),
                                     ScaleTo::create(0.1f, 1.0f), MoveTo::create(0.1f, Vec2(1 / 3.0f, 0)),
                                     FadeTo::create(0, 7), nullptr);
         },
         [](Node* n, Node*) {
             expectPosition(n, 1 / 3.0f, 0);
             EXPECT_EQ(n->getScaleX(), 1.0f);
             EXPECT_EQ(n->getOpacity(), 7);
         }},
        {"Sequence of one", [](Node*) { return Sequence::create(RotateTo::create(0.5f, 135), nullptr); },
         [](Node* n, Node*) { EXPECT_EQ(n->getRotation(), 135); }},
        {"Spawn",
         [](Node*) {
             // The spawn lasts as long as its longest member, 0.5 s. The scale is done after 0.3 s
             // and has to stay at 0 until the move ends.
             return Spawn::create(MoveTo::create(0.5f, Vec2(3, 4)), ScaleTo::create(0.3f, 0), nullptr);
         },
         [](Node* n, Node*) {
             expectPosition(n, 3, 4);
             EXPECT_EQ(n->getScaleX(), 0);
         }},
        {"Repeat", [](Node*) { return Repeat::create(MoveBy::create(0.1f, Vec2(10, 0)), 3); },
         [](Node* n, Node*) { expectPosition(n, 40, 20); }},
        {"Repeat of a rotation",
         [](Node*) {
             // A pass takes 1 s, so two take 121 frames. The first starts at rotation 30 and the
             // second at 0, so the members must read their start again on the second pass.
             return Repeat::create(Sequence::create(RotateTo::create(0.3f, 10), RotateTo::create(0.5f, -10),
                                                    RotateTo::create(0.2f, 0), nullptr),
                                   2);
         },
         [](Node* n, Node*) { EXPECT_EQ(n->getRotation(), 0); }},
        // The node starts visible: a Hide first, so a Show that does nothing fails.
        {"Show after a Hide", [](Node*) { return Sequence::create(Hide::create(), Show::create(), nullptr); },
         [](Node* n, Node*) { EXPECT_TRUE(n->isVisible()); }},
        {"Hide", [](Node*) { return Hide::create(); }, [](Node* n, Node*) { EXPECT_FALSE(n->isVisible()); }},
        {"ToggleVisibility", [](Node*) { return ToggleVisibility::create(); },
         [](Node* n, Node*) { EXPECT_FALSE(n->isVisible()); }},
        {"Place", [](Node*) { return Place::create(Vec2(-100, -100)); },
         [](Node* n, Node*) { expectPosition(n, -100, -100); }},
        {"CallFuncN gets the node",
         [](Node*) { return CallFuncN::create([](Node* self) { self->setTag(77); }); },
         [](Node* n, Node*) { EXPECT_EQ(n->getTag(), 77); }},
        {"RemoveSelf", [](Node*) { return RemoveSelf::create(); },
         [](Node* n, Node*) { EXPECT_EQ(n->getParent(), nullptr); }},
        {"TargetedAction moves the other node",
         [](Node* other) { return TargetedAction::create(other, MoveTo::create(0.5f, Vec2(5, 6))); },
         [](Node* n, Node* other) {
             // The node running the action must keep its own state; only the target moves.
             expectUntouched(n);
             expectPosition(other, 5, 6);
         }},
        {"EaseBackIn around a spawn",
         [](Node*) {
             // EaseBackIn first goes the wrong way: half way through, the scale is 2 + 2 * 0.0877,
             // about 2.18, before it falls to 0. The end must be exact all the same.
             return Spawn::create(EaseBackIn::create(MoveTo::create(0.5f, Vec2(0.3f, 0.6f))),
                                  EaseBackIn::create(ScaleTo::create(0.5f, 0)), nullptr);
         },
         [](Node* n, Node*) {
             expectPosition(n, 0.3f, 0.6f);
             EXPECT_EQ(n->getScaleX(), 0);
         }},
        {"EaseElasticOut", [](Node*) { return EaseElasticOut::create(ScaleTo::create(1.5f, 1.0f), 0.3f); },
         [](Node* n, Node*) { EXPECT_EQ(n->getScaleX(), 1.0f); }},
        {"EaseOut rate 0.6", [](Node*) { return EaseOut::create(MoveBy::create(2.0f, Vec2(0, 150)), 0.6f); },
         [](Node* n, Node*) { expectPosition(n, 10, 170); }},
        {"EaseExponentialOut around a big turn",
         [](Node*) { return EaseExponentialOut::create(RotateBy::create(6.0f, 2881)); },
         [](Node* n, Node*) { EXPECT_EQ(n->getRotation(), 2911); }},
        {"EaseBounceOut", [](Node*) { return EaseBounceOut::create(MoveBy::create(0.5f, Vec2(0, -150))); },
         [](Node* n, Node*) { expectPosition(n, 10, -130); }},
    };
    return cases;
}

} // namespace

TEST_F(ActionTest, EveryKindAndItsCloneEndInTheExactEndStateAfterTheDurationInFrames) {
    for (const EndCase& c : endCases()) {
        for (bool cloned : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (cloned ? " (clone)" : ""));
            // Held by the test, because RemoveSelf takes the node out of the scene and the check
            // still reads it afterwards.
            RefPtr<Node> node = addNode();
            RefPtr<Node> other = addNode();
            // Not added to the scene, so an action given to it waits and doesn't move on.
            RefPtr<Node> idle = Node::create();
            setStart(node);
            setStart(other);
            FiniteTimeAction* action = c.make(other);
            ASSERT_NE(action, nullptr);
            if (cloned) {
                // The original, bound to a node that never enters, must not affect its clone.
                idle->runAction(action);
                // Cloned after the original has been bound to idle, so a clone that took over the
                // original's target or progress would fail the checks below.
                action = action->clone();
                ASSERT_NE(action, nullptr);
            }
            // The first step starts the clock; the last one lands on the duration.
            int expected = 1 + static_cast<int>(std::lround(action->getDuration() * 60));
            // An action that doesn't finish within the limit returns 0, which can't equal
            // expected, as that is at least 1.
            EXPECT_EQ(runToEnd(node, action), expected);
            c.check(node, other);
            // A waiting action keeps its node alive, so idle would outlive the loop without this.
            idle->stopAllActions();
            // RemoveSelf has already detached the node.
            if (node->getParent()) node->removeFromParent();
            other->removeFromParent();
        }
    }
}

TEST_F(ActionTest, TweensAreHalfWayHalfWay) {
    // Half of a 1 s action is 30 frames after its first step.
    struct Mid {
        // Like EndCase, but without a second node, and checked while the action is still running.
        const char* name;
        std::function<FiniteTimeAction*()> make;
        std::function<void(Node*)> check;
    };
    // Expected values are the middle between setStart() and the target. Opacity goes from 200 to
    // 100 and is at 150; ScaleBy 3 takes the scale from 2 to 6 and is at 4; the tint's green goes
    // from 150 to 50 and is at 100.
    const std::vector<Mid> mids = {
        {"MoveTo", [] { return MoveTo::create(1, Vec2(110, 120)); },
         [](Node* n) {
             EXPECT_FLOAT_EQ(n->getPositionX(), 60);
             EXPECT_FLOAT_EQ(n->getPositionY(), 70);
         }},
        // From 30 to 270 turns clockwise through 150, not back through -30.
        {"RotateTo", [] { return RotateTo::create(1, 270); },
         [](Node* n) { EXPECT_FLOAT_EQ(n->getRotation(), 150); }},
        // A negative height dips below the line at the top of the hop.
        {"JumpBy dipping", [] { return JumpBy::create(1, Vec2(30, 0), -40, 1); },
         [](Node* n) {
             // x is 10 + 30 / 2. At the top of a single hop the full height applies, so y is 20 -
             // 40.
             EXPECT_FLOAT_EQ(n->getPositionX(), 25);
             EXPECT_FLOAT_EQ(n->getPositionY(), -20);
         }},
        {"JumpTo two hops is back on the line", [] { return JumpTo::create(1, Vec2(10, 60), 40, 2); },
         [](Node* n) { EXPECT_NEAR(n->getPositionY(), 40, 1e-3); }},
        {"FadeTo", [] { return FadeTo::create(1, 100); }, [](Node* n) { EXPECT_EQ(n->getOpacity(), 150); }},
        {"TintTo", [] { return TintTo::create(1, 0, 50, 0); },
         [](Node* n) { EXPECT_EQ(n->getColor(), Color3B(50, 100, 100)); }},
        {"ScaleBy", [] { return ScaleBy::create(1, 3); },
         [](Node* n) { EXPECT_FLOAT_EQ(n->getScaleX(), 4); }},
    };
    for (const Mid& m : mids) {
        SCOPED_TRACE(m.name);
        Node* node = addNode();
        setStart(node);
        node->runAction(m.make());
        director()->step(31);
        m.check(node);
        // The action is only half done, and removing the node ends it before the next case.
        node->removeFromParent();
    }
}

TEST_F(ActionTest, BlinkHidesTheFirstHalfOfEachSlice) {
    Node* node = addNode();
    node->runAction(Blink::create(1.0f, 3));
    // Slices of 20 frames: hidden for the first 10, shown for the rest; shown again once it stops. Frames on
    // a boundary may round either way.
    for (int k = 0; k <= 60; ++k) {
        // After this step k frames of the action have elapsed, as the first step only starts it.
        director()->step(1);
        int local = k % 20;
        if (k == 60) {
            EXPECT_TRUE(node->isVisible());
        } else if (k == 0 || (local != 0 && local != 10)) {
            // Frame 0 is checked too: the node must be hidden as soon as the blink starts. Frames
            // 1 to 9 of a slice are hidden and 11 to 19 shown.
            EXPECT_EQ(node->isVisible(), local > 10) << "frame " << k;
        }
    }
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(ActionTest, MoveByAddsUpWithOtherMoves) {
    Node* node = addNode();
    node->runAction(
        Spawn::create(MoveBy::create(0.5f, Vec2(10, 0)), MoveBy::create(0.5f, Vec2(0, 10)), nullptr));
    // Overlaps the spawn and ends first, after 16 frames. Its hop comes back to the line, so it
    // adds 5 to x and nothing to y. An action that wrote positions from its own start alone would
    // wipe out what the others added.
    node->runAction(JumpBy::create(0.25f, Vec2(5, 0), 20, 1));
    director()->step(31);
    // Three moves add small steps to the same position, so rounding is allowed for here.
    EXPECT_NEAR(node->getPositionX(), 15, 1e-4);
    EXPECT_NEAR(node->getPositionY(), 10, 1e-4);
}

TEST_F(ActionTest, ReversesUndoTheirActions) {
    // Held: stepping the director drains the autorelease pool.
    std::vector<std::pair<const char*, RefPtr<FiniteTimeAction>>> reversible = {
        {"MoveBy", MoveBy::create(0.2f, Vec2(8, -4))},
        {"JumpBy", JumpBy::create(0.2f, Vec2(8, 0), 30, 2)},
        {"RotateBy", RotateBy::create(0.2f, 90)},
        {"ScaleBy", ScaleBy::create(0.2f, 4)},
        {"TintBy", TintBy::create(0.2f, -100, 50, 10)},
        {"Sequence", Sequence::create(MoveBy::create(0.1f, Vec2(1, 0)), RotateBy::create(0.1f, 10),
                                      Hide::create(), nullptr)},
        {"Spawn", Spawn::create(MoveBy::create(0.1f, Vec2(1, 0)), ScaleBy::create(0.2f, 2), nullptr)},
        {"Repeat", Repeat::create(MoveBy::create(0.1f, Vec2(2, 2)), 3)},
        {"EaseSineIn", EaseSineIn::create(MoveBy::create(0.2f, Vec2(5, 5)))},
        {"EaseIn", EaseIn::create(RotateBy::create(0.2f, 45), 3)},
    };
    for (auto& [name, action] : reversible) {
        SCOPED_TRACE(name);
        Node* node = addNode();
        setStart(node);
        // Taken before the action has run, so the reverse can't depend on the state the action
        // starts from.
        FiniteTimeAction* back = action->reverse();
        ASSERT_NE(back, nullptr);
        // The Sequence case contains a Hide. The closing Show makes the node visible in the end
        // whatever the reverse does, as expectUntouched() requires. Zero would mean the whole
        // didn't finish.
        EXPECT_GT(runToEnd(node, Sequence::create(action, back, Show::create(), nullptr)), 0);
        // The tint in the table stays inside the channel range (0, 200, 210), because a clamped
        // channel couldn't be brought back to its start.
        expectUntouched(node);
        node->removeFromParent();
    }
    // Absolute actions have no reverse; a sequence holding one has none either.
    EXPECT_EQ(MoveTo::create(1, Vec2::ZERO)->reverse(), nullptr);
    EXPECT_EQ(RotateTo::create(1, 0)->reverse(), nullptr);
    EXPECT_EQ(JumpTo::create(1, Vec2::ZERO, 1, 1)->reverse(), nullptr);
    EXPECT_EQ(ScaleTo::create(1, 0)->reverse(), nullptr);
    EXPECT_EQ(Sequence::create(DelayTime::create(1), FadeTo::create(1, 0), nullptr)->reverse(), nullptr);
    // Only the type is checked: FadeOut ends at 0 and wouldn't restore the starting opacity of
    // 200, so the pair has no place in the table above.
    EXPECT_NE(dynamic_cast<FadeOut*>(FadeIn::create(1)->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<EaseBounceOut*>(EaseBounceIn::create(DelayTime::create(1))->reverse()), nullptr);
}
