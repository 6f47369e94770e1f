#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

#include <functional>
#include <vector>

namespace engine {

// A unit of drawing queued during a visit and executed when the renderer renders.
class RenderCommand {
public:
    virtual ~RenderCommand() = default;
    virtual void execute() = 0;
    float getGlobalOrder() const { return _globalOrder; }
    void setGlobalOrder(float z) { _globalOrder = z; }

protected:
    float _globalOrder = 0;
};

// Runs a function at its place in the queue.
class CustomCommand : public RenderCommand {
public:
    void init(float globalOrder) { _globalOrder = globalOrder; }
    void execute() override {
        if (func) func();
    }
    std::function<void()> func;
};

// Command queue drawn at the end of a frame, ordered by global z (stable within one z).
class Renderer {
public:
    Renderer();
    virtual ~Renderer();
    // The command must stay alive until render() returns.
    void addCommand(RenderCommand* command);
    // Executes everything queued so far, at once.
    void render();
    void clear();
    // Starts a frame on the screen: binds the view's framebuffer and viewport and clears colour, depth and
    // stencil (colour to the clear colour, opaque black by default).
    void beginFrame();
    void setClearColor(const Color4F& color) { _clearColor = color; }
    const Color4F& getClearColor() const { return _clearColor; }
    size_t queuedCommandCount() const { return _queue.size(); }

private:
    std::vector<RenderCommand*> _queue;
    Color4F _clearColor{0, 0, 0, 1};
};

} // namespace engine
