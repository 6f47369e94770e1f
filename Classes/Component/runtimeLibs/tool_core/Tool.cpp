/*
 * Builds a tool from three stacked sprites, hit-tests touches against them and turns touch
 * positions into calls on the operate logic. The response and action points are read through the
 * use sprite's transform, so that sprite must be placed before the executeLogic methods read a
 * position. The installed ToolDriver supplies the logic and says whether a tool is active. While
 * _precentEnable is set, moves also mark a coverage grid, which the end of the stroke clears.
 */
#include "Component/runtimeLibs/tool_core/Tool.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/events/Event.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cmath>
#include <new>

using namespace engine;

namespace {
ToolDriver* g_driver = nullptr;
}

ToolDriver* ToolDriver::current() {
    return g_driver;
}

void ToolDriver::install(ToolDriver* driver) {
    g_driver = driver;
}

void ToolDriver::uninstall(ToolDriver* driver) {
    // Clears the pointer only for the driver that is in place, so a late uninstall of a replaced
    // driver leaves its successor installed.
    if (g_driver == driver) g_driver = nullptr;
}

Tool* Tool::create(const std::string& normalImage, const std::string& selectImage,
                   const std::string& useImage) {
    Tool* tool = new (std::nothrow) Tool();
    // Both init steps must succeed before the tool is autoreleased; otherwise it is deleted here,
    // and deleting null does nothing.
    if (tool && tool->init() && tool->initTool(normalImage, selectImage, useImage)) {
        tool->autorelease();
        return tool;
    }
    delete tool;
    return nullptr;
}

Tool::~Tool() = default;

bool Tool::initTool(const std::string& normalImage, const std::string& selectImage,
                    const std::string& useImage) {
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _responsePoint = getAnchorPoint();

    if (normalImage.empty()) {
        logMessage(LogLevel::Error, "Tool", "normal image shold not be nullptr!");
        return false;
    }
    _normalSprite = Sprite::create();
    _selectSprite = Sprite::create();
    _useSprite = Sprite::create();
    _normalSprite->setTexture(normalImage);
    setContentSize(_normalSprite->getContentSize());
    if (!selectImage.empty()) _selectSprite->setTexture(selectImage);
    if (!useImage.empty()) _useSprite->setTexture(useImage);
    // With the anchor at the drag point, setting the sprite's position to the touch puts that
    // point of the image under the finger.
    _useSprite->setAnchorPoint(_dragPoint);

    // The normal image alone sets the tool's size, and all three sprites share its centre: a 100 x
    // 60 image puts them at (50, 30).
    Vec2 centre(getContentSize().width / 2, getContentSize().height / 2);
    _normalSprite->setPosition(centre);
    _selectSprite->setPosition(centre);
    _useSprite->setPosition(centre);
    addChild(_normalSprite, 10);
    addChild(_selectSprite, 20);
    addChild(_useSprite, 30);
    _selectSprite->setVisible(false);
    _useSprite->setVisible(false);
    return true;
}

void Tool::setDragPoint(const Vec2& point) {
    _dragPoint = point;
    // Before initTool has made the sprite the point is just stored, and initTool applies it.
    if (_useSprite) _useSprite->setAnchorPoint(point);
}

void Tool::setToolTag(const std::string& tag) {
    _toolTag = tag.empty() ? "tag" : tag;
}

void Tool::setLogicData(const ToolBean& bean) {
    _toolBean = bean;
    // Hands over the address of the tool's own copy, so the caller's bean may be a temporary.
    if (_logic) _logic->setData(&_toolBean);
}

void Tool::refreshLogic(int index) {
    ToolDriver* driver = ToolDriver::current();
    OperateLogic* logic = driver ? driver->getLogic(index) : nullptr;
    if (!logic) return;
    _logic = logic;
    // The lambda works out the action point at each call, so the logic gets the current position;
    // it captures this and must not be called after the tool is gone.
    _logic->setToolAndNode(this, driver->getLogicNode(), [this] { return getActionPos(); });
    _logic->setData(&_toolBean);
}

