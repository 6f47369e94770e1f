/*
 * Paints strokes on a canvas that serves as display 0 of an armature bone. World points given to
 * draw are mapped with the armature transform recorded in setBone and then passed to SmearNode for
 * stamping. Placement takes another path: setSkinData stores the skin's matrix, each
 * additional-transform call combines it with the bone's current one, and visit reads the result
 * back into position and rotation. setBone must therefore have run before strokes or placement can
 * work.
 */
#include "Component/smearnode/SmearBone.h"

#include "engine/armature/Armature.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"

#include <cmath>
#include <new>

using namespace engine;

namespace {
const char* const kTag = "SmearBone";
constexpr float kDegreesPerRadian = 57.29578f;
} // namespace

SmearBone* SmearBone::createWithBone(Bone* bone, Sprite* target, Sprite* brush) {
    auto* canvas = new (std::nothrow) SmearBone();
    if (canvas && canvas->initWithBone(bone, target, brush)) {
        canvas->autorelease();
        return canvas;
    }
    delete canvas;
    return nullptr;
}

SmearBone* SmearBone::createWithBone(Bone* bone, const std::string& targetPath,
                                     const std::string& brushPath) {
    Sprite* target = nullptr;
    Sprite* brush = nullptr;
    return loadPictures(targetPath, brushPath, &target, &brush) ? createWithBone(bone, target, brush)
                                                                : nullptr;
}

SmearBone::~SmearBone() = default;

bool SmearBone::initWithBone(Bone* bone, Sprite* target, Sprite* brush) {
    if (!bone || !bone->getArmature()) {
        ENGINE_ASSERT(bone, "Bone can't be null.");
        if (bone) logMessage(LogLevel::Warn, kTag, "bone %s belongs to no armature", bone->getName().c_str());
        return false;
    }
    if (!SmearNode::init(target, brush)) return false;
    // Comes after SmearNode::init because it hands this canvas to the bone as a display, which
    // should already have its texture and brush.
    setBone(bone);
    return true;
}

void SmearBone::setBone(Bone* bone) {
    ENGINE_ASSERT(bone, "Bone can't be null.");
    if (!bone) return;
    // A plain pointer: the canvas does not keep the bone alive.
    _bone = bone;
    if (Armature* armature = bone->getArmature()) {
        // This is a snapshot. If the armature later moves or changes scale, strokes keep using the
        // old values until setBone runs again.
        _armatureTransform = armature->getNodeToWorldAffineTransform();
        _hasArmatureTransform = true;
    }
    bone->addDisplay(this, 0);
    bone->changeDisplayWithIndex(0, true);
}

void SmearBone::setSkinData(const BaseData& data) {
    _skinData = data;
    setScaleX(data.scaleX);
    setScaleY(data.scaleY);
    // Skin data holds radians and the node takes degrees, with the sign of the y skew reversed:
    // 0.5236 in both fields becomes 30 for x and -30 for y.
    setRotationSkewX(data.skewX * kDegreesPerRadian);
    setRotationSkewY(-data.skewY * kDegreesPerRadian);
    setPosition(data.x, data.y);
    // Has to be read between the setters and updateArmatureTransform: here the matrix holds the
    // skin alone, afterwards it includes the bone as well.
    _skinTransform = Node::getNodeToParentTransform();
    updateArmatureTransform();
}

void SmearBone::updateArmatureTransform() {
    ENGINE_ASSERT(_bone, "Bone can't be null.");
    if (!_bone) return;
    // The skin's matrix is applied first and the bone's second, so the skin offset moves and turns
    // with the bone.
    setNodeToParentTransform(_bone->getNodeToArmatureTransform() * _skinTransform);
}

void SmearBone::setAdditionalTransform(const Mat4*) {
    updateArmatureTransform();
}

void SmearBone::onEnter() {
    SmearNode::onEnter();
}

void SmearBone::onExit() {
    SmearNode::onExit();
}

bool SmearBone::canMapPoints() const {
    // a and d are the divisors in positionInArmature, so a zero in either rules the mapping out.
    if (!_hasArmatureTransform || _armatureTransform.a == 0 || _armatureTransform.d == 0) {
        logMessage(LogLevel::Warn, kTag, "stroke skipped: the armature's transform cannot map points");
        return false;
    }
    return true;
}

Vec2 SmearBone::positionInArmature(const Vec2& p) const {
    // Direct callers have not been through canMapPoints; they get their point back unchanged
    // instead of a division by zero.
    if (!_hasArmatureTransform || _armatureTransform.a == 0 || _armatureTransform.d == 0) return p;
    // Takes off the translation, then the scale; b and c play no part. With a = 2 and tx = 100, an
    // x of 300 maps to 100.
    return Vec2((p.x - _armatureTransform.tx) / _armatureTransform.a,
                (p.y - _armatureTransform.ty) / _armatureTransform.d);
}

void SmearBone::draw(const std::vector<Vec2>& points) {
    if (!canMapPoints()) return;
    std::vector<Vec2> mapped;
    mapped.reserve(points.size());
    for (const Vec2& p : points)
        mapped.push_back(positionInArmature(p));
    // The qualified call is needed: a plain draw(mapped) would enter this override again and map
    // without end.
    SmearNode::draw(mapped);
}

void SmearBone::draw(const Vec2& from, const Vec2& to) {
    // The fixed interpolate value does not apply to bone canvases.
    draw(smearMath::interpolate(from, to, static_cast<float>(brushStep())));
}

void SmearBone::draw(const Vec2& point) {
    draw(std::vector<Vec2>{point});
}

void SmearBone::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible) return;
    uint32_t flags = processParentFlags(parentTransform, parentFlags);
    Director* director = Director::getInstance();
    director->pushMatrix(MatrixStackType::ModelView);
    director->loadMatrix(MatrixStackType::ModelView, _modelViewTransform);
    // The loop below stops at the first child whose order is not negative, so the children must be
    // sorted first.
    sortAllChildren();
    size_t i = 0;
    const auto& kids = _children.data();
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i)
        kids[i]->visit(renderer, _modelViewTransform, flags);
    updateTransform();
    for (; i < kids.size(); ++i)
        kids[i]->visit(renderer, _modelViewTransform, flags);
    director->popMatrix(MatrixStackType::ModelView);
}

void SmearBone::updateTransform() {
    Mat4 m = Node::getNodeToParentTransform();
    setPosition(m.m[12], m.m[13]);
    // The ratio cancels the scale: m[0] = 2 and m[1] = 2 give 45 degrees. Results stay within -90
    // to 90.
    setRotation(std::atan(m.m[1] / m.m[0]) * kDegreesPerRadian);
    // Keep the exact placement the canvas was drawn with, so that strokes between frames map through the
    // bone's scale as well.
    setNodeToParentTransform(m);
}

Sprite* SmearBone::getTargetByBone(Bone* bone) {
    if (!bone) return nullptr;
    Node* display = bone->getDisplayRenderNode();
    if (auto* sprite = dynamic_cast<Sprite*>(display)) {
        SpriteFrame* frame = sprite->getSpriteFrame();
        return frame ? Sprite::createWithSpriteFrame(frame) : nullptr;
    }
    if (auto* canvas = dynamic_cast<SmearNode*>(display)) {
        // A canvas yields the frame of its target picture, not what has been painted so far.
        SpriteFrame* frame = canvas->getTarget()->getSpriteFrame();
        return frame ? Sprite::createWithSpriteFrame(frame) : nullptr;
    }
    return nullptr;
}
