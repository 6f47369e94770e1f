#pragma once

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Node;
namespace studio {
class Timeline;
}
} // namespace engine

// Small chores shared by the reward pages.
namespace rewardpages {

// Sets a text widget's string in the run's language font; nothing when the node is no text.
void setLanguageText(engine::Node* node, const std::string& text);
// The same with a string-table id.
void setLanguageString(engine::Node* node, int stringId);
// Sets a text or text atlas; nothing for other nodes.
void setText(engine::Node* node, const std::string& text);
// Shows the image on a sprite, image view or button.
void setImage(engine::Node* node, const std::string& file);
// Plays the animation once and, at its last frame, clears the callback and removes the node from its
// parent; without a timeline the node is removed at once.
void playThenRemove(engine::studio::Timeline* timeline, const std::string& animation, engine::Node* node);
// Touches on or off for a widget; nothing for other nodes.
void setTouchable(engine::Node* node, bool on);

// A uniform shuffle drawn from the process-wide 48-bit generator (seeded at start-up, and by tests).
template <class T> void shuffle(std::vector<T>& items) {
    for (size_t i = items.size(); i > 1; --i)
        std::swap(items[i - 1], items[static_cast<size_t>(lrand48()) % i]);
}

} // namespace rewardpages
