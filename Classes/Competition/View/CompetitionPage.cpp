/*
 * Gives the competition pages their common moves: play an animation and go on, close, read a
 * number from a node name, filter button touches, ask for the tutorial's state, scroll the rink.
 * The animation helpers pass control on through callbacks, and closing builds on playing, so a
 * page without a timeline is removed at once. The rink scroll runs off its owner's scheduler.
 */
#include "Competition/View/CompetitionPage.h"

#include "AppFramework/ScreenFit.h"
#include "Component/helper/AppHelper.h"
#include "guide/NoviceGuideManager.h"
#include "pages/StudioLayer.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/studio/Timeline.h"
#include "engine/ui/Widget.h"

#include <cstdio>
#include <cstdlib>

namespace competition {

void playOnce(engine::studio::Timeline* timeline, const std::string& name,
              const std::function<void()>& then) {
    if (!timeline) {
        if (then) then();
        return;
    }
    timeline->setLastFrameCallFunc([timeline, then] {
        timeline->clearLastFrameCallFunc();
        if (then) then();
    });
    timeline->play(name, false);
}

void closePage(StudioLayer* page) {
    AppHelper::lockScreen(page);
    playOnce(page->getActionTimeLine(), "out", [page] {
        AppHelper::unlockScreen(page);
        page->removeFromParent();
    });
}

int numberAfter(const std::string& name, const std::string& prefix) {
    size_t at = name.find(prefix + "_");
    if (at == std::string::npos) return -1;
    // Skips the prefix and its underscore: for btn_scene_3 and btn_scene the match is at 0, and 0
    // + 9 + 1 = 10 is the index of the 3.
    const char* digits = name.c_str() + at + prefix.size() + 1;
    // For a name without digits strtol would return 0, which would pass for a real number; a sign
    // is turned away here as well.
    if (*digits < '0' || *digits > '9') return -1;
    return static_cast<int>(std::strtol(digits, nullptr, 10));
}

std::string formatInt(const char* format, int value) {
    char text[256];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

engine::Node* releasedButton(engine::Ref* sender, int touchType, bool guiding, const char* tag) {
    if (touchType != static_cast<int>(engine::ui::Widget::TouchEventType::ENDED)) return nullptr;
    if (guiding) {
        engine::logMessage(engine::LogLevel::Info, tag, "the tutorial drives the page; button ignored");
        return nullptr;
    }
    return dynamic_cast<engine::Node*>(sender);
}

bool tutorialOn() {
    return NoviceGuideManager::getInstance()->startGuidance();
}

int tutorialStep() {
    return NoviceGuideManager::getInstance()->getCompleteStep();
}

void RinkScroll::init(engine::Node* owner, engine::Node* parent) {
    _owner = owner;
    _first = engine::Sprite::create(kImage);
    _second = engine::Sprite::create(kImage);
    if (!_first || !_second) {
        // Both or none: tick tests the pointers, so a missing picture leaves the page without a
        // scroll instead of with half of one.
        _first = _second = nullptr;
        return;
    }
    engine::Vec2 centre(appFramework::SCREEN_SIZE.width / 2, appFramework::SCREEN_SIZE.height / 2);
    _first->setPosition(centre);
    _second->setPosition(centre + engine::Vec2(_first->getContentSize().width, 0));
    parent->addChild(_first, 0);
    parent->addChild(_second, 0);
}

void RinkScroll::setScroll(bool on) {
    _scrolling = on;
    if (!_owner) return;
    if (on)
        _owner->schedule([this](float) { tick(); }, kInterval, kKey);
    else
        _owner->unschedule(kKey);
}

void RinkScroll::tick() {
    if (!_first || !_second) return;
    float width = _first->getContentSize().width;
    // At -width / 2 the sprite's right edge has reached x = 0. With a width of 1000 the first
    // sprite jumps at x = -500, when the second is at 500, to 1500.
    if (_first->getPositionX() <= -width / 2)
        _first->setPositionX(_second->getPositionX() + width);
    else if (_second->getPositionX() <= -width / 2)
        _second->setPositionX(_first->getPositionX() + width);
    for (engine::Sprite* sprite : {_first, _second})
        sprite->runAction(engine::MoveTo::create(kInterval, sprite->getPosition() + engine::Vec2(-kStep, 0)));
}

} // namespace competition
