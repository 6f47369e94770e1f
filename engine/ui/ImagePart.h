#pragma once

#include "engine/ui/Widget.h"

#include <string>

namespace engine {
class Sprite;
class Texture2D;
} // namespace engine

namespace engine::ui {

// One image of a widget's look: a sprite drawn as a protected part of the widget, loaded from an image file
// or a named sprite frame. A part without an image draws nothing.
class ImagePart {
public:
    void create(Widget* owner, int localZOrder);
    // Loads the image; an empty name unloads it. A file that does not load is logged and unloads.
    bool load(const std::string& file, Widget::TextureResType type);
    bool isLoaded() const { return _loaded; }
    const std::string& getFile() const { return _file; }
    const Size& getImageSize() const { return _imageSize; }
    // The image's rectangle in its texture.
    const Rect& getImageRect() const { return _imageRect; }
    Sprite* getSprite() const { return _sprite; }
    // Shown when asked and loaded.
    void show(bool shown);
    // Centres the part in a widget of the given size and, when stretching, scales it to fill that size.
    void fit(const Size& widgetSize, bool stretch, float extraScale = 1.0f);

private:
    Sprite* _sprite = nullptr;
    std::string _file;
    bool _loaded = false;
    bool _shown = true;
    Size _imageSize;
    Rect _imageRect;
};

} // namespace engine::ui
