/*
 * Grows foam bubbles where a finger passes over the opaque part of a model's bone skin, and tests
 * which bubbles a wiping tool touches. A data refresh takes the skin's world box and a pixel copy
 * of its picture. Each move then checks the previous finger position against both before a bubble
 * is made. Without a successful refresh there are no pixels, so no point hits. The wiping classes
 * differ in the shape they test around the tool's position.
 */
#include "Component/runtimeLibs/tool_effect/FoamLogics.h"

#include "Component/runtimeLibs/tool_core/Tool.h"
#include "Component/runtimeLibs/tool_effect/LogicSupport.h"

#include "engine/actions/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/director/Director.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"

#include <cmath>
#include <cstdlib>

using namespace engine;
using namespace logicfx;

namespace {

Scheduler* scheduler() {
    return Director::getInstance()->getScheduler();
}

std::string boneNameOf(OperateLogic* logic) {
    return logic->getData() ? logic->getData()->boneName : std::string();
}

} // namespace

// ---- shared bubble removal ----

namespace logicfx {

void sweepBubbles(Vector<Node*>& bubbles, int most, float seconds, const std::function<bool(Node*)>& hit) {
    int removed = 0;
    // The index stays put after a removal, because the next bubble slides into the freed place.
    // The limit counts removed bubbles, not tested ones.
    for (size_t i = 0; i < bubbles.size() && removed < most;) {
        Node* bubble = bubbles.at(i);
        if (!hit(bubble)) {
            ++i;
            continue;
        }
        // The shrink starts while the list still holds the bubble. Once erased, the bubble cannot
        // be hit by a later sweep while it shrinks and removes itself.
        bubble->runAction(Sequence::create(ScaleTo::create(seconds, 0.1f), RemoveSelf::create()));
        bubbles.erase(i);
        ++removed;
    }
}

Rect bubbleRect(Node* bubble) {
    const Vec2 origin = bubble->convertToWorldSpace(bubble->getAnchorPointInPoints());
    // This is the unscaled size, so a bubble still growing from 0.1 already counts at its full
    // size.
    const Size size = bubble->getContentSize();
    return Rect(origin.x, origin.y, size.width, size.height);
}

void takeOver(Vector<Node*>& into, const Vector<Node*>& nodes) {
    for (Node* node : nodes)
        if (node && !into.contains(node)) into.pushBack(node);
}

} // namespace logicfx

// ---- Logic_3 ----

Logic_3::~Logic_3() = default;

bool Logic_3::init() {
    _canCreate = true;
    return OperateLogic::init();
}

Bone* Logic_3::foamBone() {
    // Besides finding the bone, this stores the bubble picture and the armature for later use. It
    // reads _bean without a check, so callers must test it first.
    _bubbleImage = _bean->targetPath;
    _armature = armatureOf(this, false);
    if (!_armature) return nullptr;
    Bone* bone = boneOf(_armature, _bean->boneName);
    // The bone name comes from the tool table and the bone from the model file: a mismatch is bad data.
    if (!bone)
        engine::logMessage(engine::LogLevel::Error, "logic", "操作逻辑的中的骨骼名称有误: %s",
                           _bean->boneName.c_str());
    return bone;
}

void Logic_3::dataRefresh() {
    OperateLogic::dataRefresh();
    if (!_bean) return;
    Sprite* skin = skinOf(foamBone());
    if (!skin) return;
    _hitRect = worldBox(skin);
    readSpritePixels(skin);
}

void Logic_3::readPixels(Node* drawable, int w, int h) {
    // The old result is dropped first, so a failure further down leaves no pixels and isInRect
    // answers false.
    _pixels = nullptr;
    _pixelsWide = _pixelsHigh = 0;
    if (w <= 0 || h <= 0) return;
    RenderTexture* target = RenderTexture::create(w, h, Texture2D::PixelFormat::RGBA8888);
    if (!target) return;
    // With anchor and position at the corner, the picture fills the target from its origin instead
    // of being cut off.
    drawable->setAnchorPoint(Vec2(0, 0));
    drawable->setPosition(Vec2(0, 0));
    target->beginWithClear(0, 0, 0, 0);
    drawable->visit();
    target->end();
    // Visiting only queues the draw commands. They must be rendered before the image is read back,
    // or the picture would be missing from it.
    Director::getInstance()->getRenderer()->render();
    // The new image arrives with a reference owned by the caller, so it is adopted rather than
    // retained again.
    _pixels = RefPtr<Image>::adopt(target->newImage(true));
    if (!_pixels) return;
    _pixelsWide = w;
    _pixelsHigh = h;
}

