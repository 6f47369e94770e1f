/*
 * Lays tools out on pages as wide as the tray and slides the row under a finger or by itself.
 * Adding tools fills the lists and marks the layout dirty; the next visible visit places pages and
 * dots. A drag goes through scrollPages, and on release handleReleaseLogic picks a page and
 * startSnap leaves the rest of the way to update. _pages, _pageTools and, once the indicator is
 * on, _dots share one index from 0, which _currentPage also uses.
 */
#include "Component/runtimeLibs/tool_core/ToolPageControl.h"

#include "Component/runtimeLibs/tool_core/Tool.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <cmath>
#include <new>
#include <vector>

using namespace engine;

namespace {
const char* const kTag = "ToolPageControl";
const int kDotMarkTag = 1001;
const char* const kSnapCallbackKey = "tool_page_snap_callback";
} // namespace

// The hooks are matched by position. The last two differ only in turnPage: the first of them
// always snaps back to the present page, the second may turn it.
ToolPageControl::ToolPageControl()
    : _touch(ToolTrayTouch::Hooks{
          [this] { return _severalPages; }, [this](const Vec2& d) { return canDragTool(d); },
          [this](Touch* t) { handleMoveLogic(t); }, [this](Touch* t) { handleReleaseLogic(t, false); },
          [this](Touch* t) { handleReleaseLogic(t, true); }}) {}

ToolPageControl::~ToolPageControl() = default;

ToolPageControl* ToolPageControl::create(float height) {
    auto* tray = new (std::nothrow) ToolPageControl();
    if (tray && tray->initWithHeight(height)) {
        tray->autorelease();
        return tray;
    }
    delete tray;
    return nullptr;
}

bool ToolPageControl::initWithHeight(float height) {
    Size visible = Director::getInstance()->getVisibleSize();
    // Alpha 0 keeps the tray's own colour unseen. The visible width used here becomes the page
    // width too.
    if (!initWithColor(Color4B(255, 255, 0, 0), visible.width, height)) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setIgnoreAnchorPointForPosition(false);
    installTrayListener(this);
    return true;
}

// Snaps advance in update; without scheduling it, a released drag would stay where the finger left
// it.
void ToolPageControl::onEnter() {
    LayerColor::onEnter();
    scheduleUpdate();
}

// ---- pages and tools ----

Layer* ToolPageControl::createPage() {
    Layer* page = Layer::create();
    page->setContentSize(getContentSize());
    addChild(page);
    _pages.pushBack(page);
    // Grows together with _pages, so a page index is valid in both lists.
    _pageTools.emplace_back();
    if (_indicatorOn) addDot();
    return page;
}

void ToolPageControl::addTool(Tool* tool) {
    if (!tool) return;
    createPage();
    addToolToPage(tool, getPageCount() - 1);
}

// A page past the end adds a single page and fills no gap: page 7 on a tray of 2 pages lands at
// index 2.
void ToolPageControl::addTool(Tool* tool, int page) {
    if (!tool) return;
    if (_pages.empty() || page >= getPageCount()) {
        addTool(tool);
        return;
    }
    addToolToPage(tool, page < 0 ? 0 : page);
}

void ToolPageControl::addToolToPage(Tool* tool, int index) {
    Layer* page = _pages.at(static_cast<size_t>(index));
    page->addChild(tool);
    _tools.pushBack(tool);
    _pageTools[static_cast<size_t>(index)].pushBack(tool);
    const auto& children = page->getChildren();
    float n = static_cast<float>(children.size());
    float w = page->getContentSize().width;
    // Every child is placed again because a new tool narrows the slots. Each stands in the middle
    // of its slot: width 600 and 3 children give x = 100, 300 and 500.
    for (size_t i = 0; i < children.size(); ++i) {
        Node* child = children.at(i);
        child->setIgnoreAnchorPointForPosition(false);
        child->setAnchorPoint(Vec2(0.5f, 0));
        child->setPosition((2 * static_cast<float>(i) + 1) * w / (2 * n), _marginBottom);
    }
    if (_pages.size() > 1) _severalPages = true;
    _layoutDirty = true;
}

