#pragma once

// The nail salon's model: the hand as a bone animation with a nail on each of its five fingers, the ring on
// the bone "ring_1" and a pulsing tap prompt on every nail not yet designed. A tap on a nail reaches the
// scene through the nail touch callback, one tap at a time: the tap turns the event switch off.

#include "engine/base/Geometry.h"
#include "engine/scene/Scene.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {
class Armature;
}

class NailItem;

class NailHand : public engine::Layer {
public:
    // The fingers, in the order of the geometry table (1 the leftmost, 5 the thumb on the right).
    enum FingerType : int {
        kFingerNone = 0,
        kFinger1 = 1,
        kFinger2 = 2,
        kFinger3 = 3,
        kFinger4 = 4,
        kFinger5 = 5,
    };
    using NailTouchCallback = std::function<void(FingerType, NailItem*)>;

    static constexpr const char* kArmatureFile = "animation/hand/hand.ExportJson";
    static constexpr const char* kArmatureName = "hand";
    static constexpr const char* kRingBone = "ring_1";
    static constexpr const char* kPromptFile = "hand_1.csb";
    static constexpr const char* kPromptAnimation = "hand_bling";

    static NailHand* create();
    ~NailHand() override;

    using engine::Layer::init;
    bool init() override;

    virtual FingerType getFingerType() const { return _fingerType; }
    virtual void setFingerType(FingerType type) { _fingerType = type; }

    void setNailTouchCallback(const NailTouchCallback& callback) { _nailTouchCallback = callback; }
    // Taps on nails reach the scene only while on.
    void setEventEnable(bool enable) { _eventEnable = enable; }
    bool isEventEnable() const { return _eventEnable; }
    // The five nails in finger order.
    std::vector<NailItem*> allFingers() const;
    // None for a value outside 1 to 5.
    NailItem* getFingerLayerByType(FingerType type) const;
    engine::Armature* getArmature() const { return _armature; }

    void setRing(const std::string& image);
    void hideRing();

    // A prompt on each nail in finger order, stopping at the first nail that already has one.
    void showClickPrompt();
    // Removes the prompts of the nails that have been designed.
    void removeClickPrompt();
    void setClickPromptVisiable(bool visible);
    // The prompt of a nail, or none.
    engine::Node* getClickPrompt(const NailItem* nail) const;

    // Every nail's stickers and decorations react to touches or not.
    void setDecoTouchEnable(bool enable);
    // (0, 0) when the armature has no such bone.
    engine::Vec2 getBoneWorldPosition(const char* bone) const;
    // The tap handler installed on every nail.
    void nailItemTouchCallback(engine::Node* node);

protected:
    NailHand() = default;
    void createNails();

    FingerType _fingerType = kFingerNone;
    std::map<FingerType, NailItem*> _fingerMap;
    bool _eventEnable = false;
    engine::Armature* _armature = nullptr;
    NailTouchCallback _nailTouchCallback;
};
