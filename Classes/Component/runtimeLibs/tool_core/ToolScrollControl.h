#pragma once

#include "Component/runtimeLibs/tool_core/ToolTrayTouch.h"

#include "engine/ui/ScrollView.h"

#include <string>
#include <vector>

namespace engine {
class Event;
class Touch;
} // namespace engine

class Tool;

// A freely scrolling horizontal row of tools on the UI scroll view. Touches go through the row's own
// listener (the scroll view's is removed) and are decided for the tool or the row as in the paged tray.
class ToolScrollControl : public engine::ui::ScrollView {
public:
    static ToolScrollControl* create(const engine::Size& size);
    ~ToolScrollControl() override;

    void addTool(Tool* tool);
    // Past the end, or into an empty row, appends; otherwise inserts at max(index, 0).
    void addTool(Tool* tool, int index);
    // Counted from 1.
    Tool* getTool(int index) const;
    Tool* getTool(const std::string& tag) const;
    const std::vector<Tool*>& getTools() const { return _tools; }
    void layoutTools();
    void clearTools();
    const engine::Size& getViewSize() const { return _viewSize; }

    bool maskTouchBegin(engine::Touch* touch, engine::Event* event);
    void maskTouchMove(engine::Touch* touch, engine::Event* event);
    void maskTouchEnd(engine::Touch* touch, engine::Event* event);
    bool canDragTool(const engine::Vec2& delta) const;
    void handleMoveLogic(engine::Touch* touch) override;

protected:
    ToolScrollControl();
    bool initWithSize(const engine::Size& size);

    ToolTrayTouch _touch;
    std::vector<Tool*> _tools; // held by the scroll view's content
    engine::Size _viewSize;
};
