/*
 * Turns a rectangle of a texture into one coloured quad and hands it to the renderer. The create
 * functions lead to an init, and those that succeed end in the init that takes a texture and a
 * rectangle; setters later change the same state. Texture, rectangle, content size, frame offset
 * and flips are the inputs from which updateQuad rebuilds positions and texture coordinates, so a
 * change to one of them must be followed by that call. Colours are filled in separately, at draw
 * time.
 */
#include "engine/scene/Sprite.h"

#include "engine/scene/UiTrace.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

// Defined here because the header only forward declares Texture2D, and the RefPtr member needs the
// full type to release it.
Sprite::Sprite() = default;

Sprite::~Sprite() = default;

// Supplies a whole function body: init runs on the new object, success hands it to the autorelease
// pool, and failure deletes it and returns null. The last return has no semicolon because each use
// adds one.
#define SPRITE_CREATE(call)                                                                                  \
    auto* s = new (std::nothrow) Sprite();                                                                   \
    if (s && s->call) {                                                                                      \
        s->autorelease();                                                                                    \
        return s;                                                                                            \
    }                                                                                                        \
    delete s;                                                                                                \
    return nullptr

Sprite* Sprite::create() {
    SPRITE_CREATE(init());
}
Sprite* Sprite::create(const std::string& filename) {
    SPRITE_CREATE(initWithFile(filename));
}
Sprite* Sprite::create(const std::string& filename, const Rect& rect) {
    SPRITE_CREATE(initWithFile(filename, rect));
}
Sprite* Sprite::createWithTexture(Texture2D* texture) {
    SPRITE_CREATE(initWithTexture(texture));
}
Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    SPRITE_CREATE(initWithTexture(texture, rect, rotated));
}
Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    SPRITE_CREATE(initWithSpriteFrame(frame));
}
Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    SPRITE_CREATE(initWithSpriteFrameName(name));
}

#undef SPRITE_CREATE

bool Sprite::init() {
    // Relies on the overload with a rectangle accepting a null texture; the one taking just a
    // texture refuses null.
    return initWithTexture(nullptr, Rect::ZERO, false);
}

bool Sprite::initWithFile(const std::string& filename) {
    if (filename.empty()) {
        logMessage(LogLevel::Warn, "sprite", "sprite from an empty file name");
        return false;
    }
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(filename);
    if (!texture) return false;
    return initWithTexture(texture);
}

bool Sprite::initWithFile(const std::string& filename, const Rect& rect) {
    if (filename.empty()) return false;
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(filename);
    if (!texture) return false;
    return initWithTexture(texture, rect, false);
}

bool Sprite::initWithTexture(Texture2D* texture) {
    if (!texture) return false;
    return initWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()), false);
}

// The common end of every init. Flips and offset are reset before the rectangle is set, because
// setting it rebuilds the quad from them. The texture comes first for the same reason: its pixel
// size divides the texture coordinates.
bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    _flippedX = _flippedY = false;
    _offsetPosition = Vec2::ZERO;
    _unflippedOffsetPositionFromCenter = Vec2::ZERO;
    // A program state chosen before a repeated init is kept.
    if (!_glProgramState)
        setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(
            GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
    setTextureKeepRect(texture);
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return false;
    // This first pass sizes the sprite to the trimmed rectangle. setSpriteFrame below then applies
    // the frame's offset and original size, which gives the final quad.
    if (!initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated())) return false;
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) {
        logMessage(LogLevel::Warn, "sprite", "no sprite frame named \"%s\"", name.c_str());
        return false;
    }
    return initWithSpriteFrame(frame);
}

// ---- texture ----

void Sprite::updateBlendFunc() {
    // Premultiplied texels already carry their alpha, so the vertex colour must be scaled by
    // opacity too, and the two settings change together. They are overwritten whenever a texture
    // is set, even the same one, so a custom blend function has to be set after the texture.
    if (!_texture || !_texture->hasPremultipliedAlpha()) {
        _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
        _opacityModifyRGB = false;
    } else {
        _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
        _opacityModifyRGB = true;
    }
}

