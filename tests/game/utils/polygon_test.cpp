/*
 * Checks the 2D overlap tests between polygons, rectangles and circles, the small vector helpers
 * beneath them, and the bounding box of a node tree. The shape tests need no engine and work on
 * plain coordinates chosen to lie just inside or just outside a limit. Touching shapes count as
 * overlapping for polygons and circles but not for a rectangle with a circle, so the functions
 * cannot be swapped freely. The node tests build small trees and compare the united box in world
 * coordinates.
 */
#include "AppFramework/TomzelLibrary/utils/Polygon.h"
#include "engine/scene/Scene.h"
#include "support/EngineTest.h"

namespace {

using appFramework::Circle;
using appFramework::Polygon;
using appFramework::Rectangl;
using engine::Vec2;

// The corners go round in order, anticlockwise for a positive size, so consecutive points form the
// edges.
Polygon box(float x, float y, float w, float h) {
    return Polygon({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}});
}

TEST(PolygonMath, VectorHelpersTruncateDifferencesAndPerpendiculars) {
    // The differences are 1.5 and -1.5, and both are cut toward zero; rounding down would give -2
    // for the second.
    EXPECT_EQ(appFramework::vecSub({1.7f, -0.2f}, {0.2f, 1.3f}), Vec2(1, -1));
    // The perpendicular is (-y, x), here (3.5, 2.9), cut to whole numbers.
    EXPECT_EQ(appFramework::vecPerp({2.9f, -3.5f}), Vec2(3, 2));
    EXPECT_EQ(appFramework::vecFromInts(3, -4), Vec2(3, -4));
    EXPECT_FLOAT_EQ(appFramework::vecLength({3, -4}), 5);
    EXPECT_FLOAT_EQ(appFramework::vecDot({1, 2}, {3, 4}), 11);
    EXPECT_FLOAT_EQ(appFramework::vecDistanceSquared({1, 1}, {4, 5}), 25);
}

TEST(PolygonMath, PolygonOverlap) {
    EXPECT_TRUE(polygonCollision(box(0, 0, 1, 1), box(1, 0, 1, 1)));     // shared edge: gap 0
    EXPECT_FALSE(polygonCollision(box(0, 0, 1, 1), box(1.5f, 0, 1, 1))); // 0.5 apart
    EXPECT_TRUE(polygonCollision(box(0, 0, 4, 4), box(1, 1, 1, 1)));     // contained
    // A triangle whose hypotenuse alone separates it from a box near its corner.
    Polygon tri({{0, 0}, {4, 0}, {0, 4}});
    // On x and on y both shapes cover 3..4. Along x + y the triangle ends at 4 while this box
    // starts at 6; the next box starts at 2 and so overlaps.
    EXPECT_FALSE(polygonCollision(tri, box(3, 3, 2, 2)));
    EXPECT_TRUE(polygonCollision(tri, box(1, 1, 2, 2)));
}

// An empty polygon has no points to project, so the answer must be false whichever side it is
// passed on.
TEST(PolygonMath, EmptyPolygonsOverlapNothing) {
    EXPECT_FALSE(polygonCollision(Polygon(), box(0, 0, 1, 1)));
    EXPECT_FALSE(polygonCollision(box(0, 0, 1, 1), Polygon()));
    EXPECT_FALSE(polygonCircleCollision(Polygon(), Circle{{0, 0}, 5}));
    EXPECT_FALSE(ptInPolygon({0, 0}, Polygon()));
}

TEST(PolygonMath, PolygonAndCircle) {
    const Polygon square = box(0, 0, 10, 10);
    EXPECT_TRUE(polygonCircleCollision(square, Circle{{15, 5}, 5})); // touching
    EXPECT_FALSE(polygonCircleCollision(square, Circle{{15, 5}, 4.9f}));
    // Off the corner only the axis through the nearest vertex separates.
    EXPECT_FALSE(polygonCircleCollision(square, Circle{{13, 13}, 4}));
    // The corner (10, 10) is sqrt(18) = 4.243 from the centre, which lies between the two radii.
    EXPECT_TRUE(polygonCircleCollision(square, Circle{{13, 13}, 4.3f}));
}

