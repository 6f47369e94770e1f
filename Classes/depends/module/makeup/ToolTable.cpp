/*
 * Turns a CSV table into a tray of tools that are ready to use. Row 0 holds the headers and each
 * later row describes one tool, whose cells are found by header name; only the extra config
 * columns depend on their position. A tool gets its points, effects, config values and logic data,
 * and is then registered with the tool manager and reported to the caller.
 */
#include "depends/module/makeup/ToolTable.h"

#include "Component/runtimeLibs/tool_core/Tool.h"
#include "Component/runtimeLibs/tool_core/ToolManager.h"
#include "Component/runtimeLibs/tool_core/ToolPageControl.h"
#include "utils/CSVParse.h"

#include "engine/base/Log.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr unsigned kFirstConfigColumn = 20;

// "{x,y}" as a point; anything else gives (0, 0).
engine::Vec2 parsePoint(const std::string& cell) {
    float x = 0, y = 0;
    char close = 0;
    // All three conversions must succeed: "{12,-4.5}" gives (12, -4.5), while "{12,4" yields two
    // and falls through to (0, 0). Blanks around the numbers are accepted.
    if (std::sscanf(cell.c_str(), " {%f ,%f %c", &x, &y, &close) == 3 && close == '}') return {x, y};
    return {0, 0};
}

std::string cellOf(CSVParse* csv, unsigned row, const char* name) {
    // The header is checked first, so a table lacking an optional column reads as empty cells.
    if (csv->findColsData(0, name) < 0) return "";
    const char* cell = csv->getDatas(row, name);
    return cell ? cell : "";
}

// The page cell counted from 1; anything that is not a whole number gives the first page.
int pageOf(const std::string& cell) {
    char* end = nullptr;
    const long page = std::strtol(cell.c_str(), &end, 10);
    // Empty text, 0, negative numbers and anything above 1000 become page 1, which keeps the cast
    // in range and the caller's "page - 1" from going below 0.
    if (end == cell.c_str() || page < 1 || page > 1000) return 1;
    return static_cast<int>(page);
}

} // namespace

// Each name goes to the manager first, and the tool keeps what the manager hands back. A missing
// cell is passed on as an empty name.
void setToolEffects(Tool* tool, const ToolRowCell& cell) {
    auto* manager = ToolManager::getInstance();
    tool->setDefaultState(manager->addDefaultEffect(cell("defaultEffect")));
    tool->setBeforeState(manager->addBeforeEffect(cell("beforeEffect")));
    tool->setUsingState(manager->addUsingEffect(cell("usingEffect")));
    tool->setAfterState(manager->addAfterEffect(cell("afterEffect")));
    tool->setClickState(manager->addClickEffect(cell("clickEffect")));
    tool->setLogicCode(manager->addLogic(cell("logic")));
}

ToolBean toolBeanOf(const ToolRowCell& cell, engine::Node* model) {
    ToolBean bean;
    bean.node = model;
    bean.boneName = cell("boneName");
    bean.brushPath = cell("brushPath");
    bean.targetPath = cell("targetPath");
    bean.particle = cell("particle");
    bean.soundLoop = cell("soundLoop");
    bean.soundClick = cell("soundClick");
    return bean;
}

ToolPageControl* readToolTable(const std::string& path, const ToolTableOptions& options) {
    // The tray exists before the table is opened, so an unreadable file still gives the caller a
    // tray with its margin and page callback set.
    ToolPageControl* tray = ToolPageControl::create(options.trayHeight);
    tray->setMarginBottom(options.marginBottom);
    if (options.pageChange) tray->setPageChaneCallback(options.pageChange);
    CSVParse* csv = CSVParse::create(path.c_str(), false);
    if (!csv) {
        engine::logMessage(engine::LogLevel::Warn, options.logTag, "Tool table not readable: %s",
                           path.c_str());
        return tray;
    }
    std::vector<std::string> configNames;
    for (unsigned col = kFirstConfigColumn;; ++col) {
        const char* name = csv->getData(0, col);
        // A gap ends the list: with headers at 20 and 21, a blank at 22 and another at 23, only 20
        // and 21 are kept.
        if (!name || !*name) break;
        configNames.emplace_back(name);
    }
    auto* manager = ToolManager::getInstance();
    for (unsigned row = 1; row < csv->getRows(); ++row) {
        auto cell = [&](const char* name) { return cellOf(csv, row, name); };
        Tool* tool = Tool::create(cell("defaultImg"), cell("selectImg"), cell("useImg"));
        if (!tool) continue;
        tool->setToolTag(cell("tag"));
        if (options.readIconAndTargetSort) tool->setToolIconFile(cell("toolIconFle"));
        tool->setDragPoint(parsePoint(cell("dragPoint")));
        tool->setResponsePoint(parsePoint(cell("responsePoint")));
        tool->setActionPoint(parsePoint(cell("actionPoint")));
        setToolEffects(tool, cell);
        for (const std::string& key : configNames) {
            const char* value = csv->getDatas(row, key.c_str());
            // The key is stored even when its cell is missing, so all tools of a table carry the
            // same config keys.
            tool->insertConfigData(key, value ? value : "");
        }
        tray->addTool(tool, pageOf(cell("page")) - 1);
        ToolBean bean = toolBeanOf(cell, options.model);
        if (options.readIconAndTargetSort) bean.targetSort = cell("targetSort");
        tool->setLogicData(bean);
        manager->registerTool(tool);
        // Called last, so the hook sees a tool that is already configured, placed in the tray and
        // registered.
        if (options.toolAdded) options.toolAdded(tool);
    }
    return tray;
}
