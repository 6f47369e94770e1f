/*
 * Listeners for three delegate interfaces that record what they are told, so a test can compare
 * whole call sequences afterwards. AdsListener writes text lines into a log that the test owns,
 * which several listeners may share so that the order between them shows. The other two keep their
 * own lists, which live as long as the listener.
 */
#pragma once

#include "ads/TZAdsDelegate.h"
#include "ads/TZRewardAdsDelegate.h"
#include "moregame/TZMoreGameDelegate.h"

#include <functional>
#include <string>
#include <vector>

namespace bridgetest {

// An ads listener that writes each call as one line, "name:op(args)", into a shared log.
class AdsListener : public TZAdsDelegate {
public:
    AdsListener() = default;
    // The log is borrowed, so the vector has to outlive the listener. Without one, as after the
    // default constructor, calls leave no line.
    AdsListener(std::string who, std::vector<std::string>* into) : name(std::move(who)), log(into) {}
    void onAdsLoaded(int type) override { note("loaded(" + std::to_string(type) + ")"); }
    void onAdsLoadFailed(int type, std::string message) override {
        note("failed(" + std::to_string(type) + "," + message + ")");
    }
    void onAdsClicked(int type) override { note("clicked(" + std::to_string(type) + ")"); }
    void onAdsExpanded(int type) override { note("expanded(" + std::to_string(type) + ")"); }
    void onAdsCollapsed(int type) override { note("collapsed(" + std::to_string(type) + ")"); }
    void onAdsRewarded(int type, std::string key, int result, bool skipped) override {
        note("rewarded(" + std::to_string(type) + "," + key + "," + std::to_string(result) + "," +
             (skipped ? "skipped" : "watched") + ")");
        // Runs after the line is written, so a hook that looks at the log finds this reward in it.
        if (onRewarded) onRewarded();
    }
    std::string name;
    std::vector<std::string>* log = nullptr;
    std::function<void()> onRewarded;

private:
    void note(const std::string& what) {
        if (log) log->push_back(name + ":" + what);
    }
};

// One reward-video outcome as a listener heard it.
struct Outcome {
    std::string key;
    int result;
    bool skipped;
    std::string rewardName;
    int rewardIndex;
    int code;
    bool operator==(const Outcome& o) const {
        return key == o.key && result == o.result && skipped == o.skipped && rewardName == o.rewardName &&
               rewardIndex == o.rewardIndex && code == o.code;
    }
};

class RewardListener : public TZRewardAdsDelegate {
public:
    void onRewardAdsStateChanged() override { ++stateChanges; }
    void onRewardAdsPlayed(const std::string& key, int result, bool skipped, const std::string& rewardName,
                           int rewardIndex, int code) override {
        // The braces fill Outcome by position, so its fields must stay in this order. The strings
        // are copied and remain valid after the call.
        outcomes.push_back({key, result, skipped, rewardName, rewardIndex, code});
    }
    int stateChanges = 0;
    std::vector<Outcome> outcomes;
};

class MoreGameListener : public TZMoreGameDelegate {
public:
    void onIntegralWallReward(const std::string& reward) override { rewards.push_back(reward); }
    std::vector<std::string> rewards;
};

} // namespace bridgetest
