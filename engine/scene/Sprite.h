#pragma once

#include "engine/base/RefPtr.h"
#include "engine/renderer/RenderTypes.h"
#include "engine/scene/Node.h"

#include <string>

namespace engine {

class GLProgram;
class SpriteFrame;
class Texture2D;

// A textured quad: a rectangle of a texture, with flips, colour, opacity, blend function and program.
// Without a texture it draws its rectangle in its colour.
class Sprite : public Node {
public:
    // An empty sprite (no texture, no size).
    static Sprite* create();
    // None for an empty name or a file that is missing or cannot be decoded.
    static Sprite* create(const std::string& filename);
    static Sprite* create(const std::string& filename, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithSpriteFrameName(const std::string& name);
    ~Sprite() override;

    bool init() override;
    virtual bool initWithFile(const std::string& filename);
    virtual bool initWithFile(const std::string& filename, const Rect& rect);
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    virtual bool initWithSpriteFrameName(const std::string& name);

    // The sprite shows the whole image and takes its size. A file that does not load leaves the sprite as it
    // was (logged); no texture draws the current rectangle in the sprite's colour.
    virtual void setTexture(const std::string& filename);
    virtual void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return _texture; }
    virtual void setTextureRect(const Rect& rect);
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return _rect; }
    bool isTextureRectRotated() const { return _rectRotated; }

    virtual void setSpriteFrame(SpriteFrame* frame);
    virtual void setSpriteFrame(const std::string& name);
    // A new frame of the current texture and rectangle; none for a sprite without texture.
    SpriteFrame* getSpriteFrame() const;
    bool isFrameDisplayed(SpriteFrame* frame) const;

    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);
    bool isFlippedX() const { return _flippedX; }
    bool isFlippedY() const { return _flippedY; }

    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    // Uses the program's shared state.
    void setGLProgram(GLProgram* program);
    GLProgram* getGLProgram() const;

    void setOpacityModifyRGB(bool modify) override { _opacityModifyRGB = modify; }
    bool isOpacityModifyRGB() const override { return _opacityModifyRGB; }

    // Quad in node space, colours as last drawn.
    const V3F_C4B_T2F_Quad& getQuad() const { return _quad; }
    const Vec2& getOffsetPosition() const { return _offsetPosition; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    Sprite();
    // Texture change without touching the rectangle; updates the default blend function.
    void setTextureKeepRect(Texture2D* texture);
    void updateBlendFunc();
    void updateQuad();
    void updateColor();

    RefPtr<Texture2D> _texture;
    Rect _rect;
    bool _rectRotated = false;
    Vec2 _offsetPosition;
    Vec2 _unflippedOffsetPositionFromCenter;
    bool _flippedX = false, _flippedY = false;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    bool _opacityModifyRGB = true;
    V3F_C4B_T2F_Quad _quad;
};

} // namespace engine
