#pragma once

#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Scene.h"

namespace engine {

class LayerColor;

// A scene that shows the outgoing and the incoming scene for a while and then hands over to the incoming
// one. While it runs, touches are off and the director reports a running transition. The incoming scene
// enters when the transition starts and gets onEnterTransitionDidFinish when it ends; the outgoing one
// gets onExitTransitionDidStart at the start and onExit at the end.
class TransitionScene : public Scene {
public:
    static TransitionScene* create(float duration, Scene* scene);
    ~TransitionScene() override;
    virtual bool initWithDuration(float duration, Scene* scene);

    bool isTransition() const override { return true; }
    Scene* getInScene() const { return _inScene; }
    Scene* getOutScene() const { return _outScene; }
    float getDuration() const { return _duration; }

    // Ends the transition: the incoming scene replaces it on the next frame.
    virtual void finish();
    void hideOutShowIn();

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    TransitionScene() = default;
    virtual void sceneOrder() { _isInSceneOnTop = true; }

    RefPtr<Scene> _inScene;
    RefPtr<Scene> _outScene;
    float _duration = 0;
    bool _isInSceneOnTop = true;
    bool _isSendCleanupToScene = false;
    bool _finished = false;
};

// Fades to a colour (black unless given) over the first half of the duration, then from it to the
// incoming scene over the second half.
class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float duration, Scene* scene);
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color);
    virtual bool initWithDuration(float duration, Scene* scene, const Color3B& color);
    bool initWithDuration(float duration, Scene* scene) override;

    void onEnter() override;
    void onExit() override;
    // Opacity of the colour layer now (0..255).
    uint8_t getFadeOpacity() const;

protected:
    TransitionFade() = default;
    void step(float dt);

    Color3B _color = Color3B::BLACK;
    LayerColor* _layer = nullptr;
    float _elapsed = 0;
    bool _swapped = false;
};

} // namespace engine
