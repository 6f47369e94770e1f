#pragma once

#include "AppFramework/NodeExpanded/GridView.h"

#include "engine/base/Vector.h"
#include "engine/scene/Node.h"

// Owns the cell nodes of one grid: hands them to the grid, dresses each new cell (itemView), refreshes it on
// demand (itemRefresh) and reacts to the grid's cell events. Indexes passed to itemView and itemRefresh are
// 1-based. The grid retains its adapter; the adapter does not retain the grid.
class Adapter : public GridAdapter {
public:
    explicit Adapter(GridView* grid);
    ~Adapter() override;

    virtual void setDatas(const engine::Vector<engine::Node*>& cells);
    virtual void addDatas(const engine::Vector<engine::Node*>& cells);
    virtual void addData(engine::Node* node);
    void refresh() override;
    virtual long getCount() const;
    virtual bool isEmpty() const;
    // Press feedback: opacity 150 while down, 255 after.
    void itemDown(engine::Node* node) override;
    void itemUp(engine::Node* node) override;
    void itemCancel(engine::Node* node) override;
    virtual void itemView(engine::Node* node, long index);
    virtual void itemRefresh(engine::Node* node, long index);
    void itemLongClick(engine::Node* node) override;

    GridView* getGrid() const override { return _grid; }
    // The grid is going away.
    void detachGrid() override { _grid = nullptr; }

protected:
    GridView* _grid = nullptr;
    engine::Vector<engine::Node*> _cells;
};
