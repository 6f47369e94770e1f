/*
 * Implements two widgets that each draw a single ImagePart: one shows the whole image, the other a
 * share of it that grows from one side. Loading hands the image size to the widget as its natural
 * size, and adaptRenderers then fits the sprite to _contentSize.
 */
#include "engine/ui/ImageView.h"

#include "engine/scene/Sprite.h"

namespace engine::ui {

ImageView* ImageView::create(const std::string& file, TextureResType type) {
    ImageView* v = create();
    if (v) v->loadTexture(file, type);
    return v;
}

bool ImageView::init() {
    _image.create(this, -1);
    if (!Widget::init()) return false;
    _ignoreSize = true;
    return true;
}

void ImageView::loadTexture(const std::string& file, TextureResType type) {
    _image.load(file, type);
    updateContentSizeWithTextureSize(_image.getImageSize());
}

Node* ImageView::getVirtualRenderer() {
    return _image.getSprite();
}

void ImageView::adaptRenderers() {
    // The sprite is missing until init has made it, and fit would use it untested.
    if (_image.getSprite()) _image.fit(_contentSize, !_ignoreSize);
}

// ---- loading bar ----

LoadingBar* LoadingBar::create(const std::string& file, float percent) {
    LoadingBar* b = create();
    if (b) {
        b->loadTexture(file);
        b->setPercent(percent);
    }
    return b;
}

bool LoadingBar::init() {
    _bar.create(this, -1);
    if (!Widget::init()) return false;
    _ignoreSize = true;
    return true;
}

void LoadingBar::loadTexture(const std::string& file, TextureResType type) {
    _bar.load(file, type);
    updateContentSizeWithTextureSize(_bar.getImageSize());
}

void LoadingBar::setPercent(float percent) {
    // Keeps the crop in adaptRenderers within the image.
    _percent = clampf(percent, 0, 100);
    adaptRenderers();
}

void LoadingBar::setDirection(Direction direction) {
    _direction = direction;
    adaptRenderers();
}

Node* LoadingBar::getVirtualRenderer() {
    return _bar.getSprite();
}

void LoadingBar::adaptRenderers() {
    Sprite* s = _bar.getSprite();
    if (!s || !_bar.isLoaded()) return;
    // The shown part of the image, anchored at the bar's start.
    const Size& img = _bar.getImageSize();
    const Rect& base = _bar.getImageRect();
    // Computed from the rectangle saved at load, not the sprite's current one, so repeated changes
    // do not add up. For an image 200 wide at 25 percent, w is 50; the crop starts at offset 0 for
    // LEFT and at 150 otherwise.
    float w = base.size.width * _percent / 100.f;
    bool left = _direction == Direction::LEFT;
    s->setTextureRect(
        Rect(base.origin.x + (left ? 0 : base.size.width - w), base.origin.y, w, base.size.height));
    // Anchoring at the starting side keeps that end fixed while the width changes.
    s->setAnchorPoint(Vec2(left ? 0.f : 1.f, 0.5f));
    float sx = 1, sy = 1;
    if (!_ignoreSize && img.width > 0 && img.height > 0) {
        // Divides by the full image width, not the cropped one, so the share stays true: in a bar
        // 400 wide the 200 wide image is scaled by 2, and its 50 wide crop covers 100, a quarter
        // of the bar.
        sx = _contentSize.width / img.width;
        sy = _contentSize.height / img.height;
    }
    s->setScale(sx, sy);
    s->setPosition(left ? 0 : _contentSize.width, _contentSize.height / 2);
}

} // namespace engine::ui
