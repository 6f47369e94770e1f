/*
 * Builds a grid of cells inside a scroll view and turns touches into clicks on cells. initWithSize
 * stores the sizes and makes the scroll view; setDatas then rebuilds the cells and calls the
 * _showItemInfo callback for each, so that callback has to be set before it. The touch handlers
 * share _touchedCell and _dragged: begin finds the cell, move marks a drag and end reports the
 * click. A cell's tag, kCellTagBase plus its 1-based index, carries the index from the layout to
 * the click.
 */
#include "widgets/ItemView.h"

#include "AppFramework/NodeExpanded/TouchListening.h"

#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/studio/LayoutReader.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ScrollView.h"

#include <cmath>

using engine::Node;
using engine::Size;
using engine::Vec2;

namespace {

const char* const kChosenMark = "commodity_light";
constexpr float kTapMove = 5.0f;
constexpr float kScrollToEndSeconds = 0.5f;

} // namespace

ItemView* ItemView::create(const Size& viewSize, const Size& cellSize, int columns,
                           const std::string& layoutFile) {
    auto* view = new (std::nothrow) ItemView();
    if (view && view->initWithSize(viewSize, cellSize, columns, layoutFile)) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

ItemView::~ItemView() {
    // Takes the listener off the dispatcher, so no touch reaches a destroyed view.
    setTouchEnabled(false);
}

bool ItemView::initWithSize(const Size& viewSize, const Size& cellSize, int columns,
                            const std::string& layoutFile) {
    if (!Layer::init()) return false;
    _viewSize = viewSize;
    _cellSize = cellSize;
    _columns = columns;
    _layoutFile = layoutFile;
    setContentSize(viewSize);
    initScrollView(viewSize);
    return true;
}

void ItemView::initScrollView(const Size& viewSize) {
    _scrollView = engine::ui::ScrollView::create();
    _scrollView->setContentSize(viewSize);
    _scrollView->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    _scrollView->setScrollBarEnabled(false);
    _scrollView->setBounceEnabled(true);
    _scrollView->setIgnoreAnchorPointForPosition(false);
    // With the middle as anchor and the position zero, the list is centred on this layer's origin:
    // a 640 wide view reaches from -320 to 320.
    _scrollView->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    // Drawn mirrored top to bottom; each cell is turned back upright (skew 180 about x).
    _scrollView->setFlippedY(true);
    _scrollView->setPosition(Vec2::ZERO);
    addChild(_scrollView, -1);
}

Node* ItemView::loadCell() const {
    Node* node = engine::studio::LayoutReader::getInstance()->createNode(_layoutFile);
    if (node) {
        engine::ui::Helper::doLayout(node);
        return node;
    }
    // An empty cell keeps the indexes and the layout of the others.
    engine::log("ItemView: cell layout %s did not load", _layoutFile.c_str());
    return Node::create();
}

void ItemView::setDatas(int count) {
    verticalLayout(count);
}

void ItemView::verticalLayout(int count) {
    _scrollView->removeAllChildren();
    _cells.clear();
    // At least one column, since the row test below takes the index modulo this number.
    const int columns = std::max(1, _columns);
    const float cw = _cellSize.width, ch = _cellSize.height;
    // The width left over is shared by the gaps between the columns and at both edges, and the
    // rows use the same gap. A 640 wide view with 3 columns of 200 gives 40 / 4 = 10, so the cell
    // centres lie at x = 110, 320 and 530.
    const float gap = (_viewSize.width - static_cast<float>(columns) * cw) / static_cast<float>(columns + 1);
    const float rowStep = gap + ch;
    float x = cw / 2 + gap;
    float y = ch / 2 + gap;
    for (int i = 1; i <= count; ++i) {
        Node* cell = loadCell();
        cell->setPosition(x, y);
        cell->setTag(kCellTagBase + i);
        cell->setContentSize(_cellSize);
        // The callback gets the cell with its tag and size set, but before it joins the scroll
        // view.
        if (_showItemInfo) _showItemInfo(cell, i);
        _cells.pushBack(cell);
        _scrollView->addChild(cell);
        cell->setRotationSkewX(180);
        if (i % columns == 0) {
            x = cw / 2 + gap;
            y += rowStep;
        } else {
            x += gap + cw;
        }
    }
    // A full last row has already moved y on; a part-filled one has not. This way 4 cells in 3
    // columns end at the same y as 6.
    if (count % columns != 0) y += rowStep;
    _scrollView->setInnerContainerSize(
        Size(_viewSize.width + _containerSizeOffset.width, y + gap + _containerSizeOffset.height));
    // Touches work only after a layout, and each layout turns them on again.
    setTouchEnabled(true);
    // The first row has the lowest y, so in the mirrored container the bottom is where the list
    // starts.
    _scrollView->scrollToBottom(kScrollToEndSeconds, true);
}

// An n outside 1 to the cell count, such as 0, hides the mark on every cell that has one.
void ItemView::setChoose(int n) {
    int i = 0;
    for (Node* cell : _cells) {
        ++i;
        if (Node* mark = cell->findNodeByName(kChosenMark)) mark->setVisible(i == n);
    }
}

// The old listener is removed first even when enabling, so repeated calls leave one listener and a
// touch is not handled twice.
void ItemView::setTouchEnabled(bool enabled) {
    if (_touchListener) {
        if (_eventDispatcher) _eventDispatcher->removeEventListener(_touchListener.get());
        _touchListener.reset();
    }
    if (!enabled) return;
    _touchListener = listenTouches(this, false, &ItemView::touchBegin, &ItemView::touchMove,
                                   &ItemView::touchEnd, &ItemView::touchCancel);
}

bool ItemView::touchBegin(engine::Touch* touch, engine::Event*) {
    _dragged = false;
    _touchedCell.reset();
    Vec2 p = _scrollView->convertToNodeSpace(touch->getLocation());
    Vec2 inner = _scrollView->getInnerContainerPosition();
    for (Node* child : _scrollView->getChildren()) {
        // Children of the scroll view without a cell tag are not clickable.
        if (child->getTag() <= kCellTagBase) continue;
        const Size& s = child->getContentSize();
        // The position is the cell's centre and the inner position adds the scroll offset. A 200 x
        // 200 cell at (110, 110) with the inner container at (0, -50) is tested from (10, -40).
        engine::Rect r(child->getPosition() + inner - Vec2(s.width / 2, s.height / 2), _cellSize);
        if (r.containsPoint(p)) {
            _touchedCell = child;
            return true;
        }
    }
    return false;
}

void ItemView::touchMove(engine::Touch* touch, engine::Event*) {
    Vec2 d = touch->getDelta();
    // Either axis is enough: a delta of (3, 6) marks a drag, (5, 5) does not. The mark stays until
    // the touch is cancelled or the next one begins.
    if (std::fabs(d.x) > kTapMove || std::fabs(d.y) > kTapMove) _dragged = true;
}

void ItemView::touchEnd(engine::Touch*, engine::Event*) {
    engine::RefPtr<Node> cell = _touchedCell;
    // Cleared before the callback runs, since that may call setDatas and rebuild the list; the
    // local reference keeps the cell alive meanwhile.
    _touchedCell.reset();
    if (!_dragged && _itemClick && cell) _itemClick(this, cell->getTag() - kCellTagBase);
}

void ItemView::touchCancel(engine::Touch*, engine::Event*) {
    _dragged = false;
    _touchedCell.reset();
}
