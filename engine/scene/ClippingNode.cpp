#include "engine/scene/ClippingNode.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/GLView.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/RenderTexture.h"

#include <GLES2/gl2.h>

#include <limits>
#include <memory>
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

// Where a stencil's shapes were queued (world space = the screen's design points), if only shapes; and
// where the clipped content was, if only shapes.
struct StencilArea {
    bool known = false;
    bool shapes = false; // any queued: bounds holds them
    Rect bounds;
    bool contentKnown = false;
    bool anyContent = false;
    Rect content;
};

// A point of margin: scissor boxes are rounded to whole pixels.
Rect withMargin(const Rect& r) {
    return Rect(r.origin.x - 1, r.origin.y - 1, r.size.width + 2, r.size.height + 2);
}

// A clipping node's clip in the queue. Another that follows it is drawn with it when neither content comes
// near the other's stencil: each content is then tested against both stencils' bits and gives the pixels
// it gives against its own.
struct Clip : JoinableClip {
    StencilArea area;
    bool inverted = false;

    bool join(JoinableClip& next) override {
        auto* other = dynamic_cast<Clip*>(&next);
        if (!other || other->inverted != inverted) return false;
        StencilArea& a = area;
        const StencilArea& b = other->area;
        if (!a.known || !a.contentKnown || !b.known || !b.contentKnown) return false;
        auto near = [](bool any, const Rect& r, bool otherAny, const Rect& o) {
            return any && otherAny && withMargin(r).intersectsRect(withMargin(o));
        };
        if (near(a.anyContent, a.content, b.shapes, b.bounds) ||
            near(b.anyContent, b.content, a.shapes, a.bounds))
            return false;
        auto unite = [](bool* any, Rect* r, bool otherAny, const Rect& o) {
            if (!otherAny) return;
            *r = *any ? r->unionWithRect(o) : o;
            *any = true;
        };
        unite(&a.shapes, &a.bounds, b.shapes, b.bounds);
        unite(&a.anyContent, &a.content, b.anyContent, b.content);
        return true;
    }
};

// The screen's stencil is cleared when each frame begins; after that a layer's bit can only be 1 where a
// stencil of that layer drew since. Clearing just there gives the bits a whole clear gives.
struct ScreenStencil {
    enum State : uint8_t { Clean, Some, Anywhere };
    unsigned long long frame = 0;
    State state[8] = {};
    Rect rect[8];
    unsigned clears = 0;
};

ScreenStencil& screenStencil() {
    static auto* s = new ScreenStencil();
    return *s;
}

// Clears the layer's bit (its mask is set), as a whole clear would (limited by a scissor in force), and
// notes where the stencil may set it.
void clearLayerBit(unsigned fb, size_t depth, const StencilArea& area) {
    Renderer* renderer = Director::getInstance()->getRenderer();
    GLView* view = Director::getInstance()->getOpenGLView();
    const bool onScreen = view && fb == view->defaultFramebuffer();
    if (!onScreen) {
        glClear(GL_STENCIL_BUFFER_BIT);
        return;
    }
    ScreenStencil& s = screenStencil();
    if (s.frame != renderer->getFrameSerial()) {
        s = ScreenStencil();
        s.frame = renderer->getFrameSerial();
    }
    const bool scissorOn = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    const bool bounded = renderer->isDrawOnlyVisible();
    ScreenStencil::State& state = s.state[depth];
    Rect& rect = s.rect[depth];
    const Rect drawn = withMargin(area.bounds);
    // Bits left set elsewhere by an earlier stencil matter only where this one draws or its content is
    // tested: left as they are when neither comes near them.
    const bool apart = bounded && state == ScreenStencil::Some && area.known && area.contentKnown &&
                       !rect.intersectsRect(drawn) && !rect.intersectsRect(withMargin(area.content));
    if (!bounded || state == ScreenStencil::Anywhere) {
        glClear(GL_STENCIL_BUFFER_BIT);
        ++s.clears;
    } else if (state == ScreenStencil::Some && !apart) {
        GLView::ScissorState saved = view->beginNestedScissor(rect);
        glClear(GL_STENCIL_BUFFER_BIT);
        view->endNestedScissor(saved);
        ++s.clears;
    }
    if (!area.known) {
        state = ScreenStencil::Anywhere;
    } else if (apart || (scissorOn && state != ScreenStencil::Clean)) {
        // Bits set before stay (not cleared, or outside the scissor the clear was limited by): the area
        // grows.
        if (state == ScreenStencil::Some) rect = rect.unionWithRect(drawn);
    } else {
        state = ScreenStencil::Some;
        rect = drawn;
    }
}

void beforeStencil(bool inverted, const StencilArea& area) {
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
    clearLayerBit(fb, depth, area);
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

unsigned ClippingNode::getScreenStencilClears() {
    const ScreenStencil& s = screenStencil();
    return s.frame == Director::getInstance()->getRenderer()->getFrameSerial() ? s.clears : 0;
}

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
    auto clip = std::make_shared<Clip>();
    clip->inverted = _inverted;
    renderer->addCallback([clip] { beforeStencil(clip->inverted, clip->area); }, first, ClipEffect::Opens,
                          true, clip);
    StencilArea& area = clip->area;
    const size_t firstVertex = renderer->queuedVertexCount(), steps = renderer->queuedStepCount();

    renderer->pushGroup(0);
    renderer->pushKeepAll(); // the stencil's shapes count however they are coloured
    if (_stencil) {
        bool alphaTest = _alphaThreshold < 1;
        if (alphaTest) {
            // Shared by clipping nodes, so that their stencils' shapes can go in one draw call.
            if (!_alphaTestState) {
                _alphaTestState = GLProgramState::getOrCreateWithGLProgramName(
                    GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV);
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
    // Shapes only (no step that may draw by itself): their bounds are where the stencil can be set.
    area.known = renderer->queuedStepCount() == steps;
    area.shapes = renderer->boundsSince(firstVertex, &area.bounds);
    if (!area.shapes) area.bounds = Rect::ZERO;
    renderer->popGroup();
    renderer->addCallback(afterStencil, 0, ClipEffect::None, true);

    renderer->pushGroup(0);
    const size_t contentVertex = renderer->queuedVertexCount(), contentSteps = renderer->queuedStepCount();
    sortAllChildren();
    size_t i = 0;
    const auto& kids = _children.data();
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i)
        kids[i]->visit(renderer, _modelViewTransform, flags);
    draw(renderer, _modelViewTransform, flags);
    for (; i < kids.size(); ++i)
        kids[i]->visit(renderer, _modelViewTransform, flags);
    area.contentKnown = renderer->queuedStepCount() == contentSteps;
    area.anyContent = renderer->boundsSince(contentVertex, &area.content);
    if (!area.anyContent) area.content = Rect::ZERO;
    renderer->popGroup();

    renderer->addCallback(afterVisit, last, ClipEffect::Closes, true);
    renderer->popGroup();
    director->popMatrix(MatrixStackType::ModelView);
}

} // namespace engine
