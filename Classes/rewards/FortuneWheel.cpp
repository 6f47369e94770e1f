/*
 * Draws, secures and pays out wheel prizes, and decides when a spin is paid, free or earned by a
 * video. The three kinds of spin share startWheel, which draws the sector and has securePrize
 * store the prize before the turn starts; the pop-up after the turn merely hands over what is
 * already decided. _busy is set there and cleared when the prize is taken, so clicks and video
 * rewards in between start no second spin. The free-spin time, the price step and the owed coins
 * live in UserDefault and survive a restart, while refreshTimer switches the buttons from the
 * stored time.
 */
#include "rewards/FortuneWheel.h"

#include "AppFramework/ScreenFit.h"
#include "ads/XNAdsManager.h"
#include "audio/XNAudioUtil.h"
#include "data/CSVItem.h"
#include "data/Coin.h"
#include "data/IRCManager.h"
#include "guide/NoviceGuideManager.h"
#include "home/VirtualCurrencyLayer.h"
#include "rewards/PageHelpers.h"
#include "rewards/RewardPopup.h"
#include "rewards/Weight.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/UserDefault.h"
#include "engine/studio/Timeline.h"
#include "engine/ui/Widget.h"

#include <cstdio>
#include <cstdlib>
#include <new>

namespace {
constexpr int kPrices[] = {10, 20, 30};
constexpr const char* kCoinPicture = "ui_public/public/currency/coin.png";
constexpr const char* kOpenSound = "sounds/ui/effect sound1.mp3";
constexpr const char* kTimerSchedule = "refreshTimer";
// Shown under each sector, by result index.
constexpr int kShownNumbers[] = {1, 30, 20, 1, 1, 40};

engine::UserDefault* store() {
    return engine::UserDefault::getInstance();
}
int64_t nowSeconds() {
    return AppHelper::currentTimeMillis() / 1000;
}
int64_t lastFreeSpin() {
    return FortuneWheel::lastFreeSpinTime();
}
// Clamped to 0..2 because the result indexes kPrices directly: a stored 7 reads as 2 (30 coins), a
// stored -1 as 0 (10 coins).
int priceIndex() {
    int i = store()->getIntegerForKey(FortuneWheel::kPriceIndexKey, 0);
    return i < 0 ? 0 : (i > 2 ? 2 : i);
}
void enableNode(engine::Node* node, bool on) {
    if (auto* widget = dynamic_cast<engine::ui::Widget*>(node)) widget->setEnabled(on);
}
void showNode(engine::Node* node, bool on) {
    if (node) node->setVisible(on);
}
} // namespace

// The weights add up to 100, so each is a percentage: the coin sectors 1, 2 and 5 take 20 + 50 +
// 15 = 85 of 100 draws and the item sectors 0, 3 and 4 share the other 15.
const std::vector<int>& FortuneWheel::weights() {
    static const std::vector<int> kWeights = {5, 20, 50, 5, 5, 15};
    return kWeights;
}

// For the coin sectors 1, 2 and 5 these amounts must equal kShownNumbers (30, 20, 40), since the
// wheel shows one table and securePrize pays from the other. An index outside 0..5 pays 0.
int FortuneWheel::sectorCoins(int j) {
    // Sectors 3 (pattern) and 4 (shoes) without items pay what their slots then show.
    static const int kCoins[] = {20, 30, 20, 30, 40, 40};
    return j >= 0 && j < 6 ? kCoins[j] : 0;
}

std::string FortuneWheel::getTimeString(long seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", seconds / 3600, (seconds % 3600) / 60,
                  seconds % 60);
    return text;
}

// The wheel is created before the tutorial check, so initlize has run, and any owed coins are
// paid, even when the wheel is then not shown.
void FortuneWheel::show(std::function<void()> callback) {
    FortuneWheel* wheel = create(std::move(callback));
    if (!wheel) return;
    if (NoviceGuideManager::getInstance()->startGuidance()) return; // dropped unshown during the tutorial
    if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene())
        scene->addChild(wheel, kZOrder);
}

FortuneWheel* FortuneWheel::create(std::function<void()> callback) {
    auto* wheel = new (std::nothrow) FortuneWheel();
    if (!wheel) return nullptr;
    wheel->_spinCallback = std::move(callback);
    if (!wheel->initlize()) {
        delete wheel;
        return nullptr;
    }
    wheel->autorelease();
    return wheel;
}