Tool* ToolPageControl::getTool(int page, int slot) const {
    if (page < 1 || page > getPageCount()) return nullptr;
    const auto& tools = _pageTools[static_cast<size_t>(page - 1)];
    if (slot < 1 || slot > static_cast<int>(tools.size())) return nullptr;
    return tools.at(static_cast<size_t>(slot - 1));
}

Tool* ToolPageControl::getTool(int page, const std::string& tag) const {
    if (page < 1 || page > getPageCount()) return nullptr;
    for (Tool* tool : _pageTools[static_cast<size_t>(page - 1)])
        if (tool->getToolTag() == tag) return tool;
    return nullptr;
}

// If a tag repeats, the lowest page wins, then the lowest slot.
Tool* ToolPageControl::getTool(const std::string& tag) const {
    for (const auto& tools : _pageTools)
        for (Tool* tool : tools)
            if (tool->getToolTag() == tag) return tool;
    return nullptr;
}

Vec2 ToolPageControl::getPageIndexByTool(Tool* tool) const {
    for (size_t p = 0; p < _pageTools.size(); ++p) {
        long slot = _pageTools[p].getIndex(tool);
        if (slot >= 0) return Vec2(static_cast<float>(p + 1), static_cast<float>(slot + 1));
    }
    return Vec2::ZERO;
}

// The resting place of a page, whatever the drag offset; index counts from 0. With _currentPage 1
// and width 600, index 2 gives 600 and index 0 gives -600.
float ToolPageControl::getPositionXByIndex(int index) const {
    return getContentSize().width * static_cast<float>(index - _currentPage);
}

// ---- layout ----

void ToolPageControl::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // Layout waits for a visible visit, so a run of addTool calls costs one doLayout; until then
    // page positions are out of date.
    if (_visible && _layoutDirty) {
        doLayout();
        _layoutDirty = false;
    }
    // Pages two widths or more beside the tray show nothing: they are left out of this frame's visit (a page
    // next to the tray, where a tool may reach in or a scroll brings it, is visited).
    const float width = getContentSize().width;
    // Remembers just the pages hidden here, so a page that was already invisible is not shown
    // afterwards.
    std::vector<Layer*> left;
    for (Layer* page : _pages)
        if (page->isVisible() && std::fabs(page->getPositionX()) >= 2 * width) {
            page->setVisible(false);
            left.push_back(page);
        }
    LayerColor::visit(renderer, parentTransform, parentFlags);
    for (Layer* page : left)
        page->setVisible(true);
}

void ToolPageControl::doLayout() {
    if (_pages.empty()) {
        _currentPage = 0;
    } else {
        // setPage may leave a number past the end; it is brought back here. setPage(9) stores 8,
        // and with 3 pages this makes it 2.
        _currentPage = std::min(_currentPage, getPageCount() - 1);
        float w = getContentSize().width;
        for (size_t i = 0; i < _pages.size(); ++i)
            _pages.at(i)->setPosition(static_cast<float>(static_cast<int>(i) - _currentPage) * w, 0);
    }
    for (Layer* page : _pages)
        page->setContentSize(getContentSize());
    // Set only here, so scrollPages does nothing before the first layout.
    _firstPage = _pages.empty() ? nullptr : _pages.front();
    _lastPage = _pages.empty() ? nullptr : _pages.back();
    updateIndicate();
}

void ToolPageControl::setPage(int page) {
    _currentPage = std::max(page - 1, 0);
    _autoScrolling = false;
    _layoutDirty = true;
}

void ToolPageControl::setIndicateOffsetY(float y) {
    _indicateOffsetY = y;
    _layoutDirty = true;
}

// ---- scrolling ----

