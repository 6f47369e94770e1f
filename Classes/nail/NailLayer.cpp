/*
 * Sets up the nail page and supplies its two kinds of choices: icon grids and tool trays. The init
 * variants all end in afterInit, so the model hooks run only once the page base has succeeded.
 * Grid icons come from the cache or are loaded on first request, then go to the adapter, which
 * must be set before changeGridData is called. Tool tables are read row by row into Tool objects;
 * one overload returns them loose, the other puts them in a tray, registers them and reports them
 * to toolAdded.
 */
#include "nail/NailLayer.h"

#include "AppFramework/ScreenFit.h"
#include "Component/runtimeLibs/tool_core/Tool.h"
#include "Component/runtimeLibs/tool_core/ToolManager.h"
#include "Component/runtimeLibs/tool_core/ToolPageControl.h"
#include "depends/module/makeup/ToolTable.h"
#include "utils/CSVParse.h"
#include "utils/StringHelper.h"
#include "widgets/IRCAdapter.h"

#include "engine/base/Log.h"

#include <cstdlib>
#include <vector>

using engine::LogLevel;
using engine::logMessage;

namespace {

constexpr const char* kTag = "NailLayer";
constexpr const char* kSourcePath = "jni/../../../Classes/depends/module/makeup/NailLayer";

// "{x,y}" as a point; anything else gives (0, 0).
engine::Vec2 braceToPoint(const std::string& cell) {
    // "{12,30.5}" splits into "12" and "30.5" and becomes (12, 30.5). atof reads a part that is
    // not a number as 0.
    std::vector<std::string> parts;
    StringHelper::splitWithForm(cell, parts);
    if (parts.size() < 2) return {0, 0};
    return {static_cast<float>(std::atof(parts[0].c_str())), static_cast<float>(std::atof(parts[1].c_str()))};
}

} // namespace

NailLayer::~NailLayer() = default;

bool NailLayer::afterInit(bool ok) {
    // The hooks run in this order, model first and replacement second, and neither runs on a page
    // whose base failed.
    if (!ok) return false;
    initModel();
    replaceModel();
    return true;
}

bool NailLayer::initWithNoFile() {
    return afterInit(StudioLayer::initWithCSBFile(""));
}

bool NailLayer::initWithFile(const std::string& file) {
    return afterInit(StudioLayer::initWithFile(file));
}

bool NailLayer::initWithCSBFile(const std::string& file) {
    return afterInit(StudioLayer::initWithCSBFile(file));
}

void NailLayer::setLastBeganTool(Tool* tool) {
    // The member is a RefPtr, so the tool stays alive until another one is set or the tray page
    // changes.
    _lastBeganTool = tool;
}

void NailLayer::setAdapter(IAPAdapter* adapter) {
    _adapter = adapter;
}

void NailLayer::clickCallback(engine::Ref*, TouchType) {}

void NailLayer::pageChange(long) {
    _lastBeganTool = nullptr;
    hideGrid();
}

std::string NailLayer::getNailRootPath() {
    return kNailRootPath;
}

std::string NailLayer::getIconPath(const std::string& type) {
    // "ring" gives "res-normal/content/Nail/ring/icon". The root comes from a virtual method, so a
    // subclass that overrides it moves the icons of all types at once.
    return getNailRootPath() + "/" + type + "/icon";
}

engine::Vector<engine::Node*> NailLayer::getIconData(const std::string& type) {
    return isIconLoaded(type) ? getIconDataInMap(type) : loadIconData(type);
}

engine::Vector<engine::Node*> NailLayer::getIconDataInMap(const std::string& type) {
    return _iconCache.get(type);
}

bool NailLayer::isIconLoaded(const std::string& type) {
    return _iconCache.isLoaded(type);
}

engine::Vector<engine::Node*> NailLayer::loadIconData(const std::string& type) {
    return _iconCache.load(type, getIconPath(type), 1.0f);
}

