/*
 * Sends each payout through a replaceable presenter, by default the shared pop-up, and makes sure
 * the player still gets it when no pop-up appears. Pending markers are kept apart from this: show
 * doesn't set or clear them, so the pages must do both.
 */
#include "rewards/RewardPopup.h"

#include "data/Coin.h"
#include "home/GotCSBLayer.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Scene.h"

namespace rewardpopup {
namespace {

// When the pop-up cannot be shown the payout is taken at once: coins go onto the balance.
void takeAtOnce(engine::Node*, int giftType, const std::string& picture, int amount,
                const std::function<void()>& onTake) {
    engine::log("reward pop-up: %s x%d taken at once", picture.c_str(), amount);
    engine::UserDefault::Group group;
    // Stands in for the pop-up's own payment. For an item gift nothing is credited here and the
    // onTake callback has to deliver it.
    if (giftType == kGiftCoins) Coin::getInstance()->updateCoin(amount);
    if (onTake) onTake();
}

void showGot(engine::Node* parent, int giftType, const std::string& picture, int amount,
             const std::function<void()>& onTake) {
    // Whether the pop-up appeared is judged by the parent's child count, so it has to be added
    // during the call. An unchanged count means the payout is taken at once.
    auto before = parent ? parent->getChildrenCount() : 0;
    if (parent)
        GotCSBLayer::showGotCSBLayer(parent, static_cast<GiftType>(giftType), picture, amount, false, onTake);
    if (!parent || parent->getChildrenCount() == before)
        takeAtOnce(parent, giftType, picture, amount, onTake);
}

Presenter& presenter() {
    static Presenter current = showGot;
    return current;
}

} // namespace

void show(engine::Node* parent, int giftType, const std::string& picture, int amount,
          const std::function<void()>& onTake) {
    if (!parent) parent = engine::Director::getInstance()->getRunningScene();
    presenter()(parent, giftType, picture, amount, onTake);
}

void setPending(const std::string& name, bool on) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return;
    const std::string marker = "reward_pending_" + name;
    if (!on) {
        scene->removeChildByName(marker);
    } else if (!scene->getChildByName(marker)) {
        // An empty named node serves as the marker. The name is looked up first, so setting it
        // twice leaves one marker and a single removal clears it.
        engine::Node* node = engine::Node::create();
        node->setName(marker);
        scene->addChild(node);
    }
}

bool isPending(const std::string& name) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene && scene->getChildByName("reward_pending_" + name);
}

void setPresenter(const Presenter& replacement) {
    presenter() = replacement ? replacement : Presenter(showGot);
}

} // namespace rewardpopup
