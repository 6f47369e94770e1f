#pragma once

#include "Competition/Scene/CompetitionScenes.h"

class UIButtonLayer;

// Scene 9: opens the live show once its entry transition has finished.
class MatchScene : public CompetitionScenePage {
public:
    static engine::Scene* createScene();
    static MatchScene* create();
    bool init() override;
    void onEnterTransitionDidFinish() override;
    static constexpr const char* kBarLayout = "btn_ui.csb";
    static constexpr const char* kBarLogo = "ui/public/photos/logo.png";

    // Builds the play scenes' button bar on the UI sub-layer; the scene's set-up does not call it.
    void initUi();
    UIButtonLayer* getButtonLayer() const { return _buttonLayer; }

protected:
    MatchScene() = default;

private:
    UIButtonLayer* _buttonLayer = nullptr;
};
