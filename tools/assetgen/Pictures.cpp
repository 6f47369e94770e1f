/*
 * Draws the generated pictures from vector shapes placed in unit coordinates, so one routine
 * serves whatever size the manifest asks for. drawPicture strips a prefix from the entry's kind,
 * looks the rest up in a fixed table of drawing functions, settles variant and colour, and hands
 * the function a context holding canvas, box, variant, name and colour. Each function fits or
 * splits the box, then paints from back to front, later fills covering earlier ones. Scattered
 * details are seeded from the file name rather than from a clock or shared state. Texts need a
 * font and are therefore drawn by separate routines that drawPicture calls itself.
 */
#include "Pictures.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>

namespace assetgen {

namespace {

constexpr float kPi = 3.14159265358979f;

// A pixel rectangle addressed in units: u and v run from 0 to 1 across it with v growing
// downwards, and nothing clamps them, so a shape may reach outside. s() measures against the
// shorter side, which keeps circles round in a box that is not square. In a 200 x 100 box, x(0.5)
// lies 100 pixels in and s(0.1) is 10.
struct Box {
    float x0, y0, w, h;
    float x(float u) const { return x0 + u * w; }
    float y(float v) const { return y0 + v * h; }
    float s(float k) const { return k * std::min(w, h); }
    // The corners are given in this box's own units, so boxes nest: a part of a part needs no
    // pixel arithmetic at the call.
    Box sub(float u0, float v0, float u1, float v1) const {
        return Box{x(u0), y(v0), (u1 - u0) * w, (v1 - v0) * h};
    }
    // The largest centred box of aspect w:h = a.
    Box fit(float a) const {
        // Tries the full width first and falls back to the full height if that is too tall. A 200
        // x 100 box with a = 0.5 first gives 200 x 400, then 50 x 100, placed 75 pixels in from
        // the left. The aspect a must not be zero.
        float nw = w, nh = w / a;
        if (nh > h) nh = h, nw = h * a;
        return Box{x0 + (w - nw) / 2, y0 + (h - nh) / 2, nw, nh};
    }
};

// Everything a drawing function gets to know about its picture. The canvas is held by reference,
// so copies made for a smaller box still paint on the same picture; figures is borrowed and may be
// null.
struct Ctx {
    Canvas& cv;
    Box b;
    int v;              // variant, from 1
    std::string name;   // file name without extension
    bool given = false; // the manifest gave a colour
    Color manifest;     // that colour
    const FigureTable* figures = nullptr;
    // A manifest colour replaces the default whatever that default is, alpha included. Parts that
    // must keep their own colour therefore use rgb() directly instead of going through here.
    Color col(uint32_t def) const { return given ? manifest : rgb(def); }
    Color pal() const; // manifest colour, else a palette colour by variant
    // Initialises by position, so the list must keep the order in which the fields are declared; a
    // new field needs its place here too, or the copy silently loses it.
    Ctx with(const Box& nb) const { return Ctx{cv, nb, v, name, given, manifest, figures}; }
};

// The length 12 is repeated as a literal modulus wherever a colour is picked from this table, so a
// longer or shorter table needs those places changed as well.
const uint32_t kPalette[12] = {0xff6fa5, 0x5b9dff, 0xffb340, 0x4dc08a, 0xa35bff, 0xe84a5f,
                               0x3cc6c6, 0xffd84d, 0xe05bd0, 0x8bc34a, 0xff8c69, 0x6d7bff};
Color Ctx::pal() const {
    // Variants count from 1: variant 1 takes entry 0, variant 12 entry 11, and variant 13 starts
    // again. The max keeps a zero or negative variant from producing a negative index.
    return given ? manifest : rgb(kPalette[(std::max(1, v) - 1) % 12]);
}

const uint32_t kSkin = 0xffdcc4, kSkinShade = 0xf2b9a0, kInk = 0x4a2c2a, kHair = 0x8b5a2b, kGold = 0xffc933;

// Shape helpers in box units (u, v from 0 to 1 across the box; radii of circles against the shorter side).
Shape E(const Box& b, float u, float v, float ru, float rv) {
    // The two radii scale with width and height separately, so an ellipse stretches with its box.
    // In a 200 x 100 box, radii of 0.5 give a 200 x 100 ellipse, while a circle of radius 0.5 is
    // 100 pixels across.
    return ellipse(b.x(u), b.y(v), ru * b.w, rv * b.h);
}
Shape C(const Box& b, float u, float v, float r) {
    return circle(b.x(u), b.y(v), b.s(r));
}
Shape R(const Box& b, float u0, float v0, float u1, float v1, float r) {
    // The corner radius is measured against the shorter side, unlike the corners themselves; 0
    // gives a plain rectangle.
    return roundRect(b.x(u0), b.y(v0), b.x(u1), b.y(v1), b.s(r));
}
Shape P(const Box& b, std::initializer_list<std::pair<float, float>> uv) {
    std::vector<std::pair<float, float>> pts;
    for (auto& p : uv)
        pts.emplace_back(b.x(p.first), b.y(p.second));
    return polygon(pts);
}
Shape L(const Box& b, float u0, float v0, float u1, float v1, float t) {
    // The end points follow the box's width and height, but the thickness follows its shorter
    // side, so a stroke is equally thick in either direction.
    return capsule(b.x(u0), b.y(v0), b.x(u1), b.y(v1), b.s(t));
}
Shape A(const Box& b, float u, float v, float r, float a0, float a1, float t) {
    // Angles are in radians. As v grows downwards, pi to 2 pi is the upper half of the circle, as
    // in the lock's shackle, and 0 to pi the lower half, as in a smile.
    return arc(b.x(u), b.y(v), b.s(r), a0, a1, b.s(t));
}
Shape S(const Box& b, float u, float v, float ro, float ri, int n, float rot = 0) {
    return star(b.x(u), b.y(v), b.s(ro), b.s(ri), n, rot);
}
Shape H(const Box& b, float u, float v, float size) {
    return heart(b.x(u), b.y(v), b.s(size));
}

void fillV(Ctx& c, const Shape& s, const Color& top, const Color& bottom) {
    // The gradient spans the shape's own top and bottom, not the box's, so a small part still
    // shows the full range from one colour to the other.
    c.cv.fill(s, vgrad(top, bottom, s.y0, s.y1));
}
// A body with a vertical gradient, a darker rim and a soft highlight.
void body(Ctx& c, const Shape& s, const Color& col, float rim = 0.012f) {
    // The fill goes first so that the rim lies on top of it. The rim's width is in units of the
    // context's box, not of the shape: 0.012 in a box 250 pixels on its shorter side is 3 pixels,
    // the same for a big part and a small one.
    fillV(c, s, lighter(col, 0.25f), darker(col, 0.12f));
    c.cv.fill(outline(s, c.b.s(rim)), withAlpha(darker(col, 0.35f), 0.8f));
}
void gloss(Ctx& c, float u, float v, float ru, float rv) {
    c.cv.fill(E(c.b, u, v, ru, rv), rgb(0xffffff, 0.45f));
}

// Turns a name into a seed by xor and multiply over its bytes, in the FNV-1a manner. Unsigned
// arithmetic wraps on overflow, which the method relies on, and reading bytes as unsigned keeps
// those above 127 from being sign-extended.
uint32_t hashOf(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char ch : s)
        h = (h ^ ch) * 16777619u;
    return h;
}
// A small linear congruential generator. Each call advances the state, so adding or removing one
// call in a drawing shifts every random value after it and changes the picture.
struct Rand {
    uint32_t s;
    float next() {
        s = s * 1664525u + 1013904223u;
        // The upper 24 bits divided by 2^24 give a value from 0 up to but not including 1. A float
        // holds 24 bits exactly, so the conversion never rounds up to 1.
        return float(s >> 8) / float(1u << 24);
    }
};

void sparkle(Ctx& c, float u, float v, float r, const Color& col = rgb(0xffffff)) {
    // Four points with an inner radius a quarter of the outer one make the thin glint.
    c.cv.fill(S(c.b, u, v, r, r * 0.25f, 4), col);
}
// Sparkles scattered inside a region of the box.
void sparkles(Ctx& c, const Shape& within, int count, const Color& col, float size = 0.05f) {
    // Seeding from the picture's name keeps its scatter when it is regenerated, while another name
    // usually gets another one.
    Rand r{hashOf(c.name) | 1u};
    // Positions are tried at random and kept if they fall inside the region, with at most eight
    // tries for each sparkle wanted. For a count of 6 that is 48 tries, so a region that is tiny
    // or empty ends with fewer sparkles instead of looping for ever.
    for (int i = 0, placed = 0; i < count * 8 && placed < count; ++i) {
        const float u = r.next(), v = r.next();
        // sd is a signed distance in pixels, negative inside the shape. This drops points outside
        // and those nearer to the edge than size. A sparkle's own radius is 0.6 to 1.2 times size,
        // so the largest may still poke slightly over the edge.
        if (within.sd(c.b.x(u), c.b.y(v)) > -c.b.s(size)) continue;
        sparkle(c, u, v, size * (0.6f + 0.6f * r.next()), col);
        ++placed;
    }
}

// ----- backgrounds -----

// The design's 2:3 in the middle of a background: a wider picture continues its wall, floor or ice to the
// sides, so that a wider screen shows more of the room around the same middle.
Box designBox(const Box& b) {
    // A 1920 x 960 box gives the 640 x 960 in its middle, starting at x = 640. A box narrower than
    // 2:3 keeps its width and gives up height instead.
    return b.fit(2.0f / 3.0f);
}

// The rows of a screen-filling picture that a screen as high as the design shows: all of them up to the
// design's height, else that many in the middle (or at the bottom, for a picture standing on the screen's
// bottom edge). A taller picture goes on above and below them for taller screens.
constexpr float kDesignHeight = 960;
Box designRows(const Box& b, bool bottom) {
    // At a height of 1200 the rows start 120 down when centred and 240 down when bottom is set; in
    // both cases 960 rows follow. A box of 960 rows or fewer comes back whole, because h then
    // equals its height.
    const float h = std::min(b.h, kDesignHeight);
    return Box{b.x0, bottom ? b.y0 + b.h - h : b.y0 + (b.h - h) / 2, b.w, h};
}

// The full width of `b` from y0 to y1.
Box rowsOf(const Box& b, float y0, float y1) {
    // Here y0 and y1 are pixels, already converted by the caller, not box units as in the other
    // helpers.
    return Box{b.x0, y0, b.w, y1 - y0};
}

void background(Ctx& c) {
    const Color wall = c.col(0xffd6e8);
    const Box& full = c.b;
    const Box b = designRows(full, false);
    const Box d = designBox(b);
    // The fill covers the whole picture, but the gradient's ends come from the design's rows. A
    // taller picture thus keeps the same wall colours at the same design height instead of
    // stretching the gradient.
    c.cv.fill(R(full, 0, 0, 1, 1, 0), vgrad(lighter(wall, 0.4f), wall, b.y(0), b.y(0.7f)));
    // The floor starts at 0.7 of the design's rows and runs to the real bottom of the picture,
    // below those rows if the picture is taller.
    c.cv.fill(R(rowsOf(full, b.y(0.7f), full.y(1)), 0, 0, 1, 1, 0),
              vgrad(darker(wall, 0.15f), darker(wall, 0.3f), b.y(0.7f), b.y(1)));
    // This strip straddles the joint of wall and floor at 0.7, so it has to be painted after both.
    c.cv.fill(R(b, 0, 0.695f, 1, 0.71f, 0), withAlpha(darker(wall, 0.4f), 0.6f));
    // A window with curtains and a few soft lights.
    c.cv.fill(R(d, 0.25f, 0.12f, 0.75f, 0.45f, 0.04f),
              vgrad(rgb(0xbfe6ff), rgb(0xeaf7ff), d.y(0.12f), d.y(0.45f)));
    // Frame and middle bar go over the glass; the curtains come next because they overlap the
    // window's sides.
    c.cv.fill(outline(R(d, 0.25f, 0.12f, 0.75f, 0.45f, 0.04f), d.s(0.012f)), rgb(0xffffff));
    c.cv.fill(L(d, 0.5f, 0.12f, 0.5f, 0.45f, 0.008f), rgb(0xffffff));
    c.cv.fill(P(d, {{0.2f, 0.1f}, {0.33f, 0.1f}, {0.27f, 0.5f}, {0.18f, 0.5f}}),
              withAlpha(darker(wall, 0.25f), 0.9f));
    c.cv.fill(P(d, {{0.67f, 0.1f}, {0.8f, 0.1f}, {0.82f, 0.5f}, {0.73f, 0.5f}}),
              withAlpha(darker(wall, 0.25f), 0.9f));
    // The circles lie within the width of the design's middle, so a wider picture gets no more of
    // them at its sides.
    Rand r{hashOf(c.name) | 1u};
    for (int i = 0; i < 7; ++i)
        c.cv.fill(C(d, r.next(), 0.05f + r.next() * 0.6f, 0.03f + 0.05f * r.next()), rgb(0xffffff, 0.25f));
}

void rink(Ctx& c) {
    const Box& full = c.b;
    const Box b = designRows(full, false);
    const Box d = designBox(b);
    const Color top = c.col(0x1d2b6b);
    // As with the room's wall, the picture is filled in full while the gradient is anchored to the
    // design's rows.
    c.cv.fill(R(full, 0, 0, 1, 1, 0), vgrad(top, lighter(top, 0.3f), b.y(0), b.y(0.5f)));
    // The stands' lights, 14 across the design's width, on as far as the picture goes (a picture a whole
    // number of design widths wide still repeats seamlessly).
    const int before = static_cast<int>(std::ceil((d.x0 - b.x0) / d.w * 14)) + 1;
    // Lights are counted from the design's left edge, so k goes negative to the left of it. For a
    // 1280 x 960 picture the design starts 320 pixels in, 320 / 640 * 14 is 7, and the added one
    // makes before 8: k runs from -8 to 21. The extra light covers the half step by which odd rows
    // are shifted. Adding 12 before the second modulus keeps the colour index positive: -8 becomes
    // 4.
    for (int row = 0; row < 4; ++row)
        for (int k = -before; k < 14 + before; ++k)
            c.cv.fill(C(d, (k + 0.5f + 0.5f * (row % 2)) / 14, 0.22f + row * 0.06f, 0.018f),
                      rgb(kPalette[((k + row) % 12 + 12) % 12], 0.8f));
    // The white band hides the lower end of the dark gradient, and the red stripe goes on top of
    // it; the ice then starts exactly where the band ends.
    c.cv.fill(R(b, 0, 0.45f, 1, 0.5f, 0), rgb(0xffffff));
    c.cv.fill(R(b, 0, 0.47f, 1, 0.49f, 0), rgb(0xe84a5f));
    c.cv.fill(R(rowsOf(full, b.y(0.5f), full.y(1)), 0, 0, 1, 1, 0),
              vgrad(rgb(0xdff3ff), rgb(0xffffff), b.y(0.5f), b.y(1)));
    c.cv.fill(outline(E(d, 0.5f, 0.75f, 0.18f, 0.08f), d.s(0.006f)), rgb(0x5b9dff, 0.7f));
    // A box of the design's width from the ice's edge to the picture's real bottom, so that the
    // centre line goes on down with the ice. Its width is 0.006 of the design's, about 4 pixels of
    // 640.
    c.cv.fill(R(Box{d.x0, d.y(0.5f), d.w, full.y(1) - d.y(0.5f)}, 0.497f, 0, 0.503f, 1, 0),
              rgb(0xe84a5f, 0.5f));
    // Two beams of light from the top, on up to the top of a taller picture.
    const float t = (full.y0 - d.y0) / d.h;
    // The factors of t are the slopes of the beam's edges: the left one goes from 0.15 to 0.25
    // over a height of 0.8, which is 0.125, the right one from 0.22 to 0.45, which is 0.2875. In a
    // picture 1200 high t is -120 / 960 = -0.125, so the edges continue along the same lines up to
    // the top. At the design's height t is 0 and the beam starts at 0.15 and 0.22. The second beam
    // mirrors this one.
    c.cv.fill(P(d, {{0.15f + 0.125f * t, t}, {0.22f + 0.2875f * t, t}, {0.45f, 0.8f}, {0.25f, 0.8f}}),
              rgb(0xffffff, 0.12f));
    c.cv.fill(P(d, {{0.78f - 0.2875f * t, t}, {0.85f - 0.125f * t, t}, {0.75f, 0.8f}, {0.55f, 0.8f}}),
              rgb(0xffffff, 0.12f));
}

// v is where the trunk begins, not the tree's foot: the crown's tip is s above it and the trunk
// ends 0.35 s below it.
void tree(Ctx& c, float u, float v, float s) {
    c.cv.fill(R(c.b, u - s * 0.08f, v, u + s * 0.08f, v + s * 0.35f, 0.0f), rgb(0x7a4a2a));
    for (int k = 0; k < 3; ++k) {
        // Three tiers from the top down, each lower and wider: the tips lie at v - s, v - 0.7 s
        // and v - 0.4 s, the half widths are 0.35 s, 0.47 s and 0.59 s. Each tier is 0.55 s high,
        // so the next one overlaps its lower edge.
        const float top = v - s * (1.0f - 0.3f * k), wid = s * (0.35f + 0.12f * k);
        c.cv.fill(P(c.b, {{u, top}, {u + wid, top + s * 0.55f}, {u - wid, top + s * 0.55f}}), rgb(0x2e8b57));
        c.cv.fill(P(c.b, {{u, top}, {u + wid * 0.35f, top + s * 0.18f}, {u - wid * 0.35f, top + s * 0.18f}}),
                  rgb(0xffffff));
    }
}

void mapTile(Ctx& c) {
    // The landscape stands on the screen's bottom edge; a taller tile carries its sky on upwards.
    const Box& full = c.b;
    // Hills, snow and trees use the context of the bottom rows; the sky alone is filled over the
    // full picture.
    Ctx t = c.with(designRows(full, true));
    const Box& b = t.b;
    // The offset makes variant 1 start at palette entry 6 instead of 0.
    const Color hill = c.col(kPalette[(c.v + 5) % 12]);
    c.cv.fill(R(full, 0, 0, 1, 1, 0), vgrad(rgb(0x8fd3ff), rgb(0xf2fbff), b.y(0), b.y(0.55f)));
    c.cv.fill(E(b, 0.25f, 0.62f, 0.6f, 0.2f), lighter(hill, 0.7f));
    c.cv.fill(E(b, 0.8f, 0.58f, 0.5f, 0.22f), lighter(hill, 0.6f));
    // The snow is painted after the hills because it cuts off the lower halves of their ellipses,
    // leaving round tops above 0.6.
    c.cv.fill(R(b, 0, 0.6f, 1, 1, 0), vgrad(rgb(0xffffff), rgb(0xe3f1ff), b.y(0.6f), b.y(1)));
    c.cv.fill(E(b, 0.5f, 0.85f, 0.45f, 0.07f), rgb(0xbfe3ff));
    // One generator serves the trees and then the clouds, so a change in the number of trees, or
    // in the values each one takes, also moves the clouds.
    Rand r{hashOf(c.name) | 1u};
    for (int i = 0; i < 6; ++i)
        tree(t, 0.05f + 0.9f * r.next(), 0.5f + 0.2f * r.next(), 0.07f + 0.04f * r.next());
    for (int i = 0; i < 4; ++i)
        c.cv.fill(E(b, r.next(), 0.08f + 0.2f * r.next(), 0.08f, 0.03f), rgb(0xffffff, 0.9f));
}

// Declared ahead because the table of places below stores the addresses of these functions, which
// are defined further down.
void lipstick(Ctx& c);
void medal(Ctx& c);
void dress(Ctx& c);
void starKind(Ctx& c);
void bottle(Ctx& c);
void nailIcon(Ctx& c);
void gift(Ctx& c);
void lock(Ctx& c);

// The map's places: where the building stands in its picture (box units, so that it covers only the place's
// touch area) and what its sign shows.
struct PlaceLook {
    const char* name;
    float u0, v0, u1, v1;
    void (*icon)(Ctx&);
    int variant;
};
// Matched against the file name without its extension, exactly and in full. A new place needs its
// row here, or it is drawn as a square building with an empty sign.
const PlaceLook kPlaces[] = {
    {"map_make", 0.0f, 0.0f, 0.944f, 0.591f, lipstick, 1},
    {"map_competition", 0.0f, 0.38f, 1.0f, 1.0f, medal, 1},
    {"map_dress", 0.079f, 0.0f, 1.0f, 0.516f, dress, 1},
    {"map_excise", 0.26f, 0.0f, 1.0f, 0.897f, starKind, 1},
    {"map_spa", 0.056f, 0.47f, 1.0f, 1.0f, bottle, 1},
    {"map_nail", 0.026f, 0.407f, 1.0f, 1.0f, nailIcon, 1},
    {"map_freestore", 0.039f, 0.34f, 1.0f, 1.0f, gift, 1},
    {"map_soon", 0.0f, 0.0f, 0.264f, 0.974f, lock, 1},
};

// A building with roof, door and a big sign showing what the place is.
void place(Ctx& c) {
    const PlaceLook* look = nullptr;
    for (const PlaceLook& p : kPlaces)
        if (c.name == p.name) look = &p;
    // The building is stretched to the listed part of the picture, without keeping an aspect.
    // "map_soon" uses the leftmost 0.264 of the width, about 79 pixels of 300. An unlisted name
    // gets the largest centred square.
    const Box b = look ? c.b.sub(look->u0, look->v0, look->u1, look->v1) : c.b.fit(1.0f);
    Ctx k = c.with(b);
    const Color wall = c.pal();
    k.cv.fill(E(b, 0.5f, 0.95f, 0.48f, 0.05f), rgb(0x000000, 0.18f));
    // Walls before roof: the roof reaches down to 0.32 and covers the wall's upper edge at 0.3.
    body(k, R(b, 0.06f, 0.3f, 0.94f, 0.96f, 0.02f), lighter(wall, 0.55f));
    body(k, P(b, {{0.5f, 0.01f}, {0.99f, 0.32f}, {0.01f, 0.32f}}), wall);
    k.cv.fill(S(b, 0.5f, 0.16f, 0.06f, 0.025f, 5), rgb(kGold));
    body(k, R(b, 0.43f, 0.8f, 0.57f, 0.96f, 0.04f), darker(wall, 0.2f));
    for (float u : {0.1f, 0.8f}) {
        k.cv.fill(R(b, u, 0.42f, u + 0.1f, 0.56f, 0.02f), rgb(0xbfe6ff));
        k.cv.fill(outline(R(b, u, 0.42f, u + 0.1f, 0.56f, 0.02f), b.s(0.008f)), rgb(0xffffff));
    }
    // The sign: a white board with a coloured rim and the place's picture.
    const Shape sign = R(b, 0.23f, 0.35f, 0.77f, 0.78f, 0.05f);
    k.cv.fill(sign, rgb(0xffffff));
    k.cv.fill(outline(sign, b.s(0.025f)), darker(wall, 0.25f));
    if (!look) return;
    // A fresh context instead of with(): the icon must not inherit the manifest's colour, which
    // belongs to the walls, nor the picture's variant. It gets the table's variant and its own
    // default colours. fit(1) keeps it undistorted on a sign whose proportions follow the place.
    Ctx icon{c.cv, b.sub(0.26f, 0.37f, 0.74f, 0.76f).fit(1.0f), look->variant, c.name, false, Color{}};
    look->icon(icon);
}

// ----- face and make-up -----

void eyesAt(Ctx& c, float v, float spread, float ru, float rv, const Color& iris) {
    // The layers of each eye build on one another: white, iris, pupil, highlight, and last the
    // rim, which covers the uneven edge of the white.
    for (float u : {0.5f - spread, 0.5f + spread}) {
        c.cv.fill(E(c.b, u, v, ru, rv), rgb(0xffffff));
        c.cv.fill(intersect(E(c.b, u, v, ru, rv), E(c.b, u, v, ru * 0.55f, rv * 0.95f)), iris);
        c.cv.fill(E(c.b, u, v, ru * 0.25f, rv * 0.45f), rgb(0x1a1a2a));
        c.cv.fill(E(c.b, u + ru * 0.2f, v - rv * 0.3f, ru * 0.12f, rv * 0.2f), rgb(0xffffff));
        c.cv.fill(outline(E(c.b, u, v, ru, rv), c.b.s(0.008f)), rgb(kInk));
    }
}

void faceShape(Ctx& c) {
    const Color skin = c.col(kSkin);
    // The ears go first so that the face covers their inner halves: their centres lie at 0.1 and
    // 0.9, right on the edge of the face ellipse.
    c.cv.fill(E(c.b, 0.1f, 0.5f, 0.07f, 0.1f), darker(skin, 0.05f));
    c.cv.fill(E(c.b, 0.9f, 0.5f, 0.07f, 0.1f), darker(skin, 0.05f));
    // The light in the middle follows the manifest's skin colour, but the shade at the edge is
    // fixed.
    c.cv.fill(E(c.b, 0.5f, 0.5f, 0.4f, 0.46f),
              radial(c.b.x(0.5f), c.b.y(0.45f), c.b.s(0.5f), lighter(skin, 0.2f), rgb(kSkinShade)));
    c.cv.fill(outline(E(c.b, 0.5f, 0.5f, 0.4f, 0.46f), c.b.s(0.006f)), withAlpha(darker(skin, 0.3f), 0.7f));
}

// The face without hair: skin, eyes, brows, cheeks, nose and mouth.
void faceFeatures(Ctx& k) {
    const Box& b = k.b;
    faceShape(k);
    eyesAt(k, 0.5f, 0.16f, 0.09f, 0.05f, rgb(0x7a4fd0));
    // Both arcs arch upwards over their centres, which puts the brows just above the eyes drawn at
    // 0.5.
    for (float u : {0.34f, 0.66f})
        k.cv.fill(A(b, u, 0.43f, 0.09f, kPi * 1.2f, kPi * 1.8f, 0.012f), rgb(kInk));
    k.cv.fill(E(b, 0.3f, 0.65f, 0.07f, 0.04f), rgb(0xff7aa0, 0.35f));
    k.cv.fill(E(b, 0.7f, 0.65f, 0.07f, 0.04f), rgb(0xff7aa0, 0.35f));
    k.cv.fill(A(b, 0.5f, 0.58f, 0.03f, kPi * 0.1f, kPi * 0.9f, 0.008f), withAlpha(rgb(kSkinShade), 1));
    // Cutting the ellipse at its middle leaves the lower half, a smiling mouth with a straight
    // upper lip.
    k.cv.fill(intersect(E(b, 0.5f, 0.72f, 0.09f, 0.05f), R(b, 0, 0.72f, 1, 1, 0)), rgb(0xe84a5f));
}

// A figure's face, whose hair is a picture of its own laid over it.
void bareFace(Ctx& c) {
    // The same fit as in face(), so that the features have the same size and place in both
    // pictures.
    Ctx k = c.with(c.b.fit(0.85f));
    faceFeatures(k);
}

void face(Ctx& c) {
    const Box b = c.b.fit(0.85f);
    Ctx k = c.with(b);
    const Color hair = c.col(kHair);
    // The hair is painted in two passes around the face: this ellipse first, which remains visible
    // as a rim behind the skin, and the fringe after the features, over the forehead.
    k.cv.fill(E(b, 0.5f, 0.5f, 0.5f, 0.48f), darker(hair, 0.1f));
    faceFeatures(k);
    k.cv.fill(P(b, {{0.1f, 0.35f},
                    {0.2f, 0.1f},
                    {0.5f, 0.02f},
                    {0.8f, 0.1f},
                    {0.9f, 0.35f},
                    {0.7f, 0.22f},
                    {0.5f, 0.28f},
                    {0.3f, 0.22f}}),
              hair);
    gloss(k, 0.4f, 0.1f, 0.12f, 0.03f);
}

void eyes(Ctx& c) {
    eyesAt(c, 0.5f, 0.25f, 0.2f, 0.3f, c.col(0x6b8cff));
}

void closedEyes(Ctx& c) {
    const Color ink = c.col(kInk);
    for (float u : {0.25f, 0.75f}) {
        // Each eye gets a box 0.4 of the width wide, so lid and lashes are described once and
        // repeated in the same way on both sides.
        const Box e = c.b.sub(u - 0.2f, 0.0f, u + 0.2f, 1.0f);
        c.cv.fill(E(e, 0.5f, 0.3f, 0.5f, 0.28f), rgb(kSkin));
        // Keeping the part of the outline below its middle leaves the curved lower edge of the
        // shut lid.
        c.cv.fill(intersect(outline(E(e, 0.5f, 0.3f, 0.48f, 0.3f), c.b.s(0.03f)), R(e, 0, 0.3f, 1, 1, 0)),
                  ink);
        for (int k = 0; k < 5; ++k) {
            // The lash roots follow the lid's lower edge: the first at t = 0.15 sits at v = 0.44,
            // the middle one at t = 0.5 at v = 0.6, the lowest point of the curve. The factor (t -
            // 0.5) leans the outer lashes outwards and leaves the middle one straight.
            const float t = 0.15f + 0.7f * float(k) / 4, x = t, y = 0.3f + 0.3f * std::sin(kPi * t);
            c.cv.fill(L(e, x, y, x + (t - 0.5f) * 0.3f, y + 0.25f, 0.025f), ink);
        }
    }
}

void eyelash(Ctx& c) {
    const Color ink = c.col(0x222230);
    for (float u : {0.25f, 0.75f}) {
        const Box e = c.b.sub(u - 0.22f, 0.0f, u + 0.22f, 1.0f);
        Ctx k = c.with(e);
        k.cv.fill(A(e, 0.5f, 0.95f, 0.5f, kPi * 1.1f, kPi * 1.9f, 0.05f), ink);
        // Gives 5 to 8 lashes: variant 1 has 6, variant 4 has 5. As n never falls below 5, the
        // division by n - 1 below is sound.
        const int n = 5 + c.v % 4;
        for (int i = 0; i < n; ++i) {
            const float a = kPi * (1.15f + 0.7f * float(i) / float(n - 1));
            // The roots lie on a circle just inside the lid's arc. cos is scaled by height over
            // width to turn a radius measured in box heights into box widths; without it the roots
            // would spread along an ellipse and leave the arc in an eye box that is not square.
            const float x = 0.5f + 0.48f * std::cos(a) * e.h / e.w, y = 0.95f + 0.48f * std::sin(a) * 1.0f;
            k.cv.fill(L(e, x, y, x + 0.25f * std::cos(a), y + 0.3f * std::sin(a), 0.025f), ink);
        }
    }
    // Decided by the file name, not the variant: "bling" anywhere in it adds the sparkles.
    if (c.name.find("bling") != std::string::npos) sparkles(c, R(c.b, 0, 0, 1, 1, 0), 6, rgb(0xfff2a0), 0.1f);
}

void eyeshadow(Ctx& c, bool bling) {
    const Color col = c.pal();
    for (float u : {0.25f, 0.75f}) {
        // The colour fades to full transparency outwards, so the shadow has no hard edge when laid
        // over a face.
        c.cv.fill(E(c.b, u, 0.6f, 0.23f, 0.38f),
                  radial(c.b.x(u), c.b.y(0.7f), c.b.s(0.45f), withAlpha(col, 0.85f), withAlpha(col, 0.0f)));
    }
    // The region consists of two ellipses slightly smaller than the shadows, which keeps the
    // sparkles off the faded edges and out of the gap between the eyes.
    if (bling)
        sparkles(c, unite(E(c.b, 0.25f, 0.6f, 0.2f, 0.3f), E(c.b, 0.75f, 0.6f, 0.2f, 0.3f)), 10,
                 rgb(0xffffff), 0.07f);
}

void eyeliner(Ctx& c) {
    const Color ink = c.col(0x1a1a2a);
    for (int side = 0; side < 2; ++side) {
        // dir mirrors the wing so that it points away from the nose: its tip is at 0.75 + 0.24 =
        // 0.99 on the right and 0.25 - 0.24 = 0.01 on the left.
        const float u = side ? 0.75f : 0.25f, dir = side ? 1.0f : -1.0f;
        c.cv.fill(A(c.b, u, 1.2f, 0.6f, kPi * 1.25f, kPi * 1.75f, 0.035f), ink);
        c.cv.fill(P(c.b, {{u + dir * 0.17f, 0.55f}, {u + dir * 0.24f, 0.25f}, {u + dir * 0.12f, 0.5f}}), ink);
    }
}

void lips(Ctx& c) {
    const Box b = c.b.fit(2.0f);
    Ctx k = c.with(b);
    const Color col = c.pal();
    // The upper lip is cut at 0.52 and the lower one begins at 0.5. The small overlap leaves no
    // gap between them, and the dark line at 0.51 covers the joint.
    const Shape upper = intersect(unite(E(b, 0.32f, 0.45f, 0.3f, 0.35f), E(b, 0.68f, 0.45f, 0.3f, 0.35f)),
                                  R(b, 0, 0, 1, 0.52f, 0));
    const Shape lower = intersect(E(b, 0.5f, 0.5f, 0.42f, 0.42f), R(b, 0, 0.5f, 1, 1, 0));
    k.cv.fill(upper, vgrad(lighter(col, 0.1f), darker(col, 0.1f), b.y(0.1f), b.y(0.52f)));
    k.cv.fill(lower, vgrad(col, darker(col, 0.2f), b.y(0.5f), b.y(0.92f)));
    k.cv.fill(L(b, 0.12f, 0.51f, 0.88f, 0.51f, 0.02f), darker(col, 0.45f));
    gloss(k, 0.4f, 0.7f, 0.12f, 0.06f);
}

void brows(Ctx& c) {
    const Color col = c.col(0x6b4226);
    // The angle ranges mirror each other about 1.5 pi, the top of the circle, and the centres
    // about 0.5, which makes the brows symmetrical. Changing one means changing the other.
    c.cv.fill(A(c.b, 0.27f, 1.1f, 0.9f, kPi * 1.3f, kPi * 1.6f, 0.09f), col);
    c.cv.fill(A(c.b, 0.73f, 1.1f, 0.9f, kPi * 1.4f, kPi * 1.7f, 0.09f), col);
}

void blush(Ctx& c) {
    const Color col = c.col(0xff6f91);
    for (float u : {0.15f, 0.85f})
        c.cv.fill(E(c.b, u, 0.5f, 0.14f, 0.45f),
                  radial(c.b.x(u), c.b.y(0.5f), c.b.s(0.45f), withAlpha(col, 0.9f), withAlpha(col, 0)));
}

void hair(Ctx& c) {
    const Box b = c.b;
    const uint32_t shades[6] = {kHair, 0xf0c060, 0x3a2a2a, 0xc0502a, 0xff8fc0, 0x9a7ad8};
    // Colour repeats every 6 variants and style every 4, so the combinations repeat after 12.
    // Variant 5 has the fifth colour with the first style.
    const Color col = c.col(shades[(std::max(1, c.v) - 1) % 6]);
    const int style = (std::max(1, c.v) - 1) % 4;
    // The face opening stays transparent, so the hair may lie over or under a face.
    const Shape opening = E(b, 0.5f, 0.66f, 0.3f, 0.3f);
    // Long hair, bun and ponytail are painted before the crown, which then covers where they join
    // it. Style 0 adds nothing and stays short.
    if (style == 1) body(c, subtract(R(b, 0.1f, 0.2f, 0.9f, 0.98f, 0.3f), opening), darker(col, 0.05f));
    if (style == 2) body(c, C(b, 0.5f, 0.1f, 0.12f), col);
    if (style == 3) body(c, L(b, 0.85f, 0.3f, 0.95f, 0.9f, 0.09f), col);
    body(c, subtract(E(b, 0.5f, 0.45f, 0.42f, style == 1 ? 0.4f : 0.36f), opening), col);
    // The fringe starts at 0.36, exactly the top of the opening (0.66 - 0.3), and its zigzag hangs
    // down into the otherwise transparent area.
    c.cv.fill(P(b, {{0.2f, 0.36f},
                    {0.8f, 0.36f},
                    {0.8f, 0.5f},
                    {0.7f, 0.44f},
                    {0.6f, 0.52f},
                    {0.5f, 0.42f},
                    {0.4f, 0.52f},
                    {0.3f, 0.44f},
                    {0.2f, 0.5f}}),
              darker(col, 0.08f));
    c.cv.fill(A(b, 0.5f, 0.45f, 0.3f, kPi * 1.15f, kPi * 1.45f, 0.02f), rgb(0xffffff, 0.45f));
}

// ----- hands and nails -----

// The outline of a nail of a shape number inside a box: 1 round, 2 square, 3 almond, 4 stiletto.
Shape nailShape(const Box& b, int shape) {
    // The case labels are one less than the shape numbers: shape 2 goes to case 1, and shape 1
    // lands in default. Shape 5 is round again.
    switch ((std::max(1, shape) - 1) % 4) {
    case 1:
        return R(b, 0.1f, 0.05f, 0.9f, 0.98f, 0.12f);
    case 2:
        return unite(E(b, 0.5f, 0.45f, 0.4f, 0.42f), R(b, 0.1f, 0.45f, 0.9f, 0.98f, 0.2f));
    case 3:
        return P(b, {{0.5f, 0.0f}, {0.85f, 0.55f}, {0.9f, 0.98f}, {0.1f, 0.98f}, {0.15f, 0.55f}});
    default:
        return unite(E(b, 0.5f, 0.4f, 0.4f, 0.38f), R(b, 0.1f, 0.4f, 0.9f, 0.98f, 0.25f));
    }
}

void nailIcon(Ctx& c) {
    const Box b = c.b.fit(0.7f);
    Ctx k = c.with(b);
    k.cv.fill(R(b, 0.05f, 0.35f, 0.95f, 1.0f, 0.4f), rgb(kSkin));
    k.cv.fill(outline(R(b, 0.05f, 0.35f, 0.95f, 1.0f, 0.4f), b.s(0.012f)), rgb(kSkinShade));
    const Box nb = b.sub(0.2f, 0.05f, 0.8f, 0.7f);
    body(k, nailShape(nb, c.v), c.col(0xffb6c8));
    // The highlight is cut to the nail's outline, since a pointed nail is narrower than the
    // stroke's place near the tip.
    k.cv.fill(intersect(nailShape(nb, c.v), L(nb, 0.3f, 0.2f, 0.3f, 0.7f, 0.06f)), rgb(0xffffff, 0.6f));
}
// nailBed, nailTop and nailMask all take the outline from nailShape over the full box with the
// same variant, so pictures of equal size and variant lie exactly over one another. A margin added
// to one of them would break that.
void nailBed(Ctx& c) {
    fillV(c, nailShape(c.b, c.v), c.col(0xffc9d6), darker(c.col(0xffc9d6), 0.1f));
}
void nailTop(Ctx& c) {
    const Shape s = nailShape(c.b, c.v);
    c.cv.fill(outline(s, c.b.s(0.02f)), rgb(0xffffff, 0.55f));
    c.cv.fill(intersect(s, L(c.b, 0.3f, 0.18f, 0.32f, 0.6f, 0.06f)), rgb(0xffffff, 0.5f));
}
void nailMask(Ctx& c) {
    c.cv.fill(nailShape(c.b, c.v), rgb(0xffffff));
}

// The nail salon's hand, drawn in the hand layer's coordinates so that each finger ends under the nail the
// scene lays on it: the armature (hand.ExportJson) shows this picture mirrored, its centre at (287, 361.5),
// so a layer point (x, y) is the pixel (717 - x, 961.5 - y) of an 860 x 1200 picture. Each nail (250 x 360,
// at its finger's scale, turn and place) is centred on its finger's tip segment.
void hand(Ctx& c) {
    const Box& b = c.b;
    // Converts a layer point to a pixel of this picture at any size. The little finger's tip (16,
    // 594) becomes pixel (701, 367.5) of 860 x 1200, so u is 701 / 860 = 0.815.
    auto at = [&](float x, float y) {
        return std::pair<float, float>{b.x((717 - x) / 860), b.y((961.5f - y) / 1200)};
    };
    // The radius is in pixels of the 860 wide picture and shrinks with the width: 30 becomes 15 at
    // a width of 430.
    auto finger = [&](float x0, float y0, float x1, float y1, float r) {
        const auto p = at(x0, y0), q = at(x1, y1);
        return capsule(p.first, p.second, q.first, q.second, r * b.w / 860);
    };
    const Color skin = c.col(kSkin);
    // Root and tip of fingers 1 to 5: the little, ring, middle and index finger and the thumb.
    const float fingers[5][4] = {{132, 335, 16, 594},
                                 {204, 492, 162, 822},
                                 {321, 508, 347, 871},
                                 {435, 470, 526, 791},
                                 {461, 240, 636, 436}};
    const auto wrist0 = at(440, 200), wrist1 = at(220, -238);
    // The mapping turns both axes round, so the point with the larger layer coordinates is the
    // upper left corner: (440, 200) becomes pixel (277, 761.5) and (220, -238) becomes (497,
    // 1199.5), right at the picture's bottom edge.
    c.cv.fill(roundRect(wrist0.first, wrist0.second, wrist1.first, wrist1.second, 40 * b.w / 860), skin);
    const auto palm = at(330, 330);
    // Palm, wrist and fingers share one flat colour without outlines, so their overlaps do not
    // show and they read as a single hand.
    c.cv.fill(ellipse(palm.first, palm.second, 200 * b.w / 860, 190 * b.h / 1200), skin);
    for (const auto& f : fingers)
        c.cv.fill(finger(f[0], f[1], f[2], f[3], 30), skin);
    // Three short creases across the palm, at layer heights 290, 260 and 230. They have to follow
    // the skin or it would cover them.
    for (int i = 0; i < 3; ++i) {
        const float y = 290 - 30 * i;
        c.cv.fill(finger(270, y, 380, y + 10, 2), rgb(kSkinShade));
    }
}

void pointingHand(Ctx& c) {
    const Box b = c.b.fit(0.8f);
    Ctx k = c.with(b);
    const Color skin = c.col(0xffffff);
    const Color line = rgb(0x5a3a3a);
    // Every part is filled and outlined before the next one starts, so a later part hides the
    // outline of an earlier one where they meet. The order of the calls decides which lines stay
    // visible at the joints.
    auto part = [&](const Shape& s) {
        k.cv.fill(s, skin);
        k.cv.fill(outline(s, b.s(0.018f)), line);
    };
    part(L(b, 0.35f, 0.55f, 0.3f, 0.06f, 0.09f));
    part(R(b, 0.25f, 0.45f, 0.85f, 0.85f, 0.15f));
    for (int i = 0; i < 3; ++i)
        part(L(b, 0.45f + 0.13f * i, 0.5f, 0.45f + 0.13f * i, 0.6f, 0.07f));
    part(L(b, 0.25f, 0.6f, 0.12f, 0.45f, 0.07f));
    part(R(b, 0.35f, 0.85f, 0.78f, 0.98f, 0.03f));
}

void shadow(Ctx& c) {
    c.cv.fill(E(c.b, 0.5f, 0.5f, 0.48f, 0.45f),
              radial(c.b.x(0.5f), c.b.y(0.5f), c.b.s(0.5f), rgb(0x000000, 0.35f), rgb(0x000000, 0.0f)));
}

void ring(Ctx& c) {
    const Box b = c.b.fit(1.0f);
    Ctx k = c.with(b);
    const Color band = rgb(kGold);
    k.cv.fill(outline(E(b, 0.5f, 0.62f, 0.3f, 0.26f), b.s(0.05f)),
              vgrad(lighter(band, 0.3f), darker(band, 0.25f), b.y(0.35f), b.y(0.9f)));
    const Color gem = c.pal();
    const Shape g = P(b, {{0.35f, 0.28f}, {0.42f, 0.18f}, {0.58f, 0.18f}, {0.65f, 0.28f}, {0.5f, 0.45f}});
    body(k, g, gem);
    k.cv.fill(P(b, {{0.42f, 0.2f}, {0.5f, 0.2f}, {0.45f, 0.28f}}), rgb(0xffffff, 0.7f));
    sparkle(k, 0.7f, 0.16f, 0.06f);
}

void plate(Ctx& c) {
    const Color col = c.col(0xfff0f6);
    // The shadow lies 0.03 lower than the plate and is painted first, so that just its lower edge
    // shows.
    c.cv.fill(E(c.b, 0.5f, 0.53f, 0.47f, 0.45f), rgb(0x000000, 0.12f));
    body(c, E(c.b, 0.5f, 0.5f, 0.46f, 0.44f), col, 0.02f);
    c.cv.fill(outline(E(c.b, 0.5f, 0.5f, 0.38f, 0.36f), c.b.s(0.01f)), withAlpha(rgb(0xff9ec2), 0.6f));
}

// A prize wheel: six sectors, each centred on a prize's direction (from the top, every 60 degrees), a gold
// rim and a hub; variant 1 (the button) adds a pointer over the top sector, variant 2 (the wheel that
// turns under its own pointer) is round about the picture's centre.
void wheel(Ctx& c) {
    const Color gold = c.col(0xffd27a);
    const Box b = c.b.fit(1.0f);
    // Every variant but 2 is drawn as the button.
    const bool button = c.v != 2;
    // The button's wheel is smaller and sits 0.03 lower to make room for the pointer. Its sectors
    // start at 0.53 - 0.34 = 0.19, and the pointer's tip at 0.24 reaches into the top one. The
    // turning wheel must stay centred at 0.5, or it would wobble as it rotates.
    const float v = button ? 0.53f : 0.5f, rim = button ? 0.4f : 0.48f, r = button ? 0.34f : 0.42f;
    const float cx = b.x(0.5f), cy = b.y(v), rr = b.w * r;
    if (button) c.cv.fill(C(b, 0.5f, v + 0.03f, rim + 0.01f), rgb(0x000000, 0.12f));
    body(c, C(b, 0.5f, v, rim), gold, 0.02f);
    const Color sectors[] = {rgb(0xfff6e0), rgb(0xffc2d9)};
    for (int k = 0; k < 6; ++k) {
        // A sector is a polygon of the centre and 13 points on the rim, 5 degrees apart.
        std::vector<std::pair<float, float>> fan{{cx, cy}};
        for (int i = 0; i <= 12; ++i) {
            // Angles count clockwise from the top, which is why x uses sin and y uses minus cos
            // below. Sector 0 runs from -30 to +30 degrees and is thus centred under the pointer;
            // sector 1 is centred at 60.
            const float a = (static_cast<float>(k) * 60 - 30 + static_cast<float>(i) * 5) * kPi / 180;
            fan.emplace_back(cx + rr * std::sin(a), cy - rr * std::cos(a));
        }
        // Two colours alternate without equal neighbours because the number of sectors is even; an
        // odd number would put the same colour on both sides of one border.
        c.cv.fill(polygon(fan), sectors[k % 2]);
    }
    c.cv.fill(outline(circle(cx, cy, rr), b.s(0.012f)), withAlpha(darker(gold, 0.35f), 0.8f));
    for (int k = 0; k < 6; ++k) {
        // The dividing lines lie half a sector off the centres, at 30, 90, 150 degrees and so on,
        // and hide the seams between the polygons.
        const float a = (static_cast<float>(k) * 60 + 30) * kPi / 180;
        c.cv.fill(capsule(cx, cy, cx + rr * std::sin(a), cy - rr * std::cos(a), b.s(0.008f)),
                  withAlpha(darker(gold, 0.2f), 0.9f));
    }
    body(c, C(b, 0.5f, v, 0.07f), gold, 0.02f);
    if (button) c.cv.fill(P(b, {{0.4f, 0.04f}, {0.6f, 0.04f}, {0.5f, 0.24f}}), rgb(0xff4f8b));
}

void motif(Ctx& c, int style, float u, float v, float s, const Color& col) {
    switch (style) {
    case 1:
        c.cv.fill(C(c.b, u, v, s), col);
        break;
    case 2:
        c.cv.fill(H(c.b, u, v, s * 2), col);
        break;
    case 3:
        c.cv.fill(S(c.b, u, v, s * 1.2f, s * 0.5f, 5), col);
        break;
    case 4:
        c.cv.fill(S(c.b, u, v, s * 1.1f, s * 0.3f, 4), col);
        break;
    default:
        c.cv.fill(unite(unite(C(c.b, u - s * 0.5f, v, s * 0.6f), C(c.b, u + s * 0.5f, v, s * 0.6f)),
                        unite(C(c.b, u, v - s * 0.5f, s * 0.6f), C(c.b, u, v + s * 0.5f, s * 0.6f))),
                  col);
        c.cv.fill(C(c.b, u, v, s * 0.35f), rgb(kGold));
    }
}

void pattern(Ctx& c) {
    const Color col = c.pal(), second = lighter(c.pal(), 0.6f);
    // Variants 1 and 7 give stripes, 6 checks; 2 to 5 go to motif as styles 1 to 4.
    const int style = (std::max(1, c.v) - 1) % 6;
    if (style == 0) {
        // Each stripe leans 0.8 to the right on its way down. Starting at i = -6 puts the first
        // ones left of the box, so that the lower left corner is covered too: the stripe for i =
        // -5 starts at -0.8 and ends at 0.
        for (int i = -6; i < 12; ++i)
            c.cv.fill(L(c.b, i * 0.16f, 0, i * 0.16f + 0.8f, 1.0f, 0.03f), col);
        return;
    }
    if (style == 5) {
        // Seven rows of 0.15 make 1.05, so the last row runs a little past the lower edge and
        // leaves no gap there.
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 7; ++j)
                if ((i + j) % 2 == 0)
                    c.cv.fill(R(c.b, i * 0.2f, j * 0.15f, i * 0.2f + 0.2f, j * 0.15f + 0.15f, 0),
                              withAlpha(col, 0.8f));
        return;
    }
    // Odd rows are shifted by half a cell. Their last motif sits at (3 + 0.5 + 0.5) / 4 = 1, half
    // over the right edge of the box.
    for (int j = 0; j < 6; ++j)
        for (int i = 0; i < 4; ++i)
            motif(c, style, (i + 0.5f + 0.5f * (j % 2)) / 4.0f, (j + 0.5f) / 6.0f, 0.07f,
                  (i + j) % 2 ? col : second);
}