void ToolPageControl::movePages(float dx) {
    for (Layer* page : _pages)
        page->setPositionX(page->getPositionX() + dx);
}

// Returns false if the row was stopped at a limit or could not move. The limit tested follows
// _dragDirection, the last finger direction, not the sign of dx. With page anchor x 0.5, width 600
// and limits 0, the last page can be pulled left to x = -300 and the first right to 300.
bool ToolPageControl::scrollPages(float dx) {
    if (_pages.empty() || !_firstPage || !_lastPage) return false;
    auto left = [](Layer* page) {
        return page->getPositionX() - page->getAnchorPoint().x * page->getContentSize().width;
    };
    float lastRight = left(_lastPage) + _lastPage->getContentSize().width;
    float firstLeft = left(_firstPage);
    if (_dragDirection == 0 && lastRight + dx <= _rightLimit) {
        movePages(_rightLimit - lastRight);
        return false;
    }
    if (_dragDirection == 1 && firstLeft + dx >= _leftLimit) {
        movePages(_leftLimit - firstLeft);
        return false;
    }
    movePages(dx);
    return true;
}

void ToolPageControl::handleMoveLogic(Touch* touch) {
    float dx = touch->getLocation().x - touch->getPreviousLocation().x;
    // A purely vertical move has dx 0 and keeps the earlier direction.
    if (dx < 0) _dragDirection = 0;
    if (dx > 0) _dragDirection = 1;
    scrollPages(dx);
}

void ToolPageControl::handleReleaseLogic(Touch*, bool turnPage) {
    if (_pages.empty()) return;
    // The current page rests at x 0, so its x is the drag offset. At width 600, -60 turns to the
    // next page and -59 snaps back; on the last page -60 snaps back too, without the page change
    // callback.
    float x = _pages.at(static_cast<size_t>(_currentPage))->getPositionX();
    float w = getContentSize().width;
    int page = _currentPage + 1; // from 1
    if (turnPage && x <= -w / 10) {
        if (page < getPageCount())
            scrollToPage(page + 1, true);
        else
            scrollToPage(page, false);
    } else if (turnPage && x >= w / 10) {
        if (page > 1)
            scrollToPage(page - 1, true);
        else
            scrollToPage(page, false);
    } else {
        scrollToPage(page, false);
    }
}

void ToolPageControl::startSnap(int page, float duration) {
    _currentPage = page - 1;
    _remainingDistance = -_pages.at(static_cast<size_t>(page - 1))->getPositionX();
    _speed = std::fabs(_remainingDistance) / duration;
    _snapDirection = _remainingDistance > 0 ? 1 : 0;
    _autoScrolling = true;
}

void ToolPageControl::scrollToPage(int page, bool notify) {
    if (page < 1 || page > getPageCount()) return;
    startSnap(page, 0.2f);
    // Called as the slide starts; the overload with a duration schedules its own callback for the
    // end.
    if (notify && _pageChangeCallback) _pageChangeCallback(page);
}

void ToolPageControl::scrollToPage(int page, float duration, const PageChangeCallback& callback) {
    if (page < 1 || page > getPageCount() || duration < 0) return;
    // startSnap would divide by zero, so this jumps through setPage and calls back at once.
    if (duration == 0) {
        setPage(page);
        if (callback) callback(page);
        return;
    }
    startSnap(page, duration);
    if (callback) scheduleOnce([callback, page](float) { callback(page); }, duration, kSnapCallbackKey);
}

void ToolPageControl::update(float dt) {
    if (!_autoScrolling) return;
    // _remainingDistance runs to 0 from either side and is tested before each step, so the snap
    // does not overshoot. From -600 at speed 3000, a 0.02 s frame steps 60 and leaves -540.
    float step = _speed * dt;
    bool done = false;
    if (_snapDirection == 0) {
        if (_remainingDistance + step < 0) {
            _remainingDistance += step;
            scrollPages(-step);
        } else {
            done = true;
        }
    } else {
        if (_remainingDistance - step > 0) {
            _remainingDistance -= step;
            scrollPages(step);
        } else {
            done = true;
        }
    }
    if (done) {
        // Covers the last stretch, which is no longer than one step.
        scrollPages(_remainingDistance);
        _remainingDistance = 0;
        _autoScrolling = false;
        // The dots follow only now, though _currentPage changed when the snap began.
        selectDot(_currentPage);
    }
}

