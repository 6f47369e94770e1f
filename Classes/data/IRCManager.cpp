/*
 * Loads the item table into a list of CSVItem rows and answers questions about them by scanning
 * that list in file order, so the order of rows decides numbering and ties. initConfig has to run
 * before the lookups find anything. Locks and prices combine a row's cells with its stored owned
 * flag: purchase sets the flag and notifies the delegates, and isFree and getVGC then report the
 * item as open and without a price. The heart counter and the icon container are separate state
 * that does not depend on the table.
 */
#include "data/IRCManager.h"

#include "data/DataText.h"
#include "depends/component/data/GameData.h"
#include "utils/CSVParse.h"

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/UserDefault.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <set>

namespace {

const char* kTag = "catalogue";
const char* kKeyVGC = "data_key_vgc";

bool isKnownKind(int kind) {
    switch (kind) {
    case IRCManager::FREE:
    case IRCManager::REWARD:
    case IRCManager::COIN:
    case IRCManager::GIFT:
    case IRCManager::GAME:
    case IRCManager::DAILY:
        return true;
    default:
        return false;
    }
}

std::string guidanceKey(const std::string& sort, int n) {
    return "addGuidance_" + sort + "_" + std::to_string(n);
}

// Sanity of the table's rows: ids shared by two rows share one owned flag, and a price must be negative.
void checkRows(const engine::Vector<CSVItem*>& items) {
    std::set<std::string> ids;
    for (CSVItem* item : items) {
        // These checks only log; the rows stay in the catalogue as they are. A positive price is
        // harmless later because getVGC caps it at 0.
        std::string id = item->getID();
        if (id.empty())
            engine::logMessage(engine::LogLevel::Warn, kTag, "an item has no id");
        else if (!ids.insert(id).second)
            engine::logMessage(engine::LogLevel::Warn, kTag, "item id %s is used by more than one row",
                               id.c_str());
        if (datatext::toInt(item->getCoin()) > 0)
            engine::logMessage(engine::LogLevel::Warn, kTag,
                               "item %s: price %s is not negative; it has no price", id.c_str(),
                               item->getCoin().c_str());
    }
}

} // namespace

IRCManager* IRCManager::getInstance() {
    static IRCManager instance;
    return &instance;
}

IRCManager::IRCManager() = default;

IRCManager::~IRCManager() = default;

void IRCManager::initConfig(const std::string& path) {
    // Cleared before the table is opened, so a table that cannot be read leaves an empty catalogue
    // rather than the previous one.
    clearDatas();
    CSVParse* table = CSVParse::create(path.c_str(), false);
    if (!table) {
        engine::logMessage(engine::LogLevel::Error, kTag, "item table %s cannot be read", path.c_str());
        return;
    }
    // Row 0 holds the column names, so items start at row 1.
    for (unsigned r = 1; r < table->getRows(); ++r) {
        auto item = engine::RefPtr<CSVItem>::adopt(new (std::nothrow) CSVItem(table, static_cast<int>(r)));
        // The nothrow new yields null when memory runs out; loading then stops and keeps the rows
        // read so far.
        if (!item) break;
        _itemCollector.pushBack(item);
    }
    checkRows(_itemCollector);
}

void IRCManager::clearDatas() {
    // The lookups return plain pointers without retaining them, so a caller must not keep one
    // across this call.
    _itemCollector.clear();
    _modeNames.clear();
}

CSVItem* IRCManager::findCSVItem(const std::string& sort, int n) const {
    int wanted = std::max(n, 1);
    int seen = 0;
    for (CSVItem* item : _itemCollector) {
        // The counter moves only when the sort matches, because && skips it otherwise. With rows
        // hair, lips, hair, a search for hair and 2 passes over lips and returns the third row.
        if (item->getSort() == sort && ++seen == wanted) return item;
    }
    return nullptr;
}

CSVItem* IRCManager::findCSVItem(const std::string& id) {
    for (CSVItem* item : _itemCollector) {
        // When rows share an id the first one wins, so the later ones can be reached only by sort
        // and number or through the lists.
        if (item->getID() == id) return item;
    }
    return nullptr;
}

std::vector<CSVItem*> IRCManager::findCSVItemByType(const std::string& sort) const {
    std::vector<CSVItem*> result;
    for (CSVItem* item : _itemCollector) {
        if (item->getSort() == sort) result.push_back(item);
    }
    return result;
}

int IRCManager::isFree(const std::string& sort, int n) {
    CSVItem* item = findCSVItem(sort, n);
    if (!item) return FREE;
    if (!item->isPurchase()) {
        int kind = datatext::toInt(item->getType());
        // An unnamed number such as 3 is reported as FREE, and so is an empty cell, which reads 0.
        return isKnownKind(kind) ? kind : FREE;
    }
    std::string key = guidanceKey(sort, n);
    auto* store = engine::UserDefault::getInstance();
    // The default of true lets an absent key through, so the first query of an owned item writes
    // it; a stored false fails the test and remains.
    if (store->getBoolForKey(key.c_str(), true)) {
        store->setBoolForKey(key.c_str(), true);
        store->flush();
    }
    return FREE;
}

