/*
 * Declares the logics that paint on or wipe nail canvases while a tool is dragged. NailLogic_1
 * works on one canvas and picks powder, pattern or plain colour from its settings at touch-down,
 * so these must be set before the touch begins. NailRemoverLogic_1 wipes one canvas, and
 * NailsRemoverLogic sends the same stroke to a list of them.
 */
#pragma once

// The nail salon's painting logics: polish and glitter on one nail's canvas, and the removers.

#include "Component/runtimeLibs/tool_effect/PaintLogics.h"
#include "Component/smearnode/SmearNode.h"

#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"

#include <vector>

// Changing the pattern or colour during a stroke has no effect until the next touch-down, while
// the powder switch is read again at each move.
class NailLogic_1 : public Logic_MakeUp {
    RUNTIME_DECLARE(NailLogic_1)
    ~NailLogic_1() override;
    void touchDown(const engine::Vec2& position) override;
    void touchMove(const engine::Vec2& previous, const engine::Vec2& current) override;

    virtual SmearNode* getSmearNode() const { return _smearNode; }
    virtual void setSmearNode(SmearNode* node) { _smearNode = node; }
    virtual engine::Sprite* getPowder() const { return _powder.get(); }
    virtual void setPowder(engine::Sprite* powder);
    virtual std::string getPatternTarget() const { return _patternTarget; }
    virtual void setPatternTarget(const std::string& path) { _patternTarget = path; }
    virtual bool getPowderEnable() const { return _powderEnable; }
    virtual void setPowderEnable(bool enable) { _powderEnable = enable; }
    virtual engine::Color4B getPureColor() const { return _pureColor; }
    virtual void setPureColor(const engine::Color4B& colour) { _pureColor = colour; }

    // Bakes the brush at the tool manager's brush scale into a texture of its own.
    void updateBrushTexture();
    // Stamps the powder sprite, turned at random, at the stroke points inside the canvas.
    void powderDraw(const engine::Vec2& previous, const engine::Vec2& current);

protected:
    // Not owned: whoever sets it must keep the canvas alive or set null before it goes.
    SmearNode* _smearNode = nullptr;
    // Retained, so the sprite survives without a parent; it is drawn straight into the canvas.
    engine::RefPtr<engine::Sprite> _powder;
    // Empty means that the plain colour is used instead.
    std::string _patternTarget;
    bool _powderEnable = false;
    engine::Color4B _pureColor = engine::Color4B(0, 0, 0, 0);
};

class NailRemoverLogic_1 : public OperateLogic {
    RUNTIME_DECLARE(NailRemoverLogic_1)
    void touchDown(const engine::Vec2& position) override;
    void touchMove(const engine::Vec2& previous, const engine::Vec2& current) override;
    virtual SmearNode* getSmearNode() const { return _smearNode; }
    virtual void setSmearNode(SmearNode* node) { _smearNode = node; }

protected:
    SmearNode* _smearNode = nullptr;
};

// One drag can cross several nails, because every listed canvas receives the whole stroke.
class NailsRemoverLogic : public OperateLogic {
    RUNTIME_DECLARE(NailsRemoverLogic)
    void touchDown(const engine::Vec2& position) override;
    void touchMove(const engine::Vec2& previous, const engine::Vec2& current) override;
    virtual std::vector<SmearNode*> getSmearNodes() const { return _smearNodes; }
    virtual void setSmearNodes(const std::vector<SmearNode*>& nodes) {
        if (&nodes != &_smearNodes) _smearNodes = nodes;
    }
    void addSmearNode(SmearNode* node);

protected:
    // Plain pointers without ownership. A list given to setSmearNodes is taken as it is, so it
    // must hold no null.
    std::vector<SmearNode*> _smearNodes;
};
