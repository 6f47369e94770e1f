/*
 * Decides whether a daily bonus is due, draws the seven slots and pays the claimed one. A request
 * passes through showInNode, which builds the pop-up, adds it to the stage and has showDailyBounds
 * fill the slots; a tap on a day leads to showReward, which closes the page and pays through the
 * reward pop-up. The stored day count and last claimed day carry the state between runs. A pending
 * flag covers the time when coins are shown but not yet taken, so the same day cannot be claimed
 * twice meanwhile.
 */
#include "rewards/DailyBoundsLayer.h"

#include "Component/helper/AppHelper.h"
#include "ads/XNRewardManager.h"
#include "audio/XNAudioUtil.h"
#include "data/CSVItem.h"
#include "data/IRCManager.h"
#include "rewards/PageHelpers.h"
#include "rewards/RewardPopup.h"

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/UserDefault.h"
#include "engine/studio/Timeline.h"

#include <cstdlib>
#include <new>

// Held without a reference of its own, so each way out (close, exit, destructor) has to clear it.
DailyBoundsLayer* DailyBoundsLayer::m_pDBLayer = nullptr;

namespace {
constexpr int kDays = 7;
constexpr int kFirstDayString = 16106; // "Today"; day i is 16106 + i
constexpr const char* kSlotCoinImage = "ui_public/public/currency/coin2.png";
constexpr const char* kCoinImage = "ui_public/public/currency/coin.png";
constexpr const char* kDaySevenImage = "ui_public/daily_bonus/day7_award.png";
// Paid instead of a bonus item that the catalogue does not have.
constexpr int kMissingItemCoins = 10;
// Marks coins that wait in the reward pop-up. While it is set no slot can be claimed, although the
// stored values still say that the day is due.
constexpr const char* kPending = "daily_bonus";

engine::UserDefault* store() {
    return engine::UserDefault::getInstance();
}
} // namespace

DailyBoundsLayer* DailyBoundsLayer::showInNode(engine::Node* parent, DailyShowType type, engine::Node* node) {
    if (m_pDBLayer && m_pDBLayer->getParent()) return m_pDBLayer;
    // A saved count above 6 means that all seven days are claimed. A request by the player skips
    // both tests and shows the slots even when nothing can be claimed.
    const bool notDue = type == DAILY_SHOW_AUTO && (!isBoundsTime() || getSavedDaily() > 6);
    if (!m_pDBLayer && notDue) {
        // Nothing opens: no pop-up is built only to be dropped, its pop is heard as ever.
        XNAudioUtil::getInstance()->playEffect("sounds/ui/bt_pop.mp3", false);
        return nullptr;
    }
    if (!m_pDBLayer) {
        auto* layer = new (std::nothrow) DailyBoundsLayer();
        if (!layer || !layer->init(node)) {
            delete layer;
            return nullptr;
        }
        layer->autorelease();
        m_pDBLayer = layer;
        XNAudioUtil::getInstance()->playEffect("sounds/ui/bt_pop.mp3", false);
    }
    if (notDue) {
        m_pDBLayer = nullptr; // never added: the pool releases it
        return nullptr;
    }
    DailyBoundsLayer* layer = m_pDBLayer;
    if (!parent) parent = engine::Director::getInstance()->getRunningScene();
    // Without a scene the layer stays unparented; the pool's release then runs the destructor,
    // which clears the static pointer.
    if (!parent) return nullptr;
    parent->addChild(layer, kZOrder);
    layer->showDailyBounds();
    return layer;
}

DailyBoundsLayer::~DailyBoundsLayer() {
    // Another pop-up may have been opened while this one was playing "out", so only its own
    // pointer is cleared.
    if (m_pDBLayer == this) m_pDBLayer = nullptr;
}

bool DailyBoundsLayer::init(engine::Node*) {
    return initWithCSBFile("daily_bonus.csb") && getRootNode();
}

