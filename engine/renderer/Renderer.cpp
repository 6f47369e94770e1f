#include "engine/renderer/Renderer.h"

#include "engine/base/Director.h"
#include "engine/platform/GLView.h"

#include <GLES2/gl2.h>
#include <algorithm>

namespace engine {

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

void Renderer::addCommand(RenderCommand* command) {
    if (command) _queue.push_back(command);
}

void Renderer::render() {
    std::vector<RenderCommand*> queue;
    queue.swap(_queue);
    std::stable_sort(queue.begin(), queue.end(), [](RenderCommand* a, RenderCommand* b) {
        return a->getGlobalOrder() < b->getGlobalOrder();
    });
    for (RenderCommand* c : queue)
        c->execute();
}

void Renderer::clear() {
    _queue.clear();
}

} // namespace engine

namespace engine {

void Renderer::beginFrame() {
    GLView* view = Director::getInstance()->getOpenGLView();
    if (!view || !view->isOpenGLReady()) return;
    view->bindDefaultFramebuffer();
    glDisable(GL_SCISSOR_TEST);
    glClearColor(_clearColor.r, _clearColor.g, _clearColor.b, _clearColor.a);
    glClearDepthf(1);
    glClearStencil(0);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

} // namespace engine
