#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {

class GLProgramState;

// Draws its children only where its stencil node draws (or, inverted, only where it does not), through the
// stencil buffer. With an alpha threshold below 1, stencil pixels whose alpha is not above the threshold do
// not count. Up to 8 clipping nodes nest. Inside a render texture without a stencil buffer one is attached.
class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);
    // How many times clipping nodes cleared the screen's stencil (whole or in part) in the last frame.
    static unsigned getScreenStencilClears();
    ~ClippingNode() override;
    bool init() override;
    virtual bool init(Node* stencil);

    Node* getStencil() const { return _stencil; }
    // The stencil may move or change after creation; it runs (actions, schedules) with the clipping node.
    void setStencil(Node* stencil);
    float getAlphaThreshold() const { return _alphaThreshold; }
    void setAlphaThreshold(float threshold) { _alphaThreshold = threshold; }
    bool isInverted() const { return _inverted; }
    void setInverted(bool inverted) { _inverted = inverted; }
    bool hasContent() const { return !_children.empty(); }

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    using Node::visit;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

protected:
    ClippingNode() = default;
    RefPtr<Node> _stencil;
    float _alphaThreshold = 1.0f;
    bool _inverted = false;
    RefPtr<GLProgramState> _alphaTestState;
};

} // namespace engine