// The trip to local time and back returns the same instant, so the day number does not depend on
// the time zone: second 172799 is in day 1, second 172800 in day 2.
int DailyBoundsLayer::todayAwayFrom() {
    auto* clock = engine::Clock::getInstance();
    int64_t seconds = clock->fromLocalTime(clock->localTime(clock->nowSeconds()));
    return static_cast<int>(seconds / 86400);
}

// Due on a day later than the last claimed one; on an earlier day (the clock moved back) nothing opens until
// the clock passes the claimed day again. A claimed day far ahead of any clock move is damaged: it becomes
// today (logged), so the bonus opens tomorrow.
bool DailyBoundsLayer::isBoundsTime() {
    int last = store()->getIntegerForKey(kLastDayKey, 0);
    // 0 is the default for a key never stored, so a new player is due at once.
    if (last <= 0) return true;
    const int today = todayAwayFrom();
    if (AppHelper::storedTimeNotFarAhead(kLastDayKey, last, today, 1) != last) {
        store()->setIntegerForKey(kLastDayKey, today);
        store()->flush();
        return false;
    }
    // With 20000 stored, day 20000 and day 19999 give false and day 20001 gives true. Missed days
    // cost nothing, as the count of claims is kept apart.
    return today > last;
}

bool DailyBoundsLayer::isDailyBoundsTime() {
    // The count is tested first: after seven claims the last claimed day is neither read nor
    // repaired.
    return getSavedDaily() < kDays && isBoundsTime();
}

// Limits a damaged count to 0..7 for the caller but leaves the stored value alone, so the warning
// returns with each read. A stored -3 reads as 0; a stored 12 reads as 7, which leaves nothing to
// claim.
int DailyBoundsLayer::getSavedDaily() {
    int days = store()->getIntegerForKey(kDailyKey, 0);
    if (days >= 0 && days <= kDays) return days;
    engine::logMessage(engine::LogLevel::Warn, "DailyBounds", "stored %s %d is out of range 0..%d", kDailyKey,
                       days, kDays);
    return days < 0 ? 0 : kDays;
}

void DailyBoundsLayer::updateDaily(int days) {
    store()->setIntegerForKey(kDailyKey, days);
    store()->flush();
}

void DailyBoundsLayer::updateTodayAwayFrom() {
    store()->setIntegerForKey(kLastDayKey, todayAwayFrom());
    store()->flush();
}

int DailyBoundsLayer::dayAmount(int day) {
    // Coins on days 1, 3 and 5 (10, 20, 30); the other days give items and show 1. Day 3 reads
    // kAmounts[2], which is 20.
    static const int kAmounts[kDays] = {10, 1, 20, 1, 30, 1, 1};
    return day >= 1 && day <= kDays ? kAmounts[day - 1] : 0;
}

// Fills three parallel lists, where one index means the same item in each, so they must grow
// together. Catalogue order decides the use: entries 0 to 2 belong to days 2, 4 and 6, those from
// 3 on to day seven.
void DailyBoundsLayer::initEveryDayIcon() {
    _bonusIcons.clear();
    _bonusSorts.clear();
    _bonusNumbers.clear();
    for (CSVItem* item : IRCManager::getInstance()->getItemsByMode("20")) {
        _bonusIcons.push_back(item->getIconUrl());
        _bonusSorts.push_back(item->getSort());
        // A tool has number 1; another item takes the last two digits of its id, so an id ending
        // in 15 gives 15.
        _bonusNumbers.push_back(item->getIsTool() == "1" ? 1 : std::atoi(item->getID().c_str()) % 100);
    }
    if (_bonusSorts.size() < 3)
        engine::log("DailyBoundsLayer: only %zu bonus items; a missing one pays %d coins", _bonusSorts.size(),
                    kMissingItemCoins);
}

engine::Node* DailyBoundsLayer::slot(int day) {
    return findViewByName<engine::Node>(getRootNode(), "day" + std::to_string(day));
}

