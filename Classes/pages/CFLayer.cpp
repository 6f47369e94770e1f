/*
 * Creates the stacked sub-layers of a page and routes the back key to it while it is on the stage.
 * The add helpers ignore a null node, and also a call made before init has created the sub-layers.
 */
#include "pages/CFLayer.h"

bool CFLayer::init() {
    if (!engine::Layer::init()) return false;
    _backFunc = nullptr;
    _bgLayer = engine::Layer::create();
    _contentLayer = engine::Layer::create();
    _uiLayer = engine::Layer::create();
    for (engine::Layer* layer : {_bgLayer, _contentLayer, _uiLayer})
        layer->setPosition(engine::Vec2::ZERO);
    addChild(_bgLayer, kBgZOrder);
    addChild(_contentLayer, kContentZOrder);
    addChild(_uiLayer, kUIZOrder);
    return true;
}

void CFLayer::onEnter() {
    // Done before the base call, so a page that registers during that call lands later in the list
    // and is asked for the back key first.
    KeypadDispatchCenter::getInstance()->addDelegate(this);
    engine::Layer::onEnter();
}

void CFLayer::onExit() {
    engine::Layer::onExit();
    KeypadDispatchCenter::getInstance()->removeDelegate(this);
}

bool CFLayer::onBackKeyDown() {
    if (_backFunc) return _backFunc();
    return false;
}

void CFLayer::addToBgLayer(engine::Node* node, int zOrder, int tag) {
    if (node && _bgLayer) _bgLayer->addChild(node, zOrder, tag);
}

void CFLayer::addToContentLayer(engine::Node* node, int zOrder, int tag) {
    if (node && _contentLayer) _contentLayer->addChild(node, zOrder, tag);
}

void CFLayer::addToUILayer(engine::Node* node, int zOrder, int tag) {
    if (node && _uiLayer) _uiLayer->addChild(node, zOrder, tag);
}

bool CFLayer::isNodeVisiable(engine::Node* node) const {
    // A null node skips the loop and counts as visible.
    for (engine::Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}
