#pragma once

#include "engine/base/RefPtr.h"

#include <string>

namespace engine {
class GLView;
class Node;
} // namespace engine

namespace host {

// What the host shows while a full-screen advertisement or a reward video covers the game (the game's
// frames are stopped then): a plain dark card that says so, over the whole frame, in the game's language.
class AdCard {
public:
    AdCard();
    ~AdCard();
    // Draws the card into the view's screen framebuffer (the caller shows or reads the frame).
    void draw(engine::GLView* view);

private:
    void build(engine::GLView* view, const std::string& language);

    engine::RefPtr<engine::Node> _root;
    bool _built = false;
    std::string _language; // the one the card was built in
};

} // namespace host
