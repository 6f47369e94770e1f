#pragma once

#include "ads/TZAdsDelegate.h"
#include "pages/StudioLayer.h"

#include <functional>
#include <string>
#include <vector>

class CSVItem;

// The fortune wheel ("raffle.csb"): six sectors drawn by weight (5/20/50/5/5/15) before a 6 s ease-out turn.
// A spin costs 10, 20 then 30 coins ("key_coin_index"), is free 14400 s after the last free one
// ("key_timer"), or is paid by a reward video. The prize is secured when it is drawn: an item is owned at
// once, coins wait in "key_wheel_prize_coins" until the player takes them from the reward pop-up (a prize
// left there by an ended run is paid when the wheel next opens).
class FortuneWheel : public StudioLayer, public TZAdsDelegate {
public:
    static constexpr int kZOrder = 2147483637;
    static constexpr const char* kTimerKey = "key_timer";
    static constexpr const char* kPriceIndexKey = "key_coin_index";
    static constexpr const char* kPrizeCoinsKey = "key_wheel_prize_coins";
    static constexpr int64_t kFreeSpinSeconds = 14400;
    static constexpr float kTurnSeconds = 6.0f;

    // The wheel on the running scene; nothing while the first-run tutorial runs.
    static void show(std::function<void()> callback);
    static FortuneWheel* create(std::function<void()> callback);
    // The weights of the six sectors, by result index.
    static const std::vector<int>& weights();
    // hh:mm:ss.
    static std::string getTimeString(long seconds);
    // The stored time of the last free spin ("key_timer"), bounded: out of range reads as never (0); one far
    // ahead of the clock reads as now and is stored so.
    static int64_t lastFreeSpinTime();
    // The coins a sector pays when its item pool is empty (or always, for the coin sectors).
    static int sectorCoins(int j);

    virtual bool initlize();
    void onAdsLoaded(int type) override;
    void onAdsRewarded(int type, std::string key, int value, bool skipped) override;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onButtonClick(engine::Ref* sender, TouchType type) override;

    void updateUI();
    void startWheel();
    void showRewardPopup(int j);
    void rewardCoin(int coins);
    void rewardCSVItem(std::vector<CSVItem*> pool);
    std::vector<CSVItem*> findTargetVector(const std::vector<CSVItem*>& items);
    void refreshTimer(float dt);
    void replaceUserDefault();
    void updateCountDownRecord();
    void updateVideoBtnState();
    void dismiss();

    bool isBusy() const { return _busy; }
    int getLastResult() const { return _lastResult; }
    engine::Node* getWheel() const { return _wheel; }

protected:
    FortuneWheel() = default;

private:
    static bool freeSpinDue();
    std::vector<CSVItem*> pool(const std::string& sort);
    // The pool that pays sector j (0, 3, 4); empty for the coin sectors.
    std::vector<CSVItem*> prizePool(int j);
    void startTimer();
    // Decides and secures the prize of sector j: an item owned at once, or coins kept as owed.
    void securePrize(int j);

    std::function<void()> _spinCallback;
    bool _busy = false;
    bool _videoPending = false;
    engine::Node* _wheel = nullptr;
    engine::Node* _btnSpin = nullptr;
    engine::Node* _btnFree = nullptr;
    engine::Node* _btnWatch = nullptr;
    engine::Node* _btnClose = nullptr;
    engine::Node* _timeText = nullptr;
    engine::Node* _coinText = nullptr;
    engine::Node* _hint = nullptr;
    int _currentAngle = 0;
    int _lastResult = -1;
    CSVItem* _prizeItem = nullptr;
    int _prizeCoins = 0;
};
