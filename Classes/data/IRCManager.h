#pragma once

#include "data/CSVItem.h"
#include "data/TZShopDelegate.h"
#include "utils/DelegateManager.h"

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vector.h"
#include "engine/scene/Node.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

// The item catalogue: the rows of the item table, addressed by category ("sort") and a 1-based number
// within it (0 and 1 both give the first) or by id. Ownership lives in each row's stored owned flag.
// Unlocks are announced to the TZShopDelegate listeners after the flag is stored.
class IRCManager : public engine::Ref, public DelegateManager<TZShopDelegate> {
public:
    // Lock kind of an item: the number in its "type" cell. Any other number counts as free.
    enum Type { FREE = 0, REWARD = 1, COIN = 2, GIFT = 4, GAME = 5, DAILY = 6 };
    // Item group: the number in the "mode" cell.
    enum Mode : int { MODE_MAKEUP = 1, MODE_DRESS = 2, MODE_NAIL = 3, MODE_DAILY = 20 };
    using ModeName = std::pair<Mode, std::string>;

    static IRCManager* getInstance();

    IRCManager();
    ~IRCManager() override;

    // Empties the catalogue, then reads the item table at path (through the search paths).
    void initConfig(const std::string& path);
    void clearDatas();

    CSVItem* findCSVItem(const std::string& sort, int n) const;
    CSVItem* findCSVItem(const std::string& id);
    std::vector<CSVItem*> findCSVItemByType(const std::string& sort) const;

    // Lock kind of the n-th item of sort; 0 when it is open, owned or not in the catalogue. For an owned
    // item whose "new" hint was never stored false, stores the hint true.
    int isFree(const std::string& sort, int n);
    // Coin price of the n-th item of sort as stored (negative), or 0 when it is owned or has none.
    int getVGC(const std::string& sort, int n);
    // Store the item's owned flag, then tell every listener. Nothing happens for an unknown item.
    void purchase(const std::string& sort, int n);
    void purchase(const std::string& id);
    // Clears the owned flag of every item of that kind.
    void unPurchaseAll(Type kind);

    // Items of one group: those without a weight in file order, then the weighted ones by ascending
    // weight (equal weights in file order).
    std::vector<CSVItem*> getItemsByMode(const std::string& mode) const;
    // Not-owned coin items of one group that are no tools, in file order.
    std::vector<CSVItem*> getUnpurchasedItemsByMode(const std::string& mode) const;
    std::vector<CSVItem*> getUnpurchasedItems(const std::string& sort) const;

    // Adds (mode, name) pairs, given as pointers and ended by a null pointer; a known mode is kept.
    void mappingMode(const ModeName* first, ...);

    // The heart counter "data_key_vgc".
    int getTotalVGC() const;
    void setTotalVGC(int value);
    void addVGC(int delta);

    // Native icon ad container bookkeeping: the icon is the container's child tagged 11111.
    void showNativeIconAdWithContainer(engine::Node* container, int x, int y, int w, int h);
    void hideNativeIconAdWithContainer();
    int getNativeIconShown() const { return _nativeIconShown; }

    virtual engine::Vector<CSVItem*> getItemCollector() const;
    virtual void setItemCollector(const engine::Vector<CSVItem*>& items);

    static constexpr int kNativeIconTag = 11111;

private:
    int _nativeIconShown = 0;
    // Retained so that hiding never reaches a container that was freed meanwhile.
    engine::RefPtr<engine::Node> _nativeIconContainer;
    engine::Vector<CSVItem*> _itemCollector;
    std::map<Mode, std::string> _modeNames;
};
