#pragma once

#include "Component/runtimeLibs/tool_core/ToolTrayTouch.h"

#include "engine/base/Vector.h"
#include "engine/scene/LayerColor.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Event;
class Layer;
class Sprite;
class Touch;
} // namespace engine

class Tool;

// A paged tool tray one screen wide: tools stand side by side on pages, the player swipes between pages
// (snapping in 0.2 s), dots show the current page. A touch on a tool is decided within 10 points for the
// tool or the pages (see ToolTrayTouch).
class ToolPageControl : public engine::LayerColor {
public:
    using PageChangeCallback = std::function<void(int)>;

    static ToolPageControl* create(float height);
    ~ToolPageControl() override;

    virtual bool scrollPages(float dx);
    virtual void handleMoveLogic(engine::Touch* touch);
    virtual void handleReleaseLogic(engine::Touch* touch, bool turnPage);
    virtual void doLayout();
    void onEnter() override;
    void update(float dt) override;
    using engine::Node::visit;
    void visit(engine::Renderer* renderer, const engine::Mat4& parentTransform,
               uint32_t parentFlags) override;

    void setMarginBottom(float y) { _marginBottom = y; }
    void setIndicateOffsetY(float y);
    void setPageChaneCallback(const PageChangeCallback& callback) { _pageChangeCallback = callback; }
    // A new page at the end with the tool on it.
    void addTool(Tool* tool);
    // page counts from 0; past the last page a new page is made; below 0 means page 0.
    void addTool(Tool* tool, int page);
    void setIndicate(const std::string& dotImage, const std::string& selectedDotImage);
    // Pages count from 1.
    void setPage(int page);
    void scrollToPage(int page, bool notify);
    void scrollToPage(int page, float duration, const PageChangeCallback& callback);
    int getCurPageIndex() const { return _currentPage + 1; }
    int getPageCount() const { return static_cast<int>(_pages.size()); }
    const engine::Vector<engine::Layer*>& getPages() const { return _pages; }
    float getPositionXByIndex(int index) const;
    const engine::Vector<Tool*>& getTools() const { return _tools; }
    const engine::Vector<engine::Sprite*>& getDots() const { return _dots; }
    bool isAutoScrolling() const { return _autoScrolling; }

    // Page and slot count from 1.
    Tool* getTool(int page, int slot) const;
    Tool* getTool(int page, const std::string& tag) const;
    Tool* getTool(const std::string& tag) const;
    // (page, slot) from 1, or (0, 0).
    engine::Vec2 getPageIndexByTool(Tool* tool) const;

    bool maskTouchBegin(engine::Touch* touch, engine::Event* event);
    void maskTouchMove(engine::Touch* touch, engine::Event* event);
    void maskTouchEnd(engine::Touch* touch, engine::Event* event);
    bool canDragTool(const engine::Vec2& delta) const;

protected:
    ToolPageControl();
    bool initWithHeight(float height);
    void addToolToPage(Tool* tool, int page);
    engine::Layer* createPage();
    void addDot();
    void updateIndicate();
    void selectDot(int index);
    void startSnap(int page, float duration);
    void movePages(float dx);

    engine::Vector<engine::Sprite*> _dots;
    std::string _dotImage, _selectedDotImage;
    engine::Size _dotSize;
    bool _indicatorOn = false;
    bool _severalPages = false;
    float _marginBottom = 0;
    ToolTrayTouch _touch;
    engine::Vector<engine::Layer*> _pages;
    engine::Vector<Tool*> _tools;
    std::vector<engine::Vector<Tool*>> _pageTools;
    PageChangeCallback _pageChangeCallback;
    bool _autoScrolling = false;
    float _remainingDistance = 0, _speed = 0;
    int _snapDirection = 0;
    int _currentPage = 0;
    int _dragDirection = 0;
    engine::Layer* _firstPage = nullptr;
    engine::Layer* _lastPage = nullptr;
    float _leftLimit = 0, _rightLimit = 0;
    bool _layoutDirty = false;
    float _indicateOffsetY = 0;
};
