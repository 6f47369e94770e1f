/*
 * Stamps a brush onto a canvas wherever a second picture shows a chosen key colour, and keeps that
 * picture decoded so a touch point can be turned into its colour. Creation loads the target, runs
 * the base set-up, then attaches the segment picture. The setters draw nothing: they store
 * uniforms on the brush's program state, which the fragment program reads at a later stamp.
 */
#include "Component/smearnode/SmearSegment.h"

#include "Component/smearnode/support/GLProgramUtility.h"

#include "engine/base/Log.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Sprite.h"

#include <GLES2/gl2.h>

#include <new>

using namespace engine;

SmearSegment* SmearSegment::createWithSegment(const std::string& segmentPath, const std::string& targetPath) {
    auto* canvas = new (std::nothrow) SmearSegment();
    if (canvas && canvas->initWithSegment(segmentPath, targetPath)) {
        canvas->autorelease();
        return canvas;
    }
    delete canvas;
    return nullptr;
}

SmearSegment::~SmearSegment() = default;

bool SmearSegment::initWithSegment(const std::string& segmentPath, const std::string& targetPath) {
    Sprite* target = Sprite::create(targetPath);
    if (!target) {
        logMessage(LogLevel::Warn, "SmearSegment", "target picture missing: %s", targetPath.c_str());
        return false;
    }
    if (!SmearNode::init(target, Sprite::create())) return false;
    // Comes after the base init because it reads _target and binds on _brush. A segment picture
    // that does not load is logged, and creation still succeeds.
    setSegment(segmentPath);
    return true;
}

void SmearSegment::initShader() {
    installProgram(smearShaders::kSmearSegmentShaderName, smearShaders::smearSegment_frag);
}

void SmearSegment::setSegment(const std::string& path) {
    _segmentSprite = nullptr;
    if (Sprite* sprite = Sprite::create(path)) {
        const Size& target = _target->getContentSize();
        sprite->setPosition(target.width / 2, target.height / 2);
        _segmentSprite = sprite;
        bindSegmentTexture();
    }
    // Dropped before loading, so after a failed load getPixelColor returns (0, 0, 0, 0) and not
    // the previous picture's colours.
    _segmentImage = nullptr;
    auto image = RefPtr<Image>::adopt(new Image());
    if (image->initWithImageFile(path))
        _segmentImage = image;
    else
        logMessage(LogLevel::Warn, "SmearSegment", "segment picture missing: %s", path.c_str());
}

void SmearSegment::setSegment(Sprite* sprite) {
    if (sprite == _segmentSprite) return;
    _segmentSprite = sprite;
    bindSegmentTexture();
}

void SmearSegment::bindSegmentTexture() {
    if (!_segmentSprite) return;
    if (Texture2D* texture = _segmentSprite->getTexture()) {
        Texture2D::TexParams params;
        // The program matches the key colour within 1/255. Linear filtering would mix neighbouring
        // regions at their border, say red 200 and 100 into 150, and match neither key.
        params.minFilter = GL_NEAREST;
        params.magFilter = GL_NEAREST;
        params.wrapS = GL_CLAMP_TO_EDGE;
        params.wrapT = GL_CLAMP_TO_EDGE;
        texture->setTexParameters(params);
        GLProgramUtility::bindUniformTexture(_brush, "s_texture_segment", texture);
    }
    const Size& size = _segmentSprite->getContentSize();
    GLProgramUtility::bindUniformVec2(_brush, "v_texSize_segment", Vec2(size.width, size.height));
}

void SmearSegment::setSegmentColor(const Color4F& color) {
    bindSegmentColor(color);
}

// The program multiplies the key by the segment texel's alpha before comparing, so pass it
// unpremultiplied; its own alpha is not read.
void SmearSegment::bindSegmentColor(const Color4F& color) {
    GLProgramUtility::bindUniformVec4(_brush, "v_color_segment", Vec4(color.r, color.g, color.b, color.a));
}

void SmearSegment::setTargetColor(const Color4F& color) {
    GLProgramUtility::bindUniformVec4(_brush, "v_color_target", Vec4(color.r, color.g, color.b, color.a));
    GLProgramUtility::bindUniformInt(_brush, "b_color_enable", 1);
}

void SmearSegment::setTargetColor(const Color4B& color) {
    setTargetColor(Color4F(color));
}

void SmearSegment::setTarget(Texture2D* texture) {
    SmearNode::setTarget(texture);
    // Left at 1 by an earlier setTargetColor, the flag would keep stamps painting the flat colour
    // instead of the picture.
    GLProgramUtility::bindUniformInt(_brush, "b_color_enable", 0);
}

void SmearSegment::onEnter() {
    SmearNode::onEnter();
}

void SmearSegment::onExit() {
    SmearNode::onExit();
}

Color4F SmearSegment::getPixelColor(const Vec2& point) const {
    const Color4F none(0, 0, 0, 0);
    if (!_segmentImage || !_segmentImage->getData()) return none;
    Vec2 l = _sprite->convertToNodeSpace(point);
    int width = _segmentImage->getWidth();
    int height = _segmentImage->getHeight();
    // Tested before the casts, which cut towards zero: x = -0.4 would otherwise become column 0.
    if (l.x < 0 || l.y <= 0) return none;
    int column = static_cast<int>(l.x);
    // Node space counts up from the bottom, image rows down from the top. With height 100, y =
    // 30.5 gives row 69.
    int row = static_cast<int>(static_cast<float>(height) - l.y);
    // Rows count from the top; a point off the picture (its lower edge included) reads nothing.
    if (column >= width || row < 0 || row >= height) return none;
    size_t offset = (static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(column)) * 4;
    // The offset assumes four bytes per pixel; shorter data yields no colour instead of a read
    // past its end.
    if (offset + 4 > _segmentImage->getDataLen()) return none;
    const unsigned char* p = _segmentImage->getData() + offset;
    return Color4F(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
}
