#include "rewards/RewardPopup.h"

#include "data/Coin.h"

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"

namespace rewardpopup {
namespace {

// Until the shared pop-up is available the payout is taken at once: coins go onto the balance.
void takeAtOnce(engine::Node*, int giftType, const std::string& picture, int amount,
                const std::function<void()>& onTake) {
    engine::log("reward pop-up: %s x%d taken at once", picture.c_str(), amount);
    if (giftType == kGiftCoins) Coin::getInstance()->updateCoin(amount);
    if (onTake) onTake();
}

Presenter& presenter() {
    static Presenter current = takeAtOnce;
    return current;
}

} // namespace

void show(engine::Node* parent, int giftType, const std::string& picture, int amount,
          const std::function<void()>& onTake) {
    if (!parent) parent = engine::Director::getInstance()->getRunningScene();
    presenter()(parent, giftType, picture, amount, onTake);
}

void setPresenter(const Presenter& replacement) {
    presenter() = replacement ? replacement : Presenter(takeAtOnce);
}

} // namespace rewardpopup
