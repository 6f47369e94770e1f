#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace engine {

// Immediate drawing of one-pixel lines into the framebuffer being drawn, with the director's model-view
// matrix and the current projection. Meant for custom commands (it draws when called, not when queued).
namespace DrawPrimitives {
void setDrawColor4B(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
void setDrawColor4F(float r, float g, float b, float a);
void drawLine(const Vec2& origin, const Vec2& destination);
void drawPoly(const Vec2* vertices, unsigned count, bool closePolygon);
} // namespace DrawPrimitives

} // namespace engine
