#pragma once

#include <string>

namespace engine {

class Node;
class Sprite;

// A diagnostic trace of what the player meets, on when the environment variable RINK_UI_TRACE is set to
// anything but "0" at start-up: every text a label draws (once each time it changes) and, for every
// finger that touches down, the nodes whose listeners take it. Lines at info level, tag "ui-trace":
//   text "Play" by Text "title" < Layer "btn_home_ui_cn"
//   touch 0 down at (320, 260) on Button "start_btn" < Layer "btn_home_ui_cn"; then Layer "bar"
//   touch 0 down at (320, 260) on nothing
bool uiTraceOn();

// Called by a sprite it draws while the trace is on: a label names its text when it differs from the one
// it named last.
void traceDrawnText(const Sprite* sprite);

// A node for the trace: its class and name, then its named ancestors up to three, nearest first.
std::string describeNode(const Node* node);

} // namespace engine
