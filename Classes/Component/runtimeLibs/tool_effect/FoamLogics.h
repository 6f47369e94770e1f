#pragma once

// Foam: bubbles dropped where the tool passes over the visible pixels of a bone's picture; and the sprays and
// wipes that wash handed-over bubbles away.

#include "Component/runtimeLibs/tool_effect/LogicSupport.h"
#include "Component/runtimeLibs/tool_effect/PaintLogics.h"

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Scheduler.h"
#include "engine/director/Director.h"
#include "engine/renderer/Image.h"

#include <functional>

namespace engine {
class Node;
class Sprite;
} // namespace engine

class Logic_3 : public OperateLogic {
    RUNTIME_DECLARE(Logic_3)
    ~Logic_3() override;
    bool init() override;
    void dataRefresh() override;
    void touchMove(const engine::Vec2& previous, const engine::Vec2& current) override;
    void touchEnd(const engine::Vec2& position) override;
    void clearResults() override;
    virtual void createBubbles(const engine::Vec2& point);
    void canCreateBubbles(float dt);
    // True on a visible pixel of the bone's picture; points outside the read-back picture are outside.
    bool isInRect(const engine::Vec2& point) const;
    // Reads back the sprite's whole texture at its pixel size.
    void readSpritePixels(engine::Sprite* sprite);
    const engine::Rect& getHitRect() const { return _hitRect; }

protected:
    // The bone of the bean, or null (asserting when it is missing).
    engine::Bone* foamBone();
    // Draws `drawable` at (0, 0) into a w x h picture and keeps it, row 0 at the top.
    void readPixels(engine::Node* drawable, int w, int h);
    // A bubble at `point` in the logic's node at z -1 growing from 0.1 to a random size in 0.1 s.
    bool addRandomBubble(const engine::Vec2& point);
    // The refresh of the sprite-frame foams: the bone's display sprite, its box (scaled by the bone's set-up
    // scale when asked) and its sprite frame read back at that size.
    void refreshFromFrame(bool setupScale);

    engine::Armature* _armature = nullptr;
    bool _canCreate = true;
    engine::Rect _hitRect;
    std::string _bubbleImage;
    engine::RefPtr<engine::Image> _pixels;
    int _pixelsWide = 0;
    int _pixelsHigh = 0;
};

// Unpaced foam over the display's sprite frame scaled by the bone's set-up scale, at most 151 bubbles.
class Logic_1_ext : public Logic_3 {
    RUNTIME_DECLARE(Logic_1_ext)
    void dataRefresh() override;
    void createBubbles(const engine::Vec2& point) override;
};

// Unpaced foam over the display's sprite frame, no limit.
class Logic_5_ext : public Logic_3 {
    RUNTIME_DECLARE(Logic_5_ext)
    void dataRefresh() override;
    void createBubbles(const engine::Vec2& point) override;
};

namespace logicfx {
// Washes away, in list order, up to `most` bubbles for which `hit` holds: each scales to 0.1 in
// `seconds` and removes itself, and leaves the list.
void sweepBubbles(engine::Vector<engine::Node*>& bubbles, int most, float seconds,
                  const std::function<bool(engine::Node*)>& hit);
// A bubble's rectangle: its anchor point in world space, its content size.
engine::Rect bubbleRect(engine::Node* bubble);
// Appends the nodes not yet in the list, in order.
void takeOver(engine::Vector<engine::Node*>& into, const engine::Vector<engine::Node*>& nodes);
} // namespace logicfx

// How a wiper washes bubbles away: a check every `tick` seconds while the tool is held, up to `removals`
// bubbles a check, each scaling away in `scaleAway` seconds; clearResults fades them in `fade` seconds.
struct WipeRates {
    float tick;
    float scaleAway;
    int removals;
    float fade;
};

// A logic that washes away the bubbles it holds (made by it or handed over) that lie on its sweep.
template <class Base> class BubbleWiper : public Base {
public:
    ~BubbleWiper() override { scheduler()->unschedule(kCheckKey, this); }
    void touchDown(const engine::Vec2& position) override {
        Base::touchDown(position);
        _touchPoint = position;
        scheduler()->schedule([this](float dt) { checkBubbles(dt); }, this, rates().tick, false, kCheckKey);
    }
    void touchMove(const engine::Vec2& previous, const engine::Vec2& current) override {
        Base::touchMove(previous, current);
        _touchPoint = current;
    }
    void touchEnd(const engine::Vec2& position) override {
        Base::touchEnd(position);
        scheduler()->unschedule(kCheckKey, this);
    }
    void clearResults() override { logicfx::fadeAwayAll(this->_results, rates().fade); }
    void checkBubbles(float) {
        logicfx::sweepBubbles(this->_results, rates().removals, rates().scaleAway,
                              [this](engine::Node* bubble) { return isCrossRect(bubble, _touchPoint); });
    }
    virtual bool isCrossRect(engine::Node* node, const engine::Vec2& point) const = 0;
    void addNode(const engine::Vector<engine::Node*>& nodes) { logicfx::takeOver(this->_results, nodes); }

protected:
    static constexpr const char* kCheckKey = "checkBubbles";
    virtual WipeRates rates() const = 0;
    static engine::Scheduler* scheduler() { return engine::Director::getInstance()->getScheduler(); }
    engine::Vec2 _touchPoint;
};

// Samples 20 points of the 45-degree line through the finger.
class Logic_4 : public BubbleWiper<OperateLogic> {
    RUNTIME_DECLARE(Logic_4)
    bool isCrossRect(engine::Node* node, const engine::Vec2& point) const override;

protected:
    WipeRates rates() const override { return {0.3f, 0.3f, 10, 0.3f}; }
};

// Logic_2's canvas erase and two rays below the finger, down-left and nearly straight down.
class Logic_2_ext : public BubbleWiper<Logic_2> {
    RUNTIME_DECLARE(Logic_2_ext)
    bool isCrossRect(engine::Node* node, const engine::Vec2& point) const override;
    void clearResults() override;

protected:
    WipeRates rates() const override { return {0.1f, 0.2f, 10, 0.5f}; }
};

// A band as wide as the use sprite, 300 deep under the finger.
class Logic_VerticallyErase : public BubbleWiper<OperateLogic> {
    RUNTIME_DECLARE(Logic_VerticallyErase)
    bool isCrossRect(engine::Node* node, const engine::Vec2& point) const override;

protected:
    WipeRates rates() const override { return {0.3f, 0.2f, 40, 0.2f}; }
};
