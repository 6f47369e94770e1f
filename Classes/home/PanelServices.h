#pragma once

#include <functional>

// What the shared panels ask of the route guide and the missions. Until those managers are part of the game
// the answers are the defaults below (no route on, reports only logged); the game or a test may install its
// own.
namespace panels {

constexpr const char* kClickSound = "sounds/ui/bt_common.mp3";
// Plays an effect once (when effects are on).
void playSound(const char* file);

struct RouteFlags {
    bool match = false;
    bool map = false;
};

// The module route the guide has on now.
RouteFlags currentRoute();
void setRouteSource(std::function<RouteFlags()> source);

// Reports a mission condition with its value (3: a photo shared).
void finishMission(int condition, int value);
void setMissionSink(std::function<void(int condition, int value)> sink);

} // namespace panels
