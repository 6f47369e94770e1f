/*
 * Checks the item catalogue against small tables written to the test's temporary folder. A test
 * loads a table with initConfig, then asks for items by sort and number, by id or by mode. The
 * table supplies kinds, prices and weights, while ownership and hints live in UserDefault, keyed
 * by item id or by sort and number. Destroying the UserDefault instance plays a restart: only
 * flushed writes come back. The catalogue is a shared instance, so the fixture empties it around
 * each test.
 */
#include "DataTestUtil.h"

#include "data/CSVItem.h"
#include "data/IRCManager.h"
#include "depends/component/data/GameData.h"
#include "utils/CSVParse.h"

#include "engine/base/RefPtr.h"
#include "engine/platform/UserDefault.h"
#include "support/EngineTest.h"

#include <climits>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using engine::UserDefault;

class CatalogueTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        catalogue = IRCManager::getInstance();
        // Items and listeners left in the shared instance by an earlier test would otherwise
        // answer in this one.
        catalogue->clearDelegates();
        catalogue->clearDatas();
    }
    void TearDown() override {
        // Listeners made in a test body are locals and already gone here, so their pointers are
        // dropped before the base class tears down.
        catalogue->clearDelegates();
        catalogue->clearDatas();
        EngineTest::TearDown();
    }
    // Each call writes over the same items.csv, so a second table in one test replaces the first
    // on disk.
    std::string table(std::initializer_list<std::string> lines) {
        return datatest::writeTable(tempDir() + "/items.csv", lines);
    }
    // Rings 1..3 (free, video, coins -30), a shoe of a kind outside the table, a daily nail, a game
    // diamond and a video pattern written with a leading zero.
    void loadSample() {
        catalogue->initConfig(table({
            "id,mode,sort,type,coin,icon_url,res,tool,weight,score",
            "1001,3,ring,0,,r1.png,,0,,5",
            "1002,3,ring,1,-15,r2.png,,0,,8",
            "1003,3,ring,2,-30,r3.png,,0,,10",
            "1101,2,shoes,3,-10,s1.png,,0,,5",
            "1201,20,nail,6,,n1.png,,0,,12",
            "1301,3,diamond,5,,d1.png,,0,,9",
            "1401,3,pattern,01,,p1.png,,0,,8",
        }));
    }
    // Pass the opposite of the expected value as fallback: a missing key then fails the check
    // instead of passing as the stored value.
    bool stored(const std::string& key, bool fallback) {
        return UserDefault::getInstance()->getBoolForKey(key.c_str(), fallback);
    }
    IRCManager* catalogue = nullptr;
};

// onUnlock must be set before an unlock is announced, since calling an empty std::function throws.
struct ShopListener : TZShopDelegate {
    std::function<void(const std::string&)> onUnlock;
    void onLockItemLocalPurchased(const std::string& id) override { onUnlock(id); }
};

// The header here yields two columns. The second id is skipped, so 7 stays and 8 is lost, and the
// empty fourth name ends the header, so sort is never read although the row has a cell for it.
TEST_F(CatalogueTest, RowReadsTheHeaderUpToItsFirstEmptyCellAndFirstOfARepeatedName) {
    auto path = table({"id,mode,id,,sort", "7,20,8,x,ring", "9"});
    engine::RefPtr<CSVParse> parse(CSVParse::create(path.c_str(), false));
    ASSERT_TRUE(parse);
    // Row 0 is the header, so 1 is the first data row.
    auto* item = new CSVItem(parse, 1);
    EXPECT_EQ(item->getCSVRowData(), (std::map<std::string, std::string>{{"id", "7"}, {"mode", "20"}}));
    EXPECT_EQ(item->getSort(), "");
    EXPECT_FALSE(item->isContainData("sort"));
    EXPECT_EQ(item->getData("sort"), "");
    item->release();

    // The row has one cell for several columns; the cells it lacks read as empty strings.
    auto* shortRow = new CSVItem(parse, 2);
    EXPECT_EQ(shortRow->getID(), "9");
    EXPECT_EQ(shortRow->getMode(), "");
    shortRow->release();
}