TEST(PolygonMath, RectangleAndCircle) {
    // The values are left, top, right and bottom, with y pointing up.
    const Rectangl r{0, 10, 10, 0};
    EXPECT_FALSE(rectangleCircleCollision(r, Circle{{12, 5}, 2})); // touching the side from outside
    EXPECT_TRUE(rectangleCircleCollision(r, Circle{{11.9f, 5}, 2}));
    EXPECT_FALSE(rectangleCircleCollision(r, Circle{{5, -2}, 2}));
    // The distance from the corner (0, 10) is sqrt(2) = 1.414, just within 1.5 and just beyond
    // 1.4.
    EXPECT_TRUE(rectangleCircleCollision(r, Circle{{-1, 11}, 1.5f})); // corner within the radius
    EXPECT_FALSE(rectangleCircleCollision(r, Circle{{-1, 11}, 1.4f}));
    // The corner is taken as whole numbers: (0.9, 10) counts as (0, 10).
    const Rectangl frac{0.9f, 10, 10, 0};
    // From (0, 10) the centre is 0.583 away, inside the radius of 0.7; from the unrounded corner
    // it would be 0.781 and miss.
    EXPECT_TRUE(rectangleCircleCollision(frac, Circle{{0.3f, 10.5f}, 0.7f}));
}

TEST(PolygonMath, CircleAndCircle) {
    EXPECT_TRUE(circleCircleCollision(Circle{{0, 0}, 1}, Circle{{2, 0}, 1}));
    EXPECT_FALSE(circleCircleCollision(Circle{{0, 0}, 1}, Circle{{2.01f, 0}, 1}));
}

TEST(PolygonMath, PointInPolygonUsesHalfOpenEdgeSpans) {
    const Polygon square = box(0, 0, 10, 10);
    EXPECT_TRUE(ptInPolygon({5, 5}, square));
    EXPECT_TRUE(ptInPolygon({5, 0}, square));   // level with the lower ends of the side edges
    EXPECT_FALSE(ptInPolygon({5, 10}, square)); // level with their upper ends
    EXPECT_FALSE(ptInPolygon({11, 5}, square));
    const Polygon notch({{0, 0}, {10, 0}, {10, 10}, {5, 5}, {0, 10}});
    // At height 8 the slanted edges of the notch lie at x = 2 and x = 8. A point at 5 is in the
    // gap between them, and one at 1 is in the left prong.
    EXPECT_FALSE(ptInPolygon({5, 8}, notch));
    EXPECT_TRUE(ptInPolygon({1, 8}, notch));
    EXPECT_EQ(notch.getVecNum(), 5);
    EXPECT_EQ(notch.getVectAt(3), Vec2(5, 5));
}

class NodeBoundsTest : public enginetest::EngineTest {};

// The layer's own 640 x 960 would swallow any child's box, so a full-screen layer is left out of
// the union.
TEST_F(NodeBoundsTest, FullScreenLayerAddsOnlyItsChildren) {
    engine::Layer* layer = engine::Layer::create();
    ASSERT_EQ(layer->getContentSize(), engine::Size(640, 960));
    engine::Node* child = engine::Node::create();
    child->setContentSize({50, 40});
    child->setPosition(100, 200);
    layer->addChild(child);
    engine::Rect box = appFramework::getNodeTextureBoundingBox(layer);
    EXPECT_EQ(box, engine::Rect(100, 200, 50, 40));
}

TEST_F(NodeBoundsTest, UnitesNestedChildrenInWorldSpace) {
    engine::Node* root = engine::Node::create();
    root->setContentSize({10, 10});
    root->setPosition(5, 5);
    engine::Node* child = engine::Node::create();
    child->setContentSize({10, 10});
    child->setPosition(20, 30);
    engine::Node* grandchild = engine::Node::create();
    grandchild->setContentSize({5, 5});
    grandchild->setPosition(-40, 0);
    child->addChild(grandchild);
    root->addChild(child);
    // root (5,5)-(15,15); child (25,35)-(35,45); grandchild at world (-15,35)-(-10,40).
    EXPECT_EQ(appFramework::getNodeTextureBoundingBox(root), engine::Rect(-15, 5, 50, 40));
}

TEST_F(NodeBoundsTest, NullNodeIsReportedAndGivesZero) {
    EXPECT_EQ(appFramework::getNodeTextureBoundingBox(nullptr), engine::Rect::ZERO);
    EXPECT_TRUE(logs().contains("GameUtils::getNodeTextureSize ==> node cannot be nullptr"));
}

} // namespace
