#pragma once

// Nail care: the clipper and the buffer treat each nail they are handed once, when the tool comes within 30
// points of its centre.

#include "Component/runtimeLibs/tool_effect/OperateLogic.h"

#include <map>
#include <vector>

class NailCareLogic : public OperateLogic {
public:
    void touchDown(const engine::Vec2& position) override;
    void touchMove(const engine::Vec2& previous, const engine::Vec2& current) override;
    // Appends the nail unless it is there already, not yet treated.
    void addNailNodes(engine::Node* nail);
    bool isNailDone(engine::Node* nail) const;
    const std::vector<engine::Node*>& getNails() const { return _nails; }

protected:
    virtual void treat(engine::Node* nail) = 0;
    // Runs the tool's release effect (the manager's after-effect names, flag set).
    void runAfterEffect();
    void postDone(engine::Node* nail);

    std::vector<engine::Node*> _nails;
    std::map<engine::Node*, bool> _nailDone;
};

class Logic_ClipNail : public NailCareLogic {
    RUNTIME_DECLARE(Logic_ClipNail)
    ~Logic_ClipNail() override;
    void runClipAction(float dt);
    int getClipFrame() const { return _clipFrame; }

protected:
    void treat(engine::Node* nail) override;
    int _clipFrame = 0;
    int _treating = 0; // treatments under way; the frame tick runs while one is
};

class Logic_BuffingNail : public NailCareLogic {
    RUNTIME_DECLARE(Logic_BuffingNail)

protected:
    void treat(engine::Node* nail) override;
};