// Setters and insertData change the same map that getters and getData read, so neither side can go
// stale. The owned flag is looked up under whatever id the map holds at that moment.
TEST_F(CatalogueTest, RowMapIsTheSourceOfTruthAndTheOwnedFlagFollowsTheId) {
    auto path = table({"id,sort", "501,ring"});
    engine::RefPtr<CSVParse> parse(CSVParse::create(path.c_str(), false));
    auto* item = new CSVItem(parse, 1);
    item->setScore("12");
    EXPECT_EQ(item->getData("score"), "12");
    item->insertData("sort", "shoes");
    EXPECT_EQ(item->getSort(), "shoes");

    EXPECT_FALSE(item->isPurchase());
    // The flag follows the new id: purchase writes 777 and leaves 501 without a key.
    item->setID("777");
    EXPECT_EQ(item->getData("id"), "777");
    item->purchase();
    EXPECT_TRUE(stored("777", false));
    EXPECT_FALSE(UserDefault::getInstance()->hasKey("501"));
    // The flag survives a restart of the store and is cleared by unPurchase.
    UserDefault::destroyInstance();
    // This holds only if purchase flushed the flag, because destroying the instance drops
    // unflushed writes.
    EXPECT_TRUE(item->isPurchase());
    item->unPurchase();
    EXPECT_FALSE(item->isPurchase());

    // The new map replaces the old one and is not merged into it, so the id is gone as well.
    item->setCSVRowData({{"sort", "ring"}});
    EXPECT_EQ(item->getID(), "");
    item->purchase(); // no id, no flag
    EXPECT_FALSE(UserDefault::getInstance()->hasKey(""));
    item->release();
}

// Numbers count from 1 within a sort. Anything lower is taken as 1, so ring -5 gives 1001, while a
// number past the end is not pulled back: ring 4 gives no item.
TEST_F(CatalogueTest, ItemsAreAddressedBySortAndOneBasedNumberOrById) {
    loadSample();
    struct Case {
        std::string sort;
        int n;
        const char* id; // nullptr: no item
    };
    for (const Case& c : std::vector<Case>{{"ring", -5, "1001"},
                                           {"ring", 0, "1001"},
                                           {"ring", 1, "1001"},
                                           {"ring", 3, "1003"},
                                           {"ring", 4, nullptr},
                                           {"hat", 1, nullptr}}) {
        CSVItem* item = catalogue->findCSVItem(c.sort, c.n);
        // A null item becomes the text none on both sides, so a missing item shows up as a
        // readable mismatch.
        EXPECT_EQ(item ? item->getID() : "none", c.id ? c.id : "none") << c.sort << " " << c.n;
    }
    EXPECT_EQ(catalogue->findCSVItem(std::string("1101"))->getSort(), "shoes");
    EXPECT_EQ(catalogue->findCSVItem(std::string("")), nullptr);
    EXPECT_EQ(catalogue->findCSVItemByType("ring").size(), 3u);
}

// isFree answers with a lock kind, not a yes or no. The cell is read as a number, so 01 counts as
// 1, and a kind that is no lock, an unknown sort or an owned item gives FREE.
TEST_F(CatalogueTest, LockKindComesFromTheTypeCellUntilOwned) {
    loadSample();
    struct Case {
        std::string sort;
        int n;
        int kind;
    };
    for (const Case& c : std::vector<Case>{{"ring", 1, IRCManager::FREE},
                                           {"ring", 2, IRCManager::REWARD},
                                           {"ring", 3, IRCManager::COIN},
                                           {"shoes", 1, IRCManager::FREE}, // kind 3 is not a lock
                                           {"nail", 1, IRCManager::DAILY},
                                           {"diamond", 1, IRCManager::GAME},
                                           {"pattern", 1, IRCManager::REWARD},
                                           {"hat", 1, IRCManager::FREE}})
        EXPECT_EQ(catalogue->isFree(c.sort, c.n), c.kind) << c.sort << " " << c.n;
    // Nothing was owned, so no hint was written.
    EXPECT_FALSE(UserDefault::getInstance()->hasKey("addGuidance_ring_3"));
    // The hint key is built from the sort and number as asked for, so even a sort without items
    // would get a key if the owned test were skipped.
    EXPECT_FALSE(UserDefault::getInstance()->hasKey("addGuidance_hat_1"));

    catalogue->purchase("ring", 3);
    EXPECT_EQ(catalogue->isFree("ring", 3), IRCManager::FREE);
    EXPECT_TRUE(stored("addGuidance_ring_3", false));
    // The first item under n 0 and n 1: one flag, two hint keys.
    catalogue->purchase("ring", 0);
    // Number 0 finds item 1001, yet the hint is stored under the 0 that was passed; the next call
    // with 1 adds the second key.
    EXPECT_EQ(catalogue->isFree("ring", 0), 0);
    EXPECT_EQ(catalogue->isFree("ring", 1), 0);
    EXPECT_TRUE(stored("addGuidance_ring_0", false));
    EXPECT_TRUE(stored("addGuidance_ring_1", false));

    // A hint a scene stored false stays false.
    UserDefault::getInstance()->setBoolForKey("addGuidance_ring_3", false);
    // isFree writes a hint only where its key is absent. Without that rule these calls on an owned
    // item would turn the false back to true.
    for (int i = 0; i < 3; ++i)
        catalogue->isFree("ring", 3);
    EXPECT_FALSE(stored("addGuidance_ring_3", true));
}

