/*
 * Fills a rectangle of the node's content size with one colour. Each create() runs an init that
 * ends in the three-argument initWithColor(), which sets colour, opacity, size and shader state.
 * draw() then rebuilds the quad from the displayed colour and current size, so changes to either
 * need no further call.
 */
#include "engine/scene/LayerColor.h"

#include "engine/director/Director.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Renderer.h"

namespace engine {

LayerColor* LayerColor::create() {
    auto* l = new (std::nothrow) LayerColor();
    if (l && l->init()) {
        l->autorelease();
        return l;
    }
    // Reached with null when allocation failed or with a layer whose init failed; delete accepts
    // both.
    delete l;
    return nullptr;
}

LayerColor* LayerColor::create(const Color4B& color) {
    auto* l = new (std::nothrow) LayerColor();
    if (l && l->initWithColor(color)) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* l = new (std::nothrow) LayerColor();
    if (l && l->initWithColor(color, width, height)) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

bool LayerColor::init() {
    // Zero alpha: the layer has a size but shows nothing until its opacity is raised.
    return initWithColor(Color4B(0, 0, 0, 0));
}

bool LayerColor::initWithColor(const Color4B& color) {
    Size s = Director::getInstance()->getWinSize();
    return initWithColor(color, s.width, s.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    // draw() reads the displayed values, so setting both pairs makes the colour right from the
    // first frame.
    _realColor = _displayedColor = Color3B(color.r, color.g, color.b);
    _realOpacity = _displayedOpacity = color.a;
    setContentSize(Size(width, height));
    setGLProgramState(
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
    return true;
}

void LayerColor::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    if (_contentSize.width <= 0 || _contentSize.height <= 0) return;
    if (!_glProgramState) {
        setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(
            GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
        if (!_glProgramState) return;
    }
    const uint8_t a = _displayedOpacity;
    // Premultiplies in int, so the product cannot overflow, and drops the fraction: red 200 at
    // alpha 128 gives 25600 / 255 = 100.
    Color4B c(static_cast<uint8_t>(_displayedColor.r * a / 255),
              static_cast<uint8_t>(_displayedColor.g * a / 255),
              static_cast<uint8_t>(_displayedColor.b * a / 255), a);
    float w = _contentSize.width, h = _contentSize.height;
    // All corners share one texture coordinate, so sampling cannot vary across the layer.
    _quad.bl = {Vec3(0, 0, 0), c, {0.5f, 0.5f}};
    _quad.br = {Vec3(w, 0, 0), c, {0.5f, 0.5f}};
    _quad.tl = {Vec3(0, h, 0), c, {0.5f, 0.5f}};
    _quad.tr = {Vec3(w, h, 0), c, {0.5f, 0.5f}};
    RenderMaterial m;
    m.programState = _glProgramState;
    m.blend = _blendFunc;
    renderer->addQuads(m, &_quad, 1, transform, _globalZOrder);
}

} // namespace engine
