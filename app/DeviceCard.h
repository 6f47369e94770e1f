#pragma once

#include "engine/base/RefPtr.h"

#include <string>

namespace engine {
class GLView;
class Node;
} // namespace engine

namespace host {

// What the Java part shows a phone user over the game, drawn by the host on top of the game's frame: a
// dialog, page or sheet as a light card with its title and text in the middle of a dimmed screen, a toast
// as a dark strip with its text near the bottom.
class DeviceCard {
public:
    // Parses what the Java part answers for the card on screen: "modal" or "toast", a line break, the
    // title, a line break, the text. False for "" (no card) or anything else.
    static bool parse(const std::string& shown, bool& modal, std::string& title, std::string& text);

    DeviceCard();
    ~DeviceCard();
    // Draws the card over what the view's screen framebuffer holds (nothing is cleared); the card is built
    // again only when what is shown changes.
    void draw(engine::GLView* view, const std::string& shown);

private:
    void build(engine::GLView* view, bool modal, const std::string& title, const std::string& text);

    engine::RefPtr<engine::Node> _root;
    std::string _built;
};

} // namespace host