void Tool::insertConfigData(const std::string& key, const std::string& value) {
    _configMap[key] = value;
}

std::string Tool::getConfigData(const std::string& key) const {
    auto it = _configMap.find(key);
    return it == _configMap.end() ? std::string() : it->second;
}

bool Tool::isContainConfigData(const std::string& key) const {
    return _configMap.count(key) != 0;
}

void Tool::addSlefChild(Node* node, bool touchable) {
    if (!node) return;
    addChild(node, node->getLocalZOrder());
    if (touchable && !_touchableParts.contains(node)) _touchableParts.pushBack(node);
}

void Tool::saveOriginPos() {
    _originDefault = _normalSprite->getPosition();
    _originSelect = _selectSprite->getPosition();
    _originUse = _useSprite->getPosition();
}

void Tool::stopToolAction() {
    stopAllActions();
    _normalSprite->stopAllActions();
    _selectSprite->stopAllActions();
    _useSprite->stopAllActions();
}

void Tool::moveUseToTouchPos(bool animated) {
    if (!_currentTouch) return;
    Vec2 target = convertToNodeSpace(_currentTouch->getLocation());
    if (animated)
        _useSprite->runAction(MoveTo::create(0.3f, target));
    else
        _useSprite->setPosition(target);
}

void Tool::onPressStateChangedToPressed() {
    // Visibility also decides hits: isTouchTool skips hidden sprites, so a pressed tool can't be
    // hit through its normal sprite.
    _normalSprite->setVisible(false);
    _selectSprite->setVisible(true);
    _useSprite->setVisible(true);
}

void Tool::onPressStateChangedToNormal() {
    _normalSprite->setVisible(true);
    _selectSprite->setVisible(false);
    _useSprite->setVisible(false);
}

Vec2 Tool::worldPositionOf(const Vec2& fraction) const {
    const Size& size = _useSprite->getContentSize();
    // Scales the fraction to local units first: with an 80 x 40 sprite, (0.5, 0.25) becomes local
    // (40, 10).
    return _useSprite->convertToWorldSpace(Vec2(size.width * fraction.x, size.height * fraction.y));
}

Vec2 Tool::getReponsePos() const {
    return worldPositionOf(_responsePoint);
}

Vec2 Tool::getActionPos() const {
    return worldPositionOf(_actionPoint);
}

bool Tool::toolTouchBegin(Touch* touch, Event*) {
    if (_actionLock) return false;
    if (!isVisibleInTree()) return false;
    // A hit doesn't store the touch; setCurrentTouch, toolTouchMove and toolTouchEnd do that.
    if (isTouchTool(touch)) return true;
    _currentTouch = nullptr;
    return false;
}

bool Tool::isTouchTool(Touch* touch) {
    Vec2 p = touch->getLocation();
    auto sprite = [&](Sprite* s) -> Node* { return s->isVisible() && isInNode(s, p) ? s : nullptr; };
    // Tests run from the lowest z band upward and the first hit wins, so a visible normal sprite
    // is chosen before a part lying above it.
    Node* hit = isTouchSelfChildren(p, -1, 10);
    if (!hit) hit = sprite(_normalSprite);
    if (!hit) hit = isTouchSelfChildren(p, 10, 20);
    if (!hit) hit = sprite(_selectSprite);
    if (!hit) hit = isTouchSelfChildren(p, 20, 30);
    ToolDriver* driver = ToolDriver::current();
    // The use sprite of the active tool is left out; without a driver it is tested like the
    // others.
    if (!hit && !(driver && driver->isActive(this))) hit = sprite(_useSprite);
    if (!hit) hit = isTouchSelfChildren(p, 30, 1000);
    _partHit = hit;
    return hit != nullptr;
}

