/*
 * Supplies the small value types for 2-D layout and rendering, with short operations inline and
 * longer ones defined out of line. Vec2 and Size make up Rect, AffineTransform maps those in the
 * plane, and Mat4 extends the mapping to 4x4 for projection. Default construction gives zeros for
 * vectors, sizes and rectangles, and the identity for transforms. Equality is exact float
 * comparison throughout, so computed vectors are better compared with fuzzyEquals.
 */
#pragma once

#include <cmath>

namespace engine {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    static const Vec2 ZERO;
    // Anchors are fractions from 0 to 1 along each axis, with y = 1 at the top.
    static const Vec2 ANCHOR_MIDDLE;
    static const Vec2 ANCHOR_BOTTOM_LEFT;
    static const Vec2 ANCHOR_TOP_LEFT;
    static const Vec2 ANCHOR_BOTTOM_RIGHT;
    static const Vec2 ANCHOR_TOP_RIGHT;
    static const Vec2 ANCHOR_MIDDLE_LEFT;
    static const Vec2 ANCHOR_MIDDLE_RIGHT;
    static const Vec2 ANCHOR_MIDDLE_TOP;
    static const Vec2 ANCHOR_MIDDLE_BOTTOM;

    Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    Vec2 operator-() const { return {-x, -y}; }
    Vec2 operator*(float s) const { return {x * s, y * s}; }
    Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(const Vec2& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(const Vec2& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Vec2& o) const { return !(*this == o); }
    bool equals(const Vec2& o) const { return *this == o; }
    // Tests each axis separately with inclusive limits, so the tolerance is a square and not a
    // circle: with var 1, (0, 0) matches (1, 1) although they are about 1.41 apart.
    bool fuzzyEquals(const Vec2& o, float var) const {
        return x - var <= o.x && o.x <= x + var && y - var <= o.y && o.y <= y + var;
    }

    float length() const { return std::sqrt(x * x + y * y); }
    // Avoids the square root, which is enough for comparing lengths; compare against a squared
    // limit.
    float lengthSquared() const { return x * x + y * y; }
    float distance(const Vec2& o) const { return (*this - o).length(); }
    float distanceSquared(const Vec2& o) const { return (*this - o).lengthSquared(); }
    float dot(const Vec2& o) const { return x * o.x + y * o.y; }
    // The z component of the 3-D cross product: positive when o lies counterclockwise from this
    // vector with y pointing up, zero when the two are parallel.
    float cross(const Vec2& o) const { return x * o.y - y * o.x; }
    // Angle of the vector from the x axis, in radians.
    float getAngle() const { return std::atan2(y, x); }
    // Signed angle from this vector to o, in radians.
    float getAngle(const Vec2& o) const;
    Vec2 getNormalized() const;
    void normalize() { *this = getNormalized(); }
    Vec2 getMidpoint(const Vec2& o) const { return {(x + o.x) / 2, (y + o.y) / 2}; }
    // t isn't clamped: 0 gives this vector, 1 gives o, and 2 goes on past o by the same distance
    // again.
    Vec2 lerp(const Vec2& o, float t) const { return *this * (1.f - t) + o * t; }
    Vec2 rotateByAngle(const Vec2& pivot, float radians) const;
    void set(float x_, float y_) {
        x = x_;
        y = y_;
    }
};
// Allows the scalar on the left as well.
inline Vec2 operator*(float s, const Vec2& v) {
    return v * s;
}
using Point = Vec2;

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
};

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr Vec4() = default;
    constexpr Vec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    bool operator==(const Vec4& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
};

struct Size {
    float width = 0, height = 0;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    static const Size ZERO;
    Size operator*(float s) const { return {width * s, height * s}; }
    Size operator/(float s) const { return {width / s, height / s}; }
    Size operator+(const Size& o) const { return {width + o.width, height + o.height}; }
    Size operator-(const Size& o) const { return {width - o.width, height - o.height}; }
    bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    bool operator!=(const Size& o) const { return !(*this == o); }
    bool equals(const Size& o) const { return *this == o; }
    // Explicit, so a size doesn't silently turn into a position.
    explicit operator Vec2() const { return {width, height}; }
};