void deco(Ctx& c) {
    const Box b = c.b.fit(1.0f);
    Ctx k = c.with(b);
    const Color col = c.pal();
    // Eight designs in turn; variant 9 is the first one again.
    switch ((std::max(1, c.v) - 1) % 8) {
    case 0:
        body(k, P(b, {{0.2f, 0.4f}, {0.35f, 0.2f}, {0.65f, 0.2f}, {0.8f, 0.4f}, {0.5f, 0.85f}}), col);
        k.cv.fill(P(b, {{0.35f, 0.22f}, {0.5f, 0.22f}, {0.42f, 0.4f}}), rgb(0xffffff, 0.7f));
        break;
    case 1:
        body(k, S(b, 0.5f, 0.52f, 0.42f, 0.18f, 5), col);
        break;
    case 2:
        body(k, H(b, 0.5f, 0.5f, 0.8f), col);
        break;
    case 3:
        body(k, P(b, {{0.5f, 0.5f}, {0.1f, 0.25f}, {0.1f, 0.75f}}), col);
        body(k, P(b, {{0.5f, 0.5f}, {0.9f, 0.25f}, {0.9f, 0.75f}}), col);
        body(k, C(b, 0.5f, 0.5f, 0.1f), darker(col, 0.1f));
        break;
    case 4:
        for (int i = 0; i < 5; ++i) {
            // Starting at -pi / 2 puts the first petal at the top, the others following every 72
            // degrees. The middle is painted after them and covers where they meet.
            const float a = i * 2 * kPi / 5 - kPi / 2;
            body(k, C(b, 0.5f + 0.22f * std::cos(a), 0.5f + 0.22f * std::sin(a), 0.18f), col);
        }
        body(k, C(b, 0.5f, 0.5f, 0.13f), rgb(kGold));
        break;
    case 5:
        k.cv.fill(C(b, 0.5f, 0.5f, 0.38f),
                  radial(b.x(0.4f), b.y(0.4f), b.s(0.45f), rgb(0xffffff), lighter(col, 0.6f)));
        break;
    case 6:
        body(k, E(b, 0.3f, 0.4f, 0.22f, 0.25f), col);
        body(k, E(b, 0.7f, 0.4f, 0.22f, 0.25f), col);
        body(k, E(b, 0.35f, 0.72f, 0.15f, 0.15f), lighter(col, 0.3f));
        body(k, E(b, 0.65f, 0.72f, 0.15f, 0.15f), lighter(col, 0.3f));
        k.cv.fill(L(b, 0.5f, 0.25f, 0.5f, 0.85f, 0.04f), rgb(kInk));
        break;
    default:
        // A crescent: the second circle is cut out of the first, up and to the right of its
        // centre. It stays gold whatever colour the manifest gives.
        body(k, subtract(C(b, 0.5f, 0.5f, 0.4f), C(b, 0.65f, 0.38f, 0.34f)), rgb(kGold));
        break;
    }
    sparkle(k, 0.8f, 0.18f, 0.08f);
}

