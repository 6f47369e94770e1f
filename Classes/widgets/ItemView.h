#pragma once

#include "engine/base/RefPtr.h"
#include "engine/base/Vector.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Scene.h"

#include <functional>
#include <string>

namespace engine {
class Event;
class Touch;
namespace ui {
class ScrollView;
}
} // namespace engine

// A vertically scrolling list of equal cells in columns, each a copy of one layout file. Scrolling is the
// engine's scroll view's; the item view builds the cells, tells a tap from a drag and reports tapped cells by
// their 1-based index. The chosen cell shows its child "commodity_light".
class ItemView : public engine::Layer {
public:
    static constexpr int kCellTagBase = 1000;

    using ItemClickCallback = std::function<void(ItemView*, long)>;
    using ShowItemInfoCallback = std::function<void(engine::Node*, int)>;

    static ItemView* create(const engine::Size& viewSize, const engine::Size& cellSize, int columns,
                            const std::string& layoutFile);
    ~ItemView() override;

    virtual bool initWithSize(const engine::Size& viewSize, const engine::Size& cellSize, int columns,
                              const std::string& layoutFile);
    virtual bool touchBegin(engine::Touch* touch, engine::Event* event);
    virtual void touchMove(engine::Touch* touch, engine::Event* event);
    virtual void touchEnd(engine::Touch* touch, engine::Event* event);
    virtual void touchCancel(engine::Touch* touch, engine::Event* event);

    // Builds that many cells.
    void setDatas(int count);
    void setShowItemInfo(const ShowItemInfoCallback& callback) { _showItemInfo = callback; }
    void setOnItemClick(const ItemClickCallback& callback) { _itemClick = callback; }
    void setContainerSizeOffset(const engine::Size& offset) { _containerSizeOffset = offset; }
    // Shows "commodity_light" of cell n only.
    void setChoose(int n);
    void setDefaultChoose() { setChoose(1); }
    void setTouchEnabled(bool enabled);

    engine::ui::ScrollView* getScrollView() const { return _scrollView; }
    const engine::Vector<engine::Node*>& getCells() const { return _cells; }

protected:
    ItemView() = default;
    void initScrollView(const engine::Size& viewSize);
    void verticalLayout(int count);

private:
    engine::Node* loadCell() const;

    engine::ui::ScrollView* _scrollView = nullptr;
    ItemClickCallback _itemClick;
    ShowItemInfoCallback _showItemInfo;
    engine::Size _viewSize;
    engine::Size _cellSize;
    int _columns = 0;
    std::string _layoutFile;
    // Retained: the dispatcher may drop it first (a director reset).
    engine::RefPtr<engine::EventListenerTouchOneByOne> _touchListener;
    bool _dragged = false;
    engine::RefPtr<engine::Node> _touchedCell;
    engine::Vector<engine::Node*> _cells;
    engine::Size _containerSizeOffset;
};
