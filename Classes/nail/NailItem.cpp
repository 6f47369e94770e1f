/*
 * Builds one nail as a stack of images and layers, lets it be painted and decorated, and renders
 * it into a picture. init() makes the node tree that the other methods rely on without checking,
 * except for the paint canvas, which may be missing. What lies under _clippingNode is cut to the
 * nail's outline, while _decorateLayer sits outside it and may stick out. updateNailShape() sets
 * the active rect that stickers and decorations receive when they are made. _stickerMap and
 * _decorateMap record the added sprites, and their sizes drive the stacking order.
 */
#include "nail/NailItem.h"

#include "Component/helper/AppHelper.h"
#include "widgets/NailDecoSprite.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/UserDefault.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"

#include <cstdio>
#include <new>

using engine::Vec2;

namespace {

constexpr const char* kPromptFile = "hand_1.csb";
constexpr const char* kPromptAnimation = "hand_smear_1";
// Height cut of the active rect, read at shape + 1.
constexpr int kShapeOffsets[] = {0, 0, 65, 40, 95, 120};
constexpr float kDecoMinScale = 0.5f;
constexpr float kDecoMaxScale = 2.0f;

// The result is in the node's own coordinates, which makes it the position for a child that should
// sit in the middle.
Vec2 centreOf(const engine::Node* node) {
    const engine::Size& size = node->getContentSize();
    return {size.width * 0.5f, size.height * 0.5f};
}

// Runs the queued draw commands at once instead of at the end of the frame, so a render target
// already holds its pixels when the caller goes on.
void renderNow() {
    engine::Director::getInstance()->getRenderer()->render();
}

// Draws the node into the current target as if it had no parent.
void visitAlone(engine::Node* node) {
    node->visit(engine::Director::getInstance()->getRenderer(), engine::Mat4::IDENTITY,
                engine::FLAGS_TRANSFORM_DIRTY);
}

// kShapeFolder is a printf pattern that takes the shape number. Within the folder,
// updateNailShape() uses part 1 as the top, 2 as the stencil and 3 as the bottom.
std::string shapeFile(int shape, int part) {
    char folder[96];
    std::snprintf(folder, sizeof folder, NailItem::kShapeFolder, shape);
    return std::string(folder) + "/" + std::to_string(part) + ".png";
}

} // namespace

NailItem* NailItem::create() {
    auto* nail = new (std::nothrow) NailItem();
    if (nail && nail->init()) {
        nail->autorelease();
        return nail;
    }
    delete nail;
    return nullptr;
}

NailItem::~NailItem() {
    // The children are removed first so that textures only they were using count as unused in the
    // sweep.
    removeAllChildrenWithCleanup(true);
    if (auto* cache = engine::Director::getInstance()->getTextureCache()) cache->removeUnusedTextures();
}

// The table starts at shape -1: shape 1 reads slot 2 and gives 65, shape 4 reads slot 5 and gives
// 120. A shape outside -1 to 4 gives 0.
float NailItem::shapeOffset(int shape) {
    const int slot = shape + 1;
    if (slot < 0 || slot >= static_cast<int>(std::size(kShapeOffsets))) return 0;
    return static_cast<float>(kShapeOffsets[slot]);
}

