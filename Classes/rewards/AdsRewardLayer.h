#pragma once

#include "ads/TZAdsDelegate.h"
#include "pages/StudioLayer.h"

#include <cstdint>
#include <functional>
#include <string>

// The free store ("freestore.csb"): one row per reward row of AdsRewardDataManager, each completed by a
// number of watched videos and then taken for its item or 15 coins. Videos are paced over all rows: at most
// 21 in a 24-hour window ("ONEDAY_CLICK_ADS_TIME_KEY", "CLICK_ADS_COUNT_KEY") and a 300 s pause after every
// second one ("LAST_CLICK_ADS_TIME_KEY").
class AdsRewardLayer : public StudioLayer, public TZAdsDelegate {
public:
    static constexpr int kZOrder = 2147483637;
    static constexpr const char* kWindowStartKey = "ONEDAY_CLICK_ADS_TIME_KEY";
    static constexpr const char* kWindowCountKey = "CLICK_ADS_COUNT_KEY";
    static constexpr const char* kLastVideoKey = "LAST_CLICK_ADS_TIME_KEY";
    static constexpr int kMaxVideos = 21;
    static constexpr int64_t kWindowSeconds = 86400;
    static constexpr int64_t kPauseSeconds = 300;
    static constexpr int kCoinAmount = 15;

    static void show(engine::Node* parent);
    static AdsRewardLayer* create();
    // Whether a video may be watched now, from the stored settings (may restart the window).
    static bool isRewardAdsReady();
    // Whether a reward video is available for "main"; a test may replace the answer (empty: the ads facade).
    static void setVideoAvailableSource(std::function<bool()> source);

    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool onBackKeyDown() override;
    void onButtonClick(engine::Ref* sender, TouchType type) override;
    void onAdsLoaded(int type) override;
    void onAdsRewarded(int type, std::string key, int result, bool skipped) override;

    void closeAdsRewardLayer();
    void updateUI();
    void dealWithRewardAction();
    void showGetAnimation(int amount, const std::string& picture);
    int getNextAdsTime();
    void updateCountDownTime(float dt);
    std::string getWidgetData(engine::Node* node);

    // The icon of a catalogue item: by mode "content/makeup/", "content/dress/", "content/Nail/" or
    // "content/", then sort, "/icon/", the id modulo 100 and ".png".
    static std::string iconPathOf(const std::string& id);

    const std::string& getPendingRow() const { return _pendingRow; }
    bool isCountingDown() const { return _countingDown; }

protected:
    AdsRewardLayer() = default;

private:
    static int64_t nowSeconds();
    static bool videoAvailable();
    static bool windowExpired(int64_t start, int64_t now);
    engine::Node* rowNode(const std::string& name);

    std::string _pendingRow;
    int64_t _windowStart = 0;
    int _windowCount = 0;
    bool _countingDown = false;
    bool _closing = false;
};