// The price is a signed amount, so -30 takes 30 coins. An empty, unreadable or positive cell, a
// missing item and an owned item all give 0.
TEST_F(CatalogueTest, PriceIsTheStoredNegativeAmountWhileNotOwned) {
    catalogue->initConfig(table({
        "id,sort,type,coin",
        "1,ring,2,-30",
        "2,ring,1,-15",
        "3,ring,2,",
        "4,ring,2,abc",
        "5,ring,2,25",
    }));
    EXPECT_EQ(catalogue->getVGC("ring", 1), -30);
    EXPECT_EQ(catalogue->getVGC("ring", 2), -15); // the kind is not tested
    EXPECT_EQ(catalogue->getVGC("ring", 3), 0);
    EXPECT_EQ(catalogue->getVGC("ring", 4), 0);
    EXPECT_EQ(catalogue->getVGC("ring", 5), 0); // a positive cell never pays the buyer
    // A positive cell is reported in the log, since the result 0 alone looks like a free item.
    EXPECT_TRUE(logs().contains("price 25 is not negative"));
    EXPECT_EQ(catalogue->getVGC("ring", 9), 0);
    catalogue->purchase("ring", 1);
    EXPECT_EQ(catalogue->getVGC("ring", 1), 0);
}

// The order is store, flush, then announce. A listener that asks for the item's state must already
// find it unlocked, and a kill while listeners run must not lose the purchase.
TEST_F(CatalogueTest, PurchaseStoresTheFlagBeforeAnyListenerHearsOfIt) {
    loadSample();
    ShopListener listeners[3];
    std::vector<std::string> heard;
    for (auto& l : listeners) {
        l.onUnlock = [&](const std::string& id) {
            // The unlock is already stored and flushed when a listener runs.
            EXPECT_EQ(catalogue->isFree("ring", 3), 0);
            // The isFree call above can itself write a hint, so 0 here covers that write as well
            // as the flag.
            EXPECT_EQ(UserDefault::getInstance()->unflushedWriteCount(), 0);
            heard.push_back(id);
        };
        catalogue->addDelegate(&l);
    }
    catalogue->purchase("ring", 3);
    // One purchase gives one call for each of the three listeners, with the item's id even though
    // it was bought by sort and number.
    EXPECT_EQ(heard, (std::vector<std::string>{"1003", "1003", "1003"}));
    UserDefault::destroyInstance(); // what was flushed survives
    EXPECT_TRUE(stored("1003", false));

    heard.clear();
    catalogue->purchase(std::string("1101"));
    EXPECT_EQ(heard.size(), 3u);
    EXPECT_TRUE(stored("1101", false));

    heard.clear();
    // An id or sort without an item leaves no flag behind and calls no listener.
    catalogue->purchase(std::string("9999"));
    catalogue->purchase("hat", 1);
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(UserDefault::getInstance()->hasKey("9999"));
}

// With all seven items owned, REWARD clears 1002 and 1401 and GAME clears 1301. The free, coin and
// daily items and the shoe of kind 3 keep their flags.
TEST_F(CatalogueTest, StartUpRelockClearsOnlyTheGivenKind) {
    loadSample();
    for (const char* id : {"1001", "1002", "1003", "1101", "1201", "1301", "1401"})
        catalogue->purchase(std::string(id));
    catalogue->unPurchaseAll(IRCManager::REWARD);
    catalogue->unPurchaseAll(IRCManager::GAME);
    EXPECT_FALSE(stored("1002", true));
    EXPECT_FALSE(stored("1401", true)); // "01" reads as 1
    EXPECT_FALSE(stored("1301", true));
    for (const char* id : {"1001", "1003", "1101", "1201"})
        EXPECT_TRUE(stored(id, false)) << id;
}

