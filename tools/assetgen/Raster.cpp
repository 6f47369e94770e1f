/*
 * Draws antialiased pictures from signed distance functions and encodes the result as PNG or JPEG.
 * Builder functions return a Shape, which can be combined with others, and a Paint gives the
 * colour at a point. Canvas::fill samples both at pixel centres and hands colour and coverage to
 * blend, the source-over step that blendMask shares. Pixels stay premultiplied floats until rgba8
 * or rgb8Over turns them into bytes, in the layouts that writePng and writeJpeg expect.
 */
#include "Raster.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <png.h>

namespace assetgen {

namespace {

constexpr float kPi = 3.14159265358979f;

float clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}
float len(float x, float y) {
    return std::sqrt(x * x + y * y);
}

} // namespace

// Reads hex as 0xRRGGBB: 0xFF8000 gives r 1, g 128 / 255 = 0.502 and b 0. Bits above the low 24
// are ignored.
Color rgb(uint32_t hex, float alpha) {
    return Color{((hex >> 16) & 255) / 255.0f, ((hex >> 8) & 255) / 255.0f, (hex & 255) / 255.0f, alpha};
}
// Interpolates alpha along with the colour and does not clamp t, so the gradients below clamp it
// before they call.
Color mix(const Color& a, const Color& b, float t) {
    return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
Color lighter(const Color& c, float t) {
    return Color{c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
}
Color darker(const Color& c, float t) {
    return Color{c.r * (1 - t), c.g * (1 - t), c.b * (1 - t), c.a};
}
Color withAlpha(const Color& c, float a) {
    return Color{c.r, c.g, c.b, a};
}

Shape circle(float cx, float cy, float r) {
    return Shape{[=](float x, float y) { return len(x - cx, y - cy) - r; }, cx - r, cy - r, cx + r, cy + r};
}

// The distance is an estimate, but exact for a point outside on an axis: with rx 20, ry 10 and a
// point 30 right of the centre, k0 is 1.5, k1 is 0.075 and the result is 1.5 * 0.5 / 0.075 = 10.
Shape ellipse(float cx, float cy, float rx, float ry) {
    if (std::fabs(rx - ry) < 1e-3f) return circle(cx, cy, rx);
    return Shape{[=](float x, float y) {
                     const float px = (x - cx) / rx, py = (y - cy) / ry;
                     const float k0 = len(px, py);
                     const float k1 = len(px / rx, py / ry);
                     // At the centre k0 and k1 both reach zero, so the depth there, the shorter
                     // radius, replaces the division.
                     if (k1 < 1e-6f) return -std::min(rx, ry);
                     return k0 * (k0 - 1.0f) / k1;
                 },
                 cx - rx, cy - ry, cx + rx, cy + ry};
}

Shape roundRect(float x0, float y0, float x1, float y1, float radius) {
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    const float hx = (x1 - x0) / 2, hy = (y1 - y0) / 2;
    // The corner radius is held to half the shorter side: a 100 by 40 box with radius 30 gets 20
    // and so fully round ends.
    const float r = std::min({radius, hx, hy});
    return Shape{[=](float x, float y) {
                     // Folds the point into one quadrant and measures from the corner circle's
                     // centre. Past it on both axes the length gives the distance; otherwise the
                     // larger component picks the nearest side.
                     const float qx = std::fabs(x - cx) - hx + r, qy = std::fabs(y - cy) - hy + r;
                     return len(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) -
                            r;
                 },
                 x0, y0, x1, y1};
}

// The outline may be concave and closes itself from the last point to the first. An empty list
// leaves the box inverted and the distance huge, so fill draws nothing.
Shape polygon(std::vector<std::pair<float, float>> pts) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (auto& p : pts) {
        x0 = std::min(x0, p.first), y0 = std::min(y0, p.second);
        x1 = std::max(x1, p.first), y1 = std::max(y1, p.second);
    }
    return Shape{[pts](float x, float y) {
                     const size_t n = pts.size();
                     float d = 1e30f;
                     bool inside = false;
                     for (size_t i = 0, j = n - 1; i < n; j = i++) {
                         const float ax = pts[j].first, ay = pts[j].second, bx = pts[i].first,
                                     by = pts[i].second;
                         const float ex = bx - ax, ey = by - ay, wx = x - ax, wy = y - ay;
                         const float ee = ex * ex + ey * ey;
                         // Position of the nearest point along the edge, held to its ends. Two
                         // equal neighbouring points make an edge of zero length, which counts as
                         // a single point.
                         const float t = ee > 0 ? clamp01((wx * ex + wy * ey) / ee) : 0;
                         d = std::min(d, len(wx - ex * t, wy - ey * t));
                         // Even-odd rule: each edge crossed by a ray to the right flips the state.
                         // The first test fails for horizontal edges, so ey is not zero in the
                         // division.
                         if ((ay > y) != (by > y) && x < ax + (y - ay) * ex / ey) inside = !inside;
                     }
                     return inside ? -d : d;
                 },
                 x0, y0, x1, y1};
}

// Distance to the segment less the radius, which makes both ends round. With equal end points this
// is a circle.
Shape capsule(float ax, float ay, float bx, float by, float r) {
    return Shape{[=](float x, float y) {
                     const float ex = bx - ax, ey = by - ay, wx = x - ax, wy = y - ay;
                     const float ee = ex * ex + ey * ey;
                     const float t = ee > 0 ? clamp01((wx * ex + wy * ey) / ee) : 0;
                     return len(wx - ex * t, wy - ey * t) - r;
                 },
                 std::min(ax, bx) - r, std::min(ay, by) - r, std::max(ax, bx) + r, std::max(ay, by) + r};
}

// Needs a0 <= a1 and a0 no lower than -pi, because a point's angle is raised to reach the sweep
// but not lowered.
Shape arc(float cx, float cy, float r, float a0, float a1, float t) {
    const float ex0 = cx + r * std::cos(a0), ey0 = cy + r * std::sin(a0);
    const float ex1 = cx + r * std::cos(a1), ey1 = cy + r * std::sin(a1);
    return Shape{[=](float x, float y) {
                     float a = std::atan2(y - cy, x - cx);
                     // atan2 gives -pi to pi, so the angle gains full turns until it reaches a0.
                     // For a sweep from 3 to 4, a point at -2.5 becomes 3.78 and counts as inside.
                     while (a < a0)
                         a += 2 * kPi;
                     if (a <= a1) return std::fabs(len(x - cx, y - cy) - r) - t;
                     // Outside the sweep the nearer end point decides, which gives the stroke
                     // round caps.
                     return std::min(len(x - ex0, y - ey0), len(x - ex1, y - ey1)) - t;
                 },
                 cx - r - t, cy - r - t, cx + r + t, cy + r + t};
}

// Copies both distance functions into the new one, so a and b may be temporaries.
Shape unite(const Shape& a, const Shape& b) {
    return Shape{[fa = a.sd, fb = b.sd](float x, float y) { return std::min(fa(x, y), fb(x, y)); },
                 std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// The boxes are intersected too. Shapes far apart give an inverted box, and fill's loops then do
// not run.
Shape intersect(const Shape& a, const Shape& b) {
    return Shape{[fa = a.sd, fb = b.sd](float x, float y) { return std::max(fa(x, y), fb(x, y)); },
                 std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// Negating b's distance turns it inside out. The result lies within a, so a's box still holds it.
Shape subtract(const Shape& a, const Shape& b) {
    return Shape{[fa = a.sd, fb = b.sd](float x, float y) { return std::max(fa(x, y), -fb(x, y)); }, a.x0,
                 a.y0, a.x1, a.y1};
}

// Keeps the band within w on both sides of the edge, 2 * w wide in all, hence the larger box.
Shape outline(const Shape& s, float w) {
    return Shape{[f = s.sd, w](float x, float y) { return std::fabs(f(x, y)) - w; }, s.x0 - w, s.y0 - w,
                 s.x1 + w, s.y1 + w};
}

Shape star(float cx, float cy, float outer, float inner, int n, float rotation) {
    std::vector<std::pair<float, float>> pts;
    for (int i = 0; i < 2 * n; ++i) {
        // Tips and notches alternate every pi / n. The quarter turn back puts the first tip at the
        // top, since y grows downwards; five points give a corner every 36 degrees.
        const float a = rotation - kPi / 2 + i * kPi / n;
        const float r = (i % 2) ? inner : outer;
        pts.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    return polygon(pts);
}

Shape heart(float cx, float cy, float s) {
    std::vector<std::pair<float, float>> pts;
    for (int i = 0; i < 48; ++i) {
        const float t = i * 2 * kPi / 48;
        const float x = 16 * std::pow(std::sin(t), 3.0f);
        const float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
        // Scales the curve and flips it, as its y points up. The 2 shifts it to sit about evenly
        // around cy: the lower tip has y -17, so at size 34 it lands 15 pixels below cy.
        pts.emplace_back(cx + x * s / 34, cy - (y + 2) * s / 34);
    }
    return polygon(pts);
}

Paint solid(const Color& c) {
    return [c](float, float) { return c; };
}
// Beyond y0 and y1 the end colours continue. From 10 to 30, y 15 gives t 0.25. The minimum span
// avoids a division by zero when y0 equals y1.
Paint vgrad(const Color& top, const Color& bottom, float y0, float y1) {
    return [=](float, float y) { return mix(top, bottom, clamp01((y - y0) / std::max(1e-3f, y1 - y0))); };
}
Paint hgrad(const Color& left, const Color& right, float x0, float x1) {
    return [=](float x, float) { return mix(left, right, clamp01((x - x0) / std::max(1e-3f, x1 - x0))); };
}
Paint radial(float cx, float cy, float r, const Color& inner, const Color& outer) {
    return [=](float x, float y) {
        return mix(inner, outer, clamp01(len(x - cx, y - cy) / std::max(1e-3f, r)));
    };
}

// All zeros means fully transparent. The sizes are widened before multiplying so that the product
// is not computed in int.
Canvas::Canvas(int w, int h) : _w(w), _h(h), _px(size_t(w) * size_t(h) * 4, 0.0f) {}

// Does not check x and y, so callers must clip first. Premultiplied storage lets colour and alpha
// follow one formula: alpha 0.5 laid over alpha 0.5 gives 0.5 + 0.5 * 0.5 = 0.75.
void Canvas::blend(int x, int y, const Color& c, float coverage) {
    const float a = clamp01(c.a * coverage);
    if (a <= 0) return;
    float* p = &_px[(size_t(y) * size_t(_w) + size_t(x)) * 4];
    p[0] = c.r * a + p[0] * (1 - a);
    p[1] = c.g * a + p[1] * (1 - a);
    p[2] = c.b * a + p[2] * (1 - a);
    p[3] = a + p[3] * (1 - a);
}

void Canvas::fill(const Shape& s, const Paint& paint, float opacity) {
    // The box gains a pixel on each side for the soft edge and is cut to the canvas, which keeps
    // blend's indices in range. A shape whose box is too small would be cut off.
    const int xa = std::max(0, int(std::floor(s.x0 - 1))), xb = std::min(_w - 1, int(std::ceil(s.x1 + 1)));
    const int ya = std::max(0, int(std::floor(s.y0 - 1))), yb = std::min(_h - 1, int(std::ceil(s.y1 + 1)));
    for (int y = ya; y <= yb; ++y) {
        for (int x = xa; x <= xb; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            // Turns distance into coverage over a ramp one pixel wide: -0.5 gives 1, 0 gives 0.5
            // and 0.5 gives 0.
            const float cov = clamp01(0.5f - s.sd(px, py));
            if (cov <= 0) continue;
            blend(x, y, paint(px, py), cov * opacity);
        }
    }
}

// The mask is stored row by row and must hold at least w * h values. Pixels that fall outside the
// canvas are skipped.
void Canvas::blendMask(int x0, int y0, int w, int h, const std::vector<float>& mask, const Color& c) {
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int tx = x0 + x, ty = y0 + y;
            if (tx < 0 || ty < 0 || tx >= _w || ty >= _h) continue;
            blend(tx, ty, c, mask[size_t(y) * size_t(w) + size_t(x)]);
        }
    }
}

void Canvas::paste(const Canvas& src, int x, int y) {
    // Starts at the first source row that lands on the canvas: with y at -3, row 3 goes to row 0.
    // Transparent source pixels overwrite as well, since nothing is blended.
    for (int row = std::max(0, -y); row < src._h && y + row < _h; ++row) {
        const int from = std::max(0, -x), to = std::min(src._w, _w - x);
        if (from >= to) continue;
        std::copy(src._px.begin() + (size_t(row) * size_t(src._w) + size_t(from)) * 4,
                  src._px.begin() + (size_t(row) * size_t(src._w) + size_t(to)) * 4,
                  _px.begin() + (size_t(y + row) * size_t(_w) + size_t(x + from)) * 4);
    }
}

Canvas Canvas::rowsFrom(int y, int count) const {
    // Sized before count is clamped, so rows past the lower edge stay transparent: 20 rows from
    // row 90 of a 100-row canvas are 10 copied and 10 empty.
    Canvas out(_w, count);
    y = std::clamp(y, 0, _h);
    count = std::clamp(count, 0, _h - y);
    std::copy(_px.begin() + size_t(y) * size_t(_w) * 4, _px.begin() + size_t(y + count) * size_t(_w) * 4,
              out._px.begin());
    return out;
}

std::vector<uint8_t> Canvas::rgba8() const {
    std::vector<uint8_t> out(_px.size());
    for (size_t i = 0; i < _px.size(); i += 4) {
        const float a = _px[i + 3];
        for (int k = 0; k < 3; ++k) {
            // Undoes the premultiplication: a stored 0.25 at alpha 0.5 is 0.5 again, written as
            // 128. Zero alpha has no colour to recover and gives black.
            const float v = a > 0 ? _px[i + k] / a : 0;
            out[i + k] = uint8_t(std::lround(clamp01(v) * 255));
        }
        out[i + 3] = uint8_t(std::lround(clamp01(a) * 255));
    }
    return out;
}

// Stored colours already carry their alpha, so just the background is weighted, by 1 - a. The
// background's own alpha is not read.
std::vector<uint8_t> Canvas::rgb8Over(const Color& bg) const {
    std::vector<uint8_t> out(size_t(_w) * size_t(_h) * 3);
    for (size_t i = 0, j = 0; i < _px.size(); i += 4, j += 3) {
        const float a = _px[i + 3];
        out[j + 0] = uint8_t(std::lround(clamp01(_px[i + 0] + bg.r * (1 - a)) * 255));
        out[j + 1] = uint8_t(std::lround(clamp01(_px[i + 1] + bg.g * (1 - a)) * 255));
        out[j + 2] = uint8_t(std::lround(clamp01(_px[i + 2] + bg.b * (1 - a)) * 255));
    }
    return out;
}

// Needs w * h * 4 bytes in rgba. A failure during encoding leaves a partial file at path.
bool writePng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba, std::string& error) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = "cannot write " + path;
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by jumping back to this setjmp, so one branch cleans up after every
    // later call. It is tested last because it needs a valid png.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        error = "PNG encoding failed for " + path;
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y)
        png_write_row(png, &rgba[size_t(y) * size_t(w) * 4]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered data may reach the disk just now, so a full disk can show up first at close.
    if (std::fclose(f) != 0) {
        error = "cannot finish " + path;
        return false;
    }
    return true;
}

namespace {
// mgr must stay the first member: libjpeg hands back a pointer to it, and onJpegError casts that
// to the whole struct.
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};
// libjpeg's own error_exit ends the process and must not return to its caller, so this one jumps
// back into writeJpeg.
void onJpegError(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}
} // namespace

bool writeJpeg(const std::string& path, int w, int h, const std::vector<uint8_t>& rgb, int quality,
               std::string& error) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = "cannot write " + path;
        return false;
    }
    jpeg_compress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = onJpegError;
    // Must be set before the first libjpeg call that can fail, otherwise onJpegError would jump to
    // an unset buffer.
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::fclose(f);
        error = "JPEG encoding failed for " + path;
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = JDIMENSION(w);
    cinfo.image_height = JDIMENSION(h);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set first, and quality comes after
    // because the defaults would overwrite it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // libjpeg takes non-const rows but just reads them. Writing a row advances next_scanline,
        // which ends the loop.
        JSAMPROW row = const_cast<JSAMPROW>(&rgb[size_t(cinfo.next_scanline) * size_t(w) * 3]);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    if (std::fclose(f) != 0) {
        error = "cannot finish " + path;
        return false;
    }
    return true;
}

} // namespace assetgen
