#pragma once

#include "Component/runtimeLibs/tool_core/RuntimeFactory.h"

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vector.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Node.h"

#include <functional>

// The tool drives its logic and includes this header; the logic knows its tool only by name and asks it
// for its action point through the function handed over with it (logics above may include the tool).
class Tool;
struct ToolBean;

// What a tool does to the model while it is used. Each tool retains one logic; the tool forwards its strokes
// (touchDown, touchMove..., touchEnd) and taps (touchClick) with world positions of its response point.
// The base shows the bean's particle at the tool's action point and loops the bean's sound while in use.
class OperateLogic : public engine::Ref {
    RUNTIME_DECLARE(OperateLogic)

    OperateLogic() = default;
    ~OperateLogic() override;

    virtual bool init();
    virtual void dataRefresh();
    virtual void touchDown(const engine::Vec2& position);
    virtual void touchMove(const engine::Vec2& previous, const engine::Vec2& current);
    virtual void touchEnd(const engine::Vec2& position);
    virtual void touchClick(const engine::Vec2& position);
    virtual void addResult(engine::Node* node);
    virtual void clearResults();

    // Stores the bean (the tool's own copy, not owned) and refreshes.
    void setData(ToolBean* bean);
    // World position of the driving tool's action point, asked at each stroke step.
    using ActionPoint = std::function<engine::Vec2()>;
    void setToolAndNode(Tool* tool, engine::Node* node, ActionPoint actionPoint = {});
    ToolBean* getData() const { return _bean; }
    Tool* getTool() const { return _tool; }
    engine::Node* getNode() const { return _node; }
    engine::Vector<engine::Node*>& getLogicResults() { return _results; }
    unsigned getSoundId() const { return _soundId; }
    engine::ParticleSystemQuad* getParticle() const { return _particle.get(); }

protected:
    // The bean's particle, hidden and parked, in the logic's node at z order `z` (an earlier one is
    // replaced).
    void refreshParticle(int z);

    ToolBean* _bean = nullptr;
    engine::Vector<engine::Node*> _results;
    Tool* _tool = nullptr;
    ActionPoint _actionPoint;
    engine::Node* _node = nullptr;
    unsigned _soundId = 0;
    // Added to the logic's node, which owns it too; this reference keeps the pointer valid.
    engine::RefPtr<engine::ParticleSystemQuad> _particle;
};
