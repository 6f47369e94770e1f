#pragma once

#include "ads/TZAdsDelegate.h"

#include <string>

// Remembers the name of a full-screen ad it asked for and reports that name to analytics on every reward
// callback of the ads facade. Registers itself with the facade for its lifetime. Engine thread only.
class XNFullAdsClickAnalyticsManager : public TZAdsDelegate {
public:
    XNFullAdsClickAnalyticsManager();
    virtual ~XNFullAdsClickAnalyticsManager();

    void onAdsRewarded(int type, std::string key, int result, bool skipped) override;

    // With a network and a reward video ready for "main": remembers the name and shows a full-screen ad.
    void showFullAds(const std::string& name, const char* text);

    virtual const std::string& getFullAdsName() const { return _fullAdsName; }
    virtual void setFullAdsName(const std::string& name) { _fullAdsName = name; }
    virtual bool getIsRewardAvalible() const { return _isRewardAvalible; }
    virtual void setIsRewardAvalible(bool available) { _isRewardAvalible = available; }

private:
    std::string _fullAdsName;
    bool _isRewardAvalible = false;
};