// The start-up relock of a fresh store writes every item of the kind (a key that was never there reads
// false, but is written) and commits them once for the table; a restart sees them all; run again on the
// relocked store it commits nothing.
TEST_F(CatalogueTest, StartUpRelockCommitsOnceForTheTableAndARestartSeesEveryItem) {
    std::string rows = "id,mode,sort,type,coin,icon_url,res,tool,weight,score";
    std::vector<std::string> videoIds, otherIds;
    for (int i = 0; i < 40; ++i) {
        const std::string id = std::to_string(2000 + i);
        // Each fourth id is a coin item: 2003, 2007 and so on up to 2039.
        const bool video = i % 4 != 3; // 30 video items, 10 coin items
        rows += "\r\n" + id + ",3,ring," + (video ? "1" : "2") + ",-5,r.png,,0,," + std::to_string(i);
        (video ? videoIds : otherIds).push_back(id);
    }
    // The rows go in as one entry with their own line ends inside, because an initializer list
    // cannot grow in a loop.
    catalogue->initConfig(table({rows}));
    ASSERT_EQ(catalogue->getItemsByMode("3").size(), 40u);
    auto* store = UserDefault::getInstance();
    store->setBoolForKey("2000", true); // owned before the start
    // Flushed before the count is taken, so that this write is not part of the relock's commit.
    store->flush();

    const int commitsBefore = store->commitCount();
    catalogue->unPurchaseAll(IRCManager::REWARD);
    // The 30 writes share one commit, so a kill leaves either none of them or all of them on disk.
    EXPECT_EQ(store->commitCount(), commitsBefore + 1);
    EXPECT_EQ(store->unflushedWriteCount(), 0);

    UserDefault::destroyInstance(); // a restart: only what was committed is there
    // The old pointer died with the instance and has to be fetched again.
    store = UserDefault::getInstance();
    for (const std::string& id : videoIds) {
        EXPECT_TRUE(store->hasKey(id.c_str())) << id;
        EXPECT_FALSE(store->getBoolForKey(id.c_str(), true)) << id;
    }
    for (const std::string& id : otherIds)
        EXPECT_FALSE(store->hasKey(id.c_str())) << id;

    // The write-ahead log takes pages only from commits that change something.
    const std::string log = UserDefault::getDatabasePath() + "-wal";
    std::error_code ec;
    const auto logSize = [&] {
        return std::filesystem::exists(log) ? std::filesystem::file_size(log, ec) : 0u;
    };
    const auto sizeBefore = logSize();
    catalogue->unPurchaseAll(IRCManager::REWARD);
    EXPECT_EQ(logSize(), sizeBefore) << "a second start writes nothing new";
    // This is the control: a log that never grew would pass the check above too. Item 2003 is a
    // coin item without a key, so the write is a real change.
    store->setBoolForKey("2003", true);
    store->flush();
    EXPECT_GT(logSize(), sizeBefore) << "a change reaches the log";
}

// A run killed during the relock (writes made, none committed) leaves the store as it was before; the next
// start's relock then clears every item.
TEST_F(CatalogueTest, ARelockCutShortLeavesTheStoreAsItWasAndTheNextStartClearsIt) {
    loadSample();
    for (const char* id : {"1002", "1301", "1401"})
        catalogue->purchase(std::string(id));
    auto* store = UserDefault::getInstance();
    store->setBoolForKey("1002", false); // the first of the relock's writes, then the kill
    // Without a flush the write is lost, so 1002 reads true again.
    UserDefault::destroyInstance();
    for (const char* id : {"1002", "1301", "1401"})
        EXPECT_TRUE(stored(id, false)) << id;

    // Both kinds are needed: 1002 and 1401 are video items, 1301 is a game item.
    catalogue->unPurchaseAll(IRCManager::REWARD);
    catalogue->unPurchaseAll(IRCManager::GAME);
    UserDefault::destroyInstance();
    for (const char* id : {"1002", "1301", "1401"})
        EXPECT_FALSE(stored(id, true)) << id;
}

