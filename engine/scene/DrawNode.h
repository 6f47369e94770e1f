/*
 * Collects shapes as vertices and 16-bit indices that stay in the node, so a caller adds a shape
 * once and draw() can run again without it being rebuilt. The public shape calls take plain points
 * and colours, while the protected helpers work in triangles, quads and fans. Line width and blend
 * function belong to the node and not to a single shape.
 */
#pragma once

#include "engine/renderer/RenderTypes.h"
#include "engine/scene/Node.h"

#include <vector>

namespace engine {

// Primitives kept until clear(): dots, lines, segments, rectangles, polygons (filled as convex fans) and
// circles, in node space. Colours are straight (not premultiplied); drawing blends premultiplied.
class DrawNode : public Node {
public:
    static DrawNode* create(float defaultLineWidth = 1.0f);
    bool init() override;

    void drawDot(const Vec2& pos, float radius, const Color4F& color);
    void drawPoint(const Vec2& pos, float pointSize, const Color4F& color);
    void drawLine(const Vec2& origin, const Vec2& destination, const Color4F& color);
    // A line of the given half width with round ends.
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
    void drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawPoly(const Vec2* vertices, unsigned count, bool closePolygon, const Color4F& color);
    void drawSolidPoly(const Vec2* vertices, unsigned count, const Color4F& color);
    void drawPolygon(const Vec2* vertices, int count, const Color4F& fillColor, float borderWidth,
                     const Color4F& borderColor);
    void drawTriangle(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Color4F& color);
    void drawCircle(const Vec2& center, float radius, float angle, unsigned segments, bool drawLineToCenter,
                    const Color4F& color);
    void drawSolidCircle(const Vec2& center, float radius, unsigned segments, const Color4F& color);
    void clear();

    // Only stores the number: vertices already held keep their positions, so a new width can
    // matter only to later calls.
    void setLineWidth(float width) { _lineWidth = width; }
    float getLineWidth() const { return _lineWidth; }
    // Vertices carry no blend of their own, so a change also applies to shapes added before it.
    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    // Counts _vertices alone, without those held in _chunks.
    size_t vertexCount() const { return _vertices.size(); }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    DrawNode() = default;
    void addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color);
    void addQuad(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d, const Color4F& color);
    void addFan(const Vec2& center, const Vec2* ring, unsigned count, bool closed, const Color4F& color);

    float _lineWidth = 1.0f;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    std::vector<V3F_C4B_T2F> _vertices;
    std::vector<uint16_t> _indices;
    // A uint16_t index reaches vertices 0 to 65535, so 70000 vertices need at least two lists.
    // Each pair keeps indices beside the vertices they refer to.
    std::vector<std::pair<std::vector<V3F_C4B_T2F>, std::vector<uint16_t>>> _chunks; // beyond 16-bit indices
};

} // namespace engine
