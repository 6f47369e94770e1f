#pragma once

#include "mission/DailyMission.h"
#include "pages/StudioLayer.h"

#include "engine/base/Vector.h"

#include <functional>
#include <memory>
#include <set>
#include <string>

// The daily mission page ("daily_mission.csb"): one row per daily mission with its go button (to where it is
// done) or its take button (its coins), a bar of the missions complete out of five with a 50-coin gift, and
// the time to the next refresh. Posts "daily_mission_noti" after every button release. A mission's coins
// and the gift count as taken when the player takes them from the reward pop-up.
class DailyMissionLayer : public StudioLayer {
public:
    static constexpr int kZOrder = 2147483637;
    static constexpr const char* kNotification = "daily_mission_noti";
    static constexpr const char* kGiftTierKey = "key_daily_mission_get_gift_pre";
    static constexpr int kGiftCoins = 50;
    static constexpr int kMissionsForGift = 5;

    static void show(engine::Node* parent);
    static DailyMissionLayer* create();

    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    bool onBackKeyDown() override;
    void onButtonClick(engine::Ref* sender, TouchType type) override;

    void initCurrency() {}
    void changeBtnName();
    void showDailyMissionInfo();
    void showDailyMissionProgressInfo();
    void showDailyMissionBtnState();

    static bool isGetMissionReward(int id);
    static void setMissionReward(int id);
    static bool isGetGiftReward(int n);
    static void setGiftReward(int n);
    static bool isGetTodayGiftReward();
    static void setTodayGiftReward();

    void showRewardPopup(bool show, int amount, const std::function<void()>& onTake = nullptr);
    void showFinishMissionGift();
    // Seconds since the last local midnight, and to the next one.
    static int getCurrentTime();
    static int getTodayLeftTime();
    // The countdown line for a number of seconds left.
    static std::string countDownText(int secondsLeft);
    void showCountDown(float dt);
    void missionTransform(const std::string& buttonName);
    void close();

    ~DailyMissionLayer() override;

protected:
    DailyMissionLayer() = default;

private:
    engine::Node* rowNode(int k);
    Mission* missionOfRow(int k) const;

    engine::Vector<Mission*> _dailyMissions;
    // Coins shown in this page's pop-up and not yet taken (by mission id; 0 is the big gift).
    std::set<int> _pending;
    std::unique_ptr<DailyMission> _view;
    bool _closing = false;
};