// ---- indicator ----

void ToolPageControl::setIndicate(const std::string& dotImage, const std::string& selectedDotImage) {
    // Loading the image before anything is changed means a bad name leaves the old indicator as it
    // was; the sprite also gives the dot size.
    Sprite* probe = Sprite::create(dotImage);
    if (!probe) {
        logMessage(LogLevel::Warn, kTag, "not found img:%s", dotImage.c_str());
        return;
    }
    _dotImage = dotImage;
    _selectedDotImage = selectedDotImage;
    _dotSize = probe->getContentSize();
    if (_indicatorOn) {
        for (Sprite* dot : _dots)
            dot->removeFromParent();
        _dots.clear();
    }
    _indicatorOn = true;
    for (size_t i = 0; i < _pages.size(); ++i)
        addDot();
    _layoutDirty = true;
}

void ToolPageControl::addDot() {
    Sprite* dot = Sprite::create(_dotImage);
    // An empty sprite takes the place of a failed image, so _dots keeps one entry per page and
    // selectDot marks the right one.
    if (!dot) dot = Sprite::create();
    addChild(dot, 100);
    Sprite* mark = Sprite::create(_selectedDotImage);
    if (!mark) {
        logMessage(LogLevel::Warn, kTag, "not found img:%s", _selectedDotImage.c_str());
        mark = Sprite::create();
    }
    mark->setPosition(dot->getContentSize().width / 2, dot->getContentSize().height / 2);
    dot->addChild(mark, 0, kDotMarkTag);
    _dots.pushBack(dot);
}

void ToolPageControl::updateIndicate() {
    if (_dots.empty()) return;
    float n = static_cast<float>(_dots.size());
    float d = _dotSize.width, h = _dotSize.height;
    // Centres the row with gaps of 20: on a tray 600 wide, three dots of 20 make a row of 100 and
    // stand at x = 260, 300 and 340.
    float x = (getContentSize().width - (d * n + 20 * (n - 1))) / 2 + d / 2;
    for (Sprite* dot : _dots) {
        dot->setPosition(x, h / 2 + _indicateOffsetY);
        x += 20 + d;
    }
    selectDot(_currentPage);
}

void ToolPageControl::selectDot(int index) {
    for (size_t i = 0; i < _dots.size(); ++i)
        if (Node* mark = _dots.at(i)->getChildByTag(kDotMarkTag))
            mark->setVisible(static_cast<int>(i) == index);
}

// ---- touches ----

bool ToolPageControl::maskTouchBegin(Touch* touch, Event* event) {
    if (!isVisibleInTree()) return false;
    Vec2 p = convertToNodeSpace(touch->getLocation());
    // Only the start has to be inside the tray; moves and the end are passed on wherever the
    // finger goes.
    if (!Rect(0, 0, getContentSize().width, getContentSize().height).containsPoint(p)) return false;
    return _touch.begin(touch, event);
}

void ToolPageControl::maskTouchMove(Touch* touch, Event* event) {
    _touch.move(touch, event);
}

void ToolPageControl::maskTouchEnd(Touch* touch, Event* event) {
    _touch.end(touch, event);
}

bool ToolPageControl::canDragTool(const Vec2& delta) const {
    // With a single page there is nothing to scroll, so a drag in any direction may take the tool.
    if (!_severalPages) return true;
    // A straight vertical drag goes to the tool without asking for an angle.
    if (delta.x == 0) return true;
    return trayDragAngle(delta) > 45;
}
