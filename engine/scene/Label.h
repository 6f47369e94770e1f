#pragma once

#include "engine/scene/Sprite.h"

#include <memory>
#include <string>

namespace engine {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

// Text set in a TrueType (or collection) font through FreeType, as UTF-8 (Chinese included). The text is
// laid out in lines (explicit line breaks; wrapped to the width of the dimensions when given) and drawn as
// one texture. Content size: the dimensions when given (a zero height takes the text's), else the text's
// extent. A character the font lacks draws nothing and takes no room.
// Each change lays the text out at once (sizes and counts are exact right away) and gives the label a new
// texture whose pixels are made when it is first drawn where it shows (or its GL name is asked for): a
// label that never shows makes none, and changes between two draws cost one rasterisation. A label whose
// draws all fall outside the screen or its clipping box gives its pixels back until it shows again.
class Label : public Sprite {
public:
    // None (logged) when the font file does not load.
    static Label* createWithTTF(const std::string& text, const std::string& fontFilePath, float fontSize,
                                const Size& dimensions = Size::ZERO,
                                TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);
    // A label with no font yet: it draws nothing until setFontFile() gives one that loads.
    static Label* create();
    ~Label() override;

    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    // False (logged, font kept) when the file does not load.
    bool setFontFile(const std::string& fontFilePath);
    const std::string& getFontFile() const { return _fontFile; }
    void setFontSize(float size);
    float getFontSize() const { return _fontSize; }
    // Colour the glyphs are drawn in (the node colour and opacity tint on top).
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return _textColor; }
    void enableOutline(const Color4B& color, int outlineSize);
    void disableEffect();

    void setAlignment(TextHAlignment h);
    void setAlignment(TextHAlignment h, TextVAlignment v);
    void setHorizontalAlignment(TextHAlignment h);
    void setVerticalAlignment(TextVAlignment v);
    TextHAlignment getHorizontalAlignment() const { return _hAlign; }
    TextVAlignment getVerticalAlignment() const { return _vAlign; }
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return _dimensions; }
    void setWidth(float width) { setDimensions(width, _dimensions.height); }
    void setMaxLineWidth(float width) { setDimensions(width, _dimensions.height); }

    int getStringNumLines() const { return _lineCount; }
    float getLineHeight() const { return _lineHeight; }
    // Number of glyphs drawn (characters the font lacks are not counted).
    int getDrawnGlyphCount() const { return _drawnGlyphs; }
    // Times this label's text was rasterised into a texture (again after it was out of sight).
    int getRasterisationCount() const { return *_rasterisations; }

protected:
    Label() = default;
    bool initWithTTF(const std::string& text, const std::string& fontFilePath, float fontSize,
                     const Size& dimensions, TextHAlignment h, TextVAlignment v);
    // Lays the text out again; the new texture makes its pixels on first use.
    void updateContent();

    std::string _text;
    std::string _fontFile;
    void* _face = nullptr; // FT_Face, shared per font file
    float _fontSize = 12;
    Size _dimensions;
    TextHAlignment _hAlign = TextHAlignment::LEFT;
    TextVAlignment _vAlign = TextVAlignment::TOP;
    Color4B _textColor = Color4B::WHITE;
    Color4B _outlineColor = Color4B(0, 0, 0, 0);
    int _outlineSize = 0;
    int _lineCount = 0;
    float _lineHeight = 0;
    int _drawnGlyphs = 0;
    std::shared_ptr<int> _rasterisations = std::make_shared<int>(0); // shared with pending textures
};

} // namespace engine
