#pragma once

// The eye logics: eye masks dropped on the model's eyes and taken off with a tap, and a painter that paints
// every stroke into the canvases of two bones.

#include "Component/runtimeLibs/tool_effect/PaintLogics.h"

#include "engine/base/RefPtr.h"
#include "engine/events/EventListener.h"

#include <string>
#include <vector>

namespace engine {
class EventCustom;
} // namespace engine

class LogicEyeMask_1 : public OperateLogic {
    RUNTIME_DECLARE(LogicEyeMask_1)
    ~LogicEyeMask_1() override;
    void dataRefresh() override;
    void touchMove(const engine::Vec2& previous, const engine::Vec2& current) override;

    // An invisible eye area over the bone's display in the logic's node; its rectangle.
    engine::Rect getBoundingBox(engine::Bone* bone, bool first);
    void registerEvent(engine::Node* node, const engine::Rect& rect, bool first);
    std::string isInRect(const engine::Vec2& point) const;
    void maskClicked(engine::EventCustom* event);

    // The two eyes, shared by every mask logic.
    static std::string _leftBoneName;
    static std::string _rightBoneName;
    static engine::Rect _leftBoundingBox;
    static engine::Rect _rightBoundingBox;
    static Tool* _leftTool;
    static Tool* _rightTool;

protected:
    engine::Armature* _armature = nullptr;
    // Retained: the dispatcher may drop it first (a director reset).
    engine::RefPtr<engine::EventListenerCustom> _maskListener;
    // The eye areas this logic made; they stay in the tool manager's node when the logic goes.
    std::vector<engine::RefPtr<engine::Node>> _eyeAreas;
};

class Logic_Blink_Eye : public Logic_MakeUp {
    RUNTIME_DECLARE(Logic_Blink_Eye)
    void dataRefresh() override;
    void touchDown(const engine::Vec2& position) override;
    void touchMove(const engine::Vec2& previous, const engine::Vec2& current) override;
    void updateIndex(long index) override;
    SmearBone* getFirstCanvas() const { return _firstCanvas.get(); }
    SmearBone* getSecondCanvas() const { return _secondCanvas.get(); }
    const std::string& getFirstTarget() const { return _firstTarget; }
    const std::string& getSecondTarget() const { return _secondTarget; }

protected:
    std::string targetOf(size_t i) const;

    std::vector<std::string> _boneNames;
    std::vector<std::string> _targetFolders;
    engine::Armature* _armature = nullptr;
    engine::RefPtr<SmearBone> _firstCanvas;
    engine::RefPtr<SmearBone> _secondCanvas;
    std::string _firstTarget;
    std::string _secondTarget;
};
