/*
 * Exercises the store where watched videos earn coins or catalogue items, from the stored counters
 * up to the buttons on the page. A fixture fixes the clock, the catalogue and the answer to
 * whether a video is available, then opens the store in a scene and drives it with taps and
 * simulated ads reports. The page, the row manager and the tests share state through the key-value
 * store, so a test can prepare a situation by writing keys before the store opens. A second
 * fixture runs the manager alone over a small table, and a third covers the button that leads to
 * the store.
 */
#include "RewardsTest.h"

#include "ads/XNAdsManager.h"
#include "data/CSVItem.h"
#include "data/IRCManager.h"
#include "rewards/AdsRewardDataManager.h"
#include "rewards/AdsRewardLayer.h"
#include "rewards/AdsRewardUILayer.h"

#include "engine/studio/Timeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

#include <cstdlib>
#include <set>

namespace {

using rewardstest::RewardsTest;

// Ten in the morning UTC on 2026-01-01; the tests express their times as offsets from this.
constexpr long long kNow = 1767225600 + 10 * 3600;

// A page under the store that would take the back key.
class BelowPage : public CFLayer {
public:
    ENGINE_CREATE_FUNC(BelowPage)
};

AdsRewardDataManager* rows() {
    return SingleTon<AdsRewardDataManager>::getInstance();
}

class FreeStoreTest : public RewardsTest {
protected:
    // The base fixture comes first because the clock, files and settings used below belong to it.
    // The fixed seed makes draws from the rand48 generator repeat from run to run.
    void SetUp() override {
        RewardsTest::SetUp();
        IRCManager::getInstance()->initConfig("configs/Tomzel0016_IRC_CN.csv");
        rows()->reload();
        // The lambda reads the field when it is called, so a test can change the answer after the
        // setup.
        AdsRewardLayer::setVideoAvailableSource([this] { return _videoReady; });
        setNow(kNow);
        srand48(7);
    }
    void TearDown() override {
        // The source captured this fixture, so it is dropped before the fixture is destroyed.
        AdsRewardLayer::setVideoAvailableSource(nullptr);
        RewardsTest::TearDown();
    }
    // Returns null when no store appeared in the scene after the steps, which lets a caller assert
    // on the result.
    AdsRewardLayer* open() {
        AdsRewardLayer::show(nullptr);
        steps(25);
        return findStore();
    }
    // Looks at the direct children of the scene only and returns the first store. Null also serves
    // the tests as proof that the store has closed.
    static AdsRewardLayer* findStore() {
        for (engine::Node* child : scene()->getChildren())
            if (auto* store = dynamic_cast<AdsRewardLayer*>(child)) return store;
        return nullptr;
    }
    // Rows are direct children of "bg". The page must contain "bg", since that lookup is not
    // checked here.
    static engine::Node* row(AdsRewardLayer* layer, const std::string& name) {
        return layer->getRootNode()->findNodeByName("bg")->getChildByName(name);
    }
    // Gives null when the child is absent or is not a button, but the row itself has to exist.
    static engine::ui::Button* button(AdsRewardLayer* layer, const std::string& rowName, const char* name) {
        return dynamic_cast<engine::ui::Button*>(row(layer, rowName)->getChildByName(name));
    }
    static std::string textOf(engine::Node* parent, const char* name) {
        auto* text = dynamic_cast<engine::ui::Text*>(parent->findNodeByName(name));
        return text ? text->getString() : "<none>";
    }
    // Watches one video for the row: the press, then the ads facade's report of a watched video.
    void watch(AdsRewardLayer* layer, const std::string& rowName) {
        // The press has to come before the report: a report without a waiting row counts for
        // nothing.
        tapNode(button(layer, rowName, "btn_watch"));
        report(false);
    }
    // Sends the event through the ads manager instead of calling the layer, so the test also
    // covers the layer's registration as a delegate. The last argument tells whether the viewer
    // skipped the video.
    static void report(bool skipped) {
        XNAdsManager::getInstance()->dispatchDelegateEvent(&TZAdsDelegate::onAdsRewarded, 3571,
                                                           std::string("main"), 1, skipped);
    }
    static int count(const std::string& rowName) { return rows()->getItemCurrentCount(rowName); }
    // What the store is told about video availability; true unless a test changes it.
    bool _videoReady = true;
};

TEST_F(FreeStoreTest, TheShippedTableHasTheFourRowsWithTheCoinRowFirst) {
    // Comparing whole vectors checks the order as well as the names.
    EXPECT_EQ(rows()->getRewardItemName(),
              (std::vector<std::string>{"Freegold", "FreeMake", "FreeNail", "FreeCloth"}));
    EXPECT_EQ(rows()->getRewardItem("Freegold")->getKey(), "ADS_REWARD_ITEM_PREFIX_Freegold");
    // An empty product id marks a row that pays coins instead of an item.
    EXPECT_EQ(rows()->getRewardProductID("Freegold"), "");
    for (const char* name : {"FreeMake", "FreeNail", "FreeCloth"}) {
        // atoi gives 0 for text that is not a number, so the lower bound of 1 also catches an
        // unreadable target.
        EXPECT_GE(std::atoi(rows()->getRewardItem(name)->getTarget().c_str()), 1) << name;
        EXPECT_NE(rows()->getRewardProductID(name), "") << name;
    }
}

// Follows one window from its start: the first video brings no pause, the second starts one of 300
// seconds, and the countdown ends it.
TEST_F(FreeStoreTest, PacingOverOneWindow) {
    AdsRewardLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getLocalZOrder(), 2147483637);
    // Opening on a fresh install starts the window now.
    EXPECT_EQ(store()->getStringForKey("ONEDAY_CLICK_ADS_TIME_KEY", ""), std::to_string(kNow));
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(store()->getIntegerForKey("CLICK_ADS_COUNT_KEY", -1), 0);
    EXPECT_TRUE(button(layer, "FreeMake", "btn_watch")->isEnabled());