void paint(Ctx& c) {
    fillV(c, R(c.b, 0, 0, 1, 1, 0.05f), lighter(c.pal(), 0.1f), darker(c.pal(), 0.1f));
}
void glitter(Ctx& c) {
    paint(c);
    sparkles(c, R(c.b, 0, 0, 1, 1, 0), 18, rgb(0xffffff), 0.06f);
    sparkles(c, R(c.b, 0, 0, 1, 1, 0), 10, rgb(0xfff2a0), 0.04f);
}

// Nail polish: a bottle with its brush in the cap. Overlays share the geometry of the base image.
Shape bottleBody(const Box& b) {
    return R(b, 0.15f, 0.42f, 0.85f, 0.98f, 0.12f);
}
Shape brushBristles(const Box& b) {
    return P(b, {{0.42f, 0.62f}, {0.58f, 0.62f}, {0.56f, 0.92f}, {0.5f, 0.99f}, {0.44f, 0.92f}});
}

void polishBottle(Ctx& c) {
    c.cv.fill(bottleBody(c.b), rgb(0xe8f0ff, 0.55f));
    c.cv.fill(outline(bottleBody(c.b), c.b.s(0.015f)), rgb(0x8090b0, 0.8f));
    c.cv.fill(R(c.b, 0.35f, 0.34f, 0.65f, 0.44f, 0.02f), rgb(0xc0c8d8));
    body(c, R(c.b, 0.32f, 0.02f, 0.68f, 0.36f, 0.05f), rgb(0x2a2a3a));
    gloss(c, 0.3f, 0.65f, 0.05f, 0.15f);
}
void polishFill(Ctx& c, bool sparkly) {
    // The bottle's outline is taken over a slightly smaller box, so that a margin of glass stays
    // visible around the liquid. The cut at 0.55 of the full box forms its surface.
    const Shape liquid =
        intersect(bottleBody(c.b.sub(0.04f, 0.02f, 0.96f, 0.98f)), R(c.b, 0, 0.55f, 1, 1, 0));
    fillV(c, liquid, lighter(c.pal(), 0.1f), darker(c.pal(), 0.15f));
    if (sparkly) sparkles(c, liquid, 8, rgb(0xffffff), 0.05f);
}
void polishBrush(Ctx& c, bool wet, bool sparkly) {
    body(c, R(c.b, 0.34f, 0.02f, 0.66f, 0.42f, 0.05f), rgb(0x2a2a3a));
    c.cv.fill(R(c.b, 0.47f, 0.42f, 0.53f, 0.64f, 0.01f), rgb(0x9aa0b0));
    // A dry brush has plain bristles whatever the manifest's colour; the polish colour, and with
    // it the sparkles, belongs to the wet one.
    const Color tip = wet ? c.pal() : rgb(0xd8d0c8);
    body(c, brushBristles(c.b), tip);
    if (wet && sparkly) sparkles(c, brushBristles(c.b), 4, rgb(0xffffff), 0.04f);
}
void polishBand(Ctx& c) {
    c.cv.fill(R(c.b, 0.34f, 0.3f, 0.66f, 0.38f, 0.01f), c.pal());
}
void polishGlow(Ctx& c, bool sparkly) {
    c.cv.fill(E(c.b, 0.5f, 0.5f, 0.48f, 0.48f),
              radial(c.b.x(0.5f), c.b.y(0.5f), c.b.s(0.5f), withAlpha(c.pal(), 0.8f), withAlpha(c.pal(), 0)));
    if (sparkly) sparkles(c, C(c.b, 0.5f, 0.5f, 0.4f), 5, rgb(0xffffff), 0.06f);
}

void brushTip(Ctx& c) {
    // A soft white disc fading to nothing at the edge, with a solid core of radius 0.36 over it,
    // so a stroke made of it would be full in the middle and soft at its sides.
    c.cv.fill(C(c.b, 0.5f, 0.5f, 0.5f),
              radial(c.b.x(0.5f), c.b.y(0.5f), c.b.s(0.5f), rgb(0xffffff), rgb(0xffffff, 0.0f)));
    c.cv.fill(C(c.b, 0.5f, 0.5f, 0.36f), rgb(0xffffff));
}

void bottle(Ctx& c) {
    const Box b = c.b.fit(0.55f);
    Ctx k = c.with(b);
    const Color col = c.pal();
    body(k, R(b, 0.12f, 0.35f, 0.88f, 0.98f, 0.15f), col);
    k.cv.fill(R(b, 0.2f, 0.55f, 0.8f, 0.8f, 0.04f), rgb(0xffffff, 0.85f));
    k.cv.fill(H(b, 0.5f, 0.675f, 0.16f), col);
    // The body and neck are common to all variants; the top cycles through a stem with a flat
    // head, a nozzle with drops, and a plain cap.
    const int style = (std::max(1, c.v) - 1) % 3;
    body(k, R(b, 0.32f, 0.22f, 0.68f, 0.36f, 0.02f), rgb(0xf2f2f2));
    if (style == 0) {
        body(k, R(b, 0.44f, 0.08f, 0.56f, 0.22f, 0.01f), rgb(0xf2f2f2));
        body(k, R(b, 0.3f, 0.04f, 0.72f, 0.1f, 0.02f), rgb(0xf2f2f2));
    } else if (style == 1) {
        body(k, R(b, 0.36f, 0.05f, 0.64f, 0.22f, 0.04f), rgb(0xf2f2f2));
        body(k, P(b, {{0.64f, 0.08f}, {0.95f, 0.1f}, {0.95f, 0.15f}, {0.64f, 0.18f}}), rgb(0xd0d0d0));
        for (int i = 0; i < 3; ++i)
            k.cv.fill(C(b, 0.98f, 0.06f + 0.06f * i, 0.015f), rgb(0x9ad0ff));
    } else {
        body(k, R(b, 0.3f, 0.1f, 0.7f, 0.22f, 0.04f), darker(col, 0.2f));
    }
    gloss(k, 0.25f, 0.45f, 0.05f, 0.06f);
}

