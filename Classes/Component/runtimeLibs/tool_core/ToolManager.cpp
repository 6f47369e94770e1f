/*
 * Carries a touch from press to release for the registered tools: the first tool that accepts the
 * finger becomes current, and each stage fires its logic, a named effect and a scene callback. A
 * press becomes a use after more than 10 points of movement or a 0.3 s hold; otherwise it ends as
 * a click. Effects are found by index in name lists and made through RuntimeFactory.
 * registerManager must attach the manager to a node before tools are registered, and a tool's
 * default effect name must be added before that tool is registered.
 */
#include "Component/runtimeLibs/tool_core/ToolManager.h"

#include "Component/runtimeLibs/tool_core/Effect.h"
#include "Component/runtimeLibs/tool_core/RuntimeFactory.h"
#include "Component/runtimeLibs/tool_core/Tool.h"
#include "Component/runtimeLibs/tool_effect/OperateLogic.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"

#include <algorithm>

using namespace engine;

namespace {
const char* const kTag = "ToolManager";
const char* const kHoldTimer = "tool_manager_hold";
ToolManager* g_instance = nullptr;
} // namespace

ToolManager* ToolManager::getInstance() {
    if (!g_instance) {
        g_instance = new ToolManager();
        g_instance->init();
        // The singleton holds itself until releaseManager.
        g_instance->autorelease();
        g_instance->retain();
        install(g_instance);
    }
    return g_instance;
}

// Detaching first drops the parent's reference. g_instance is emptied before uninstall and
// release, so a getInstance call during teardown builds a new manager instead of returning the
// dying one.
void ToolManager::releaseManager() {
    if (!g_instance) return;
    if (g_instance->getParent()) g_instance->clear(true);
    g_instance->clearToolfnCall();
    ToolManager* manager = g_instance;
    g_instance = nullptr;
    uninstall(manager);
    manager->release();
}

// The listener's lambdas hold a plain this pointer, so the listener must leave the dispatcher
// before the object is gone.
ToolManager::~ToolManager() {
    uninstall(this);
    removeTouchListener();
}