// Children of the clipping node with equal z order draw in the order they are added, so the
// sequence here is the look of the nail: bed, painted canvas, pattern, top, then stickers. Moving
// an addChild() call changes what covers what.
bool NailItem::init() {
    if (!engine::Layer::init()) return false;
    setAnchorPoint(Vec2(0, 0));
    setPosition(Vec2(0, 0));
    setIgnoreAnchorPointForPosition(false);

    _bottom = engine::Sprite::create(kDefaultBed);
    // An empty sprite stands in for a missing image, so the code below and the setters can use
    // _bottom without a null check.
    if (!_bottom) _bottom = engine::Sprite::create();
    const engine::Size bedSize = _bottom->getContentSize();
    _nailContainer =
        engine::LayerColor::create(engine::Color4B(255, 255, 0, 0), bedSize.width, bedSize.height);
    // The anchor is the middle of the lower edge, so the container's position tells where the
    // nail's base sits.
    _nailContainer->setAnchorPoint(Vec2(0.5f, 0));
    _nailContainer->setIgnoreAnchorPointForPosition(false);
    _nailContainer->setPosition(Vec2(300, 300));
    addChild(_nailContainer);

    _clippingNode = engine::ClippingNode::create();
    // With threshold 0 only stencil pixels that are not fully transparent let the content through,
    // so the clip follows the drawn outline and not the image's rectangle.
    _clippingNode->setAlphaThreshold(0);
    _clippingNode->setContentSize(bedSize);
    _clippingNode->setAnchorPoint(Vec2(0.5f, 0));
    _clippingNode->setIgnoreAnchorPointForPosition(false);
    // The clipping node has the container's size and the same kind of anchor, so half the width
    // and 0 make it cover the container exactly.
    _clippingNode->setPosition(Vec2(bedSize.width * 0.5f, 0));
    _nailContainer->addChild(_clippingNode);

    setClippingStencil(kDefaultBed, 1);

    _bottom->setPosition(centreOf(_clippingNode));
    _clippingNode->addChild(_bottom);

    engine::Sprite* target = engine::Sprite::create(kEmptyImage);
    engine::Sprite* brush = engine::Sprite::create(kCanvasBrush);
    // The canvas needs both sprites. If one is missing, _smearNode stays null and the nail works
    // without painting, which is why the smear methods test it.
    _smearNode = target && brush ? SmearNode::create(target, brush) : nullptr;
    if (_smearNode) {
        _smearNode->setAntiAliasingPaint(true);
        _smearNode->setName(kSmearName);
        _smearNode->setPosition(centreOf(_clippingNode));
        _smearNode->drawSelf();
        _clippingNode->addChild(_smearNode);
        _smearNode->getSprite()->getTexture()->setAntiAliasTexParameters();
        _smearNode->setPrecentEnable(true);
        _smearNode->setPercentDelegate([this](float fraction) {
            // The flag is set by a fraction above 0.4, so exactly 0.4 is not enough, and a later
            // lower fraction does not take it back.
            if (fraction > 0.4f) _nailCleanSuccess = true;
        });
    } else {
        engine::logMessage(engine::LogLevel::Warn, "NailItem", "The nail's canvas could not be made");
    }

    _pattern = engine::Sprite::create();
    _pattern->setPosition(centreOf(_clippingNode));
    _clippingNode->addChild(_pattern);

    _top = engine::Sprite::create(kDefaultTop);
    if (!_top) _top = engine::Sprite::create();
    _top->setPosition(centreOf(_clippingNode));
    _clippingNode->addChild(_top);

    _deco = engine::Sprite::create(kEmptyImage);
    if (!_deco) _deco = engine::Sprite::create();
    _deco->setPosition(centreOf(_clippingNode) - Vec2(0, 122));
    // z order 2 keeps this sprite above the sticker layer, although that layer is added later.
    _clippingNode->addChild(_deco, 2);

    const engine::Size clipSize = _clippingNode->getContentSize();
    _stickerLayer =
        engine::LayerColor::create(engine::Color4B(255, 0, 0, 0), clipSize.width, clipSize.height);
    _stickerLayer->setAnchorPoint(Vec2(0, 0));
    _stickerLayer->setPosition(Vec2(0, 0));
    _clippingNode->addChild(_stickerLayer);

    const engine::Size boxSize = _nailContainer->getContentSize();
    _decorateLayer = engine::LayerColor::create(engine::Color4B(255, 0, 0, 0), boxSize.width, boxSize.height);
    _decorateLayer->setAnchorPoint(Vec2(0, 0));
    _decorateLayer->setPosition(Vec2(0, 0));
    // Added to the container and not to the clipping node, so decorations are not cut at the
    // nail's edge.
    _nailContainer->addChild(_decorateLayer);
    return true;
}

// Shape and images

