#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vector.h"

#include <atomic>
#include <functional>
#include <vector>

namespace engine {

class ActionManager;
class EventDispatcher;
class GLView;
class Renderer;
class Scene;
class Scheduler;
class TextureCache;

enum class MatrixStackType { ModelView, Projection, Texture };

// Runs one scene at a time and drives every frame: the engine-thread queue, the scheduler, the actions,
// input, drawing and the autorelease pool, in that order.
class Director {
public:
    static Director* getInstance();
    static constexpr double kFixedFrame = 1.0 / 60.0;

    // Scenes
    Scene* getRunningScene() const { return _runningScene; }
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    // Popping the only scene is refused with a log line; the scene keeps running.
    void popScene();
    void popToRootScene();
    size_t getSceneCount() const { return _scenes.size(); }
    // True while the running scene (or the one about to run) is a transition.
    bool isRunningSceneTransition() const;
    // Ends the run: exits and releases every scene. The host stops when it sees isEnded().
    void end();
    bool isEnded() const { return _ended; }
    bool isSendCleanupToScene() const { return _sendCleanupToScene; }

    // Frame loop
    void setAnimationInterval(double interval) { _animationInterval = interval; }
    double getAnimationInterval() const { return _animationInterval; }
    // Safe from any thread; takes effect at once. While stopped no frame (and no queued work) runs.
    void stopAnimation() { _animating.store(false); }
    void startAnimation();
    bool isAnimating() const { return _animating.load(); }
    // Director pause: the scheduler and actions stand still, drawing and the queue go on.
    void pause();
    void resume();
    bool isPaused() const { return _paused; }

    // One frame on real time (the window loop).
    void mainLoop();
    // n frames of exactly 1/60 s without sleeping; a manual clock advances with them.
    void step(int frames = 1);
    unsigned int getTotalFrames() const { return _totalFrames; }
    float getDeltaTime() const { return _deltaTime; }
    // Called after each frame's drawing (the host takes screenshots here).
    void setAfterDrawHook(std::function<void()> hook) { _afterDraw = std::move(hook); }

    // View
    GLView* getOpenGLView() const { return _glView; }
    void setOpenGLView(GLView* view);
    Size getWinSize() const;
    Size getWinSizeInPixels() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // Frame pixels (origin top left) to design points (origin bottom left) and back.
    Vec2 convertToGL(const Vec2& framePoint) const;
    Vec2 convertToUI(const Vec2& designPoint) const;
    float getContentScaleFactor() const { return _contentScaleFactor; }
    void setContentScaleFactor(float f) { _contentScaleFactor = f; }
    // Sets the projection for the current design size.
    void setProjection();
    void setViewport();

    // Services
    Scheduler* getScheduler() const { return _scheduler; }
    ActionManager* getActionManager() const { return _actionManager; }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }
    Renderer* getRenderer() const { return _renderer; }
    TextureCache* getTextureCache() const { return _textureCache; }
    void setTextureCache(TextureCache* cache) { _textureCache = cache; }

    // Matrix stacks
    void pushMatrix(MatrixStackType type);
    void popMatrix(MatrixStackType type);
    void loadIdentityMatrix(MatrixStackType type);
    void loadMatrix(MatrixStackType type, const Mat4& m);
    void multiplyMatrix(MatrixStackType type, const Mat4& m);
    const Mat4& getMatrix(MatrixStackType type) const;
    void resetMatrixStack();

    // Draws the running scene now (used by frames and by captures).
    void drawScene();
    // Back to a clean state for the next test: scenes ended, schedules, actions and listeners dropped,
    // queue emptied, animation on, pause off.
    void reset();

private:
    Director();
    void runFrame(float dt);
    void setNextScene();
    std::vector<Mat4>& stack(MatrixStackType type);
    const std::vector<Mat4>& stack(MatrixStackType type) const;

    Scheduler* _scheduler = nullptr;
    ActionManager* _actionManager = nullptr;
    EventDispatcher* _eventDispatcher = nullptr;
    Renderer* _renderer = nullptr;
    TextureCache* _textureCache = nullptr;
    RefPtr<GLView> _glView;

    Vector<Scene*> _scenes;
    RefPtr<Scene> _runningScene;
    Scene* _nextScene = nullptr;
    bool _sendCleanupToScene = false;
    bool _ended = false;

    std::atomic<bool> _animating{true};
    std::atomic<bool> _restartFrameClock{false};
    bool _paused = false;
    double _animationInterval = kFixedFrame;
    double _lastFrameTime = -1;
    float _deltaTime = 0;
    unsigned int _totalFrames = 0;
    float _contentScaleFactor = 1.0f;
    std::function<void()> _afterDraw;

    std::vector<Mat4> _modelView{Mat4::IDENTITY}, _projection{Mat4::IDENTITY}, _texture{Mat4::IDENTITY};
};

} // namespace engine
