#pragma once

#include "Component/runtimeLibs/tool_core/ToolBean.h"
#include "Component/runtimeLibs/tool_effect/OperateLogic.h"

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vector.h"
#include "engine/scene/Node.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {
class Event;
class Sprite;
class Touch;
} // namespace engine

class Tool;

// What a tool asks of the manager that drives the tools. ToolManager implements it and installs itself
// while it exists (the manager includes the tool; the tool knows the manager only through this).
class ToolDriver {
public:
    // The driver in place, or null.
    static ToolDriver* current();
    // A new logic for that logic name index, or null.
    virtual OperateLogic* getLogic(int index) = 0;
    // The node logics work in (the manager's parent).
    virtual engine::Node* getLogicNode() const = 0;
    virtual bool isActive(Tool* tool) const = 0;

protected:
    ~ToolDriver() = default;
    static void install(ToolDriver* driver);
    static void uninstall(ToolDriver* driver);
};

// One draggable salon tool: three looks (normal z 10, select z 20, use z 30), extra touchable parts hit by z
// band, the retained operate logic with its bean, indices into the tool manager's effect and logic name
// lists, the table row as a config map and a per-stroke 10 x 10 coverage grid over a world rectangle.
class Tool : public engine::Node {
public:
    using PrecentDelegate = std::function<void(Tool*, float)>;

    static Tool* create(const std::string& normalImage, const std::string& selectImage,
                        const std::string& useImage);
    ~Tool() override;
    virtual bool initTool(const std::string& normalImage, const std::string& selectImage,
                          const std::string& useImage);

    virtual bool getPrecentEnable() const { return _precentEnable; }
    virtual void setPrecentEnable(bool enable) { _precentEnable = enable; }
    virtual int getPrecentCount() const { return _precentCount; }
    virtual void setPrecentCount(int count) { _precentCount = count; }
    virtual engine::Size getPerCellSize() const { return _perCellSize; }
    virtual void setPerCellSize(const engine::Size& size) { _perCellSize = size; }
    virtual PrecentDelegate getPrecentDelegate() const { return _precentDelegate; }
    virtual void setPrecentDelegate(const PrecentDelegate& delegate) { _precentDelegate = delegate; }
    virtual engine::Vec2 getPositionAfterAnimation() const { return _positionAfterAnimation; }
    virtual void setPositionAfterAnimation(const engine::Vec2& p) { _positionAfterAnimation = p; }
    virtual int getToolPageIndex() const { return _toolPageIndex; }
    virtual void setToolPageIndex(int index) { _toolPageIndex = index; }

    // Points are fractions of the use sprite's size.
    void setDragPoint(const engine::Vec2& point);
    const engine::Vec2& getDragPoint() const { return _dragPoint; }
    void setResponsePoint(const engine::Vec2& point) { _responsePoint = point; }
    const engine::Vec2& getResponsePoint() const { return _responsePoint; }
    void setActionPoint(const engine::Vec2& point) { _actionPoint = point; }
    const engine::Vec2& getActionPoint() const { return _actionPoint; }
    // An empty tag is stored as "tag".
    void setToolTag(const std::string& tag);
    std::string getToolTag() const { return _toolTag; }
    void setToolIconFile(const std::string& path) { _toolIconFile = path; }
    std::string getToolIconFile() const { return _toolIconFile; }

    void setDefaultState(int index) { _defaultState = index; }
    int getDefaultState() const { return _defaultState; }
    void setBeforeState(int index) { _beforeState = index; }
    int getBeforeState() const { return _beforeState; }
    void setUsingState(int index) { _usingState = index; }
    int getUsingState() const { return _usingState; }
    void setAfterState(int index) { _afterState = index; }
    int getAfterState() const { return _afterState; }
    void setClickState(int index) { _clickState = index; }
    int getClickState() const { return _clickState; }
    void setLogicCode(int index) { _logicCode = index; }
    int getLogicCode() const { return _logicCode; }

