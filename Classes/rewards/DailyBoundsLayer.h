#pragma once

#include "ads/TZRewardAdsDelegate.h"
#include "pages/StudioLayer.h"

#include "engine/base/RefPtr.h"

#include <string>
#include <vector>

// How the seven-day bonus is asked for.
enum DailyShowType : int {
    DAILY_SHOW_AUTO = 0,       // the map's arrival: only when a claim is due
    DAILY_SHOW_ON_REQUEST = 1, // the map's daily button, daily-bonus locks in the salons
};

// The seven-day bonus ("daily_bonus.csb"): one claim per day number (days since the epoch, turning at
// 00:00 UTC), seven claims in all, stored as "key_daily" (days claimed) and "key_last_get_day". Coin days
// are stored as claimed when the player takes the coins in the reward pop-up; item days when the items are
// marked owned, at the claim.
class DailyBoundsLayer : public StudioLayer, public TZRewardAdsDelegate {
public:
    static constexpr int kZOrder = 65534;
    static constexpr const char* kDailyKey = "key_daily";
    static constexpr const char* kLastDayKey = "key_last_get_day";
    static constexpr const char* kCloseNotification = "daliy_bounds_close";
    static constexpr const char* kSuccessNotification = "daliy_bounds_success";

    // The one pop-up on the parent; null for an automatic request with nothing due. A pop-up already on
    // screen is returned as it is.
    static DailyBoundsLayer* showInNode(engine::Node* parent, DailyShowType type, engine::Node* node);
    static DailyBoundsLayer* showInNode(engine::Node* parent, int type, engine::Node* node) {
        return showInNode(parent, static_cast<DailyShowType>(type), node);
    }
    // A claim is due and the seven days are not all claimed.
    static bool isDailyBoundsTime();
    // The instance held, or null.
    static DailyBoundsLayer* getInstance() { return m_pDBLayer; }

    virtual bool init(engine::Node* node);
    using StudioLayer::init;
    void onRewardAdsPlayed(const std::string& key, int result, bool skipped, const std::string& rewardName,
                           int rewardIndex, int code) override;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    bool onBackKeyDown() override;
    void onButtonClick(engine::Ref* sender, TouchType type) override;
    void onCheckBoxClick(engine::Ref*, CheckBoxType) override {}

    static bool isBoundsTime();
    static int getSavedDaily();
    static void updateDaily(int days);
    static void updateTodayAwayFrom();
    static int todayAwayFrom();
    void initEveryDayIcon();
    void showDailyBounds();
    void showReward();
    void closeDailyBounds(float dt);

    // The amount of a day, 1 to 7.
    static int dayAmount(int day);

    ~DailyBoundsLayer() override;

protected:
    DailyBoundsLayer() = default;

private:
    engine::Node* slot(int day);
    // Bonus item k, or false when the catalogue has none at k.
    bool hasBonusItem(size_t k) const { return k < _bonusSorts.size(); }

    std::vector<std::string> _bonusIcons;
    std::vector<std::string> _bonusSorts;
    std::vector<int> _bonusNumbers;
    // The listeners set aside while the pop-up is on screen, given back when it leaves.
    struct SetAside {
        TZRewardAdsDelegate* listener;
        engine::RefPtr<engine::Ref> ref; // keeps a reference-counted listener alive to be checked
        engine::Node* node;              // the listener as a node, when it is one
    };
    std::vector<SetAside> _setAside;
    bool _closing = false;

    static DailyBoundsLayer* m_pDBLayer;
};
