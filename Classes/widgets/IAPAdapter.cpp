/*
 * Puts a hidden selection sprite on the cells and keeps one chosen index per item type in
 * _choices. setData switches type and cells, setChoose shows and stores a choice, and
 * defaultChoose shows the stored one again. The sprites are found by tag, so a cell must have been
 * through itemView before markChosen can show anything on it.
 */
#include "widgets/IAPAdapter.h"

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

using engine::Node;

IAPAdapter* IAPAdapter::create(GridView* grid, const std::string& lockImage,
                               const std::string& selectionImage) {
    auto* adapter = new (std::nothrow) IAPAdapter(grid, lockImage, selectionImage);
    if (adapter) adapter->autorelease();
    return adapter;
}

IAPAdapter::IAPAdapter(GridView* grid, const std::string& lockImage, const std::string& selectionImage)
    : Adapter(grid), _selectionImage(selectionImage), _lockImage(lockImage) {}

void IAPAdapter::itemView(Node* node, long) {
    if (!node || _selectionImage.empty() || node->getChildByTag(kSelectionTag)) return;
    auto* selection = engine::Sprite::create(_selectionImage);
    if (!selection) return;
    const engine::Size& s = node->getContentSize();
    selection->setPosition(s.width / 2, s.height / 2);
    selection->setTag(kSelectionTag);
    node->addChild(selection);
    selection->setVisible(false);
}

void IAPAdapter::itemRefresh(Node*, long) {}

void IAPAdapter::itemLongClick(Node*) {
    engine::log("==============itemLongClick=============");
}

void IAPAdapter::setData(const engine::Vector<Node*>& cells, const std::string& type, long index) {
    // The type is stored before the cells are handed over, so an itemView run during setDatas
    // already reads the new type.
    _type = type;
    setDatas(cells);
    if (!_selectionImage.empty() && _choices.find(type) == _choices.end()) _choices[type] = index;
}

void IAPAdapter::markChosen(long n) {
    long k = 0;
    for (Node* cell : _cells) {
        // Counting starts at 1: with three cells and n = 2 the sprites are set to hidden, shown,
        // hidden. An n of 0 or -1 hides them all.
        ++k;
        if (Node* selection = cell->getChildByTag(kSelectionTag)) selection->setVisible(k == n);
    }
}

void IAPAdapter::setChoose(long n) {
    if (_selectionImage.empty()) return;
    markChosen(n);
    _choices[_type] = n;
}

void IAPAdapter::defaultChoose(long) {
    auto it = _choices.find(_type);
    if (it == _choices.end()) return;
    markChosen(it->second);
}

long IAPAdapter::getRememberedChoice(const std::string& type) const {
    auto it = _choices.find(type);
    return it == _choices.end() ? -1 : it->second;
}
