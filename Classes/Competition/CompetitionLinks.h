#pragma once

#include <functional>

namespace engine {
class Node;
}

// What the competition pages ask of the shared panels (coin counter, reward pop-up, rank list), in one place.
// Each entry is a plain function that tests may replace; resetCompetitionLinks() puts the defaults back.
struct CompetitionLinks {
    // A coin counter page for the page's UI layer, or none.
    std::function<engine::Node*()> createCoinCounter;
    // The coin reward pop-up on the parent; it pays the coins when taken and then runs onTake.
    std::function<void(engine::Node* parent, int coins, const std::function<void()>& onTake)> showCoinReward;
    // The rank list on the parent; onClose runs when it is closed.
    std::function<void(engine::Node* parent, const std::function<void()>& onClose)> showRank;
};

CompetitionLinks& competitionLinks();
void resetCompetitionLinks();