    watch(layer, "FreeMake");
    EXPECT_EQ(count("FreeMake"), 1);
    EXPECT_EQ(store()->getIntegerForKey("CLICK_ADS_COUNT_KEY", 0), 1);
    EXPECT_EQ(store()->getStringForKey("LAST_CLICK_ADS_TIME_KEY", "0"), "0"); // no pause after the first
    EXPECT_TRUE(button(layer, "FreeMake", "btn_watch")->isEnabled());
    // Counting the video also clears the waiting row, so a repeated report finds nothing to count.
    EXPECT_EQ(layer->getPendingRow(), "");

    watch(layer, "FreeNail");
    EXPECT_EQ(store()->getStringForKey("LAST_CLICK_ADS_TIME_KEY", "0"), std::to_string(kNow));
    EXPECT_EQ(layer->getNextAdsTime(), 300);
    // The pause belongs to the whole store, so rows whose videos were not watched are locked too.
    for (const char* name : {"Freegold", "FreeMake", "FreeNail", "FreeCloth"}) {
        EXPECT_FALSE(button(layer, name, "btn_watch")->isEnabled()) << name;
        EXPECT_TRUE(button(layer, name, "btn_no")->isVisible()) << name;
    }
    EXPECT_TRUE(layer->isCountingDown());
    engine::Node* box = layer->getRootNode()->findNodeByName("Panel_time");
    setNow(kNow + 1);
    seconds(1.0);
    EXPECT_TRUE(box->isVisible());
    // The tick a second later reads kNow + 2: 298 s left.
    EXPECT_EQ(textOf(box, "time") + ":" + textOf(box, "minute") + ":" + textOf(box, "sec"), "0:4:58");
    // One second past the 300. No updateUI call follows, so the countdown's own tick has to hide
    // the box and unlock the rows.
    setNow(kNow + 301);
    seconds(1.0);
    EXPECT_FALSE(layer->isCountingDown());
    EXPECT_FALSE(box->isVisible());
    EXPECT_TRUE(button(layer, "FreeNail", "btn_watch")->isEnabled());
    EXPECT_FALSE(button(layer, "FreeNail", "btn_no")->isVisible());
}

