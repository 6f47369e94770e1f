#pragma once

// Logics that react when the tool reaches named parts of the model: rectangles built from the bones, and the
// subclasses that reveal, hide or fade the bone under the tool; and a logic that only reports the phases.

#include "Component/runtimeLibs/tool_effect/OperateLogic.h"

#include "engine/base/Geometry.h"

#include <functional>
#include <map>
#include <string>

namespace engine {
class Armature;
class Bone;
} // namespace engine

class OperateLogic_rect : public OperateLogic {
    RUNTIME_DECLARE(OperateLogic_rect)
    void dataRefresh() override;
    // The first rectangle, in name order, holding the point (edges included), or "no_rect".
    std::string isInRect(const engine::Vec2& point) const;
    const std::map<std::string, engine::Rect>& getRects() const { return _rects; }

protected:
    // The refresh shared by the region logics: the base refresh, the bean's armature, then `_rects` rebuilt
    // from every bone whose name contains the bean's boneName and for which `rectOf` gives a rectangle.
    void collectRects(const std::function<bool(engine::Bone*, engine::Rect*)>& rectOf);

    engine::Armature* _armature = nullptr;
    std::map<std::string, engine::Rect> _rects;
};

// Reveals each bone once.
class Logic_5 : public OperateLogic_rect {
    RUNTIME_DECLARE(Logic_5)
    void touchMove(const engine::Vec2& previous, const engine::Vec2& current) override;
};

// Hides the bone under the use sprite, at every move.
class Logic_6 : public OperateLogic_rect {
    RUNTIME_DECLARE(Logic_6)
    void dataRefresh() override;
    void touchMove(const engine::Vec2& previous, const engine::Vec2& current) override;
    // The first rectangle, in name order, meeting the tool's use sprite, or "no_rect".
    std::string isInRect(const engine::Vec2& point) const;
};

// Posts one event per phase.
class Logic_7 : public OperateLogic {
    RUNTIME_DECLARE(Logic_7)
    void touchDown(const engine::Vec2& position) override;
    void touchMove(const engine::Vec2& previous, const engine::Vec2& current) override;
    void touchEnd(const engine::Vec2& position) override;
    void touchClick(const engine::Vec2& position) override;
};

// Fades the bone under the tool by 51 on every 42nd move over a rectangle.
class Logic_8 : public OperateLogic_rect {
    RUNTIME_DECLARE(Logic_8)
    void touchMove(const engine::Vec2& previous, const engine::Vec2& current) override;

protected:
    // One fading step when the count passes `every`: "logic_done", a particle at `from`, opacity - 51.
    void fadeStep(const engine::Vec2& from, int every);
    int _moveCount = 0;
};

// The bone under the tool fades as the rubbed distance approaches the monitored distance (5000 by default).
class Logic_CalcDistance : public OperateLogic_rect {
    RUNTIME_DECLARE(Logic_CalcDistance)
    void dataRefresh() override;
    void touchMove(const engine::Vec2& previous, const engine::Vec2& current) override;
    virtual int getMonitorDistance() const { return _monitorDistance; }
    virtual void setMonitorDistance(int distance) { _monitorDistance = distance; }
    bool isLogicDone() const { return _distanceSum >= _monitorDistance; }
    int getDistanceSum() const { return _distanceSum; }

protected:
    int _monitorDistance = 0;
    int _distanceSum = 0;
};
