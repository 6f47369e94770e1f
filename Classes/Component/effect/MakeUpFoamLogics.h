#pragma once

// The make-up variants of the foam, wipe and rectangle logics.

#include "Component/runtimeLibs/tool_effect/FoamLogics.h"
#include "Component/runtimeLibs/tool_effect/RectLogics.h"

// Foam over the display scaled by the bone's set-up scale; from 200 bubbles on, one per 0.02 s.
class MyLogic_1 : public Logic_3 {
    RUNTIME_DECLARE(MyLogic_1)
    void dataRefresh() override;
    void createBubbles(const engine::Vec2& point) override;
};

// Foam over the display, one bubble per qualifying move.
class MyLogic_5 : public Logic_3 {
    RUNTIME_DECLARE(MyLogic_5)
    void dataRefresh() override;
    void createBubbles(const engine::Vec2& point) override;
};

// Logic_2's canvas erase with a bubble wiper along the slope-1 line through the finger.
class MyLogic_2 : public BubbleWiper<Logic_2> {
    RUNTIME_DECLARE(MyLogic_2)
    bool isCrossRect(engine::Node* node, const engine::Vec2& point) const override;
    // Takes the nodes over and empties the list.
    void addNode(engine::Vector<engine::Node*>& nodes);

protected:
    WipeRates rates() const override { return {0.1f, 0.2f, 10, 0.1f}; }
};

// Posts the region under the tool at every move; the regions come from a brace list of bone names.
class MyLogic_3 : public OperateLogic_rect {
    RUNTIME_DECLARE(MyLogic_3)
    void dataRefresh() override;
    void touchMove(const engine::Vec2& previous, const engine::Vec2& current) override;
};

// Logic_4 checking three times as often.
class MyLogic_e4 : public Logic_4 {
    RUNTIME_DECLARE(MyLogic_e4)

protected:
    WipeRates rates() const override { return {0.1f, 0.3f, 10, 0.3f}; }
};

class MyLogic_e6 : public Logic_6 {
    RUNTIME_DECLARE(MyLogic_e6)
};

// Fades grown regions (not "h_eyebrow") by 51 on every 17th move over them.
class MyLogic_e8 : public Logic_8 {
    RUNTIME_DECLARE(MyLogic_e8)
    void dataRefresh() override;
    void touchMove(const engine::Vec2& previous, const engine::Vec2& current) override;
};

class Logic_5_Ext : public Logic_5 {
    RUNTIME_DECLARE(Logic_5_Ext)
    void touchMove(const engine::Vec2& previous, const engine::Vec2& current) override;
    virtual bool getLogicPause() const { return _logicPause; }
    virtual void setLogicPause(bool pause) { _logicPause = pause; }

protected:
    bool _logicPause = false;
};

class Logic_6_Ext : public Logic_6 {
    RUNTIME_DECLARE(Logic_6_Ext)
    void touchMove(const engine::Vec2& previous, const engine::Vec2& current) override;
    virtual bool getLogicPause() const { return _logicPause; }
    virtual void setLogicPause(bool pause) { _logicPause = pause; }

protected:
    bool _logicPause = false;
};