TEST_F(FreeStoreTest, TheTwentyFirstVideoClosesTheWindowUntilItIsOverADayOld) {
    AdsRewardLayer* layer = open();
    for (int i = 0; i < 21; ++i) {
        // Steps of 301 seconds put each press just past the previous pause. The last one is at 20
        // * 301 = 6020 seconds, well inside the window.
        setNow(kNow + i * 301);
        store()->setIntegerForKey(AdsRewardDataManager::countKey("FreeCloth").c_str(), 0); // never complete
        // The clock and the count were changed behind the page's back, so it has to redraw before
        // its button can be pressed.
        layer->updateUI();
        watch(layer, "FreeCloth");
    }
    EXPECT_EQ(store()->getIntegerForKey("CLICK_ADS_COUNT_KEY", 0), 21);
    // One hour of the window is left, yet the reported wait is a full day of 86400 seconds. The
    // box shows the same 24:0:0 after a tick, so this wait does not run down.
    setNow(kNow + 23 * 3600);
    EXPECT_EQ(layer->getNextAdsTime(), 86400);
    layer->updateUI();
    EXPECT_FALSE(button(layer, "FreeCloth", "btn_watch")->isEnabled());
    seconds(1.0);
    engine::Node* box = layer->getRootNode()->findNodeByName("Panel_time");
    EXPECT_EQ(textOf(box, "time") + ":" + textOf(box, "minute") + ":" + textOf(box, "sec"), "24:0:0");
    EXPECT_FALSE(AdsRewardLayer::isRewardAdsReady());
    // 30 hours after the window started: the next opening starts a new one.
    layer->removeFromParent();
    setNow(kNow + 30 * 3600);
    layer = open();
    EXPECT_EQ(store()->getIntegerForKey("CLICK_ADS_COUNT_KEY", -1), 0);
    EXPECT_TRUE(button(layer, "FreeMake", "btn_watch")->isEnabled());
}

// Checks the readiness answer at its boundaries. A pause that has lasted more than 300 seconds is
// over whether or not a video is available, while at exactly 300 the video decides. A window start
// more than a day away, in the past or in the future, begins a new window, and the old count of 21
// no longer blocks.
TEST_F(FreeStoreTest, ReadinessFromTheStoredSettings) {
    // The start, count and last fields go into the stored settings, and video becomes the answer
    // of the availability source.
    struct Case {
        const char* what;
        long long start;
        int count;
        long long last;
        bool video;
        bool ready;
    };
    for (Case c : {Case{"fresh install", 0, 0, 0, false, true},
                   Case{"in the pause", kNow - 100, 2, kNow - 100, true, false},
                   Case{"pause over", kNow - 400, 2, kNow - 301, false, true},
                   Case{"pause just at its end, no video", kNow - 400, 2, kNow - 300, false, false},
                   Case{"pause just at its end, a video", kNow - 400, 2, kNow - 300, true, true},
                   Case{"21 counted", kNow - 3600, 21, kNow - 3000, true, false},
                   Case{"21 counted a day and more ago", kNow - 86401, 21, kNow - 86401, false, true},
                   Case{"a window start in the future", kNow + 86401, 21, kNow, false, true}}) {
        // All three keys are written for each case because the cases share one store and the check
        // itself may restart the window.
        store()->setStringForKey("ONEDAY_CLICK_ADS_TIME_KEY", std::to_string(c.start));
        store()->setIntegerForKey("CLICK_ADS_COUNT_KEY", c.count);
        store()->setStringForKey("LAST_CLICK_ADS_TIME_KEY", std::to_string(c.last));
        _videoReady = c.video;
        EXPECT_EQ(AdsRewardLayer::isRewardAdsReady(), c.ready) << c.what;
    }
}