// A cell "-300" gives -300, a signed amount of the kind Coin::updateCoin takes, while "300" gives
// 0.
int IRCManager::getVGC(const std::string& sort, int n) {
    CSVItem* item = findCSVItem(sort, n);
    if (!item || item->isPurchase()) return 0;
    std::string coin = item->getCoin();
    if (coin.empty()) return 0;
    // A price is a negative amount; anything else would pay the player for buying.
    return std::min(datatext::toInt(coin), 0);
}

void IRCManager::purchase(const std::string& sort, int n) {
    CSVItem* item = findCSVItem(sort, n);
    if (!item) return;
    item->purchase();
    // Listeners receive the row's id instead of the sort and number, so both overloads announce a
    // purchase in the same form.
    dispatchDelegateEvent(&TZShopDelegate::onLockItemLocalPurchased, item->getID());
}

void IRCManager::purchase(const std::string& id) {
    CSVItem* item = findCSVItem(id);
    if (!item) return;
    item->purchase();
    dispatchDelegateEvent(&TZShopDelegate::onLockItemLocalPurchased, id);
}

void IRCManager::unPurchaseAll(Type kind) {
    // The items' flushes are held back and committed once, for the whole table.
    engine::UserDefault::Group oneCommit;
    for (CSVItem* item : _itemCollector) {
        // Compares the raw number, without the fallback isFree makes: for FREE, a row of type 3 is
        // left alone, but one with an empty type cell reads 0 and matches.
        if (datatext::toInt(item->getType()) == kind) item->unPurchase();
    }
}

std::vector<CSVItem*> IRCManager::getItemsByMode(const std::string& mode) const {
    std::vector<CSVItem*> unweighted;
    std::vector<std::pair<int, CSVItem*>> weighted;
    for (CSVItem* item : _itemCollector) {
        if (item->getMode() != mode) continue;
        std::string weight = item->getWeight();
        if (weight.empty())
            unweighted.push_back(item);
        else
            weighted.emplace_back(datatext::toInt(weight), item);
    }
    // The sort must be stable to keep file order among equal weights. Rows A (no weight), B (5), C
    // (2), D (5) come out as A, C, B, D. A weight of "0" counts as weighted and so follows A.
    std::stable_sort(weighted.begin(), weighted.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& entry : weighted)
        unweighted.push_back(entry.second);
    return unweighted;
}

std::vector<CSVItem*> IRCManager::getUnpurchasedItemsByMode(const std::string& mode) const {
    std::vector<CSVItem*> result;
    for (CSVItem* item : _itemCollector) {
        // Cells are compared as text, so an empty tool cell or a type written "02" excludes the
        // row. A sort with "tool" anywhere in it is excluded too, whatever its tool cell says.
        if (item->getMode() == mode && item->getType() == "2" && !item->isPurchase() &&
            item->getIsTool() == "0" && item->getSort().find("tool") == std::string::npos)
            result.push_back(item);
    }
    return result;
}

std::vector<CSVItem*> IRCManager::getUnpurchasedItems(const std::string& sort) const {
    std::vector<CSVItem*> result;
    for (CSVItem* item : _itemCollector) {
        if (item->getSort() == sort && !item->isPurchase()) result.push_back(item);
    }
    return result;
}

void IRCManager::mappingMode(const ModeName* first, ...) {
    va_list args;
    va_start(args, first);
    // Each argument is read as a ModeName pointer, so the closing null must be passed as a pointer
    // too, not as a plain 0. emplace leaves an existing entry unchanged.
    for (const ModeName* pair = first; pair; pair = va_arg(args, const ModeName*))
        _modeNames.emplace(pair->first, pair->second);
    va_end(args);
}

int IRCManager::getTotalVGC() const {
    return engine::UserDefault::getInstance()->getIntegerForKey(kKeyVGC, 0);
}

void IRCManager::setTotalVGC(int value) {
    auto* store = engine::UserDefault::getInstance();
    store->setIntegerForKey(kKeyVGC, value);
    store->flush();
}

void IRCManager::addVGC(int delta) {
    // Added in 64 bits and then clamped, so a large delta stops at the limit instead of wrapping
    // to the other sign.
    long long sum = static_cast<long long>(getTotalVGC()) + delta;
    setTotalVGC(static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX)));
}

void IRCManager::showNativeIconAdWithContainer(engine::Node* container, int x, int y, int w, int h) {
    (void)x;
    (void)y;
    (void)w;
    (void)h;
    SingleTon<GameData>::getInstance()->setShowNativeIconParent(container);
    _nativeIconContainer = container;
}

void IRCManager::hideNativeIconAdWithContainer() {
    // Both early returns leave the shown value as it is: no container was given, or it has no
    // child with the icon tag, as after an earlier hide. The container itself stays retained.
    if (!_nativeIconContainer) return;
    engine::Node* icon = _nativeIconContainer->getChildByTag(kNativeIconTag);
    if (!icon) return;
    _nativeIconContainer->removeChild(icon, true);
    _nativeIconShown = 0;
}

engine::Vector<CSVItem*> IRCManager::getItemCollector() const {
    // The caller gets its own list, so adding or removing entries there does not alter the
    // catalogue, though both lists point to the same items.
    return _itemCollector;
}

void IRCManager::setItemCollector(const engine::Vector<CSVItem*>& items) {
    // Replaces the list without running checkRows, which only initConfig does.
    _itemCollector = items;
}
