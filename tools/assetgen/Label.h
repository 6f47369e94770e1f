#pragma once

#include "Raster.h"

#include <string>

namespace assetgen {

// Small text drawn with FreeType; one per thread (FreeType libraries are not shared across threads).
class LabelFont {
public:
    LabelFont() = default;
    ~LabelFont();
    LabelFont(const LabelFont&) = delete;
    LabelFont& operator=(const LabelFont&) = delete;

    bool load(const std::string& fontPath);
    bool loaded() const { return _face != nullptr; }
    // Width in pixels of a text at a pixel size.
    int measure(const std::string& text, int pixelSize);
    // Draws a text with its baseline at y, starting at x.
    void draw(Canvas& canvas, const std::string& text, int pixelSize, int x, int baseline, const Color& c);

private:
    void* _library = nullptr; // FT_Library
    void* _face = nullptr;    // FT_Face
};

// Labels a picture with (the tail of) its name: white text on a dark pill along the bottom edge.
// Pictures too small for a readable label are left as they are.
void drawNameLabel(Canvas& canvas, LabelFont& font, const std::string& name);

} // namespace assetgen
