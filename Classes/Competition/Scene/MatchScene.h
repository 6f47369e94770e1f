#pragma once

#include "Competition/Scene/CompetitionScenes.h"

// Scene 9: opens the live show once its entry transition has finished.
class MatchScene : public CompetitionScenePage {
public:
    static engine::Scene* createScene();
    static MatchScene* create();
    bool init() override;
    void onEnterTransitionDidFinish() override;
    // The play scenes' button bar; the scene's set-up does not build it.
    void initUi();

protected:
    MatchScene() = default;
};
