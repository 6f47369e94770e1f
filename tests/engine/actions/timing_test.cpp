/*
 * Checks in which frame actions run their callbacks and what state they leave on the node. Each
 * test adds nodes through the fixture, runs actions on them and steps the director by whole
 * frames. Where frame numbers matter, markStart() comes right before the first step, and record()
 * callbacks put entries such as "b@31" in calls. The first step is at time 0, so n frames reach (n
 * - 1) / 60 s.
 */
#include "ActionFixture.h"

using namespace engine;
using actiontest::ActionTest;
using Calls = std::vector<std::string>;

// Frame numbers below count the frame of an action's first step as 1; a member that ends at time t runs its
// end in frame 1 + 60 t.

TEST_F(ActionTest, SequenceRunsItsCallbacksInOrderAtTheirTimes) {
    Node* node = addNode();
    // The timed members end at 0.5, 0.75 and 1.0 s, hence frames 31, 46 and 61. An instant runs in
    // the frame in which the member before it ends, and so does the start of the nested sequence:
    // d and e share frame 46.
    node->runAction(Sequence::create(
        record("a"), DelayTime::create(0.5f), record("b"), record("c"), MoveBy::create(0.25f, Vec2(1, 0)),
        record("d"), Sequence::create(record("e"), DelayTime::create(0.25f), nullptr), record("f"), nullptr));
    markStart();
    director()->step(100);
    EXPECT_EQ(calls, (Calls{"a@1", "b@31", "c@31", "d@46", "e@46", "f@61"}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(ActionTest, ZeroDurationMembersAllTakeEffectInTheFirstFrame) {
    Node* node = addNode();
    // The total duration is 0, so one step has to carry the chain through to its last member.
    node->runAction(Sequence::create(MoveTo::create(0, Vec2(5, 5)), Hide::create(), DelayTime::create(0),
                                     record("x"), FadeOut::create(0), RotateTo::create(0, 90), nullptr));
    markStart();
    director()->step(1);
    EXPECT_EQ(node->getPosition(), Vec2(5, 5));
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_EQ(node->getRotation(), 90);
    EXPECT_EQ(calls, (Calls{"x@1"}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(ActionTest, EmptyAndNullListsAreHarmless) {
    Node* node = addNode();
    node->runAction(Sequence::create(Vector<FiniteTimeAction*>()));
    node->runAction(Spawn::createWithTwoActions(record("only"), nullptr));
    node->runAction(Sequence::createWithTwoActions(nullptr, record("second")));
    // The argument list ends at its first null, so "never" is not part of the sequence.
    node->runAction(Sequence::create(record("first"), nullptr, record("never"), nullptr));
    markStart();
    director()->step(1);
    EXPECT_EQ(calls, (Calls{"only@1", "second@1", "first@1"}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(ActionTest, SpawnLastsAsLongAsItsLongestMember) {
    Node* node = addNode();
    node->runAction(
        Sequence::create(Spawn::create(Sequence::create(DelayTime::create(0.5f), record("short"), nullptr),
                                       MoveBy::create(1.0f, Vec2(60, 0)), record("instant"), nullptr),
                         record("after"), nullptr));
    markStart();
    // 46 frames are 0.75 s, so the move has covered 60 * 0.75 = 45. The next 20 frames pass frame
    // 61, where the longest member ends and "after" may run.
    director()->step(46);
    EXPECT_FLOAT_EQ(node->getPositionX(), 45);
    director()->step(20);
    EXPECT_EQ(calls, (Calls{"instant@1", "short@31", "after@61"}));
    EXPECT_EQ(node->getPositionX(), 60);
}

TEST_F(ActionTest, RepeatStartsEachPassWhereTheLastEnded) {
    Node* node = addNode();
    node->runAction(
        Sequence::create(Repeat::create(Sequence::create(record("pass"), DelayTime::create(0.25f),
                                                         MoveBy::create(0.25f, Vec2(1, 0)), nullptr),
                                        3),
                         record("done"), nullptr));
    markStart();
    // Frame 16 ends the delay with x still 0. Frame 31 ends the first move and also starts the
    // second pass, so no frame is lost between passes.
    director()->step(16);
    EXPECT_EQ(node->getPositionX(), 0);
    director()->step(15);
    EXPECT_EQ(node->getPositionX(), 1);
    director()->step(100);
    EXPECT_EQ(calls, (Calls{"pass@1", "pass@31", "pass@61", "done@91"}));
    EXPECT_EQ(node->getPositionX(), 3);
}

TEST_F(ActionTest, RepeatOfAnInstantRunsEveryPassAtOnce) {
    Node* node = addNode();
    int count = 0;
    Repeat* repeat = Repeat::create(CallFunc::create([&count] { ++count; }), 3);
    EXPECT_EQ(repeat->getDuration(), 0);
    node->runAction(repeat);
    // An odd number of toggles leaves the node hidden. The repeat of 0 below must not run its
    // callback: one run would make the count 103.
    node->runAction(Repeat::create(ToggleVisibility::create(), 3));
    node->runAction(Repeat::create(CallFunc::create([&count] { count += 100; }), 0));
    director()->step(1);
    EXPECT_EQ(count, 3);
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(ActionTest, RepeatForeverKeepsAnExactPeriod) {
    Node* node = addNode();
    node->runAction(RepeatForever::create(
        Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), MoveBy::create(0.5f, Vec2(-10, 0)), nullptr)));
    // This puts the action at time 0, so every 30 frames from here end on a half period. Time lost
    // or gained at a cycle's end would add up over the 1200 frames and break the exact
    // comparisons.
    director()->step(1);
    for (int cycle = 0; cycle < 20; ++cycle) {
        director()->step(30);
        EXPECT_EQ(node->getPositionX(), 10) << "cycle " << cycle;
        director()->step(30);
        EXPECT_EQ(node->getPositionX(), 0) << "cycle " << cycle;
    }
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);
}

TEST_F(ActionTest, RepeatForeverOfAnInstantRunsOncePerFrame) {
    Node* node = addNode();
    int count = 0;
    // A body of zero length gets one pass per frame; passes repeated until some time was used up
    // would not end.
    node->runAction(
        RepeatForever::create(Sequence::create(CallFunc::create([&count] { ++count; }), nullptr)));
    director()->step(5);
    EXPECT_EQ(count, 5);
}

TEST_F(ActionTest, ActionsRunFromCallbacksTakeTheirFirstStepNextFrame) {
    // Whichever node comes first in the manager, an action run from a callback waits for the next frame.
    Node* before = addNode();
    Node* runner = addNode();
    Node* after = addNode();
    // The long delays keep both nodes in the manager, on either side of the runner.
    before->runAction(DelayTime::create(10));
    runner->runAction(CallFunc::create([&] {
        before->runAction(record("before"));
        after->runAction(record("after"));
        runner->runAction(record("self"));
    }));
    after->runAction(DelayTime::create(10));
    markStart();
    director()->step(1);
    EXPECT_TRUE(calls.empty());
    director()->step(1);
    // The order is that of the nodes, not that of the runAction() calls, which was before, after,
    // self.
    EXPECT_EQ(calls, (Calls{"before@2", "self@2", "after@2"}));
}

TEST_F(ActionTest, DialogShowAndCloseTakeTheirStatedTimes) {
    // Scale to 1.2 in 0.2 s then 1.0 in 0.1 s; close: move and scale to 0 in 0.5 s with back-in easing.
    Node* box = addNode();
    box->setScale(0);
    box->runAction(Sequence::create(ScaleTo::create(0.2f, 1.2f), ScaleTo::create(0.1f, 1.0f), nullptr));
    director()->step(13);
    EXPECT_EQ(box->getScaleX(), 1.2f);
    director()->step(6);
    EXPECT_EQ(box->getScaleX(), 1.0f);
    EXPECT_EQ(box->getNumberOfRunningActions(), 0);

    box->runAction(EaseBackIn::create(ScaleTo::create(0.5f, 0)));
    // 3 frames are 2/60 s into the 0.5 s, where back-in easing is still below its starting value.
    director()->step(3);
    EXPECT_GT(box->getScaleX(), 1.0f); // backs up first
    director()->step(28);
    EXPECT_EQ(box->getScaleX(), 0);
}
