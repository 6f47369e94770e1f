/*
 * Turns simple shapes into coloured triangles that are kept in the node and sent to the renderer
 * at each draw until they are cleared. Outlines become thin quads, one per edge, and filled shapes
 * become fans; both end in the same triangle routine, which fills the current batch and sets it
 * aside when full. Line width is shared state, read when a line is added, so a later change does
 * not alter lines already stored.
 */
#include "engine/scene/DrawNode.h"

#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Renderer.h"

#include <cmath>

namespace engine {

namespace {

// Clamps alpha first, scales the colour by it, then rounds each channel to a byte: (1, 0.5, 0,
// 0.5) becomes (128, 64, 0, 128).
Color4B premultiplied(const Color4F& c) {
    auto ch = [](float v) { return static_cast<uint8_t>(std::lround(clampf(v, 0, 1) * 255)); };
    float a = clampf(c.a, 0, 1);
    return Color4B(ch(c.r * a), ch(c.g * a), ch(c.b * a), ch(a));
}

// Points run from startAngle, in radians, in equal steps. The first is not repeated at the end, so
// callers must close the ring themselves.
std::vector<Vec2> circle(const Vec2& center, float radius, unsigned segments, float startAngle = 0) {
    std::vector<Vec2> ring;
    ring.reserve(segments);
    for (unsigned i = 0; i < segments; ++i) {
        float a = startAngle + 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        ring.emplace_back(center.x + radius * std::cos(a), center.y + radius * std::sin(a));
    }
    return ring;
}

} // namespace

DrawNode* DrawNode::create(float defaultLineWidth) {
    auto* d = new (std::nothrow) DrawNode();
    if (d && d->init()) {
        d->_lineWidth = defaultLineWidth;
        d->autorelease();
        return d;
    }
    delete d;
    return nullptr;
}

bool DrawNode::init() {
    setGLProgramState(
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
    return true;
}

void DrawNode::addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color) {
    // Indices are 16 bits wide and count from the start of their batch. Vertices come in threes,
    // so a batch fills to exactly 65535 (21845 triangles) with 65534 as its highest index before
    // the next triangle starts a new one.
    if (_vertices.size() + 3 > 65535) {
        _chunks.emplace_back(std::move(_vertices), std::move(_indices));
        // A vector that was moved from has no guaranteed content, so both are emptied before
        // reuse; base must restart at 0.
        _vertices.clear();
        _indices.clear();
    }
    Color4B col = premultiplied(color);
    uint16_t base = static_cast<uint16_t>(_vertices.size());
    for (const Vec2* p : {&a, &b, &c})
        _vertices.push_back({Vec3(p->x, p->y, 0), col, {0.5f, 0.5f}});
    _indices.insert(_indices.end(), {base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2)});
}

// Split along the diagonal from a to c, so the corners must be given in order around the outline.
void DrawNode::addQuad(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d, const Color4F& color) {
    addTriangle(a, b, c, color);
    addTriangle(a, c, d, color);
}

// An open fan of n ring points gives n - 1 triangles; closing it adds the one from the last point
// back to the first.
void DrawNode::addFan(const Vec2& center, const Vec2* ring, unsigned count, bool closed,
                      const Color4F& color) {
    if (count < 2) return;
    for (unsigned i = 0; i + 1 < count; ++i)
        addTriangle(center, ring[i], ring[i + 1], color);
    if (closed) addTriangle(center, ring[count - 1], ring[0], color);
}

void DrawNode::drawDot(const Vec2& pos, float radius, const Color4F& color) {
    if (radius <= 0) return;
    auto ring = circle(pos, radius, 32);
    addFan(pos, ring.data(), static_cast<unsigned>(ring.size()), true, color);
}

// The size is the full side of a square centred on pos: size 4 at (10, 10) covers (8, 8) to (12,
// 12).
void DrawNode::drawPoint(const Vec2& pos, float pointSize, const Color4F& color) {
    float h = pointSize / 2;
    drawSolidRect(pos - Vec2(h, h), pos + Vec2(h, h), color);
}