bool FortuneWheel::initlize() {
    if (!initWithCSBFile("raffle.csb") || !getRootNode()) return false;
    engine::Node* root = getRootNode();
    _btnWatch = findViewByName<engine::Node>(root, "btn_watch");
    _btnSpin = findViewByName<engine::Node>(root, "btn_spin");
    _btnFree = findViewByName<engine::Node>(root, "btn_spin2");
    _btnClose = findViewByName<engine::Node>(root, "btn_close");
    _timeText = findViewByName<engine::Node>(root, "time");
    _coinText = findViewByName<engine::Node>(root, "text_coin");
    _hint = findViewByName<engine::Node>(root, "hint");
    _wheel = findViewByName<engine::Node>(root, "raffle");
    // Coins drawn in an earlier run and never taken.
    int owed = store()->getIntegerForKey(kPrizeCoinsKey, 0);
    // The balance goes up and the debt is cleared inside one group, so that an interruption
    // between the two writes can't pay the same prize twice or lose it.
    if (owed > 0) {
        engine::log("FortuneWheel: paying %d coins of an untaken prize", owed);
        engine::UserDefault::Group group;
        Coin::getInstance()->updateCoin(owed);
        store()->setIntegerForKey(kPrizeCoinsKey, 0);
        store()->flush();
    }
    replaceUserDefault();
    updateUI();
    XNAudioUtil::getInstance()->playEffect(kOpenSound, false);
    return true;
}

// Works in seconds, and reading can also write: a bounded value is stored back. Without the bound,
// a time saved while the clock ran ahead would hold back the free spin until the clock caught up.
int64_t FortuneWheel::lastFreeSpinTime() {
    const std::string text = store()->getStringForKey(kTimerKey, "0");
    const int64_t stored =
        AppHelper::storedTimeInRange(kTimerKey, std::strtoll(text.c_str(), nullptr, 10), 0);
    const int64_t now = nowSeconds();
    const int64_t bounded = AppHelper::storedTimeNotFarAhead(kTimerKey, stored, now);
    if (bounded != stored) {
        store()->setStringForKey(kTimerKey, std::to_string(now));
        store()->flush();
    }
    return bounded;
}

bool FortuneWheel::freeSpinDue() {
    return lastFreeSpin() + kFreeSpinSeconds < nowSeconds();
}

// The price falls back to 10 coins once a free spin is due, whether or not that spin is used.
// Called when the wheel opens and again when the countdown runs out.
void FortuneWheel::replaceUserDefault() {
    if (!freeSpinDue()) return;
    store()->setIntegerForKey(kPriceIndexKey, 0);
    store()->flush();
}

// Leaves out owned items, so a pool shrinks with each win until its sector turns to coins.
std::vector<CSVItem*> FortuneWheel::findTargetVector(const std::vector<CSVItem*>& items) {
    std::vector<CSVItem*> open;
    for (CSVItem* item : items)
        if (item->getType() == "1" && !item->isPurchase()) open.push_back(item);
    return open;
}

std::vector<CSVItem*> FortuneWheel::pool(const std::string& sort) {
    return findTargetVector(IRCManager::getInstance()->findCSVItemByType(sort));
}

// Both updateUI and securePrize ask this method, which keeps the picture on a sector in line with
// what it pays. Sector 3 turns to coins only when patterns and diamonds are both used up.
std::vector<CSVItem*> FortuneWheel::prizePool(int j) {
    if (j == 0) return pool("ring");
    if (j == 4) return pool("shoes");
    if (j == 3) {
        std::vector<CSVItem*> patterns = pool("pattern");
        return patterns.empty() ? pool("diamond") : patterns;
    }
    return {};
}

void FortuneWheel::updateUI() {
    rewardpages::setText(_coinText, std::to_string(kPrices[priceIndex()]));
    for (int k = 1; k <= 6; ++k) {
        engine::Node* slot = findViewByName<engine::Node>(getRootNode(), "award_" + std::to_string(k));
        if (!slot) continue;
        // Slots are numbered against the direction of the result index: award_1 is sector 2,
        // award_3 is sector 0, award_4 gives -1 and wraps to 5. The added 6 is needed because %
        // keeps the negative sign in C++.
        const int j = ((3 - k) % 6 + 6) % 6;
        engine::Node* number = findViewByName<engine::Node>(slot, "number");
        rewardpages::setText(number, std::to_string(kShownNumbers[j]));
        const bool itemSector = j == 0 || j == 3 || j == 4;
        // An item sector with nothing left to win shows a coin and its coin amount instead, for
        // example 20 for sector 0.
        if (itemSector && prizePool(j).empty()) {
            if (engine::Node* icon = findViewByName<engine::Node>(slot, "icon")) {
                rewardpages::setImage(icon, kCoinPicture);
                icon->setScale(0.4f);
            }
            rewardpages::setText(number, std::to_string(sectorCoins(j)));
        }
    }
    updateVideoBtnState();
}

