/*
 * Manages one sprite that stays in place while load swaps the image behind it. The sprite is
 * visible only when an image is loaded and show has asked for it, in whichever order the two
 * happen. create has to run first, since load, show and fit use the sprite without a test.
 */
#include "engine/ui/ImagePart.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"

namespace engine::ui {

void ImagePart::create(Widget* owner, int localZOrder) {
    _sprite = Sprite::create();
    owner->addProtectedChild(_sprite, localZOrder);
}

bool ImagePart::load(const std::string& file, Widget::TextureResType type) {
    _file = file;
    // State is cleared first, so a failed load ends like an empty name, except that _file still
    // holds the requested name.
    _loaded = false;
    _imageSize = Size::ZERO;
    if (!file.empty()) {
        if (type == Widget::TextureResType::PLIST) {
            if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(file)) {
                _sprite->setSpriteFrame(frame);
                _loaded = true;
            }
        } else if (Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(file)) {
            _sprite->setTexture(texture);
            _loaded = true;
        }
        if (!_loaded) logMessage(LogLevel::Warn, "ui", "image \"%s\" does not load", file.c_str());
    }
    _imageRect = Rect::ZERO;
    if (_loaded) {
        // Taken while the sprite shows the full image; LoadingBar later crops the sprite and needs
        // these original values.
        _imageSize = _sprite->getContentSize();
        _imageRect = _sprite->getTextureRect();
    } else {
        _sprite->setTexture(nullptr);
        _sprite->setTextureRect(Rect::ZERO);
    }
    _sprite->setVisible(_loaded && _shown);
    return _loaded;
}

void ImagePart::show(bool shown) {
    _shown = shown;
    _sprite->setVisible(_loaded && _shown);
}

void ImagePart::fit(const Size& size, bool stretch, float extraScale) {
    _sprite->setPosition(size.width / 2, size.height / 2);
    float sx = 1, sy = 1;
    // An image 50 by 20 in a widget 100 by 60 is scaled by 2 and 3. The test avoids dividing by
    // the zero size of an unloaded part.
    if (stretch && _imageSize.width > 0 && _imageSize.height > 0) {
        sx = size.width / _imageSize.width;
        sy = size.height / _imageSize.height;
    }
    _sprite->setScale(sx * extraScale, sy * extraScale);
}

} // namespace engine::ui
