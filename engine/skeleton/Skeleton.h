#pragma once

#include "engine/base/Color.h"
#include "engine/skeleton/SkeletonData.h"

#include <memory>
#include <string>
#include <vector>

namespace engine::skeleton {

// A bone of a skeleton instance: its local pose and, after updateWorldTransform, its placement in skeleton
// space (x' = a * x + b * y + worldX, y' = c * x + d * y + worldY).
class Bone {
public:
    Bone(const BoneData& data, Bone* parent) : _data(data), _parent(parent) { setToSetupPose(); }
    const BoneData& getData() const { return _data; }
    const std::string& getName() const { return _data.name; }
    Bone* getParent() const { return _parent; }
    void setToSetupPose();
    void updateWorldTransform();

    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;
    // Counter-clockwise degrees and scales of the world placement.
    float getWorldRotation() const;
    float getWorldScaleX() const;
    float getWorldScaleY() const;

private:
    const BoneData& _data;
    Bone* _parent;
};

class Slot {
public:
    Slot(const SlotData& data, int index, Bone* bone) : _data(data), _index(index), _bone(bone) {}
    const SlotData& getData() const { return _data; }
    const std::string& getName() const { return _data.name; }
    int getIndex() const { return _index; }
    Bone* getBone() const { return _bone; }
    Attachment* getAttachment() const { return _attachment; }
    void setAttachment(Attachment* attachment) { _attachment = attachment; }

    // Red, green, blue and alpha from 0 to 1; alpha 0 hides the slot.
    Color4F color;

private:
    const SlotData& _data;
    int _index;
    Bone* _bone;
    Attachment* _attachment = nullptr;
};

// The posable instance of skeleton data: bones, slots, the skin and the draw order.
class Skeleton {
public:
    explicit Skeleton(std::shared_ptr<SkeletonData> data);
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    SkeletonData* getData() const { return _data.get(); }
    const std::vector<std::unique_ptr<Bone>>& getBones() const { return _bones; }
    const std::vector<std::unique_ptr<Slot>>& getSlots() const { return _slots; }
    std::vector<Slot*>& getDrawOrder() { return _drawOrder; }
    const std::vector<Slot*>& getDrawOrder() const { return _drawOrder; }
    Bone* getRootBone() const { return _bones.empty() ? nullptr : _bones.front().get(); }

    Bone* findBone(const std::string& name) const;
    Slot* findSlot(const std::string& name) const;
    int findSlotIndex(const std::string& name) const;

    Skin* getSkin() const { return _skin; }
    // Switches to the named skin: slots that showed an attachment of the old skin show the new skin's
    // attachment of the same name. Unknown name: logged, false.
    bool setSkin(const std::string& name);
    // The current skin's attachment, else the default skin's; none when neither has it.
    Attachment* getAttachment(int slotIndex, const std::string& name) const;
    Attachment* getAttachment(const std::string& slotName, const std::string& name) const;
    // Shows the named attachment in the slot ("" shows none). A missing slot or attachment is logged and
    // ignored (false).
    bool setAttachment(const std::string& slotName, const std::string& attachmentName);

    void setToSetupPose();
    void setBonesToSetupPose();
    // Attachments, colours and the draw order of the set-up pose.
    void setSlotsToSetupPose();
    void updateWorldTransform();

    Color4F color;

private:
    std::shared_ptr<SkeletonData> _data;
    std::vector<std::unique_ptr<Bone>> _bones;
    std::vector<std::unique_ptr<Slot>> _slots;
    std::vector<Slot*> _drawOrder;
    Skin* _skin = nullptr;
};

} // namespace engine::skeleton