void Logic_3::readSpritePixels(Sprite* sprite) {
    Texture2D* texture = sprite ? sprite->getTexture() : nullptr;
    if (!texture) return;
    // A copy is drawn because readPixels changes anchor and position, which would displace the
    // sprite in the model.
    Sprite* copy = Sprite::createWithTexture(texture);
    if (!copy) return;
    readPixels(copy, static_cast<int>(texture->getPixelsWide()), static_cast<int>(texture->getPixelsHigh()));
}

bool Logic_3::isInRect(const Vec2& point) const {
    if (!_pixels || !_hitRect.containsPoint(point)) return false;
    const long x = static_cast<long>(point.x - _hitRect.getMinX());
    // Image rows run from the top while world y runs upwards, hence the flip. For a 64 by 64 box
    // at (100, 200), the point (110, 210) gives x = 10 and y = 54. A point on the bottom edge
    // gives 64 and is rejected below.
    const long y = static_cast<long>(_pixelsHigh - (point.y - _hitRect.getMinY()));
    if (x < 0 || y < 0 || x >= _pixelsWide || y >= _pixelsHigh) return false;
    // The offset below uses _pixelsWide as the row length, so an image of another size would be
    // read at the wrong place or past its end.
    if (_pixels->getWidth() != _pixelsWide || _pixels->getHeight() != _pixelsHigh) return false;
    // There are four bytes per pixel and the fourth is alpha: x = 10, y = 54 at width 64 reads
    // byte 13867. Any value above 0 counts as a hit.
    return _pixels->getData()[(static_cast<size_t>(y) * _pixelsWide + x) * 4 + 3] != 0;
}

void Logic_3::touchMove(const Vec2& previous, const Vec2& current) {
    OperateLogic::touchMove(previous, current);
    if (isInRect(previous)) createBubbles(previous);
}

void Logic_3::createBubbles(const Vec2& point) {
    if (!_canCreate || !_node) return;
    _canCreate = false;
    Sprite* bubble = Sprite::create(_bubbleImage);
    if (!bubble) {
        // The gate is opened again here because no timer has been started; otherwise one failed
        // picture would block all later bubbles.
        _canCreate = true;
        return;
    }
    bubble->setPosition(point);
    _node->addChild(bubble);
    bubble->setScale(0.1f);
    bubble->runAction(ScaleTo::create(0.3f, 1.0f));
    addResult(bubble);
    // A single call after 0.02 s reopens the gate, which limits this to about 50 bubbles a second
    // however often the finger moves.
    scheduler()->schedule(&Logic_3::canCreateBubbles, this, 0.02f, 0, 0.0f, false);
}

void Logic_3::canCreateBubbles(float) {
    _canCreate = true;
}

void Logic_3::touchEnd(const Vec2& position) {
    OperateLogic::touchEnd(position);
    post("logic_done", _tool, boneNameOf(this));
}

void Logic_3::clearResults() {
    fadeAwayAll(_results, 0.3f);
}

bool Logic_3::addRandomBubble(const Vec2& point) {
    if (!_node) return false;
    Sprite* bubble = Sprite::create(_bubbleImage);
    if (!bubble) return false;
    bubble->setPosition(point);
    // The order -1 draws the bubble behind the node's children of order 0.
    _node->addChild(bubble, -1);
    bubble->setScale(0.1f);
    // The final scale runs from 0.5 to 1.4 in steps of 0.1: a remainder of 7 gives 1.2.
    const float size = 0.5f + static_cast<float>(lrand48() % 10) / 10.0f;
    bubble->runAction(ScaleTo::create(0.1f, size));
    addResult(bubble);
    return true;
}

