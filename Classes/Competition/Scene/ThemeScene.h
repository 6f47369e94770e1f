#pragma once

#include "Competition/Scene/CompetitionScenes.h"

// Scene 7: the theme selection, or, while the competition's module route is on, the introduction of the
// case under way.
class ThemeScene : public CompetitionScenePage {
public:
    static constexpr const char* kBackground = "bg/scene_bg.png";

    static engine::Scene* createScene();
    static ThemeScene* create();
    bool init() override;
    void initUi() {}

protected:
    ThemeScene() = default;
};
