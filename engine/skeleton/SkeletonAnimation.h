#pragma once

#include "engine/renderer/RenderTypes.h"
#include "engine/scene/Node.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A skeleton node: poses a skeleton with its animation state each frame and draws its slots in draw order.
// Skeleton space is the node's space (y up; the origin is the node's origin).
class SkeletonAnimation : public Node {
public:
    // Called with the track index and the number of completed plays each time an animation completes.
    using CompleteListener = std::function<void(int trackIndex, int loopCount)>;

    // A skeleton from a skeleton file and its atlas at a scale. None (logged) when either cannot be read.
    static SkeletonAnimation* createWithFile(const std::string& skeletonFile, const std::string& atlasFile,
                                             float scale = 1);
    static SkeletonAnimation* createWithData(std::shared_ptr<skeleton::SkeletonData> data);
    ~SkeletonAnimation() override;

    skeleton::Skeleton* getSkeleton() const { return _skeleton.get(); }
    skeleton::SkeletonData* getSkeletonData() const { return _data.get(); }
    skeleton::Atlas* getAtlas() const;
    skeleton::AnimationState* getState() const { return _state.get(); }
    skeleton::AnimationStateData* getStateData() const { return _stateData.get(); }

    // Lookups; a missing name gives none.
    skeleton::Bone* findBone(const std::string& name) const;
    skeleton::Slot* findSlot(const std::string& name) const;
    skeleton::Attachment* getAttachment(const std::string& slotName, const std::string& attachmentName) const;
    // "" shows none; a missing slot or attachment is logged and ignored (false).
    bool setAttachment(const std::string& slotName, const std::string& attachmentName);
    bool setSkin(const std::string& skinName);

    // Tracks. A missing animation name is logged and ignored (none).
    skeleton::TrackEntry* setAnimation(int trackIndex, const std::string& name, bool loop);
    skeleton::TrackEntry* addAnimation(int trackIndex, const std::string& name, bool loop, float delay = 0);
    skeleton::TrackEntry* getCurrent(int trackIndex = 0) const;
    void clearTracks();
    void clearTrack(int trackIndex = 0);
    // Crossfade time from one animation to another; missing names are logged and ignored.
    void setMix(const std::string& fromAnimation, const std::string& toAnimation, float duration);

    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();

    // One listener per skeleton. It runs during the frame update and may clear tracks, set animations and
    // replace itself.
    void setCompleteListener(CompleteListener listener) { _completeListener = std::move(listener); }
    const CompleteListener& getCompleteListener() const { return _completeListener; }

    void setTimeScale(float scale) { _timeScale = scale; }
    float getTimeScale() const { return _timeScale; }

    // Blending of slots with the normal blend mode; by default it follows the texture (premultiplied or not).
    void setBlendFunc(const BlendFunc& blend);
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    // Advances the animations by dt, poses the skeleton and calls the completion listener.
    void update(float dt) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    // The box around every attachment, in the parent's space.
    Rect getBoundingBox() const override;

protected:
    SkeletonAnimation() = default;
    bool initWithData(std::shared_ptr<skeleton::SkeletonData> data);
    // World vertices (x, y pairs), texture coordinates and triangles of a slot's attachment; false when it
    // draws nothing.
    bool attachmentGeometry(const skeleton::Slot& slot, const float** uvs, const uint16_t** triangles,
                            size_t* vertexCount, size_t* triangleIndexCount) const;
    void pose();

    std::shared_ptr<skeleton::SkeletonData> _data;
    std::unique_ptr<skeleton::Skeleton> _skeleton;
    std::unique_ptr<skeleton::AnimationStateData> _stateData;
    std::unique_ptr<skeleton::AnimationState> _state;
    CompleteListener _completeListener;
    float _timeScale = 1;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    bool _blendFuncSet = false;
    mutable std::vector<float> _worldVertices;
    std::vector<V3F_C4B_T2F> _vertices;
};

} // namespace engine
