#pragma once

// The spa's module page: the model of the skater's face and hair, the paged tool tray read from a tool
// table, the page on screen, the logic events routed to hooks, and the bone operations the spa changes the
// model with (show, hide, fade and re-skin a bone).

#include "depends/module/makeup/ToolTrayLayer.h"

#include "engine/base/RefPtr.h"
#include "engine/events/EventListener.h"

#include <string>

namespace engine {
class EventCustom;
class EventListenerCustom;
class Node;
} // namespace engine

class SpaLayer : public ToolTrayLayer {
public:
    ~SpaLayer() override;

    bool initWithNoFile();

    virtual void preHideModel() = 0;
    virtual void logicDone(engine::EventCustom* event);
    virtual void logicBegin(engine::EventCustom* event);
    virtual void logicMove(engine::EventCustom* event);
    // The tools of the page left forget their results.
    void pageChange(long page) override;

    ToolPageControl* loadTools(const std::string& path, float trayHeight, float marginBottom);

    // False only for a bone whose display is missing or fully transparent.
    bool isBoneShow(const std::string& bone) const;
    void changeBoneSkin(const std::string& bone, const std::string& imagePath);
    void hideBone(const std::string& bone);
    void showBone(const std::string& bone);
    void fadeBoneSkinOut(const std::string& bone, float seconds);
    void fadeBoneSkinIn(const std::string& bone, float seconds);

protected:
    SpaLayer() = default;
    // The model's hidden bones, then the logic events' listeners.
    void modelReady() override;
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
};
