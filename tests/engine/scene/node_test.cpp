/*
 * Exercises scene nodes: drawing order, name lookup, transforms, colour and opacity cascades, and
 * the enter, exit and cleanup calls. The small Node subclasses act as recorders: each holds a raw
 * pointer to a vector or counter in the test body and writes to it from an overridden method, and
 * the test then compares that record with the expected one. Tests about enter and exit first run a
 * scene and step the director once, so that adding a child to the scene triggers its enter calls
 * at once. The other tests query nodes that belong to no running scene.
 */
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "support/EngineTest.h"

#include <functional>
#include <utility>

using namespace engine;

namespace {

class NodeTest : public enginetest::EngineTest {};

// Records the visit order through draw().
class Probe : public Node {
public:
    // The node comes back autoreleased, so callers do not release it. The order vector is borrowed
    // and must outlive each visit of the node.
    static Probe* create(std::vector<std::string>* order, const std::string& name) {
        auto* p = new Probe();
        p->init();
        p->setName(name);
        p->_order = order;
        p->autorelease();
        return p;
    }
    void draw(Renderer*, const Mat4&, uint32_t) override { _order->push_back(getName()); }

private:
    std::vector<std::string>* _order = nullptr;
};

TEST_F(NodeTest, VisitOrderFollowsZThenArrivalWithNegativeZBeforeTheParent) {
    // Children added with the same z keep their order of arrival, so z1a precedes z1b. The parent
    // draws between its negative and its non-negative children.
    std::vector<std::string> order;
    auto* root = Probe::create(&order, "root");
    root->addChild(Probe::create(&order, "z1a"), 1);
    root->addChild(Probe::create(&order, "neg"), -1);
    root->addChild(Probe::create(&order, "z0"), 0);
    root->addChild(Probe::create(&order, "z1b"), 1);
    auto* hidden = Probe::create(&order, "hidden");
    hidden->setVisible(false);
    hidden->addChild(Probe::create(&order, "under-hidden"));
    // With z 2 this child would be drawn last. Its absence from the result, along with that of its
    // visible child, shows that an invisible node cuts off its whole subtree.
    root->addChild(hidden, 2);
    // A null renderer is enough here because every node in the tree is a Probe, whose draw()
    // ignores its arguments.
    root->visit(nullptr, Mat4::IDENTITY, 0);
    EXPECT_EQ(order, (std::vector<std::string>{"neg", "root", "z0", "z1a", "z1b"}));

    // Re-ordering to the same z moves a child in front of its equals.
    order.clear();
    root->reorderChild(root->getChildByName("z1a"), 1);
    root->visit(nullptr, Mat4::IDENTITY, 0);
    EXPECT_EQ(order, (std::vector<std::string>{"neg", "root", "z0", "z1b", "z1a"}));
}

TEST_F(NodeTest, RecursiveNameSearchIsDepthFirstSelfFirst) {
    auto* root = Node::create();
    root->setName("x");
    auto* a = Node::create();
    auto* a1 = Node::create();
    a1->setName("target");
    a->addChild(a1);
    auto* b = Node::create();
    b->setName("target");
    root->addChild(a);
    root->addChild(b);
    EXPECT_EQ(root->findNodeByName("x"), root);
    // Both a1 and b carry the name. The subtree of a is searched before its sibling b, so the
    // deeper a1 wins.
    EXPECT_EQ(root->findNodeByName("target"), a1);
    EXPECT_EQ(root->findNodeByName("missing"), nullptr);
    // The plain child lookup does not descend, so it passes over a1 and finds b.
    EXPECT_EQ(root->getChildByName("target"), b);
}

TEST_F(NodeTest, TransformsAnchorRotationAndNegativeScale) {
    auto* parent = Node::create();
    parent->setPosition(100, 200);
    auto* n = Node::create();
    // The anchor in node units is half of 40x20, which is (20, 10). The parent at (100, 200) plus
    // the position (10, 10) puts that point at (110, 210) in the world, and the checks below are
    // measured from there.
    n->setContentSize(Size(40, 20));
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    n->setPosition(10, 10);
    parent->addChild(n);
    // The anchor sits at the position.
    Vec2 w = n->convertToWorldSpace(Vec2(20, 10));
    EXPECT_NEAR(w.x, 110, 1e-4);
    EXPECT_NEAR(w.y, 210, 1e-4);
    // Clockwise rotation: the node's +x axis points down.
    n->setRotation(90);
    // The point lies 10 to the right of the anchor. Turned clockwise by 90 degrees, the offset
    // (10, 0) becomes (0, -10), giving (110, 200).
    Vec2 r = n->convertToWorldSpace(Vec2(30, 10));
    EXPECT_NEAR(r.x, 110, 1e-4);
    EXPECT_NEAR(r.y, 200, 1e-4);
    // Negative x scale mirrors around the anchor.
    n->setRotation(0);
    n->setScaleX(-1);
    // The right edge is 20 beyond the anchor, and mirroring turns that into -20: 110 - 20 = 90.
    Vec2 m = n->convertToWorldSpace(Vec2(40, 10));
    EXPECT_NEAR(m.x, 90, 1e-4);
    // Back to node space.
    Vec2 back = n->convertToNodeSpace(m);
    EXPECT_NEAR(back.x, 40, 1e-4);
    EXPECT_NEAR(back.y, 10, 1e-4);
    // Bounding box in parent space of a scaled node.
    n->setScale(2);
    // The box is relative to the parent, so its 100, 200 offset plays no part. The left edge is 10
    // - 20 * 2 = -30, and the size doubles from 40x20 to 80x40.
    Rect bb = n->getBoundingBox();
    EXPECT_NEAR(bb.origin.x, -30, 1e-4);
    EXPECT_NEAR(bb.size.width, 80, 1e-4);
    EXPECT_NEAR(bb.size.height, 40, 1e-4);
    // Ignoring the anchor for positioning puts the origin at the position.
    n->setScale(1);
    n->setIgnoreAnchorPointForPosition(true);
    Vec2 o = n->convertToWorldSpace(Vec2::ZERO);
    EXPECT_NEAR(o.x, 110, 1e-4);
    EXPECT_NEAR(o.y, 210, 1e-4);
    // Rotation skew x of 180 flips vertically.
    auto* f = Node::create();
    f->setRotationSkewX(180);
    // Only the y axis is turned by the skew: (0, 5) goes to y -5, while the point (5, 0) on the x
    // axis keeps its place.
    Vec2 up = f->convertToWorldSpace(Vec2(0, 5));
    EXPECT_NEAR(up.y, -5, 1e-4);
    EXPECT_NEAR(f->convertToWorldSpace(Vec2(5, 0)).x, 5, 1e-4);
}

TEST_F(NodeTest, DirectlySetTransformHoldsUntilAPropertyChanges) {
    auto* n = Node::create();
    Mat4 t = Mat4::translation(7, 9);
    n->setNodeToParentTransform(t);
    EXPECT_EQ(n->getNodeToParentTransform(), t);
    // Changing the position discards the matrix set by hand, so the x translation in m[12] is 1
    // and not 7 or 8.
    n->setPosition(1, 1);
    EXPECT_NEAR(n->getNodeToParentTransform().m[12], 1, 1e-6);
    Mat4 extra = Mat4::translation(5, 0);
    n->setAdditionalTransform(&extra);
    // The additional transform is combined with the one built from the properties: 1 from the
    // position plus 5 gives 6.
    EXPECT_NEAR(n->convertToWorldSpace(Vec2::ZERO).x, 6, 1e-6);
}

TEST_F(NodeTest, CascadingOpacityAndColour) {
    auto* parent = Node::create();
    auto* child = Node::create();
    parent->addChild(child);
    parent->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 255); // no cascade by default
    parent->setCascadeOpacityEnabled(true);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    child->setOpacity(128);
    // Opacities multiply as fractions of 255: 128 * 128 / 255 is about 64.25, stored as 64.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    parent->setCascadeColorEnabled(true);
    parent->setColor(Color3B(255, 0, 128));
    EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 0, 128));
}

