#pragma once

#include "Component/smearnode/SmearBone.h"
#include "Component/smearnode/support/StencilCanvas.h"

// A bone canvas whose stamps land only where a stencil picture's alpha is above a threshold (or, inverted,
// only where it is not). Its brush is empty until setPaint.
class SmearClippingBone : public StencilCanvas<SmearBone> {
public:
    static SmearClippingBone* create(engine::Bone* bone, engine::Sprite* target, engine::Sprite* stencil);
    static SmearClippingBone* create(engine::Bone* bone, const std::string& targetPath,
                                     const std::string& stencilPath);
    ~SmearClippingBone() override;

    virtual bool initWithStencil(engine::Bone* bone, engine::Sprite* target, engine::Sprite* stencil);

protected:
    SmearClippingBone() = default;
};
