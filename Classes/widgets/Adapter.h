#pragma once

#include "engine/base/Ref.h"
#include "engine/base/Vector.h"
#include "engine/scene/Node.h"

class GridView;

// Owns the cell nodes of one grid: hands them to the grid, dresses each new cell (itemView), refreshes it on
// demand (itemRefresh) and reacts to the grid's cell events. Indexes passed to itemView and itemRefresh are
// 1-based. The grid retains its adapter; the adapter does not retain the grid.
class Adapter : public engine::Ref {
public:
    explicit Adapter(GridView* grid);
    ~Adapter() override;

    virtual void setDatas(const engine::Vector<engine::Node*>& cells);
    virtual void addDatas(const engine::Vector<engine::Node*>& cells);
    virtual void addData(engine::Node* node);
    virtual void refresh();
    virtual long getCount() const;
    virtual bool isEmpty() const;
    // Press feedback: opacity 150 while down, 255 after.
    virtual void itemDown(engine::Node* node);
    virtual void itemUp(engine::Node* node);
    virtual void itemCancel(engine::Node* node);
    virtual void itemView(engine::Node* node, long index);
    virtual void itemRefresh(engine::Node* node, long index);
    virtual void itemLongClick(engine::Node* node);

    GridView* getGrid() const { return _grid; }
    // The grid is going away.
    void detachGrid() { _grid = nullptr; }

protected:
    GridView* _grid = nullptr;
    engine::Vector<engine::Node*> _cells;
};