// Logs each lifecycle call before passing it on. With callBase false, onEnter and onExit do not
// reach Node, so the children are not told. cleanup() passes the call on regardless of that flag.
class Lifecycle : public Node {
public:
    static Lifecycle* create(std::vector<std::string>* log, const std::string& name, bool callBase = true) {
        auto* n = new Lifecycle();
        n->init();
        n->setName(name);
        n->_log = log;
        n->_callBase = callBase;
        n->autorelease();
        return n;
    }
    void onEnter() override {
        _log->push_back(getName() + ".enter");
        if (_callBase) Node::onEnter();
    }
    void onExit() override {
        _log->push_back(getName() + ".exit");
        if (_callBase) Node::onExit();
    }
    void cleanup() override {
        _log->push_back(getName() + ".cleanup");
        Node::cleanup();
    }

private:
    std::vector<std::string>* _log = nullptr;
    bool _callBase = true;
};

TEST_F(NodeTest, LifecyclePropagatesUnlessAnOverrideStopsIt) {
    std::vector<std::string> log;
    auto* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    // The step makes the scene run. Only then does the later addChild produce the enter lines
    // checked below.
    Director::getInstance()->step(1);
    auto* a = Lifecycle::create(&log, "a");
    auto* stopper = Lifecycle::create(&log, "stopper", false);
    auto* under = Lifecycle::create(&log, "under");
    stopper->addChild(under);
    a->addChild(stopper);
    scene->addChild(a);
    EXPECT_EQ(log, (std::vector<std::string>{"a.enter", "stopper.enter"}));
    EXPECT_FALSE(under->isRunning());
    log.clear();
    scene->removeChild(a);
    // "under" has no exit line because stopper swallowed that call, as it did on entry. It still
    // gets its cleanup line, since cleanup is passed on by every override here. All exits come
    // before the first cleanup.
    EXPECT_EQ(log, (std::vector<std::string>{"a.exit", "stopper.exit", "a.cleanup", "stopper.cleanup",
                                             "under.cleanup"}));
}

