/*
 * Checks how IAPAdapter marks one chosen cell with a selection sprite, remembers the choice for
 * each type string, and shares lifetime with its grid. setData fills the grid and may set a type's
 * first choice, defaultChoose shows the remembered one, and setChoose changes both. The fixture
 * supplies the grid and a small image on disk for the sprite.
 */
#include "AppFramework/NodeExpanded/GridView.h"
#include "widgets/IAPAdapter.h"

#include "engine/director/Director.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Sprite.h"
#include "support/GLTest.h"

#include <vector>

namespace {

using engine::Node;
using engine::Size;
using engine::Vec2;

class IAPAdapterTest : public enginetest::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        selection = writeImage("select.png", 10, 10, engine::Color4B(255, 0, 0, 255));
        grid = GridView::create(Size(200, 600));
        grid->setDirection(GridView::VERTICAL, 1);
        grid->setPosition(320, 480);
        show(grid);
    }

    static engine::Vector<Node*> cells(int n) {
        engine::Vector<Node*> v;
        for (int i = 0; i < n; ++i) {
            Node* c = Node::create();
            c->setContentSize(Size(80, 60));
            v.pushBack(c);
        }
        return v;
    }

    // Cells (1-based) whose selection sprite shows.
    std::vector<long> shown(IAPAdapter* a) const {
        // Cells without a selection sprite count as not shown. The adapter passed in must be the
        // grid's current one, since the count comes from it and the nodes come from the grid.
        std::vector<long> out;
        for (long k = 1; k <= a->getCount(); ++k) {
            Node* s = grid->getItemNode(k)->getChildByTag(IAPAdapter::kSelectionTag);
            if (s && s->isVisible()) out.push_back(k);
        }
        return out;
    }

    std::string selection;
    GridView* grid = nullptr;
};

TEST_F(IAPAdapterTest, ChoiceIsRememberedPerTypeAndShownOnOneCell) {
    IAPAdapter* a = IAPAdapter::create(grid, "", selection);
    // The 2 becomes the remembered choice because "hair" has none yet, but no sprite shows until
    // defaultChoose runs.
    a->setData(cells(5), "hair", 2);
    for (long k = 1; k <= 5; ++k) {
        Node* s = grid->getItemNode(k)->getChildByTag(IAPAdapter::kSelectionTag);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getPosition(), Vec2(40, 30)); // the cell's centre
    }
    EXPECT_TRUE(shown(a).empty());
    a->defaultChoose(0); // the argument takes no part
    EXPECT_EQ(shown(a), std::vector<long>({2}));
    a->setChoose(4);
    EXPECT_EQ(shown(a), std::vector<long>({4}));

    a->setData(cells(3), "top", 1);
    a->defaultChoose(0);
    EXPECT_EQ(shown(a), std::vector<long>({1}));
    a->setData(cells(6), "hair", 1); // keeps 4 for "hair"
    EXPECT_EQ(a->getType(), "hair");
    EXPECT_EQ(a->getRememberedChoice("hair"), 4);
    a->defaultChoose(1);
    EXPECT_EQ(shown(a), std::vector<long>({4}));

    // Choosing 0 hides the mark and is itself remembered, unlike the -1 returned for a type with
    // no record.
    a->setChoose(0);
    EXPECT_TRUE(shown(a).empty());
    EXPECT_EQ(a->getRememberedChoice("hair"), 0);
}

TEST_F(IAPAdapterTest, WithoutASelectionImageNothingIsMarkedOrRemembered) {
    IAPAdapter* a = IAPAdapter::create(grid, "", "");
    a->setData(cells(3), "hair", 2);
    a->setChoose(3);
    EXPECT_EQ(a->getRememberedChoice("hair"), -1);
    for (long k = 1; k <= 3; ++k)
        EXPECT_EQ(grid->getItemNode(k)->getChildByTag(IAPAdapter::kSelectionTag), nullptr);
    a->defaultChoose(1);
    EXPECT_TRUE(shown(a).empty());
}

TEST_F(IAPAdapterTest, AnImageThatCannotLoadLeavesTheCellsUnmarked) {
    IAPAdapter* a = IAPAdapter::create(grid, "", tempDir() + "/missing.png");
    a->setData(cells(2), "hair", 1);
    // A failed load costs only the mark; both cells must still reach the grid.
    EXPECT_EQ(grid->getItems().size(), 2u);
    EXPECT_EQ(grid->getItemNode(1)->getChildByTag(IAPAdapter::kSelectionTag), nullptr);
}

TEST_F(IAPAdapterTest, ANewAdapterReplacesTheOldOneAndTheGridOutlivesNeither) {
    IAPAdapter* first = IAPAdapter::create(grid, "", selection);
    // The extra reference keeps the adapter alive for inspection after it is replaced. A count of
    // 1 after the drain then means that the grid has let go of it.
    first->retain();
    EXPECT_EQ(grid->getAdapter(), first);
    IAPAdapter* second = IAPAdapter::create(grid, "", selection);
    EXPECT_EQ(grid->getAdapter(), second);
    EXPECT_EQ(first->getGrid(), nullptr);
    drawFrame(); // the autorelease pool drains
    EXPECT_EQ(first->getReferenceCount(), 1u);
    // The grid going away leaves the adapter without a grid, not with a dangling one.
    second->retain();
    grid->removeFromParent();
    drawFrame();
    EXPECT_EQ(second->getGrid(), nullptr);
    // Without a grid the adapter must still accept and count cells. The fixture's grid pointer
    // must not be used from here on.
    second->setData(cells(2), "hair", 1);
    EXPECT_EQ(second->getCount(), 2);
    second->release();
    first->release();
}

} // namespace
