/*
 * Draws a button from three image sprites laid over each other and a label that is made on demand.
 * Changes of look, zoom or title lead to updateLook, which picks the one image to show and fits
 * the parts to _contentSize. The normal image gives the button its natural size, and the title
 * does so when that image is not loaded.
 */
#include "engine/ui/Button.h"

#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/TextPart.h"

namespace engine::ui {

namespace {
const Color3B kGrey(128, 128, 128);
} // namespace

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                       TextureResType type) {
    Button* b = create();
    if (b) b->loadTextures(normal, pressed, disabled, type);
    return b;
}

bool Button::init() {
    // The sprites are made before Widget::init, so a look or size callback raised during it would
    // find all three. updateLook tests only the normal one before it uses the others.
    _normal.create(this, -2);
    _pressed.create(this, -2);
    _disabled.create(this, -2);
    if (!Widget::init()) return false;
    _ignoreSize = true;
    setTouchEnabled(true);
    return true;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureResType type) {
    loadTextureNormal(normal, type);
    loadTexturePressed(pressed, type);
    loadTextureDisabled(disabled, type);
}

void Button::loadTextureNormal(const std::string& file, TextureResType type) {
    _normal.load(file, type);
    updateContentSizeWithTextureSize(_normal.getImageSize());
}

void Button::loadTexturePressed(const std::string& file, TextureResType type) {
    _pressed.load(file, type);
    adaptRenderers();
}

void Button::loadTextureDisabled(const std::string& file, TextureResType type) {
    _disabled.load(file, type);
    adaptRenderers();
}

Size Button::getVirtualRendererSize() const {
    if (_normal.isLoaded()) return _normal.getImageSize();
    if (_title) return _title->getContentSize();
    return Size::ZERO;
}

Node* Button::getVirtualRenderer() {
    // Uses the same fallback as updateLook: a state without a loaded image is represented by the
    // normal sprite.
    if (_look == Look::Pressed && _pressed.isLoaded()) return _pressed.getSprite();
    if (_look == Look::Disabled && _disabled.isLoaded()) return _disabled.getSprite();
    return _normal.getSprite();
}

void Button::setPressedActionEnabled(bool enabled) {
    _pressedActionEnabled = enabled;
    updateLook();
}

void Button::setZoomScale(float scale) {
    _zoomScale = scale;
    updateLook();
}

void Button::adaptRenderers() {
    updateLook();
}

void Button::updateLook() {
    // Covers calls that come before init has made the sprites.
    if (!_normal.getSprite()) return;
    bool pressedImage = _look == Look::Pressed && _pressed.isLoaded();
    bool disabledImage = _look == Look::Disabled && _disabled.isLoaded();
    _normal.show(!pressedImage && !disabledImage);
    _pressed.show(pressedImage);
    _disabled.show(disabledImage);
    // The sprite keeps its colour between calls, so white has to be set again once the button
    // leaves the greyed state.
    _normal.getSprite()->setColor(_look == Look::Disabled && !disabledImage ? kGrey : Color3B::WHITE);
    // With a zoom scale of 0.1 a pressed button is drawn at 1.1. This multiplies the stretch: a
    // 100 wide image in a 200 wide button is scaled by 2.2. The content size itself stays as it
    // was.
    float zoom = _look == Look::Pressed && _pressedActionEnabled ? 1 + _zoomScale : 1;
    bool stretch = !_ignoreSize;
    _normal.fit(_contentSize, stretch, zoom);
    _pressed.fit(_contentSize, stretch, zoom);
    _disabled.fit(_contentSize, stretch);
    if (_title) {
        _title->setPosition(_contentSize.width / 2, _contentSize.height / 2);
        _title->setScale(zoom);
    }
}

// ---- title ----

void Button::setTitleText(const std::string& text) {
    _titleText = text;
    updateTitle();
}

void Button::setTitleFontName(const std::string& font) {
    _titleFont = font;
    updateTitle();
}

void Button::setTitleFontSize(float size) {
    _titleFontSize = size;
    updateTitle();
}

void Button::setTitleColor(const Color3B& color) {
    _titleColor = color;
    updateTitle();
}

void Button::updateTitle() {
    // Font, size or colour set before any text are only remembered, and no label is made. Once a
    // label exists, empty text still passes through, so that the old title is cleared.
    if (!_title && _titleText.empty()) return;
    if (!_title) {
        _title = createTextPart(this, 1);
        if (!_title) return;
    }
    TextStyle style;
    style.font = _titleFont;
    style.size = _titleFontSize;
    style.color = Color4B(_titleColor, 255);
    setTextPart(_title, _titleText, style);
    // Must follow setTextPart, because the size is now measured from the label with its new text.
    if (!_normal.isLoaded()) updateContentSizeWithTextureSize(getVirtualRendererSize());
    updateLook();
}

} // namespace engine::ui
