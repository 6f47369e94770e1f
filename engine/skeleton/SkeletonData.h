#pragma once

#include "engine/base/Color.h"
#include "engine/skeleton/Attachments.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine::skeleton {

class Atlas;
class Skeleton;

// Set-up pose of a bone: position, counter-clockwise rotation in degrees and scale, relative to its parent.
struct BoneData {
    std::string name;
    int parent = -1;
    float length = 0, x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

enum class BlendMode { Normal, Additive, Multiply, Screen };

struct SlotData {
    std::string name;
    int bone = 0;
    Color4F color;
    // Attachment shown in the set-up pose ("" for none).
    std::string attachmentName;
    BlendMode blend = BlendMode::Normal;
};

// Attachments by slot index and name.
class Skin {
public:
    explicit Skin(std::string name) : _name(std::move(name)) {}
    const std::string& getName() const { return _name; }
    // Takes ownership; replaces an attachment of the same slot and name.
    void addAttachment(int slotIndex, std::unique_ptr<Attachment> attachment);
    Attachment* getAttachment(int slotIndex, const std::string& name) const;
    const std::map<std::pair<int, std::string>, std::unique_ptr<Attachment>>& getAttachments() const {
        return _attachments;
    }

private:
    std::string _name;
    std::map<std::pair<int, std::string>, std::unique_ptr<Attachment>> _attachments;
};

// Keys of one value over time. Between two keys the value moves linearly, or stays at the earlier key's
// value when that key is stepped.
template <int N> struct Keys {
    std::vector<float> times;
    std::vector<std::array<float, N>> values;
    std::vector<uint8_t> stepped;

    void add(float time, const std::array<float, N>& value, bool isStepped) {
        times.push_back(time);
        values.push_back(value);
        stepped.push_back(isStepped ? 1 : 0);
    }
    // False before the first key.
    bool sample(float time, std::array<float, N>* out) const;
};

class Timeline {
public:
    virtual ~Timeline() = default;
    // Poses the skeleton at time; alpha 1 sets the keyed value, less mixes it into the current one.
    virtual void apply(Skeleton& skeleton, float time, float alpha) const = 0;
    virtual float getDuration() const = 0;
};

class BoneTimeline : public Timeline {
public:
    enum class Kind { Rotate, Translate, Scale };
    BoneTimeline(Kind k, int bone) : kind(k), boneIndex(bone) {}
    void apply(Skeleton& skeleton, float time, float alpha) const override;
    float getDuration() const override { return keys.times.empty() ? 0 : keys.times.back(); }
    Kind kind;
    int boneIndex;
    // Rotate: angle added to the set-up rotation; translate: offset added to the set-up position; scale:
    // factors on the set-up scale.
    Keys<2> keys;
};

class SlotColorTimeline : public Timeline {
public:
    explicit SlotColorTimeline(int slot) : slotIndex(slot) {}
    void apply(Skeleton& skeleton, float time, float alpha) const override;
    float getDuration() const override { return keys.times.empty() ? 0 : keys.times.back(); }
    int slotIndex;
    Keys<4> keys;
};

class SlotAttachmentTimeline : public Timeline {
public:
    explicit SlotAttachmentTimeline(int slot) : slotIndex(slot) {}
    void apply(Skeleton& skeleton, float time, float alpha) const override;
    float getDuration() const override { return times.empty() ? 0 : times.back(); }
    int slotIndex;
    std::vector<float> times;
    // "" shows no attachment.
    std::vector<std::string> names;
};

class DrawOrderTimeline : public Timeline {
public:
    void apply(Skeleton& skeleton, float time, float alpha) const override;
    float getDuration() const override { return times.empty() ? 0 : times.back(); }
    std::vector<float> times;
    // Slot indices in drawing order, one list per key.
    std::vector<std::vector<int>> orders;
};

class Animation {
public:
    Animation(std::string name, float duration) : _name(std::move(name)), _duration(duration) {}
    const std::string& getName() const { return _name; }
    float getDuration() const { return _duration; }
    void setDuration(float d) { _duration = d; }
    void addTimeline(std::unique_ptr<Timeline> timeline) { _timelines.push_back(std::move(timeline)); }
    const std::vector<std::unique_ptr<Timeline>>& getTimelines() const { return _timelines; }
    // Poses the skeleton at time: looped, time wraps at the duration; else it stops at the end.
    void apply(Skeleton& skeleton, float time, bool loop, float alpha) const;

private:
    std::string _name;
    float _duration;
    std::vector<std::unique_ptr<Timeline>> _timelines;
};

// Everything a skeleton file holds. Made by SkeletonData::createFromFile with an atlas that it keeps.
class SkeletonData {
public:
    // Reads a skeleton file (JSON, see docs/asset-formats.md) against an atlas, multiplying lengths and
    // positions by scale. None (logged) for a missing, malformed or truncated file or a missing atlas.
    static std::shared_ptr<SkeletonData> createFromFile(const std::string& skeletonFile,
                                                        const std::string& atlasFile, float scale = 1);
    static std::shared_ptr<SkeletonData> createFromData(const std::string& text, std::shared_ptr<Atlas> atlas,
                                                        float scale, const std::string& sourceName);
    ~SkeletonData();

    const std::vector<BoneData>& getBones() const { return _bones; }
    const std::vector<SlotData>& getSlots() const { return _slots; }
    const std::vector<std::unique_ptr<Skin>>& getSkins() const { return _skins; }
    const std::vector<std::unique_ptr<Animation>>& getAnimations() const { return _animations; }
    Skin* getDefaultSkin() const { return _defaultSkin; }
    Atlas* getAtlas() const { return _atlas.get(); }

    int findBoneIndex(const std::string& name) const;
    int findSlotIndex(const std::string& name) const;
    const BoneData* findBone(const std::string& name) const;
    const SlotData* findSlot(const std::string& name) const;
    Skin* findSkin(const std::string& name) const;
    Animation* findAnimation(const std::string& name) const;

private:
    SkeletonData() = default;
    friend class SkeletonReader;
    std::vector<BoneData> _bones;
    std::vector<SlotData> _slots;
    std::vector<std::unique_ptr<Skin>> _skins;
    Skin* _defaultSkin = nullptr;
    std::vector<std::unique_ptr<Animation>> _animations;
    std::shared_ptr<Atlas> _atlas;
};

} // namespace engine::skeleton
