// Captures of nodes and of the screen into render textures, drawn at once.
#include "Component/helper/AppHelper.h"

#include "engine/director/Director.h"
#include "engine/renderer/RenderTypes.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"

#include <algorithm>

namespace {

// Draws nodes into render textures outside the normal frame. The usual path is to record where the
// nodes stand, move them to suit the texture, create a target, draw, put the nodes back and switch
// on smoothing. The requested sizes are cut to whole pixels, and each side is raised to at least 1
// so that an empty node still gets a valid texture. The screen captures differ in what they
// adjust: one scales the nodes to the requested size, the others leave the scale alone and choose
// which part of the picture falls inside the texture.
engine::RenderTexture* newTarget(int width, int height) {
    return engine::RenderTexture::create(std::max(width, 1), std::max(height, 1),
                                         engine::Texture2D::PixelFormat::RGBA8888,
                                         engine::gl::DEPTH24_STENCIL8);
}

// Nodes are drawn in list order, so later ones cover earlier ones, and null entries are skipped.
// The target must not be null.
void drawNodes(engine::RenderTexture* target, const std::vector<engine::Node*>& nodes) {
    auto* renderer = engine::Director::getInstance()->getRenderer();
    target->beginWithClear(0, 0, 0, 0);
    // The dirty flag makes the nodes work out their transforms afresh from the identity matrix,
    // which is needed because they have just been moved.
    for (engine::Node* node : nodes)
        if (node) node->visit(renderer, engine::Mat4::IDENTITY, engine::FLAGS_TRANSFORM_DIRTY);
    target->end();
    // Visiting only queues draw commands; running them here fills the texture before the caller
    // gets it instead of at the next frame.
    renderer->render();
}

void smooth(engine::RenderTexture* target) {
    if (target && target->getSprite() && target->getSprite()->getTexture())
        target->getSprite()->getTexture()->setAntiAliasTexParameters();
}

// The part of a node's state that the screen captures may change, held at the same index as its
// node.
struct Placement {
    float scaleX, scaleY;
    bool ignoreAnchor;
    engine::Vec2 position, anchor;
};

// Null nodes get an empty entry so that indexes in both lists keep matching. All nodes are read
// before the first is moved, so a node listed twice still gets its original placement back.
std::vector<Placement> remember(const std::vector<engine::Node*>& nodes) {
    std::vector<Placement> saved;
    for (engine::Node* n : nodes)
        saved.push_back(n ? Placement{n->getScaleX(), n->getScaleY(), n->isIgnoreAnchorPointForPosition(),
                                      n->getPosition(), n->getAnchorPoint()}
                          : Placement{});
    return saved;
}

// Expects the list passed to remember, unchanged in length and order.
void restore(const std::vector<engine::Node*>& nodes, const std::vector<Placement>& saved) {
    for (size_t i = 0; i < nodes.size(); ++i) {
        engine::Node* n = nodes[i];
        if (!n) continue;
        n->setScale(saved[i].scaleX, saved[i].scaleY);
        n->setIgnoreAnchorPointForPosition(saved[i].ignoreAnchor);
        n->setPosition(saved[i].position);
        n->setAnchorPoint(saved[i].anchor);
    }
}

// The larger of the two ratios between a size and the visible area.
float coverScale(const engine::Size& size) {
    engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    return std::max(size.width / visible.width, size.height / visible.height);
}

} // namespace

engine::RenderTexture* AppHelper::captureNodeImage(engine::Node* node, const engine::Vec2& offset,
                                                   float scale) {
    if (!node) return nullptr;
    node->setScale(scale);
    engine::Vec2 position = node->getPosition();
    engine::Vec2 anchor = node->getAnchorPoint();
    const engine::Size size = node->getContentSize();
    engine::RenderTexture* target =
        newTarget(static_cast<int>(size.width * scale), static_cast<int>(size.height * scale));
    // Anchor and position have not been touched yet, so this exit has neither to put back.
    if (!target) return nullptr;
    node->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // At scale 1 and with no offset, a 200 by 100 node is centred at (100, 50), the middle of its
    // texture; offset shifts it from there.
    node->setPosition(size.width * 0.5f + offset.x, size.height * 0.5f + offset.y);
    drawNodes(target, {node});
    smooth(target);
    node->setAnchorPoint(anchor);
    node->setPosition(position);
    return target;
}

