#pragma once

// The salon tool table: one row per tool with its images, effect and logic names, bean cells, points, page
// and the extra columns (from index 20 up to the first empty header) kept in the tool's config map. Both
// the make-up and the spa pages read their tools through it; the nail salon's own reader shares the row
// helpers.

#include <functional>
#include <string>

namespace engine {
class Node;
}

class Tool;
class ToolPageControl;
struct ToolBean;

struct ToolTableOptions {
    float trayHeight = 0;
    float marginBottom = 0;
    engine::Node* model = nullptr;        // the node every tool's logic operates on
    bool readIconAndTargetSort = true;    // the spa's table has neither "toolIconFle" nor "targetSort"
    std::function<void(int)> pageChange;  // the tray's page-change callback
    std::function<void(Tool*)> toolAdded; // called after each tool is registered with the tool manager
    const char* logTag = "ToolTable";
};

// A new tray holding the table's tools, each registered with the tool manager; a table that cannot be read
// gives an empty tray (logged).
ToolPageControl* readToolTable(const std::string& path, const ToolTableOptions& options);

// One row's cell by column name ("" for a missing column or cell).
using ToolRowCell = std::function<std::string(const char*)>;

// Gives the tool its five effect states and its logic, registered with the tool manager, from its row.
void setToolEffects(Tool* tool, const ToolRowCell& cell);

// The row's logic data for a tool acting on `model` (all but the target sort).
ToolBean toolBeanOf(const ToolRowCell& cell, engine::Node* model);