TEST_F(FreeStoreTest, ACompleteCoinRowPaysFifteenCoinsOnceWhenTaken) {
    AdsRewardLayer* layer = open();
    // Two videos reach this row's target of 2. The second is also the one that starts the store's
    // pause.
    for (int i = 0; i < 2; ++i) {
        setNow(kNow + i * 301);
        layer->updateUI();
        watch(layer, "Freegold");
    }
    // A complete row shows only its collect button, even though the pause would otherwise show
    // "btn_no".
    EXPECT_TRUE(button(layer, "Freegold", "btn_get")->isVisible());
    EXPECT_FALSE(button(layer, "Freegold", "btn_watch")->isVisible());
    EXPECT_FALSE(button(layer, "Freegold", "btn_no")->isVisible());
    EXPECT_EQ(textOf(row(layer, "Freegold"), "grade"), "2/2");
    EXPECT_FLOAT_EQ(
        dynamic_cast<engine::ui::LoadingBar*>(row(layer, "Freegold")->getChildByName("LoadingBar"))
            ->getPercent(),
        100.0f);
    EXPECT_EQ(textOf(row(layer, "Freegold"), "Text_3"), "+15");
    EXPECT_EQ(textOf(row(layer, "FreeMake"), "Text_3"), "+1");
    tapNode(button(layer, "Freegold", "btn_get"));
    // The fixture records the payout without crediting it; the coins arrive when take() is called.
    ASSERT_EQ(_payouts.size(), 1u);
    EXPECT_EQ(_payouts[0].giftType, 1);
    EXPECT_EQ(_payouts[0].amount, 15);
    EXPECT_EQ(_payouts[0].picture, "ui_public/public/currency/coin2.png");
    EXPECT_EQ(count("Freegold"), 2); // still owed until taken
    // Pressing the collect button also closes the store, which needs some steps to leave the
    // scene.
    steps(20);
    EXPECT_EQ(findStore(), nullptr);
    // Reopened before the coins were taken: the row does not pay again.
    layer = open();
    EXPECT_FALSE(button(layer, "Freegold", "btn_get")->isVisible());
    // Taking the payout both credits the coins and resets the row's count, so neither can be seen
    // before this call.
    _payouts[0].take();
    EXPECT_EQ(coins(), 15);
    EXPECT_EQ(count("Freegold"), 0);
}

TEST_F(FreeStoreTest, ACoinRowLeftUntakenWithItsSceneIsStillComplete) {
    // Writing the target of 2 straight into the store makes the row complete without any videos.
    store()->setIntegerForKey(AdsRewardDataManager::countKey("Freegold").c_str(), 2);
    AdsRewardLayer* layer = open();
    tapNode(button(layer, "Freegold", "btn_get"));
    ASSERT_EQ(_payouts.size(), 1u);
    // The payout disappears with its scene before it is taken. No coins were credited and the
    // count still stands, so the reopened store has to offer the row again.
    replaceScene();
    EXPECT_EQ(coins(), 0);
    layer = open();
    EXPECT_TRUE(button(layer, "Freegold", "btn_get")->isVisible());
}

TEST_F(FreeStoreTest, AnItemRowGrantsItsItemAndDrawsTheNext) {
    auto target = std::atoi(rows()->getRewardItem("FreeCloth")->getTarget().c_str());
    // Stored before the store opens, so the page's first drawing already shows the row as
    // complete.
    store()->setIntegerForKey(AdsRewardDataManager::countKey("FreeCloth").c_str(), target);
    AdsRewardLayer* layer = open();
    // Read before the press, because granting the item replaces the row's id with the next draw.
    const std::string id = rows()->getRewardProductID("FreeCloth");
    CSVItem* item = IRCManager::getInstance()->findCSVItem(id);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getMode(), "2");
    // The picture number is the id modulo 100 without padding: an id ending in 07 gives "7.png".
    const std::string icon =
        "content/dress/" + item->getSort() + "/icon/" + std::to_string(std::atoi(id.c_str()) % 100) + ".png";
    EXPECT_EQ(AdsRewardLayer::iconPathOf(id), icon);
    tapNode(button(layer, "FreeCloth", "btn_get"));
    // Unlike coins, an item is owned as soon as the button is pressed, and the count is reset
    // without waiting for take().
    EXPECT_TRUE(item->isPurchase());
    ASSERT_EQ(_payouts.size(), 1u);
    EXPECT_EQ(_payouts[0].giftType, 2);
    EXPECT_EQ(_payouts[0].amount, 1);
    EXPECT_EQ(_payouts[0].picture, icon);
    EXPECT_EQ(count("FreeCloth"), 0);
    // Read from the store and not through the manager, which proves that the grant itself saved
    // the next id.
    const std::string next =
        store()->getStringForKey(AdsRewardDataManager::rewardIdKey("FreeCloth").c_str(), "");
    EXPECT_NE(next, "");
    EXPECT_NE(next, id);
}

