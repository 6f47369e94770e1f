/*
 * Covers what happens to actions and nodes when something interrupts them: removal, stopping,
 * pausing, leaving and entering the tree, often from a callback of the very action that is
 * running. Nodes that count their destructions show who still holds them, and recorded callbacks
 * show which steps ran and in which frame. Destruction counts rely on stepping the director first,
 * which drains the pool holding a new node. After an expected destruction the raw pointer must not
 * be used again.
 */
#include "ActionFixture.h"

#include "engine/base/RefPtr.h"

using namespace engine;
using actiontest::ActionTest;
using actiontest::Probe;
using Calls = std::vector<std::string>;

TEST_F(ActionTest, RemoveSelfEndsTheSequenceAndFreesTheNode) {
    Probe* node = Probe::create();
    scene->addChild(node);
    node->runAction(Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), record("before"),
                                     RemoveSelf::create(), record("after"), nullptr));
    node->runAction(RepeatForever::create(RotateBy::create(1, 90)));
    // Makes the next frame number 1, so the 0.5 s move ends in frame 31.
    markStart();
    // One frame short of the end: 29 frames have elapsed since the first one started the move.
    director()->step(30);
    EXPECT_EQ(node->getParent(), scene);
    director()->step(1);
    // Removed with cleanup: its other action stopped too, and nothing holds it any more.
    EXPECT_EQ(Probe::destroyed, 1);
    EXPECT_EQ(scene->getChildrenCount(), 0);
    EXPECT_EQ(director()->getActionManager()->getNumberOfRunningActions(), 0);
    EXPECT_EQ(calls, (Calls{"before@31"}));
    // Further frames must not bring back the rest of the sequence.
    director()->step(60);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(ActionTest, RemoveSelfWithoutCleanupPausesUntilTheNodeReturns) {
    RefPtr<Node> node = addNode();
    node->runAction(Sequence::create(RemoveSelf::create(false), MoveBy::create(0.5f, Vec2(30, 0)), nullptr));
    director()->step(60);
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(node->getPositionX(), 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);
    scene->addChild(node);
    // The move covers 1 unit a frame. It gives 15 and not 14 because the sequence started in the
    // frame that removed the node, so no frame is spent starting it again.
    director()->step(15);
    EXPECT_FLOAT_EQ(node->getPositionX(), 15);
}

TEST_F(ActionTest, BlinkingHintWrappedInRepeatForeverEndsWithItsRemoval) {
    // A hint: blink 3 times in 1 s, then remove itself, wrapped in a repeat-forever.
    RefPtr<Node> hint = addNode();
    hint->runAction(
        RepeatForever::create(Sequence::create(Blink::create(1.0f, 3), RemoveSelf::create(), nullptr)));
    // The blink needs 61 frames, so the hint is still in the scene after 60.
    director()->step(60);
    EXPECT_EQ(hint->getParent(), scene);
    director()->step(1);
    EXPECT_EQ(hint->getParent(), nullptr);
    EXPECT_EQ(hint->getNumberOfRunningActions(), 0);
    // The blink's end restored the visibility and no second pass started.
    EXPECT_TRUE(hint->isVisible());
}

TEST_F(ActionTest, NodeRemovedWhileItsActionRuns) {
    Probe* node = Probe::create();
    scene->addChild(node);
    node->runAction(Sequence::create(MoveBy::create(1, Vec2(60, 0)), record("end"), nullptr));
    director()->step(10);
    node->removeFromParent();
    // Checked without another step: removal stops the action, and with it goes the last reference.
    EXPECT_EQ(Probe::destroyed, 1);
    director()->step(100);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(director()->getActionManager()->getNumberOfRunningActions(), 0);
}

TEST_F(ActionTest, ParentRemovedFromInsideAChildsCallback) {
    Probe* parent = Probe::create();
    Probe* child = Probe::create();
    parent->addChild(child);
    scene->addChild(parent);
    // The callback runs in frame 7 and removes the parent, and with it the child whose sequence is
    // executing. Both must stay valid until that sequence returns, and its next member must not
    // run.
    child->runAction(Sequence::create(DelayTime::create(0.1f),
                                      CallFunc::create([parent] { parent->removeFromParent(); }),
                                      record("after"), nullptr));
    // An endless action holds its node, so the parent is destroyed only if removal stops this one
    // as well.
    parent->runAction(RepeatForever::create(MoveBy::create(1, Vec2(1, 1))));
    director()->step(60);
    EXPECT_EQ(Probe::destroyed, 2);
    EXPECT_TRUE(calls.empty());
}

TEST_F(ActionTest, ANodeWithRunningActionsIsKeptAlive) {
    Probe* loose = Probe::create(); // in no tree: its action waits, but holds it
    loose->runAction(MoveBy::create(1, Vec2(1, 0)));
    director()->step(5);
    EXPECT_EQ(Probe::destroyed, 0);
    // The one reference left belongs to the running action; stopping it destroys the node at once.
    EXPECT_EQ(loose->getReferenceCount(), 1u);
    loose->stopAllActions();
    EXPECT_EQ(Probe::destroyed, 1);
}

TEST_F(ActionTest, ActionsOfANodeThatIsNotRunningWaitForOnEnter) {
    RefPtr<Node> node = Node::create();
    node->runAction(
        Sequence::create(record("start"), MoveBy::create(0.5f, Vec2(30, 0)), record("end"), nullptr));
    director()->step(100);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(node->getPositionX(), 0);

    scene->addChild(node);
    markStart();
    // The first frame runs "start" and begins the move, and 15 more cover 15 of the 30 units.
    director()->step(16);
    EXPECT_FLOAT_EQ(node->getPositionX(), 15);
    // Leaving the tree pauses it where it is; coming back goes on from there.
    node->removeFromParentAndCleanup(false);
    director()->step(100);
    EXPECT_FLOAT_EQ(node->getPositionX(), 15);
    scene->addChild(node);
    director()->step(15);
    EXPECT_EQ(node->getPositionX(), 30);
    // Frames spent outside the tree count for the director but not for the action: 16 + 100 + 15 =
    // 131.
    EXPECT_EQ(calls, (Calls{"start@1", "end@131"}));
}

