/*
 * Checks how events travel from an injected touch, key, custom event or notification to the
 * listeners that should hear it, and in which order. The fixture puts a fresh scene on the
 * director, and tests attach listeners to its nodes or at fixed priorities. Most touches enter
 * through the view, pass the dispatcher, and end in callbacks that append strings to a vector.
 * Comparing that vector as a whole checks order, absence and repetition at once. Listeners have to
 * be registered before the touch begins, since a later move or end goes to those that claimed the
 * beginning.
 */
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Scene.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

// Gives each test its own scene and its own record of callbacks, while the dispatcher and view are
// looked up through the director on each use. A test that installs another view therefore gets
// that one from view() afterwards.
class DispatcherTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        // One frame is stepped after the scene is handed over and before a test sends touches.
        // Listeners of nodes that are not running stay silent, so the tests depend on a running
        // scene here.
        Director::getInstance()->step(1);
    }
    EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }
    GLView* view() { return Director::getInstance()->getOpenGLView(); }

    // A node covering rect whose listener records "name:phase" and claims touches inside the rect.
    Node* addTouchNode(Node* parent, const std::string& name, const Rect& rect, bool swallow, int z = 0) {
        // The origin becomes the node's position, so rect is read in the parent's coordinates.
        // Nodes under an unmoved parent can be given scene positions directly.
        auto* n = Node::create();
        n->setName(name);
        n->setPosition(rect.origin);
        n->setContentSize(rect.size);
        parent->addChild(n, z);
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        // The name is captured by value because the parameter is a reference that may not outlive
        // this call. The node is captured as a plain pointer, so it has to stay in the scene while
        // touches are sent.
        l->onTouchBegan = [this, n, name](Touch* t, Event*) {
            // The touch is moved into the node's own space, where its area starts at 0,0. For a
            // 200 x 200 node at (100, 100), a touch at (150, 150) becomes (50, 50) and hits, while
            // (500, 500) becomes (400, 400) and misses.
            Vec2 p = n->convertToNodeSpace(t->getLocation());
            bool inside = Rect(0, 0, n->getContentSize().width, n->getContentSize().height).containsPoint(p);
            if (inside) events.push_back(name + ":began");
            // The returned value is the claim. A listener that answers false gets no moved, ended
            // or cancelled call for this touch, so a miss leaves no entry in events.
            return inside;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { events.push_back(name + ":moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { events.push_back(name + ":ended"); };
        l->onTouchCancelled = [this, name](Touch*, Event*) { events.push_back(name + ":cancelled"); };
        dispatcher()->addEventListenerWithSceneGraphPriority(l, n);
        return n;
    }

    // Sends one complete touch, so a claiming listener adds exactly three entries. The end repeats
    // the moved position, and the id is free for reuse by the next tap.
    void tap(intptr_t id, Vec2 p) {
        view()->touchBeganAt(id, p);
        view()->touchMovedAt(id, p + Vec2(1, 1));
        view()->touchEndedAt(id, p + Vec2(1, 1));
    }

    Scene* scene = nullptr;
    // Shared by the callbacks of each node made with addTouchNode, so the entries show the order
    // between nodes as well as within one.
    std::vector<std::string> events;
};

TEST_F(DispatcherTest, TopmostNodeFirstAndSwallowingStopsLowerListeners) {
    addTouchNode(scene, "back", Rect(0, 0, 640, 960), false, 0);
    addTouchNode(scene, "front", Rect(100, 100, 200, 200), true, 1);
    tap(1, Vec2(150, 150));
    // The point also lies inside "back", so the lack of any "back" entry comes from swallowing and
    // not from a missed hit test.
    EXPECT_EQ(events, (std::vector<std::string>{"front:began", "front:moved", "front:ended"}));
    events.clear();
    tap(1, Vec2(500, 500)); // outside "front": falls through
    EXPECT_EQ(events, (std::vector<std::string>{"back:began", "back:moved", "back:ended"}));
}

TEST_F(DispatcherTest, NonSwallowingListenersShareTheTouchInDrawOrder) {
    auto* parent = Node::create();
    scene->addChild(parent, 5);
    addTouchNode(scene, "bottom", Rect(0, 0, 640, 960), false, 0);
    // Children drawn after their parent come first; a child with z -1 is drawn before its parent.
    addTouchNode(parent, "child", Rect(0, 0, 640, 960), false, 0);
    // Drawing runs bottom, under, parent, child: the parent's z of 5 lifts its whole subtree above
    // "bottom", and z -1 puts "under" beneath its own parent. Touches are offered in the reverse
    // of that order.
    addTouchNode(parent, "under", Rect(0, 0, 640, 960), false, -1);
    view()->touchBeganAt(1, Vec2(10, 10));
    EXPECT_EQ(events, (std::vector<std::string>{"child:began", "under:began", "bottom:began"}));
    view()->touchEndedAt(1, Vec2(10, 10));
}

// Negative priorities run before the scene graph and positive ones after it, in ascending order.
// The listeners are registered out of order on purpose, so registration order cannot produce the
// expected result.
TEST_F(DispatcherTest, FixedPrioritiesSurroundTheSceneGraph) {
    std::vector<std::string> order;
    auto make = [&](const std::string& name) {
        auto* l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [&order, name](Touch*, Event*) {
            order.push_back(name);
            // Declining the touch lets it go on to the next listener, so one touch visits all
            // four.
            return false;
        };
        return l;
    };
    dispatcher()->addEventListenerWithFixedPriority(make("p5"), 5);
    dispatcher()->addEventListenerWithFixedPriority(make("m1"), -1);
    dispatcher()->addEventListenerWithSceneGraphPriority(make("graph"), scene);
    dispatcher()->addEventListenerWithFixedPriority(make("p1"), 1);
    view()->touchBeganAt(1, Vec2(10, 10));
    EXPECT_EQ(order, (std::vector<std::string>{"m1", "graph", "p1", "p5"}));
}

// One listener can hold several touches at once, each with its own life. The second finger ends
// while the first is still down, and the end must carry the second finger's ID.
TEST_F(DispatcherTest, TwoFingersAreSeparateTouchesOfOneListener) {
    std::vector<std::pair<int, std::string>> seen;
    auto* l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(true);
    l->onTouchBegan = [&](Touch* t, Event*) {
        seen.emplace_back(t->getID(), "began");
        return true;
    };
    l->onTouchMoved = [&](Touch* t, Event*) { seen.emplace_back(t->getID(), "moved"); };
    l->onTouchEnded = [&](Touch* t, Event*) { seen.emplace_back(t->getID(), "ended"); };
    dispatcher()->addEventListenerWithSceneGraphPriority(l, scene);
    view()->touchBeganAt(10, Vec2(100, 100));
    view()->touchBeganAt(11, Vec2(300, 300));
    view()->touchMovedAt(10, Vec2(110, 100));
    view()->touchEndedAt(11, Vec2(300, 300));
    view()->touchEndedAt(10, Vec2(110, 100));
    ASSERT_EQ(seen.size(), 5u);
    // The IDs seen by the listener need not equal the 10 and 11 given to the view. The test takes
    // them from the two began entries and asks only that they differ and stay the same through the
    // later calls.
    int a = seen[0].first, b = seen[1].first;
    EXPECT_NE(a, b);
    EXPECT_EQ(seen[2], std::make_pair(a, std::string("moved")));
    EXPECT_EQ(seen[3], std::make_pair(b, std::string("ended")));
    EXPECT_EQ(seen[4], std::make_pair(a, std::string("ended")));
}

// NoBorder takes the larger of 1080/640 = 1.6875 and 1920/960 = 2, so the scale is 2. The visible
// width is then 540 of 640 points, which leaves 50 cut off at each side.
TEST_F(DispatcherTest, TouchLocationsAreDesignPointsUnderTheFit) {
    auto* v = GLView::createWithoutContext(Size(1080, 1920));
    v->setDesignResolutionSize(640, 960, ResolutionPolicy::NoBorder);
    Director::getInstance()->setOpenGLView(v);
    Vec2 got, delta;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch*, Event*) { return true; };
    l->onTouchMoved = [&](Touch* t, Event*) {
        got = t->getLocation();
        delta = t->getDelta();
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(l, scene);
    float x = 540, y = 960; // frame centre
    intptr_t id = 3;
    // The calls take arrays of ids and coordinates with a count, so single variables are passed by
    // address with a count of 1.
    v->handleTouchesBegin(1, &id, &x, &y);
    float x2 = 560, y2 = 940; // 20 px right and up = 10 points each at scale 2
    v->handleTouchesMove(1, &id, &x2, &y2);
    // Frame x 560 gives 560/2 + 50 = 330. Frame y counts downwards and design y upwards, so 940
    // gives (1920 - 940)/2 = 490. The start at the centre maps to (320, 480), hence a delta of 10
    // on both axes.
    EXPECT_NEAR(got.x, 330, 1e-3);
    EXPECT_NEAR(got.y, 490, 1e-3);
    EXPECT_NEAR(delta.x, 10, 1e-3);
    EXPECT_NEAR(delta.y, 10, 1e-3);
}

// A listener may be registered before its node joins the scene. It stays paused until then, and
// adding the node is enough to wake it without registering again.
TEST_F(DispatcherTest, ListenersOfNodesThatAreNotRunningArePaused) {
    auto* n = Node::create();
    int began = 0;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch*, Event*) {
        ++began;
        return false;
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(l, n);
    view()->touchBeganAt(1, Vec2(1, 1));
    view()->touchEndedAt(1, Vec2(1, 1));
    EXPECT_EQ(began, 0);
    scene->addChild(n);
    view()->touchBeganAt(1, Vec2(1, 1));
    view()->touchEndedAt(1, Vec2(1, 1));
    EXPECT_EQ(began, 1);
}

TEST_F(DispatcherTest, CancellingAllTouchesReachesClaimingListeners) {
    addTouchNode(scene, "a", Rect(0, 0, 640, 960), true);
    view()->touchBeganAt(1, Vec2(5, 5));
    // The touch is still down and claimed at this point, so the listener is told of the
    // cancellation and gets no ended call.
    view()->cancelAllTouches();
    EXPECT_EQ(events, (std::vector<std::string>{"a:began", "a:cancelled"}));
}

TEST_F(DispatcherTest, CustomListenersAddedOrRemovedDuringADispatch) {
    std::vector<std::string> order;
    // Declared before the first listener because that callback captures it by reference. It is
    // filled in below, before the first dispatch reads it.
    EventListenerCustom* second = nullptr;
    dispatcher()->addCustomEventListener("ping", [&](EventCustom* e) {
        order.push_back(std::string("first:") + static_cast<const char*>(e->getUserData()));
        dispatcher()->removeEventListener(second); // removed at once
        dispatcher()->addCustomEventListener("ping", [&](EventCustom*) { order.push_back("added"); });
    });
    second = dispatcher()->addCustomEventListener("ping", [&](EventCustom*) { order.push_back("second"); });
    dispatcher()->addCustomEventListener("other", [&](EventCustom*) { order.push_back("other"); });
    char payload[] = "x";
    dispatcher()->dispatchCustomEvent("ping", payload);
    // "second" was registered and next in line, yet it does not run because its removal counts
    // within the running dispatch. The listener added by the callback has to wait for the next
    // one.
    EXPECT_EQ(order, (std::vector<std::string>{"first:x"}));
    order.clear();
    dispatcher()->removeEventListener(dispatcher()->addCustomEventListener("ping", [](EventCustom*) {}));
    // The first listener adds another each time; only the ones added before this dispatch run.
    dispatcher()->dispatchCustomEvent("ping", payload);
    // A single "added" comes from the listener created in the first dispatch. The one created
    // during this dispatch is again left out.
    EXPECT_EQ(order, (std::vector<std::string>{"first:x", "added"}));
}

TEST_F(DispatcherTest, BackKeyReachesKeyboardListenersOnPressAndRelease) {
    std::vector<std::string> keys;
    auto* l = EventListenerKeyboard::create();
    l->onKeyPressed = [&](int code, Event*) { keys.push_back("down" + std::to_string(code)); };
    l->onKeyReleased = [&](int code, Event*) { keys.push_back("up" + std::to_string(code)); };
    dispatcher()->addEventListenerWithFixedPriority(l, 1);
    // The flag chooses between the pressed and the released callback. These events go straight to
    // the dispatcher without passing through the view.
    EventKeyboard down(6, true), up(6, false);
    dispatcher()->dispatchEvent(&down);
    dispatcher()->dispatchEvent(&up);
    EXPECT_EQ(keys, (std::vector<std::string>{"down6", "up6"}));
}

TEST_F(DispatcherTest, NotificationObserversMayRemoveThemselvesAndDuplicatesAreIgnored) {
    auto* center = NotificationCenter::getInstance();
    auto* target = Node::create();
    int calls = 0;
    center->addObserver(
        target,
        [&](Ref*) {
            // Removing itself while the notification is being delivered must not disturb the
            // delivery, and the second post then finds no observer. A result of 2 would mean the
            // removal failed, and 100 or more that the duplicate had been kept.
            ++calls;
            center->removeObserver(target, "coin_noti");
        },
        "coin_noti");
    center->addObserver(
        target, [&](Ref*) { calls += 100; }, "coin_noti"); // duplicate: ignored
    center->postNotification("coin_noti");
    center->postNotification("coin_noti");
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(center->hasObserver(target, "coin_noti"));
}

} // namespace