// Centres each node on the texture. Unless keepScale is set, nodes are scaled by the larger ratio
// so that a full-screen node leaves no gaps: for a 640 by 540 texture and a 1280 by 720 visible
// area the ratios are 0.5 and 0.75, and 0.75 gives 960 by 540, with the surplus width falling
// outside.
engine::RenderTexture* AppHelper::captureScreen(const std::vector<engine::Node*>& nodes,
                                                const engine::Size& size, bool keepScale) {
    float s = keepScale ? 1.0f : coverScale(size);
    std::vector<Placement> saved = remember(nodes);
    for (engine::Node* n : nodes) {
        if (!n) continue;
        n->setIgnoreAnchorPointForPosition(false);
        n->setScale(s);
        n->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        n->setPosition(size.width * 0.5f, size.height * 0.5f);
    }
    engine::RenderTexture* target = newTarget(static_cast<int>(size.width), static_cast<int>(size.height));
    if (target) drawNodes(target, nodes);
    // Restoring does not depend on the target, so the nodes return to their places even when none
    // could be created.
    restore(nodes, saved);
    smooth(target);
    return target;
}

namespace {
// Cuts a part out of the picture at its present scale, either from the middle or, with toOrigin,
// from the lower left corner. The texture takes the requested size with ownSize, otherwise the
// largest area of the same proportions that fits the visible area.
engine::RenderTexture* captureCut(const std::vector<engine::Node*>& nodes, const engine::Size& size,
                                  bool toOrigin, bool ownSize) {
    float s = coverScale(size);
    engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    // For a size of 640 by 540 and a visible area of 1280 by 720, s is 0.75 and this gives about
    // 853 by 720. The centred offset is then about (-213, 0), which drops an equal strip on the
    // left and right.
    engine::Size textureSize(size.width / s, size.height / s);
    engine::Vec2 offset = toOrigin ? engine::Vec2::ZERO
                                   : engine::Vec2((textureSize.width - visible.width) * 0.5f,
                                                  (textureSize.height - visible.height) * 0.5f);
    std::vector<Placement> saved = remember(nodes);
    for (engine::Node* n : nodes) {
        if (!n) continue;
        n->setIgnoreAnchorPointForPosition(false);
        n->setAnchorPoint(engine::Vec2::ZERO);
        n->setPosition(offset);
    }
    engine::Size drawn = ownSize ? size : textureSize;
    engine::RenderTexture* target = newTarget(static_cast<int>(drawn.width), static_cast<int>(drawn.height));
    if (target) drawNodes(target, nodes);
    restore(nodes, saved);
    smooth(target);
    return target;
}
} // namespace

engine::RenderTexture* AppHelper::captureScreenWithSize(const std::vector<engine::Node*>& nodes,
                                                        const engine::Size& size) {
    return captureCut(nodes, size, false, false);
}

engine::RenderTexture* AppHelper::captureScreenWithSizeChange(const std::vector<engine::Node*>& nodes,
                                                              const engine::Size& size) {
    return captureCut(nodes, size, true, true);
}

// Renders the sprite at the given scale into a texture and returns a new sprite on that texture's
// frame. A 100 by 40 sprite at 0.5 gives a 50 by 20 texture. Null comes back when there is no
// sprite, no target or no target sprite.
engine::Sprite* AppHelper::getScaleSprite(engine::Sprite* sprite, float scale) {
    if (!sprite) return nullptr;
    engine::Vec2 anchor = sprite->getAnchorPoint();
    engine::Vec2 position = sprite->getPosition();
    // With anchor and position at zero, the scaled sprite starts exactly in the texture's lower
    // left corner. Both values are put back on either way out.
    sprite->setAnchorPoint(engine::Vec2::ZERO);
    sprite->setPosition(engine::Vec2::ZERO);
    const engine::Size& size = sprite->getContentSize();
    sprite->setScale(scale);
    auto* target = engine::RenderTexture::create(std::max(1, static_cast<int>(size.width * scale)),
                                                 std::max(1, static_cast<int>(size.height * scale)));
    if (!target) {
        sprite->setPosition(position);
        sprite->setAnchorPoint(anchor);
        return nullptr;
    }
    target->begin();
    sprite->visit(engine::Director::getInstance()->getRenderer(), engine::Mat4::IDENTITY,
                  engine::FLAGS_TRANSFORM_DIRTY);
    target->end();
    sprite->setPosition(position);
    sprite->setAnchorPoint(anchor);
    engine::Sprite* shown = target->getSprite();
    if (!shown) return nullptr;
    shown->getTexture()->setAntiAliasTexParameters();
    shown->setFlippedY(true);
    return engine::Sprite::createWithSpriteFrame(shown->getSpriteFrame());
}