void Sprite::setTextureKeepRect(Texture2D* texture) {
    if (texture != _texture) {
        _texture = texture;
    }
    updateBlendFunc();
}

void Sprite::setTexture(const std::string& filename) {
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(filename);
    if (!texture) {
        logMessage(LogLevel::Warn, "sprite", "setTexture: \"%s\" does not load; the sprite keeps its picture",
                   filename.c_str());
        return;
    }
    setTexture(texture);
}

void Sprite::setTexture(Texture2D* texture) {
    setTextureKeepRect(texture);
    if (texture) {
        // An offset left from an earlier trimmed frame would shift the full image off centre.
        _unflippedOffsetPositionFromCenter = Vec2::ZERO;
        setTextureRect(Rect(Vec2::ZERO, texture->getContentSize()), false, texture->getContentSize());
    } else {
        // The rectangle and content size stay; the quad still needs new texture coordinates for
        // drawing without a texture.
        updateQuad();
    }
}

void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    _rectRotated = rotated;
    _rect = rect;
    // Must come before updateQuad, which centres the rectangle inside the content size.
    setContentSize(untrimmedSize);
    updateQuad();
}

// Places the trimmed rectangle inside the untrimmed size. With content 100x80, a rectangle of
// 60x40 and offset (5, -10), the corner is at (5 + 20, -10 + 20) = (25, 10) and the quad covers x
// 25 to 85 and y 10 to 50. Flipping in x negates the 5, giving x 15 to 75, the mirror image within
// the 100 width.
void Sprite::updateQuad() {
    Vec2 rel = _unflippedOffsetPositionFromCenter;
    if (_flippedX) rel.x = -rel.x;
    if (_flippedY) rel.y = -rel.y;
    _offsetPosition.x = rel.x + (_contentSize.width - _rect.size.width) / 2;
    _offsetPosition.y = rel.y + (_contentSize.height - _rect.size.height) / 2;

    float x1 = _offsetPosition.x, y1 = _offsetPosition.y;
    float x2 = x1 + _rect.size.width, y2 = y1 + _rect.size.height;
    _quad.bl.vertices = Vec3(x1, y1, 0);
    _quad.br.vertices = Vec3(x2, y1, 0);
    _quad.tl.vertices = Vec3(x1, y2, 0);
    _quad.tr.vertices = Vec3(x2, y2, 0);

    // Stays 1 when the texture reports no pixels, which avoids a division by zero.
    float w = 1, h = 1;
    if (_texture && _texture->getPixelsWide() > 0 && _texture->getPixelsHigh() > 0) {
        w = static_cast<float>(_texture->getPixelsWide());
        h = static_cast<float>(_texture->getPixelsHigh());
    }
    if (!_texture) {
        // All corners share one point, so no coordinates of a former texture remain.
        _quad.bl.texCoords = _quad.br.texCoords = _quad.tl.texCoords = _quad.tr.texCoords = Tex2F{0.5f, 0.5f};
        return;
    }
    // A rotated rectangle keeps its upright size but lies on its side in the texture, height along
    // x and width along y. In a 100x100 texture, origin (10, 20) and size 30x50 span u 0.1 to 0.6
    // and v 0.2 to 0.5. The sprite's top edge samples u = 0.6, and its left edge v = 0.2. A
    // horizontal flip therefore swaps the v values and a vertical flip the u values.
    if (_rectRotated) {
        float left = _rect.origin.x / w, right = (_rect.origin.x + _rect.size.height) / w;
        float top = _rect.origin.y / h, bottom = (_rect.origin.y + _rect.size.width) / h;
        if (_flippedX) std::swap(top, bottom);
        if (_flippedY) std::swap(left, right);
        _quad.bl.texCoords = Tex2F{left, top};
        _quad.br.texCoords = Tex2F{left, bottom};
        _quad.tl.texCoords = Tex2F{right, top};
        _quad.tr.texCoords = Tex2F{right, bottom};
    } else {
        // Image rows run from the top, so the quad's bottom corners take the larger v.
        float left = _rect.origin.x / w, right = (_rect.origin.x + _rect.size.width) / w;
        float top = _rect.origin.y / h, bottom = (_rect.origin.y + _rect.size.height) / h;
        if (_flippedX) std::swap(left, right);
        if (_flippedY) std::swap(top, bottom);
        _quad.bl.texCoords = Tex2F{left, bottom};
        _quad.br.texCoords = Tex2F{right, bottom};
        _quad.tl.texCoords = Tex2F{left, top};
        _quad.tr.texCoords = Tex2F{right, top};
    }
}