void cotton(Ctx& c) {
    const Box b = c.b.fit(1.2f);
    Ctx k = c.with(b);
    // The bumps are joined to the pad as one shape, so the shading runs across the whole and the
    // outline follows the outside edge without crossing the inside.
    Shape pad = E(b, 0.5f, 0.5f, 0.44f, 0.38f);
    for (int i = 0; i < 10; ++i) {
        const float a = i * 2 * kPi / 10;
        pad = unite(pad, C(b, 0.5f + 0.4f * std::cos(a), 0.5f + 0.33f * std::sin(a), 0.08f));
    }
    k.cv.fill(pad, radial(b.x(0.45f), b.y(0.45f), b.s(0.6f), rgb(0xffffff), rgb(0xe6e6f0)));
    k.cv.fill(outline(pad, b.s(0.01f)), rgb(0xc8c8d8));
    for (int i = 0; i < 7; ++i)
        k.cv.fill(C(b, 0.25f + 0.08f * i, 0.4f + 0.05f * ((i * 3) % 4), 0.015f), rgb(0xd8d8e6));
    // From variant 2 on the pad is used: a half transparent stain lies on it.
    if (c.v >= 2) k.cv.fill(E(b, 0.58f, 0.55f, 0.18f, 0.14f), rgb(0xff8fb0, 0.55f));
}

void clippers(Ctx& c) {
    const Box b = c.b.fit(0.6f);
    Ctx k = c.with(b);
    const Color steel = c.col(0xb8c2d0);
    // Variant 1 has the lever lifted, starting 0.08 lower on the body; later variants show it
    // pressed down.
    const float open = c.v >= 2 ? 0.0f : 0.08f;
    body(k, P(b, {{0.3f, 0.05f}, {0.7f, 0.05f}, {0.66f, 0.95f}, {0.34f, 0.95f}}), steel);
    body(k, P(b, {{0.32f, 0.1f + open}, {0.68f, 0.1f + open}, {0.8f, 0.9f}, {0.55f, 0.92f}}),
         lighter(steel, 0.2f));
    k.cv.fill(C(b, 0.5f, 0.18f, 0.07f), darker(steel, 0.3f));
    k.cv.fill(L(b, 0.3f, 0.05f, 0.7f, 0.05f, 0.03f), darker(steel, 0.4f));
}

// Tweezers standing on their joint (the coloured cap at the bottom), the prongs' tips at the top.
void tweezers(Ctx& c) {
    const Box b = c.b.fit(0.3f);
    Ctx k = c.with(b);
    const Color steel = c.col(0xc0c8d8);
    // Half the distance between the tips. Open, the prongs end at 0.36 to 0.44 and 0.56 to 0.64 of
    // the width, leaving 0.12 between them. At 0.02 they cover 0.48 to 0.56 and 0.44 to 0.52 and
    // overlap, so the tweezers look shut.
    const float gap = c.v >= 2 ? 0.02f : 0.14f;
    body(k,
         P(b,
           {{0.42f, 0.98f}, {0.58f, 0.98f}, {0.5f + gap, 0.02f}, {0.5f + gap - 0.08f, 0.02f}, {0.46f, 0.7f}}),
         steel);
    body(k,
         P(b,
           {{0.42f, 0.98f}, {0.58f, 0.98f}, {0.54f, 0.7f}, {0.5f - gap + 0.08f, 0.02f}, {0.5f - gap, 0.02f}}),
         lighter(steel, 0.15f));
    k.cv.fill(R(b, 0.4f, 0.92f, 0.6f, 1.0f, 0.03f), c.pal());
}

// ----- panels, buttons, badges -----

void panel(Ctx& c) {
    const Color col = c.col(0xffe1ee);
    const Shape s = R(c.b, 0.01f, 0.01f, 0.99f, 0.99f, 0.08f);
    c.cv.fill(s, vgrad(lighter(col, 0.3f), col, c.b.y(0), c.b.y(1)));
    // Rim and inner line take the panel colour's alpha along, so a translucent manifest colour
    // gives a panel that is translucent as a whole. With an alpha of 0.5 the white line is at 0.3.
    c.cv.fill(outline(s, c.b.s(0.012f)), withAlpha(darker(col, 0.25f), col.a));
    c.cv.fill(outline(R(c.b, 0.04f, 0.04f, 0.96f, 0.96f, 0.06f), c.b.s(0.005f)), rgb(0xffffff, 0.6f * col.a));
}

void dot(Ctx& c) {
    c.cv.fill(C(c.b, 0.5f, 0.5f, 0.45f), rgb(0xffffff));
    c.cv.fill(C(c.b, 0.5f, 0.5f, 0.34f), c.col(0xc0c0c8));
}

void selectFrame(Ctx& c) {
    const Color col = c.col(kGold);
    // The fill is mostly transparent so that what is selected still shows through the frame.
    c.cv.fill(R(c.b, 0.02f, 0.02f, 0.98f, 0.98f, 0.16f), withAlpha(lighter(col, 0.6f), 0.35f));
    c.cv.fill(outline(R(c.b, 0.06f, 0.06f, 0.94f, 0.94f, 0.14f), c.b.s(0.035f)), col);
    sparkle(c, 0.88f, 0.12f, 0.1f);
}

// Picks the symbol by words in the name n. The branches are tried in order and the first hit wins,
// so a name holding two of the words shows the earlier one, and the position of a new branch
// matters.
void glyph(Ctx& c, const std::string& n, const Color& ink) {
    // Finds the word anywhere, even inside a longer one, which is why each new word has to be
    // checked against the names and words already in use.
    auto has = [&](const char* w) { return n.find(w) != std::string::npos; };
    // A short word stands alone between underscores ("btn_go", not "logo_done").
    auto word = [&](const std::string& w) {
        // Padding the name with underscores lets one search cover the start, middle and end:
        // "btn_go" becomes "_btn_go_" and contains "_go_", while "_logo_done_" does not.
        return ("_" + n + "_").find("_" + w + "_") != std::string::npos;
    };
    const Box& b = c.b;
    if (has("home")) {
        c.cv.fill(P(b, {{0.5f, 0.22f}, {0.78f, 0.48f}, {0.22f, 0.48f}}), ink);
        c.cv.fill(R(b, 0.3f, 0.46f, 0.7f, 0.76f, 0.02f), ink);
    } else if (has("back")) {
        c.cv.fill(P(b, {{0.25f, 0.5f},
                        {0.55f, 0.25f},
                        {0.55f, 0.4f},
                        {0.75f, 0.4f},
                        {0.75f, 0.6f},
                        {0.55f, 0.6f},
                        {0.55f, 0.75f}}),
                  ink);
    } else if (has("next") || word("go")) {
        c.cv.fill(P(b, {{0.75f, 0.5f},
                        {0.45f, 0.25f},
                        {0.45f, 0.4f},
                        {0.25f, 0.4f},
                        {0.25f, 0.6f},
                        {0.45f, 0.6f},
                        {0.45f, 0.75f}}),
                  ink);
    } else if (has("done") || has("ok") || has("apply")) {
        c.cv.fill(unite(L(b, 0.28f, 0.52f, 0.44f, 0.68f, 0.06f), L(b, 0.44f, 0.68f, 0.74f, 0.32f, 0.06f)),
                  ink);
        // "apply" shows a second, smaller tick above the first to tell it from a plain
        // confirmation.
        if (has("apply"))
            c.cv.fill(unite(L(b, 0.2f, 0.36f, 0.3f, 0.46f, 0.035f), L(b, 0.3f, 0.46f, 0.5f, 0.22f, 0.035f)),
                      ink);
    } else if (has("map")) {
        c.cv.fill(P(b, {{0.24f, 0.3f},
                        {0.4f, 0.24f},
                        {0.6f, 0.3f},
                        {0.76f, 0.24f},
                        {0.76f, 0.7f},
                        {0.6f, 0.76f},
                        {0.4f, 0.7f},
                        {0.24f, 0.76f}}),
                  ink);
        c.cv.fill(L(b, 0.4f, 0.27f, 0.4f, 0.7f, 0.012f), darker(ink, 0.3f));
        c.cv.fill(L(b, 0.6f, 0.3f, 0.6f, 0.73f, 0.012f), darker(ink, 0.3f));
    } else if (has("photo") || has("camera")) {
        c.cv.fill(R(b, 0.22f, 0.34f, 0.78f, 0.72f, 0.06f), ink);
        c.cv.fill(R(b, 0.38f, 0.26f, 0.56f, 0.36f, 0.02f), ink);
        c.cv.fill(C(b, 0.5f, 0.53f, 0.13f), darker(ink, 0.5f));
        c.cv.fill(C(b, 0.5f, 0.53f, 0.08f), ink);
    } else if (has("moregame")) {
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j)
                c.cv.fill(
                    R(b, 0.27f + 0.25f * i, 0.27f + 0.25f * j, 0.47f + 0.25f * i, 0.47f + 0.25f * j, 0.04f),
                    ink);
    } else if (has("replay") || has("restart")) {
        // This branch must stay ahead of the one for "play": "replay" contains that word and would
        // otherwise show the plain triangle.
        c.cv.fill(A(b, 0.5f, 0.52f, 0.22f, kPi * 0.1f, kPi * 1.65f, 0.06f), ink);
        c.cv.fill(P(b, {{0.62f, 0.12f}, {0.8f, 0.3f}, {0.56f, 0.36f}}), ink);
    } else if (has("play") || has("spin")) {
        c.cv.fill(P(b, {{0.38f, 0.26f}, {0.76f, 0.5f}, {0.38f, 0.74f}}), ink);
    } else if (has("close") || has("cloes") || has("no")) {
        // "cloes" is accepted as a spelling that occurs in file names. "no" matches inside longer
        // words too, so any name with these two letters that no earlier branch has caught gets the
        // cross.
        c.cv.fill(unite(L(b, 0.3f, 0.3f, 0.7f, 0.7f, 0.06f), L(b, 0.7f, 0.3f, 0.3f, 0.7f, 0.06f)), ink);
    } else if (has("setting")) {
        // The hub is cut out, not painted, so the button's own colour shows through it.
        c.cv.fill(subtract(unite(C(b, 0.5f, 0.5f, 0.2f), S(b, 0.5f, 0.5f, 0.28f, 0.2f, 8)),
                           C(b, 0.5f, 0.5f, 0.08f)),
                  ink);
    } else if (has("plus")) {
        c.cv.fill(unite(L(b, 0.3f, 0.5f, 0.7f, 0.5f, 0.06f), L(b, 0.5f, 0.3f, 0.5f, 0.7f, 0.06f)), ink);
    } else if (has("task")) {
        // A clipboard with ticked lines.
        c.cv.fill(R(b, 0.28f, 0.24f, 0.72f, 0.8f, 0.04f), ink);
        c.cv.fill(R(b, 0.4f, 0.19f, 0.6f, 0.28f, 0.03f), darker(ink, 0.3f));
        for (int i = 0; i < 3; ++i) {
            const float v = 0.4f + 0.13f * i;
            c.cv.fill(unite(L(b, 0.33f, v, 0.37f, v + 0.04f, 0.018f),
                            L(b, 0.37f, v + 0.04f, 0.43f, v - 0.04f, 0.018f)),
                      darker(ink, 0.55f));
            c.cv.fill(L(b, 0.48f, v, 0.66f, v, 0.022f), darker(ink, 0.4f));
        }
    } else if (has("daily")) {
        // A calendar page with its rings and a marked day.
        c.cv.fill(R(b, 0.24f, 0.28f, 0.76f, 0.76f, 0.05f), ink);
        c.cv.fill(R(b, 0.24f, 0.28f, 0.76f, 0.4f, 0.05f), darker(ink, 0.35f));
        for (float u : {0.36f, 0.64f})
            c.cv.fill(L(b, u, 0.22f, u, 0.33f, 0.025f), ink);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 2; ++j)
                c.cv.fill(
                    R(b, 0.3f + 0.14f * i, 0.46f + 0.14f * j, 0.4f + 0.14f * i, 0.56f + 0.14f * j, 0.01f),
                    i == 2 && j == 1 ? rgb(0xff4f6a) : darker(ink, 0.3f));
    } else if (has("rank")) {
        // A podium of three.
        c.cv.fill(R(b, 0.4f, 0.36f, 0.6f, 0.74f, 0.01f), ink);
        c.cv.fill(R(b, 0.2f, 0.5f, 0.4f, 0.74f, 0.01f), darker(ink, 0.15f));
        c.cv.fill(R(b, 0.6f, 0.58f, 0.8f, 0.74f, 0.01f), darker(ink, 0.25f));
        c.cv.fill(S(b, 0.5f, 0.24f, 0.09f, 0.04f, 5), rgb(kGold));
    } else if (has("tip")) {
        // A light bulb.
        c.cv.fill(C(b, 0.5f, 0.42f, 0.18f), ink);
        c.cv.fill(R(b, 0.41f, 0.52f, 0.59f, 0.66f, 0.02f), ink);
        c.cv.fill(R(b, 0.42f, 0.67f, 0.58f, 0.72f, 0.02f), darker(ink, 0.3f));
        c.cv.fill(R(b, 0.44f, 0.73f, 0.56f, 0.77f, 0.02f), darker(ink, 0.3f));
    } else if (has("privacy") || has("forparrents")) {
        // A shield with a tick.
        c.cv.fill(
            P(b, {{0.5f, 0.2f}, {0.76f, 0.3f}, {0.72f, 0.58f}, {0.5f, 0.8f}, {0.28f, 0.58f}, {0.24f, 0.3f}}),
            ink);
        c.cv.fill(unite(L(b, 0.38f, 0.5f, 0.47f, 0.6f, 0.04f), L(b, 0.47f, 0.6f, 0.64f, 0.38f, 0.04f)),
                  darker(ink, 0.45f));
    } else if (has("menu")) {
        for (int i = 0; i < 3; ++i)
            c.cv.fill(L(b, 0.3f, 0.36f + 0.14f * i, 0.7f, 0.36f + 0.14f * i, 0.045f), ink);
    } else if (has("rate")) {
        // A heart.
        c.cv.fill(unite(unite(C(b, 0.39f, 0.42f, 0.13f), C(b, 0.61f, 0.42f, 0.13f)),
                        P(b, {{0.27f, 0.47f}, {0.73f, 0.47f}, {0.5f, 0.76f}})),
                  ink);
    } else if (has("visit")) {
        // A globe.
        c.cv.fill(outline(C(b, 0.5f, 0.5f, 0.25f), b.s(0.04f)), ink);
        c.cv.fill(outline(E(b, 0.5f, 0.5f, 0.1f, 0.25f), b.s(0.03f)), ink);
        c.cv.fill(L(b, 0.25f, 0.5f, 0.75f, 0.5f, 0.03f), ink);
    } else if (has("store")) {
        // A shopping bag.
        c.cv.fill(R(b, 0.27f, 0.38f, 0.73f, 0.78f, 0.04f), ink);
        c.cv.fill(A(b, 0.5f, 0.38f, 0.13f, kPi, 2 * kPi, 0.04f), ink);
    } else if (has("save")) {
        // An arrow down into a tray.
        c.cv.fill(P(b, {{0.5f, 0.66f},
                        {0.3f, 0.44f},
                        {0.42f, 0.44f},
                        {0.42f, 0.22f},
                        {0.58f, 0.22f},
                        {0.58f, 0.44f},
                        {0.7f, 0.44f}}),
                  ink);
        c.cv.fill(R(b, 0.24f, 0.7f, 0.76f, 0.78f, 0.02f), ink);
    } else if (has("share")) {
        // Three joined dots.
        c.cv.fill(L(b, 0.34f, 0.5f, 0.66f, 0.3f, 0.03f), ink);
        c.cv.fill(L(b, 0.34f, 0.5f, 0.66f, 0.7f, 0.03f), ink);
        for (auto p : {std::pair{0.34f, 0.5f}, std::pair{0.66f, 0.3f}, std::pair{0.66f, 0.7f}})
            c.cv.fill(C(b, p.first, p.second, 0.09f), ink);
    } else if (has("pause")) {
        c.cv.fill(R(b, 0.33f, 0.28f, 0.45f, 0.72f, 0.02f), ink);
        c.cv.fill(R(b, 0.55f, 0.28f, 0.67f, 0.72f, 0.02f), ink);
    } else if (has("last") || has("undo")) {
        // An arrow turning back.
        c.cv.fill(A(b, 0.52f, 0.56f, 0.18f, kPi * 1.0f, kPi * 2.25f, 0.06f), ink);
        c.cv.fill(P(b, {{0.22f, 0.56f}, {0.34f, 0.4f}, {0.46f, 0.58f}}), ink);
    } else if (has("get")) {
        // A coin taken.
        c.cv.fill(C(b, 0.5f, 0.5f, 0.24f), rgb(kGold));
        c.cv.fill(outline(C(b, 0.5f, 0.5f, 0.24f), b.s(0.03f)), ink);
        c.cv.fill(S(b, 0.5f, 0.51f, 0.12f, 0.05f, 5), ink);
    } else if (has("skip")) {
        for (float u : {0.28f, 0.5f})
            c.cv.fill(P(b, {{u, 0.3f}, {u + 0.22f, 0.5f}, {u, 0.7f}}), ink);
    } else {
        // A name without a known word still gets a symbol, a plain star.
        c.cv.fill(S(b, 0.5f, 0.52f, 0.26f, 0.11f, 5), ink);
    }
}

void button(Ctx& c) {
    const Box b = c.b.fit(1.0f);
    Ctx k = c.with(b);
    const Color col = c.pal();
    // A darker disc 0.03 lower than the face gives the button its thickness, so it has to be
    // painted first.
    k.cv.fill(C(b, 0.5f, 0.53f, 0.46f), withAlpha(darker(col, 0.45f), 0.9f));
    k.cv.fill(C(b, 0.5f, 0.5f, 0.46f), vgrad(lighter(col, 0.35f), darker(col, 0.1f), b.y(0.04f), b.y(0.96f)));
    k.cv.fill(outline(C(b, 0.5f, 0.5f, 0.44f), b.s(0.02f)), rgb(0xffffff, 0.9f));
    k.cv.fill(E(b, 0.5f, 0.25f, 0.28f, 0.12f), rgb(0xffffff, 0.35f));
    // The symbol follows the file name; the variant here decides just the palette colour.
    glyph(k, c.name, rgb(0xffffff));
}

void plainButton(Ctx& c) {
    const Color col = c.pal();
    const Shape s = R(c.b, 0.02f, 0.02f, 0.98f, 0.92f, 0.45f);
    // The darker base reaches down to 0.98 and the face to 0.92, leaving an edge of 0.06 visible
    // below.
    c.cv.fill(R(c.b, 0.02f, 0.08f, 0.98f, 0.98f, 0.45f), darker(col, 0.35f));
    c.cv.fill(s, vgrad(lighter(col, 0.35f), col, c.b.y(0.02f), c.b.y(0.92f)));
    c.cv.fill(outline(s, c.b.s(0.03f)), rgb(0xffffff, 0.85f));
    c.cv.fill(R(c.b, 0.1f, 0.1f, 0.9f, 0.4f, 0.3f), rgb(0xffffff, 0.3f));
}

void checkbox(Ctx& c) {
    const Box b = c.b.fit(1.0f);
    Ctx k = c.with(b);
    const bool on = c.v >= 2;
    // The manifest's colour applies to the ticked state; an empty box keeps its light grey.
    body(k, R(b, 0.08f, 0.08f, 0.92f, 0.92f, 0.18f), on ? c.col(0x4dc08a) : rgb(0xf2f2f6), 0.03f);
    if (on)
        k.cv.fill(unite(L(b, 0.26f, 0.52f, 0.44f, 0.7f, 0.07f), L(b, 0.44f, 0.7f, 0.76f, 0.3f, 0.07f)),
                  rgb(0xffffff));
}

void bar(Ctx& c) {
    // Variant 1 is the empty track, later ones the filling. Both use the same outline, so at equal
    // size the filling lies exactly over the track.
    const bool fill = c.v >= 2;
    const Color col = fill ? c.col(0xff6fa5) : c.col(0xd8d8e0);
    const Shape s = R(c.b, 0.0f, 0.1f, 1.0f, 0.9f, 0.5f);
    c.cv.fill(s, vgrad(lighter(col, 0.3f), darker(col, 0.1f), c.b.y(0.1f), c.b.y(0.9f)));
    c.cv.fill(outline(s, c.b.s(0.06f)), withAlpha(darker(col, 0.3f), 0.8f));
    if (fill) c.cv.fill(R(c.b, 0.03f, 0.2f, 0.97f, 0.45f, 0.5f), rgb(0xffffff, 0.35f));
}

