#pragma once

#include <functional>
#include <string>

namespace engine {
class Node;
}

// The one way the reward pages show a payout: the shared reward pop-up (GotCSBLayer), which pays coin rewards
// itself when the player takes them and then runs the take callback. Pages store what was taken in that
// callback, so a payout that was never taken can be claimed again.
namespace rewardpopup {

constexpr int kGiftCoins = 1;
constexpr int kGiftItem = 2;

using Presenter = std::function<void(engine::Node* parent, int giftType, const std::string& picture,
                                     int amount, const std::function<void()>& onTake)>;

// Shows the pop-up on the parent (the running scene when null), doubling not offered.
void show(engine::Node* parent, int giftType, const std::string& picture, int amount,
          const std::function<void()>& onTake);
// A payout shown and not yet taken, by name: a marker on the running scene, so that it lapses with the
// scene that holds its pop-up. Pages refuse a second claim of the same reward while it is pending.
void setPending(const std::string& name, bool on);
bool isPending(const std::string& name);

// Replaces the presenter (tests); an empty one restores the default.
void setPresenter(const Presenter& presenter);

} // namespace rewardpopup
