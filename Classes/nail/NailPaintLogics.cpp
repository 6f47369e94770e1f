/*
 * Turns touches into strokes on SmearNode canvases. Touch-down sets what the stroke will use,
 * touch-move draws from the previous point to the current one, and in both the base handler runs
 * first. NailLogic_1 lets the canvas draw with a brush or, in powder mode, stamps a sprite into
 * it; the removers pass their brush with paint value 1 where the polish uses 0. A logic without a
 * canvas does nothing beyond the base handling.
 */
#include "nail/NailPaintLogics.h"

#include "Component/runtimeLibs/tool_core/Tool.h"
#include "Component/runtimeLibs/tool_core/ToolManager.h"

#include "engine/director/Director.h"
#include "engine/renderer/RenderTypes.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cstdlib>

using namespace engine;

RUNTIME_REGISTER(NailLogic_1)
RUNTIME_REGISTER(NailRemoverLogic_1)
RUNTIME_REGISTER(NailsRemoverLogic)

namespace {

// Gives an empty path while the logic has no data, and the callers pass that on to setPaint
// unchanged.
std::string brushOf(OperateLogic* logic) {
    return logic->getData() ? logic->getData()->brushPath : std::string();
}

float brushScale() {
    return ToolManager::getInstance()->getBrushScale();
}

} // namespace

NailLogic_1::~NailLogic_1() = default;

void NailLogic_1::setPowder(Sprite* powder) {
    _powder = powder;
}

void NailLogic_1::touchDown(const Vec2& position) {
    OperateLogic::touchDown(position);
    if (!_smearNode) return;
    // Powder takes precedence over a pattern and a pattern over the plain colour. In powder mode
    // the canvas keeps the target it had.
    if (_powderEnable) {
        if (_powder) _powder->setScale(brushScale());
    } else if (!_patternTarget.empty()) {
        // The pattern is read anew from its file at every touch-down.
        if (Sprite* target = _smearNode->getTarget())
            if (target->getTexture())
                Director::getInstance()->getTextureCache()->removeTexture(target->getTexture());
        // Must follow the removal above; otherwise a pattern already on the canvas would be found
        // again in the texture cache.
        _smearNode->setTarget(_patternTarget);
    } else {
        _smearNode->setTarget(_pureColor);
    }
    _smearNode->setPaint(brushOf(this), 0);
    _smearNode->setInterpolateValue(5);
    // Comes after setPaint because it scales and bakes the brush sprite that setPaint has just put
    // in place.
    updateBrushTexture();
}

void NailLogic_1::updateBrushTexture() {
    Sprite* brush = _smearNode ? _smearNode->getPaint() : nullptr;
    if (!brush) return;
    const float s = brushScale();
    const Size size = brush->getContentSize();
    // A 96 x 96 brush at scale 0.5 gives a 48 x 48 texture with the brush centred at (24, 24).
    // Fractions are cut off, and a side that falls to 0 leaves the unbaked brush in use.
    const int w = static_cast<int>(size.width * s), h = static_cast<int>(size.height * s);
    if (w <= 0 || h <= 0) return;
    RenderTexture* baked =
        RenderTexture::create(w, h, Texture2D::PixelFormat::RGBA8888, gl::DEPTH24_STENCIL8);
    if (!baked) return;
    brush->setScale(s);
    brush->setPosition(Vec2(w / 2.0f, h / 2.0f));
    baked->beginWithClear(0, 0, 0, 0);
    brush->visit();
    baked->end();
    // Flushes the queued drawing now, so the texture is filled before a stroke uses it.
    Director::getInstance()->getRenderer()->render();
    Texture2D* texture = baked->getSprite()->getTexture();
    texture->setAntiAliasTexParameters();
    // The scale is now part of the baked pixels, so the sprite goes back to its natural size.
    brush->setScale(1.0f);
    _smearNode->setPaint(texture, 0);
}

void NailLogic_1::touchMove(const Vec2& previous, const Vec2& current) {
    OperateLogic::touchMove(previous, current);
    if (_powderEnable)
        powderDraw(previous, current);
    else if (_smearNode)
        _smearNode->draw(previous, current);
}

// The spacing is half the powder's drawn width: a 40 pixel sprite at scale 0.5 is stamped every 10
// pixels.
void NailLogic_1::powderDraw(const Vec2& previous, const Vec2& current) {
    if (!_powder || !_smearNode) return;
    // A powder narrower than two pixels still steps one pixel at a time, so the stroke ends.
    const int step =
        std::max(1, static_cast<int>(_powder->getContentSize().width * 0.5f * _powder->getScaleX()));
    Sprite* canvasSprite = _smearNode->getSprite();
    if (!canvasSprite) return;
    const Size area = canvasSprite->getContentSize();
    for (const Vec2& point : smearMath::interpolate(previous, current, static_cast<float>(step))) {
        const Vec2 local = canvasSprite->convertToNodeSpace(point);
        // Points outside are skipped one by one, so a stroke can leave the canvas and come back; a
        // point exactly on the edge still counts as inside.
        if (local.x < 0 || local.y < 0 || local.x > area.width || local.y > area.height) continue;
        _powder->setRotation(static_cast<float>(lrand48() % 360));
        _powder->setPosition(local);
        _smearNode->updateDrawStatus(local);
        _smearNode->begin();
        _powder->visit();
        _smearNode->end();
        // One sprite serves for all stamps, so each stamp is drawn before the next one moves and
        // turns it.
        Director::getInstance()->getRenderer()->render();
    }
}

void NailRemoverLogic_1::touchDown(const Vec2& position) {
    OperateLogic::touchDown(position);
    if (!_smearNode) return;
    _smearNode->setPaint(brushOf(this), 1);
    // The remover scales the brush sprite directly and bakes no texture.
    if (Sprite* brush = _smearNode->getPaint()) brush->setScale(brushScale());
}

void NailRemoverLogic_1::touchMove(const Vec2& previous, const Vec2& current) {
    OperateLogic::touchMove(previous, current);
    if (_smearNode) _smearNode->draw(previous, current);
}

void NailsRemoverLogic::addSmearNode(SmearNode* node) {
    // A canvas listed twice would get the same stroke twice; null is left out because the touch
    // handlers call the nodes without a check.
    if (node && std::find(_smearNodes.begin(), _smearNodes.end(), node) == _smearNodes.end())
        _smearNodes.push_back(node);
}

void NailsRemoverLogic::touchDown(const Vec2& position) {
    OperateLogic::touchDown(position);
    for (SmearNode* node : _smearNodes) {
        node->setPaint(brushOf(this), 1);
        node->setInterpolateValue(5);
    }
}

void NailsRemoverLogic::touchMove(const Vec2& previous, const Vec2& current) {
    OperateLogic::touchMove(previous, current);
    for (SmearNode* node : _smearNodes)
        node->draw(previous, current);
}