TEST_F(ActionTest, EnterAndExitByHandDriveADetachedNode) {
    // Nodes outside the running tree (bone displays, canvases) are entered and exited explicitly.
    RefPtr<Node> canvas = Node::create();
    // Needed before stepping, since actions of a node that hasn't been entered wait.
    canvas->onEnter();
    canvas->runAction(
        Sequence::create(Spawn::create(FadeOut::create(0.3f), TintTo::create(0.3f, 0, 0, 0), nullptr),
                         CallFuncN::create([](Node* n) {
                             // Undoes the FadeOut, so opacity 255 below proves that the callback
                             // ran after the fade. Exiting here pauses the node in the middle of
                             // its last action, which must still be finished and removed.
                             n->setOpacity(255);
                             n->onExit();
                         }),
                         nullptr));
    // 0.3 s is 18 frames, plus the one that starts it.
    director()->step(19);
    EXPECT_EQ(canvas->getOpacity(), 255);
    EXPECT_EQ(canvas->getColor(), Color3B(0, 0, 0));
    EXPECT_FALSE(canvas->isRunning());
    EXPECT_EQ(canvas->getNumberOfRunningActions(), 0);
}

TEST_F(ActionTest, StopAllActionsFromInsideACallback) {
    Node* node = addNode();
    node->runAction(
        Sequence::create(DelayTime::create(0.5f), CallFuncN::create([](Node* n) { n->stopAllActions(); }),
                         record("same frame"), DelayTime::create(0.5f), record("later"), nullptr));
    node->runAction(MoveBy::create(1, Vec2(60, 0)));
    markStart();
    director()->step(31);
    // Read instead of computed, as the test doesn't fix whether the second action still moves in
    // the frame of the stop.
    float x = node->getPositionX();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    director()->step(60);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(node->getPositionX(), x);

    // A new action run right after the stop works normally.
    node->runAction(Sequence::create(CallFuncN::create([this](Node* n) {
                                         // Stops the sequence that is calling this, then adds
                                         // another. The new one must survive the stop and first
                                         // runs in the following frame, hence "restarted@2".
                                         n->stopAllActions();
                                         n->runAction(record("restarted"));
                                     }),
                                     record("dropped"), nullptr));
    markStart();
    director()->step(3);
    EXPECT_EQ(calls, (Calls{"restarted@2"}));
}

TEST_F(ActionTest, StoppingFromInsideNestedCompositesStopsEveryLevel) {
    Node* node = addNode();
    int passes = 0;
    node->runAction(RepeatForever::create(
        Sequence::create(Spawn::create(Repeat::create(Sequence::create(CallFuncN::create([&passes](Node* n) {
                                                                           // The first pass is in frame 1 and the second in
                                                                           // frame 7, after the 0.1 s delay. The stop has to
                                                                           // end the inner repeat, the spawn and the endless
                                                                           // repeat, or a third pass would follow.
                                                                           if (++passes == 2)
                                                                               n->stopAllActions();
                                                                       }),
                                                                       DelayTime::create(0.1f), nullptr),
                                                      3),
                                       nullptr),
                         record("never"), nullptr)));
    director()->step(120);
    EXPECT_EQ(passes, 2);
    EXPECT_TRUE(calls.empty());
}

TEST_F(ActionTest, StopActionAndTags) {
    Node* node = addNode();
    Action* move = node->runAction(MoveBy::create(1, Vec2(60, 0)));
    Action* turn = node->runAction(RotateBy::create(1, 60));
    turn->setTag(7);
    director()->step(11);
    // Only the move stops here. After 10 more frames x is still 10, while the rotation has gone on
    // to 20.
    node->stopAction(move);
    EXPECT_EQ(node->getActionByTag(7), turn);
    director()->step(10);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10);
    EXPECT_FLOAT_EQ(node->getRotation(), 20);
    node->stopActionByTag(7);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(ActionTest, PausedDirectorHoldsActions) {
    Node* node = addNode();
    node->runAction(MoveBy::create(1, Vec2(60, 0)));
    director()->step(11);
    director()->pause();
    // Steps taken while paused must not advance the action's clock: 10 frames before and 50 after
    // make up the full second.
    director()->step(30);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10);
    director()->resume();
    director()->step(50);
    EXPECT_EQ(node->getPositionX(), 60);
}

TEST_F(ActionTest, TargetedActionKeepsItsTargetAlive) {
    Node* owner = addNode();
    Probe* other = Probe::create();
    scene->addChild(other);
    Vec2 seen;
    // The position is copied out in the callback, because the target no longer exists once the
    // sequence is done.
    owner->runAction(Sequence::create(
        DelayTime::create(0.1f), TargetedAction::create(other, MoveTo::create(0.1f, Vec2(9, 9))),
        CallFunc::create([other, &seen] { seen = other->getPosition(); }), nullptr));
    other->removeFromParent(); // only the action holds it now
    EXPECT_EQ(Probe::destroyed, 0);
    // Delay and move take 6 frames each and starting takes one, so the sequence ends in frame 13
    // and still holds the target after 12.
    director()->step(12);
    EXPECT_EQ(Probe::destroyed, 0);
    director()->step(1);
    EXPECT_EQ(seen, Vec2(9, 9));
    // The finished sequence let go of it.
    EXPECT_EQ(Probe::destroyed, 1);
}
