#pragma once

#include "engine/base/RefPtr.h"
#include "engine/renderer/RenderTypes.h"
#include "engine/scene/Node.h"

#include <string>

namespace engine {
class Texture2D;
}

namespace engine::ui {

// A picture cut into nine slices that stretches to any content size: the corners keep their size, the
// edges stretch along one axis and the centre along both. The cap insets are the centre slice, in points
// from the picture's top left; an empty rectangle takes the middle third of each side. A content size
// smaller than the corners shrinks them in proportion. All nine quads are queued in one go, so they batch
// with each other and with sprites of the same picture.
class Scale9Sprite : public Node {
public:
    // An empty nine-slice sprite (no picture, no size).
    static Scale9Sprite* create();
    // None for an empty name or a file that does not load (logged).
    static Scale9Sprite* create(const std::string& filename, const Rect& capInsets = Rect::ZERO);
    static Scale9Sprite* createWithTexture(Texture2D* texture, const Rect& capInsets = Rect::ZERO);
    ~Scale9Sprite() override;

    bool init() override;
    virtual bool initWithFile(const std::string& filename, const Rect& capInsets = Rect::ZERO);
    virtual bool initWithTexture(Texture2D* texture, const Rect& capInsets = Rect::ZERO);

    // A new picture: the content size becomes the picture's size. A file that does not load leaves the
    // sprite as it was (logged).
    void setTexture(const std::string& filename);
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return _texture; }
    // The picture's own size.
    const Size& getOriginalSize() const { return _originalSize; }

    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return _capInsets; }
    // The centre slice in use (the cap insets, or the middle third), clamped into the picture.
    Rect getCenterRect() const;

    void setContentSize(const Size& size) override;

    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    void setOpacityModifyRGB(bool modify) override { _opacityModifyRGB = modify; }
    bool isOpacityModifyRGB() const override { return _opacityModifyRGB; }

    // The quads in node space as last built; slices without area are left out.
    const V3F_C4B_T2F_Quad* getQuads() const { return _quads; }
    int getQuadCount() const { return _quadCount; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    Scale9Sprite() = default;
    void updateQuads();

    RefPtr<Texture2D> _texture;
    Size _originalSize;
    Rect _capInsets;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    bool _opacityModifyRGB = true;
    V3F_C4B_T2F_Quad _quads[9];
    int _quadCount = 0;
};

} // namespace engine::ui
