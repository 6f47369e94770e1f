#include "depends/module/spa/SpaLayer.h"

#include "Component/helper/AppHelper.h"
#include "Component/runtimeLibs/tool_core/Tool.h"
#include "Component/runtimeLibs/tool_core/ToolManager.h"
#include "Component/runtimeLibs/tool_core/ToolPageControl.h"
#include "Component/runtimeLibs/tool_effect/OperateLogic.h"
#include "Component/smearnode/SmearBone.h"
#include "depends/module/makeup/ToolTable.h"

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

SpaLayer::~SpaLayer() {
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    for (engine::EventListenerCustom* listener :
         {_logicDoneListener.get(), _logicBeginListener.get(), _logicMoveListener.get()})
        if (listener) dispatcher->removeEventListener(listener);
}

bool SpaLayer::afterInit(bool ok) {
    if (!ok) return false;
    initModel();
    replaceModel();
    preHideModel();
    auto* dispatcher = getEventDispatcher();
    _logicDoneListener =
        dispatcher->addCustomEventListener("logic_done", [this](engine::EventCustom* e) { logicDone(e); });
    _logicBeginListener =
        dispatcher->addCustomEventListener("logic_begin", [this](engine::EventCustom* e) { logicBegin(e); });
    _logicMoveListener =
        dispatcher->addCustomEventListener("logic_move", [this](engine::EventCustom* e) { logicMove(e); });
    return true;
}

bool SpaLayer::initWithNoFile() {
    return afterInit(CFLayer::init());
}

bool SpaLayer::initWithFile(const std::string& file) {
    return afterInit(StudioLayer::initWithFile(file));
}

bool SpaLayer::initWithCSBFile(const std::string& file) {
    return afterInit(StudioLayer::initWithCSBFile(file));
}

void SpaLayer::onEnter() {
    StudioLayer::onEnter();
    auto* manager = ToolManager::getInstance();
    manager->setToolBeginCallback([this](Tool* t) { toolBegin(t); });
    manager->setToolMoveCallback([this](Tool* t) { toolMove(t); });
    manager->setToolEndCallback([this](Tool* t) { toolEnd(t); });
    manager->setTouchToolCallback([this](Tool* t) { return touchTool(t); });
    manager->setToolNotUseCallback([this](Tool* t) { toolCanNotUse(t); });
}

void SpaLayer::onExit() {
    StudioLayer::onExit();
}

ToolPageControl* SpaLayer::loadTools(const std::string& path, float trayHeight, float marginBottom) {
    ToolTableOptions options;
    options.trayHeight = trayHeight;
    options.marginBottom = marginBottom;
    options.model = _model;
    options.readIconAndTargetSort = false;
    options.pageChange = [this](int page) { pageChange(page); };
    options.toolAdded = [this](Tool* tool) { toolAdded(tool); };
    options.logTag = kTag;
    ToolPageControl* tray = readToolTable(path, options);
    _curPageIndex = tray->getCurPageIndex();
    return tray;
}

// Hooks

void SpaLayer::toolAdded(Tool*) {}
bool SpaLayer::touchTool(Tool*) {
    return true;
}
void SpaLayer::toolCanNotUse(Tool*) {}
void SpaLayer::toolMove(Tool*) {}
void SpaLayer::toolEnd(Tool*) {}
void SpaLayer::logicDone(engine::EventCustom*) {}
void SpaLayer::logicBegin(engine::EventCustom*) {}
void SpaLayer::logicMove(engine::EventCustom*) {}

void SpaLayer::toolBegin(Tool* tool) {
    if (!touchTool(tool)) ToolManager::getInstance()->toolExitUse();
}

void SpaLayer::pageChange(long page) {
    if (page == _curPageIndex) return;
    const int leaving = _curPageIndex - 1;
    if (_toolPageControl && leaving >= 0 && leaving < _toolPageControl->getPageCount()) {
        for (engine::Node* child : _toolPageControl->getPages().at(leaving)->getChildren()) {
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
    if (!b) return true;
    engine::Node* display = b->getDisplayRenderNode();
    return display && display->getOpacity() != 0;
}

void SpaLayer::changeBoneSkin(const std::string& bone, const std::string& imagePath) {
    if (!_model) {
        engine::logMessage(engine::LogLevel::Warn, kTag, kNoModel);
        return;
    }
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
    if (display && !display->isRunning()) display->onEnter();
}

void SpaLayer::exitDisplay(engine::Node* display) {
    if (display && display->isRunning()) display->onExit();
}

void SpaLayer::fadeBoneSkinOut(const std::string& bone, float seconds) {
    if (!_model || !isBoneShow(bone)) return;
    engine::Node* display = displayOf(bone);
    if (!display) return;
    if (auto* canvas = dynamic_cast<SmearBone*>(display)) {
        engine::Sprite* sprite = canvas->getSprite();
        if (!sprite) return;
        enterDisplay(canvas);
        sprite->runAction(engine::Sequence::create(
            engine::Spawn::create(engine::FadeOut::create(seconds), engine::TintTo::create(seconds, 0, 0, 0)),
            engine::CallFunc::create([canvas, sprite] {
                // Empty and hidden, with its picture restored for the next paint.
                canvas->clearSelf();
                sprite->setOpacity(255);
                sprite->setColor(engine::Color3B::WHITE);
                canvas->setOpacity(0);
                exitDisplay(canvas);
            })));
        return;
    }
    display->stopAllActions();
    enterDisplay(display);
    display->runAction(engine::Sequence::create(
        engine::FadeOut::create(seconds), engine::CallFunc::create([display] { exitDisplay(display); })));
}

void SpaLayer::fadeBoneSkinIn(const std::string& bone, float seconds) {
    if (!_model) return;
    engine::Node* display = displayOf(bone);
    if (!display || dynamic_cast<SmearBone*>(display)) return;
    display->stopAllActions();
    enterDisplay(display);
    display->runAction(engine::Sequence::create(
        engine::FadeIn::create(seconds), engine::CallFunc::create([display] { exitDisplay(display); })));
}
