// Objects that hold another by reference (a texture, a stencil, an inner action...) take one reference when
// they get it, give it back when it is replaced or when they go, and never give it back twice.
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Layout.h"
#include "support/EngineTest.h"

#include <functional>

using namespace engine;

namespace {

class OwningMembersTest : public enginetest::EngineTest {};

// One kind of ownership, described by functions so that a single test can run them all. The casts
// inside are unchecked, so `own` and `replace` must expect the very type that `make` creates.
struct Case {
    const char* what;
    std::function<Ref*()> make;                         // an object to be held, autoreleased
    std::function<Ref*(Ref* held)> own;                 // an owner holding it, autoreleased
    std::function<void(Ref* owner, Ref* held)> replace; // gives the owner another one (none: cannot)
};

// An unchecked downcast: valid only for objects that were made as nodes.
Node* node(Ref* r) {
    return static_cast<Node*>(r);
}
ActionInterval* interval(Ref* r) {
    return static_cast<ActionInterval*>(r);
}

Ref* makeNode() {
    return Node::create();
}
Ref* makeDelay() {
    return DelayTime::create(1);
}
// Built with new, so it is put in the pool by hand to match the autoreleased objects the other
// makers return.
Ref* makeTexture() {
    auto* t = new Texture2D();
    t->autorelease();
    return t;
}

// The table is built at start-up, but it holds only functions: engine objects are made when the
// test calls them.
const Case kCases[] = {
    {"user object", makeNode,
     [](Ref* held) {
         Node* n = Node::create();
         n->setUserObject(held);
         return n;
     },
     [](Ref* owner, Ref* held) { node(owner)->setUserObject(held); }},
    {"clipping stencil", makeNode, [](Ref* held) { return ClippingNode::create(node(held)); },
     [](Ref* owner, Ref* held) { static_cast<ClippingNode*>(owner)->setStencil(node(held)); }},
    {"layout parameter", [] { return static_cast<Ref*>(ui::RelativeLayoutParameter::create()); },
     [](Ref* held) {
         ui::Layout* l = ui::Layout::create();
         l->setLayoutParameter(static_cast<ui::LayoutParameter*>(held));
         return l;
     },
     [](Ref* owner, Ref* held) {
         static_cast<ui::Layout*>(owner)->setLayoutParameter(static_cast<ui::LayoutParameter*>(held));
     }},
    {"sprite texture", makeTexture,
     [](Ref* held) {
         Sprite* s = Sprite::create();
         s->setTexture(static_cast<Texture2D*>(held));
         return s;
     },
     [](Ref* owner, Ref* held) { static_cast<Sprite*>(owner)->setTexture(static_cast<Texture2D*>(held)); }},
    {"repeated action", makeDelay, [](Ref* held) { return Repeat::create(interval(held), 2); },
     [](Ref* owner, Ref* held) { static_cast<Repeat*>(owner)->initWithAction(interval(held), 3); }},
    {"action repeated forever", makeDelay, [](Ref* held) { return RepeatForever::create(interval(held)); },
     [](Ref* owner, Ref* held) { static_cast<RepeatForever*>(owner)->initWithAction(interval(held)); }},
    {"eased action", makeDelay, [](Ref* held) { return EaseIn::create(interval(held), 2); },
     [](Ref* owner, Ref* held) { static_cast<EaseIn*>(owner)->initWithAction(interval(held), 3); }},
    {"action's forced target", makeNode,
     [](Ref* held) { return TargetedAction::create(node(held), DelayTime::create(1)); },
     [](Ref* owner, Ref* held) { static_cast<TargetedAction*>(owner)->setForcedTarget(node(held)); }},
    {"targeted action's action", makeDelay,
     [](Ref* held) { return TargetedAction::create(Node::create(), interval(held)); }, nullptr},
};

// Follows the count of a held object through being taken, set again, replaced and dropped with its
// owner. The pool is emptied before counts are compared, because a pending autorelease would still
// show as an extra reference.
TEST_F(OwningMembersTest, EachHeldObjectIsReleasedExactlyOnce) {
    auto* pool = AutoreleasePool::getInstance();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // The RefPtr keeps the object alive after its owner lets go, so that its count can still
        // be read.
        RefPtr<Ref> first = c.make();
        RefPtr<Ref> second = c.make();
        Ref* owner = c.own(first);
        // Keeps the owner alive through the clear below, which drops the pool's reference. This
        // one is then the last, and releasing it destroys the owner.
        owner->retain();
        pool->clear();
        // One reference is ours, one the owner's.
        EXPECT_EQ(first->getReferenceCount(), 2u);
        // Tracks what the owner holds at the end: `first` if it cannot be given another object,
        // otherwise `second`.
        Ref* kept = first;
        if (c.replace) {
            // Setting the object already held is the delicate case: the old reference goes and a
            // new one comes for the same object, and the count must end where it began, at 2.
            c.replace(owner, first);
            EXPECT_EQ(first->getReferenceCount(), 2u) << "held again: still one reference";
            c.replace(owner, second);
            pool->clear();
            EXPECT_EQ(first->getReferenceCount(), 1u) << "replaced: given back";
            EXPECT_EQ(second->getReferenceCount(), 2u);
            kept = second;
        }
        owner->release();
        EXPECT_EQ(kept->getReferenceCount(), 1u) << "the owner went: given back once";
        // After a replacement `first` was already given back, so the owner's end must not lower it
        // again. Without one it is the same object as `kept`.
        EXPECT_EQ(first->getReferenceCount(), 1u);
    }
}

