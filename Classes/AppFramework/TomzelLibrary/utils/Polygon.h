#pragma once

#include "engine/base/Geometry.h"

#include <vector>

namespace engine {
class Node;
}

namespace appFramework {

// A polygon as its vertices in order; the outline closes from the last vertex back to the first.
class Polygon {
public:
    Polygon() = default;
    explicit Polygon(const std::vector<engine::Vec2>& vertices) : _vertices(vertices) {}

    void addVec(const engine::Vec2& v) { _vertices.push_back(v); }
    // Index must lie in 0 .. getVecNum() - 1.
    const engine::Vec2& getVectAt(int i) const;
    int getVecNum() const { return static_cast<int>(_vertices.size()); }
    const std::vector<engine::Vec2>& getVertices() const { return _vertices; }
    // Draws the closed outline at once with the engine's immediate lines (from a render command); nothing
    // with fewer than two vertices.
    void draw() const;

private:
    std::vector<engine::Vec2> _vertices;
};

struct Circle {
    engine::Vec2 center;
    float radius = 0;
};

// Axis-aligned rectangle; top is the larger y.
struct Rectangl {
    float left = 0, right = 0, top = 0, bottom = 0;
};

// Vector helpers. Differences and perpendiculars are truncated toward zero, so the edge vectors and axes
// of the collision tests have whole-number coordinates.
engine::Vec2 vecFromInts(int x, int y);
float vecDot(const engine::Vec2& a, const engine::Vec2& b);
engine::Vec2 vecSub(const engine::Vec2& a, const engine::Vec2& b);
engine::Vec2 vecPerp(const engine::Vec2& v);
float vecLength(const engine::Vec2& v);
float vecDistanceSquared(const engine::Vec2& a, const engine::Vec2& b);

// Separating-axis overlap tests; touching (a gap of 0) counts as overlapping. A polygon without vertices
// overlaps nothing.
bool polygonCollision(Polygon a, Polygon b);
bool polygonCircleCollision(Polygon p, Circle c);
bool rectangleCircleCollision(Rectangl r, Circle c);
bool circleCircleCollision(Circle a, Circle b);
// Crossing count with half-open edge spans in y; an empty polygon contains nothing.
bool ptInPolygon(engine::Vec2 p, Polygon poly);

// World-space box of the node and all its descendants; a full-screen layer adds only its children.
// A null node is reported and gives a zero rectangle.
engine::Rect getNodeTextureBoundingBox(engine::Node* node);

} // namespace appFramework
