#include "engine/renderer/Renderer.h"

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
