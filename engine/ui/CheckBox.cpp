/*
 * Builds a check box from five sprites: three boxes and two ticks, of which at most one box and
 * one tick show at a time. updateLook chooses them from the inherited _look and from _selected, so
 * code that changes a state or an image has to reach it. A touch release runs through Widget
 * first, then flips _selected and reports the new state to the listener.
 */
#include "engine/ui/CheckBox.h"

#include "engine/scene/Sprite.h"

namespace engine::ui {

CheckBox* CheckBox::create(const std::string& background, const std::string& cross, TextureResType type) {
    // The empty names leave the pressed box, disabled box and disabled tick unloaded, so the plain
    // box and tick stand in for those states.
    return create(background, "", cross, "", "", type);
}

CheckBox* CheckBox::create(const std::string& background, const std::string& backgroundSelected,
                           const std::string& cross, const std::string& backgroundDisabled,
                           const std::string& crossDisabled, TextureResType type) {
    CheckBox* c = create();
    if (c) c->loadTextures(background, backgroundSelected, cross, backgroundDisabled, crossDisabled, type);
    return c;
}

bool CheckBox::init() {
    // Boxes go at order -2 and ticks at -1, so a tick is drawn over its box. The sprites come
    // before Widget::init because updateLook tests only _background before it uses all five.
    _background.create(this, -2);
    _backgroundSelected.create(this, -2);
    _backgroundDisabled.create(this, -2);
    _cross.create(this, -1);
    _crossDisabled.create(this, -1);
    if (!Widget::init()) return false;
    _ignoreSize = true;
    setTouchEnabled(true);
    return true;
}

void CheckBox::loadTextures(const std::string& background, const std::string& backgroundSelected,
                            const std::string& cross, const std::string& backgroundDisabled,
                            const std::string& crossDisabled, TextureResType type) {
    loadTextureBackGround(background, type);
    loadTextureBackGroundSelected(backgroundSelected, type);
    loadTextureFrontCross(cross, type);
    loadTextureBackGroundDisabled(backgroundDisabled, type);
    loadTextureFrontCrossDisabled(crossDisabled, type);
}

void CheckBox::loadTextureBackGround(const std::string& file, TextureResType type) {
    _background.load(file, type);
    updateContentSizeWithTextureSize(getVirtualRendererSize());
}

void CheckBox::loadTextureBackGroundSelected(const std::string& file, TextureResType type) {
    _backgroundSelected.load(file, type);
    updateLook();
}

void CheckBox::loadTextureFrontCross(const std::string& file, TextureResType type) {
    _cross.load(file, type);
    // The tick gives the size only while no box is loaded. loadTextures loads the box first, so a
    // tick of another size does not change a box that loaded.
    if (!_background.isLoaded()) updateContentSizeWithTextureSize(getVirtualRendererSize());
    updateLook();
}

void CheckBox::loadTextureBackGroundDisabled(const std::string& file, TextureResType type) {
    _backgroundDisabled.load(file, type);
    updateLook();
}

void CheckBox::loadTextureFrontCrossDisabled(const std::string& file, TextureResType type) {
    _crossDisabled.load(file, type);
    updateLook();
}

Size CheckBox::getVirtualRendererSize() const {
    return _background.isLoaded() ? _background.getImageSize() : _cross.getImageSize();
}

Node* CheckBox::getVirtualRenderer() {
    return _background.getSprite();
}

void CheckBox::setSelected(bool selected) {
    _selected = selected;
    updateLook();
}

void CheckBox::onTouchEnded(Touch* touch, Event* event) {
    // A listener may drop the last outside reference to this box. Without the extra one,
    // _releasedInside and the members below could be read after the object is gone.
    retain();
    Widget::onTouchEnded(touch, event);
    if (_releasedInside) {
        // Toggled before the callback, so isSelected already gives the new state inside it.
        setSelected(!_selected);
        if (_eventCallback) {
            // A copy is called because the listener may replace or remove _eventCallback while it
            // runs, which would destroy the function being executed.
            EventCallback callback = _eventCallback;
            callback(this, _selected ? EventType::SELECTED : EventType::UNSELECTED);
        }
    }
    release();
}

void CheckBox::adaptRenderers() {
    updateLook();
}

void CheckBox::updateLook() {
    if (!_background.getSprite()) return;
    bool disabled = _look == Look::Disabled;
    // _look holds one value, so the pressed and disabled boxes cannot both be chosen. When neither
    // has an image to show, the plain box stays.
    bool pressedImage = _look == Look::Pressed && _backgroundSelected.isLoaded();
    bool disabledBox = disabled && _backgroundDisabled.isLoaded();
    bool disabledCross = disabled && _crossDisabled.isLoaded();
    _background.show(!pressedImage && !disabledBox);
    _backgroundSelected.show(pressedImage);
    _backgroundDisabled.show(disabledBox);
    _cross.show(_selected && !disabledCross);
    _crossDisabled.show(_selected && disabledCross);
    bool stretch = !_ignoreSize;
    // When stretching, each part fills the whole widget by its own scale: in an 80 by 80 widget a
    // 40 by 40 box is scaled by 2 and a 20 by 20 tick by 4.
    for (ImagePart* p : {&_background, &_backgroundSelected, &_backgroundDisabled, &_cross, &_crossDisabled})
        p->fit(_contentSize, stretch);
}

} // namespace engine::ui
