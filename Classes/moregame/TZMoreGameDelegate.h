#pragma once

#include <string>

// Listener of the partner's more-games service; only the offer-wall reward is reported in this game.
// Listeners are never deleted through it.
class TZMoreGameDelegate {
public:
    virtual void onMoreGameIconShown() {}
    virtual void onMoreGameIconHidden() {}
    virtual void onMoreGameShown() {}
    virtual void onMoreGameClosed() {}
    // The offer wall's reward as decimal text.
    virtual void onIntegralWallReward(const std::string& reward) { (void)reward; }

protected:
    virtual ~TZMoreGameDelegate() = default;
};
