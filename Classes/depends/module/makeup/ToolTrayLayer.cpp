/*
 * Runs the common set-up of a tool-tray page and connects its tools to overridable hooks. The
 * model has to be loaded before a tray is read, because the tools receive the current model as the
 * node they work on. Tool events reach the hooks once the page has entered.
 */
#include "depends/module/makeup/ToolTrayLayer.h"

#include "Component/runtimeLibs/tool_core/Tool.h"
#include "Component/runtimeLibs/tool_core/ToolManager.h"
#include "Component/runtimeLibs/tool_core/ToolPageControl.h"
#include "depends/module/makeup/ToolTable.h"

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureData.h"

bool ToolTrayLayer::afterInit(bool ok) {
    if (!ok) return false;
    initModel();
    replaceModel();
    modelReady();
    return true;
}

engine::Armature* ToolTrayLayer::loadModel(const char* file, const char* name) {
    auto* data = engine::ArmatureDataManager::getInstance();
    // Dropping the file's data before adding it makes the load start afresh.
    data->removeArmatureFileInfo(file);
    data->addArmatureFileInfo(file);
    _model = engine::Armature::create(name);
    return _model;
}

bool ToolTrayLayer::initWithFile(const std::string& file) {
    return afterInit(StudioLayer::initWithFile(file));
}

bool ToolTrayLayer::initWithCSBFile(const std::string& file) {
    return afterInit(StudioLayer::initWithCSBFile(file));
}

void ToolTrayLayer::onEnter() {
    StudioLayer::onEnter();
    // The manager is shared between pages, so the callbacks are set again on every entry and a
    // returning page receives them once more.
    routeToolCallbacks(this);
}

ToolPageControl* ToolTrayLayer::readTray(const std::string& path, float trayHeight, float marginBottom,
                                         bool readIconAndTargetSort, const char* logTag) {
    ToolTableOptions options;
    options.trayHeight = trayHeight;
    options.marginBottom = marginBottom;
    options.model = _model;
    options.readIconAndTargetSort = readIconAndTargetSort;
    // The lambdas hold a bare pointer to the page, so the page must outlive their use.
    options.pageChange = [this](int page) { pageChange(page); };
    options.toolAdded = [this](Tool* tool) { toolAdded(tool); };
    options.logTag = logTag;
    ToolPageControl* tray = readToolTable(path, options);
    _curPageIndex = tray->getCurPageIndex();
    return tray;
}

void ToolTrayLayer::toolAdded(Tool*) {}
bool ToolTrayLayer::touchTool(Tool*) {
    return true;
}
void ToolTrayLayer::toolCanNotUse(Tool*) {}
void ToolTrayLayer::toolMove(Tool*) {}
void ToolTrayLayer::toolEnd(Tool*) {}
void ToolTrayLayer::toolClick(Tool*) {}
void ToolTrayLayer::pageChange(long) {}

void ToolTrayLayer::toolBegin(Tool* tool) {
    // An override that does not call this version has to do the touchTool check itself.
    if (!touchTool(tool)) ToolManager::getInstance()->toolExitUse();
}
