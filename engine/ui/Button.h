#pragma once

#include "engine/ui/ImagePart.h"
#include "engine/ui/Widget.h"

namespace engine {
class Label;
}

namespace engine::ui {

// A push button: normal, pressed and disabled images and an optional title text. While pressed it shows the
// pressed image (the normal one when it has none) and, with the press zoom on, grows by the zoom scale.
// Disabled, it shows the disabled image, or the normal one greyed when it has none, and ignores touches.
// Touches are on by default.
class Button : public Widget {
public:
    ENGINE_CREATE_FUNC(Button)
    static Button* create(const std::string& normal, const std::string& pressed = "",
                          const std::string& disabled = "", TextureResType type = TextureResType::LOCAL);
    bool init() override;

    // Empty names leave that state without an image.
    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      TextureResType type = TextureResType::LOCAL);
    void loadTextureNormal(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadTexturePressed(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadTextureDisabled(const std::string& file, TextureResType type = TextureResType::LOCAL);
    const std::string& getNormalFile() const { return _normal.getFile(); }
    const std::string& getPressedFile() const { return _pressed.getFile(); }
    const std::string& getDisabledFile() const { return _disabled.getFile(); }

    void setPressedActionEnabled(bool enabled);
    bool isPressedActionEnabled() const { return _pressedActionEnabled; }
    // The share the button grows by while pressed (0.1 by default).
    void setZoomScale(float scale);
    float getZoomScale() const { return _zoomScale; }

    void setTitleText(const std::string& text);
    const std::string& getTitleText() const { return _titleText; }
    void setTitleFontName(const std::string& font);
    const std::string& getTitleFontName() const { return _titleFont; }
    void setTitleFontSize(float size);
    float getTitleFontSize() const { return _titleFontSize; }
    void setTitleColor(const Color3B& color);
    const Color3B& getTitleColor() const { return _titleColor; }
    // None until a title is set.
    Label* getTitleRenderer() const { return _title; }

    Size getVirtualRendererSize() const override;
    Node* getVirtualRenderer() override;
    Sprite* getRendererNormal() const { return _normal.getSprite(); }
    Sprite* getRendererClicked() const { return _pressed.getSprite(); }
    Sprite* getRendererDisabled() const { return _disabled.getSprite(); }

protected:
    Button() = default;
    void onLookChanged() override { updateLook(); }
    void adaptRenderers() override;
    void updateLook();
    void updateTitle();

    ImagePart _normal, _pressed, _disabled;
    Label* _title = nullptr;
    std::string _titleText, _titleFont;
    float _titleFontSize = 14;
    Color3B _titleColor = Color3B::WHITE;
    bool _pressedActionEnabled = false;
    float _zoomScale = 0.1f;
};

} // namespace engine::ui
