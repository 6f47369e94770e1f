/*
 * Declares the one object that scenes and tools share to handle tool touches. Being a Node, it
 * gets touches by its place in the scene; being a ToolDriver, it answers for logic and active
 * state. A scene attaches it, adds names and callbacks and registers tools, and the touch handlers
 * then drive the state fields. Those describe one touch at a time, except _activeTool and
 * _savedTool, which last from touch to touch.
 */
#pragma once

#include "Component/runtimeLibs/tool_core/Tool.h"

#include "engine/base/RefPtr.h"
#include "engine/base/Vector.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Node.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Event;
class Touch;
} // namespace engine

// Owns tool touches for the whole run: hit-tests the registered tools, runs their effects by name, drives
// their logic and tells the scene through six callbacks. Keeps the effect and logic name lists the tools
// refer to by index; indices stay valid for the run.
class ToolManager : public engine::Node, public ToolDriver {
public:
    using ToolCallback = std::function<void(Tool*)>;
    using ToolPredicate = std::function<bool(Tool*)>;

    static ToolManager* getInstance();
    static void releaseManager();

    void registerManager(engine::Node* node, int z);
    void unregisterManager();
    void clear(bool removeTools);
    void clearToolfnCall();

    void registerTool(Tool* tool);
    void unregisterTool(Tool* tool);
    const engine::Vector<Tool*>& getTools() const { return _tools; }

    int addDefaultEffect(const std::string& name);
    int addBeforeEffect(const std::string& name);
    int addAfterEffect(const std::string& name);
    int addUsingEffect(const std::string& name);
    int addClickEffect(const std::string& name);
    int addLogic(const std::string& name);
    int isContain(const std::vector<std::string>& list, const std::string& name) const;
    const std::vector<std::string>& getDefaultNames() const { return _defaultNames; }
    const std::vector<std::string>& getBeforeNames() const { return _beforeNames; }
    const std::vector<std::string>& getAfterNames() const { return _afterNames; }
    const std::vector<std::string>& getUsingNames() const { return _usingNames; }
    const std::vector<std::string>& getClickNames() const { return _clickNames; }
    const std::vector<std::string>& getLogicNames() const { return _logicNames; }

    void executeEffect(Tool* tool, int index, const std::vector<std::string>& names, bool handOver);
    // A new logic for that logic name index, or null.
    OperateLogic* getLogic(int index) override;
    // Follows the manager's parent, so it is null while the manager is detached.
    engine::Node* getLogicNode() const override { return getParent(); }

    void enterActive(Tool* tool);
    // Null is never active, even when there is no active tool to compare with.
    bool isActive(Tool* tool) const override { return tool && tool == _activeTool; }
    void exitActive();
    Tool* getActiveTool() const { return _activeTool; }
    Tool* getCurrentTool() const { return _currentTool; }
    Tool* getSavedTool() const { return _savedTool; }
    void setShouldSavedTool(bool should) { _shouldSavedTool = should; }
    void clearSavedTool() { _savedTool = nullptr; }
    bool isExecuteMove() const { return _useStarted; }
    bool isTouchLive() const { return _touchLive; }
    bool isHandOver() const { return _handOver; }
    void toolEnterUse();
    void toolExitUse();
    void toolExit(bool runAfterEffect);
    void setToolInScroll(bool inScroll) { _toolInScroll = inScroll; }
    bool isToolInScroll() const { return _toolInScroll; }

    void delayToExecuteMoveEffect();
    void stopExecuteMoveEffect(bool started);
    void executeMoveEffect(float dt);

    void setToolBeginCallback(const ToolCallback& callback) { _beginCallback = callback; }
    void setToolMoveCallback(const ToolCallback& callback) { _moveCallback = callback; }
    void setToolEndCallback(const ToolCallback& callback) { _endCallback = callback; }
    void setToolClickCallback(const ToolCallback& callback) { _clickCallback = callback; }
    void setToolNotUseCallback(const ToolCallback& callback) { _notUseCallback = callback; }
    // The predicate is asked at touch begin, again when movement passes 10 points and at a release
    // that was not a use, so one touch can call it more than once.
    void setTouchToolCallback(const ToolPredicate& predicate) { _canUse = predicate; }
    void setBrushScale(float scale) { _brushScale = scale; }
    float getBrushScale() const { return _brushScale; }
    bool isToolCanUse();

    bool toolTouchBegin(engine::Touch* touch, engine::Event* event);
    void toolTouchMove(engine::Touch* touch, engine::Event* event);
    void toolTouchEnd(engine::Touch* touch, engine::Event* event);
    void toolTouchCancel(engine::Touch* touch, engine::Event* event);

protected:
    ToolManager() = default;
    ~ToolManager() override;
    bool init() override;
    int addName(std::vector<std::string>& list, const std::string& name);
    void removeTouchListener();
    void restoreCurrentZ();
    bool ownsOtherTouch(engine::Touch* touch) const;

    // Path length of the present touch in points, set back to 0 at begin, end and cancel.
    float _movedDistance = 0;
    // While true, a refused tool gets no refusal callback and its touch is not cut off.
    bool _toolInScroll = false;
    ToolCallback _beginCallback;
    ToolCallback _moveCallback;
    ToolCallback _endCallback;
    ToolCallback _clickCallback;
    ToolPredicate _canUse;
    ToolCallback _notUseCallback;
    // True while a touch that found no tool drives the still active one; passed to the before,
    // using, after and click effects.
    bool _handOver = false;
    // Set by the hold timer or by movement. A click sets it too, so it can read true until the
    // next touch resets it.
    bool _useStarted = false;
    // False once the current touch was refused or ended early; its later events are then ignored.
    bool _touchLive = true;
    // Holds a reference to each tool. The three plain pointers below do not, so they must be
    // cleared when their tool leaves.
    engine::Vector<Tool*> _tools;
    Tool* _activeTool = nullptr;
    Tool* _currentTool = nullptr;
    // The last tool hit, kept after release; it becomes current again only if _shouldSavedTool is
    // set and a touch hits nothing.
    Tool* _savedTool = nullptr;
    bool _shouldSavedTool = false;
    std::vector<std::string> _defaultNames, _beforeNames, _afterNames, _usingNames, _clickNames, _logicNames;
    int _highestToolZ = 0;
    // Z order of _currentTool before it was raised; it has no meaning for another tool.
    int _savedZ = 0;
    float _brushScale = 0.5f;
    // Retained: the dispatcher may drop it first (a director reset).
    engine::RefPtr<engine::EventListenerTouchOneByOne> _listener;
    int _touchId = -1; // the finger that drives the current tool
};
