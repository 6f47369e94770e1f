/*
 * Drives timelines frame by frame and reads the node properties back. The first group of tests
 * loads the page fixture, creates the tree and the timeline separately from the same path and
 * joins them with runAction; the second group writes small layout files of its own. At normal
 * speed one step moves a playing timeline on by one frame, so the step counts in the tests can be
 * read as frame numbers. The expected values rest on the page's two animations: "in" covers frames
 * 0 to 30, and "pulse" takes 30 frames a pass.
 */
#include "../ui/UiTest.h"

#include "engine/studio/LayoutReader.h"
#include "engine/studio/Timeline.h"
#include "engine/ui/ImageView.h"

using namespace engine;
using engine::studio::LayoutReader;
using engine::studio::Timeline;

namespace {

const std::string kPage = std::string(RINK_SOURCE_DIR) + "/tests/engine/studio/fixtures/page.csb";

// The page of the fixture on the stage with its timeline running on the root, as a page base does it.
class TimelineTest : public uitest::UiTest {
protected:
    // No frame may run between createNode and stage, because nothing holds the tree until it is on
    // the stage. A failed ASSERT here also keeps the test body from running, so the tests use root
    // and timeline without checking them again.
    void SetUp() override {
        UiTest::SetUp();
        root = LayoutReader::getInstance()->createNode(kPage);
        ASSERT_NE(root, nullptr);
        timeline = LayoutReader::getInstance()->createTimeline(kPage);
        ASSERT_NE(timeline, nullptr);
        root->runAction(timeline);
        stage(root);
        play = root->findNodeByName("btn_play");
        model = root->findNodeByName("model");
    }
    Node* root = nullptr;
    Timeline* timeline = nullptr;
    Node* play = nullptr;
    Node* model = nullptr;
};

// The layout's own values are position (200, 200) and opacity 200, while frame 0 of "in" has (200,
// -100) and opacity 0. A timeline that applied a frame when attached, or started by itself, would
// show up in these values.
TEST_F(TimelineTest, ShowsNothingUntilAskedToPlay) {
    EXPECT_FALSE(timeline->isPlaying());
    steps(40);
    EXPECT_EQ(play->getPosition(), Vec2(200, 200));
    EXPECT_EQ(play->getOpacity(), 200);
    EXPECT_EQ(timeline->getAnimationNames(), (std::vector<std::string>{"in", "pulse"}));
    EXPECT_EQ(timeline->getDuration(), 60);
}

// The y position goes from -100 at frame 0 to 200 at frame 30, so frame 15 gives -100 + 300 / 2 =
// 50, and the opacity is half of 255. Visibility does not blend: it switches at frame 10.
TEST_F(TimelineTest, NamedAnimationReachesItsEndStateAndCallsBackOnce) {
    int calls = 0;
    timeline->setLastFrameCallFunc([&] { ++calls; });
    timeline->play("in", false);
    // Frame 0 shows at once.
    EXPECT_EQ(play->getPosition(), Vec2(200, -100));
    EXPECT_EQ(play->getOpacity(), 0);
    EXPECT_FALSE(play->isVisible());
    // Frame 9 is still hidden and frame 10 is visible, which pins the switch from both sides.
    steps(9);
    EXPECT_FALSE(play->isVisible());
    steps(1);
    EXPECT_TRUE(play->isVisible());
    steps(5); // frame 15: half way
    EXPECT_NEAR(play->getPositionY(), 50, 0.01);
    EXPECT_NEAR(play->getOpacity(), 128, 1);
    EXPECT_EQ(calls, 0);
    // Frame 29: the callback waits for the end frame itself.
    steps(14);
    EXPECT_EQ(calls, 0);
    steps(1); // frame 30
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(play->getPosition(), Vec2(200, 200));
    EXPECT_EQ(play->getOpacity(), 255);
    EXPECT_FALSE(timeline->isPlaying());
    EXPECT_EQ(timeline->getCurrentFrame(), 30);
    steps(120);
    EXPECT_EQ(calls, 1);
    // What the game changes afterwards stays.
    play->setPosition(1, 2);
    steps(5);
    EXPECT_EQ(play->getPosition(), Vec2(1, 2));
}

// Half way through a pass scale y is 2, half way from 1 to 3. With 30 frames a pass, the 90 steps
// of this test make 3 passes and so 3 calls.
TEST_F(TimelineTest, LoopingAnimationCallsBackAtEveryPass) {
    int calls = 0;
    timeline->setLastFrameCallFunc([&] { ++calls; });
    timeline->play("pulse", true);
    EXPECT_FLOAT_EQ(model->getScaleX(), 1);
    steps(15);
    EXPECT_NEAR(model->getScaleX(), 1.5, 1e-4);
    EXPECT_NEAR(model->getScaleY(), 2.0, 1e-4);
    // The step that ends the pass still shows the end value 3, not the start value 1: the jump
    // back comes after the end frame was shown.
    steps(15);
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(model->getScaleY(), 3);
    steps(15); // the second pass: back near the start
    EXPECT_NEAR(model->getScaleX(), 1.5, 1e-4);
    steps(45);
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(timeline->isPlaying());
}

TEST_F(TimelineTest, CallbackMayClearItselfOrStartAnotherAnimation) {
    int calls = 0;
    timeline->setLastFrameCallFunc([&] {
        ++calls;
        timeline->clearLastFrameCallFunc();
    });
    timeline->play("pulse", true);
    // 100 steps hold three full passes, yet one call is counted because the callback removed
    // itself. Removing it does not stop the loop.
    steps(100);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(timeline->isPlaying());

    // "in" then, from its last frame, "pulse" looping.
    std::vector<std::string> order;
    // The callback is replaced from inside its own call, before "pulse" starts, so the end of "in"
    // and the passes of "pulse" reach different functions.
    timeline->setLastFrameCallFunc([&] {
        order.push_back("in done");
        timeline->setLastFrameCallFunc([&] { order.push_back("pulse pass"); });
        timeline->play("pulse", true);
    });
    timeline->play("in", false);
    // 30 frames of "in" and two passes of 30. No step is lost when play is called from the
    // callback, or the second pass would end after step 90.
    steps(30 + 30 + 30);
    EXPECT_EQ(order, (std::vector<std::string>{"in done", "pulse pass", "pulse pass"}));
}

TEST_F(TimelineTest, GotoFrameAndPauseShowsThatFrame) {
    // Frame 15 lies half way through "in", so y is 50 although nothing was played before.
    timeline->gotoFrameAndPause(15);
    EXPECT_FALSE(timeline->isPlaying());
    EXPECT_NEAR(play->getPositionY(), 50, 0.01);
    steps(10);
    EXPECT_NEAR(play->getPositionY(), 50, 0.01);
    timeline->play("in", false);
    timeline->pause();
    steps(10);
    EXPECT_EQ(timeline->getCurrentFrame(), 0);
    // Setting the frame while paused keeps the end of "in": from frame 20, ten steps reach 30 and
    // the end state.
    timeline->setCurrentFrame(20);
    timeline->resume();
    steps(10);
    EXPECT_EQ(timeline->getCurrentFrame(), 30);
    EXPECT_EQ(play->getPosition(), Vec2(200, 200));
}

TEST_F(TimelineTest, UnknownAnimationChangesNothing) {
    timeline->play("nope", true);
    EXPECT_FALSE(timeline->isPlaying());
    EXPECT_TRUE(logs().contains("no animation \"nope\""));
}

// At speed 2 a step covers two frames, so 15 steps reach frame 30.
TEST_F(TimelineTest, SpeedScalesTime) {
    timeline->setTimeSpeed(2);
    int calls = 0;
    timeline->setLastFrameCallFunc([&] { ++calls; });
    timeline->play("in", false);
    steps(15);
    EXPECT_EQ(calls, 1);
}

class TimelineFileTest : public uitest::UiTest {};

// A layout without animation is a normal case: the result is null and the log does not mention the
// file.
TEST_F(TimelineFileTest, FileWithoutAnimationHasNoTimeline) {
    std::string file = writeText("plain.csb", R"({"root": {"name": "r"}})");
    EXPECT_EQ(LayoutReader::getInstance()->createTimeline(file), nullptr);
    EXPECT_FALSE(logs().contains("plain.csb"));
}

// Image frames switch and colour frames blend. At frame 5 the picture is already the blue one, and
// the colour is half way from (0, 0, 0) to (200, 100, 50), which is (100, 50, 25).
TEST_F(TimelineFileTest, ImageAndColourFramesAndTwoTreesOfOneFile) {
    std::string red = writeImage("red.png", 10, 10, Color4B::RED);
    std::string blue = writeImage("blue.png", 20, 20, Color4B::BLUE);
    std::string file = writeText("icons.csb", R"({"root": {"name": "r", "children": [
        {"kind": "ImageView", "name": "icon", "image": ")" +
                                                  red + R"(",
         "frames": {"image": [{"frame": 0, "value": ")" +
                                                  red + R"("}, {"frame": 5, "value": ")" + blue +
                                                  R"("}],
                    "color": [{"frame": 0, "value": [0, 0, 0]}, {"frame": 10, "value": [200, 100, 50]}]}}]},
        "animation": {"list": [{"name": "swap", "start": 0, "end": 10}]}})");
    Node* a = LayoutReader::getInstance()->createNode(file);
    Node* b = LayoutReader::getInstance()->createNode(file);
    Timeline* ta = LayoutReader::getInstance()->createTimeline(file);
    ASSERT_NE(ta, nullptr);
    a->runAction(ta);
    // Both trees are added before stage(b) draws the first frame, since a tree not yet added would
    // not outlive it.
    show(a);
    stage(b);
    ta->play("swap", false);
    steps(5);
    auto* iconA = dynamic_cast<ui::ImageView*>(a->findNodeByName("icon"));
    auto* iconB = dynamic_cast<ui::ImageView*>(b->findNodeByName("icon"));
    EXPECT_EQ(iconA->getRenderFile(), blue);
    // The red picture is 10 x 10, so this size shows that the swap resized the view too.
    EXPECT_EQ(iconA->getContentSize(), Size(20, 20));
    EXPECT_EQ(iconA->getColor(), Color3B(100, 50, 25));
    // The other tree of the same file is not touched.
    EXPECT_EQ(iconB->getRenderFile(), red);
    EXPECT_EQ(iconB->getColor(), Color3B::WHITE);
}

