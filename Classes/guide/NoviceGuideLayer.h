#pragma once

#include "guide/GuidanceCfg.h"

#include "engine/base/RefPtr.h"
#include "engine/scene/Scene.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Event;
class EventListenerTouchOneByOne;
class Touch;
} // namespace engine

// The overlay of one tutorial step: a dialogue box ("tips3.csb", followed 2.0 s later by the next row) or
// a pointing hand ("hand_1.csb") on a named node of the running scene. A hit on the hand's "Panel_1"
// records the step as completed and posts "novice_guidance"; the scenes show the next step.
class NoviceGuideLayer : public engine::Layer {
public:
    static constexpr int kZOrder = 2147483647;
    static constexpr const char* kTableFile = "configs/guidance_cfg.csv";
    static constexpr const char* kNotification = "novice_guidance";
    static constexpr const char* kHandName = "click_tip";

    static NoviceGuideLayer* showGuide(engine::Node* parent, int step);
    static NoviceGuideLayer* create(int step);

    bool initWithConfigFile(int step);
    void showCurGuide();
    void showConversation();
    void showHintClick();

    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
    virtual void onTouchCancelled(engine::Touch* touch, engine::Event* event);

    void onExit() override;

    int getCurStep() const { return _curStep; }
    engine::Node* getTargetNode() const { return _targetNode.get(); }
    engine::Node* getConversationNode() const { return _conversationNode; }

    NoviceGuideLayer() = default;
    ~NoviceGuideLayer() override;

private:
    // The row of a 1-based step, or null when the table has none.
    GuidanceCfg* rowOf(int step) const;
    // A step that cannot be shown or completed ends the tutorial rather than leaving the scene stuck:
    // the tutorial is finished, the screen locks above the layer are lifted and the layer goes.
    void abandon(const std::string& reason);

    int _curStep = 0;
    std::vector<std::unique_ptr<GuidanceCfg>> _guidanceCfgs;
    GuidanceCfg* _curCfg = nullptr;
    engine::RefPtr<engine::Node> _targetNode;
    engine::EventListenerTouchOneByOne* _touchListener = nullptr;
    engine::Node* _conversationNode = nullptr;
    bool _abandoned = false;
};