void FortuneWheel::updateVideoBtnState() {
    showNode(_btnWatch, XNAdsManager::getInstance()->isRewardAvailable("main"));
}

void FortuneWheel::startTimer() {
    schedule([this](float dt) { refreshTimer(dt); }, 0.5f, kTimerSchedule);
}

// Runs every half second until the free spin is due, then unschedules itself;
// updateCountDownRecord starts it again. The comparison is strict: with a last free spin at 1000,
// the text still reads 00:00:00 at 15400 and the free button appears at 15401. freeSpinDue uses
// the same comparison, so a visible free button is also accepted when clicked.
void FortuneWheel::refreshTimer(float) {
    showNode(_hint, true);
    const int64_t t = lastFreeSpin();
    const int64_t now = nowSeconds();
    if (t + kFreeSpinSeconds < now) {
        showNode(_hint, false);
        if (XNAdsManager::getInstance()->isRewardAvailable("main") && getActionTimeLine())
            getActionTimeLine()->play("standby", true);
        showNode(_btnFree, true);
        showNode(_btnSpin, false);
        replaceUserDefault();
        updateVideoBtnState();
        unschedule(kTimerSchedule);
    } else {
        rewardpages::setText(_timeText, getTimeString(static_cast<long>(t + kFreeSpinSeconds - now)));
        showNode(_btnFree, false);
        showNode(_btnSpin, true);
    }
}

// The time is stored before the timer restarts, otherwise the next check would still find the free
// spin due and stop at once.
void FortuneWheel::updateCountDownRecord() {
    store()->setStringForKey(kTimerKey, std::to_string(nowSeconds()));
    store()->flush();
    startTimer();
}

void FortuneWheel::onEnter() {
    StudioLayer::onEnter(); // requests the banner
    _hint = findViewByName<engine::Node>(getRootNode(), "hint");
    // Sets the buttons and the countdown at once, before the opening animation, rather than at the
    // first timer tick.
    refreshTimer(0);
    enableNode(_btnClose, false);
    if (_hint && getActionTimeLine()) {
        getActionTimeLine()->setLastFrameCallFunc([this] {
            // Cleared first because the same timeline later plays "start", whose last frame would
            // otherwise run this opening step again.
            getActionTimeLine()->clearLastFrameCallFunc();
            enableNode(_btnClose, true);
            startTimer();
        });
        getActionTimeLine()->play("in", false);
        _hint->setVisible(false);
    }
    XNAdsManager::getInstance()->addDelegate(this);
}

void FortuneWheel::onEnterTransitionDidFinish() {
    engine::Node::onEnterTransitionDidFinish();
}

// The ads manager was given this layer as a delegate in onEnter, so it has to be let go before the
// layer leaves the scene.
void FortuneWheel::onExit() {
    XNAdsManager::getInstance()->removeDelegate(this);
    XNAdsManager::getInstance()->adsRewardedCallback = nullptr;
    StudioLayer::onExit();
}

void FortuneWheel::onButtonClick(engine::Ref* sender, TouchType type) {
    // While _busy is set the close button is refused too: removing the layer during the turn would
    // drop the delayed action that shows the prize.
    if (type != TouchType::ENDED || _busy) return;
    auto* button = dynamic_cast<engine::Node*>(sender);
    if (!button) return;
    const std::string name = button->getName();
    if (name == "btn_spin") {
        int i = priceIndex();
        if (Coin::getInstance()->getCoin() < kPrices[i]) return;
        engine::UserDefault::Group group; // the debit, the drawn prize and the next price in one commit
        Coin::getInstance()->updateCoin(-kPrices[i]);
        if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene())
            if (auto* counter =
                    AppHelper::findViewByName<VirtualCurrencyLayer>(scene, kVirtualCurrencyLayerCommonName))
                counter->updateUI();
        startWheel();
        // The price climbs from 10 to 20 to 30 and stays there. The step is taken from the index
        // read before the debit, so the player pays the price that was shown.
        if (i < 2) ++i;
        rewardpages::setText(_coinText, std::to_string(kPrices[i]));
        store()->setIntegerForKey(kPriceIndexKey, i);
        store()->flush();
    } else if (name == "btn_spin2") {
        // Checked again against the stored time, because the button's visibility is no more than
        // the result of the last timer check.
        if (!freeSpinDue()) return;
        engine::UserDefault::Group group; // the drawn prize and the spent free spin in one commit
        startWheel();
        updateCountDownRecord();
        showNode(_btnSpin, true);
        showNode(_btnFree, false);
        updateVideoBtnState();
    } else if (name == "btn_watch") {
        // Marks the coming reward as asked for by this wheel; onAdsRewarded ignores rewards
        // without it. A video spin changes neither the price step nor the free-spin time.
        _videoPending = true;
        XNAdsManager::getInstance()->showRewardAds("main");
        showNode(_btnWatch, false);
        XNAudioUtil::getInstance()->pauseBackgroundMusic();
    } else if (name == "btn_close") {
        dismiss();
    }
}