void NailItem::updateNailShape(int shape) {
    _nailIndex = shape;
    // The new bottom has to be in place before its bounding box is read further down, because the
    // active rect is taken from its size.
    setBottom(shapeFile(shape, 3));
    _pattern->setTexture(kEmptyImage);
    setClippingStencil(shapeFile(shape, 2), shape);
    setTop(shapeFile(shape, 1));
    _deco->setTexture(kEmptyImage);
    if (_smearNode) _smearNode->clearSelf();
    engine::Rect rect = _bottom->getBoundingBox();
    rect.origin = Vec2(0, 0);
    // The rect starts at the origin and loses height at the top: a bottom 500 high with shape 3
    // gives an active height of 405. Sprites already placed are not given the new rect here.
    rect.size.height -= shapeOffset(shape);
    _activeRect = rect;
}

void NailItem::setClippingStencil(const std::string& image, int) {
    engine::Sprite* stencil = engine::Sprite::create(image);
    if (!stencil) stencil = engine::Sprite::create();
    stencil->setPosition(centreOf(_clippingNode));
    // A stencil is not in the clipping node's child list, so a running one is told to leave by
    // hand before it is replaced.
    if (engine::Node* old = _clippingNode->getStencil(); old && old->isRunning()) old->onExit();
    _clippingNode->setStencil(stencil);
}

void NailItem::setBottom(const std::string& image) {
    _bottom->setTexture(image);
}

void NailItem::setTop(const std::string& image) {
    _top->setTexture(image);
}

void NailItem::setImageWithSparkle(engine::Sprite* sprite, const std::string& image) {
    sprite->setTexture(image);
    if (auto* sparkle = engine::ParticleSystemQuad::create(kSparkle)) {
        // Placed after the texture is set, so the centre is that of the new picture.
        sparkle->setPosition(centreOf(sprite));
        sprite->addChild(sparkle);
    }
}

void NailItem::setPattern(const std::string& image) {
    setImageWithSparkle(_pattern, image);
}

void NailItem::setDeco(const std::string& image) {
    setImageWithSparkle(_deco, image);
}

void NailItem::setSmearTarget(const std::string& image) {
    if (_smearNode) _smearNode->setTarget(image);
}

void NailItem::setSmearTarget(const engine::Color4B& colour) {
    if (_smearNode) _smearNode->setTarget(colour);
}

void NailItem::setSmearPaint(const std::string& image, SmearNode::PaintType type) {
    if (_smearNode) _smearNode->setPaint(image, type);
}

// Copies

void NailItem::copySmearNode(SmearNode* source) {
    if (!source || !_smearNode || source == _smearNode) return;
    // The source is drawn without its parent's transform, so its own position alone decides where
    // it lands. It is moved to the canvas centre for the drawing and put back after the commands
    // have run.
    const Vec2 kept = source->getPosition();
    source->setPosition(centreOf(_clippingNode));
    // The canvas is cleared to transparent first, so the copy replaces the old paint and does not
    // mix with it.
    _smearNode->beginWithClear(0, 0, 0, 0);
    visitAlone(source);
    _smearNode->end();
    renderNow();
    source->setPosition(kept);
}

void NailItem::copyPattern(engine::Sprite* sprite) {
    if (!sprite || sprite == _pattern) return;
    // The frame brings the region and size of the picture, which a texture set by pointer would
    // leave as they were.
    _pattern->setSpriteFrame(sprite->getSpriteFrame());
    _pattern->setTexture(sprite->getTexture());
    _pattern->setColor(sprite->getColor());
}

void NailItem::copyDeco(engine::Sprite* sprite) {
    if (!sprite || sprite == _deco) return;
    _deco->setSpriteFrame(sprite->getSpriteFrame());
    _deco->setTexture(sprite->getTexture());
    _deco->setColor(sprite->getColor());
}

