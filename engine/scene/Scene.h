#pragma once

#include "engine/scene/Node.h"

namespace engine {

// Root of a running tree; sized to the visible area.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    // True for transition scenes, which manage the outgoing and incoming scenes themselves.
    virtual bool isTransition() const { return false; }
};

// Plain layer sized to the visible area.
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
};

} // namespace engine
