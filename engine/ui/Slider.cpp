/*
 * Draws a horizontal slider from a bar, a cropped progress image and three knob images, and turns
 * touches into a whole-number percent. A touch goes through the Widget handler, then
 * setPercentFromTouch and setPercent, to adaptRenderers, which lays out the parts from the
 * percent, the maximum, the content size and the look. Events leave separately through fire, so a
 * percent set by code moves the knob without telling the listener.
 */
#include "engine/ui/Slider.h"

#include "engine/events/Event.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

Slider* Slider::create(const std::string& bar, const std::string& ball, TextureResType type) {
    Slider* s = create();
    if (s) {
        s->loadBarTexture(bar, type);
        s->loadSlidBallTextureNormal(ball, type);
    }
    return s;
}

bool Slider::init() {
    // adaptRenderers checks only the bar's sprite and then uses the knobs' sprites unchecked, so
    // all five parts are created together. The knobs can share depth -1 because one of them is
    // shown at a time.
    _bar.create(this, -3);
    _progress.create(this, -2);
    _ballNormal.create(this, -1);
    _ballPressed.create(this, -1);
    _ballDisabled.create(this, -1);
    if (!Widget::init()) return false;
    _ignoreSize = true;
    setTouchEnabled(true);
    return true;
}

void Slider::loadBarTexture(const std::string& file, TextureResType type) {
    _bar.load(file, type);
    updateContentSizeWithTextureSize(_bar.getImageSize());
}

void Slider::loadProgressBarTexture(const std::string& file, TextureResType type) {
    _progress.load(file, type);
    adaptRenderers();
}

void Slider::loadSlidBallTextures(const std::string& normal, const std::string& pressed,
                                  const std::string& disabled, TextureResType type) {
    loadSlidBallTextureNormal(normal, type);
    loadSlidBallTexturePressed(pressed, type);
    loadSlidBallTextureDisabled(disabled, type);
}

void Slider::loadSlidBallTextureNormal(const std::string& file, TextureResType type) {
    _ballNormal.load(file, type);
    adaptRenderers();
}

void Slider::loadSlidBallTexturePressed(const std::string& file, TextureResType type) {
    _ballPressed.load(file, type);
    adaptRenderers();
}

void Slider::loadSlidBallTextureDisabled(const std::string& file, TextureResType type) {
    _ballDisabled.load(file, type);
    adaptRenderers();
}

Node* Slider::getVirtualRenderer() {
    return _bar.getSprite();
}

void Slider::setPercent(int percent) {
    _percent = std::clamp(percent, 0, _maxPercent);
    adaptRenderers();
}

void Slider::setMaxPercent(int maximum) {
    // A floor of 1 keeps the division in adaptRenderers valid. The percent is clamped, not
    // rescaled: 80 of 100 becomes 50 when the maximum drops to 50.
    _maxPercent = std::max(1, maximum);
    setPercent(_percent);
}

void Slider::fire(EventType type) {
    if (!_eventCallback) return;
    // The listener may drop the last other reference to the slider or replace itself through
    // addEventListener; the retain and the copied callback keep both alive until the call returns.
    retain();
    EventCallback callback = _eventCallback;
    callback(this, type);
    release();
}

bool Slider::hitTest(const Vec2& worldPoint) const {
    if (Widget::hitTest(worldPoint)) return true;
    // The knob may stick out of the bar.
    Sprite* ball = _ballNormal.getSprite();
    if (!ball || !_ballNormal.isLoaded()) return false;
    // Testing in the knob's own space takes its position and scale into account. The normal knob
    // stands for all three, even while another is shown.
    Vec2 p = ball->convertToNodeSpace(worldPoint);
    const Size& s = ball->getContentSize();
    return Rect(0, 0, s.width, s.height).containsPoint(p);
}

void Slider::setPercentFromTouch(Touch* touch) {
    Vec2 p = convertToNodeSpace(touch->getLocation());
    float w = _contentSize.width;
    // With width 200 and maximum 100, x = 50 gives 25; x = -20 gives -10, which setPercent clamps
    // to 0. A zero width gives 0 instead of dividing.
    int percent = w > 0 ? static_cast<int>(std::lround(p.x / w * _maxPercent)) : 0;
    setPercent(percent);
}

bool Slider::onTouchBegan(Touch* touch, Event* event) {
    if (!Widget::onTouchBegan(touch, event)) return false;
    // fire holds its reference only during one callback, so this one keeps the slider alive
    // between the two events.
    retain();
    setPercentFromTouch(touch);
    fire(EventType::ON_SLIDEBALL_DOWN);
    fire(EventType::ON_PERCENTAGE_CHANGED);
    release();
    return true;
}

void Slider::onTouchMoved(Touch* touch, Event* event) {
    retain();
    Widget::onTouchMoved(touch, event);
    setPercentFromTouch(touch);
    fire(EventType::ON_PERCENTAGE_CHANGED);
    release();
}

void Slider::onTouchEnded(Touch* touch, Event* event) {
    retain();
    Widget::onTouchEnded(touch, event);
    // The percent stays as the last press or move left it; the release point is not read.
    fire(EventType::ON_SLIDEBALL_UP);
    release();
}

void Slider::onTouchCancelled(Touch* touch, Event* event) {
    retain();
    Widget::onTouchCancelled(touch, event);
    fire(EventType::ON_SLIDEBALL_CANCEL);
    release();
}

void Slider::adaptRenderers() {
    if (!_bar.getSprite()) return;
    const Size& size = _contentSize;
    _bar.fit(size, !_ignoreSize);
    float share = static_cast<float>(_percent) / static_cast<float>(_maxPercent);
    // Progress: the left part of its image up to the knob, stretched to the bar's height.
    if (Sprite* s = _progress.getSprite(); s && _progress.isLoaded()) {
        const Rect& base = _progress.getImageRect();
        s->setTextureRect(Rect(base.origin, Size(base.size.width * share, base.size.height)));
        s->setAnchorPoint(Vec2(0, 0.5f));
        // The scale comes from the uncropped image, so the crop alone sets the visible length: a
        // 100-wide image on a 200-wide slider at share 0.25 is cut to 25 and drawn 50 wide, ending
        // at the knob's centre.
        float sx = base.size.width > 0 ? size.width / base.size.width : 1;
        float sy = base.size.height > 0 ? size.height / base.size.height : 1;
        s->setScale(sx, sy);
        s->setPosition(0, size.height / 2);
    }
    // A look without its own loaded image falls back to the normal knob.
    bool pressedBall = _look == Look::Pressed && _ballPressed.isLoaded();
    bool disabledBall = _look == Look::Disabled && _ballDisabled.isLoaded();
    _ballNormal.show(!pressedBall && !disabledBall);
    _ballPressed.show(pressedBall);
    _ballDisabled.show(disabledBall);
    for (ImagePart* p : {&_ballNormal, &_ballPressed, &_ballDisabled}) {
        p->fit(size, false);
        p->getSprite()->setPosition(size.width * share, size.height / 2);
    }
}

} // namespace engine::ui