TEST_F(FreeStoreTest, AnItemBoughtElsewhereIsReplacedAndTheVideosStillCount) {
    store()->setIntegerForKey(AdsRewardDataManager::countKey("FreeNail").c_str(), 2);
    // Fetching the id first tells the test which item to buy, so the purchase hits the very item
    // the row is offering.
    const std::string id = rows()->getRewardProductID("FreeNail");
    IRCManager::getInstance()->purchase(id);
    AdsRewardLayer* layer = open();
    EXPECT_EQ(count("FreeNail"), 2);
    const std::string next = rows()->getRewardProductID("FreeNail");
    EXPECT_NE(next, id);
    EXPECT_FALSE(IRCManager::getInstance()->findCSVItem(next)->isPurchase());
    // Only the watched part of the text is compared, since the target comes from the shipped
    // table.
    EXPECT_EQ(textOf(row(layer, "FreeNail"), "grade").substr(0, 2), "2/");
}

TEST_F(FreeStoreTest, OnlyAWatchedVideoThatThePageAskedForCounts) {
    AdsRewardLayer* layer = open();
    report(false); // nobody here asked
    EXPECT_EQ(store()->getIntegerForKey("CLICK_ADS_COUNT_KEY", 0), 0);
    tapNode(button(layer, "FreeMake", "btn_watch"));
    // A skipped video leaves the row waiting, so the next full report still counts for it.
    report(true); // skipped
    EXPECT_EQ(count("FreeMake"), 0);
    EXPECT_EQ(layer->getPendingRow(), "FreeMake");
    report(false);
    EXPECT_EQ(count("FreeMake"), 1);
    report(false); // a second report of the same video
    EXPECT_EQ(count("FreeMake"), 1);
    EXPECT_EQ(store()->getIntegerForKey("CLICK_ADS_COUNT_KEY", 0), 1);
}

// The page below is added first and would count any back key that reached it. The counter has to
// stay at 0 while the store closes.
TEST_F(FreeStoreTest, TheBackKeyClosesTheStoreAndGoesNoFurther) {
    int below = 0;
    auto* page = BelowPage::create();
    page->setBackFunc([&] {
        ++below;
        return true;
    });
    scene()->addChild(page);
    steps(1);
    AdsRewardLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    backKey();
    steps(20);
    EXPECT_EQ(findStore(), nullptr);
    EXPECT_EQ(below, 0);
}

// The manager over a small table and catalogue of its own.
class FreeStoreRowsTest : public RewardsTest {
protected:
    void SetUp() override {
        RewardsTest::SetUp();
        // The "{1,3}" field is quoted because it contains the column separator. Two rows share the
        // name "Twice" to show which one a lookup by name returns.
        writeText("configs/AdsRewardConfig_CN.csv", "name,namecn,description,mode,target\r\n"
                                                    "Gold,Coins,,{},2\r\n"
                                                    "Mixed,Mixed,,\"{1,3}\",3\r\n"
                                                    "Twice,First,,{1},1\r\n"
                                                    "Twice,Second,,{3},4\r\n");
        // Only the mode 1 items have a negative coin value, which makes them the coin-locked ones;
        // the mode 3 item has none.
        writeText("catalogue.csv", "id,mode,sort,type,coin,icon_url,res,tool,weight,score\r\n"
                                   "1001,1,lip,2,-20,,,0,,1\r\n"
                                   "1002,1,lip,2,-20,,,0,,1\r\n"
                                   "3001,3,nail,1,,,,0,,1\r\n");
        IRCManager::getInstance()->initConfig("catalogue.csv");
        rows()->reload();
        srand48(11);
    }
    void TearDown() override {
        // The catalogue singleton outlives the fixture, so the shipped table is put back for later
        // tests. The rows need no such step here, because both fixtures reload them in their
        // setup.
        IRCManager::getInstance()->initConfig("configs/Tomzel0016_IRC_CN.csv");
        RewardsTest::TearDown();
    }
};

