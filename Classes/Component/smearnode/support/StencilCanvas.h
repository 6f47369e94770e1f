#pragma once

#include "Component/smearnode/support/GLProgramUtility.h"

#include "engine/base/RefPtr.h"
#include "engine/scene/Sprite.h"

// What both clipping canvases add to their base canvas (SmearNode or SmearBone): a stencil picture at the
// canvas's middle, an alpha threshold and inversion, bound on the brush for the clipping program.
template <class Base> class StencilCanvas : public Base {
public:
    virtual void setStencil(engine::Sprite* stencil) {
        if (!stencil || !stencil->getTexture() || stencil->getTexture() == _stencil->getTexture()) return;
        _stencil->setTexture(stencil->getTexture());
        engine::Size canvas = this->getCanvaSize();
        _stencil->setPosition(canvas.width / 2, canvas.height / 2);
        bindStencilTexture();
    }
    virtual void setAlphaThreshold(float threshold) {
        _alphaThreshold = threshold;
        GLProgramUtility::bindUniformFloat(this->_brush, "f_alpha_threshold", threshold);
    }
    virtual void setInverted(bool inverted) {
        _inverted = inverted;
        GLProgramUtility::bindUniformInt(this->_brush, "b_stencil_inverted", inverted ? 1 : 0);
    }
    virtual bool isInverted() const { return _inverted; }

    void initShader() override {
        this->installProgram(smearShaders::kSmearClippingShaderName, smearShaders::smearClipping_frag);
    }
    // "v_texCoord_target" as on every canvas, then the brush's upper-left corner in the stencil's pixels,
    // counted from its top.
    void bindPaintPosition(const engine::Vec2& p) override {
        Base::bindPaintPosition(p);
        const engine::Vec2& s = _stencil->getPosition();
        const engine::Size& ss = _stencil->getContentSize();
        const engine::Size& bs = this->_brush->getContentSize();
        engine::Vec2 corner(p.x - s.x + ss.width / 2 - bs.width / 2,
                            ss.height - (p.y - s.y + ss.height / 2 + bs.height / 2));
        GLProgramUtility::bindUniformVec2(this->_brush, "v_texCoord_stencil", corner);
    }
    void onEnter() override { Base::onEnter(); }
    void onExit() override { Base::onExit(); }

    void bindStencilTexture() {
        const engine::Size& size = _stencil->getContentSize();
        GLProgramUtility::bindUniformVec2(this->_brush, "v_texSize_stencil",
                                          engine::Vec2(size.width, size.height));
        if (_stencil->getTexture())
            GLProgramUtility::bindUniformTexture(this->_brush, "s_texture_stencil", _stencil->getTexture());
    }
    engine::Sprite* getStencil() const { return _stencil.get(); }
    float getAlphaThreshold() const { return _alphaThreshold; }

protected:
    StencilCanvas() : _stencil(engine::Sprite::create()) {}
    // The steps after the base canvas's init: stencil, not inverted, threshold 0, premultiplied display.
    void initStencil(engine::Sprite* stencil) {
        setStencil(stencil);
        setInverted(false);
        setAlphaThreshold(0);
        this->_sprite->setBlendFunc(engine::BlendFunc::ALPHA_PREMULTIPLIED);
    }

    bool _inverted = false;
    engine::RefPtr<engine::Sprite> _stencil;
    float _alphaThreshold = 0;
};
