#pragma once

#include "pages/StudioLayer.h"

namespace engine {
class Scene;
}

// The common part of the competition's two scenes: a page without a layout of its own that times the visit
// ("CompetitionID"), plays the competition music once entered and sends the player to the map on the back key
// (ending the first-run tutorial for good).
class CompetitionScenePage : public StudioLayer {
public:
    static constexpr const char* kMusic = "sounds/bg/competition.mp3";
    static constexpr const char* kVisitEvent = "CompetitionID";

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    bool onBackKeyDown() override;
    void onButtonClick(engine::Ref* sender, TouchType type) override;

protected:
    CompetitionScenePage() = default;
    // A new scene holding the page; none without a page.
    static engine::Scene* sceneOf(CompetitionScenePage* page);
};
