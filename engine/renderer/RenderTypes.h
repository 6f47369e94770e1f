#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

#include <cstdint>

namespace engine {

struct Tex2F {
    float u = 0, v = 0;
};

// The one vertex layout of the renderer: position, colour (bytes, normalised) and texture coordinate.
struct V3F_C4B_T2F {
    Vec3 vertices;
    Color4B colors;
    Tex2F texCoords;
};
static_assert(sizeof(V3F_C4B_T2F) == 24, "vertex layout must be packed");

// A sprite quad in the order top left, bottom left, top right, bottom right.
struct V3F_C4B_T2F_Quad {
    V3F_C4B_T2F tl, bl, tr, br;
};

// GL constants used in engine headers without including GL.
namespace gl {
constexpr unsigned ZERO = 0;
constexpr unsigned ONE = 1;
constexpr unsigned SRC_COLOR = 0x0300;
constexpr unsigned ONE_MINUS_SRC_COLOR = 0x0301;
constexpr unsigned SRC_ALPHA = 0x0302;
constexpr unsigned ONE_MINUS_SRC_ALPHA = 0x0303;
constexpr unsigned DST_ALPHA = 0x0304;
constexpr unsigned ONE_MINUS_DST_ALPHA = 0x0305;
constexpr unsigned DST_COLOR = 0x0306;
constexpr unsigned ONE_MINUS_DST_COLOR = 0x0307;
constexpr unsigned NEAREST = 0x2600;
constexpr unsigned LINEAR = 0x2601;
constexpr unsigned NEAREST_MIPMAP_NEAREST = 0x2700;
constexpr unsigned LINEAR_MIPMAP_NEAREST = 0x2701;
constexpr unsigned NEAREST_MIPMAP_LINEAR = 0x2702;
constexpr unsigned LINEAR_MIPMAP_LINEAR = 0x2703;
constexpr unsigned REPEAT = 0x2901;
constexpr unsigned CLAMP_TO_EDGE = 0x812F;
constexpr unsigned MIRRORED_REPEAT = 0x8370;
constexpr unsigned DEPTH24_STENCIL8 = 0x88F0;
} // namespace gl

// Logs "OpenGL error 0x%04X in %s %s %d\n" when GL reports an error; returns the error (0 for none).
unsigned checkGLError(const char* file, const char* function, int line);

} // namespace engine

#define ENGINE_CHECK_GL_ERROR() ::engine::checkGLError(__FILE__, __func__, __LINE__)
