#pragma once

#include <functional>

// What the shared panels ask of the route guide and the missions, in one place: by default the guide's route
// flags and the mission manager; a test may install its own answers.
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
// An empty source goes back to the guide's own flags.
void setRouteSource(std::function<RouteFlags()> source);

// Reports a mission condition with its value (3: a photo shared).
void finishMission(int condition, int value);
// An empty sink goes back to the mission manager.
void setMissionSink(std::function<void(int condition, int value)> sink);

} // namespace panels
