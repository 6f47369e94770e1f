#pragma once

#include "pages/StudioLayer.h"

#include <functional>

namespace engine {
class Scene;
}

// The practice scene (scene 8): a bare page with the practice background and music that opens the chapter
// chooser at once. Its visit is timed as the analytics event "PracticeID". The back key ends the first-run
// tutorial and goes to the map.
class TrainScene : public StudioLayer {
public:
    // A scene holding one practice page; none when the page cannot be made.
    static engine::Scene* createScene(int number, const std::function<void()>& exitCallback);
    static TrainScene* create(int number, const std::function<void()>& exitCallback);

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    bool onBackKeyDown() override;
    void onButtonClick(engine::Ref* sender, TouchType type) override;
    using StudioLayer::init;
    virtual bool init(int number, const std::function<void()>& exitCallback);

    void setTrainExitFunc(const std::function<void()>& exitCallback) { _exitCallback = exitCallback; }
    void initUi() {}
    int getNumber() const { return _number; }

    static constexpr const char* kBackground = "bg/excise_bg.png";
    static constexpr const char* kMusic = "sounds/bg/competition.mp3";
    static constexpr const char* kTimedEvent = "PracticeID";

protected:
    TrainScene() = default;

private:
    int _number = 0;
    std::function<void()> _exitCallback;
};