void tab(Ctx& c) {
    const Color col = c.pal();
    // The shape goes on to 1.3 and is cut at the box's edge, which leaves round corners at the top
    // and a straight open bottom. The outline is cut the same way and so draws no line along the
    // lower edge.
    const Shape s = R(c.b, 0.02f, 0.05f, 0.98f, 1.3f, 0.25f);
    const Shape clipped = intersect(s, R(c.b, 0, 0, 1, 1, 0));
    c.cv.fill(clipped, vgrad(lighter(col, 0.4f), col, c.b.y(0), c.b.y(1)));
    c.cv.fill(intersect(outline(s, c.b.s(0.03f)), R(c.b, 0, 0, 1, 1, 0)), rgb(0xffffff, 0.8f));
}

void bubble(Ctx& c) {
    const Color col = c.col(0xffffff);
    // Bubble and tail are joined before filling, so that the outline runs round both and does not
    // cross where they meet.
    const Shape s =
        unite(R(c.b, 0.02f, 0.02f, 0.98f, 0.78f, 0.2f), P(c.b, {{0.4f, 0.7f}, {0.6f, 0.7f}, {0.5f, 0.98f}}));
    c.cv.fill(s, col);
    c.cv.fill(outline(s, c.b.s(0.02f)), rgb(0xff6fa5));
    // The variant is checked ahead of the name, so variant 2 shows tick and cross even for a file
    // named after a question.
    if (c.v == 2) {
        // The cheering hint: a tick on the left over the happy face, a cross on the right over the angry one.
        c.cv.fill(unite(L(c.b, 0.17f, 0.4f, 0.24f, 0.56f, 0.04f), L(c.b, 0.24f, 0.56f, 0.35f, 0.2f, 0.04f)),
                  rgb(0x4dc08a));
        c.cv.fill(unite(L(c.b, 0.66f, 0.22f, 0.84f, 0.56f, 0.04f), L(c.b, 0.84f, 0.22f, 0.66f, 0.56f, 0.04f)),
                  rgb(0xe84a5f));
        return;
    }
    if (c.name.find("question") != std::string::npos) {
        // A question mark: a hook from the left over the top down to the middle, a stem and a dot.
        Shape mark = L(c.b, 0.5f, 0.43f, 0.5f, 0.53f, 0.05f);
        // Eighteen short strokes of 15 degrees each cover 1.5 pi, from the left (pi) over the top
        // (1.5 pi) to the bottom (2.5 pi). The last one ends at v = 0.3 + 0.13 = 0.43, exactly
        // where the stem begins. The hook is computed in box units and therefore stretches with
        // the bubble.
        for (int i = 0; i < 18; ++i) {
            const float a0 = kPi * (1.0f + 1.5f * float(i) / 18),
                        a1 = kPi * (1.0f + 1.5f * float(i + 1) / 18);
            mark = unite(mark, L(c.b, 0.5f + 0.13f * std::cos(a0), 0.3f + 0.13f * std::sin(a0),
                                 0.5f + 0.13f * std::cos(a1), 0.3f + 0.13f * std::sin(a1), 0.05f));
        }
        c.cv.fill(unite(mark, C(c.b, 0.5f, 0.64f, 0.045f)), rgb(0xff6fa5));
        return;
    }
    // Any other bubble shows an arrow pointing both ways.
    c.cv.fill(unite(P(c.b, {{0.15f, 0.4f}, {0.3f, 0.25f}, {0.3f, 0.55f}}),
                    P(c.b, {{0.85f, 0.4f}, {0.7f, 0.25f}, {0.7f, 0.55f}})),
              rgb(0xff6fa5));
    c.cv.fill(L(c.b, 0.3f, 0.4f, 0.7f, 0.4f, 0.04f), rgb(0xff6fa5));
}

void sliderThumb(Ctx& c) {
    const Box b = c.b.fit(1.0f);
    Ctx k = c.with(b);
    body(k, C(b, 0.5f, 0.5f, 0.45f), c.col(0xff6fa5), 0.03f);
    for (int i = -1; i <= 1; ++i)
        k.cv.fill(L(b, 0.5f + 0.12f * i, 0.35f, 0.5f + 0.12f * i, 0.65f, 0.025f), rgb(0xffffff, 0.9f));
}

void badgeVideo(Ctx& c) {
    const Box b = c.b.fit(1.2f);
    Ctx k = c.with(b);
    const Color col = c.col(0xff5a8a);
    body(k, R(b, 0.05f, 0.12f, 0.95f, 0.88f, 0.16f), col, 0.02f);
    k.cv.fill(P(b, {{0.4f, 0.3f}, {0.7f, 0.5f}, {0.4f, 0.7f}}), rgb(0xffffff));
    for (int i = 0; i < 4; ++i) {
        k.cv.fill(R(b, 0.1f + 0.22f * i, 0.16f, 0.2f + 0.22f * i, 0.22f, 0.01f), rgb(0xffffff, 0.6f));
        k.cv.fill(R(b, 0.1f + 0.22f * i, 0.78f, 0.2f + 0.22f * i, 0.84f, 0.01f), rgb(0xffffff, 0.6f));
    }
}

void lock(Ctx& c) {
    const Box b = c.b.fit(0.8f);
    Ctx k = c.with(b);
    k.cv.fill(A(b, 0.5f, 0.38f, 0.26f, kPi, 2 * kPi, 0.07f), rgb(0xa0a8b8));
    // The shackle's straight legs run down to 0.5, behind the body that starts at 0.45, so no gap
    // can show between them.
    k.cv.fill(R(b, 0.21f, 0.36f, 0.29f, 0.5f, 0.0f), rgb(0xa0a8b8));
    k.cv.fill(R(b, 0.71f, 0.36f, 0.79f, 0.5f, 0.0f), rgb(0xa0a8b8));
    body(k, R(b, 0.1f, 0.45f, 0.9f, 0.95f, 0.1f), c.col(kGold), 0.02f);
    k.cv.fill(C(b, 0.5f, 0.65f, 0.08f), rgb(0x5a4010));
    k.cv.fill(R(b, 0.47f, 0.65f, 0.53f, 0.82f, 0.02f), rgb(0x5a4010));
}

void coinAt(Ctx& c, const Box& b) {
    Ctx k = c.with(b);
    const Color gold = c.col(kGold);
    k.cv.fill(C(b, 0.5f, 0.5f, 0.47f), darker(gold, 0.3f));
    k.cv.fill(C(b, 0.5f, 0.47f, 0.45f), vgrad(lighter(gold, 0.4f), gold, b.y(0), b.y(1)));
    k.cv.fill(outline(C(b, 0.5f, 0.47f, 0.34f), b.s(0.025f)), darker(gold, 0.15f));
    k.cv.fill(S(b, 0.5f, 0.48f, 0.22f, 0.09f, 5), darker(gold, 0.12f));
    k.cv.fill(E(b, 0.36f, 0.26f, 0.12f, 0.06f), rgb(0xffffff, 0.5f));
}
void coin(Ctx& c) {
    const Box b = c.b.fit(1.0f);
    if (c.v >= 2) {
        // Counts down so that the front coin is painted last. The rear one (i = 2) covers 0.26 to
        // 0.86 across and 0.06 to 0.66 down, the front one 0.1 to 0.7 and 0.3 to 0.9.
        for (int i = 2; i >= 0; --i)
            coinAt(c, b.sub(0.1f + 0.08f * i, 0.3f - 0.12f * i, 0.7f + 0.08f * i, 0.9f - 0.12f * i));
        return;
    }
    coinAt(c, b);
}

void gift(Ctx& c) {
    const Box b = c.b.fit(1.0f);
    Ctx k = c.with(b);
    const Color box = c.pal(), ribbon = rgb(kGold);
    body(k, R(b, 0.15f, 0.42f, 0.85f, 0.95f, 0.04f), box);
    body(k, R(b, 0.1f, 0.3f, 0.9f, 0.45f, 0.04f), lighter(box, 0.15f));
    k.cv.fill(R(b, 0.44f, 0.3f, 0.56f, 0.95f, 0.0f), ribbon);
    body(k, E(b, 0.36f, 0.22f, 0.14f, 0.09f), ribbon);
    body(k, E(b, 0.64f, 0.22f, 0.14f, 0.09f), ribbon);
    k.cv.fill(C(b, 0.5f, 0.27f, 0.06f), darker(ribbon, 0.15f));
}

void starKind(Ctx& c) {
    const Box b = c.b.fit(1.0f);
    Ctx k = c.with(b);
    const Shape s = S(b, 0.5f, 0.54f, 0.46f, 0.2f, 5);
    // Variant 2 alone is the hollow star; 1, 3 and higher are filled.
    if (c.v == 2) {
        k.cv.fill(outline(s, b.s(0.03f)), c.col(kGold));
        return;
    }
    body(k, s, c.col(kGold), 0.02f);
    k.cv.fill(intersect(s, E(b, 0.45f, 0.35f, 0.2f, 0.15f)), rgb(0xffffff, 0.45f));
}

void line(Ctx& c) {
    const Color col = c.col(0xffffff);
    // The glow's radius is half the width, not a share of the shorter side as elsewhere: a line is
    // long and flat, and the shorter side would light up just a spot in its middle.
    if (c.v >= 2)
        c.cv.fill(R(c.b, 0, 0, 1, 1, 0.5f),
                  radial(c.b.x(0.5f), c.b.y(0.5f), c.b.w * 0.5f, withAlpha(rgb(0xfff2a0), 0.9f),
                         withAlpha(rgb(0xfff2a0), 0.1f)));
    c.cv.fill(R(c.b, 0.0f, 0.3f, 1.0f, 0.7f, 0.5f), col);
}

