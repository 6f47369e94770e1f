#pragma once

#include "pages/StudioLayer.h"

// The map's fortune-wheel button ("btn_raffle_ui.csb"): a day after the last free spin it loops "standby" and
// carries the pointing hand.
class FortuneWheelUI : public StudioLayer {
public:
    static FortuneWheelUI* create();

    virtual bool initlize();
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onButtonClick(engine::Ref* sender, TouchType type) override;

    void refreshTimer(float dt);

protected:
    FortuneWheelUI() = default;

private:
    void startTimer();

    engine::Node* _lockGetFree = nullptr;
};