// Runs a function from its onExit, once.
class ExitHook : public Node {
public:
    static ExitHook* create(std::function<void(ExitHook*)> hook, int* exits) {
        auto* n = new ExitHook();
        n->init();
        n->_hook = std::move(hook);
        n->_exits = exits;
        n->autorelease();
        return n;
    }
    void onExit() override {
        ++*_exits;
        Node::onExit();
        // The hook is moved out of the member before it is called, so a second onExit would find
        // it empty and could not run it again. The counter has no such guard, which lets the test
        // notice a repeated exit.
        if (auto hook = std::exchange(_hook, nullptr)) hook(this);
    }

private:
    std::function<void(ExitHook*)> _hook;
    int* _exits = nullptr;
};

TEST_F(NodeTest, RemovingDuringExitIsSafe) {
    auto* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    Director::getInstance()->step(1);
    auto* parent = Node::create();
    scene->addChild(parent);
    int exits = 0;
    // The first child removes a later sibling and the last one itself, while the parent empties itself.
    ExitHook* later = ExitHook::create(nullptr, &exits);
    parent->addChild(ExitHook::create([later](ExitHook*) { later->removeFromParent(); }, &exits));
    parent->addChild(ExitHook::create(nullptr, &exits));
    parent->addChild(later);
    parent->addChild(ExitHook::create([](ExitHook* self) { self->removeFromParent(); }, &exits));
    parent->removeAllChildren();
    EXPECT_EQ(parent->getChildrenCount(), 0);
    EXPECT_EQ(exits, 4) << "each child exits once";
    EXPECT_FALSE(logs().contains("Assert failed"));
}

TEST_F(NodeTest, ANodeIsNeverAddedTwiceOrBelowItself) {
    auto* top = Node::create();
    auto* mid = Node::create();
    auto* leaf = Node::create();
    top->addChild(mid);
    mid->addChild(leaf);
    // top has no parent, so only the cycle check can refuse these.
    leaf->addChild(top);
    EXPECT_EQ(top->getParent(), nullptr);
    EXPECT_EQ(leaf->getChildrenCount(), 0);
    top->addChild(top);
    EXPECT_EQ(top->getChildrenCount(), 1);
    // One line comes from adding top below leaf, the other from adding top to itself. The single
    // child of top is still mid.
    EXPECT_EQ(logs().count("a node cannot be added below itself"), 2u);
    top->addChild(leaf);
    EXPECT_EQ(leaf->getParent(), mid);
    EXPECT_TRUE(logs().contains("child already added"));
}

TEST_F(NodeTest, ComponentsByNameFollowTheOwnerLifecycle) {
    struct Counting : Component {
        int enters = 0, exits = 0;
        void onEnter() override { ++enters; }
        void onExit() override { ++exits; }
    };
    auto* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    Director::getInstance()->step(1);
    auto* n = Node::create();
    auto* c = new Counting();
    c->setName("btn_Audio");
    n->addComponent(c);
    // Drops the reference held since new. The node's own reference keeps the component alive, so c
    // can be read until it is removed from the node.
    c->release();
    scene->addChild(n);
    EXPECT_EQ(n->getComponent("btn_Audio"), c);
    EXPECT_EQ(c->enters, 1);
    n->removeFromParent();
    EXPECT_EQ(c->exits, 1);
    EXPECT_TRUE(n->removeComponent("btn_Audio"));
    // The check goes through the node and not through c, which may be gone once the node has let
    // go of it.
    EXPECT_EQ(n->getComponent("btn_Audio"), nullptr);
}

} // namespace