void DailyBoundsLayer::showDailyBounds() {
    initEveryDayIcon();
    const int claimed = getSavedDaily();
    // Read once before the loop, so all slots are drawn from the same answer.
    const bool due = isBoundsTime() && !rewardpopup::isPending(kPending);
    for (int day = 1; day <= kDays; ++day) {
        engine::Node* node = slot(day);
        if (!node) continue;
        auto find = [this, node](const char* name) { return findViewByName<engine::Node>(node, name); };
        // True for days 2, 4 and 6. The item index is day / 2 - 1, so day 4 uses item 1.
        const bool itemDay = day % 2 == 0 && day < kDays;
        const bool missingItem = itemDay && !hasBonusItem(static_cast<size_t>(day / 2 - 1));
        int amount = missingItem ? kMissingItemCoins : dayAmount(day);
        rewardpages::setText(find("number"), "×" + std::to_string(amount));
        engine::Node* titleToday = find("day_title_today");
        engine::Node* title = find("day_title");
        engine::Node* mark = find("day_u");
        if (titleToday) {
            rewardpages::setLanguageString(find("text_today"), kFirstDayString);
            titleToday->setVisible(false);
        }
        if (title) rewardpages::setLanguageString(find("text_day"), kFirstDayString + day);
        if (engine::Node* claimedMark = find("day_p")) claimedMark->setVisible(day <= claimed);
        if (mark) mark->setVisible(false);
        engine::Node* button = find("btn_day_d");
        // At most one slot qualifies: with two days claimed and a claim due it is day 3. With
        // seven claimed it would be day 8, which the loop does not reach.
        const bool claimable = day == claimed + 1 && due;
        rewardpages::setTouchable(button, claimable);
        if (claimable) {
            if (mark) mark->setVisible(true);
            if (titleToday) titleToday->setVisible(true);
            if (title) title->setVisible(false);
        }
        // Day seven matches neither branch and keeps the picture of the layout.
        if (engine::Node* icon = find("icon")) {
            if (itemDay && !missingItem)
                rewardpages::setImage(icon, _bonusIcons[static_cast<size_t>(day / 2 - 1)]);
            else if (day < kDays)
                rewardpages::setImage(icon, kSlotCoinImage);
        }
    }
}

void DailyBoundsLayer::onEnter() {
    StudioLayer::onEnter();
    // The pop-up takes the reward-video results while it is on screen; the listeners it sets aside get
    // them back when it leaves.
    auto* rewards = XNRewardManager::getInstance();
    // The listeners are collected before clearDelegates empties the list. The pop-up leaves itself
    // out, or onExit would register it again just after removing it.
    _setAside.clear();
    for (TZRewardAdsDelegate* listener : rewards->getDelegates()) {
        if (listener == this) continue;
        auto* ref = dynamic_cast<engine::Ref*>(listener);
        _setAside.push_back({listener, ref, dynamic_cast<engine::Node*>(listener)});
    }
    rewards->clearDelegates();
    rewards->addDelegate(this);
    if (getActionTimeLine()) getActionTimeLine()->play("in", false);
    XNAudioUtil::getInstance()->playEffect("sounds/ui/done.mp3", false);
}

void DailyBoundsLayer::onEnterTransitionDidFinish() {
    StudioLayer::onEnterTransitionDidFinish();
}

void DailyBoundsLayer::onExit() {
    auto* rewards = XNRewardManager::getInstance();
    rewards->removeDelegate(this);
    // A listener that is not a node has no stage to leave, so it is given back in every case.
    for (const SetAside& entry : _setAside) {
        // A page that left the stage meanwhile stays unregistered, as it unregistered itself.
        if (entry.node && !entry.node->isRunning()) continue;
        rewards->addDelegate(entry.listener);
    }
    _setAside.clear();
    if (m_pDBLayer == this) m_pDBLayer = nullptr;
    StudioLayer::onExit();
}

bool DailyBoundsLayer::onBackKeyDown() {
    closeDailyBounds(0);
    return true;
}

