/*
 * Decides whether simple shapes overlap, whether a point lies in a polygon, and how much world
 * space a node tree covers. The polygon tests project both shapes onto axes taken from their
 * edges, and one axis with a positive gap proves them apart. Axes are not normalised: only the
 * sign of a gap matters, and a circle's extent is scaled to match. The tests share no state and
 * take their shapes by value, so they can be called in any order.
 */
#include "AppFramework/TomzelLibrary/utils/Polygon.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/renderer/DrawPrimitives.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cmath>

using engine::Vec2;

namespace appFramework {

const Vec2& Polygon::getVectAt(int i) const {
    // Static, so the returned reference stays valid when the assertion does not stop the program.
    static const Vec2 kNone;
    if (i < 0 || i >= getVecNum()) {
        ENGINE_ASSERT(false, "Polygon::getVectAt index out of range");
        return kNone;
    }
    return _vertices[static_cast<size_t>(i)];
}

void Polygon::draw() const {
    if (_vertices.size() < 2) return;
    // Starting from the last vertex makes the first line drawn the one that closes the outline.
    Vec2 previous = _vertices.back();
    for (const Vec2& v : _vertices) {
        engine::DrawPrimitives::drawLine(previous, v);
        previous = v;
    }
}

Vec2 vecFromInts(int x, int y) {
    return Vec2(static_cast<float>(x), static_cast<float>(y));
}

float vecDot(const Vec2& a, const Vec2& b) {
    return a.x * b.x + a.y * b.y;
}

// Differences of 3.7 and -3.7 become 3 and -3, and anything smaller than 1 becomes 0, so very
// short edges can collapse to a zero vector.
Vec2 vecSub(const Vec2& a, const Vec2& b) {
    return Vec2(std::trunc(a.x - b.x), std::trunc(a.y - b.y));
}

// A quarter turn counter-clockwise: (3, 1) becomes (-1, 3).
Vec2 vecPerp(const Vec2& v) {
    return Vec2(std::trunc(-v.y), std::trunc(v.x));
}

float vecLength(const Vec2& v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

float vecDistanceSquared(const Vec2& a, const Vec2& b) {
    float dx = a.x - b.x;
    float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

namespace {

struct Interval {
    float min, max;
};

// Needs at least one vertex, since v[0] seeds both ends; the collision tests return early for
// empty polygons.
Interval project(const Polygon& p, const Vec2& axis) {
    const auto& v = p.getVertices();
    float d0 = vecDot(axis, v[0]);
    Interval r{d0, d0};
    for (const Vec2& vertex : v) {
        float d = vecDot(axis, vertex);
        if (r.min > d)
            r.min = d;
        else if (r.max < d)
            r.max = d;
    }
    return r;
}

Interval project(const Circle& c, const Vec2& axis) {
    float centre = vecDot(axis, c.center);
    // Dot products grow with the axis length, so the radius must too: axis (3, 4) has length 5,
    // and radius 2 then reaches 10 to either side.
    float extent = c.radius * vecLength(axis);
    return {centre - extent, centre + extent};
}

// Positive when apart, 0 when touching, negative when overlapping: [0, 4] and [6, 9] give 2, [0,
// 4] and [3, 9] give -1.
float gap(const Interval& a, const Interval& b) {
    return a.min < b.min ? b.min - a.max : a.min - b.max;
}

// Edge k runs from vertex k-1 (the last vertex for k = 0) to vertex k.
Vec2 edgeVector(const Polygon& p, size_t k) {
    const auto& v = p.getVertices();
    const Vec2& prev = v[k == 0 ? v.size() - 1 : k - 1];
    return vecSub(v[k], prev);
}

bool separatedByEdges(const Polygon& edges, const Polygon& a, const Polygon& b) {
    for (size_t k = 0; k < edges.getVertices().size(); ++k) {
        Vec2 axis = vecPerp(edgeVector(edges, k));
        // A zero axis projects everything to 0, giving a gap of 0, so a collapsed edge never
        // separates the shapes.
        if (gap(project(a, axis), project(b, axis)) > 0) return true;
    }
    return false;
}

} // namespace

// Both edge sets are tried because the separating axis may belong to either polygon. The method is
// exact for convex outlines; a shape sitting in the notch of a concave one can still count as
// overlapping.
bool polygonCollision(Polygon a, Polygon b) {
    if (a.getVecNum() == 0 || b.getVecNum() == 0) return false;
    return !separatedByEdges(a, a, b) && !separatedByEdges(b, a, b);
}

bool polygonCircleCollision(Polygon p, Circle c) {
    if (p.getVecNum() == 0) return false;
    const auto& v = p.getVertices();
    for (size_t k = 0; k < v.size(); ++k) {
        Vec2 axis = vecPerp(edgeVector(p, k));
        if (gap(project(p, axis), project(c, axis)) > 0) return false;
    }
    // Edge axes alone miss a circle lying off a corner. For a square from (0, 0) to (10, 10) and a
    // circle at (13, 13) with radius 4, they all overlap, but the axis (3, 3) from the corner (10,
    // 10) puts the square's end at 60 and the circle's start near 61, so they are apart.
    for (const Vec2& vertex : v) {
        Vec2 axis = vecSub(c.center, vertex);
        if (gap(project(p, axis), project(c, axis)) > 0) return false;
    }
    return true;
}

bool rectangleCircleCollision(Rectangl r, Circle c) {
    const float x = c.center.x;
    const float y = c.center.y;
    const float rad = c.radius;
    // Rejects centres outside the rectangle grown by the radius. What remains can miss only at a
    // corner, which is why the branches below handle just centres beyond two sides at once.
    if (x <= r.left - rad || x >= r.right + rad || y <= r.bottom - rad || y >= r.top + rad) return false;
    // Corners as whole numbers (truncated toward zero).
    auto corner = [](float cx, float cy) { return Vec2(std::trunc(cx), std::trunc(cy)); };
    const float rad2 = rad * rad;
    if (x < r.left && y > r.top) {
        if (vecDistanceSquared(corner(r.left, r.top), c.center) > rad2) return false;
    } else if (x > r.right && y > r.top) {
        if (vecDistanceSquared(corner(r.right, r.top), c.center) > rad2) return false;
    } else if (x < r.left && y < r.bottom) {
        if (vecDistanceSquared(corner(r.left, r.bottom), c.center) > rad2) return false;
    } else if (x > r.right && y < r.bottom) {
        if (vecDistanceSquared(corner(r.right, r.bottom), c.center) > rad2) return false;
    }
    return true;
}

bool circleCircleCollision(Circle a, Circle b) {
    // Comparing squares avoids a square root: radii 2 and 3 at distance 5 compare 25 with 25 and
    // collide.
    float sum = a.radius + b.radius;
    return sum * sum >= vecDistanceSquared(a.center, b.center);
}

bool ptInPolygon(Vec2 p, Polygon poly) {
    const auto& v = poly.getVertices();
    const size_t n = v.size();
    bool inside = false;
    for (size_t i = 0; i < n; ++i) {
        const Vec2& a = v[i];
        const Vec2& b = v[(i + 1) % n];
        // A horizontal edge would divide by zero below; its neighbouring edges account for the
        // crossing.
        if (a.y == b.y) continue;
        // The lower end counts and the upper does not, so a ray through a vertex joining spans 0
        // to 5 and 5 to 9 crosses once. For the edge (4, 0) to (8, 8) at y = 2 the crossing is at
        // x = 5, and only points left of it flip the result.
        if (std::min(a.y, b.y) <= p.y && p.y < std::max(a.y, b.y) &&
            p.x < (p.y - a.y) * (b.x - a.x) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

engine::Rect getNodeTextureBoundingBox(engine::Node* node) {
    if (!node) {
        ENGINE_ASSERT(false, "GameUtils::getNodeTextureSize ==> node cannot be nullptr");
        return engine::Rect::ZERO;
    }
    engine::Rect rect = node->getBoundingBox();
    // getBoundingBox() answers in the parent's coordinates, so the origin is replaced by a world
    // position before boxes from different levels are united.
    rect.origin = node->convertToWorldSpace(Vec2::ZERO);
    const bool isLayer = dynamic_cast<engine::Layer*>(node) != nullptr;
    const engine::Size winSize = engine::Director::getInstance()->getWinSize();
    for (engine::Node* child : node->getChildren()) {
        engine::Rect childRect = getNodeTextureBoundingBox(child);
        if (isLayer && rect.size == winSize) rect.size = engine::Size::ZERO;
        // An empty box first moves to the child; otherwise the union would stretch from this
        // node's own corner to the child. An empty box at (0, 0) with a child at (50, 50)
        // therefore starts at (50, 50).
        if (rect.size == engine::Size::ZERO) rect.origin = childRect.origin;
        rect = rect.unionWithRect(childRect);
    }
    return rect;
}

} // namespace appFramework