// Steps through the count: adopt keeps the 1 that new gave, a copy makes it 2, and a move only
// passes a reference on, so it stays 2.
TEST_F(OwningMembersTest, AdoptTakesOverTheReferenceOfNew) {
    Texture2D* raw = new Texture2D();
    {
        RefPtr<Texture2D> owned = RefPtr<Texture2D>::adopt(raw);
        EXPECT_EQ(raw->getReferenceCount(), 1u);
        RefPtr<Texture2D> shared = owned;
        EXPECT_EQ(raw->getReferenceCount(), 2u);
        RefPtr<Texture2D> moved = std::move(shared);
        EXPECT_EQ(raw->getReferenceCount(), 2u);
        // Makes the count 3. The block's end takes away the two held by `owned` and `moved`, while
        // the emptied `shared` has none to give, which leaves 1.
        raw->retain(); // one of ours, to see the count after the pointers go
    }
    EXPECT_EQ(raw->getReferenceCount(), 1u);
    raw->release();
}

// Measures what the director holds by comparison, without fixing how many references that is: the
// second scene must have the same count while running as the first one had.
TEST_F(OwningMembersTest, TheRunningSceneIsHeldOnceAndGivenBackWhenReplaced) {
    auto* director = Director::getInstance();
    RefPtr<Scene> first = Scene::create();
    RefPtr<Scene> second = Scene::create();
    director->runWithScene(first);
    // Runs a frame so that the scene is really the running one. The clear after it removes the
    // reference create left to the pool, which would distort the count.
    director->mainLoop();
    AutoreleasePool::getInstance()->clear();
    ASSERT_EQ(director->getRunningScene(), first.get());
    const unsigned whileRunning = first->getReferenceCount();
    director->replaceScene(second);
    director->mainLoop();
    AutoreleasePool::getInstance()->clear();
    ASSERT_EQ(director->getRunningScene(), second.get());
    // The scene stack and the running-scene reference are gone; ours is left.
    EXPECT_EQ(first->getReferenceCount(), 1u);
    EXPECT_EQ(second->getReferenceCount(), whileRunning);
    // Must drop the director's references at once, as no further frame is run before the count is
    // read.
    director->end();
    EXPECT_EQ(second->getReferenceCount(), 1u);
}

} // namespace
