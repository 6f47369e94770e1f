/*
 * Does the vector, rectangle and matrix arithmetic that is too long for the header. Affine
 * transforms carry six numbers for 2-D work, and Mat4 carries the same mapping in 16 floats, with
 * fromAffine and toAffine crossing between them. The functions return new values and leave their
 * inputs alone, so results can be chained. Order matters when combining: AffineTransformConcat
 * applies its first argument first, while the Mat4 product applies its right operand first.
 */
#include "engine/base/Geometry.h"

#include <algorithm>

namespace engine {

const Vec2 Vec2::ZERO(0, 0);
const Vec2 Vec2::ANCHOR_MIDDLE(0.5f, 0.5f);
const Vec2 Vec2::ANCHOR_BOTTOM_LEFT(0, 0);
const Vec2 Vec2::ANCHOR_TOP_LEFT(0, 1);
const Vec2 Vec2::ANCHOR_BOTTOM_RIGHT(1, 0);
const Vec2 Vec2::ANCHOR_TOP_RIGHT(1, 1);
const Vec2 Vec2::ANCHOR_MIDDLE_LEFT(0, 0.5f);
const Vec2 Vec2::ANCHOR_MIDDLE_RIGHT(1, 0.5f);
const Vec2 Vec2::ANCHOR_MIDDLE_TOP(0.5f, 1);
const Vec2 Vec2::ANCHOR_MIDDLE_BOTTOM(0.5f, 0);
const Size Size::ZERO(0, 0);
const Rect Rect::ZERO(0, 0, 0, 0);
const AffineTransform AffineTransform::IDENTITY{};
const Mat4 Mat4::IDENTITY{};

// atan2 of cross and dot gives the signed angle without normalising either vector: from (1, 0) to
// (0, 1) cross is 1 and dot is 0, so the result is pi/2.
float Vec2::getAngle(const Vec2& o) const {
    float c = cross(o);
    float dt = dot(o);
    return std::atan2(c, dt);
}

Vec2 Vec2::getNormalized() const {
    float len = length();
    // A zero vector has no direction, so it comes back unchanged instead of being divided by zero.
    if (len == 0) return *this;
    return {x / len, y / len};
}

// Moves the pivot to the origin, rotates, and moves back: (2, 0) about (1, 0) by pi/2 lands at
// about (1, 1).
Vec2 Vec2::rotateByAngle(const Vec2& pivot, float radians) const {
    Vec2 r = *this - pivot;
    float c = std::cos(radians), s = std::sin(radians);
    return pivot + Vec2(r.x * c - r.y * s, r.x * s + r.y * c);
}

// An empty rectangle still counts as a point, so a union with Rect::ZERO stretches the result to
// include the origin.
Rect Rect::unionWithRect(const Rect& r) const {
    float minX = std::min(getMinX(), r.getMinX());
    float minY = std::min(getMinY(), r.getMinY());
    float maxX = std::max(getMaxX(), r.getMaxX());
    float maxY = std::max(getMaxY(), r.getMaxY());
    return {minX, minY, maxX - minX, maxY - minY};
}

Vec2 PointApplyAffineTransform(const Vec2& p, const AffineTransform& t) {
    return {t.a * p.x + t.c * p.y + t.tx, t.b * p.x + t.d * p.y + t.ty};
}

// A size has no position, so tx and ty are left out. Mirroring or rotation can make a component
// negative.
Size SizeApplyAffineTransform(const Size& s, const AffineTransform& t) {
    return {t.a * s.width + t.c * s.height, t.b * s.width + t.d * s.height};
}

// Returns the axis-aligned box around the transformed corners. All four are needed because
// rotation can make any of them the extreme: a 10 by 20 rectangle at the origin turned by pi/2
// spans x from -20 to 0 and y from 0 to 10.
Rect RectApplyAffineTransform(const Rect& r, const AffineTransform& t) {
    float top = r.getMinY(), left = r.getMinX(), right = r.getMaxX(), bottom = r.getMaxY();
    Vec2 p1 = PointApplyAffineTransform({left, top}, t);
    Vec2 p2 = PointApplyAffineTransform({right, top}, t);
    Vec2 p3 = PointApplyAffineTransform({left, bottom}, t);
    Vec2 p4 = PointApplyAffineTransform({right, bottom}, t);
    float minX = std::min({p1.x, p2.x, p3.x, p4.x});
    float maxX = std::max({p1.x, p2.x, p3.x, p4.x});
    float minY = std::min({p1.y, p2.y, p3.y, p4.y});
    float maxY = std::max({p1.y, p2.y, p3.y, p4.y});
    return {minX, minY, maxX - minX, maxY - minY};
}

AffineTransform AffineTransformConcat(const AffineTransform& t1, const AffineTransform& t2) {
    // t1 applied first, then t2.
    return {t1.a * t2.a + t1.b * t2.c,           t1.a * t2.b + t1.b * t2.d,
            t1.c * t2.a + t1.d * t2.c,           t1.c * t2.b + t1.d * t2.d,
            t1.tx * t2.a + t1.ty * t2.c + t2.tx, t1.tx * t2.b + t1.ty * t2.d + t2.ty};
}

AffineTransform AffineTransformInvert(const AffineTransform& t) {
    float det = t.a * t.d - t.b * t.c;
    // A determinant of exactly zero means the transform flattens the plane and can't be undone, so
    // the identity is returned in place of an inverse.
    if (det == 0) return AffineTransform::IDENTITY;
    float inv = 1.0f / det;
    return {inv * t.d,
            -inv * t.b,
            -inv * t.c,
            inv * t.a,
            inv * (t.c * t.ty - t.d * t.tx),
            inv * (t.b * t.tx - t.a * t.ty)};
}

// The offset is applied before t, in t's own coordinates: if t scales by 2, a tx of 5 adds 10 to
// the stored translation.
AffineTransform AffineTransformTranslate(const AffineTransform& t, float tx, float ty) {
    return {t.a, t.b, t.c, t.d, t.tx + t.a * tx + t.c * ty, t.ty + t.b * tx + t.d * ty};
}

// Scales the two axis columns and keeps the translation, so points are scaled first and then go
// through t.
AffineTransform AffineTransformScale(const AffineTransform& t, float sx, float sy) {
    return {t.a * sx, t.b * sx, t.c * sy, t.d * sy, t.tx, t.ty};
}

// Mixes the axis columns so that the rotation comes before t, leaving the position of t's origin
// unchanged.
AffineTransform AffineTransformRotate(const AffineTransform& t, float radians) {
    float s = std::sin(radians), c = std::cos(radians);
    return {t.a * c + t.c * s, t.b * c + t.d * s, t.c * c - t.a * s, t.d * c - t.b * s, t.tx, t.ty};
}

Mat4 Mat4::fromAffine(const AffineTransform& t) {
    // Starts from the identity, so z passes through unchanged.
    Mat4 r;
    r.m[0] = t.a;
    r.m[1] = t.b;
    r.m[4] = t.c;
    r.m[5] = t.d;
    r.m[12] = t.tx;
    r.m[13] = t.ty;
    return r;
}

Mat4 Mat4::translation(float x, float y, float z) {
    Mat4 r;
    r.m[12] = x;
    r.m[13] = y;
    r.m[14] = z;
    return r;
}

Mat4 Mat4::scaling(float x, float y, float z) {
    Mat4 r;
    r.m[0] = x;
    r.m[5] = y;
    r.m[10] = z;
    return r;
}

// Maps the box onto -1 to 1 on each axis. With l = 0 and r = 100, m[0] is 0.02 and m[12] is -1, so
// x = 100 gives 1. The view looks down negative z: z = -n maps to -1 and z = -f to 1. Opposite
// planes must differ, since each span is a divisor.
Mat4 Mat4::orthographic(float l, float r, float b, float t, float n, float f) {
    Mat4 o;
    o.m[0] = 2 / (r - l);
    o.m[5] = 2 / (t - b);
    o.m[10] = -2 / (f - n);
    o.m[12] = -(r + l) / (r - l);
    o.m[13] = -(t + b) / (t - b);
    o.m[14] = -(f + n) / (f - n);
    return o;
}

// Keeps just the 2-D part; z and perspective entries are dropped, so this undoes fromAffine but
// not every Mat4.
AffineTransform Mat4::toAffine() const {
    return {m[0], m[1], m[4], m[5], m[12], m[13]};
}

Mat4 Mat4::operator*(const Mat4& o) const {
    // Built in a separate matrix because the operands are read throughout the loops, which also
    // lets operator*= assign over its own left side.
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k)
                s += m[k * 4 + row] * o.m[c * 4 + k];
            r.m[c * 4 + row] = s;
        }
    return r;
}

bool Mat4::operator==(const Mat4& o) const {
    for (int i = 0; i < 16; ++i)
        if (m[i] != o.m[i]) return false;
    return true;
}

Vec2 Mat4::transformPoint(const Vec2& p) const {
    // Treats the point as lying at z = 0 and discards the resulting z.
    Vec3 r = transformPoint(Vec3(p.x, p.y, 0));
    return {r.x, r.y};
}

// The translation is weighted by w: 1 moves the vector like a point, 0 leaves it a pure direction.
Vec4 Mat4::transformVector(const Vec4& v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w,
            m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
            m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w,
            m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w};
}

// Inverts by cofactors: inv is filled with the transposed cofactor matrix, which is then divided
// by the determinant.
Mat4 Mat4::getInversed() const {
    const float* a = m;
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Expands the determinant along the first column, reusing the cofactors already computed.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Mat4 r;
    // r is still the identity here, matching what AffineTransformInvert returns for a singular
    // input.
    if (det == 0) return r;
    det = 1.0f / det;
    for (int i = 0; i < 16; ++i)
        r.m[i] = inv[i] * det;
    return r;
}

} // namespace engine