void NailItem::copyDecoSprites(engine::LayerColor* layer, const engine::Vector<engine::Node*>& nodes) {
    // Keep the sources alive while this layer is emptied (they may be its own children).
    const engine::Vector<engine::Node*> sources = nodes;
    layer->removeAllChildrenWithCleanup(true);
    for (engine::Node* node : sources) {
        auto* source = dynamic_cast<NailDecoSprite*>(node);
        if (!source) continue;
        NailDecoSprite* copy = NailDecoSprite::create(source->getImagePath());
        if (!copy) continue;
        copy->setSpriteFrame(source->getSpriteFrame());
        copy->setAnchorPoint(source->getAnchorPoint());
        copy->setPosition(source->getPosition());
        copy->setScaleX(source->getScaleX());
        copy->setScaleY(source->getScaleY());
        copy->setRotation(source->getRotation());
        // The copy gets the active rect of this nail and not that of its source, because the two
        // nails may have different shapes.
        copy->setactiveRect(_activeRect);
        copy->outsideCallBack = [this](engine::Ref* sprite) {
            deleteNailDecoSprite(dynamic_cast<engine::Node*>(sprite));
        };
        copy->setMaxScale(kDecoMaxScale);
        copy->setMinScale(kDecoMinScale);
        copy->setTouchEnable(true);
        // The copies share z order 0, so they draw in the order of the given list.
        layer->addChild(copy, 0);
    }
}

void NailItem::copyStickers(const engine::Vector<engine::Node*>& nodes) {
    copyDecoSprites(_stickerLayer, nodes);
}

void NailItem::copyDecorates(const engine::Vector<engine::Node*>& nodes) {
    copyDecoSprites(_decorateLayer, nodes);
}

// Stickers and decorations

void NailItem::initDecoSprite(NailDecoSprite* sprite) {
    sprite->setactiveRect(_activeRect);
    // The callbacks hold a plain pointer to this nail, so a sprite set up here must not call them
    // after the nail is gone.
    sprite->outsideCallBack = [this](engine::Ref* ref) {
        deleteNailDecoSprite(dynamic_cast<engine::Node*>(ref));
    };
    sprite->selectCallBack = [this](engine::Ref* ref) {
        onNailDecoReordered(dynamic_cast<engine::Node*>(ref));
    };
    sprite->setMaxScale(kDecoMaxScale);
    sprite->setMinScale(kDecoMinScale);
    sprite->setTouchEnable(true);
}

void NailItem::addDecoSprite(engine::LayerColor* layer, std::map<NailDecoSprite*, std::string>& map,
                             const std::string& image) {
    NailDecoSprite* sprite = NailDecoSprite::create(image);
    if (!sprite) return;
    initDecoSprite(sprite);
    const engine::Size& size = layer->getContentSize();
    // The sprite starts 200 below the centre at 1.3 times its size, slides to the centre in 0.2
    // seconds and then settles to normal size with an elastic swing.
    sprite->setPosition(Vec2(size.width * 0.5f, size.height * 0.5f - 200));
    // The map size is read before the new sprite is entered, so the first three sprites get z
    // orders 0, 1 and 2 and the newest lies on top.
    layer->addChild(sprite, static_cast<int>(map.size()));
    sprite->setScale(1.3f);
    sprite->runAction(
        engine::Sequence::create(engine::MoveTo::create(0.2f, centreOf(layer)),
                                 engine::EaseElasticOut::create(engine::ScaleTo::create(1.5f, 1.0f), 0.3f)));
    map.emplace(sprite, image);
}

void NailItem::addSticker(const std::string& image) {
    addDecoSprite(_stickerLayer, _stickerMap, image);
}

void NailItem::addDecorate(const std::string& image) {
    addDecoSprite(_decorateLayer, _decorateMap, image);
}

void NailItem::deleteNailDecoSprite(engine::Node* node) {
    auto* sprite = dynamic_cast<NailDecoSprite*>(node);
    if (!sprite) return;
    sprite->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::ScaleBy::create(0.2f, 0.01f), engine::FadeIn::create(0.2f)),
        engine::RemoveSelf::create()));
    // The entry goes at once, while the node stays until its closing actions end, so the sprite no
    // longer counts for stacking. Erasing from both maps spares a check, since a missing key does
    // nothing.
    _stickerMap.erase(sprite);
    _decorateMap.erase(sprite);
}

// Closes the gap the sprite leaves and puts it above the rest. With z orders 0, 1, 2 and a count
// of 3, choosing the sprite at 0 moves the others to 0 and 1 and gives the chosen one 3.
void NailItem::bringToFront(engine::LayerColor* layer, NailDecoSprite* sprite, size_t count) {
    const int z = sprite->getLocalZOrder();
    for (engine::Node* child : layer->getChildren())
        if (dynamic_cast<NailDecoSprite*>(child) && child->getLocalZOrder() > z)
            layer->reorderChild(child, child->getLocalZOrder() - 1);
    layer->reorderChild(sprite, static_cast<int>(count));
}

