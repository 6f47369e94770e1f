#pragma once

#include "pages/KeypadDispatchCenter.h"

#include "engine/scene/Scene.h"

#include <functional>

// Page base: background, content and UI sub-layers at z orders 0, 50 and 100, and an optional back-key
// handler. Registered with the back-key dispatcher while on the stage.
class CFLayer : public engine::Layer, public KeypadDelegate {
public:
    static constexpr int kBgZOrder = 0, kContentZOrder = 50, kUIZOrder = 100;

    bool init() override;
    void onEnter() override;
    void onExit() override;

    // Calls the handler set with setBackFunc; false without one.
    bool onBackKeyDown() override;
    virtual void setBackFunc(const std::function<bool()>& handler) { _backFunc = handler; }

    void addToBgLayer(engine::Node* node, int zOrder = 0, int tag = engine::Node::INVALID_TAG);
    void addToContentLayer(engine::Node* node, int zOrder = 0, int tag = engine::Node::INVALID_TAG);
    void addToUILayer(engine::Node* node, int zOrder = 0, int tag = engine::Node::INVALID_TAG);
    engine::Layer* getBgLayer() const { return _bgLayer; }
    engine::Layer* getContentLayer() const { return _contentLayer; }
    engine::Layer* getUILayer() const { return _uiLayer; }

    // The node and every ancestor are visible.
    bool isNodeVisiable(engine::Node* node) const;

protected:
    CFLayer() = default;

    engine::Layer* _bgLayer = nullptr;
    engine::Layer* _contentLayer = nullptr;
    engine::Layer* _uiLayer = nullptr;
    std::function<bool()> _backFunc;
};
