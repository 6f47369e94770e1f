/*
 * Checks when scheduled callbacks run, by stepping the director a known number of 1/60 s frames
 * and counting calls. Timers belong to a target and are found again by their key or, for member
 * functions, by the function itself. Functions handed over for the engine thread go through a
 * separate queue that frames empty. The callbacks refer to locals of the test, so they must have
 * run or been unscheduled before any later frame outlives those locals.
 */
#include "engine/base/Scheduler.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "support/EngineTest.h"

#include <atomic>
#include <thread>

using namespace engine;

namespace {

class SchedulerTest : public enginetest::EngineTest {
protected:
    Scheduler* scheduler() { return Director::getInstance()->getScheduler(); }
};

// A plain reference-counted target, not a node.
class Target : public Ref {
public:
    int ticks = 0;
    void tick(float) { ++ticks; }
};

TEST_F(SchedulerTest, IntervalFiresOnTheFrameItsTimeIsReached) {
    Target t;
    std::vector<unsigned> frames;
    scheduler()->schedule([&](float) { frames.push_back(Director::getInstance()->getTotalFrames()); }, &t,
                          0.25f, false, "tick");
    // The 61st frame is one to spare: the fifth run would come on the 75th.
    Director::getInstance()->step(61);
    // 0.25 s at 1/60 s per frame: the 15th, 30th, 45th and 60th frame (0-based frame counter 14, 29, ...).
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[0], 14u);
    EXPECT_EQ(frames[1], 29u);
    EXPECT_EQ(frames[3], 59u);
}

TEST_F(SchedulerTest, RepeatDelayAndIntervalZero) {
    struct Case {
        float interval;
        unsigned repeat;
        float delay;
        int frames;
        int expected;
    } cases[] = {
        {0.0f, kRepeatForever, 0.0f, 10, 10}, // every frame
        {0.0f, 0, 0.0f, 10, 1},               // next tick once
        {0.0f, 0, 1.0f, 59, 0},               // one-shot after 1 s: not yet
        {0.0f, 0, 1.0f, 61, 1},               // ... then exactly once
        {1.0f, kRepeatForever, 1.0f, 120, 2}, // first after 1 s, then every 1 s
        {0.1f, 2, 0.0f, 600, 3},              // repeat 2 = three runs
    };
    // The repeat count is the number of runs after the first, so 0 means one run and 2 means
    // three. The delay is counted in the same frames: 59 of them are about 0.98 s, just short of
    // the 1 s wait, and 61 are past it.
    for (const Case& c : cases) {
        Target t;
        int runs = 0;
        scheduler()->schedule([&](float) { ++runs; }, &t, c.interval, c.repeat, c.delay, false, "k");
        Director::getInstance()->step(c.frames);
        EXPECT_EQ(runs, c.expected) << "interval " << c.interval << " repeat " << c.repeat << " delay "
                                    << c.delay << " frames " << c.frames;
        // The target and the counter end with this pass of the loop, while a timer that repeats
        // forever would go on into the next case and call back into them.
        scheduler()->unscheduleAllForTarget(&t);
    }
}

TEST_F(SchedulerTest, IsScheduledAndOneShotRemovesItself) {
    Target t;
    scheduler()->schedule([](float) {}, &t, 0.0f, 0, 0.5f, false, "once");
    EXPECT_TRUE(scheduler()->isScheduled("once", &t));
    // The 0.5 s delay is 30 frames, so after 31 the single run is over and the key is free again.
    Director::getInstance()->step(31);
    EXPECT_FALSE(scheduler()->isScheduled("once", &t));
}

TEST_F(SchedulerTest, SchedulingAgainRestartsTheClock) {
    Target t;
    int runs = 0;
    auto cb = [&](float) { ++runs; };
    scheduler()->schedule(cb, &t, 0.25f, false, "tick");
    Director::getInstance()->step(10);
    // The same key and target replace the timer instead of adding a second one. 0.25 s is 15
    // frames: had the first 10 counted, the timer would fire during the next 10. Counted from here
    // it needs 10 + 5.
    scheduler()->schedule(cb, &t, 0.25f, false, "tick"); // re-arm
    Director::getInstance()->step(10);
    EXPECT_EQ(runs, 0);
    Director::getInstance()->step(5);
    EXPECT_EQ(runs, 1);
}

