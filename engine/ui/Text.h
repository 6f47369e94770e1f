#pragma once

#include "engine/ui/TextPart.h"
#include "engine/ui/Widget.h"

#include <vector>

namespace engine {
class Sprite;
class Texture2D;
} // namespace engine

namespace engine::ui {

// A text in a TrueType font (UTF-8; Chinese included). The font name is a font file found through the
// search paths; a name that is no loadable file uses the default font. The widget takes the text's size
// unless given a size of its own, which then is the text area (the text wraps to its width).
class Text : public Widget {
public:
    ENGINE_CREATE_FUNC(Text)
    static Text* create(const std::string& text, const std::string& fontName, float fontSize);
    bool init() override;

    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return _style.font; }
    void setFontSize(float size);
    float getFontSize() const { return _style.size; }
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return _style.color; }
    // 0 left, 1 centre, 2 right / 0 top, 1 centre, 2 bottom.
    void setTextHorizontalAlignment(int alignment);
    void setTextVerticalAlignment(int alignment);
    int getTextHorizontalAlignment() const { return _style.hAlign; }
    int getTextVerticalAlignment() const { return _style.vAlign; }
    void setTextAreaSize(const Size& size);
    // None when no font could be had.
    Label* getTextRenderer() const { return _label; }

    Size getVirtualRendererSize() const override;
    Node* getVirtualRenderer() override;

protected:
    Text() = default;
    void adaptRenderers() override;
    void updateText();

    Label* _label = nullptr;
    std::string _text;
    TextStyle _style;
};

// A text drawn from a character-map image: equal cells, row by row, the first cell showing startChar and
// each next cell the next character code. Characters outside the map take their room but draw nothing.
class TextAtlas : public Widget {
public:
    ENGINE_CREATE_FUNC(TextAtlas)
    static TextAtlas* create(const std::string& text, const std::string& charMapFile, int itemWidth,
                             int itemHeight, const std::string& startCharMap);
    bool init() override;

    // A map file that does not load is logged and the text draws nothing.
    void setProperty(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                     const std::string& startCharMap);
    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    const std::string& getCharMapFile() const { return _charMapFile; }
    Size getVirtualRendererSize() const override;

protected:
    TextAtlas() = default;
    void adaptRenderers() override;
    void rebuild();

    std::string _text, _charMapFile;
    int _itemWidth = 0, _itemHeight = 0;
    int _startChar = '0';
    Texture2D* _charMap = nullptr;
    std::vector<Sprite*> _glyphs;
    Node* _glyphRoot = nullptr;
};

} // namespace engine::ui
