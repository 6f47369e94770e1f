/*
 * Runs the free store page, where the player watches reward videos to fill a row's count and then
 * collects an item or coins. A tap on a watch button notes its row in _pendingRow and starts a
 * video; the reward callback credits that row, advances the video window and refreshes through
 * updateUI, which derives buttons, bars and countdown from the counts and times. The window's
 * start and count are held both in members and in UserDefault. The page is registered for ad
 * events from onEnter to onExit.
 */
#include "rewards/AdsRewardLayer.h"

#include "ads/XNAdsManager.h"
#include "analytics/XNAnalysis.h"
#include "audio/XNAudioUtil.h"
#include "data/CSVItem.h"
#include "data/IRCManager.h"
#include "rewards/AdsRewardDataManager.h"
#include "rewards/PageHelpers.h"
#include "rewards/RewardPopup.h"

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/UserDefault.h"
#include "engine/studio/LayoutReader.h"
#include "engine/studio/Timeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"

#include <cstdlib>
#include <map>
#include <new>

namespace {
constexpr const char* kCountdownKey = "updateCountDownTime";
constexpr const char* kCoinPicture = "ui_public/public/currency/coin2.png";
// Shown by position in the table: the first row reads +15, the next three +1, and a row beyond
// these keeps its layout text.
constexpr int kAmounts[] = {15, 1, 1, 1};
constexpr int kPressedTag = 5555;

engine::UserDefault* store() {
    return engine::UserDefault::getInstance();
}
AdsRewardDataManager* rows() {
    return SingleTon<AdsRewardDataManager>::getInstance();
}

// A function-local static, empty until set; while it is empty videoAvailable asks the ads manager,
// so setting an empty function returns to that.
std::function<bool()>& videoSource() {
    static std::function<bool()> source;
    return source;
}

int64_t readSeconds(const char* key) {
    return AppHelper::storedTimeInRange(
        key, std::strtoll(store()->getStringForKey(key, "0").c_str(), nullptr, 10), 0);
}

// Kept as text because the seconds are 64-bit; does not flush, so the caller must.
void writeSeconds(const char* key, int64_t seconds) {
    store()->setStringForKey(key, std::to_string(seconds));
}

// The pending marker of a coin row whose coins wait in the pop-up.
std::string pendingName(const std::string& row) {
    return "freestore_" + row;
}
} // namespace

void AdsRewardLayer::setVideoAvailableSource(std::function<bool()> source) {
    videoSource() = std::move(source);
}

bool AdsRewardLayer::videoAvailable() {
    if (videoSource()) return videoSource()();
    return XNAdsManager::getInstance()->isRewardAvailable("main");
}

int64_t AdsRewardLayer::nowSeconds() {
    return AppHelper::currentTimeMillis() / 1000;
}

// Tests both directions so that a clock set back by more than the window also ends it; a
// difference of exactly kWindowSeconds still counts as inside.
bool AdsRewardLayer::windowExpired(int64_t start, int64_t now) {
    return now - start > kWindowSeconds || start - now > kWindowSeconds;
}

void AdsRewardLayer::show(engine::Node* parent) {
    AdsRewardLayer* layer = create();
    if (!layer) return;
    if (!parent) parent = engine::Director::getInstance()->getRunningScene();
    if (parent) parent->addChild(layer, kZOrder);
}

