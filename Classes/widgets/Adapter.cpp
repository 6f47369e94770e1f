/*
 * Keeps an ordered list of cell nodes and mirrors it into an optional grid. New nodes enter _cells
 * first, then go through itemView with their position counted from 1, and only then join the grid.
 * Without a grid the list and the item calls still work.
 */
#include "widgets/Adapter.h"

#include "AppFramework/NodeExpanded/GridView.h"

using engine::Node;

namespace {

constexpr uint8_t kPressedOpacity = 150;
constexpr uint8_t kReleasedOpacity = 255;

} // namespace

Adapter::Adapter(GridView* grid) : _grid(grid) {
    if (_grid) _grid->setAdapter(this);
}

Adapter::~Adapter() = default;

void Adapter::setDatas(const engine::Vector<Node*>& cells) {
    // The caller may hand over the current cells again.
    engine::Vector<Node*> incoming = cells;
    // The old nodes leave the grid while _cells still lists them; after the clear they could no
    // longer be found here.
    if (_grid)
        for (Node* node : _cells)
            _grid->removeItem(node);
    _cells.clear();
    for (Node* node : incoming)
        _cells.pushBack(node);
    long k = 0;
    for (Node* node : incoming) {
        itemView(node, ++k);
        if (_grid) _grid->addGridChild(node);
    }
}

void Adapter::addDatas(const engine::Vector<Node*>& cells) {
    engine::Vector<Node*> incoming = cells;
    for (Node* node : incoming)
        _cells.pushBack(node);
    // The whole batch is already in _cells, so getCount includes it during itemView. With 3 cells
    // held, two new nodes get positions 4 and 5.
    for (Node* node : incoming) {
        itemView(node, _cells.getIndex(node) + 1);
        if (_grid) _grid->addGridChild(node);
    }
}

void Adapter::addData(Node* node) {
    if (!node) return;
    _cells.pushBack(node);
    itemView(node, _cells.getIndex(node) + 1);
    if (_grid) _grid->addGridChild(node);
}

void Adapter::refresh() {
    // The walk runs over a copy, so an itemRefresh that changes _cells does not disturb it.
    engine::Vector<Node*> cells = _cells;
    long k = 0;
    for (Node* node : cells)
        itemRefresh(node, ++k);
}

long Adapter::getCount() const {
    return static_cast<long>(_cells.size());
}

bool Adapter::isEmpty() const {
    return _cells.empty();
}

void Adapter::itemDown(Node* node) {
    if (node) node->setOpacity(kPressedOpacity);
}

void Adapter::itemUp(Node* node) {
    if (node) node->setOpacity(kReleasedOpacity);
}

void Adapter::itemCancel(Node* node) {
    if (node) node->setOpacity(kReleasedOpacity);
}

void Adapter::itemView(Node*, long) {}

void Adapter::itemRefresh(Node*, long) {}

void Adapter::itemLongClick(Node*) {}