struct Rect {
    // The corner with the smallest x and y as long as the size isn't negative. Negative sizes are
    // not normalised, and getMaxX would then be less than getMinX.
    Vec2 origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}
    static const Rect ZERO;

    float getMinX() const { return origin.x; }
    float getMidX() const { return origin.x + size.width / 2; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMidY() const { return origin.y + size.height / 2; }
    float getMaxY() const { return origin.y + size.height; }
    bool containsPoint(const Vec2& p) const {
        // Edges are included on all sides, so (10, 10) is inside a 10 by 10 rectangle at the
        // origin. Adjacent rectangles therefore share the points on their common edge.
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    bool intersectsRect(const Rect& r) const {
        // Looks for a gap on either axis and negates the result. Touching counts as intersecting:
        // x ranges 0 to 10 and 10 to 20 overlap at 10.
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    Rect unionWithRect(const Rect& r) const;
    bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
    bool equals(const Rect& o) const { return *this == o; }
};

// 2-D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
    // a and b are where the x axis goes, c and d where the y axis goes; the defaults form the
    // identity.
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    static const AffineTransform IDENTITY;
};
Vec2 PointApplyAffineTransform(const Vec2& p, const AffineTransform& t);
Size SizeApplyAffineTransform(const Size& s, const AffineTransform& t);
Rect RectApplyAffineTransform(const Rect& r, const AffineTransform& t);
AffineTransform AffineTransformConcat(const AffineTransform& t1, const AffineTransform& t2);
AffineTransform AffineTransformInvert(const AffineTransform& t);
AffineTransform AffineTransformTranslate(const AffineTransform& t, float tx, float ty);
AffineTransform AffineTransformScale(const AffineTransform& t, float sx, float sy);
AffineTransform AffineTransformRotate(const AffineTransform& t, float radians);

// 4x4 matrix, column-major (m[12], m[13], m[14] hold the translation).
struct Mat4 {
    // The identity. The static builders rely on this default and overwrite just the entries they
    // need.
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    static const Mat4 IDENTITY;

    Mat4() = default;
    static Mat4 fromAffine(const AffineTransform& t);
    // The z defaults leave depth unchanged: 0 here for moving, 1 below for scaling.
    static Mat4 translation(float x, float y, float z = 0);
    static Mat4 scaling(float x, float y, float z = 1);
    static Mat4 orthographic(float left, float right, float bottom, float top, float zNear, float zFar);
    AffineTransform toAffine() const;

    // The product applies o first and then this matrix, so a parent's matrix goes on the left of
    // its child's.
    Mat4 operator*(const Mat4& o) const;
    Mat4& operator*=(const Mat4& o) {
        *this = *this * o;
        // Multiplies on the right, so the newly added matrix acts on points before the existing
        // one.
        return *this;
    }
    bool operator==(const Mat4& o) const;
    bool operator!=(const Mat4& o) const { return !(*this == o); }
    // Inline: the renderer moves every vertex through it.
    Vec3 transformPoint(const Vec3& p) const {
        // Takes w as 1 and does no perspective divide, which is exact for affine and orthographic
        // matrices. Use transformVector when the resulting w matters.
        return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
    }
    Vec2 transformPoint(const Vec2& p) const;
    Vec4 transformVector(const Vec4& v) const;
    Mat4 getInversed() const;
    // Exact test, so a matrix that is off by rounding doesn't count as the identity.
    bool isIdentity() const { return *this == IDENTITY; }
};

constexpr float kPi = 3.14159265358979323846f;
// Trigonometric functions here take radians, so 180 degrees must first become about 3.14159.
inline float degreesToRadians(float deg) {
    return deg * kPi / 180.0f;
}
inline float radiansToDegrees(float rad) {
    return rad * 180.0f / kPi;
}
// Expects lo <= hi; the lower bound is checked first. A NaN fails both comparisons and is returned
// as it is.
inline float clampf(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

} // namespace engine
