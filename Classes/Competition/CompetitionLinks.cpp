/*
 * Holds the one shared set of replaceable functions through which the competition pages reach
 * other panels. The defaults open nothing and run the given callback at once, so a page that waits
 * for onTake or onClose still moves on.
 */
#include "Competition/CompetitionLinks.h"

#include "data/Coin.h"

#include "engine/base/Log.h"

namespace {
constexpr const char* kTag = "CompetitionLinks";

CompetitionLinks defaults() {
    CompetitionLinks links;
    links.createCoinCounter = []() -> engine::Node* { return nullptr; };
    // Until the reward pop-up is wired in, the coins are paid at once.
    links.showCoinReward = [](engine::Node*, int coins, const std::function<void()>& onTake) {
        engine::logMessage(engine::LogLevel::Info, kTag, "reward of %d coins paid without the pop-up", coins);
        Coin::getInstance()->updateCoin(coins);
        if (onTake) onTake();
    };
    links.showRank = [](engine::Node*, const std::function<void()>& onClose) {
        if (onClose) onClose();
    };
    return links;
}
} // namespace

CompetitionLinks& competitionLinks() {
    static CompetitionLinks links = defaults();
    return links;
}

// Assigns into the same object, so references obtained earlier stay valid and see the defaults.
void resetCompetitionLinks() {
    competitionLinks() = defaults();
}
