#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

#include <string>

namespace engine {
class Label;
class Node;
} // namespace engine

namespace engine::ui {

class Widget;

// The font file used for a font name that names no loadable font file (by default a system font that
// covers Latin and Chinese).
void setDefaultFontFile(const std::string& file);
const std::string& getDefaultFontFile();
// The font file for a font name: the name itself when it resolves to a file, else the default.
std::string resolveFontFile(const std::string& fontName);

struct TextStyle {
    std::string font;
    float size = 20;
    Color4B color = Color4B::WHITE;
    Size area;      // zero: the text's own size
    int hAlign = 0; // 0 left, 1 centre, 2 right
    int vAlign = 0; // 0 top, 1 centre, 2 bottom
};

// A text drawn as a protected part of a widget.
Label* createTextPart(Widget* owner, int localZOrder);
void setTextPart(Label* label, const std::string& text, const TextStyle& style);

} // namespace engine::ui
