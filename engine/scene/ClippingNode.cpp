#include "engine/scene/ClippingNode.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/RenderTexture.h"

#include <GLES2/gl2.h>

#include <limits>
#include <unordered_map>
#include <vector>

namespace engine {

namespace {

// Stencil layers in use, per framebuffer, while the renderer executes.
struct Layer {
    GLuint mask; // bits of this layer and its parents
    GLuint ref;  // required values of those bits
    bool active; // false: no stencil available, children draw unclipped
};

std::unordered_map<unsigned, std::vector<Layer>>& layers() {
    static auto* l = new std::unordered_map<unsigned, std::vector<Layer>>();
    return *l;
}

void applyLayer(const Layer& l) {
    glStencilFunc(GL_EQUAL, static_cast<GLint>(l.ref), l.mask);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glStencilMask(0);
}

// Restores the state of the enclosing layers (or no stencil test).
void restoreParent(const std::vector<Layer>& stack) {
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if (it->active) {
            glEnable(GL_STENCIL_TEST);
            applyLayer(*it);
            return;
        }
    glDisable(GL_STENCIL_TEST);
}

void beforeStencil(bool inverted) {
    unsigned fb = Director::getInstance()->getRenderer()->currentFramebuffer();
    std::vector<Layer>& stack = layers()[fb];
    GLint bits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &bits);
    if (bits == 0 && RenderTexture::attachDepthStencilToFramebuffer(fb))
        glGetIntegerv(GL_STENCIL_BITS, &bits);
    size_t depth = stack.size();
    if (bits < 8 || depth >= 8) {
        static bool warned = false;
        if (!warned)
            logMessage(LogLevel::Warn, "clipping",
                       bits < 8 ? "no stencil buffer: content drawn unclipped"
                                : "more than 8 nested clipping nodes: drawn unclipped");
        warned = true;
        stack.push_back(Layer{0, 0, false});
        // Draw the stencil nowhere.
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        return;
    }
    GLuint parentMask = 0, parentRef = 0;
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if (it->active) {
            parentMask = it->mask;
            parentRef = it->ref;
            break;
        }
    GLuint bit = 1u << depth;
    glEnable(GL_STENCIL_TEST);
    // Clear this layer's bit, then set it wherever the stencil node draws (inside the enclosing layers).
    glStencilMask(bit);
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
    glStencilFunc(parentMask ? GL_EQUAL : GL_ALWAYS, static_cast<GLint>(parentRef | bit), parentMask);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    stack.push_back(Layer{parentMask | bit, parentRef | (inverted ? 0 : bit), true});
}

void afterStencil() {
    unsigned fb = Director::getInstance()->getRenderer()->currentFramebuffer();
    std::vector<Layer>& stack = layers()[fb];
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    if (stack.empty()) return;
    if (stack.back().active)
        applyLayer(stack.back());
    else
        restoreParent(std::vector<Layer>(stack.begin(), stack.end() - 1));
}

void afterVisit() {
    unsigned fb = Director::getInstance()->getRenderer()->currentFramebuffer();
    std::vector<Layer>& stack = layers()[fb];
    if (!stack.empty()) stack.pop_back();
    restoreParent(stack);
    if (stack.empty()) layers().erase(fb);
}

} // namespace

ClippingNode* ClippingNode::create() {
    auto* c = new (std::nothrow) ClippingNode();
    if (c && c->init()) {
        c->autorelease();
        return c;
    }
    delete c;
    return nullptr;
}

ClippingNode* ClippingNode::create(Node* stencil) {
    auto* c = new (std::nothrow) ClippingNode();
    if (c && c->init(stencil)) {
        c->autorelease();
        return c;
    }
    delete c;
    return nullptr;
}

ClippingNode::~ClippingNode() {
    if (_stencil) _stencil->cleanup();
}

bool ClippingNode::init() {
    return init(nullptr);
}

bool ClippingNode::init(Node* stencil) {
    if (!Node::init()) return false;
    setStencil(stencil);
    return true;
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == _stencil) return;
    if (_stencil) {
        if (_running) {
            _stencil->onExitTransitionDidStart();
            _stencil->onExit();
        }
    }
    _stencil = stencil;
    if (_stencil) {
        if (_running) {
            _stencil->onEnter();
            _stencil->onEnterTransitionDidFinish();
        }
    }
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (_stencil) _stencil->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (_stencil) _stencil->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart() {
    if (_stencil) _stencil->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
    if (_stencil) _stencil->onExit();
    Node::onExit();
}

void ClippingNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible || !hasContent()) return;
    uint32_t flags = processParentFlags(parentTransform, parentFlags);
    Director* director = Director::getInstance();
    director->pushMatrix(MatrixStackType::ModelView);
    director->loadMatrix(MatrixStackType::ModelView, _modelViewTransform);

    const float first = -std::numeric_limits<float>::infinity();
    const float last = std::numeric_limits<float>::infinity();
    renderer->pushGroup(_globalZOrder);
    bool inverted = _inverted;
    renderer->addCallback([inverted] { beforeStencil(inverted); }, first, ClipEffect::Opens);

    renderer->pushGroup(0);
    renderer->pushKeepAll(); // the stencil's shapes count however they are coloured
    if (_stencil) {
        bool alphaTest = _alphaThreshold < 1;
        if (alphaTest) {
            if (!_alphaTestState) {
                _alphaTestState = GLProgramState::create(GLProgramCache::getInstance()->getGLProgram(
                    GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV));
            }
            if (_alphaTestState) {
                _alphaTestState->setUniformFloat(GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE, _alphaThreshold);
                renderer->pushProgramOverride(_alphaTestState);
            } else {
                alphaTest = false;
            }
        }
        _stencil->visit(renderer, _modelViewTransform, flags);
        if (alphaTest) renderer->popProgramOverride();
    }
    renderer->popKeepAll();
    renderer->popGroup();
    renderer->addCallback(afterStencil, 0, ClipEffect::None);

    renderer->pushGroup(0);
    sortAllChildren();
    size_t i = 0;
    const auto& kids = _children.data();
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i)
        kids[i]->visit(renderer, _modelViewTransform, flags);
    draw(renderer, _modelViewTransform, flags);
    for (; i < kids.size(); ++i)
        kids[i]->visit(renderer, _modelViewTransform, flags);
    renderer->popGroup();

    renderer->addCallback(afterVisit, last, ClipEffect::Closes);
    renderer->popGroup();
    director->popMatrix(MatrixStackType::ModelView);
}

} // namespace engine
