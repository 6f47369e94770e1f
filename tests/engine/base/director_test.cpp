/*
 * Drives the director frame by frame and checks scene changes, the autorelease pool, the manual
 * clock, pausing, the fit of design points to frame pixels, local time and, in debug builds,
 * reference counts touched from other threads. The tests share the director singleton and move it
 * with step(n), which runs n frames of 1/60 s. A scene change is only requested between steps, so
 * each request is followed by a step before its effect is read. RecordingScene writes its enter
 * and exit events into a vector owned by the test. The fit tests run no frames: they give the
 * director a view without a GL context and read the geometry back.
 */
#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Scene.h"
#include "support/EngineTest.h"

#include <thread>

using namespace engine;

namespace {

class DirectorTest : public enginetest::EngineTest {};

// Turns scene changes into text: a scene named "a" logs "a.enter" and "a.exit". Each entry is
// added after the base class has done its own work for that event.
class RecordingScene : public Scene {
public:
    static RecordingScene* create(std::vector<std::string>* log, const std::string& name) {
        auto* s = new RecordingScene();
        s->init();
        // Must be set before the scene is run, because onEnter and onExit use the pointer without
        // a null check.
        s->_log = log;
        s->setName(name);
        // Hands the reference of new to the pool, so the scene lives on only if someone, here the
        // director, holds it.
        s->autorelease();
        return s;
    }
    void onEnter() override {
        Scene::onEnter();
        _log->push_back(getName() + ".enter");
    }
    void onExit() override {
        Scene::onExit();
        _log->push_back(getName() + ".exit");
    }

private:
    // Not owned. The vector has to outlive the scene, since leaving the stage still writes to it.
    std::vector<std::string>* _log = nullptr;
};

TEST_F(DirectorTest, ReplacePushPopOrder) {
    std::vector<std::string> log;
    auto* d = Director::getInstance();
    d->runWithScene(RecordingScene::create(&log, "a"));
    d->step(1);
    d->replaceScene(RecordingScene::create(&log, "b"));
    d->step(1);
    // Unlike replaceScene, a push keeps b on the stack beneath c, hence the count of two. b exits
    // while it is covered and enters a second time once c is popped.
    d->pushScene(RecordingScene::create(&log, "c"));
    d->step(1);
    EXPECT_EQ(d->getSceneCount(), 2u);
    d->popScene();
    d->step(1);
    EXPECT_EQ(d->getRunningScene()->getName(), "b");
    std::vector<std::string> expected = {"a.enter", "a.exit", "b.enter", "b.exit",
                                         "c.enter", "c.exit", "b.enter"};
    EXPECT_EQ(log, expected);
    d->reset(); // before the log goes out of scope
}

TEST_F(DirectorTest, PoppingTheOnlySceneIsRefusedAndLogged) {
    auto* d = Director::getInstance();
    auto* s = Scene::create();
    d->runWithScene(s);
    d->step(1);
    // The request must leave the stack as it was: after another frame the same scene object is
    // still running and the refusal is in the log.
    d->popScene();
    d->step(1);
    EXPECT_EQ(d->getRunningScene(), s);
    EXPECT_TRUE(logs().contains("popScene: the only scene cannot be popped"));
}

TEST_F(DirectorTest, AutoreleasePoolDrainsEachFrame) {
    auto* n = Node::create();
    n->retain();
    // One count comes from create and is still owed to the pool, the other is the retain above.
    // The frame pays the pool's share, which leaves 1 for the release at the end.
    EXPECT_EQ(n->getReferenceCount(), 2u);
    Director::getInstance()->step(1);
    EXPECT_EQ(n->getReferenceCount(), 1u);
    n->release();
}

TEST_F(DirectorTest, SteppingAdvancesTheManualClockEvenWhileStopped) {
    auto* d = Director::getInstance();
    auto* clock = Clock::getInstance();
    double start = clock->monotonic();
    d->stopAnimation();
    // 60 frames of 1/60 s move the clock by the one second checked below, but with the animation
    // stopped none of them counts as a frame.
    d->step(60);
    EXPECT_EQ(d->getTotalFrames(), 0u);
    EXPECT_NEAR(clock->monotonic() - start, 1.0, 1e-6);
    EXPECT_EQ(clock->nowSeconds(), kStartTime + 1);
    d->startAnimation();
    d->step(1);
    EXPECT_EQ(d->getTotalFrames(), 1u);
}

TEST_F(DirectorTest, PausedDirectorFreezesSchedulesButRunsTheQueue) {
    auto* d = Director::getInstance();
    auto* s = Scene::create();
    d->runWithScene(s);
    d->step(1); // the scene enters at the end of its first frame
    int ticks = 0, queued = 0;
    s->schedule([&](float) { ++ticks; }, "t");
    d->step(1);
    d->pause();
    // Queued while paused, to show that the queue is served by paused frames too, and that three
    // of them run the function once, not three times.
    d->getScheduler()->performFunctionInEngineThread([&] { ++queued; });
    d->step(3);
    // The single tick is from the frame before the pause. The next one comes only after resume.
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(queued, 1);
    EXPECT_TRUE(d->isPaused());
    d->resume();
    d->step(1);
    EXPECT_EQ(ticks, 2);
}

TEST_F(DirectorTest, NoBorderFitVisibleSizeAndOrigin) {
    struct Case {
        float fw, fh, vw, vh, ox, oy;
    } cases[] = {
        {640, 960, 640, 960, 0, 0},
        {1080, 1920, 540, 960, 50, 0},
        {1125, 2436, 443.3498f, 960, 98.3251f, 0},
    };
    // The larger of the two scales wins and the other axis is cropped evenly. For 1080x1920 they
    // are 1080/640 = 1.6875 and 1920/960 = 2, so 1080/2 = 540 points of width stay visible and the
    // origin is (640 - 540) / 2 = 50.
    for (const Case& c : cases) {
        auto* view = GLView::createWithoutContext(Size(c.fw, c.fh));
        view->setDesignResolutionSize(640, 960, ResolutionPolicy::NoBorder);
        Director::getInstance()->setOpenGLView(view);
        Size v = Director::getInstance()->getVisibleSize();
        Vec2 o = Director::getInstance()->getVisibleOrigin();
        EXPECT_NEAR(v.width, c.vw, 0.01) << c.fw << "x" << c.fh;
        EXPECT_NEAR(v.height, c.vh, 0.01) << c.fw << "x" << c.fh;
        EXPECT_NEAR(o.x, c.ox, 0.01);
        EXPECT_NEAR(o.y, c.oy, 0.01);
        // A frame pixel maps to design points and back.
        Vec2 design = view->frameToDesign(Vec2(c.fw / 2, c.fh / 2));
        // The crop is the same on both sides, so the middle of the frame is the middle of the
        // design, (320, 480), for each frame shape.
        EXPECT_NEAR(design.x, 320, 0.01);
        EXPECT_NEAR(design.y, 480, 0.01);
    }
}

// The game's start-up takes the frame's shape as its design resolution (the frame over the smaller scale):
// the no-border fit then fills the frame exactly, shows the whole design area and maps touches back onto it.
TEST_F(DirectorTest, NoBorderFitOfADesignOfTheFramesShapeFillsTheFrame) {
    struct Case {
        float fw, fh; // frame pixels
        float dw, dh; // design points the game sets
        float px, py; // a design point
        float fx, fy; // where it lands in the frame, origin top left
    } cases[] = {
        {1000, 750, 1280, 960, 640, 262, 500, 545.3125f}, // scale 0.78125: the title's play button
        {1080, 1920, 640, 1137.7778f, 320, 568.8889f, 540, 960},
        {640, 960, 640, 960, 320, 260, 320, 700},
        {500, 750, 640, 960, 0, 960, 0, 0},
    };
    // Both axes give the same scale here, so nothing is cropped: 1080/640 and 1920/1137.7778 are
    // both 1.6875.
    for (const Case& c : cases) {
        auto* view = GLView::createWithoutContext(Size(c.fw, c.fh));
        view->setDesignResolutionSize(c.dw, c.dh, ResolutionPolicy::NoBorder);
        Director::getInstance()->setOpenGLView(view);
        const Rect& vp = view->getViewPortRect();
        EXPECT_NEAR(vp.origin.x, 0, 0.5) << c.fw << "x" << c.fh << ": no band at the sides";
        EXPECT_NEAR(vp.origin.y, 0, 0.5) << c.fw << "x" << c.fh << ": no band at top and bottom";
        EXPECT_NEAR(vp.size.width, c.fw, 0.5) << c.fw << "x" << c.fh;
        EXPECT_NEAR(vp.size.height, c.fh, 0.5) << c.fw << "x" << c.fh;
        Size visible = Director::getInstance()->getVisibleSize();
        EXPECT_NEAR(visible.width, c.dw, 0.01) << c.fw << "x" << c.fh << ": the whole design area shows";
        EXPECT_NEAR(visible.height, c.dh, 0.01) << c.fw << "x" << c.fh;
        // Design y grows upwards and frame y downwards, so y is flipped before scaling. In the
        // first case (960 - 262) * 0.78125 = 545.3125, and x is 640 * 0.78125 = 500.
        Vec2 frame = view->designToFrame(Vec2(c.px, c.py));
        EXPECT_NEAR(frame.x, c.fx, 0.01) << c.fw << "x" << c.fh;
        EXPECT_NEAR(frame.y, c.fy, 0.01) << c.fw << "x" << c.fh;
        Vec2 back = view->frameToDesign(Vec2(c.fx, c.fy));
        EXPECT_NEAR(back.x, c.px, 0.01) << c.fw << "x" << c.fh << ": a tap there reaches the point";
        EXPECT_NEAR(back.y, c.py, 0.01) << c.fw << "x" << c.fh;
    }
}

TEST_F(DirectorTest, ClockLocalTimeFollowsTheConfiguredZone) {
    auto* clock = Clock::getInstance();
    // The offset is in seconds east of UTC.
    clock->setTimeZoneOffset(8 * 3600);
    std::tm t = clock->localTime(kStartTime); // 2026-01-01 00:00 UTC = 08:00 in UTC+8
    EXPECT_EQ(t.tm_year + 1900, 2026);
    EXPECT_EQ(t.tm_hour, 8);
    EXPECT_EQ(t.tm_yday, 0);
    // The way back must undo the same offset, or the result would be eight hours off.
    EXPECT_EQ(clock->fromLocalTime(t), kStartTime);
    clock->advance(1.5);
    // The start time is a whole second, so advancing by 1.5 s leaves half a second in the
    // microsecond part.
    EXPECT_EQ(clock->wallTime().usec, 500000);
}

} // namespace

namespace {

#ifndef NDEBUG
// Built only without NDEBUG, as the check it looks for is a debug assert that logs. Each thread is
// joined before the log is read, so the counts are settled and the threads never overlap.
TEST_F(DirectorTest, CountsOfSharedObjectsBelongToTheEngineThread) {
    struct Thing : engine::Ref {};
    engine::Director::getInstance()->step(1); // this thread runs the frames
    auto* shared = new Thing();
    std::thread([shared] { shared->retain(); }).join();
    EXPECT_EQ(logs().count("Assert failed: retain off the engine thread"), 1u);
    std::thread([shared] { shared->release(); }).join();
    EXPECT_EQ(logs().count("Assert failed: release of a shared object off the engine thread"), 1u);
    shared->release();
    // Another thread may make an object and drop its only reference.
    std::thread([] { (new Thing())->release(); }).join();
    // This text is part of both messages above, so a total of 2 means that neither the release on
    // this thread nor the other thread's private object added one.
    EXPECT_EQ(logs().count("off the engine thread"), 2u);
}
#endif

} // namespace
