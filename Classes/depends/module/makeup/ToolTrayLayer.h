#pragma once

// The page base of the salons whose tools stand in a paged tray read from a tool table (the make-up and the
// spa): the set-up order (page, model, then the subclass's own part), the face model, the tray and the page
// on screen, and the tool manager's callbacks routed to hooks the subclass fills in.

#include "Component/runtimeLibs/tool_core/ToolManager.h"
#include "pages/StudioLayer.h"

#include <string>

namespace engine {
class Armature;
} // namespace engine

class Tool;
class ToolPageControl;

// The tool manager's six callbacks go to the page's hooks of those names.
template <class Page> void routeToolCallbacks(Page* page) {
    auto* manager = ToolManager::getInstance();
    manager->setToolBeginCallback([page](Tool* t) { page->toolBegin(t); });
    manager->setToolMoveCallback([page](Tool* t) { page->toolMove(t); });
    manager->setToolEndCallback([page](Tool* t) { page->toolEnd(t); });
    manager->setToolClickCallback([page](Tool* t) { page->toolClick(t); });
    manager->setTouchToolCallback([page](Tool* t) { return page->touchTool(t); });
    manager->setToolNotUseCallback([page](Tool* t) { page->toolCanNotUse(t); });
}

class ToolTrayLayer : public StudioLayer {
public:
    bool initWithFile(const std::string& file) override;
    bool initWithCSBFile(const std::string& file) override;

    virtual void initModel() = 0;
    virtual void replaceModel() = 0;
    virtual void toolAdded(Tool* tool);
    // True when the tool may be used; by default every tool may.
    virtual bool touchTool(Tool* tool);
    virtual void toolCanNotUse(Tool* tool);
    // A tool that may not be used is let go at once.
    virtual void toolBegin(Tool* tool);
    virtual void toolMove(Tool* tool);
    virtual void toolEnd(Tool* tool);
    virtual void toolClick(Tool* tool);
    // The tray's page-change callback; pages count from 1.
    virtual void pageChange(long page);

    // The tool manager's callbacks go to this page's hooks.
    void onEnter() override;
    void onEnterTransitionDidFinish() override {}
    void onExitTransitionDidStart() override {}
    bool onBackKeyDown() override { return true; }

    engine::Armature* getModel() const { return _model; }
    ToolPageControl* getToolPageControl() const { return _toolPageControl; }
    int getCurPageIndex() const { return _curPageIndex; }

protected:
    ToolTrayLayer() = default;
    // After a page base that succeeded: initModel, replaceModel, then modelReady.
    bool afterInit(bool ok);
    // The subclass's set-up once the model stands.
    virtual void modelReady() {}
    // The armature `name` of `file` (its data read afresh) becomes the model; none when it cannot be made.
    engine::Armature* loadModel(const char* file, const char* name);
    // A new tray from the tool table, each tool registered and told to toolAdded, its page changes told to
    // pageChange; the tray's page becomes the page on screen.
    ToolPageControl* readTray(const std::string& path, float trayHeight, float marginBottom,
                              bool readIconAndTargetSort, const char* logTag);

    engine::Armature* _model = nullptr;
    ToolPageControl* _toolPageControl = nullptr;
    int _curPageIndex = 0;
};
