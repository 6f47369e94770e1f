#pragma once

#include <functional>

// What the practice pages ask of the module route guide, the first-run tutorial and the missions, in one
// place. Each entry is a plain function that tests (and the modules, until they are wired here) may
// replace; resetPracticeLinks() puts the defaults back.
struct PracticeLinks {
    // The first-run tutorial ends for good.
    std::function<void()> finishGuidance;
    // The map's and the competition's module routes.
    std::function<bool()> isMapRoute;
    std::function<bool()> isMatchRoute;
    // On along the route, or into a module in free play (scene numbers).
    std::function<void(int)> guideModuleTransform;
    std::function<void(int)> freeModuleTransform;
    // The module of that scene number counts as played in this run.
    std::function<void(int)> setPlayModule;
    // A mission event (condition, value).
    std::function<void(int, int)> finishMission;
};

PracticeLinks& practiceLinks();
void resetPracticeLinks();
