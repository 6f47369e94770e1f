/*
 * Runs a spa page on top of the tool tray: it listens for the tools' logic events, clears the
 * results of a page being left, and shows, hides or fades bones of the model. Visibility is kept
 * in the opacity of a bone's display node, which is what the show, hide and fade methods change
 * and isBoneShow reads. Fades enter the display node by hand before the action starts and exit it
 * when the action ends.
 */
#include "depends/module/spa/SpaLayer.h"

#include "Component/helper/AppHelper.h"
#include "Component/runtimeLibs/tool_core/Tool.h"
#include "Component/runtimeLibs/tool_core/ToolManager.h"
#include "Component/runtimeLibs/tool_core/ToolPageControl.h"
#include "Component/runtimeLibs/tool_effect/OperateLogic.h"
#include "Component/smearnode/SmearBone.h"

#include "engine/actions/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Sprite.h"

namespace {

constexpr const char* kTag = "SpaLayer";
constexpr const char* kNoModel = "模特未初始化...";

} // namespace

// The listeners capture this page, so they are removed before it goes away. They are null if
// modelReady never ran.
SpaLayer::~SpaLayer() {
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    for (engine::EventListenerCustom* listener :
         {_logicDoneListener.get(), _logicBeginListener.get(), _logicMoveListener.get()})
        if (listener) dispatcher->removeEventListener(listener);
}

// Meant to run once per page, since the destructor removes just the listeners held in the three
// fields.
void SpaLayer::modelReady() {
    preHideModel();
    auto* dispatcher = getEventDispatcher();
    _logicDoneListener =
        dispatcher->addCustomEventListener("logic_done", [this](engine::EventCustom* e) { logicDone(e); });
    _logicBeginListener =
        dispatcher->addCustomEventListener("logic_begin", [this](engine::EventCustom* e) { logicBegin(e); });
    _logicMoveListener =
        dispatcher->addCustomEventListener("logic_move", [this](engine::EventCustom* e) { logicMove(e); });
}

bool SpaLayer::initWithNoFile() {
    return afterInit(CFLayer::init());
}

// The tray is returned without being stored in _toolPageControl; pageChange clears results only
// while that field is set.
ToolPageControl* SpaLayer::loadTools(const std::string& path, float trayHeight, float marginBottom) {
    // The spa's table has neither icons nor target sorts.
    return readTray(path, trayHeight, marginBottom, false, kTag);
}

// Hooks

void SpaLayer::logicDone(engine::EventCustom*) {}
void SpaLayer::logicBegin(engine::EventCustom*) {}
void SpaLayer::logicMove(engine::EventCustom*) {}

void SpaLayer::pageChange(long page) {
    // A report of the page already on screen changes nothing, so its tools keep their results.
    if (page == _curPageIndex) return;
    // Pages count from 1 but the tray's list from 0: leaving page 3 looks at index 2. A current
    // page of 0 gives -1 and is skipped below.
    const int leaving = _curPageIndex - 1;
    if (_toolPageControl && leaving >= 0 && leaving < _toolPageControl->getPageCount()) {
        for (engine::Node* child : _toolPageControl->getPages().at(leaving)->getChildren()) {
            // A page may hold children other than tools; the cast passes over them.
            auto* tool = dynamic_cast<Tool*>(child);
            if (tool && tool->getLogic()) tool->getLogic()->clearResults();
        }
    }
    _curPageIndex = static_cast<int>(page);
}

// Bones

engine::Node* SpaLayer::displayOf(const std::string& bone) const {
    engine::Bone* b = _model ? _model->getBone(bone) : nullptr;
    return b ? b->getDisplayRenderNode() : nullptr;
}

bool SpaLayer::isBoneShow(const std::string& bone) const {
    engine::Bone* b = _model ? _model->getBone(bone) : nullptr;
    // A bone the model lacks counts as shown, whereas an existing bone without a display counts as
    // hidden. Callers that need the node must still check displayOf.
    if (!b) return true;
    engine::Node* display = b->getDisplayRenderNode();
    return display && display->getOpacity() != 0;
}

void SpaLayer::changeBoneSkin(const std::string& bone, const std::string& imagePath) {
    if (!_model) {
        engine::logMessage(engine::LogLevel::Warn, kTag, kNoModel);
        return;
    }
    // An unknown bone is ignored silently; only a missing model is logged.
    if (!_model->getBone(bone)) return;
    AppHelper::changeBoneSkin(_model, bone, imagePath);
}

void SpaLayer::hideBone(const std::string& bone) {
    if (!_model) {
        engine::logMessage(engine::LogLevel::Warn, kTag, kNoModel);
        return;
    }
    if (engine::Node* display = displayOf(bone)) display->setOpacity(0);
}

void SpaLayer::showBone(const std::string& bone) {
    if (!_model) {
        engine::logMessage(engine::LogLevel::Warn, kTag, kNoModel);
        return;
    }
    if (engine::Node* display = displayOf(bone)) display->setOpacity(255);
}

void SpaLayer::enterDisplay(engine::Node* display) {
    // The running check keeps a display that has already been entered from being entered twice,
    // for instance when one fade replaces another.
    if (display && !display->isRunning()) display->onEnter();
}

void SpaLayer::exitDisplay(engine::Node* display) {
    if (display && display->isRunning()) display->onExit();
}

void SpaLayer::fadeBoneSkinOut(const std::string& bone, float seconds) {
    // A bone already at opacity 0 is left alone, so a repeated fade-out starts no new action.
    if (!_model || !isBoneShow(bone)) return;
    engine::Node* display = displayOf(bone);
    if (!display) return;
    // A smear canvas fades through its inner sprite, because its painted content must also be
    // cleared at the end; other displays fade directly.
    if (auto* canvas = dynamic_cast<SmearBone*>(display)) {
        engine::Sprite* sprite = canvas->getSprite();
        if (!sprite) return;
        enterDisplay(canvas);
        sprite->runAction(engine::Sequence::create(
            engine::Spawn::create(engine::FadeOut::create(seconds), engine::TintTo::create(seconds, 0, 0, 0)),
            engine::CallFunc::create([canvas, sprite] {
                // Empty and hidden, with its picture restored for the next paint.
                canvas->clearSelf();
                // The fade leaves the sprite transparent and black, so both are undone here or
                // later painting would stay invisible.
                sprite->setOpacity(255);
                sprite->setColor(engine::Color3B::WHITE);
                // The canvas itself now carries the hidden state, which is where isBoneShow looks
                // for it.
                canvas->setOpacity(0);
                exitDisplay(canvas);
            })));
        return;
    }
    // Stopping an earlier fade also discards its closing exitDisplay step, which would otherwise
    // take the display out in the middle of this one.
    display->stopAllActions();
    enterDisplay(display);
    display->runAction(engine::Sequence::create(
        engine::FadeOut::create(seconds), engine::CallFunc::create([display] { exitDisplay(display); })));
}

void SpaLayer::fadeBoneSkinIn(const std::string& bone, float seconds) {
    if (!_model) return;
    engine::Node* display = displayOf(bone);
    // Smear canvases are skipped: one that was faded out stays at opacity 0 here, and showBone can
    // set it back to 255.
    if (!display || dynamic_cast<SmearBone*>(display)) return;
    display->stopAllActions();
    // The stopped fade may have left the display running, in which case this does nothing and the
    // new action simply takes over.
    enterDisplay(display);
    display->runAction(engine::Sequence::create(
        engine::FadeIn::create(seconds), engine::CallFunc::create([display] { exitDisplay(display); })));
}