bool ToolManager::init() {
    if (!Node::init()) return false;
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

void ToolManager::registerManager(Node* node, int z) {
    if (getParent()) {
        assertFailed("ToolManager 已注册,要重新注册请先调用clear()",
                     "Classes/Component/runtimeLibs/tool_core/ToolManager", __func__, __LINE__);
        return;
    }
    if (!node) return;
    node->addChild(this, z);
    // unregisterManager leaves _listener set, so one from an earlier attachment may still be here.
    removeTouchListener();
    _listener = EventListenerTouchOneByOne::create();
    _listener->setSwallowTouches(true);
    _listener->onTouchBegan = [this](Touch* t, Event* e) { return toolTouchBegin(t, e); };
    _listener->onTouchMoved = [this](Touch* t, Event* e) { toolTouchMove(t, e); };
    _listener->onTouchEnded = [this](Touch* t, Event* e) { toolTouchEnd(t, e); };
    _listener->onTouchCancelled = [this](Touch* t, Event* e) { toolTouchCancel(t, e); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(_listener, this);
}

void ToolManager::removeTouchListener() {
    if (!_listener) return;
    if (EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher())
        dispatcher->removeEventListener(_listener);
    _listener = nullptr;
}

// Keeps tools, names and callbacks, so a later registerManager goes on with them. Without a
// parent, toolTouchBegin refuses touches and registerTool refuses tools.
void ToolManager::unregisterManager() {
    removeFromParent();
}

// Forgets the tool pointers without running up logic or an after effect, unlike exitActive. They
// are reset even when removeTools is false; name lists and callbacks stay.
void ToolManager::clear(bool removeTools) {
    removeTouchListener();
    removeFromParent();
    if (removeTools) _tools.clear();
    _activeTool = nullptr;
    _currentTool = nullptr;
    _savedTool = nullptr;
}

void ToolManager::clearToolfnCall() {
    _beginCallback = nullptr;
    _moveCallback = nullptr;
    _endCallback = nullptr;
    _clickCallback = nullptr;
    _notUseCallback = nullptr;
    // With no predicate, isToolCanUse answers true for whatever tool is current.
    _canUse = nullptr;
}

void ToolManager::registerTool(Tool* tool) {
    if (!getParent()) {
        logMessage(LogLevel::Warn, kTag, "ToolManager 未注册...");
        return;
    }
    if (!tool || _tools.contains(tool)) return;
    _tools.pushBack(tool);
    tool->refreshLogic(tool->getLogicCode());
    // The state is an index into _defaultNames. If the name is not in the list yet, a warning is
    // logged and the tool stays registered without its effect.
    executeEffect(tool, tool->getDefaultState(), _defaultNames, false);
    // Only grows: tools at z 3 and 7 leave 7 here, and toolTouchBegin then lifts the held tool to
    // 8. Removing a tool does not lower it.
    _highestToolZ = std::max(_highestToolZ, tool->getLocalZOrder());
}

void ToolManager::unregisterTool(Tool* tool) {
    if (!tool || !_tools.contains(tool)) return;
    // The list held the tool; the other references must not outlive it.
    if (_currentTool == tool) _currentTool = nullptr;
    if (_savedTool == tool) _savedTool = nullptr;
    exitActive();
    _tools.eraseObject(tool);
}

// A name keeps one index per list: adding a, b, a returns 0, 1, 0. Names are only appended, so the
// indices held by tools stay valid. The same name may have a different index in another list.
int ToolManager::addName(std::vector<std::string>& list, const std::string& name) {
    int index = isContain(list, name);
    if (index >= 0) return index;
    list.push_back(name);
    return static_cast<int>(list.size() - 1);
}

int ToolManager::addDefaultEffect(const std::string& name) {
    return addName(_defaultNames, name);
}
int ToolManager::addBeforeEffect(const std::string& name) {
    return addName(_beforeNames, name);
}
int ToolManager::addAfterEffect(const std::string& name) {
    return addName(_afterNames, name);
}
int ToolManager::addUsingEffect(const std::string& name) {
    return addName(_usingNames, name);
}
int ToolManager::addClickEffect(const std::string& name) {
    return addName(_clickNames, name);
}
int ToolManager::addLogic(const std::string& name) {
    return addName(_logicNames, name);
}

int ToolManager::isContain(const std::vector<std::string>& list, const std::string& name) const {
    auto it = std::find(list.begin(), list.end(), name);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// Runs an effect only if the index is in range, the name is not "none", the tool is not
// action-locked and the name yields an Effect. Otherwise it returns without touching the tool, so
// callers pass states unchecked.
void ToolManager::executeEffect(Tool* tool, int index, const std::vector<std::string>& names, bool handOver) {
    if (index < 0 || index >= static_cast<int>(names.size())) {
        logMessage(LogLevel::Warn, kTag, "无效的效果下标:%d", index);
        return;
    }
    const std::string& name = names[static_cast<size_t>(index)];
    if (name == "none") {
        logMessage(LogLevel::Debug, kTag, "无效果");
        return;
    }
    if (!tool || tool->isActionLock()) return;
    auto* object = static_cast<Ref*>(RuntimeFactory::getInstance()->getRuntimeByName(name));
    auto* effect = dynamic_cast<Effect*>(object);
    if (!effect) {
        logMessage(LogLevel::Warn, kTag, "没有找到名为%s的效果", name.c_str());
        return;
    }
    effect->execute(tool, handOver);
}

// Gives null for a bad index and also when the object made is not an OperateLogic, so the result
// has to be tested.
OperateLogic* ToolManager::getLogic(int index) {
    if (index < 0 || index >= static_cast<int>(_logicNames.size())) {
        logMessage(LogLevel::Warn, kTag, "无效的逻辑处理下标:%d", index);
        return nullptr;
    }
    auto* object = static_cast<Ref*>(RuntimeFactory::getInstance()->getRuntimeByName(_logicNames[index]));
    return dynamic_cast<OperateLogic*>(object);
}

// An active tool outlives its touch: toolTouchEnd clears _currentTool but not _activeTool, so a
// later touch that finds no other tool drives it again.
void ToolManager::enterActive(Tool* tool) {
    _activeTool = tool;
}

// _activeTool is emptied before any tool code runs, so a nested call returns at once and isActive
// is already false during the up logic and the after effect.
void ToolManager::exitActive() {
    Tool* tool = _activeTool;
    _activeTool = nullptr;
    if (!tool) return;
    if (_currentTool == tool) _currentTool = nullptr;
    tool->executeLogicUp();
    executeEffect(tool, tool->getAfterState(), _afterNames, _handOver);
}

void ToolManager::restoreCurrentZ() {
    if (_currentTool) _currentTool->setLocalZOrder(_savedZ);
}

void ToolManager::toolEnterUse() {
    _touchLive = true;
}

// Cuts off the rest of the touch: with _touchLive false, the move, end and cancel handlers return
// early. _currentTool is kept here, so unless the caller clears it, the next toolTouchBegin closes
// it as stale.
void ToolManager::toolExitUse() {
    _touchLive = false;
    if (!_currentTool) return;
    restoreCurrentZ();
    _currentTool->setActionLock(false);
}

void ToolManager::toolExit(bool runAfterEffect) {
    _touchLive = false;
    Tool* tool = _currentTool;
    if (!tool) return;
    // Must come before the effect, which may clear _currentTool and leave restoreCurrentZ nothing
    // to work on.
    restoreCurrentZ();
    if (runAfterEffect) executeEffect(tool, tool->getAfterState(), _afterNames, _handOver);
    _currentTool = nullptr;
}

void ToolManager::delayToExecuteMoveEffect() {
    _useStarted = false;
    scheduleOnce([this](float dt) { executeMoveEffect(dt); }, 0.3f, kHoldTimer);
}

// True marks the touch as handled, so the hold cannot start it again; false stops the timer and
// leaves _useStarted as it was.
void ToolManager::stopExecuteMoveEffect(bool started) {
    unschedule(kHoldTimer);
    if (started) _useStarted = true;
}

// The tool may be gone by the time the timer fires. The using effect runs before the begin
// callback here, while toolTouchMove runs them the other way round.
void ToolManager::executeMoveEffect(float) {
    Tool* tool = _currentTool;
    if (!tool) return;
    _useStarted = true;
    tool->executeLogicDown();
    executeEffect(tool, tool->getUsingState(), _usingNames, _handOver);
    if (_beginCallback && _currentTool) _beginCallback(_currentTool);
}

bool ToolManager::isToolCanUse() {
    return !_canUse || _canUse(_currentTool);
}

// While a finger drives a live tool, other fingers are not taken, so a second finger cannot end the first
// tool half-way.
bool ToolManager::ownsOtherTouch(Touch* touch) const {
    // Needs a live touch as well as a tool: after toolExitUse a new finger is accepted although
    // _currentTool may still be set.
    return _currentTool && _touchLive && touch && touch->getID() != _touchId;
}

bool ToolManager::toolTouchBegin(Touch* touch, Event* event) {
    if (_tools.empty() || !getParent()) {
        if (!getParent()) logMessage(LogLevel::Warn, kTag, "ToolManager 未注册...");
        return false;
    }
    if (ownsOtherTouch(touch)) return false;

    if (Tool* stale = _currentTool) {
        // Left from an earlier touch: refused, turned into a tray scroll, or its release never arrived.
        Director::getInstance()->getEventDispatcher()->dispatchCustomEvent("cancel_current_tool", stale);
        restoreCurrentZ();
        // A touch that never became a use has had no executeLogicDown, so there is nothing to
        // lift.
        if (_useStarted) stale->executeLogicUp();
        executeEffect(stale, stale->getAfterState(), _afterNames, _handOver);
        _currentTool = nullptr;
    }

    // Tools are asked in registration order, and the first to accept hides the touch from the
    // rest.
    for (Tool* tool : _tools) {
        if (tool->toolTouchBegin(touch, event)) {
            _currentTool = tool;
            _savedTool = tool;
            break;
        }
    }
    if (!_currentTool && _shouldSavedTool) _currentTool = _savedTool;
    _useStarted = false;
    _handOver = false;
    if (_currentTool && _activeTool && _currentTool != _activeTool) {
        // The leaving tool gets the new touch first, so its up logic and after effect can already
        // use it.
        _activeTool->setCurrentTouch(touch);
        exitActive();
    }
    if (!_currentTool && _activeTool) {
        // Nothing else took the touch, so the active tool goes on with it, and the flag tells its
        // effects so.
        _handOver = true;
        _currentTool = _activeTool;
    }
    if (!_currentTool) return false;

    Tool* tool = _currentTool;
    _movedDistance = 0;
    _touchLive = true;
    _touchId = touch ? touch->getID() : -1;
    // Read before the raise; read after it, restoreCurrentZ would leave the tool on top for good.
    _savedZ = tool->getLocalZOrder();
    tool->setLocalZOrder(_highestToolZ + 1);
    tool->setCurrentTouch(touch);

    // A refused touch still returns true, so with swallowing on it does not reach what lies below.
    if (!isToolCanUse()) {
        if (!_toolInScroll) {
            if (_notUseCallback) _notUseCallback(tool);
            toolExitUse();
        }
    } else {
        executeEffect(tool, tool->getBeforeState(), _beforeNames, _handOver);
        delayToExecuteMoveEffect();
    }
    return true;
}

void ToolManager::toolTouchMove(Touch* touch, Event* event) {
    Tool* tool = _currentTool;
    if (!tool || !_touchLive || ownsOtherTouch(touch)) return;
    if (_movedDistance > 10 || _useStarted) {
        tool->toolTouchMove(touch, event);
        tool->executeLogicMove(touch);
        if (_moveCallback && _currentTool) _moveCallback(_currentTool);
        return;
    }
    // Adds up path length, not distance from the start: moves of 4, 4 and 4 give 12, so the third
    // starts the use even if the finger turned back. The tool's own toolTouchMove is called from
    // the next move on.
    _movedDistance += touch->getDelta().length();
    if (_movedDistance <= 10) return;
    if (!isToolCanUse()) {
        if (!_toolInScroll) {
            if (_notUseCallback) _notUseCallback(tool);
            toolExitUse();
        }
        return;
    }
    // Without stopping the timer, the hold would start the same use a second time.
    stopExecuteMoveEffect(true);
    tool->executeLogicDown();
    if (_beginCallback && _currentTool) _beginCallback(_currentTool);
    if (_currentTool) executeEffect(_currentTool, _currentTool->getUsingState(), _usingNames, _handOver);
}

void ToolManager::toolTouchEnd(Touch* touch, Event* event) {
    if (ownsOtherTouch(touch)) return;
    _movedDistance = 0;
    Tool* tool = _currentTool;
    if (!tool || !_touchLive) return;
    restoreCurrentZ();
    tool->toolTouchEnd(touch, event);
    // A started use closes with up logic, after effect and end callback. A refused tool gets no
    // click, and anything else is a click, which runs no after effect.
    if (_useStarted) {
        tool->executeLogicUp();
        executeEffect(tool, tool->getAfterState(), _afterNames, _handOver);
        if (_endCallback && _currentTool) _endCallback(_currentTool);
    } else if (!isToolCanUse()) {
        if (!_toolInScroll) {
            if (_notUseCallback) _notUseCallback(tool);
            toolExitUse();
        }
    } else {
        stopExecuteMoveEffect(true);
        tool->executeLogicClick();
        if (_clickCallback) _clickCallback(tool);
        // The click callback may have ended the tool, for example through toolExit.
        if (!_currentTool) return;
        executeEffect(_currentTool, _currentTool->getClickState(), _clickNames, _handOver);
    }
    _currentTool = nullptr;
}

// Never counts as a click: even a short touch closes like a use, with after effect and end
// callback.
void ToolManager::toolTouchCancel(Touch* touch, Event* event) {
    if (ownsOtherTouch(touch)) return;
    _movedDistance = 0;
    Tool* tool = _currentTool;
    if (!tool || !_touchLive) return;
    tool->executeLogicUp();
    restoreCurrentZ();
    tool->toolTouchEnd(touch, event);
    executeEffect(tool, tool->getAfterState(), _afterNames, _handOver);
    if (_endCallback && _currentTool) _endCallback(_currentTool);
    _currentTool = nullptr;
}
