#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace assetgen {

// Straight-alpha colour, components 0..1.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;
};

Color rgb(uint32_t hex, float alpha = 1.0f);
Color mix(const Color& a, const Color& b, float t);
Color lighter(const Color& c, float t); // towards white
Color darker(const Color& c, float t);  // towards black
Color withAlpha(const Color& c, float a);

// A filled region: signed distance in pixels (negative inside) and a bounding box that holds it.
struct Shape {
    std::function<float(float, float)> sd;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

Shape circle(float cx, float cy, float r);
Shape ellipse(float cx, float cy, float rx, float ry);
Shape roundRect(float x0, float y0, float x1, float y1, float radius);
Shape polygon(std::vector<std::pair<float, float>> points);
Shape capsule(float ax, float ay, float bx, float by, float radius);
// Arc of a circle from angle a0 to a1 (radians, y down, clockwise on screen), stroke half-width t.
Shape arc(float cx, float cy, float r, float a0, float a1, float t);
Shape unite(const Shape& a, const Shape& b);
Shape intersect(const Shape& a, const Shape& b);
Shape subtract(const Shape& a, const Shape& b);
Shape outline(const Shape& s, float halfWidth);
Shape star(float cx, float cy, float outer, float inner, int points, float rotation = 0);
Shape heart(float cx, float cy, float size);

using Paint = std::function<Color(float, float)>;
Paint solid(const Color& c);
Paint vgrad(const Color& top, const Color& bottom, float y0, float y1);
Paint hgrad(const Color& left, const Color& right, float x0, float x1);
Paint radial(float cx, float cy, float r, const Color& inner, const Color& outer);

// RGBA canvas, premultiplied internally; y grows downwards.
class Canvas {
public:
    Canvas(int w, int h);
    int width() const { return _w; }
    int height() const { return _h; }
    void fill(const Shape& s, const Paint& p, float opacity = 1.0f);
    void fill(const Shape& s, const Color& c) { fill(s, solid(c)); }
    // Blends a coverage mask (0..1, w*h, at x, y) of one colour.
    void blendMask(int x, int y, int w, int h, const std::vector<float>& mask, const Color& c);
    // Puts `src`'s pixels in place of this canvas's from (x, y) on, cut at this canvas's edges.
    void paste(const Canvas& src, int x, int y);
    // `count` rows of this canvas from row `y` on, as a canvas of their own.
    Canvas rowsFrom(int y, int count) const;
    // 8-bit straight-alpha RGBA rows, top first.
    std::vector<uint8_t> rgba8() const;
    // Same, composited over an opaque colour (for formats without alpha).
    std::vector<uint8_t> rgb8Over(const Color& background) const;

private:
    void blend(int x, int y, const Color& c, float coverage);
    int _w, _h;
    std::vector<float> _px;
};

bool writePng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba, std::string& error);
bool writeJpeg(const std::string& path, int w, int h, const std::vector<uint8_t>& rgb, int quality,
               std::string& error);

} // namespace assetgen
