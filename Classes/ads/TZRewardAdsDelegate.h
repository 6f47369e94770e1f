#pragma once

#include <string>

// Listener of reward videos. A listener grants the reward when the result is 1 or 5 and the video was not
// skipped; `code` is a RewardCode (ads/RewardCode.h). Listeners are never deleted through it.
class TZRewardAdsDelegate {
public:
    virtual void onRewardAdsStateChanged() {}
    virtual void onRewardAdsPlayed(const std::string& key, int result, bool skipped,
                                   const std::string& rewardName, int rewardIndex, int code) {
        (void)key;
        (void)result;
        (void)skipped;
        (void)rewardName;
        (void)rewardIndex;
        (void)code;
    }

protected:
    virtual ~TZRewardAdsDelegate() = default;
};
