#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Sprite.h"

#include <functional>
#include <string>

class StudioLayer;

namespace engine {
class Node;
class Ref;
namespace studio {
class Timeline;
}
} // namespace engine

// Helpers the competition pages share.
namespace competition {

// Plays the animation once; at its last frame the callback is cleared and then runs. Without a timeline
// (a layout that is missing) then runs at once, so a page never waits for an animation it cannot play.
void playOnce(engine::studio::Timeline* timeline, const std::string& name, const std::function<void()>& then);
// Locks the screen on the page, plays "out" and at its end unlocks and removes the page.
void closePage(StudioLayer* page);
// The number written right after prefix + "_" in the name (btn_scene_3 -> 3), or -1.
int numberAfter(const std::string& name, const std::string& prefix);
std::string formatInt(const char* format, int value);

// The button of a released touch, or none for other phases and while the tutorial drives the page (logged
// under the page's tag).
engine::Node* releasedButton(engine::Ref* sender, int touchType, bool guiding, const char* tag);

// The first-run tutorial is on and its completed step is the given one.
bool tutorialOn();
int tutorialStep();

// Two sprites of the rink picture side by side in the parent, scrolled 20 points left every 0.05 s while
// on, the one that has left the screen by half its width jumping behind the other.
class RinkScroll {
public:
    static constexpr const char* kImage = "bg/match.jpg";
    static constexpr const char* kKey = "rink_scroll";
    static constexpr float kInterval = 0.05f;
    static constexpr float kStep = 20.0f;

    // Builds the two sprites in the parent (the page's background layer) at z 0.
    void init(engine::Node* owner, engine::Node* parent);
    void setScroll(bool on);
    void tick();
    bool isScrolling() const { return _scrolling; }
    engine::Sprite* first() const { return _first; }
    engine::Sprite* second() const { return _second; }

private:
    engine::Node* _owner = nullptr;
    engine::Sprite* _first = nullptr;
    engine::Sprite* _second = nullptr;
    bool _scrolling = false;
};

} // namespace competition