TEST_F(FreeStoreRowsTest, DrawsAmongTheUnownedCoinItemsOfOneMode) {
    // The list keeps both rows named "Twice", while the lookup by name below finds just the later
    // one.
    EXPECT_EQ(rows()->getRewardItemNameByLanguage(),
              (std::vector<std::string>{"Coins", "Mixed", "First", "Second"}));
    EXPECT_EQ(rows()->getRewardItem("Twice")->getNameCN(), "Second"); // the later row wins
    EXPECT_EQ(rows()->getRewardItem("nowhere"), nullptr);
    // Mode 3 has no coin-locked item: a draw that picks it gives coins, one that picks 1 an item.
    std::set<std::string> drawn;
    // The set drops repeats, so forty draws show which outcomes occur and that nothing else does.
    for (int i = 0; i < 40; ++i)
        drawn.insert(rows()->randomNextRewardProductID("Mixed"));
    EXPECT_EQ(drawn, (std::set<std::string>{"", "1001", "1002"}));
    EXPECT_EQ(rows()->randomNextRewardProductID("Twice"), ""); // the later row: mode 3
    // With both mode 1 items owned, no candidate is left in either mode, and clearing the row has
    // to store an empty id.
    IRCManager::getInstance()->purchase("1001");
    IRCManager::getInstance()->purchase("1002");
    rows()->increaseItemSuccessCount("Mixed", 3);
    EXPECT_EQ(rows()->getItemCurrentCount("Mixed"), 3);
    rows()->clearCurrentRewardItemData("Mixed");
    EXPECT_EQ(rows()->getItemCurrentCount("Mixed"), 0);
    // The default "x" tells a stored empty id from a missing key.
    EXPECT_EQ(store()->getStringForKey(AdsRewardDataManager::rewardIdKey("Mixed").c_str(), "x"), "");
}

// Unknown and empty names must not leave stray keys behind: no write is pending, and the count key
// still gives its default of -1.
TEST_F(FreeStoreRowsTest, AnUnknownNameChangesNothing) {
    rows()->increaseItemSuccessCount("", 2);
    rows()->clearCurrentRewardItemData("nowhere");
    EXPECT_EQ(rows()->getItemCurrentCount(""), 0);
    EXPECT_EQ(rows()->getRewardProductID("nowhere"), "");
    EXPECT_EQ(store()->unflushedWriteCount(), 0);
    EXPECT_EQ(store()->getIntegerForKey(AdsRewardDataManager::countKey("").c_str(), -1), -1);
}

TEST_F(FreeStoreRowsTest, WithoutATableThereAreNoRows) {
    // The rows loaded during setup must disappear on this reload and not linger from the earlier
    // table.
    writeText("configs/AdsRewardConfig_CN.csv", "");
    rows()->reload();
    EXPECT_TRUE(rows()->getRewardItemName().empty());
    EXPECT_TRUE(logs().contains("cannot be read"));
}

} // namespace

namespace {

// Adds nothing to the store's fixture but gives the tests of the opening button a suite of their
// own.
class FreeStoreButtonTest : public FreeStoreTest {};

TEST_F(FreeStoreButtonTest, CarriesTheHandWhenAVideoMayBeWatchedAndOpensTheStore) {
    auto* ui = AdsRewardUILayer::showInNode(scene());
    ASSERT_NE(ui, nullptr);
    steps(1);
    engine::Node* button = ui->getRootNode()->findNodeByName("btn_freestore");
    ASSERT_NE(button, nullptr);
    EXPECT_NE(button->getChildByTag(AppHelper::kGuidanceTag), nullptr);
    EXPECT_EQ(store()->getIntegerForKey("CLICK_ADS_COUNT_KEY", -1), 0); // the check restarted the window
    steps(20);
    auto* timeline = ui->getActionTimeLine();
    EXPECT_TRUE(timeline->isPlaying());
    EXPECT_TRUE(timeline->isLoop());
    tapNode(button);
    // The hand goes away with the tap that opens the store.
    EXPECT_EQ(button->getChildByTag(AppHelper::kGuidanceTag), nullptr);
    EXPECT_NE(findStore(), nullptr);
}

// The last video was 10 seconds ago, so 290 seconds of the pause remain. A video is available by
// default, which leaves the pause as the only reason for the missing hand.
TEST_F(FreeStoreButtonTest, NoHandDuringThePause) {
    store()->setStringForKey("ONEDAY_CLICK_ADS_TIME_KEY", std::to_string(kNow - 600));
    store()->setIntegerForKey("CLICK_ADS_COUNT_KEY", 2);
    store()->setStringForKey("LAST_CLICK_ADS_TIME_KEY", std::to_string(kNow - 10));
    auto* ui = AdsRewardUILayer::showInNode(scene());
    steps(1);
    EXPECT_EQ(ui->getRootNode()->findNodeByName("btn_freestore")->getChildByTag(AppHelper::kGuidanceTag),
              nullptr);
}

} // namespace