// A chapter's figure: its stars joined in list order, fitted into the disc (box units, v down). Without the
// chapter in the table, a closed polygon of 3 + (variant - 1) mod 5 corners.
std::vector<std::pair<float, float>> figurePath(const Ctx& c) {
    std::vector<std::pair<float, float>> pts;
    const std::vector<std::pair<float, float>>* chapter = nullptr;
    // The picture's variant is the chapter's id in the table. A null table, an unknown id or a
    // chapter with fewer than two points all lead to the polygon below.
    if (c.figures)
        if (auto it = c.figures->find(c.v); it != c.figures->end() && it->second.size() >= 2)
            chapter = &it->second;
    if (chapter) {
        float x0 = chapter->front().first, x1 = x0, y0 = chapter->front().second, y1 = y0;
        for (const auto& [x, y] : *chapter) {
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
        // One span for both axes keeps the figure's proportions. The lower limit of 1 avoids a
        // division by zero when all points coincide.
        const float span = std::max({x1 - x0, y1 - y0, 1.0f});
        // Centres the figure and scales its longer side to 0.62 of the disc's box. With x from 0
        // to 400 and y from 0 to 200 the span is 400: x = 0 goes to 0.19, x = 400 to 0.81 and y =
        // 200 to 0.345. The minus turns the table's upward y into the box's downward v.
        for (const auto& [x, y] : *chapter)
            pts.emplace_back(0.5f + 0.62f * ((x - (x0 + x1) / 2) / span),
                             0.5f - 0.62f * ((y - (y0 + y1) / 2) / span));
        return pts;
    }
    // Variant 1 gives a triangle and variant 5 seven corners; variant 6 is a triangle again.
    const int n = 3 + (std::max(1, c.v) - 1) % 5;
    for (int i = 0; i <= n; ++i) {
        // i % n makes the last point the very same as the first, which closes the outline when the
        // points are joined in order. The first corner is at the top.
        const float a = -kPi / 2 + float(i % n) * 2 * kPi / float(n);
        pts.emplace_back(0.5f + 0.36f * std::cos(a), 0.52f + 0.36f * std::sin(a));
    }
    return pts;
}

void figureIcon(Ctx& c) {
    const Box b = c.b.fit(1.0f);
    Ctx k = c.with(b);
    const Color col = c.pal();
    const std::vector<std::pair<float, float>> pts = figurePath(c);
    k.cv.fill(C(b, 0.5f, 0.5f, 0.48f), withAlpha(lighter(col, 0.75f), 0.9f));
    // Joins neighbouring points and starts at 1 because each stroke looks back at the point before
    // it. The stars follow afterwards and cover the ends of the strokes.
    for (size_t i = 1; i < pts.size(); ++i)
        k.cv.fill(L(b, pts[i - 1].first, pts[i - 1].second, pts[i].first, pts[i].second, 0.025f), col);
    for (auto& p : pts)
        k.cv.fill(S(b, p.first, p.second, 0.09f, 0.04f, 5), darker(col, 0.1f));
}

// A skater: head, arms and legs from a pose number.
void skater(Ctx& c) {
    const Box b = c.b.fit(0.7f);
    Ctx k = c.with(b);
    const Color dress = c.pal(), skin = rgb(kSkin);
    const int pose = (std::max(1, c.v) - 1) % 5;
    const float armA[5][2] = {{-0.6f, 0.6f}, {-1.2f, -0.4f}, {-0.2f, 1.6f}, {-1.4f, 1.4f}, {0.3f, 0.9f}};
    const float legB[5] = {0.3f, 1.0f, -0.6f, 0.0f, 1.3f};
    for (int s = 0; s < 2; ++s) {
        const float a = armA[pose][s] - kPi / 2 + (s ? 0.0f : kPi);
        k.cv.fill(L(b, 0.5f, 0.33f, 0.5f + 0.32f * std::cos(a), 0.33f + 0.22f * std::sin(a), 0.035f), skin);
    }
    k.cv.fill(L(b, 0.48f, 0.6f, 0.44f, 0.9f, 0.04f), skin);
    const float la = legB[pose];
    // The free leg's angle is measured from straight down. Pose index 3 has 0 and its foot at
    // (0.52, 0.9); index 4 has 1.3 and its foot at about (0.89, 0.68), a high kick to the side.
    // The boot is placed on the same point.
    const float fx = 0.52f + 0.38f * std::sin(la), fy = 0.6f + 0.3f * std::cos(la);
    k.cv.fill(L(b, 0.52f, 0.6f, fx, fy, 0.04f), skin);
    k.cv.fill(R(b, 0.38f, 0.88f, 0.52f, 0.95f, 0.02f), rgb(0xffffff));
    k.cv.fill(L(b, 0.36f, 0.97f, 0.54f, 0.97f, 0.008f), rgb(0x9aa0b0));
    k.cv.fill(C(b, fx, fy, 0.045f), rgb(0xffffff));
    // The dress is painted after arms and legs and hides where they join the trunk.
    body(k,
         P(b, {{0.44f, 0.28f}, {0.56f, 0.28f}, {0.6f, 0.48f}, {0.72f, 0.64f}, {0.28f, 0.64f}, {0.4f, 0.48f}}),
         dress);
    k.cv.fill(C(b, 0.5f, 0.18f, 0.09f), skin);
    k.cv.fill(A(b, 0.5f, 0.17f, 0.09f, kPi * 1.0f, kPi * 2.0f, 0.03f), rgb(kHair));
    k.cv.fill(C(b, 0.58f, 0.09f, 0.05f), rgb(kHair));
}

void actBall(Ctx& c) {
    const Box b = c.b.fit(1.0f);
    Ctx k = c.with(b);
    const Color col = c.pal();
    k.cv.fill(C(b, 0.5f, 0.5f, 0.47f),
              radial(b.x(0.38f), b.y(0.35f), b.s(0.65f), lighter(col, 0.6f), darker(col, 0.25f)));
    k.cv.fill(outline(C(b, 0.5f, 0.5f, 0.46f), b.s(0.015f)), rgb(0xffffff, 0.8f));
    k.cv.fill(E(b, 0.38f, 0.28f, 0.16f, 0.09f), rgb(0xffffff, 0.55f));
}

void emoji(Ctx& c) {
    const Box b = c.b.fit(1.0f);
    Ctx k = c.with(b);
    // In turn: a smiling face, clapping hands, a frowning face, a heart and a broken heart;
    // variant 6 smiles again.
    const int mood = (std::max(1, c.v) - 1) % 5;
    const Color ink = rgb(0x5a3a1a);
    if (mood == 3) {
        body(k, H(b, 0.5f, 0.5f, 0.85f), c.col(0xff5a8a));
        sparkle(k, 0.82f, 0.15f, 0.1f);
        return;
    }
    if (mood == 4) {
        // The zigzag is cut out of the heart, so the crack is transparent and whatever lies behind
        // the picture shows through it.
        body(k,
             subtract(H(b, 0.5f, 0.5f, 0.85f), P(b, {{0.48f, 0.1f},
                                                     {0.56f, 0.1f},
                                                     {0.46f, 0.45f},
                                                     {0.58f, 0.6f},
                                                     {0.5f, 0.95f},
                                                     {0.42f, 0.6f},
                                                     {0.54f, 0.45f}})),
             c.col(0x8a8aa0));
        return;
    }
    if (mood == 1) {
        const Color skin = c.col(0xffd8b0);
        for (int s = 0; s < 2; ++s) {
            const float d = s ? 1.0f : -1.0f, u = 0.5f + d * 0.13f;
            Shape palm = E(b, u, 0.62f, 0.13f, 0.2f);
            // The distance from 1.5 makes the two middle fingers longest: their tips are at 0.22,
            // those of the outer two at 0.26. All are joined to the palm so that one outline runs
            // round the hand.
            for (int f = 0; f < 4; ++f)
                palm = unite(palm, L(b, u + d * (0.02f - 0.035f * f), 0.55f, u + d * (0.06f - 0.045f * f),
                                     0.2f + 0.04f * std::abs(f - 1.5f), 0.035f));
            palm = unite(palm, L(b, u - d * 0.08f, 0.7f, u - d * 0.2f, 0.5f, 0.035f));
            k.cv.fill(palm, skin);
            k.cv.fill(outline(palm, b.s(0.012f)), darker(skin, 0.35f));
        }
        for (int i = 0; i < 3; ++i) {
            const float a = -kPi / 2 + (i - 1) * 0.5f;
            for (float side : {-1.0f, 1.0f})
                k.cv.fill(L(b, 0.5f + side * 0.32f * std::cos(a), 0.45f + 0.32f * std::sin(a),
                            0.5f + side * 0.42f * std::cos(a), 0.45f + 0.42f * std::sin(a), 0.015f),
                          rgb(kGold));
        }
        return;
    }
    const Color face = mood == 2 ? c.col(0xff7050) : c.col(0xffd84d);
    body(k, C(b, 0.5f, 0.5f, 0.46f), face, 0.02f);
    for (float u : {0.35f, 0.65f})
        k.cv.fill(E(b, u, 0.42f, 0.05f, 0.08f), ink);
    // The frown bends over its centre and the smile under it; the slanted brows belong to the
    // angry face and the cheeks to the happy one.
    if (mood == 2) {
        k.cv.fill(L(b, 0.25f, 0.28f, 0.42f, 0.34f, 0.025f), ink);
        k.cv.fill(L(b, 0.75f, 0.28f, 0.58f, 0.34f, 0.025f), ink);
        k.cv.fill(A(b, 0.5f, 0.8f, 0.16f, kPi * 1.2f, kPi * 1.8f, 0.025f), ink);
    } else {
        k.cv.fill(A(b, 0.5f, 0.55f, 0.2f, kPi * 0.2f, kPi * 0.8f, 0.03f), ink);
        k.cv.fill(E(b, 0.25f, 0.62f, 0.07f, 0.04f), rgb(0xff7aa0, 0.5f));
        k.cv.fill(E(b, 0.75f, 0.62f, 0.07f, 0.04f), rgb(0xff7aa0, 0.5f));
    }
}

void medal(Ctx& c) {
    const Box b = c.b.fit(0.8f);
    Ctx k = c.with(b);
    const uint32_t metals[3] = {kGold, 0xc8d0dc, 0xd89050};
    const Color metal = c.col(metals[(std::max(1, c.v) - 1) % 3]);
    // The ribbons reach down to 0.5 and the disc begins at 0.38, so the disc painted next covers
    // their ends.
    k.cv.fill(P(b, {{0.2f, 0.0f}, {0.42f, 0.0f}, {0.6f, 0.45f}, {0.4f, 0.5f}}), rgb(0x5b6cff));
    k.cv.fill(P(b, {{0.8f, 0.0f}, {0.58f, 0.0f}, {0.4f, 0.45f}, {0.6f, 0.5f}}), rgb(0xe84a5f));
    body(k, C(b, 0.5f, 0.68f, 0.3f), metal, 0.02f);
    k.cv.fill(S(b, 0.5f, 0.69f, 0.17f, 0.07f, 5), lighter(metal, 0.4f));
}

void mask(Ctx& c) {
    if (c.v == 2) {
        c.cv.fill(C(c.b, 0.5f, 0.5f, 0.48f),
                  radial(c.b.x(0.5f), c.b.y(0.5f), c.b.s(0.5f), rgb(0xffffff), rgb(0xffffff, 0.6f)));
        return;
    }
    c.cv.fill(R(c.b, 0.03f, 0.03f, 0.97f, 0.97f, 0.08f), rgb(0xffffff));
}

void dotted(Ctx& c, const std::vector<std::pair<float, float>>& pts, float r) {
    for (auto& p : pts) {
        // A half transparent dark disc under each white dot keeps it visible on light ground. Dots
        // are finished one by one, so with narrow spacing a disc may cover part of the dot before
        // it.
        c.cv.fill(C(c.b, p.first, p.second, r * 1.5f), rgb(0x404060, 0.5f));
        c.cv.fill(C(c.b, p.first, p.second, r), rgb(0xffffff));
    }
}

void hintOutline(Ctx& c) {
    std::vector<std::pair<float, float>> pts;
    const int shape = (std::max(1, c.v) - 1) % 5;
    for (int side = 0; side < 2; ++side) {
        const float cu = side ? 0.73f : 0.27f;
        // Eleven dots for each eye, t running from 0 to 1 from left to right around the eye's
        // centre cu.
        for (int i = 0; i <= 10; ++i) {
            const float t = float(i) / 10;
            switch (shape) {
            case 0:
                // The right side runs through the sine in the opposite direction, which mirrors
                // the curve: the outer ends, left at u = 0.07 and right at 0.93, are both raised
                // to v = 0.39, while the inner ends lie at 0.6.
                pts.emplace_back(cu - 0.2f + 0.4f * t,
                                 0.6f - 0.35f * std::sin(kPi * (side ? 1 - t * 0.8f : 0.2f + t * 0.8f)));
                break;
            case 1:
                pts.emplace_back(cu - 0.2f + 0.4f * t, 0.75f - 0.5f * std::sin(kPi * t));
                break;
            case 2:
                pts.emplace_back(cu - 0.2f + 0.4f * t, 0.5f - 0.3f * std::sin(kPi * t));
                break;
            case 3: {
                const float a = kPi * (1.0f + t) * 0.5f + side * kPi * 0.5f;
                pts.emplace_back(0.5f + 0.45f * std::cos(a),
                                 0.55f + 0.45f * std::sin(a) * (side ? -1.0f : -1.0f));
                break;
            }
            default:
                pts.emplace_back(cu - 0.18f + 0.36f * t, 0.35f + 0.3f * std::sin(kPi * t));
                break;
            }
        }
    }
    dotted(c, pts, 0.025f);
}

void darkCircles(Ctx& c) {
    const Color col = c.col(0x7a5a8a);
    // Taking a second ellipse, 0.25 higher, out of the first leaves a crescent under each eye.
    for (float u : {0.25f, 0.75f})
        c.cv.fill(subtract(E(c.b, u, 0.45f, 0.22f, 0.4f), E(c.b, u, 0.2f, 0.24f, 0.4f)),
                  withAlpha(col, 0.45f));
}

void pimple(Ctx& c) {
    // From variant 2 on it is a healed mark: paler, weaker and without the bright spot.
    const bool mark = c.v >= 2;
    const Color col = c.col(mark ? 0xc88070 : 0xe8504a);
    c.cv.fill(C(c.b, 0.5f, 0.5f, 0.45f), radial(c.b.x(0.5f), c.b.y(0.5f), c.b.s(0.45f),
                                                withAlpha(col, mark ? 0.55f : 0.95f), withAlpha(col, 0.0f)));
    if (!mark) c.cv.fill(C(c.b, 0.42f, 0.42f, 0.1f), rgb(0xffd0c0, 0.9f));
}

void faceOverlay(Ctx& c, bool granules) {
    // The same ellipse as the skin in faceShape, so an overlay of equal size covers that face
    // exactly; a change to one has to be made in the other.
    const Shape faceArea = E(c.b, 0.5f, 0.5f, 0.4f, 0.46f);
    if (!granules) {
        c.cv.fill(faceArea, radial(c.b.x(0.5f), c.b.y(0.5f), c.b.s(0.5f), withAlpha(c.col(0x9a8a70), 0.45f),
                                   withAlpha(c.col(0x9a8a70), 0.15f)));
        return;
    }
    c.cv.fill(faceArea, withAlpha(c.col(0xf0e0c8), 0.5f));
    Rand r{hashOf(c.name) | 1u};
    // These are 90 tries, not 90 grains. Points off the face are skipped, and in a square box
    // about half of them remain. The margin of 0.02 is close to the largest grain's radius, which
    // holds the grains within the edge.
    for (int i = 0; i < 90; ++i) {
        const float u = r.next(), v = r.next();
        if (faceArea.sd(c.b.x(u), c.b.y(v)) < -c.b.s(0.02f))
            c.cv.fill(C(c.b, u, v, 0.012f + 0.01f * r.next()), rgb(0xb08a60, 0.8f));
    }
}

void foam(Ctx& c) {
    Rand r{hashOf(c.name) | 1u};
    const Color tint = c.col(0xe8f4ff);
    for (int i = 0; i < 26; ++i) {
        // The ranges keep every bubble inside the box: the centre is at least 0.15 from the sides
        // and 0.2 from top and bottom, and the radius stays below 0.15.
        const float u = 0.15f + 0.7f * r.next(), v = 0.2f + 0.6f * r.next(), rad = 0.05f + 0.1f * r.next();
        c.cv.fill(C(c.b, u, v, rad),
                  radial(c.b.x(u - 0.02f), c.b.y(v - 0.02f), c.b.s(rad), rgb(0xffffff), tint));
        c.cv.fill(outline(C(c.b, u, v, rad), c.b.s(0.006f)), rgb(0x9ac8ff, 0.8f));
        c.cv.fill(C(c.b, u - rad * 0.35f, v - rad * 0.35f, rad * 0.25f), rgb(0xffffff));
    }
}

void towel(Ctx& c) {
    const Color col = c.col(0x9ad8ff);
    body(c, E(c.b, 0.5f, 0.55f, 0.47f, 0.4f), col, 0.01f);
    for (int i = 0; i < 3; ++i)
        c.cv.fill(A(c.b, 0.5f, 0.95f, 0.35f + 0.12f * i, kPi * 1.2f, kPi * 1.8f, 0.012f), darker(col, 0.15f));
    body(c, E(c.b, 0.72f, 0.25f, 0.16f, 0.16f), lighter(col, 0.1f));
    c.cv.fill(R(c.b, 0.1f, 0.82f, 0.9f, 0.87f, 0.02f), rgb(0xffffff, 0.8f));
}

void water(Ctx& c) {
    const Color col = c.col(0x6ec6ff);
    // Variants 1 to 6 are the steps of a loop, each a sixth of the height further; variant 7
    // equals variant 1.
    const float phase = float((std::max(1, c.v) - 1) % 6) / 6.0f;
    c.cv.fill(R(c.b, 0.4f, 0.0f, 0.6f, 1.0f, 0.1f),
              vgrad(withAlpha(col, 0.7f), withAlpha(col, 0.2f), c.b.y(0), c.b.y(1)));
    for (int i = 0; i < 6; ++i) {
        // Each drop falls with the phase and fmod brings it back to the top. At variant 2 drop 0
        // is at 1/6 and drop 5 is at the top again. A drop keeps its column in all steps because u
        // does not depend on the phase.
        const float v = std::fmod(phase + i / 6.0f, 1.0f);
        const float u = 0.2f + 0.6f * std::fmod(i * 0.37f + 0.1f, 1.0f);
        c.cv.fill(unite(C(c.b, u, v, 0.06f),
                        P(c.b, {{u - 0.05f, v - 0.02f}, {u, v - 0.14f}, {u + 0.05f, v - 0.02f}})),
                  withAlpha(col, 0.85f));
        c.cv.fill(C(c.b, u - 0.015f, v - 0.01f, 0.015f), rgb(0xffffff, 0.9f));
    }
}

void eyeMask(Ctx& c) {
    // Three styles: cucumber slices, pads joined by a bridge, and crescents under the eyes. The
    // slices have fixed colours and ignore the manifest's.
    const int style = (std::max(1, c.v) - 1) % 3;
    for (float u : {0.25f, 0.75f}) {
        if (style == 0) {
            body(c, E(c.b, u, 0.5f, 0.22f, 0.44f), rgb(0x5ab04a));
            c.cv.fill(E(c.b, u, 0.5f, 0.18f, 0.36f), rgb(0xd8f0a0));
            for (int i = 0; i < 6; ++i) {
                const float a = i * kPi / 3;
                c.cv.fill(E(c.b, u + 0.08f * std::cos(a), 0.5f + 0.16f * std::sin(a), 0.015f, 0.03f),
                          rgb(0xf0f8d8));
            }
        } else if (style == 1) {
            body(c, E(c.b, u, 0.5f, 0.24f, 0.42f), c.col(0xff9ec2));
        } else {
            body(c, subtract(E(c.b, u, 0.55f, 0.24f, 0.4f), E(c.b, u, 0.25f, 0.26f, 0.38f)), c.col(0xffd36b));
        }
    }
    // The bridge joins the two pads and is therefore painted once, after the loop over the eyes.
    if (style == 1) c.cv.fill(R(c.b, 0.4f, 0.4f, 0.6f, 0.55f, 0.05f), c.col(0xff9ec2));
}

void cream(Ctx& c) {
    const Box b = c.b.fit(1.0f);
    Ctx k = c.with(b);
    const Color col = lighter(c.pal(), 0.55f);
    // The layers get narrower upwards, half widths 0.34, 0.25 and 0.16, and end in a tip. As one
    // shape they share a single gradient and rim; the white arcs painted later suggest the folds.
    Shape dollop = E(b, 0.5f, 0.8f, 0.42f, 0.14f);
    for (int i = 0; i < 3; ++i)
        dollop = unite(dollop, E(b, 0.5f, 0.66f - 0.15f * i, 0.34f - 0.09f * i, 0.1f));
    dollop = unite(dollop, P(b, {{0.4f, 0.3f}, {0.6f, 0.3f}, {0.5f, 0.12f}}));
    body(k, dollop, col);
    for (int i = 0; i < 3; ++i)
        k.cv.fill(A(b, 0.5f, 0.62f - 0.15f * i, 0.3f - 0.08f * i, kPi * 0.15f, kPi * 0.85f, 0.01f),
                  rgb(0xffffff, 0.8f));
    body(k, C(b, 0.62f, 0.14f, 0.08f), rgb(0xe8304a));
    k.cv.fill(L(b, 0.64f, 0.08f, 0.72f, 0.0f, 0.01f), rgb(0x3a7a2a));
}

void stencil(Ctx& c) {
    c.cv.fill(unite(unite(E(c.b, 0.5f, 0.72f, 0.34f, 0.25f), E(c.b, 0.5f, 0.45f, 0.26f, 0.2f)),
                    R(c.b, 0.45f, 0.02f, 0.55f, 0.4f, 0.02f)),
              rgb(0xffffff));
}

void earring(Ctx& c) {
    const Box b = c.b.fit(0.55f);
    Ctx k = c.with(b);
    const Color gem = c.pal();
    k.cv.fill(A(b, 0.5f, 0.1f, 0.08f, kPi * 0.9f, kPi * 2.1f, 0.03f), rgb(kGold));
    // Odd variants are hoops, even ones a drop on a chain.
    if (c.v % 2) {
        k.cv.fill(outline(C(b, 0.5f, 0.55f, 0.32f), b.s(0.05f)),
                  vgrad(lighter(gem, 0.3f), darker(gem, 0.2f), b.y(0.2f), b.y(0.9f)));
    } else {
        k.cv.fill(L(b, 0.5f, 0.15f, 0.5f, 0.45f, 0.025f), rgb(kGold));
        body(k, unite(C(b, 0.5f, 0.7f, 0.22f), P(b, {{0.5f, 0.4f}, {0.7f, 0.62f}, {0.3f, 0.62f}})), gem);
        k.cv.fill(E(b, 0.43f, 0.65f, 0.06f, 0.04f), rgb(0xffffff, 0.6f));
    }
}

// ----- clothes -----

void top(Ctx& c) {
    const Box b = c.b.fit(1.0f);
    Ctx k = c.with(b);
    const Color col = c.pal();
    const Shape s = P(b, {{0.35f, 0.08f},
                          {0.65f, 0.08f},
                          {0.95f, 0.3f},
                          {0.84f, 0.46f},
                          {0.75f, 0.38f},
                          {0.75f, 0.95f},
                          {0.25f, 0.95f},
                          {0.25f, 0.38f},
                          {0.16f, 0.46f},
                          {0.05f, 0.3f}});
    body(k, subtract(s, E(b, 0.5f, 0.08f, 0.12f, 0.08f)), col);
    // The decoration follows the variant modulo 3: stripes for 0, a heart for 1, buttons for 2.
    // The stripes are cut to the garment's outline, since they are drawn across the full width.
    if (c.v % 3 == 0)
        for (int i = 0; i < 3; ++i)
            k.cv.fill(intersect(s, R(b, 0, 0.5f + 0.14f * i, 1, 0.56f + 0.14f * i, 0)), rgb(0xffffff, 0.7f));
    if (c.v % 3 == 1) k.cv.fill(H(b, 0.5f, 0.52f, 0.22f), rgb(0xffffff, 0.85f));
    if (c.v % 3 == 2)
        for (int i = 0; i < 3; ++i)
            k.cv.fill(C(b, 0.5f, 0.3f + 0.18f * i, 0.025f), rgb(0xffffff));
}

void skirt(Ctx& c) {
    const Box b = c.b.fit(1.2f);
    Ctx k = c.with(b);
    const Color col = c.pal();
    const Shape s = P(b, {{0.3f, 0.12f}, {0.7f, 0.12f}, {0.95f, 0.92f}, {0.05f, 0.92f}});
    body(k, s, col);
    // The pleats fan out like the skirt itself: the first goes from 0.38 at the waist to 0.23 at
    // the hem, the fourth from 0.62 to 0.77.
    for (int i = 1; i < 5; ++i)
        k.cv.fill(L(b, 0.3f + 0.08f * i, 0.15f, 0.05f + 0.18f * i, 0.9f, 0.006f),
                  withAlpha(darker(col, 0.25f), 0.7f));
    body(k, R(b, 0.28f, 0.05f, 0.72f, 0.16f, 0.02f), darker(col, 0.15f));
    if (c.v % 2 == 0) k.cv.fill(R(b, 0.06f, 0.84f, 0.94f, 0.9f, 0.0f), rgb(0xffffff, 0.8f));
}

void dress(Ctx& c) {
    const Box b = c.b.fit(0.7f);
    Ctx k = c.with(b);
    const Color col = c.pal();
    body(k,
         P(b, {{0.32f, 0.05f}, {0.68f, 0.05f}, {0.64f, 0.4f}, {0.95f, 0.95f}, {0.05f, 0.95f}, {0.36f, 0.4f}}),
         col);
    k.cv.fill(L(b, 0.36f, 0.05f, 0.36f, 0.0f, 0.02f), col);
    k.cv.fill(L(b, 0.64f, 0.05f, 0.64f, 0.0f, 0.02f), col);
    body(k, R(b, 0.34f, 0.36f, 0.66f, 0.42f, 0.01f), lighter(col, 0.4f));
    for (int i = 0; i < 6; ++i)
        k.cv.fill(C(b, 0.12f + 0.152f * i, 0.93f, 0.04f), lighter(col, 0.5f));
    // Odd variants sparkle, in a region a little inside the skirt's edges.
    if (c.v % 2)
        sparkles(k, P(b, {{0.36f, 0.45f}, {0.64f, 0.45f}, {0.9f, 0.9f}, {0.1f, 0.9f}}), 6, rgb(0xffffff),
                 0.04f);
}

void sock(Ctx& c, const Box& b, const Color& col, bool mirror) {
    Ctx k = c.with(b);
    const float m = mirror ? -1.0f : 1.0f;
    // Mirrors the positions for the other foot. The leg covers 0.3 to 0.7 in both cases; it is the
    // foot that changes side, from 0.5 towards 0.8 or towards 0.2.
    auto U = [&](float u) { return mirror ? 1 - u : u; };
    body(k,
         unite(R(b, U(0.3f) - (mirror ? 0.4f : 0), 0.02f, U(0.3f) + (mirror ? 0 : 0.4f), 0.8f, 0.12f),
               L(b, U(0.5f), 0.8f, U(0.5f) + m * 0.3f, 0.85f, 0.15f)),
         col);
    k.cv.fill(R(b, 0.28f, 0.02f, 0.72f, 0.12f, 0.03f), rgb(0xffffff, 0.8f));
    for (int i = 0; i < 3; ++i)
        k.cv.fill(R(b, 0.3f, 0.25f + 0.15f * i, 0.7f, 0.3f + 0.15f * i, 0), rgb(0xffffff, 0.5f));
}
void socks(Ctx& c) {
    const Color col = c.pal();
    // The shape of the box decides between a pair and a single sock: 100 x 100 shows two, 60 x 100
    // one.
    if (c.b.w > c.b.h * 0.7f) {
        sock(c, c.b.sub(0.0f, 0.0f, 0.5f, 1.0f), col, false);
        sock(c, c.b.sub(0.5f, 0.0f, 1.0f, 1.0f), col, true);
    } else {
        sock(c, c.b, col, false);
    }
}

void shoeAt(Ctx& c, const Box& b, const Color& col, bool skate) {
    Ctx k = c.with(b);
    if (skate) {
        body(
            k,
            P(b, {{0.25f, 0.0f}, {0.55f, 0.0f}, {0.6f, 0.45f}, {0.95f, 0.6f}, {0.95f, 0.78f}, {0.2f, 0.78f}}),
            col);
        k.cv.fill(L(b, 0.35f, 0.1f, 0.5f, 0.3f, 0.015f), rgb(0xffffff));
        k.cv.fill(R(b, 0.3f, 0.78f, 0.36f, 0.9f, 0.0f), rgb(0x9aa0b0));
        k.cv.fill(R(b, 0.8f, 0.78f, 0.86f, 0.9f, 0.0f), rgb(0x9aa0b0));
        k.cv.fill(R(b, 0.12f, 0.9f, 0.98f, 0.96f, 0.03f), rgb(0xd0d8e8));
        return;
    }
    body(k, P(b, {{0.1f, 0.35f}, {0.4f, 0.3f}, {0.6f, 0.55f}, {0.95f, 0.65f}, {0.95f, 0.85f}, {0.1f, 0.85f}}),
         col);
    k.cv.fill(R(b, 0.08f, 0.82f, 0.97f, 0.92f, 0.03f), darker(col, 0.35f));
    k.cv.fill(R(b, 0.1f, 0.85f, 0.22f, 1.0f, 0.01f), darker(col, 0.35f));
    k.cv.fill(C(b, 0.65f, 0.6f, 0.05f), rgb(0xffffff, 0.9f));
}
void shoe(Ctx& c, bool skate) {
    const Color col = skate ? c.col(0xffffff) : c.pal();
    // Skates without a manifest colour get a pale tint of the variant's palette colour, so that
    // variants differ and still look nearly white. A given colour is used as it is.
    const Color tone = skate && !c.given ? lighter(c.pal(), 0.55f) : col;
    // A box wider than 1.6 times its height holds two shoes side by side, both pointing the same
    // way; otherwise a single one is fitted into it.
    if (c.b.w > c.b.h * 1.6f) {
        shoeAt(c, c.b.sub(0.0f, 0.0f, 0.5f, 1.0f).fit(1.2f), tone, skate);
        shoeAt(c, c.b.sub(0.5f, 0.0f, 1.0f, 1.0f).fit(1.2f), tone, skate);
    } else {
        shoeAt(c, c.b.fit(1.2f), tone, skate);
    }
}

// ----- tools of the make-up table and the spa -----

void lipstick(Ctx& c) {
    const Box b = c.b.fit(0.4f);
    Ctx k = c.with(b);
    const Color col = c.pal();
    body(k, P(b, {{0.3f, 0.3f}, {0.62f, 0.06f}, {0.7f, 0.12f}, {0.7f, 0.42f}, {0.3f, 0.42f}}), col);
    body(k, R(b, 0.25f, 0.4f, 0.75f, 0.55f, 0.03f), rgb(kGold));
    body(k, R(b, 0.2f, 0.55f, 0.8f, 0.98f, 0.06f), rgb(0x2a2a3a));
    k.cv.fill(R(b, 0.2f, 0.7f, 0.8f, 0.74f, 0.0f), col);
}

void makeupBrush(Ctx& c) {
    const Box b = c.b.fit(0.3f);
    Ctx k = c.with(b);
    body(k, R(b, 0.38f, 0.45f, 0.62f, 0.98f, 0.1f), darker(c.pal(), 0.2f));
    body(k, R(b, 0.34f, 0.33f, 0.66f, 0.47f, 0.02f), rgb(0xd0d4e0));
    body(k, unite(E(b, 0.5f, 0.2f, 0.28f, 0.18f), R(b, 0.26f, 0.2f, 0.74f, 0.34f, 0.02f)), rgb(0x8a5a3a));
    k.cv.fill(E(b, 0.5f, 0.1f, 0.2f, 0.08f), c.pal());
}

void pencil(Ctx& c) {
    const Box b = c.b.fit(0.18f);
    Ctx k = c.with(b);
    const Color col = c.pal();
    body(k, R(b, 0.2f, 0.18f, 0.8f, 0.98f, 0.05f), col);
    k.cv.fill(P(b, {{0.2f, 0.19f}, {0.8f, 0.19f}, {0.5f, 0.02f}}), rgb(0xf0d8b0));
    k.cv.fill(P(b, {{0.4f, 0.08f}, {0.6f, 0.08f}, {0.5f, 0.01f}}), darker(col, 0.4f));
    k.cv.fill(R(b, 0.2f, 0.9f, 0.8f, 0.98f, 0.02f), rgb(kGold));
}

void palette(Ctx& c) {
    const Box b = c.b.fit(1.3f);
    Ctx k = c.with(b);
    body(k, R(b, 0.03f, 0.08f, 0.97f, 0.92f, 0.12f), rgb(0x3a3a4a));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j) {
            // Six successive palette entries, starting three further on for each variant: variant
            // 1 shows entries 3 to 8, variant 2 entries 6 to 11. Neighbouring variants share three
            // colours, and variant 5 repeats variant 1.
            const Color pan = lighter(rgb(kPalette[(std::max(1, c.v) * 3 + i + j * 3) % 12]), 0.1f);
            k.cv.fill(E(b, 0.2f + 0.3f * i, 0.32f + 0.36f * j, 0.12f, 0.14f), pan);
            k.cv.fill(E(b, 0.17f + 0.3f * i, 0.28f + 0.36f * j, 0.04f, 0.04f), rgb(0xffffff, 0.5f));
        }
}

