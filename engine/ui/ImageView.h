#pragma once

#include "engine/ui/ImagePart.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

// Shows one image; takes the image's size unless given a size of its own (then stretches the image).
class ImageView : public Widget {
public:
    ENGINE_CREATE_FUNC(ImageView)
    static ImageView* create(const std::string& file, TextureResType type = TextureResType::LOCAL);
    bool init() override;

    // A file that does not load is logged and leaves the view without an image.
    void loadTexture(const std::string& file, TextureResType type = TextureResType::LOCAL);
    const std::string& getRenderFile() const { return _image.getFile(); }
    Size getVirtualRendererSize() const override { return _image.getImageSize(); }
    Node* getVirtualRenderer() override;

protected:
    ImageView() = default;
    void adaptRenderers() override;
    ImagePart _image;
};

// A bar that shows the image cut to a percent of its width, from the left or from the right.
class LoadingBar : public Widget {
public:
    enum class Direction { LEFT, RIGHT };
    ENGINE_CREATE_FUNC(LoadingBar)
    static LoadingBar* create(const std::string& file, float percent = 0);
    bool init() override;

    void loadTexture(const std::string& file, TextureResType type = TextureResType::LOCAL);
    const std::string& getRenderFile() const { return _bar.getFile(); }
    // Clamped to 0..100.
    void setPercent(float percent);
    float getPercent() const { return _percent; }
    void setDirection(Direction direction);
    Direction getDirection() const { return _direction; }
    Size getVirtualRendererSize() const override { return _bar.getImageSize(); }
    Node* getVirtualRenderer() override;

protected:
    LoadingBar() = default;
    void adaptRenderers() override;
    ImagePart _bar;
    float _percent = 0;
    Direction _direction = Direction::LEFT;
};

} // namespace engine::ui