// Bad entries are dropped one by one, not with the whole file. Of the three position frames the
// first has no usable value and the second no frame number; the third stays although its ease is
// unknown. "broken" ends at 2 before it starts at 5, so "a" is the one animation left.
TEST_F(TimelineFileTest, BadFramesAreLoggedAndSkipped) {
    std::string file = writeText("bad_frames.csb", R"({"root": {"name": "r", "frames": {
        "wiggle": [{"frame": 0, "value": 1}],
        "position": [{"frame": 0, "value": "far"}, {"value": [1, 2]}, {"frame": 3, "value": [4, 5], "ease": "zoom"}]}},
        "animation": {"list": [{"name": "a", "start": 0, "end": 3}, {"name": "broken", "start": 5, "end": 2}]}})");
    Timeline* t = LayoutReader::getInstance()->createTimeline(file);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getAnimationNames(), std::vector<std::string>{"a"});
    ASSERT_EQ(t->getData()->tracks.size(), 1u);
    EXPECT_EQ(t->getData()->tracks[0].frames.size(), 1u);
    for (const char* text : {"unknown frame property \"wiggle\"", "no usable value", "needs a frame number",
                             "unknown ease \"zoom\"", "needs a name, a start and an end frame"})
        EXPECT_TRUE(logs().contains(text)) << text;
}

} // namespace