// Items 2, 5 and 6 have an empty or unreadable weight and come first in table order. Weight 1
// follows with item 3, then weight 3 with items 1 and 4, where the tie keeps table order. Item 7
// is left out by its mode.
TEST_F(CatalogueTest, GroupsListUnweightedItemsFirstThenByWeight) {
    catalogue->initConfig(table({
        "id,mode,sort,type,weight,tool",
        "1,20,a,6,3,0",
        "2,20,a,6,,0",
        "3,20,b,6,1,0",
        "4,20,b,6,3,0",
        "5,20,c,6,,0",
        "6,20,c,6,x,0",
        "7,1,c,6,1,0",
    }));
    std::vector<std::string> ids;
    for (CSVItem* item : catalogue->getItemsByMode("20"))
        ids.push_back(item->getID());
    EXPECT_EQ(ids, (std::vector<std::string>{"2", "5", "6", "3", "1", "4"}));
    EXPECT_TRUE(catalogue->getItemsByMode("9").empty());
}

// Each row but the first fails one test: 2 has no 0 in its tool cell, 3 has a tool sort, 4 is a
// video item, 5 has another mode and 6 is owned. Row 7 shows that the type is compared as text
// here: 02 is not 2, unlike in isFree.
TEST_F(CatalogueTest, FreeStoreCandidatesAreNotOwnedCoinItemsThatAreNoTools) {
    catalogue->initConfig(table({
        "id,mode,sort,type,tool",
        "1,1,eye,2,0",
        "2,1,eye,2,",
        "3,1,lip_tool,2,0",
        "4,1,eye,1,0",
        "5,2,eye,2,0",
        "6,1,eye,2,0",
        "7,1,eye,02,0",
    }));
    catalogue->purchase(std::string("6"));
    std::vector<std::string> ids;
    for (CSVItem* item : catalogue->getUnpurchasedItemsByMode("1"))
        ids.push_back(item->getID());
    EXPECT_EQ(ids, (std::vector<std::string>{"1"}));
    // By sort only ownership counts: six eye items less the owned 6.
    EXPECT_EQ(catalogue->getUnpurchasedItems("eye").size(), 5u);
}

// The sample is loaded first to show that a failed load drops the old items instead of keeping
// them. Queries then answer as for an unknown item: no item, FREE and price 0.
TEST_F(CatalogueTest, UnreadableTableLeavesAnEmptyCatalogue) {
    loadSample();
    catalogue->initConfig(tempDir() + "/missing.csv");
    EXPECT_TRUE(catalogue->getItemCollector().empty());
    EXPECT_EQ(catalogue->findCSVItem("ring", 1), nullptr);
    EXPECT_EQ(catalogue->isFree("ring", 2), 0);
    EXPECT_EQ(catalogue->getVGC("ring", 3), 0);
    EXPECT_TRUE(catalogue->getItemsByMode("20").empty());
}

TEST_F(CatalogueTest, HeartCounterIsStored) {
    EXPECT_EQ(catalogue->getTotalVGC(), 0);
    catalogue->setTotalVGC(7);
    catalogue->addVGC(5);
    EXPECT_EQ(catalogue->getTotalVGC(), 12);
    // 12 plus INT_MAX would overflow an int. The counter stops at the limit, whereas Coin refuses
    // such a change.
    catalogue->addVGC(INT_MAX);
    EXPECT_EQ(catalogue->getTotalVGC(), INT_MAX);
}

// Showing records the container in GameData, and hiding removes the tagged child from that
// recorded container. Hiding with nothing recorded or twice in a row, and showing with a null
// container, must simply do nothing harmful.
TEST_F(CatalogueTest, NativeIconIsTakenFromItsRecordedContainer) {
    catalogue->hideNativeIconAdWithContainer(); // nothing recorded yet
    engine::RefPtr<engine::Node> container(engine::Node::create());
    engine::Node* icon = engine::Node::create();
    // The test adds the icon itself, under the tag that hiding looks for.
    container->addChild(icon, 0, IRCManager::kNativeIconTag);
    catalogue->showNativeIconAdWithContainer(container, 10, 20, 90, 90);
    EXPECT_EQ(SingleTon<GameData>::getInstance()->getShowNativeIconParent(), container.get());
    catalogue->hideNativeIconAdWithContainer();
    EXPECT_EQ(container->getChildByTag(IRCManager::kNativeIconTag), nullptr);
    EXPECT_EQ(catalogue->getNativeIconShown(), 0);
    catalogue->hideNativeIconAdWithContainer();
    catalogue->showNativeIconAdWithContainer(nullptr, 0, 0, 0, 0);
}

} // namespace
