#pragma once

#include "Component/smearnode/SmearNode.h"

#include "engine/armature/ArmatureData.h"

namespace engine {
class Bone;
} // namespace engine

// A canvas shown as display 0 of an armature bone. It follows the bone and maps world points into the
// armature's space (with the armature's transform recorded when the bone is set) before painting.
class SmearBone : public SmearNode {
public:
    static SmearBone* createWithBone(engine::Bone* bone, engine::Sprite* target, engine::Sprite* brush);
    static SmearBone* createWithBone(engine::Bone* bone, const std::string& targetPath,
                                     const std::string& brushPath);
    ~SmearBone() override;

    // Fails for a missing bone or one outside an armature (strokes need the armature's transform).
    virtual bool initWithBone(engine::Bone* bone, engine::Sprite* target, engine::Sprite* brush);
    virtual void setBone(engine::Bone* bone);
    virtual engine::Bone* getBone() const { return _bone; }
    virtual void setSkinData(const engine::BaseData& data);
    virtual const engine::BaseData& getSkinData() const { return _skinData; }

    using SmearNode::draw;
    void draw(const engine::Vec2& point) override;
    void draw(const engine::Vec2& from, const engine::Vec2& to) override;
    void draw(const std::vector<engine::Vec2>& points) override;
    using engine::Node::visit;
    void visit(engine::Renderer* renderer, const engine::Mat4& parentTransform,
               uint32_t parentFlags) override;
    // Position and rotation from the node-to-parent transform.
    virtual void updateTransform();
    using engine::Node::setAdditionalTransform;
    // The armature's hook on every bone update; the canvas takes its placement from the bone itself.
    void setAdditionalTransform(const engine::Mat4* additional) override;
    void onEnter() override;
    void onExit() override;

    // A world point in the armature's space.
    engine::Vec2 positionInArmature(const engine::Vec2& point) const;
    // Node-to-parent = the bone's node-to-armature transform times the skin transform.
    void updateArmatureTransform();
    // A new sprite showing the bone's current picture (a sprite's frame, or a canvas's target), or none.
    static engine::Sprite* getTargetByBone(engine::Bone* bone);

protected:
    SmearBone() = default;
    // False (logged) when the recorded transform cannot map points (no armature, or zero scale).
    bool canMapPoints() const;

    engine::Bone* _bone = nullptr;
    engine::BaseData _skinData;
    engine::Mat4 _skinTransform;
    engine::AffineTransform _armatureTransform;
    bool _hasArmatureTransform = false;
};
