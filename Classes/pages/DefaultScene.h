#pragma once

#include "engine/scene/Scene.h"

#include <functional>

// The logo splash: a white screen on which the logo fades in over 1.2 s and holds 0.75 s; then the
// continuation runs.
class DefaultScene : public engine::Layer {
public:
    static constexpr const char* kLogo = "bg/default/logo.png";
    static constexpr const char* kVoice = "sound/voice/VO_001.mp3";
    static constexpr const char* kGifEndingLogo = "bg/default/vesko_logo.png";
    static constexpr const char* kTitleSound = "sound/default/titlesound.mp3";
    static constexpr float kFadeIn = 1.2f, kHold = 0.75f;

    // What the splash's first frame needs, made ready before the splash is built (while the Java part
    // starts): the logo decoded and uploaded, and the white drawn once, so that the GL driver has made the
    // program and the draw routine the first frame uses.
    static void prepareFirstFrame();
    static engine::Scene* sceneWithDelegate(const std::function<void()>& continuation);
    static DefaultScene* createWithDelegate(const std::function<void()>& continuation);
    ~DefaultScene() override;

    virtual bool initWithDelegate(const std::function<void()>& continuation);
    // The ending after a GIF's last frame: the second logo, the title sound, then the continuation.
    void gifLastFrameCallBack(engine::Node* gif);

    virtual std::function<void()> getDelegate() const { return _delegate; }
    virtual void setDelegate(const std::function<void()>& continuation) { _delegate = continuation; }

    void onEnter() override;
    void onExit() override;

protected:
    DefaultScene();
    void runDelegate();

    std::function<void()> _delegate;
};

// A brand layer that plays "Tomzel.csb"'s animation "in" once and then calls back.
class TomzelLoadingScene : public engine::Layer {
public:
    using engine::Layer::init;
    static constexpr const char* kLayout = "Tomzel.csb";
    static engine::Scene* create(const std::function<void()>& callback);
    virtual bool init(const std::function<void()>& callback);
    engine::Node* getLayout() const { return _layout; }

protected:
    TomzelLoadingScene() = default;
    engine::Node* _layout = nullptr;
};
