/*
 * Builds a page from a layout file and turns a click on a named button into a scene change. The
 * targets map, from button name to scene number, is stored by init and looked up in onButtonClick.
 */
#include "Component/controller/InterimScenes.h"

#include "AppFramework/Create.h"
#include "Component/controller/SceneEnter.h"

#include "engine/base/Log.h"

#include <new>

namespace {

constexpr const char* kTag = "scenes";

} // namespace

InterimScenePage* InterimScenePage::create(const std::string& layoutFile,
                                           const std::map<std::string, int>& targets, int number,
                                           const std::function<void()>& exitCallback) {
    return appFramework::autoreleased(new (std::nothrow) InterimScenePage(), [&](InterimScenePage* page) {
        return page->init(layoutFile, targets, number, exitCallback);
    });
}

bool InterimScenePage::init(const std::string& layoutFile, const std::map<std::string, int>& targets,
                            int number, const std::function<void()>& exitCallback) {
    if (!initWithCSBFile(layoutFile)) return false;
    // A layout without a root node is only logged; the page is still created.
    if (!_rootNode) engine::logMessage(engine::LogLevel::Warn, kTag, "no layout %s", layoutFile.c_str());
    _targets = targets;
    _number = number;
    // Only kept for getExitCallback; the page does not call it itself.
    _exitCallback = exitCallback;
    return true;
}

void InterimScenePage::onButtonClick(engine::Ref* sender, TouchType type) {
    if (type != TouchType::ENDED) return;
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (!node) return;
    auto it = _targets.find(node->getName());
    // Buttons whose name is not in the targets do nothing.
    if (it != _targets.end()) SceneEnter::getInstance()->enterScene(it->second, SceneEnter::ADS_3572);
}