void puff(Ctx& c) {
    const Box b = c.b.fit(1.0f);
    Ctx k = c.with(b);
    const Color col = c.col(0xffd0dc);
    k.cv.fill(C(b, 0.5f, 0.55f, 0.42f), radial(b.x(0.45f), b.y(0.45f), b.s(0.5f), lighter(col, 0.5f), col));
    k.cv.fill(outline(C(b, 0.5f, 0.55f, 0.42f), b.s(0.012f)), darker(col, 0.2f));
    body(k, R(b, 0.3f, 0.1f, 0.7f, 0.22f, 0.06f), rgb(0xff6fa5));
}

void mascara(Ctx& c) {
    const Box b = c.b.fit(0.22f);
    Ctx k = c.with(b);
    body(k, R(b, 0.2f, 0.4f, 0.8f, 0.98f, 0.2f), c.pal());
    k.cv.fill(R(b, 0.45f, 0.1f, 0.55f, 0.42f, 0.02f), rgb(0x888888));
    for (int i = 0; i < 6; ++i)
        k.cv.fill(L(b, 0.2f, 0.04f + 0.03f * i, 0.8f, 0.04f + 0.03f * i, 0.02f), rgb(0x1a1a1a));
}

void jar(Ctx& c) {
    const Box b = c.b.fit(1.2f);
    Ctx k = c.with(b);
    const Color col = c.pal();
    body(k, R(b, 0.12f, 0.35f, 0.88f, 0.95f, 0.12f), lighter(col, 0.3f));
    body(k, R(b, 0.08f, 0.15f, 0.92f, 0.38f, 0.06f), col);
    k.cv.fill(R(b, 0.2f, 0.55f, 0.8f, 0.78f, 0.04f), rgb(0xffffff, 0.85f));
    k.cv.fill(S(b, 0.5f, 0.665f, 0.09f, 0.04f, 5), col);
}

void tube(Ctx& c) {
    const Box b = c.b.fit(0.4f);
    Ctx k = c.with(b);
    const Color col = c.pal();
    body(k, P(b, {{0.15f, 0.02f}, {0.85f, 0.02f}, {0.7f, 0.78f}, {0.3f, 0.78f}}), lighter(col, 0.4f));
    k.cv.fill(R(b, 0.12f, 0.0f, 0.88f, 0.06f, 0.01f), darker(col, 0.2f));
    body(k, R(b, 0.32f, 0.78f, 0.68f, 0.98f, 0.04f), col);
    k.cv.fill(R(b, 0.25f, 0.25f, 0.75f, 0.5f, 0.04f), rgb(0xffffff, 0.85f));
}

void showerHead(Ctx& c) {
    const Box b = c.b.fit(0.6f);
    Ctx k = c.with(b);
    const Color col = c.col(0xc8d4e4);
    body(k, L(b, 0.5f, 0.4f, 0.55f, 0.96f, 0.07f), col);
    body(k, E(b, 0.5f, 0.22f, 0.42f, 0.18f), lighter(col, 0.1f));
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 2; ++j)
            k.cv.fill(C(b, 0.26f + 0.12f * i, 0.19f + 0.08f * j, 0.02f), rgb(0x5a7a9a));
    // From variant 2 on the water runs; the jets spread slightly, from 0.12 apart at the head to
    // 0.14 below.
    if (c.v >= 2)
        for (int i = 0; i < 5; ++i)
            k.cv.fill(L(b, 0.26f + 0.12f * i, 0.42f, 0.2f + 0.14f * i, 0.6f, 0.012f), rgb(0x6ec6ff, 0.8f));
}

void dryer(Ctx& c) {
    const Box b = c.b.fit(1.0f);
    Ctx k = c.with(b);
    const Color col = c.pal();
    body(k, R(b, 0.5f, 0.45f, 0.68f, 0.95f, 0.06f), darker(col, 0.1f));
    body(k, R(b, 0.08f, 0.15f, 0.75f, 0.5f, 0.17f), col);
    body(k, R(b, 0.72f, 0.2f, 0.95f, 0.45f, 0.04f), darker(col, 0.2f));
    k.cv.fill(C(b, 0.3f, 0.32f, 0.1f), rgb(0xffffff, 0.6f));
    for (int i = 0; i < 3; ++i)
        k.cv.fill(A(b, 0.98f, 0.33f, 0.06f + 0.06f * i, -0.7f, 0.7f, 0.01f), rgb(0x9ad0ff, 0.8f));
}

void cup(Ctx& c) {
    const Box b = c.b.fit(0.9f);
    Ctx k = c.with(b);
    k.cv.fill(P(b, {{0.15f, 0.1f}, {0.85f, 0.1f}, {0.75f, 0.95f}, {0.25f, 0.95f}}), rgb(0xe8f4ff, 0.7f));
    k.cv.fill(P(b, {{0.19f, 0.35f}, {0.81f, 0.35f}, {0.74f, 0.92f}, {0.26f, 0.92f}}), c.col(0x6ec6ff));
    k.cv.fill(outline(P(b, {{0.15f, 0.1f}, {0.85f, 0.1f}, {0.75f, 0.95f}, {0.25f, 0.95f}}), b.s(0.012f)),
              rgb(0x8aa0c0));
    gloss(k, 0.3f, 0.5f, 0.04f, 0.15f);
}

void sponge(Ctx& c) {
    const Box b = c.b.fit(1.3f);
    Ctx k = c.with(b);
    const Color col = c.col(0xffd84d);
    body(k, R(b, 0.05f, 0.15f, 0.95f, 0.85f, 0.18f), col);
    Rand r{hashOf(c.name) | 1u};
    for (int i = 0; i < 14; ++i)
        k.cv.fill(E(b, 0.15f + 0.7f * r.next(), 0.25f + 0.5f * r.next(), 0.03f, 0.04f), darker(col, 0.2f));
}

void jewelBox(Ctx& c) {
    const Box b = c.b.fit(1.1f);
    Ctx k = c.with(b);
    const Color col = c.pal();
    body(k, R(b, 0.08f, 0.45f, 0.92f, 0.95f, 0.06f), col);
    body(k, P(b, {{0.1f, 0.45f}, {0.9f, 0.45f}, {0.8f, 0.08f}, {0.2f, 0.08f}}), lighter(col, 0.2f));
    k.cv.fill(R(b, 0.1f, 0.5f, 0.9f, 0.62f, 0.02f), rgb(0x8a2040));
    for (float u : {0.3f, 0.5f, 0.7f})
        k.cv.fill(C(b, u, 0.56f, 0.05f), rgb(kPalette[int(u * 10) % 12]));
    k.cv.fill(C(b, 0.5f, 0.75f, 0.05f), rgb(kGold));
}

void camera(Ctx& c) {
    const Box b = c.b.fit(1.2f);
    Ctx k = c.with(b);
    // The word is passed as a literal, so the picture shows a camera whatever its file is called.
    glyph(k, "camera", c.col(0x3a3a4a));
}

void logo(Ctx& c) {
    const Box b = c.b.fit(1.6f);
    Ctx k = c.with(b);
    const Color col = c.col(0xff5a8a);
    body(k, P(b, {{0.02f, 0.5f}, {0.14f, 0.38f}, {0.12f, 0.5f}, {0.14f, 0.62f}}), darker(col, 0.2f));
    body(k, P(b, {{0.98f, 0.5f}, {0.86f, 0.38f}, {0.88f, 0.5f}, {0.86f, 0.62f}}), darker(col, 0.2f));
    body(k, R(b, 0.1f, 0.3f, 0.9f, 0.72f, 0.2f), col);
    k.cv.fill(C(b, 0.5f, 0.3f, 0.22f), rgb(0xffffff));
    k.cv.fill(outline(C(b, 0.5f, 0.3f, 0.22f), b.s(0.015f)), col);
    shoeAt(k, b.sub(0.4f, 0.14f, 0.6f, 0.42f), rgb(0xffffff), true);
    sparkle(k, 0.8f, 0.2f, 0.07f, rgb(kGold));
    sparkle(k, 0.2f, 0.22f, 0.05f, rgb(kGold));
}

// ----- sheets for skeletons and particles -----

void atlas(Ctx& c) {
    // Figure parts in a 4 x 4 grid of equal cells, left to right, top to bottom.
    void (*parts[16])(Ctx&) = {bareFace, hair, top,     skirt, dress, socks,   nullptr, nullptr,
                               brows,    eyes, earring, blush, lips,  nullptr, nullptr, nullptr};
    // The index is the cell in the sheet, and the figures using it depend on that order, so parts
    // must not be moved. The null entries are not empty: the chain below fills cells 6 and 7 with
    // shoe and skate and 13 to 15 with torso, arm and leg.
    const Color skin = rgb(kSkin);
    for (int i = 0; i < 16; ++i) {
        const Box cell =
            c.b.sub((i % 4) / 4.0f, float(i / 4) / 4.0f, (i % 4 + 1) / 4.0f, float(i / 4 + 1) / 4.0f);
        // A margin of 0.06 on each side keeps parts from bleeding into the neighbouring cell. Cell
        // 9 is column 1, row 2, thus 0.25 to 0.5 across and 0.5 to 0.75 down.
        Ctx k = c.with(cell.sub(0.06f, 0.06f, 0.94f, 0.94f));
        // The variant comes from the cell, not from the file, so each atlas shows the same styles:
        // hair in cell 1 is variant 2, the long one, and the earring in cell 10 is variant 11, a
        // hoop.
        k.v = 1 + i;
        if (parts[i])
            parts[i](k);
        else if (i == 6)
            shoe(k, false);
        else if (i == 7)
            shoe(k, true);
        else if (i == 13)
            k.cv.fill(R(k.b, 0.3f, 0.0f, 0.7f, 1.0f, 0.15f), skin); // torso skin
        else if (i == 14)
            k.cv.fill(L(k.b, 0.5f, 0.05f, 0.5f, 0.95f, 0.1f), skin); // arm
        else
            k.cv.fill(L(k.b, 0.5f, 0.03f, 0.5f, 0.97f, 0.13f), skin); // leg
    }
}

void snowflake(Ctx& c, float u, float v, float r, const Color& col) {
    // Each stroke passes through the centre, so three of them 60 degrees apart make six arms.
    for (int i = 0; i < 3; ++i) {
        const float a = i * kPi / 3;
        c.cv.fill(L(c.b, u - r * std::cos(a), v - r * std::sin(a), u + r * std::cos(a), v + r * std::sin(a),
                    r * 0.12f),
                  col);
    }
}

void particle(Ctx& c) {
    const Box b = c.b.fit(1.0f);
    Ctx k = c.with(b);
    const Color col = c.col(0xffffff);
    // Seven shapes in turn; variant 7 is the snowflake in default and variant 8 the soft disc
    // again.
    switch ((std::max(1, c.v) - 1) % 7) {
    case 0:
        k.cv.fill(C(b, 0.5f, 0.5f, 0.5f), radial(b.x(0.5f), b.y(0.5f), b.s(0.5f), col, withAlpha(col, 0)));
        break;
    case 1:
        k.cv.fill(S(b, 0.5f, 0.53f, 0.48f, 0.2f, 5), col);
        break;
    case 2:
        k.cv.fill(H(b, 0.5f, 0.5f, 0.9f), col);
        break;
    case 3:
        k.cv.fill(C(b, 0.5f, 0.5f, 0.46f),
                  radial(b.x(0.5f), b.y(0.5f), b.s(0.46f), withAlpha(col, 0.15f), withAlpha(col, 0.8f)));
        k.cv.fill(C(b, 0.36f, 0.36f, 0.1f), col);
        break;
    case 4:
        k.cv.fill(C(b, 0.5f, 0.5f, 0.3f), col);
        break;
    case 5:
        k.cv.fill(E(b, 0.5f, 0.5f, 0.25f, 0.45f),
                  radial(b.x(0.5f), b.y(0.3f), b.s(0.5f), col, withAlpha(col, 0.5f)));
        break;
    default:
        snowflake(k, 0.5f, 0.5f, 0.45f, col);
        break;
    }
}

void spriteSheet(Ctx& c) {
    // Scenery sprites in a 4 x 4 grid: snowflake, star, cloud, heart, tree, sparkle, balloon, flag, repeated.
    for (int i = 0; i < 16; ++i) {
        const Box cell =
            c.b.sub((i % 4) / 4.0f, float(i / 4) / 4.0f, (i % 4 + 1) / 4.0f, float(i / 4 + 1) / 4.0f);
        Ctx k = c.with(cell);
        // The colour follows the cell, so the repeated sprites differ where they use it: the heart
        // has palette entry 3 in cell 3 and entry 11 in cell 11.
        const Color col = rgb(kPalette[size_t(i) % 12]);
        switch (i % 8) {
        case 0:
            snowflake(k, 0.5f, 0.5f, 0.4f, rgb(0xbfe3ff));
            break;
        case 1:
            k.cv.fill(S(cell, 0.5f, 0.52f, 0.4f, 0.17f, 5), rgb(kGold));
            break;
        case 2:
            k.cv.fill(unite(unite(C(cell, 0.35f, 0.55f, 0.18f), C(cell, 0.55f, 0.45f, 0.22f)),
                            C(cell, 0.72f, 0.58f, 0.15f)),
                      rgb(0xffffff));
            break;
        case 3:
            body(k, H(cell, 0.5f, 0.5f, 0.7f), col);
            break;
        case 4:
            tree(k, 0.5f, 0.45f, 0.45f);
            break;
        case 5:
            sparkle(k, 0.5f, 0.5f, 0.4f, rgb(0xfff2a0));
            break;
        case 6:
            body(k, E(cell, 0.5f, 0.4f, 0.25f, 0.3f), col);
            k.cv.fill(L(cell, 0.5f, 0.7f, 0.5f, 0.95f, 0.01f), rgb(0x666666));
            break;
        default:
            k.cv.fill(L(cell, 0.3f, 0.1f, 0.3f, 0.95f, 0.02f), rgb(0x7a4a2a));
            body(k, P(cell, {{0.32f, 0.12f}, {0.8f, 0.25f}, {0.32f, 0.4f}}), col);
        }
    }
}

// Draws nothing, and its address also serves as a mark: kinds registered with it are refused
// behind a prefix. The text kinds use it because a drawing function gets no font; drawPicture
// writes their glyphs itself.
void blank(Ctx&) {}

// An atlas text's character map: equal cells in one row, the characters from the variant's character code
// (default '0') up to '9', each drawn large in the colour (white by default) with a dark rim.
void charMap(Canvas& canvas, const Entry& e, LabelFont* font) {
    // Without a font the canvas stays as it was passed in.
    if (!font) return;
    // Here the variant is a character code, not a count. 47 is "/", which comes just before "0",
    // and gives eleven cells; without a variant there are ten, from "0" to "9".
    const int first = e.variant > 0 ? e.variant : '0';
    // Keeps count at 1 or more, and with it the division for the cell width valid.
    if (first > '9') return;
    const int count = '9' - first + 1;
    // Whole pixels, so all cells are equally wide and a remainder stays empty at the right: 225
    // pixels in eleven cells make 20 each with 5 left over.
    const int cellWidth = canvas.width() / count;
    const int size = std::max(4, canvas.height() * 4 / 5);
    const Color ink = e.colour ? Color{e.colour->r / 255.0f, e.colour->g / 255.0f, e.colour->b / 255.0f,
                                       e.colour->a / 255.0f}
                               : rgb(0xffffff);
    const Color rim = rgb(0x4a2c2a);
    for (int i = 0; i < count; ++i) {
        const std::string glyph(1, static_cast<char>(first + i));
        if (glyph == "/") {
            // The glyph before a total: a star, so that "/" followed by the number reads as a score.
            const Box cell{float(i * cellWidth), 0, float(cellWidth), float(canvas.height())};
            canvas.fill(S(cell, 0.5f, 0.5f, 0.42f, 0.2f, 5), rim);
            canvas.fill(S(cell, 0.5f, 0.5f, 0.34f, 0.15f, 5), ink);
            continue;
        }
        const int x = i * cellWidth + (cellWidth - font->measure(glyph, size)) / 2;
        // Leaves a sixth of the height below the baseline: in a picture 60 high it lies at 50.
        const int baseline = canvas.height() - canvas.height() / 6;
        // The rim is the glyph itself, drawn in the dark colour at the eight offsets of 2 pixels
        // around its place, before the coloured one goes on top. The offset is in pixels and does
        // not grow with the size.
        for (int dx = -2; dx <= 2; dx += 2)
            for (int dy = -2; dy <= 2; dy += 2)
                if (dx || dy) font->draw(canvas, glyph, size, x + dx, baseline + dy, rim);
        font->draw(canvas, glyph, size, x, baseline, ink);
    }
}

