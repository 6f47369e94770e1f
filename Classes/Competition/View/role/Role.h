#pragma once

#include "engine/scene/Node.h"

#include <map>
#include <string>
#include <vector>

namespace engine {
class SkeletonAnimation;
class Sprite;
} // namespace engine

// Which skeleton the skater shows.
enum RoleState { ROLE_STAND = 0, ROLE_SKATING = 1 };

// The skater of the competition pages: one skeleton, standing or skating, dressed from the requirement
// record's outfit map and made up from the run's make-up, playing standing and act animations, the live
// routine (a linking figure between the chosen acts) and the curtain call. Every animation call, and every
// completion of a looping one, dresses the model again first.
class Role : public engine::Node {
public:
    static constexpr const char* kStandSkeleton = "animation/dress/model_stand.json";
    static constexpr const char* kStandAtlas = "animation/dress/model_stand.atlas";
    static constexpr const char* kSkatingSkeleton = "animation/skating/model_skating.json";
    static constexpr const char* kSkatingAtlas = "animation/skating/model_skating.atlas";
    static constexpr int kActRepeatCount = 3;

    // A model without its skeleton files is logged and stays empty (every call then does nothing).
    static Role* create(RoleState state);
    bool init(RoleState state);
    using engine::Node::init;

    // Takes everything off, then puts the map's items on in category order; a dress hides top and skirts.
    void dressUp(const std::map<std::string, int>& outfit);
    // The item's pictures on the slots "<category>_1", "<category>_2", ...; a slot without a picture is
    // hidden when hideMissing is set.
    void changeClothesWithSpine(const std::string& category, int index, bool hideMissing);
    void setSlotsAlpha(const std::string& prefix, float alpha);
    void showSlotsAlpha(const std::string& prefix) { setSlotsAlpha(prefix, 1.0f); }
    void hideSlotsAlpha(const std::string& prefix) { setSlotsAlpha(prefix, 0.0f); }
    // Face and brow captures of the make-up scene, and the earrings and eye chosen there.
    void makeUp();
    static engine::Sprite* getScaleSprite(engine::Sprite* sprite, float scale);
    void resetDress();

    void playRoleAnimation(const std::string& name, bool loop);
    void playRoleMixAniamtion(const std::string& first, const std::string& second);
    void playMatchLiveAniamtion(const std::vector<std::string>& actNames);
    void playMatchLiveOneAniamtion(int trackIndex, int loopCount);
    void stopRoleAnimation();
    void playRoleTookCurtainAnimation();

    engine::SkeletonAnimation* getSkeleton() const { return _skeleton; }
    RoleState getState() const { return _state; }
    int getRepeatCount() const { return _repeatCount; }
    int getActPosition() const { return _actPosition; }
    const std::vector<std::string>& getActNames() const { return _actNames; }

protected:
    Role() = default;

private:
    // Clears the tracks, back to the setup pose, then dresses and makes up.
    void freshPose(const std::map<std::string, int>& outfit);
    void showImage(const std::string& slot, const std::string& folder, int number);

    engine::SkeletonAnimation* _skeleton = nullptr;
    RoleState _state = ROLE_STAND;
    int _repeatTimes = kActRepeatCount;
    int _repeatCount = 0;
    int _actPosition = 0;
    std::vector<std::string> _actNames;
};