void DailyBoundsLayer::onButtonClick(engine::Ref* sender, TouchType type) {
    if (type != TouchType::ENDED || _closing) return;
    auto* button = dynamic_cast<engine::Node*>(sender);
    if (!button) return;
    const std::string name = button->getName();
    // The name only tells that a day was tapped; showReward takes the day itself from the stored
    // count.
    if (name.find("day") != std::string::npos) {
        // Tested again at the tap, since the page may have been open for long and its slots show
        // the state at opening.
        if (!isBoundsTime() || rewardpopup::isPending(kPending) || getSavedDaily() >= kDays) return;
        rewardpages::setTouchable(button, false);
        showReward();
        XNAudioUtil::getInstance()->playEffect("sounds/ui/bt_common.mp3", false);
    } else if (name == "btn_close") {
        // Only this button posts the close notification; the back key and a claim close the page
        // without it.
        engine::NotificationCenter::getInstance()->postNotification(kCloseNotification);
        rewardpages::setTouchable(button, false);
        closeDailyBounds(0);
    }
}

void DailyBoundsLayer::showReward() {
    // Closing comes first: it sets _closing, which stops a second tap from paying again while
    // "out" plays.
    closeDailyBounds(0);
    const int day = getSavedDaily() + 1;
    // Fixed at the tap, so coins taken after the day has turned still count for the day they were
    // claimed on.
    const int today = todayAwayFrom();
    auto success = [] { engine::NotificationCenter::getInstance()->postNotification(kSuccessNotification); };
    // Captures values and not the page, because the coin callback can run after the page has left
    // the stage.
    auto claim = [day, today] {
        store()->setIntegerForKey(kLastDayKey, today);
        store()->setIntegerForKey(kDailyKey, day);
        store()->flush();
    };
    const bool itemDay = day % 2 == 0 && day < kDays;
    const size_t k = itemDay ? static_cast<size_t>(day / 2 - 1) : 0;
    engine::UserDefault::Group group; // a claimed day and its items in one commit
    if (day == kDays) {
        // Item days are stored before the pop-up opens, so the claim holds even if the pop-up is
        // never answered.
        claim();
        // Starts after the three items of days 2, 4 and 6. With three or fewer bonus items nothing
        // is purchased here, yet the day counts as claimed.
        for (size_t i = 3; i < _bonusSorts.size(); ++i)
            IRCManager::getInstance()->purchase(_bonusSorts[i], _bonusNumbers[i]);
        rewardpopup::show(nullptr, rewardpopup::kGiftItem, kDaySevenImage, 1, success);
    } else if (itemDay && hasBonusItem(k)) {
        claim();
        engine::log("index=======>%zu", k);
        IRCManager::getInstance()->purchase(_bonusSorts[k], _bonusNumbers[k]);
        rewardpopup::show(nullptr, rewardpopup::kGiftItem, _bonusIcons[k], 1, success);
    } else {
        // Coins (or a bonus item the catalogue lacks): claimed once the player takes them.
        int amount = itemDay ? kMissingItemCoins : dayAmount(day);
        rewardpopup::setPending(kPending, true);
        // The claim is stored before success posts its notification, so a listener that reads the
        // count finds the new day.
        rewardpopup::show(nullptr, rewardpopup::kGiftCoins, kCoinImage, amount, [claim, success] {
            rewardpopup::setPending(kPending, false);
            claim();
            success();
        });
    }
}

void DailyBoundsLayer::closeDailyBounds(float) {
    // Lets the animation, the sound and the removal happen once, however often closing is asked
    // for.
    if (_closing) return;
    _closing = true;
    if (m_pDBLayer == this) m_pDBLayer = nullptr; // a new request opens a fresh pop-up
    rewardpages::playThenRemove(getActionTimeLine(), "out", this);
    XNAudioUtil::getInstance()->playEffect("sounds/ui/close.mp3", false);
}

void DailyBoundsLayer::onRewardAdsPlayed(const std::string&, int, bool, const std::string&, int, int) {
    // The bonus asks for no video: a result belongs to another page and pays nothing here.
    XNAudioUtil::getInstance()->resumeBackgroundMusic();
}