// A quad for the body plus a full disc at each end for round caps, so the shape reaches radius
// beyond both points.
void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) {
    if (radius <= 0) return;
    Vec2 d = to - from;
    float len = d.length();
    // Guards the division by len; a segment of no length is left as just its dots.
    if (len > 0) {
        // The perpendicular, scaled to radius: from (0, 0) to (10, 0) with radius 2, n is (0, 2)
        // and the body spans y -2 to 2.
        Vec2 n = Vec2(-d.y, d.x) * (radius / len);
        addQuad(from + n, from - n, to - n, to + n, color);
    }
    drawDot(from, radius, color);
    drawDot(to, radius, color);
}

void DrawNode::drawLine(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    Vec2 d = destination - origin;
    float len = d.length();
    if (len <= 0) return;
    // Half the line width goes to each side of the ideal line.
    Vec2 n = Vec2(-d.y, d.x) * (_lineWidth / 2 / len);
    addQuad(origin + n, origin - n, destination - n, destination + n, color);
}

void DrawNode::drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    Vec2 pts[4] = {origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)};
    drawPoly(pts, 4, true, color);
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    addQuad(origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y), color);
}

void DrawNode::drawPoly(const Vec2* vertices, unsigned count, bool closePolygon, const Color4F& color) {
    if (!vertices || count < 2) return;
    for (unsigned i = 0; i + 1 < count; ++i)
        drawLine(vertices[i], vertices[i + 1], color);
    // With two points the closing line would only repeat the single edge.
    if (closePolygon && count > 2) drawLine(vertices[count - 1], vertices[0], color);
}

// Fans out from the first vertex, count - 2 triangles in all, which fills the outline exactly when
// it is convex.
void DrawNode::drawSolidPoly(const Vec2* vertices, unsigned count, const Color4F& color) {
    if (!vertices || count < 3) return;
    for (unsigned i = 1; i + 1 < count; ++i)
        addTriangle(vertices[0], vertices[i], vertices[i + 1], color);
}

void DrawNode::drawPolygon(const Vec2* vertices, int count, const Color4F& fillColor, float borderWidth,
                           const Color4F& borderColor) {
    // The signed count is tested before the casts below, so a negative one cannot turn into a huge
    // unsigned value.
    if (!vertices || count < 3) return;
    if (fillColor.a > 0) drawSolidPoly(vertices, static_cast<unsigned>(count), fillColor);
    if (borderWidth > 0 && borderColor.a > 0) {
        float keep = _lineWidth;
        _lineWidth = borderWidth * 2;
        drawPoly(vertices, static_cast<unsigned>(count), true, borderColor);
        _lineWidth = keep;
    }
}

void DrawNode::drawTriangle(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Color4F& color) {
    addTriangle(p1, p2, p3, color);
}

void DrawNode::drawCircle(const Vec2& center, float radius, float angle, unsigned segments,
                          bool drawLineToCenter, const Color4F& color) {
    if (segments < 3 || radius <= 0) return;
    auto ring = circle(center, radius, segments, angle);
    drawPoly(ring.data(), static_cast<unsigned>(ring.size()), true, color);
    // The ring's first point lies at the given angle, so this radius shows the circle's rotation.
    if (drawLineToCenter) drawLine(center, ring[0], color);
}

void DrawNode::drawSolidCircle(const Vec2& center, float radius, unsigned segments, const Color4F& color) {
    if (segments < 3 || radius <= 0) return;
    auto ring = circle(center, radius, segments);
    addFan(center, ring.data(), static_cast<unsigned>(ring.size()), true, color);
}

// The full batches must go as well as the current one, or shapes added earlier would still be
// drawn.
void DrawNode::clear() {
    _vertices.clear();
    _indices.clear();
    _chunks.clear();
}

void DrawNode::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    if (_vertices.empty() && _chunks.empty()) return;
    // The program state may be absent after init, so it is asked for again here; without one
    // nothing is drawn, but the shapes stay stored.
    if (!_glProgramState) {
        setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(
            GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
        if (!_glProgramState) return;
    }
    RenderMaterial m;
    m.programState = _glProgramState;
    m.blend = _blendFunc;
    // Full batches hold the oldest triangles, so sending them before the current batch keeps the
    // order in which shapes were added.
    for (auto& chunk : _chunks)
        renderer->addTriangles(m, chunk.first.data(), chunk.first.size(), chunk.second.data(),
                               chunk.second.size(), transform, _globalZOrder);
    if (!_vertices.empty())
        renderer->addTriangles(m, _vertices.data(), _vertices.size(), _indices.data(), _indices.size(),
                               transform, _globalZOrder);
}

} // namespace engine