void NailItem::onNailDecoReordered(engine::Node* node) {
    auto* sprite = dynamic_cast<NailDecoSprite*>(node);
    if (!sprite) return;
    // The map that knows the sprite tells which layer it belongs to; a sprite in neither map keeps
    // its place.
    if (_stickerMap.count(sprite))
        bringToFront(_stickerLayer, sprite, _stickerMap.size());
    else if (_decorateMap.count(sprite))
        bringToFront(_decorateLayer, sprite, _decorateMap.size());
}

void NailItem::setDecorateTouchEnable(bool enable) {
    // Walks the layers' children and not the maps, so sprites made by copyDecoSprites(), which are
    // not entered in the maps, are switched too.
    for (engine::LayerColor* layer : {_decorateLayer, _stickerLayer})
        for (engine::Node* child : layer->getChildren())
            if (auto* sprite = dynamic_cast<NailDecoSprite*>(child)) sprite->setTouchEnable(enable);
}

void NailItem::clearStickers() {
    _stickerLayer->removeAllChildrenWithCleanup(true);
    // The map's keys are plain pointers to the sprites just removed, so it has to be emptied
    // together with the layer.
    _stickerMap.clear();
}

void NailItem::clearDecorates() {
    _decorateLayer->removeAllChildrenWithCleanup(true);
    _decorateMap.clear();
}

// Picture

engine::RenderTexture* NailItem::renderNail() {
    const engine::Size& size = _nailContainer->getContentSize();
    // The target needs a stencil buffer, because the clipping node cuts the nail's outline with
    // it.
    engine::RenderTexture* rt =
        engine::RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height),
                                      engine::Texture2D::PixelFormat::RGBA8888, engine::gl::DEPTH24_STENCIL8);
    if (!rt) return nullptr;
    const Vec2 anchor = _nailContainer->getAnchorPoint();
    const Vec2 position = _nailContainer->getPosition();
    // Position and anchor are set to zero so that the container's lower left corner meets that of
    // the texture; otherwise part of the nail would fall outside the picture.
    _nailContainer->setPosition(Vec2(0, 0));
    _nailContainer->setAnchorPoint(Vec2(0, 0));
    rt->begin();
    // Drawn as if it had no parent, so the scale and rotation a hand gives this nail do not reach
    // the picture, which comes out upright and at full size.
    visitAlone(_nailContainer);
    rt->end();
    _nailContainer->setPosition(position);
    _nailContainer->setAnchorPoint(anchor);
    // The drawing is carried out before returning, so the caller gets a finished picture and not
    // an empty texture.
    renderNow();
    rt->getSprite()->getTexture()->setAntiAliasTexParameters();
    return rt;
}

// Smear prompt

void NailItem::showSmearPrompt() {
    // The tag marks a prompt that is already showing, so repeated calls do not stack a second one.
    if (_clippingNode->getChildByTag(kSmearPromptTag)) return;
    // The stored flag reads as true until removeSmearPrompt(true) saves false, so the prompt keeps
    // coming back up to then.
    if (!engine::UserDefault::getInstance()->getBoolForKey(kSmearPromptKey, true)) return;
    engine::Node* prompt = AppHelper::loadRunCSBAction(kPromptFile, kPromptAnimation, true, nullptr);
    if (!prompt) return;
    prompt->setPosition(_bottom->getPosition());
    _clippingNode->addChild(prompt, 0, kSmearPromptTag);
}

// With remember set, the prompt is also switched off for later nails and later runs; without it,
// only the one on this nail goes.
void NailItem::removeSmearPrompt(bool remember) {
    if (remember) {
        auto* store = engine::UserDefault::getInstance();
        store->setBoolForKey(kSmearPromptKey, false);
        store->flush();
    }
    _clippingNode->removeChildByTag(kSmearPromptTag, true);
}
