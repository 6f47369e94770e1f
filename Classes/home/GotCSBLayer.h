#pragma once

#include "ads/TZRewardAdsDelegate.h"
#include "pages/StudioLayer.h"

#include <cstdint>
#include <functional>
#include <string>

// Kind of a payout shown by the reward pop-up.
enum GiftType : int { GIFT_COIN = 1, GIFT_ITEM = 2 };

// The reward pop-up ("got.csb"): shows the picture and "+amount" and pays coin rewards when taken, into the
// coin counter of the running scene or straight onto the balance. Items are only shown (the overlay
// "get.csb"); the caller marks them owned. Doubling by a reward video is offered on request.
class GotCSBLayer : public StudioLayer, public TZRewardAdsDelegate {
public:
    using StudioLayer::init;
    static constexpr const char* kLayout = "got.csb";
    static constexpr const char* kItemLayout = "get.csb";
    static constexpr int kZOrder = 200;
    static constexpr int kItemZOrder = 110;

    // A parent that listens to reward videos stops listening while the pop-up is open (it is told again
    // once the pop-up has closed itself, if it is still on the stage).
    static void showGotCSBLayer(engine::Node* parent, GiftType type, const std::string& picture, int amount,
                                bool doubling, const std::function<void()>& onTake);
    static GotCSBLayer* create(GiftType type, const std::string& picture, int amount, bool doubling,
                               const std::function<void()>& onTake);
    ~GotCSBLayer() override;

    void onRewardAdsPlayed(const std::string& key, int result, bool skipped, const std::string& rewardName,
                           int rewardIndex, int code) override;
    void onRewardAdsStateChanged() override;
    virtual bool init(GiftType type, const std::string& picture, int amount, bool doubling,
                      const std::function<void()>& onTake);

    void onEnter() override;
    void onEnterTransitionDidFinish() override {}
    void onExit() override;
    void onButtonClick(engine::Ref* sender, TouchType type) override;

    void clickBtnGet(bool doubled);
    void loadGetCSB();

    int32_t getAmount() const { return _amount; }
    GiftType getGiftType() const { return _giftType; }
    const std::string& getPicturePath() const { return _picturePath; }

protected:
    GotCSBLayer() = default;

private:
    void close();
    bool videoReady() const;
    void setTouch(const char* name, bool on);

    int32_t _amount = 0;
    GiftType _giftType = GIFT_COIN;
    std::string _picturePath;
    std::function<void()> _onTake;
    // A reward video asked for by this pop-up and not answered yet.
    bool _videoPending = false;
    // The parent that was taken off the reward-video listeners.
    TZRewardAdsDelegate* _mutedParent = nullptr;
};
