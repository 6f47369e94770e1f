#pragma once

#include <string>

class Tool;

// User data of the logic events ("logic_begin", "logic_move", "logic_done", ...). Built on the poster's
// stack and dispatched synchronously; listeners copy what they keep.
struct LogicData {
    Tool* tool = nullptr; // the tool whose logic posts the event; not owned
    std::string name;
};