Node* Tool::isTouchSelfChildren(const Vec2& point, int low, int high) {
    for (Node* part : _touchableParts) {
        int z = part->getLocalZOrder();
        // Both bounds are exclusive: z 15 belongs to the band 10 to 20, while z 10, 20 and 30, the
        // sprites' own levels, belong to none.
        if (z > low && z < high && part->isVisible() && isInNode(part, point)) return part;
    }
    return nullptr;
}

bool Tool::isInNode(Node* node, const Vec2& point) const {
    if (!node) return false;
    Rect r(node->convertToWorldSpace(Vec2::ZERO), node->getContentSize());
    return r.containsPoint(point);
}

void Tool::placeUseSpriteAt(const Vec2& worldPoint) {
    _useSprite->setPosition(convertToNodeSpace(worldPoint));
}

void Tool::toolTouchMove(Touch* touch, Event*) {
    _currentTouch = touch;
    placeUseSpriteAt(touch->getLocation());
}

void Tool::toolTouchEnd(Touch* touch, Event*) {
    _currentTouch = touch;
    _partHit = nullptr;
}

void Tool::executeLogicDown() {
    Vec2 position = getReponsePos();
    if (_logic) _logic->touchDown(position);
    if (_precentEnable) precentDown();
}

void Tool::executeLogicMove(Touch* touch) {
    // Placing the sprite at the previous location and then at the current one gives both response
    // points through the same transform. The current location must come last, because precentMove
    // reads the sprite where it is left.
    placeUseSpriteAt(touch->getPreviousLocation());
    Vec2 previous = getReponsePos();
    placeUseSpriteAt(touch->getLocation());
    Vec2 current = getReponsePos();
    if (_logic) _logic->touchMove(previous, current);
    if (_precentEnable) precentMove();
}

void Tool::executeLogicUp() {
    Vec2 position = getReponsePos();
    if (_logic) _logic->touchEnd(position);
    // Runs after touchEnd, so the logic can still read the stroke's count before it is reset.
    if (_precentEnable) precentEnd();
}

void Tool::executeLogicClick() {
    Vec2 position = getReponsePos();
    if (_logic) _logic->touchClick(position);
}

void Tool::setPrecentRect(const Rect& rect) {
    _precentRect = rect;
    // A 200 x 100 rectangle gives cells of 20 x 10.
    setPerCellSize(Size(rect.size.width / 10, rect.size.height / 10));
    _precentCells.assign(100, false);
}

void Tool::precentDown() {}

void Tool::precentMove() {
    Vec2 p = getReponsePos();
    // The grid stays empty until setPrecentRect is called, and until then moves count nothing.
    if (_precentCells.empty() || !_precentRect.containsPoint(p)) return;
    Size cell = getPerCellSize();
    if (cell.width <= 0 || cell.height <= 0) return;
    float dx = std::trunc(p.x - _precentRect.getMinX());
    float dy = std::trunc(p.y - _precentRect.getMinY());
    // With a 200 x 100 rectangle at (100, 50), the point (145.7, 73) gives offsets 45 and 23,
    // column 2, row 2 and index 22. An offset of the full width would give column 10, which the
    // clamp turns into 9.
    int column = std::clamp(static_cast<int>(dx / cell.width), 0, 9);
    int row = std::clamp(static_cast<int>(dy / cell.height), 0, 9);
    size_t index = static_cast<size_t>(row * 10 + column);
    // A cell counts once per stroke; crossing it again neither raises the count nor calls the
    // delegate.
    if (index >= _precentCells.size() || _precentCells[index]) return;
    _precentCells[index] = true;
    ++_precentCount;
    // Passes the covered fraction of the 100 cells: 25 marked cells give 0.25.
    if (_precentDelegate) _precentDelegate(this, static_cast<float>(_precentCount) / 100.0f);
}

void Tool::precentEnd() {
    // Count and cells are reset together so that the next stroke starts from zero; the delegate
    // isn't told.
    _precentCount = 0;
    std::fill(_precentCells.begin(), _precentCells.end(), false);
}
