#pragma once

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Node.h"

// Registers a one-by-one touch listener for the node at scene-graph priority whose four phases call the
// node's member functions (through their virtual slots). None when the node has no dispatcher.
template <class T>
engine::EventListenerTouchOneByOne* listenTouches(T* node, bool swallow,
                                                  bool (T::*began)(engine::Touch*, engine::Event*),
                                                  void (T::*moved)(engine::Touch*, engine::Event*),
                                                  void (T::*ended)(engine::Touch*, engine::Event*),
                                                  void (T::*cancelled)(engine::Touch*, engine::Event*)) {
    engine::EventDispatcher* dispatcher = node->getEventDispatcher();
    if (!dispatcher) return nullptr;
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(swallow);
    listener->onTouchBegan = [node, began](engine::Touch* t, engine::Event* e) {
        return (node->*began)(t, e);
    };
    listener->onTouchMoved = [node, moved](engine::Touch* t, engine::Event* e) { (node->*moved)(t, e); };
    listener->onTouchEnded = [node, ended](engine::Touch* t, engine::Event* e) { (node->*ended)(t, e); };
    listener->onTouchCancelled = [node, cancelled](engine::Touch* t, engine::Event* e) {
        (node->*cancelled)(t, e);
    };
    dispatcher->addEventListenerWithSceneGraphPriority(listener, node);
    return listener;
}