TEST_F(SchedulerTest, PausedTargetsAndMemberFunctions) {
    Target t;
    // The last argument starts the timer paused, so it exists but does not tick until its target
    // is resumed.
    scheduler()->schedule(&Target::tick, &t, 0.0f, true);
    Director::getInstance()->step(5);
    EXPECT_EQ(t.ticks, 0);
    scheduler()->resumeTarget(&t);
    Director::getInstance()->step(5);
    EXPECT_EQ(t.ticks, 5);
    EXPECT_TRUE(scheduler()->isScheduled(&Target::tick, &t));
    scheduler()->unschedule(&Target::tick, &t);
    Director::getInstance()->step(5);
    EXPECT_EQ(t.ticks, 5);
}

TEST_F(SchedulerTest, CallbacksMayUnscheduleThemselvesAndOthers) {
    Target a, b;
    int aRuns = 0, bRuns = 0;
    scheduler()->schedule(
        [&](float) {
            ++aRuns;
            scheduler()->unschedule("a", &a);
            // Removes another target's timer while the scheduler is in the middle of a frame. b
            // was added after a and is still due in this same frame, yet it must not run even
            // once.
            scheduler()->unscheduleAllForTarget(&b);
        },
        &a, 0.0f, false, "a");
    scheduler()->schedule([&](float) { ++bRuns; }, &b, 0.0f, false, "b");
    Director::getInstance()->step(3);
    EXPECT_EQ(aRuns, 1);
    EXPECT_EQ(bRuns, 0);
}

TEST_F(SchedulerTest, NodeSchedulesRunOnlyWhileRunning) {
    auto* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    auto* node = Node::create();
    // Without this the pool would free the node at the end of the first frame, as nothing else
    // holds it yet.
    node->retain(); // survives the frames it spends outside the tree
    int runs = 0;
    node->schedule([&](float) { ++runs; }, "n");
    Director::getInstance()->step(3);
    EXPECT_EQ(runs, 0); // not in the running tree yet
    scene->addChild(node);
    Director::getInstance()->step(3);
    EXPECT_EQ(runs, 3);
    // Passing false keeps the node's timers. They only pause, which is why the same schedule ticks
    // again once the node is back in the scene.
    node->removeFromParentAndCleanup(false);
    Director::getInstance()->step(3);
    EXPECT_EQ(runs, 3); // paused on exit
    scene->addChild(node);
    // The scene holds the node again, so our own reference can go.
    node->release();
    Director::getInstance()->step(1);
    EXPECT_EQ(runs, 4);
}

// Eight threads queue 2000 functions each. Only the order within one thread is checked, since the
// order between threads is up to chance.
TEST_F(SchedulerTest, EngineThreadQueueKeepsArrivalOrderAcrossProducers) {
    constexpr int kThreads = 8, kEach = 2000;
    std::vector<std::vector<int>> seen(kThreads);
    std::atomic<int> total{0};
    std::vector<std::thread> producers;
    for (int p = 0; p < kThreads; ++p)
        producers.emplace_back([&, p] {
            // `p` is copied because the loop goes on changing it while the thread runs. Likewise
            // each queued function needs its own `i`.
            for (int i = 0; i < kEach; ++i)
                scheduler()->performFunctionInEngineThread([&, p, i] {
                    // Needs no lock, though the work comes from many threads: the functions all
                    // run on the thread that steps the director.
                    seen[p].push_back(i);
                    ++total;
                });
        });
    for (auto& t : producers)
        t.join();
    EXPECT_EQ(total.load(), 0); // nothing runs before a frame
    // A single frame has to empty the whole queue, all 16000 functions.
    Director::getInstance()->step(1);
    EXPECT_EQ(total.load(), kThreads * kEach);
    for (int p = 0; p < kThreads; ++p) {
        ASSERT_EQ(seen[p].size(), static_cast<size_t>(kEach));
        for (int i = 0; i < kEach; ++i)
            ASSERT_EQ(seen[p][i], i);
    }
}

TEST_F(SchedulerTest, QueueWaitsWhileAnimationIsStoppedAndWorkAddedDuringARunWaitsAFrame) {
    int runs = 0;
    Director::getInstance()->stopAnimation();
    // The outer function queues another while the queue is being run. The new one must wait for
    // the next frame, or a function that keeps queuing itself would never let the frame end.
    scheduler()->performFunctionInEngineThread([&] {
        ++runs;
        scheduler()->performFunctionInEngineThread([&] { ++runs; });
    });
    Director::getInstance()->step(5);
    // Stopped is stronger than paused: a paused director still serves the queue, a stopped one
    // keeps the work for later and loses none of it.
    EXPECT_EQ(runs, 0);
    Director::getInstance()->startAnimation();
    Director::getInstance()->step(1);
    EXPECT_EQ(runs, 1);
    Director::getInstance()->step(1);
    EXPECT_EQ(runs, 2);
}

} // namespace