void Sprite::updateColor() {
    // Starts from the displayed colour each time, so repeated draws do not darken the sprite
    // further. With opacity 128 a red of 200 becomes 200 * 128 / 255 = 100.
    Color4B c(_displayedColor, _displayedOpacity);
    if (_opacityModifyRGB) {
        c.r = static_cast<uint8_t>(c.r * _displayedOpacity / 255);
        c.g = static_cast<uint8_t>(c.g * _displayedOpacity / 255);
        c.b = static_cast<uint8_t>(c.b * _displayedOpacity / 255);
    }
    _quad.bl.colors = _quad.br.colors = _quad.tl.colors = _quad.tr.colors = c;
}

// ---- frames ----

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    // Set before the rectangle, since setTextureRect rebuilds the quad from this offset.
    _unflippedOffsetPositionFromCenter = frame->getOffset();
    setTextureKeepRect(frame->getTexture());
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) {
        logMessage(LogLevel::Warn, "sprite", "no sprite frame named \"%s\"", name.c_str());
        return;
    }
    setSpriteFrame(frame);
}

// The content size goes in as the original size, so handing the result to setSpriteFrame restores
// the same placement. Flips are not part of a frame.
SpriteFrame* Sprite::getSpriteFrame() const {
    return SpriteFrame::createWithTexture(_texture, _rect, _rectRotated, _unflippedOffsetPositionFromCenter,
                                          _contentSize);
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    // Offset, rotation and original size are not compared; two frames with the same texture and
    // rectangle both count as displayed.
    return frame && frame->getTexture() == _texture && frame->getRect() == _rect;
}

void Sprite::setFlippedX(bool flipped) {
    if (_flippedX == flipped) return;
    _flippedX = flipped;
    updateQuad();
}

void Sprite::setFlippedY(bool flipped) {
    if (_flippedY == flipped) return;
    _flippedY = flipped;
    updateQuad();
}

void Sprite::setGLProgram(GLProgram* program) {
    // A null program is ignored and the current one stays.
    if (program) setGLProgramState(GLProgramState::getOrCreateWithGLProgram(program));
}

GLProgram* Sprite::getGLProgram() const {
    return _glProgramState ? _glProgramState->getGLProgram() : nullptr;
}

// ---- drawing ----

void Sprite::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    // Runs before the size test, so sprites with an empty rectangle are traced as well.
    if (uiTraceOn()) traceDrawnText(this);
    if (_rect.size.width <= 0 || _rect.size.height <= 0) return;
    // Tries the default program again if none is set by now; without one nothing is queued.
    if (!_glProgramState) {
        setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(
            GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
        if (!_glProgramState) return;
    }
    // Colour and opacity changes do not touch the quad when they are made; they reach it here,
    // just before it is queued.
    updateColor();
    RenderMaterial material;
    material.texture = _texture;
    material.programState = _glProgramState;
    material.blend = _blendFunc;
    // The vertices stay in node space and the transform travels beside them, so moving the node
    // needs no rebuild of the quad.
    renderer->addQuads(material, &_quad, 1, transform, _globalZOrder);
}

} // namespace engine
