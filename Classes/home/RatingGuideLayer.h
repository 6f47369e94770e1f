#pragma once

#include "pages/StudioLayer.h"

// The rating prompt ("reputation.csb"), offered by the map. The store button opens the app's store page and
// pays 50 coins once the store reports back; after that the prompt never shows again. Closing it keeps it
// away for the rest of the run.
class RatingGuideLayer : public StudioLayer {
public:
    using StudioLayer::init;
    static constexpr const char* kLayout = "reputation.csb";
    static constexpr const char* kRatedKey = "KEY_RATED_FLAG";
    static constexpr const char* kInstallTimeKey = "first install game time key";
    static constexpr const char* kRateTimeKey = "KEY_RATE_TIME";
    static constexpr const char* kRatePopCountKey = "KEY_RATE_POP_COUNT";
    static constexpr int kZOrder = 100;
    static constexpr int kReward = 50;

    // The prompt when it may show (added to the parent), else none.
    static RatingGuideLayer* showInNode(engine::Node* parent, int number);
    static RatingGuideLayer* create(engine::Node* parent, int number);
    static bool isShowRateCountTime();
    static bool shouldShowRating();
    static void doIosRateAction();
    // Whether the close button was used in this run.
    static bool wasClosedThisRun();
    // Forgets the run's close (a new run).
    static void resetRun();

    virtual bool init(engine::Node* parent, int number);
    void onEnter() override;
    void onExit() override;
    bool onBackKeyDown() override { return false; }
    void onButtonClick(engine::Ref* sender, TouchType type) override;

    void showRatingGuideLayer();
    void removeRatingBag();
    // The store page's answer, from any thread: the reward is paid on the engine thread.
    void showRatingReward();

protected:
    RatingGuideLayer() = default;
};