// Callers that also charge for the spin or record its time wrap this call in a UserDefault group,
// so the prize is stored together with its cost.
void FortuneWheel::startWheel() {
    _busy = true;
    if (_spinCallback) _spinCallback();
    _currentAngle = _wheel ? static_cast<int>(_wheel->getRotation()) % 360 : 0;
    XNAudioUtil::getInstance()->playEffect("sounds/ui/roulette.mp3", false);
    const int j = Weight::GetWeightIndex(weights());
    _lastResult = j;
    securePrize(j);
    if (_wheel) {
        // 2880 is eight full turns; 360 - _currentAngle brings the wheel back to zero and 60 * j
        // moves it on to the sector. From 120 degrees with j = 2 the turn is 120 + 2880 + 240 =
        // 3240, which ends at 3360, again 120 degrees.
        float turn = static_cast<float>(60 * j + 2880 + (360 - _currentAngle));
        _wheel->runAction(engine::EaseExponentialOut::create(engine::RotateBy::create(kTurnSeconds, turn)));
    }
    if (getActionTimeLine()) getActionTimeLine()->play("start", false);
    // Runs on the layer with the same duration as the turn, so the pop-up comes as the wheel
    // stops, and still comes if the wheel node was not found.
    runAction(engine::Sequence::create(engine::DelayTime::create(kTurnSeconds),
                                       engine::CallFunc::create([this, j] { showRewardPopup(j); })));
}

void FortuneWheel::securePrize(int j) {
    _prizeItem = nullptr;
    _prizeCoins = 0;
    std::vector<CSVItem*> items = prizePool(j);
    if (!items.empty()) {
        rewardpages::shuffle(items);
        _prizeItem = items.front();
        _prizeItem->purchase();
        engine::log("FortuneWheel: sector %d won: item %s", j, _prizeItem->getID().c_str());
        return;
    }
    _prizeCoins = sectorCoins(j);
    engine::log("FortuneWheel: sector %d won: %d coins", j, _prizeCoins);
    // Added to what is already owed rather than written over it, so an earlier untaken prize is
    // kept: 20 owed plus 30 won stores 50.
    store()->setIntegerForKey(kPrizeCoinsKey, store()->getIntegerForKey(kPrizeCoinsKey, 0) + _prizeCoins);
    store()->flush();
}

void FortuneWheel::showRewardPopup(int) {
    if (_prizeItem) {
        rewardCSVItem({_prizeItem});
    } else {
        rewardCoin(_prizeCoins);
    }
}

// The pop-up puts the coins on the balance itself, so the callback just takes them off the debt,
// not below 0. Crediting them here as well would pay twice.
void FortuneWheel::rewardCoin(int coins) {
    rewardpopup::show(this, rewardpopup::kGiftCoins, kCoinPicture, coins, [this, coins] {
        int owed = store()->getIntegerForKey(kPrizeCoinsKey, 0) - coins;
        store()->setIntegerForKey(kPrizeCoinsKey, owed > 0 ? owed : 0);
        store()->flush();
        _busy = false;
    });
}

// Called with the single item securePrize chose, so the shuffle changes nothing and the pop-up
// shows the item already owned.
void FortuneWheel::rewardCSVItem(std::vector<CSVItem*> items) {
    if (items.empty()) return;
    rewardpages::shuffle(items);
    CSVItem* item = items.front();
    rewardpopup::show(this, rewardpopup::kGiftItem, item->getIconUrl(), 1, [this, item] {
        item->purchase();
        _busy = false;
    });
}

void FortuneWheel::dismiss() {
    enableNode(_btnClose, false);
    rewardpages::playThenRemove(getActionTimeLine(), "out", this);
    XNAudioUtil::getInstance()->playEffect(kOpenSound, false);
}

void FortuneWheel::onAdsLoaded(int type) {
    if (type != 3568) updateUI();
}

void FortuneWheel::onAdsRewarded(int type, std::string key, int, bool skipped) {
    // Only the video this wheel asked for, and never while a spin is under way.
    if (_videoPending && type == kAdsTypeRewardVideo && key == "main") {
        _videoPending = false;
        if (!skipped && !_busy) {
            // updateUI follows the draw because winning the last item of a pool changes what its
            // sector shows.
            startWheel();
            updateUI();
        } else {
            updateVideoBtnState();
        }
    }
    XNAudioUtil::getInstance()->resumeBackgroundMusic();
}
