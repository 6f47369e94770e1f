#pragma once

#include "Component/smearnode/SmearNode.h"
#include "Component/smearnode/support/StencilCanvas.h"

// A canvas whose stamps land only where a stencil picture's alpha is above a threshold (or, inverted, only
// where it is not). Its brush is empty until setPaint.
class SmearClipping : public StencilCanvas<SmearNode> {
public:
    static SmearClipping* create(engine::Sprite* target, engine::Sprite* stencil);
    static SmearClipping* create(const std::string& targetPath, const std::string& stencilPath);
    ~SmearClipping() override;

    virtual bool initWithStencil(engine::Sprite* target, engine::Sprite* stencil);

protected:
    SmearClipping() = default;
};