// ---- Logic_1_ext / Logic_5_ext ----

void Logic_3::refreshFromFrame(bool setupScale) {
    // The base version is called directly, passing over Logic_3::dataRefresh, which would read the
    // whole texture. Here only the sprite's own frame is read, which matters when the texture
    // holds several pictures.
    OperateLogic::dataRefresh();
    if (!_bean) return;
    Bone* bone = foamBone();
    auto* sprite = bone ? dynamic_cast<Sprite*>(bone->getDisplayRenderNode()) : nullptr;
    if (!sprite) return;
    const BoneData* data = bone->getBoneData();
    const float sx = setupScale && data ? data->scaleX : 1.0f;
    const float sy = setupScale && data ? data->scaleY : 1.0f;
    const Rect box = worldBox(sprite);
    // The box and the copy drawn below take the same scale, so their pixels match: a box of 100 by
    // 50 at scale 0.5 becomes 50 by 25.
    _hitRect = Rect(box.origin.x, box.origin.y, box.size.width * sx, box.size.height * sy);
    if (!sprite->getSpriteFrame()) return;
    Sprite* copy = Sprite::createWithSpriteFrame(sprite->getSpriteFrame());
    if (!copy) return;
    copy->setScale(sx, sy);
    readPixels(copy, static_cast<int>(_hitRect.size.width), static_cast<int>(_hitRect.size.height));
}

void Logic_1_ext::dataRefresh() {
    refreshFromFrame(true);
}

void Logic_1_ext::createBubbles(const Vec2& point) {
    // A call at exactly 150 results still adds one more. There is no time gate here, so each hit
    // of a move can make a bubble.
    if (_results.size() > 150) return;
    addRandomBubble(point);
}

void Logic_5_ext::dataRefresh() {
    refreshFromFrame(false);
}

void Logic_5_ext::createBubbles(const Vec2& point) {
    addRandomBubble(point);
}

// ---- the wipers ----

bool Logic_4::isCrossRect(Node* node, const Vec2& p) const {
    const Rect rect = bubbleRect(node);
    for (int i = 0; i < 20; ++i) {
        // The 20 samples lie on a 45 degree line that ends at p. For p = (200, 300) they run from
        // (10, 110) to (200, 300), 10 apart in x.
        const float x = static_cast<float>(i + 1) / 20.0f * p.x;
        if (rect.containsPoint(Vec2(x, x + p.y - p.x))) return true;
    }
    return false;
}

bool Logic_2_ext::isCrossRect(Node* node, const Vec2& p) const {
    const Rect rect = bubbleRect(node);
    // Two rays leave p, one down to the left and one almost straight down. Each has 40 points 8
    // apart, reaching 312. At i = 10 they are about (-57, -57) and (14, -79) away from p.
    const double a = -135.0 * M_PI / 180.0, b = -80.0 * M_PI / 180.0;
    for (int i = 0; i < 40; ++i) {
        const double d = 8.0 * i;
        const Vec2 left(static_cast<float>(p.x + d * std::cos(a)), static_cast<float>(p.y + d * std::sin(a)));
        const Vec2 down(static_cast<float>(p.x + d * std::cos(b)), static_cast<float>(p.y + d * std::sin(b)));
        if (rect.containsPoint(left) || rect.containsPoint(down)) return true;
    }
    return false;
}

void Logic_2_ext::clearResults() {
    BubbleWiper<Logic_2>::clearResults();
    wipeCanvas(_canvas.get());
}

bool Logic_VerticallyErase::isCrossRect(Node* node, const Vec2& p) const {
    const float w = _tool && _tool->getUseSprite() ? _tool->getUseSprite()->getContentSize().width : 0;
    // The band hangs 300 below p and is as wide as the use sprite: p = (200, 500) with width 80
    // covers x 160 to 240 and y 200 to 500. Only the bubble's anchor point is tested, not its box.
    const Rect band(p.x - w / 2, p.y - 300, w, 300);
    return band.containsPoint(node->convertToWorldSpace(node->getAnchorPointInPoints()));
}