void NailLayer::changeGridData(const std::string& type) {
    if (type.empty()) return;
    // Fetched before the adapter check, so the type's icons are requested even when no adapter is
    // set.
    engine::Vector<engine::Node*> icons = getIconData(type);
    if (!_adapter) {
        engine::assertFailed("数据适配器Apdapter未初始化", kSourcePath, "changeGridData", __LINE__);
        return;
    }
    // The two-tap purchase counts taps within one type only.
    if (auto* irc = dynamic_cast<IRCAdapter*>(_adapter.get()); irc && irc->getType() != type)
        irc->setLastSelected(0);
    _adapter->setData(icons, type, 1);
}

// The tool table

engine::Vector<Tool*> NailLayer::loadTools(const std::string& table) {
    engine::Vector<Tool*> tools;
    CSVParse* csv = CSVParse::create(table.c_str(), false);
    if (!csv) {
        logMessage(LogLevel::Warn, kTag, "Tool table not readable: %s", table.c_str());
        return tools;
    }
    // The header ends at the first empty name. A column after such a gap is not copied into the
    // config data, though cell can still look it up by name.
    std::vector<std::string> columns;
    for (unsigned col = 0;; ++col) {
        const char* name = csv->getData(0, col);
        if (!name || !*name) break;
        columns.emplace_back(name);
    }
    for (unsigned row = 1; row < csv->getRows(); ++row) {
        // A missing column or cell reads as an empty string, so a table may leave columns out; a
        // number read from it by atoi is then 0.
        auto cell = [&](const char* name) -> std::string {
            if (csv->findColsData(0, name) < 0) return "";
            const char* text = csv->getDatas(row, name);
            return text ? text : "";
        };
        Tool* tool = Tool::create(cell("defaultImg"), cell("selectImg"), cell("useImg"));
        // A row that yields no tool is logged and skipped, and the rows after it still load.
        if (!tool) {
            logMessage(LogLevel::Warn, kTag, "Tool row %u has no image", row);
            continue;
        }
        tool->setToolTag(cell("tag"));
        tool->setDragPoint(braceToPoint(cell("dragPoint")));
        tool->setResponsePoint(braceToPoint(cell("responsePoint")));
        tool->setActionPoint(braceToPoint(cell("actionPoint")));
        // This position alone goes through the screen-fit conversion; the other points are set
        // just as the table gives them.
        tool->setPosition(appFramework::CFVec2(braceToPoint(cell("toolPosition")), false, false));
        tool->setPositionAfterAnimation(braceToPoint(cell("toolTartetPosition")));
        setToolEffects(tool, cell);
        // Every named column is also kept as text, including those without a setter of their own.
        for (const std::string& column : columns)
            tool->insertConfigData(column, cell(column.c_str()));
        // The bean gets the model node as it is now, so setModelNode has to come before the tools
        // are loaded.
        ToolBean bean = toolBeanOf(cell, _modelNode);
        tool->setLogicData(bean);
        tool->setToolPageIndex(std::atoi(cell("page").c_str()));
        tools.pushBack(tool);
    }
    return tools;
}

ToolPageControl* NailLayer::loadTools(const std::string& table, float trayHeight, float marginBottom) {
    ToolPageControl* tray = ToolPageControl::create(trayHeight);
    tray->setMarginBottom(marginBottom);
    // The callback captures this page, so the tray must not outlive it.
    tray->setPageChaneCallback([this](int page) { pageChange(page); });
    auto* manager = ToolManager::getInstance();
    for (Tool* tool : loadTools(table)) {
        // Table pages count from 1 and tray pages from 0: a tool with page 2 goes to tray page 1.
        // toolAdded comes last, when the tool is already in the tray and registered.
        tray->addTool(tool, tool->getToolPageIndex() - 1);
        manager->registerTool(tool);
        toolAdded(tool);
    }
    return tray;
}
