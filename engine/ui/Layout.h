#pragma once

#include "engine/ui/ImagePart.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

// A panel: a container widget with an optional background (a solid colour and/or an image stretched over
// the panel), optional clipping of its children to its rectangle, and a layout type. An absolute panel
// leaves its children where they are put; a relative panel places each child widget by the alignment and
// margin of its RelativeLayoutParameter whenever its size or children change (and on Helper::doLayout).
// Anchor (0, 0) by default; touches off by default (a touch-enabled panel swallows touches on it).
class Layout : public Widget {
public:
    enum class Type { ABSOLUTE, RELATIVE };
    enum class BackGroundColorType { NONE, SOLID };

    ENGINE_CREATE_FUNC(Layout)
    ~Layout() override;
    bool init() override;

    void setLayoutType(Type type);
    Type getLayoutType() const { return _layoutType; }

    void setBackGroundColorType(BackGroundColorType type);
    BackGroundColorType getBackGroundColorType() const { return _colorType; }
    // Sets the colour and switches the solid background on.
    void setBackGroundColor(const Color3B& color);
    const Color3B& getBackGroundColor() const { return _backgroundColor; }
    void setBackGroundColorOpacity(uint8_t opacity);
    uint8_t getBackGroundColorOpacity() const { return _backgroundOpacity; }
    // An empty name removes the image. A file that does not load is logged and leaves no image.
    void setBackGroundImage(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void removeBackGroundImage();
    const std::string& getBackGroundImageFile() const { return _backgroundImage.getFile(); }
    Sprite* getBackGroundImageRenderer() const { return _backgroundImage.getSprite(); }
    // The sprite that draws the solid background (no texture: a rectangle in its colour).
    Sprite* getBackGroundColorRenderer() const { return _colorRenderer; }

    virtual void setClippingEnabled(bool enabled) { _clippingEnabled = enabled; }
    bool isClippingEnabled() const { return _clippingEnabled; }
    // The panel's rectangle in world space (axis-aligned bounds).
    Rect getWorldRect() const;

    // Marks the children for placement before the next draw.
    void requestDoLayout() { _doLayoutDirty = true; }
    bool isLayoutDirty() const { return _doLayoutDirty; }
    // Places the children now (relative panels only).
    virtual void doLayout();

    void addChild(Node* child) override { Layout::addChild(child, child ? child->getLocalZOrder() : 0); }
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    Layout() = default;
    void adaptRenderers() override;
    void updateBackgroundColorRenderer();

    Type _layoutType = Type::ABSOLUTE;
    BackGroundColorType _colorType = BackGroundColorType::NONE;
    Color3B _backgroundColor = Color3B::WHITE;
    uint8_t _backgroundOpacity = 255;
    ImagePart _backgroundImage;
    Sprite* _colorRenderer = nullptr;
    bool _clippingEnabled = false;
    bool _doLayoutDirty = true;
};

} // namespace engine::ui
