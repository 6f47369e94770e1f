#pragma once

#include <string>

namespace engine {
class Node;
}

// The data a tool hands to its logic; filled from the tool table's columns of the same names.
struct ToolBean {
    engine::Node* node = nullptr; // the node the logic operates on (the scene's model); not owned
    std::string boneName;
    std::string brushPath;
    std::string targetPath;
    std::string particle;
    std::string soundLoop;
    std::string soundClick;
    std::string targetSort;
};
