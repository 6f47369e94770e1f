#pragma once

#include "widgets/Adapter.h"

#include <map>
#include <string>

// Adapter of the item grids: a hidden selection sprite (tag 10) on every cell, shown on the chosen cell, and
// the chosen index remembered per item type (the catalogue sort the grid shows).
class IAPAdapter : public Adapter {
public:
    static constexpr int kSelectionTag = 10;

    static IAPAdapter* create(GridView* grid, const std::string& lockImage,
                              const std::string& selectionImage);

    void itemView(engine::Node* node, long index) override;
    void itemRefresh(engine::Node* node, long index) override;
    void itemLongClick(engine::Node* node) override;

    // Makes the nodes the cells of `type`; remembers `index` for a type without a remembered choice.
    void setData(const engine::Vector<engine::Node*>& cells, const std::string& type, long index);
    // Shows the selection sprite on cell n only (none for n outside the cells) and remembers n.
    void setChoose(long n);
    // Shows the selection sprite on the remembered choice of the current type; the argument is not used.
    void defaultChoose(long n);
    std::string getType() const { return _type; }
    // The remembered choice of a type, or -1.
    long getRememberedChoice(const std::string& type) const;

protected:
    IAPAdapter(GridView* grid, const std::string& lockImage, const std::string& selectionImage);
    // Shows the selection sprite of cell `n` and hides the others.
    void markChosen(long n);

    std::string _selectionImage;
    std::string _lockImage;
    std::string _type;
    std::map<std::string, long> _choices;
};
