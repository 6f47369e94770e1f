#pragma once

#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"

#include <functional>
#include <string>

namespace engine::studio {
class Timeline;
}

// Overlay in two forms, on top of its parent: the guide dialogue ("tips3.csb", a text with yes "btn_ok" and
// no "btn_no") or the pointing hand ("hand_1.csb") at a point.
class CommonGuideLayer : public engine::Layer {
public:
    static constexpr int kZOrder = 2147483647;

    // The dialogue; subjectHint chooses the analytics names (the map's theme tip).
    static CommonGuideLayer* show(engine::Node* parent, bool subjectHint, const std::string& text);
    // The hand at a point of the parent.
    static CommonGuideLayer* show(engine::Node* parent, const engine::Vec2& point);
    static CommonGuideLayer* create(bool subjectHint, const std::string& text);
    static CommonGuideLayer* create(const engine::Vec2& point);

    virtual bool init(bool subjectHint, const std::string& text);
    virtual bool init(const engine::Vec2& point);
    using engine::Layer::init;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    void setClickBtnYesCallFunc(const std::function<void()>& callback) { _yesCallback = callback; }
    void showDialogueBoxInfo();
    void showClickTip(const engine::Vec2& point);
    void onButtonClick(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void close();

    engine::Node* getDialogueNode() const { return _dialogueNode; }
    engine::Node* getHandNode() const { return _handNode; }

    CommonGuideLayer() = default;
    ~CommonGuideLayer() override = default;

private:
    std::function<void()> _yesCallback;
    std::function<void()> _noCallback;
    bool _subjectHint = false;
    std::string _tipText;
    engine::Node* _dialogueNode = nullptr;
    engine::studio::Timeline* _dialogueTimeline = nullptr;
    engine::Node* _handNode = nullptr;
    engine::studio::Timeline* _handTimeline = nullptr;
    bool _closing = false;
};
