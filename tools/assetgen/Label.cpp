/*
 * Draws short UTF-8 texts onto a Canvas with FreeType. A LabelFont has to be loaded first; until
 * then measuring gives 0 and drawing does nothing. drawNameLabel fits a name by calling measure
 * repeatedly, then paints a pill and draws the text over it. Both measure and draw set the pixel
 * size on the shared face, so neither relies on a size left by an earlier call.
 */
#include "Label.h"

#include <algorithm>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace assetgen {

namespace {

// Decodes UTF-8 into code points; bytes that do not decode become '?'.
std::vector<char32_t> codepoints(const std::string& s) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the sequence length; 0 marks a byte that cannot start one. A
        // sequence cut off by the end of the string also becomes '?', and decoding resumes at the
        // next byte.
        int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + size_t(n) > s.size()) {
            out.push_back(U'?');
            ++i;
            continue;
        }
        // The mask keeps the payload bits of the lead byte. For E9 87 91, n is 3 and the mask
        // 0x0F, so cp goes 0x9, 0x247, 0x91D1.
        char32_t cp = n == 1 ? c : (c & (0x7F >> n));
        for (int k = 1; k < n; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + size_t(k)]) & 0x3F);
        out.push_back(cp);
        i += size_t(n);
    }
    return out;
}

} // namespace

LabelFont::~LabelFont() {
    // The face goes first, because closing the library also destroys its faces.
    if (_face) FT_Done_Face(static_cast<FT_Face>(_face));
    if (_library) FT_Done_FreeType(static_cast<FT_Library>(_library));
}

bool LabelFont::load(const std::string& path) {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) return false;
    FT_Face face = nullptr;
    if (FT_New_Face(lib, path.c_str(), 0, &face) != 0) {
        FT_Done_FreeType(lib);
        return false;
    }
    // Stored only once both steps have succeeded, so loaded() stays false after a failed first
    // load.
    _library = lib;
    _face = face;
    return true;
}

int LabelFont::measure(const std::string& text, int px) {
    if (!_face) return 0;
    auto face = static_cast<FT_Face>(_face);
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(px));
    long adv = 0;
    for (char32_t cp : codepoints(text)) {
        if (FT_Load_Char(face, cp, FT_LOAD_DEFAULT) == 0) adv += face->glyph->advance.x;
    }
    // Advances are in 1/64 pixel, so they are summed at full precision and cut to whole pixels
    // once.
    return int(adv >> 6);
}

void LabelFont::draw(Canvas& canvas, const std::string& text, int px, int x, int baseline, const Color& c) {
    if (!_face) return;
    auto face = static_cast<FT_Face>(_face);
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(px));
    long penX = long(x) << 6;
    for (char32_t cp : codepoints(text)) {
        if (FT_Load_Char(face, cp, FT_LOAD_RENDER) != 0) continue;
        const FT_Bitmap& bm = face->glyph->bitmap;
        std::vector<float> mask(size_t(bm.width) * bm.rows);
        // Rows in the FreeType bitmap are pitch bytes apart, which may exceed the width; the mask
        // is packed without gaps.
        for (unsigned r = 0; r < bm.rows; ++r)
            for (unsigned col = 0; col < bm.width; ++col)
                mask[size_t(r) * bm.width + col] = bm.buffer[long(r) * bm.pitch + long(col)] / 255.0f;
        // bitmap_top counts upwards from the baseline while canvas rows go down, hence the
        // subtraction.
        canvas.blendMask(int(penX >> 6) + face->glyph->bitmap_left, baseline - face->glyph->bitmap_top,
                         int(bm.width), int(bm.rows), mask, c);
        penX += face->glyph->advance.x;
    }
}

void drawNameLabel(Canvas& canvas, LabelFont& font, const std::string& name) {
    const int w = canvas.width(), h = canvas.height();
    if (!font.loaded() || w < 56 || h < 40) return;
    // Type size follows the height within 8 to 14: a height of 40 gives 8, 108 gives 12 and 200
    // gives 14.
    int px = std::clamp(h / 9, 8, 14);
    const int room = w - 6;
    std::string text = name;
    // Drop leading folders, then shrink the type, until the text fits.
    while (font.measure(text, px) > room && text.find('/') != std::string::npos)
        text = text.substr(text.find('/') + 1);
    while (font.measure(text, px) > room && px > 7)
        --px;
    // A name still too wide at 7 pixels must not widen the pill beyond the room.
    const int tw = std::min(room, font.measure(text, px));
    const float pillH = px * 1.45f;
    const float y1 = h - 2.0f, y0 = y1 - pillH;
    const float x0 = (w - tw) / 2.0f - 3, x1 = (w + tw) / 2.0f + 3;
    canvas.fill(roundRect(x0, y0, x1, y1, pillH / 2), rgb(0x202030, 0.62f));
    font.draw(canvas, text, px, int((w - tw) / 2), int(y1 - pillH * 0.28f), rgb(0xffffff));
}

} // namespace assetgen