    // Copies the bean; a logic already present gets the tool's copy.
    void setLogicData(const ToolBean& bean);
    // A new logic from the tool manager for that logic index; nothing changes when it gives none.
    void refreshLogic(int index);
    OperateLogic* getLogic() const { return _logic.get(); }
    ToolBean* getToolBean() { return &_toolBean; }
    std::string getBoneName() const { return _toolBean.boneName; }
    std::string getTargetSort() const { return _toolBean.targetSort; }

    void insertConfigData(const std::string& key, const std::string& value);
    std::string getConfigData(const std::string& key) const;
    bool isContainConfigData(const std::string& key) const;

    // Adds the node as a child (keeping its z order); with touchable true it also takes touches by z band.
    void addSlefChild(engine::Node* node, bool touchable);

    engine::Sprite* getNormalSprite() const { return _normalSprite; }
    engine::Sprite* getSelectSprite() const { return _selectSprite; }
    engine::Sprite* getUseSprite() const { return _useSprite; }
    void saveOriginPos();
    const engine::Vec2& getOriginDefault() const { return _originDefault; }
    const engine::Vec2& getOriginSelect() const { return _originSelect; }
    const engine::Vec2& getOriginUse() const { return _originUse; }
    void stopToolAction();
    // Moves the use sprite to the current touch (over 0.3 s when animated).
    void moveUseToTouchPos(bool animated);
    void setActionLock(bool lock) { _actionLock = lock; }
    bool isActionLock() const { return _actionLock; }
    void onPressStateChangedToPressed();
    void onPressStateChangedToNormal();
    // World positions of the response and action points (through the use sprite).
    engine::Vec2 getReponsePos() const;
    engine::Vec2 getActionPos() const;

    // Touch and logic operations, driven by the tool manager.
    bool toolTouchBegin(engine::Touch* touch, engine::Event* event);
    bool isTouchTool(engine::Touch* touch);
    engine::Node* isTouchSelfChildren(const engine::Vec2& point, int low, int high);
    bool isInNode(engine::Node* node, const engine::Vec2& point) const;
    void toolTouchMove(engine::Touch* touch, engine::Event* event);
    void toolTouchEnd(engine::Touch* touch, engine::Event* event);
    void setCurrentTouch(engine::Touch* touch) { _currentTouch = touch; }
    engine::Touch* getCurrentTouch() const { return _currentTouch; }
    engine::Node* getPartHit() const { return _partHit; }
    const engine::Vector<engine::Node*>& getTouchableParts() const { return _touchableParts; }

    void executeLogicDown();
    void executeLogicMove(engine::Touch* touch);
    void executeLogicUp();
    void executeLogicClick();

    // Coverage of one stroke on a 10 x 10 grid over a world rectangle.
    void setPrecentRect(const engine::Rect& rect);
    const engine::Rect& getPrecentRect() const { return _precentRect; }
    void precentDown();
    void precentMove();
    void precentEnd();

protected:
    Tool() = default;
    engine::Vec2 worldPositionOf(const engine::Vec2& fraction) const;
    void placeUseSpriteAt(const engine::Vec2& worldPoint);

    engine::Sprite* _normalSprite = nullptr;
    engine::Sprite* _selectSprite = nullptr;
    engine::Sprite* _useSprite = nullptr;
    engine::Vec2 _originDefault, _originSelect, _originUse;
    engine::Vector<engine::Node*> _touchableParts;
    engine::Node* _partHit = nullptr;
    engine::Touch* _currentTouch = nullptr;
    bool _actionLock = false;
    engine::Vec2 _dragPoint;
    engine::Vec2 _responsePoint;
    engine::Vec2 _actionPoint;
    std::string _toolTag;
    std::string _toolIconFile;
    int _defaultState = 0, _beforeState = 0, _usingState = 0, _afterState = 0, _clickState = 0;
    int _logicCode = 0;
    engine::RefPtr<OperateLogic> _logic;
    ToolBean _toolBean;
    std::map<std::string, std::string> _configMap;
    engine::Rect _precentRect;
    std::vector<bool> _precentCells;
    bool _precentEnable = true;
    int _precentCount = 0;
    engine::Size _perCellSize;
    PrecentDelegate _precentDelegate;
    engine::Vec2 _positionAfterAnimation;
    int _toolPageIndex = 0;
};
