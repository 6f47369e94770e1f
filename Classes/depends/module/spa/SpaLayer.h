#pragma once

// The spa's module page: the model of the skater's face and hair, the paged tool tray read from a tool
// table, the page on screen, the logic events routed to hooks, and the bone operations the spa changes the
// model with (show, hide, fade and re-skin a bone).

#include "engine/base/RefPtr.h"
#include "engine/events/EventListener.h"
#include "pages/StudioLayer.h"

#include <string>

namespace engine {
class Armature;
class EventCustom;
class EventListenerCustom;
class Node;
} // namespace engine

class Tool;
class ToolPageControl;

class SpaLayer : public StudioLayer {
public:
    ~SpaLayer() override;

    bool initWithNoFile();
    bool initWithFile(const std::string& file) override;
    bool initWithCSBFile(const std::string& file) override;

    virtual void initModel() = 0;
    virtual void replaceModel() = 0;
    virtual void preHideModel() = 0;
    virtual void toolAdded(Tool* tool);
    virtual bool touchTool(Tool* tool);
    virtual void toolCanNotUse(Tool* tool);
    virtual void toolBegin(Tool* tool);
    virtual void toolMove(Tool* tool);
    virtual void toolEnd(Tool* tool);
    virtual void logicDone(engine::EventCustom* event);
    virtual void logicBegin(engine::EventCustom* event);
    virtual void logicMove(engine::EventCustom* event);
    // The tray's page-change callback; pages count from 1.
    virtual void pageChange(long page);

    void onEnter() override;
    void onExit() override;
    void onEnterTransitionDidFinish() override {}
    void onExitTransitionDidStart() override {}
    bool onBackKeyDown() override { return true; }

    ToolPageControl* loadTools(const std::string& path, float trayHeight, float marginBottom);

    // False only for a bone whose display is missing or fully transparent.
    bool isBoneShow(const std::string& bone) const;
    void changeBoneSkin(const std::string& bone, const std::string& imagePath);
    void hideBone(const std::string& bone);
    void showBone(const std::string& bone);
    void fadeBoneSkinOut(const std::string& bone, float seconds);
    void fadeBoneSkinIn(const std::string& bone, float seconds);

    engine::Armature* getModel() const { return _model; }
    ToolPageControl* getToolPageControl() const { return _toolPageControl; }
    int getCurPageIndex() const { return _curPageIndex; }

protected:
    SpaLayer() = default;
    bool afterInit(bool ok);
    // The display of the model's bone, or null.
    engine::Node* displayOf(const std::string& bone) const;
    // A bone display is drawn by the armature, not by the running tree: its actions advance only after it
    // was entered, and it leaves again when they end.
    static void enterDisplay(engine::Node* display);
    static void exitDisplay(engine::Node* display);

    // Held, so that a dispatcher cleared before the page goes cannot leave them dangling.
    engine::RefPtr<engine::EventListenerCustom> _logicDoneListener;
    engine::RefPtr<engine::EventListenerCustom> _logicBeginListener;
    engine::RefPtr<engine::EventListenerCustom> _logicMoveListener;
    engine::Armature* _model = nullptr;
    ToolPageControl* _toolPageControl = nullptr;
    int _curPageIndex = 0;
};
