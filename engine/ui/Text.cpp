/*
 * Implements two text widgets: Text lays out a font string through a Label, and TextAtlas builds
 * one sprite per character from an image of equal cells. In both, a change of content updates the
 * drawing first and then passes the new natural size to updateContentSizeWithTextureSize, while
 * adaptRenderers fits the drawing to the widget's size. Text does that by changing the wrap area,
 * TextAtlas by scaling the node that holds its glyphs.
 */
#include "engine/ui/Text.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

namespace engine::ui {

Text* Text::create(const std::string& text, const std::string& fontName, float fontSize) {
    Text* t = create();
    if (t) {
        // The fields are written directly so that the text is laid out once here, not once per
        // setter.
        t->_style.font = fontName;
        t->_style.size = fontSize;
        t->_text = text;
        t->updateText();
    }
    return t;
}

bool Text::init() {
    if (!Widget::init()) return false;
    _ignoreSize = true;
    _label = createTextPart(this, -1);
    updateText();
    return true;
}

void Text::setString(const std::string& text) {
    if (text == _text) return; // a clock set every frame lays out only when it changes
    _text = text;
    updateText();
}

void Text::setFontName(const std::string& name) {
    _style.font = name;
    updateText();
}

void Text::setFontSize(float size) {
    _style.size = size;
    updateText();
}

void Text::setTextColor(const Color4B& color) {
    _style.color = color;
    updateText();
}

void Text::setTextHorizontalAlignment(int alignment) {
    _style.hAlign = alignment;
    updateText();
}

void Text::setTextVerticalAlignment(int alignment) {
    _style.vAlign = alignment;
    updateText();
}

void Text::setTextAreaSize(const Size& size) {
    // The area is taken from _customSize only while _ignoreSize is off; otherwise it stays zero
    // and the size given here would not wrap the text.
    ignoreContentAdaptWithSize(false);
    setContentSize(size);
}

void Text::updateText() {
    // The label must have the new area, text and style before its size is read below, or the
    // widget would take the size of the previous layout.
    _style.area = _ignoreSize ? Size::ZERO : _customSize;
    setTextPart(_label, _text, _style);
    updateContentSizeWithTextureSize(getVirtualRendererSize());
}

Size Text::getVirtualRendererSize() const {
    return _label ? _label->getContentSize() : Size::ZERO;
}

Node* Text::getVirtualRenderer() {
    return _label ? static_cast<Node*>(_label) : this;
}

void Text::adaptRenderers() {
    if (!_label) return;
    Size area = _ignoreSize ? Size::ZERO : _customSize;
    // Laying out again is needed only when the wrap area differs from the one last applied; other
    // calls just centre the label again.
    if (area != _style.area) {
        _style.area = area;
        setTextPart(_label, _text, _style);
    }
    _label->setPosition(_contentSize.width / 2, _contentSize.height / 2);
}

// ---- atlas text ----

TextAtlas* TextAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth,
                             int itemHeight, const std::string& startCharMap) {
    TextAtlas* t = create();
    if (t) t->setProperty(text, charMapFile, itemWidth, itemHeight, startCharMap);
    return t;
}

bool TextAtlas::init() {
    if (!Widget::init()) return false;
    _ignoreSize = true;
    _glyphRoot = Node::create();
    addProtectedChild(_glyphRoot, -1);
    return true;
}

void TextAtlas::setProperty(const std::string& text, const std::string& charMapFile, int itemWidth,
                            int itemHeight, const std::string& startCharMap) {
    _charMapFile = charMapFile;
    _itemWidth = std::max(0, itemWidth);
    _itemHeight = std::max(0, itemHeight);
    // Going through unsigned char keeps codes above 127 positive, matching the conversion in
    // rebuild. An empty start string means the map begins at '0'.
    _startChar = startCharMap.empty() ? '0' : static_cast<unsigned char>(startCharMap[0]);
    _charMap =
        charMapFile.empty() ? nullptr : Director::getInstance()->getTextureCache()->addImage(charMapFile);
    if (!_charMap && !charMapFile.empty())
        logMessage(LogLevel::Warn, "ui", "character map \"%s\" does not load", charMapFile.c_str());
    _text = text;
    rebuild();
}

void TextAtlas::setString(const std::string& text) {
    _text = text;
    rebuild();
}

Size TextAtlas::getVirtualRendererSize() const {
    // Counts bytes, not drawn glyphs: three bytes with 10-wide cells give 30 even if one has no
    // cell, and a multi-byte UTF-8 character takes one cell width per byte.
    return Size(static_cast<float>(_itemWidth * static_cast<int>(_text.size())),
                static_cast<float>(_itemHeight));
}

void TextAtlas::rebuild() {
    // The sprites are detached before the list is cleared, since the list is the only record of
    // which ones belong to the old text.
    for (Sprite* s : _glyphs)
        s->removeFromParent();
    _glyphs.clear();
    if (_charMap && _itemWidth > 0 && _itemHeight > 0) {
        // Whole cells only: a leftover strip narrower than a cell is ignored, but a map smaller
        // than one cell still counts as one column or row.
        int columns = std::max(1, static_cast<int>(_charMap->getContentSize().width) / _itemWidth);
        int rows = std::max(1, static_cast<int>(_charMap->getContentSize().height) / _itemHeight);
        for (size_t i = 0; i < _text.size(); ++i) {
            // With start '0' and a 50 by 20 map of 10 by 10 cells (5 columns, 2 rows), '7' has
            // index 7: column 2, row 1, so its cell starts at (20, 10).
            int index = static_cast<unsigned char>(_text[i]) - _startChar;
            if (index < 0 || index >= columns * rows) continue;
            Rect cell(static_cast<float>((index % columns) * _itemWidth),
                      static_cast<float>((index / columns) * _itemHeight), static_cast<float>(_itemWidth),
                      static_cast<float>(_itemHeight));
            Sprite* s = Sprite::createWithTexture(_charMap, cell);
            if (!s) continue;
            s->setAnchorPoint(Vec2::ZERO);
            // The position uses the index in the text, not the count of sprites made, so a skipped
            // character leaves a gap one cell wide.
            s->setPosition(static_cast<float>(i) * static_cast<float>(_itemWidth), 0);
            _glyphRoot->addChild(s);
            _glyphs.push_back(s);
        }
    }
    // Lets the root's opacity and colour reach the glyph sprites below it.
    _glyphRoot->setCascadeOpacityEnabled(true);
    _glyphRoot->setCascadeColorEnabled(true);
    updateContentSizeWithTextureSize(getVirtualRendererSize());
}

void TextAtlas::adaptRenderers() {
    if (!_glyphRoot) return;
    Size natural = getVirtualRendererSize();
    float sx = 1, sy = 1;
    // An empty text or a zero cell size has no natural size to divide by and keeps scale 1.
    // Otherwise a natural 30 by 10 in a 60 by 10 widget is scaled by 2 and 1.
    if (!_ignoreSize && natural.width > 0 && natural.height > 0) {
        sx = _contentSize.width / natural.width;
        sy = _contentSize.height / natural.height;
    }
    _glyphRoot->setScale(sx, sy);
}

} // namespace engine::ui