// ----- registry -----

struct KindInfo {
    void (*draw)(Ctx&);
    // Allows a name label on the picture when labels are switched on. Icon and caption tiles may
    // carry one whatever is set here.
    bool label;
    // Marks pictures that fill their whole box. It also bars a kind from the prefixed forms, where
    // it would cover the tile or the area left free.
    bool opaque;
};

const std::map<std::string, KindInfo>& registry() {
    // Built on the first call, which C++ guards against simultaneous callers, and not changed
    // afterwards. Pointers to its entries thus stay valid for the rest of the run. The lambdas
    // capture nothing, which is what lets them be stored as plain function pointers.
    static const std::map<std::string, KindInfo> kinds = {
        {"act_ball", {actBall, true, false}},
        {"atlas", {atlas, true, false}},
        {"background", {background, true, true}},
        {"badge_video", {badgeVideo, true, false}},
        {"bar", {bar, true, false}},
        {"blank", {blank, false, false}},
        {"blush", {blush, true, false}},
        {"bottle", {bottle, true, false}},
        {"brows", {brows, true, false}},
        {"brush_tip", {brushTip, false, false}},
        {"bubble", {bubble, true, false}},
        {"button", {button, true, false}},
        {"button_plain", {plainButton, true, false}},
        {"char_map", {blank, false, false}},
        {"camera", {camera, true, false}},
        {"checkbox", {checkbox, true, false}},
        {"clippers", {clippers, true, false}},
        {"closed_eyes", {closedEyes, true, false}},
        {"coin", {coin, true, false}},
        {"cotton", {cotton, true, false}},
        {"cream", {cream, true, false}},
        {"cup", {cup, true, false}},
        {"dark_circles", {darkCircles, true, false}},
        {"deco", {deco, true, false}},
        {"digits", {blank, false, false}},
        {"dot", {dot, false, false}},
        {"dress", {dress, true, false}},
        {"dryer", {dryer, true, false}},
        {"dullness", {[](Ctx& c) { faceOverlay(c, false); }, true, false}},
        {"earring", {earring, true, false}},
        {"emoji", {emoji, true, false}},
        {"eye_mask", {eyeMask, true, false}},
        {"eyelash", {eyelash, true, false}},
        {"eyeliner", {eyeliner, true, false}},
        {"eyes", {eyes, true, false}},
        {"eyeshadow", {[](Ctx& c) { eyeshadow(c, false); }, true, false}},
        {"bling_eyeshadow", {[](Ctx& c) { eyeshadow(c, true); }, true, false}},
        {"face", {face, true, false}},
        {"face_shape", {faceShape, true, false}},
        {"figure_icon", {figureIcon, true, false}},
        {"foam", {foam, true, false}},
        {"gift", {gift, true, false}},
        {"glitter", {glitter, false, false}},
        {"glitter_fill", {[](Ctx& c) { polishFill(c, true); }, false, false}},
        {"glitter_glow", {[](Ctx& c) { polishGlow(c, true); }, false, false}},
        {"glitter_wet", {[](Ctx& c) { polishBrush(c, true, true); }, true, false}},
        {"hair", {hair, true, false}},
        {"hand", {hand, true, false}},
        {"hint_outline", {hintOutline, true, false}},
        {"jar", {jar, true, false}},
        {"jewel_box", {jewelBox, true, false}},
        {"lipstick", {lipstick, true, false}},
        {"line", {line, false, false}},
        {"lips", {lips, true, false}},
        {"lock", {lock, true, false}},
        {"logo", {logo, true, false}},
        {"makeup_brush", {makeupBrush, true, false}},
        {"map_tile", {mapTile, true, true}},
        {"mascara", {mascara, true, false}},
        {"mask", {mask, false, false}},
        {"medal", {medal, true, false}},
        {"nail", {nailIcon, true, false}},
        {"nail_bed", {nailBed, false, false}},
        {"nail_mask", {nailMask, false, false}},
        {"nail_top", {nailTop, false, false}},
        {"paint", {paint, false, false}},
        {"palette", {palette, true, false}},
        {"panel", {panel, true, false}},
        {"particle", {particle, false, false}},
        {"pattern", {pattern, true, false}},
        {"pencil", {pencil, true, false}},
        {"pimple", {pimple, false, false}},
        {"place", {place, true, false}},
        {"plate", {plate, true, false}},
        {"pointing_hand", {pointingHand, true, false}},
        {"polish_band", {polishBand, false, false}},
        {"polish_bottle", {polishBottle, true, false}},
        {"polish_brush", {[](Ctx& c) { polishBrush(c, false, false); }, true, false}},
        {"polish_fill", {[](Ctx& c) { polishFill(c, false); }, false, false}},
        {"polish_glow", {[](Ctx& c) { polishGlow(c, false); }, false, false}},
        {"polish_wet", {[](Ctx& c) { polishBrush(c, true, false); }, true, false}},
        {"puff", {puff, true, false}},
        {"ring", {ring, true, false}},
        {"rink", {rink, true, true}},
        {"scrub", {[](Ctx& c) { faceOverlay(c, true); }, true, false}},
        {"select", {selectFrame, true, false}},
        {"shadow", {shadow, false, false}},
        {"shoe", {[](Ctx& c) { shoe(c, false); }, true, false}},
        {"shower_head", {showerHead, true, false}},
        {"skate", {[](Ctx& c) { shoe(c, true); }, true, false}},
        {"skater", {skater, true, false}},
        {"skirt", {skirt, true, false}},
        {"slider_thumb", {sliderThumb, true, false}},
        {"socks", {socks, true, false}},
        {"sponge", {sponge, true, false}},
        {"sprite_sheet", {spriteSheet, true, false}},
        {"star", {starKind, true, false}},
        {"stencil", {stencil, false, false}},
        {"tab", {tab, true, false}},
        {"top", {top, true, false}},
        {"towel", {towel, true, false}},
        {"tube", {tube, true, false}},
        {"tweezers", {tweezers, true, false}},
        {"water", {water, true, false}},
        {"wheel", {wheel, true, false}},
    };
    return kinds;
}

const KindInfo* find(const std::string& kind) {
    const auto& r = registry();
    const auto it = r.find(kind);
    // A null result means an unknown kind, and callers have to check for it.
    return it == r.end() ? nullptr : &it->second;
}

constexpr const char* kIconPrefix = "icon-";
// "caption-<kind>": the icon tile whose bottom kCaptionBand carries a deep band of the colour (the colour at
// kCaptionShade darker), for a white caption written over it.
constexpr const char* kCaptionPrefix = "caption-";
constexpr float kCaptionBand = 0.2f, kCaptionShade = 0.4f;
// "corner-<kind>": the kind drawn in the picture's upper-right part, the picture's width and height less the
// margins below, so that the picture's centre lies (kCornerMarginX / 2, kCornerMarginY / 2) below and left of
// the drawing's centre.
constexpr const char* kCornerPrefix = "corner-";
constexpr float kCornerMarginX = 170, kCornerMarginY = 60;
// "top-<kind>": the kind drawn across the picture's top, in a band of the picture's width and kTopBand of it
// high.
constexpr const char* kTopPrefix = "top-";
constexpr float kTopBand = 0.38f;

// The kind a (possibly prefixed) kind name draws.
std::string innerKind(const std::string& kind) {
    // rfind with position 0 tests whether the name starts with the prefix. A single prefix is
    // taken off: "icon-top-gift" becomes "top-gift", which is not in the registry and is therefore
    // not a kind.
    if (kind.rfind(kIconPrefix, 0) == 0) return kind.substr(std::char_traits<char>::length(kIconPrefix));
    if (kind.rfind(kCaptionPrefix, 0) == 0)
        return kind.substr(std::char_traits<char>::length(kCaptionPrefix));
    if (kind.rfind(kCornerPrefix, 0) == 0) return kind.substr(std::char_traits<char>::length(kCornerPrefix));
    if (kind.rfind(kTopPrefix, 0) == 0) return kind.substr(std::char_traits<char>::length(kTopPrefix));
    return kind;
}

// Variant from the last number in the file name ("3.png", "btn_act2.png", "s4_d.png" -> 3, 2, 4), else 1.
int variantFromName(const std::string& stem) {
    // -1 stands for "no number seen" and is kept apart from a real 0; both end up as variant 1.
    int value = -1;
    for (size_t i = 0; i < stem.size();) {
        if (std::isdigit(static_cast<unsigned char>(stem[i]))) {
            int v = 0;
            size_t j = i;
            // Reads at most six digits so that v cannot overflow. A longer run is read in pieces
            // and the last piece counts: "1234567" gives 123456 first and then 7, which is the
            // result.
            while (j < stem.size() && std::isdigit(static_cast<unsigned char>(stem[j])) && j - i < 6)
                v = v * 10 + (stem[j++] - '0');
            value = v;
            i = j;
        } else {
            ++i;
        }
    }
    return value < 0 ? 1 : std::max(1, value);
}

} // namespace

bool isPictureKind(const std::string& kind) {
    if (kind.rfind(kCornerPrefix, 0) == 0 || kind.rfind(kTopPrefix, 0) == 0) {
        const KindInfo* inner = find(innerKind(kind));
        // A prefix needs a drawing that can be placed within a picture. Unknown kinds, opaque ones
        // and those without a drawing of their own, such as "digits", are refused.
        return inner && !inner->opaque && inner->draw != blank;
    }
    if (kind.rfind(kIconPrefix, 0) == 0 || kind.rfind(kCaptionPrefix, 0) == 0) {
        const KindInfo* inner = find(innerKind(kind));
        return inner && !inner->opaque && inner->draw != blank;
    }
    // Without a prefix any registered name will do, "blank" and the text kinds included.
    return find(kind) != nullptr;
}

std::vector<std::string> pictureKinds() {
    std::vector<std::string> out;
    // The map is ordered, so the names come out sorted.
    for (auto& [name, info] : registry())
        out.push_back(name);
    return out;
}

bool isOpaqueKind(const std::string& kind) {
    // Looks up the full name, so prefixed and unknown kinds are reported as not opaque. That fits
    // the prefixed ones, whose drawings leave part of the picture free.
    const KindInfo* k = find(kind);
    return k && k->opaque;
}

bool isBlankKind(const std::string& kind) {
    // Compares the name, not the drawing function: "digits" and "char_map" share that function but
    // do get glyphs.
    return kind == "blank";
}

std::string labelFor(const std::string& packPath) {
    std::string s = packPath;
    // Removes the first folder and then a leading "content/": "a/content/btn/x.png" becomes
    // "btn/x.png". A path without a slash is returned unchanged.
    const size_t slash = s.find('/');
    if (slash != std::string::npos) s = s.substr(slash + 1);
    if (s.rfind("content/", 0) == 0) s = s.substr(8);
    return s;
}

namespace {

// A character map for atlas texts: "/0123456789" in eleven equal cells, each glyph centred in its cell.
void drawDigits(Canvas& canvas, LabelFont& font, const Color& colour) {
    const std::string glyphs = "/0123456789";
    const int cell = canvas.width() / static_cast<int>(glyphs.size());
    // Limited by both the cell's width and the picture's height: 220 x 40 pixels give cells of 20
    // and a size of 18. It never falls below 6, even if the glyphs then overlap.
    const int size = std::max(6, std::min(cell, canvas.height()) * 9 / 10);
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const std::string g(1, glyphs[i]);
        const int x = static_cast<int>(i) * cell + (cell - font.measure(g, size)) / 2;
        font.draw(canvas, g, size, x, canvas.height() * 4 / 5, colour);
    }
}

} // namespace

FigureTable parseFigureTable(const std::string& csv) {
    FigureTable table;
    size_t start = 0;
    // The first line is skipped unread, whatever it holds.
    bool header = true;
    while (start < csv.size()) {
        size_t end = csv.find('\n', start);
        // Lets a last line without a line break count as well.
        if (end == std::string::npos) end = csv.size();
        const std::string line = csv.substr(start, end - start);
        start = end + 1;
        if (header) {
            header = false;
            continue;
        }
        // Cells split at commas outside quotes.
        std::vector<std::string> cells(1);
        // Starts anew for each line, so a quoted cell cannot continue over a line break. The
        // quotes themselves are dropped, as are carriage returns from Windows line ends.
        bool quoted = false;
        for (char ch : line) {
            if (ch == '"')
                quoted = !quoted;
            else if (ch == ',' && !quoted)
                cells.emplace_back();
            else if (ch != '\r')
                cells.back() += ch;
        }
        // The id is in the first cell and points begin in the fourth, so shorter lines have
        // nothing to offer.
        if (cells.size() < 4 || cells[0].empty()) continue;
        const int id = std::atoi(cells[0].c_str());
        // Creates the entry even if no point follows, and a repeated id adds to the points already
        // there. figurePath accepts an entry from two points on.
        std::vector<std::pair<float, float>>& path = table[id];
        for (size_t i = 3; i < cells.size(); ++i) {
            // A cell "{120,-340}", quoted in the table because of its comma, gives x = 120 and y =
            // 340. Cells lacking a brace or the comma are passed over, so empty columns do no
            // harm.
            const size_t open = cells[i].find('{'), comma = cells[i].find(','), close = cells[i].find('}');
            if (open == std::string::npos || comma == std::string::npos || close == std::string::npos)
                continue;
            const float x = std::strtof(cells[i].c_str() + open + 1, nullptr);
            // The sign is dropped, so y and -y mean the same height; figurePath takes larger
            // values as higher up.
            const float y = std::fabs(std::strtof(cells[i].c_str() + comma + 1, nullptr));
            // A cell of two zeros adds no star. strtof returns 0 for text that is no number, so
            // such a cell is left out in the same way.
            if (x != 0 || y != 0) path.emplace_back(x, y);
        }
    }
    return table;
}

constexpr int kSeamRows = 16;

// Where the design's rows start in a screen-filling picture taller than the design, else -1.
int designRowsTop(const std::string& kind, int height) {
    // At 1200 rows "rink" gives 120 and "map_tile" 240. The name is compared with its prefix still
    // on, and heights up to the design's need no special treatment. The width of 1 below has no
    // influence, since just y0 is used.
    if (height <= kDesignHeight) return -1;
    if (kind == "background" || kind == "rink")
        return static_cast<int>(designRows(Box{0, 0, 1, float(height)}, false).y0);
    if (kind == "map_tile") return static_cast<int>(designRows(Box{0, 0, 1, float(height)}, true).y0);
    return -1;
}

void drawPicture(Canvas& canvas, const Entry& e, LabelFont* font, bool nameLabel,
                 const FigureTable* figures) {
    // Handled ahead of everything else because its variant is a character code and must not go
    // through the numbering used below.
    if (e.kind == "char_map") {
        charMap(canvas, e, font);
        return;
    }
    const bool caption = e.kind.rfind(kCaptionPrefix, 0) == 0;
    const bool icon = caption || e.kind.rfind(kIconPrefix, 0) == 0;
    const bool corner = e.kind.rfind(kCornerPrefix, 0) == 0;
    const bool top = e.kind.rfind(kTopPrefix, 0) == 0;
    const KindInfo* info = find(innerKind(e.kind));
    // An unknown kind leaves the canvas untouched and reports nothing; isPictureKind is there to
    // check beforehand.
    if (!info) return;
    // Without a slash rfind returns npos, and adding 1 wraps to 0, which keeps the whole path.
    std::string file = e.path.substr(e.path.rfind('/') + 1);
    const std::string stem = file.substr(0, file.rfind('.'));
    // A negative variant means that the manifest gave none, so the name decides: "ui/btn_act2.png"
    // has the stem "btn_act2" and variant 2. An explicit 0 is raised to 1. The stem is also the
    // seed for scattered details and the source of the button symbols, so renaming a file can
    // change its picture.
    Ctx c{canvas,
          Box{0, 0, float(canvas.width()), float(canvas.height())},
          e.variant >= 0 ? std::max(1, e.variant) : variantFromName(stem),
          stem,
          false,
          Color{},
          figures};
    if (e.colour) {
        c.given = true;
        c.manifest =
            Color{e.colour->r / 255.0f, e.colour->g / 255.0f, e.colour->b / 255.0f, e.colour->a / 255.0f};
    }
    if (icon) {
        // A rounded tile in a light tint of the colour, the picture inset on it.
        const Color tint = lighter(c.pal(), 0.75f);
        const Shape tile = R(c.b, 0.03f, 0.03f, 0.97f, 0.97f, 0.18f);
        // Tile, caption band, rim and drawing follow in this order; the band is cut to the tile's
        // rounded corners and the rim covers its edges.
        canvas.fill(tile, vgrad(lighter(tint, 0.5f), tint, 0, c.b.h));
        if (caption)
            canvas.fill(intersect(tile, R(c.b, 0, 1 - kCaptionBand, 1, 1, 0)),
                        darker(c.pal(), kCaptionShade));
        canvas.fill(outline(tile, c.b.s(0.02f)), withAlpha(darker(c.pal(), 0.1f), 0.9f));
        // Leaves 0.17 at the sides and ends at 0.78, just above the caption band that begins at
        // 0.8. In a 100 x 100 tile the drawing gets 66 x 66 pixels starting at (17, 12).
        Ctx inner = c.with(c.b.sub(0.17f, 0.12f, 0.83f, 0.78f));
        info->draw(inner);
    } else if (corner) {
        // A 500 x 300 picture gives a box of 330 x 240 starting at x = 170, up against the top and
        // right edges. The lower limit of 1 keeps the box from becoming empty or negative in
        // pictures smaller than the margins.
        const float w = std::max(1.0f, c.b.w - kCornerMarginX), h = std::max(1.0f, c.b.h - kCornerMarginY);
        Ctx inner = c.with(Box{c.b.w - w, 0, w, h});
        info->draw(inner);
    } else if (top) {
        // The band's height follows the picture's width, not its height: 600 pixels wide makes it
        // 228 high.
        Ctx inner = c.with(Box{0, 0, c.b.w, std::max(1.0f, c.b.w * kTopBand)});
        info->draw(inner);
    } else if (const int rows = designRowsTop(e.kind, canvas.height()); rows >= 0) {
        // The rows a design-high screen shows are drawn on a picture of the design's height and put in, so
        // that they stay the same pixels whatever the picture adds above and below them.
        info->draw(c);
        Canvas middle(canvas.width(), static_cast<int>(kDesignHeight));
        // Carries the same variant, name and colour as the full picture, so that random details
        // and tints agree between the two drawings.
        Ctx m{middle, Box{0, 0, float(middle.width()), kDesignHeight}, c.v, c.name, c.given, c.manifest,
              figures};
        info->draw(m);
        // Goes over the full drawing, of which just the rows above and below remain. With a height
        // of 1200 the middle takes rows 120 to 1079.
        canvas.paste(middle, 0, rows);
        // A JPEG block row on each side mirrors the rows at the edge, so that the decoder's smoothing of
        // colour across the seam finds what it finds at the edge of a design-high picture.
        for (int k = 1; k <= kSeamRows; ++k) {
            canvas.paste(middle.rowsFrom(k - 1, 1), 0, rows - k);
            canvas.paste(middle.rowsFrom(middle.height() - k, 1), 0, rows + middle.height() - 1 + k);
        }
    } else {
        info->draw(c);
    }
    // The registered drawing for "digits" is empty, so the glyphs are added here, in white unless
    // the manifest gives a colour. Without a font the picture stays blank.
    if (e.kind == "digits" && font) drawDigits(canvas, *font, c.col(0xffffff));
    // Comes last so that nothing covers the label.
    if (nameLabel && (icon || info->label) && font) drawNameLabel(canvas, *font, labelFor(e.path));
}

} // namespace assetgen