AdsRewardLayer* AdsRewardLayer::create() {
    auto* layer = new (std::nothrow) AdsRewardLayer();
    if (layer && layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool AdsRewardLayer::init() {
    if (!initWithCSBFile("freestore.csb") || !getRootNode()) return false;
    std::string stored = store()->getStringForKey(kWindowStartKey, "0");
    engine::log("AdsRewardLayer::-lastTimeString------------>%s", stored.c_str());
    _windowStart =
        AppHelper::storedTimeInRange(kWindowStartKey, std::strtoll(stored.c_str(), nullptr, 10), 0);
    _windowCount = store()->getIntegerForKey(kWindowCountKey, 0);
    int64_t now = nowSeconds();
    if (windowExpired(_windowStart, now)) {
        writeSeconds(kWindowStartKey, now);
        store()->setIntegerForKey(kWindowCountKey, 0);
        store()->flush();
        // The store gets the present time while the member stays 0: getNextAdsTime then reports no
        // wait, and the first reward finds the window expired and opens a new one at its own time.
        _windowStart = 0;
        _windowCount = 0;
    }
    engine::Node* root = getRootNode();
    if (engine::Node* panel = findViewByName<engine::Node>(root, "Panel_time")) {
        panel->setVisible(false);
        rewardpages::setLanguageString(findViewByName<engine::Node>(panel, "h"), 16124);
        rewardpages::setLanguageString(findViewByName<engine::Node>(panel, "m"), 16125);
        rewardpages::setLanguageString(findViewByName<engine::Node>(panel, "s"), 16126);
        rewardpages::setLanguageString(findViewByName<engine::Node>(panel, "Text_1"), 16127);
    }
    rewardpages::setLanguageString(findViewByName<engine::Node>(root, "Text_1_0"), 16128);
    updateUI();
    return true;
}

void AdsRewardLayer::onEnter() {
    StudioLayer::onEnter(); // also requests the banner
    XNAdsManager::getInstance()->addDelegate(this);
    if (getActionTimeLine()) getActionTimeLine()->play("in", false);
    XNAudioUtil::getInstance()->playEffect("sounds/ui/done.mp3", false);
    // Run again although init did it: onExit drops the countdown, and this starts it anew on a
    // re-entry.
    updateUI();
}

void AdsRewardLayer::onExit() {
    XNAdsManager::getInstance()->removeDelegate(this);
    unscheduleAllCallbacks();
    // Must be cleared along with the schedule, or updateUI would take the countdown for running
    // and not restart it.
    _countingDown = false;
    StudioLayer::onExit();
}

bool AdsRewardLayer::onBackKeyDown() {
    closeAdsRewardLayer();
    return true;
}

void AdsRewardLayer::closeAdsRewardLayer() {
    // Covers the time between the close and the removal: a second close is ignored here, and
    // button taps are ignored in onButtonClick.
    if (_closing) return;
    _closing = true;
    rewardpages::playThenRemove(getActionTimeLine(), "out", this);
}

// Walks Panel, then bg, then the row, so a node of the same name elsewhere in the layout is not
// picked; null when a step is missing or the name is empty.
engine::Node* AdsRewardLayer::rowNode(const std::string& name) {
    engine::Node* panel = findViewByName<engine::Node>(getRootNode(), "Panel");
    engine::Node* bg = panel ? findViewByName<engine::Node>(panel, "bg") : nullptr;
    return bg && !name.empty() ? findViewByName<engine::Node>(bg, name) : nullptr;
}

// Example: mode "2", sort "top" and id "1203" give content/dress/top/icon/3.png; the last two
// digits lose a leading zero, and a mode outside 1 to 3 falls back to content/.
std::string AdsRewardLayer::iconPathOf(const std::string& id) {
    CSVItem* item = IRCManager::getInstance()->findCSVItem(id);
    if (!item) return "";
    static const std::map<int, std::string> kFolders = {
        {1, "content/makeup/"}, {2, "content/dress/"}, {3, "content/Nail/"}};
    auto folder = kFolders.find(std::atoi(item->getMode().c_str()));
    return (folder == kFolders.end() ? std::string("content/") : folder->second) + item->getSort() +
           "/icon/" + std::to_string(std::atoi(item->getID().c_str()) % 100) + ".png";
}

void AdsRewardLayer::updateUI() {
    engine::Node* root = getRootNode();
    engine::Node* panel = findViewByName<engine::Node>(root, "Panel");
    if (engine::Node* plate = panel ? findViewByName<engine::Node>(panel, "title_bg_1") : nullptr)
        rewardpages::setLanguageString(findViewByName<engine::Node>(plate, "Text"), 16117);
    // Both lists come from the same rows in the same order, so one index serves names, titles and
    // amounts.
    std::vector<std::string> names = rows()->getRewardItemName();
    std::vector<std::string> titles = rows()->getRewardItemNameByLanguage();
    for (size_t i = 0; i < names.size(); ++i) {
        engine::Node* row = rowNode(names[i]);
        if (!row) continue;
        if (engine::Node* plate = findViewByName<engine::Node>(row, "title_bg"))
            rewardpages::setLanguageText(findViewByName<engine::Node>(plate, "text"), titles[i]);
        if (i < std::size(kAmounts))
            rewardpages::setText(findViewByName<engine::Node>(row, "Text_3"),
                                 "+" + std::to_string(kAmounts[i]));
    }
    const int wait = getNextAdsTime();
    const bool ready = videoAvailable() && wait <= 0;
    if (wait == 0) {
        if (engine::Node* box = findViewByName<engine::Node>(root, "Panel_time")) box->setVisible(false);
        if (_countingDown) unschedule(kCountdownKey);
        _countingDown = false;
    } else if (!_countingDown) {
        // The flag keeps a repeated refresh from scheduling again; the box itself is made visible
        // by the first tick, not here.
        _countingDown = true;
        schedule([this](float dt) { updateCountDownTime(dt); }, 1.0f, kCountdownKey);
    }
    for (const std::string& name : names) {
        engine::Node* row = rowNode(name);
        if (!row) continue;
        // Not null, as the name was just read from the loaded rows.
        AdsRewardItemData* data = rows()->getRewardItem(name);
        // An empty or non-numeric target becomes 0, so a count of 0 already completes the row,
        // while its bar stays at 0.
        const int target = std::atoi(data->getTarget().c_str());
        const int count = rows()->getItemCurrentCount(name);
        auto* get = dynamic_cast<engine::ui::Button*>(row->getChildByName("btn_get"));
        auto* watch = dynamic_cast<engine::ui::Button*>(row->getChildByName("btn_watch"));
        auto* no = dynamic_cast<engine::ui::Button*>(row->getChildByName("btn_no"));
        // A reward waiting in its pop-up is not offered again.
        const bool pending = rewardpopup::isPending(pendingName(name));
        // Example with target 3: at 2 the watch button shows, at 3 the get button, and at 3 with a
        // pending pop-up neither.
        if (get) get->setVisible(count >= target && !pending);
        if (watch) watch->setVisible(count < target);
        if (no) no->setVisible(false);
        if (watch) watch->setEnabled(ready);
        if (!ready && count < target && no) {
            no->setVisible(true);
            no->setEnabled(false);
        }
        rewardpages::setText(findViewByName<engine::Node>(row, "grade"),
                             std::to_string(count) + "/" + std::to_string(target));
        if (auto* bar = findViewByName<engine::ui::LoadingBar>(row, "LoadingBar"))
            bar->setPercent(target > 0 ? static_cast<float>(count) / static_cast<float>(target) * 100.0f
                                       : 0.0f);
        // May draw and store an item, so a refresh can write to UserDefault; when no item results,
        // the row's picture is left as it was.
        std::string id = rows()->getRewardProductID(name);
        CSVItem* item = id.empty() ? nullptr : IRCManager::getInstance()->findCSVItem(id);
        if (item && item->isPurchase()) {
            // Bought elsewhere meanwhile: a new item, and the videos already watched still count.
            id = rows()->randomNextRewardProductID(name);
            item = id.empty() ? nullptr : IRCManager::getInstance()->findCSVItem(id);
        }
        if (item) rewardpages::setImage(findViewByName<engine::Node>(row, "coin_100"), iconPathOf(id));
    }
}

int AdsRewardLayer::getNextAdsTime() {
    if (_windowCount >= kMaxVideos) return static_cast<int>(kWindowSeconds);
    if (_windowStart == 0) return 0;
    int64_t last = readSeconds(kLastVideoKey);
    int64_t now = nowSeconds();
    if (now - last > kPauseSeconds) {
        engine::log("处理未达到当期最大次数");
        return 0;
    }
    // Never negative after the test above. Were kPauseSeconds 300, a video 100 seconds ago would
    // give 200, and one exactly 300 seconds ago would give 0.
    int64_t wait = last + kPauseSeconds - now;
    engine::log("lastClickTime--------->%ld", static_cast<long>(last));
    engine::log("nextTimeDistance--------->%ld", static_cast<long>(wait));
    return static_cast<int>(wait);
}

// Works from the stored window rather than the members, so the answer does not depend on what the
// page last loaded; as a side effect it restarts an expired window in the store.
bool AdsRewardLayer::isRewardAdsReady() {
    int64_t start = readSeconds(kWindowStartKey);
    int count = store()->getIntegerForKey(kWindowCountKey, 0);
    int64_t now = nowSeconds();
    if (windowExpired(start, now)) {
        writeSeconds(kWindowStartKey, now);
        store()->setIntegerForKey(kWindowCountKey, 0);
        store()->flush();
        start = 0;
        count = 0;
    }
    if (count >= kMaxVideos) return false;
    if (start == 0) return true;
    int64_t since = now - readSeconds(kLastVideoKey);
    if (since > kPauseSeconds) {
        engine::log("处理未达到当期最大次数");
        return true;
    }
    if (since < kPauseSeconds) return false;
    return videoAvailable();
}

void AdsRewardLayer::updateCountDownTime(float) {
    if (engine::Node* box = findViewByName<engine::Node>(getRootNode(), "Panel_time")) box->setVisible(true);
    const long t = getNextAdsTime();
    // For t = 3725 this gives 1 hour, 125 / 60 = 2 minutes and 5 seconds.
    const long hours = t / 3600, minutes = (t % 3600) / 60, seconds = t % 60;
    engine::log("hour--------->%ld", hours);
    engine::log("minute--------->%ld", minutes);
    engine::log("second--------->%ld", seconds);
    engine::Node* box = findViewByName<engine::Node>(getRootNode(), "Panel_time");
    rewardpages::setText(box ? findViewByName<engine::Node>(box, "time") : nullptr, std::to_string(hours));
    rewardpages::setText(box ? findViewByName<engine::Node>(box, "minute") : nullptr,
                         std::to_string(minutes));
    rewardpages::setText(box ? findViewByName<engine::Node>(box, "sec") : nullptr, std::to_string(seconds));
    if (hours + minutes + seconds <= 0) {
        // Stopped and cleared before updateUI, which is then free to hide the box or to begin a
        // new countdown.
        unschedule(kCountdownKey);
        _countingDown = false;
        updateUI();
    }
}

// Credits one watched video to the row and to the window. Order matters: _pendingRow is used
// before it is cleared, and clearing it makes onAdsRewarded ignore a second callback for the same
// video.
void AdsRewardLayer::dealWithRewardAction() {
    engine::log("AdsRewardDataManager::getInstance()->setInRewardAdsProgress(true);");
    rows()->increaseItemSuccessCount(_pendingRow, 1);
    _pendingRow.clear();
    rows()->setInRewardAdsProgress(true);
    int64_t now = nowSeconds();
    if (windowExpired(_windowStart, now)) {
        _windowStart = now;
        _windowCount = 1;
        writeSeconds(kWindowStartKey, now);
        store()->setIntegerForKey(kWindowCountKey, 1);
    } else {
        _windowCount += 1;
        store()->setIntegerForKey(kWindowCountKey, _windowCount);
    }
    // The pause follows every second video of a window: count 1 leaves the stored time as it was,
    // count 2 renews it and getNextAdsTime starts to wait.
    if (_windowCount % 2 == 0) writeSeconds(kLastVideoKey, now);
    store()->flush();
    updateUI();
}

void AdsRewardLayer::onAdsLoaded(int type) {
    if (type != 3568) updateUI();
}

void AdsRewardLayer::onAdsRewarded(int type, std::string key, int, bool skipped) {
    // Only the result of a video this page asked for counts.
    if (skipped || _pendingRow.empty() || type != kAdsTypeRewardVideo || key != "main") return;
    dealWithRewardAction();
    updateUI();
}

void AdsRewardLayer::showGetAnimation(int amount, const std::string& picture) {
    closeAdsRewardLayer();
    if (picture.empty())
        rewardpopup::show(nullptr, rewardpopup::kGiftCoins, kCoinPicture, amount, nullptr);
    else
        rewardpopup::show(nullptr, rewardpopup::kGiftItem, picture, amount, nullptr);
}

void AdsRewardLayer::onButtonClick(engine::Ref* sender, TouchType type) {
    if (type != TouchType::ENDED || _closing) return;
    auto* button = dynamic_cast<engine::Node*>(sender);
    if (!button) return;
    if (button->getChildByTag(kPressedTag)) button->removeChildByTag(kPressedTag);
    const std::string name = button->getName();
    // The parent's name is taken as the row's name, so the buttons must stay direct children of a
    // node named as in the table.
    const std::string row = button->getParent() ? button->getParent()->getName() : "";
    if (name == "btn_close") {
        XNAudioUtil::getInstance()->playEffect("sounds/ui/close.mp3", false);
        closeAdsRewardLayer();
    } else if (name == "btn_watch") {
        XNAudioUtil::getInstance()->playEffect("sounds/ui/bt_common.mp3", false);
        // Set before the video is requested, so that a reward reported during the call already
        // finds its row.
        _pendingRow = row;
        XNAdsManager::getInstance()->showRewardAds("main");
        static const std::map<std::string, std::string> kEvents = {{"Freegold", "Click_Freestore1"},
                                                                   {"FreeMake", "Click_Freestore2"},
                                                                   {"FreeNail", "Click_Freestore3"},
                                                                   {"FreeCloth", "Click_Freestore4"}};
        auto event = kEvents.find(row);
        if (event != kEvents.end()) XNAnalysis::getInstance()->sendEvent(event->second, "");
        XNAnalysis::getInstance()->sendEvent("Click_Video", "");
    } else if (name == "btn_get") {
        if (rewardpopup::isPending(pendingName(row))) return;
        std::string id = rows()->getRewardProductID(row);
        CSVItem* item = id.empty() ? nullptr : IRCManager::getInstance()->findCSVItem(id);
        if (!item) {
            // The row's videos are spent when the coins are taken; until then the row waits.
            rewardpopup::setPending(pendingName(row), true);
            closeAdsRewardLayer();
            // The callback holds its own copy of the row name and goes through the singleton, so
            // it does not need this page, which is closing meanwhile.
            rewardpopup::show(nullptr, rewardpopup::kGiftCoins, kCoinPicture, kCoinAmount, [row] {
                rewardpopup::setPending(pendingName(row), false);
                SingleTon<AdsRewardDataManager>::getInstance()->clearCurrentRewardItemData(row);
            });
        } else {
            // Bought before the row is cleared: the clearing draws the next item among unpurchased
            // ones, so the item just given is left out.
            IRCManager::getInstance()->purchase(id);
            std::string picture = iconPathOf(id);
            showGetAnimation(1, picture);
            rows()->clearCurrentRewardItemData(row);
        }
        updateUI();
    }
}

// Reads the custom text attached to a node; a node without that component gives an empty string,
// as the cast of a null pointer yields null.
std::string AdsRewardLayer::getWidgetData(engine::Node* node) {
    if (!node) return "";
    auto* data = dynamic_cast<engine::studio::ExtensionData*>(node->getComponent("ComExtensionData"));
    return data ? data->getCustomProperty() : "";
}
