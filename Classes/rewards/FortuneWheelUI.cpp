/*
 * Runs the button that opens the fortune wheel and draws attention to it when the last free spin
 * is over a day old. A half-second timer started in onEnter compares FortuneWheel's stored time
 * with the clock; once the hint is due it stops itself and leaves the animation looping. A click
 * opens the wheel with a callback that restarts the timer at each spin, so the hint is judged
 * again after the record may have changed.
 */
#include "rewards/FortuneWheelUI.h"

#include "analytics/XNAnalysis.h"
#include "rewards/FortuneWheel.h"

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/UserDefault.h"
#include "engine/studio/Timeline.h"

#include <cstdlib>
#include <new>

namespace {
constexpr const char* kTimerSchedule = "refreshTimer";
// One day, 24 * 3600 seconds. The free spin itself is due after 14400, so for the 20 hours between
// the two the button gives no hint.
constexpr int64_t kHintSeconds = 86400;
} // namespace

FortuneWheelUI* FortuneWheelUI::create() {
    auto* layer = new (std::nothrow) FortuneWheelUI();
    if (layer && layer->initlize()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool FortuneWheelUI::initlize() {
    if (!initWithCSBFile("btn_raffle_ui.csb") || !getRootNode()) return false;
    _lockGetFree = findViewByName<engine::Node>(getRootNode(), "lock_getfree");
    if (_lockGetFree) _lockGetFree->setVisible(false);
    if (getActionTimeLine()) getActionTimeLine()->play("in", false);
    return true;
}

void FortuneWheelUI::startTimer() {
    schedule([this](float dt) { refreshTimer(dt); }, 0.5f, kTimerSchedule);
}

void FortuneWheelUI::onEnter() {
    StudioLayer::onEnter();
    startTimer();
}

void FortuneWheelUI::onEnterTransitionDidFinish() {
    engine::Node::onEnterTransitionDidFinish();
}

void FortuneWheelUI::onExit() {
    StudioLayer::onExit();
}

// A player without a recorded free spin has record 0, so 0 + 86400 lies before the current time
// and the hint shows at once.
void FortuneWheelUI::refreshTimer(float) {
    const long record = static_cast<long>(FortuneWheel::lastFreeSpinTime());
    const long now = static_cast<long>(AppHelper::currentTimeMillis() / 1000);
    engine::log("timeNow=====>%ld", now);
    engine::log("timeRecord======>%ld", record);
    engine::Node* button = findViewByName<engine::Node>(getRootNode(), "btn_raffle");
    if (record + kHintSeconds < now) {
        engine::log("enter------->enter");
        unschedule(kTimerSchedule);
        if (getActionTimeLine()) getActionTimeLine()->play("standby", true);
        // One hint only, however often the check finds it due.
        if (button && !button->getChildByTag(AppHelper::kGuidanceTag))
            AppHelper::addGuidanceToNode(button, engine::Vec2(0, 0));
    } else {
        if (getActionTimeLine()) getActionTimeLine()->pause();
        if (button) AppHelper::removeGuidance(button);
    }
}

void FortuneWheelUI::onButtonClick(engine::Ref* sender, TouchType type) {
    if (type != TouchType::ENDED) return;
    auto* button = dynamic_cast<engine::Node*>(sender);
    if (!button || button->getName() != "btn_raffle") return;
    // The wheel keeps the callback for as long as it lives, so the counted reference keeps this
    // layer from being freed before a spin calls it. The callback runs before a free spin stores
    // its time, which works because startTimer merely schedules the check.
    engine::RefPtr<FortuneWheelUI> self(this);
    FortuneWheel::show([self] { self->startTimer(); });
    if (getActionTimeLine()) {
        getActionTimeLine()->pause();
        getActionTimeLine()->setCurrentFrame(30);
    }
    if (_lockGetFree) _lockGetFree->setVisible(false);
    XNAnalysis::getInstance()->sendEvent("Click_Dial", "");
}
