/*
 * Changes a tool's look at the moment it is picked up. Most effects stop the running actions
 * first, then show, dim or move the sprites, while one only posts an event and one does nothing.
 */
#include "Component/runtimeLibs/tool_effect/BeforeEffects.h"

#include "Component/runtimeLibs/tool_core/LogicData.h"
#include "Component/runtimeLibs/tool_core/Tool.h"

#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Sprite.h"

using namespace toolfx;
using namespace engine;

RUNTIME_REGISTER(BeforeEffect_None)
RUNTIME_REGISTER(Before_1)
RUNTIME_REGISTER(Before_2)
RUNTIME_REGISTER(BeforeEffect_3)
RUNTIME_REGISTER(Before_3)
RUNTIME_REGISTER(Before_4)
RUNTIME_REGISTER(BeforeNext)

namespace {

// S rises by 20 in 0.5 s, then rocks; U glides to the finger.
void liftAndGlide(Tool* tool) {
    tool->stopToolAction();
    visible(tool, 0, 1, 1);
    Sprite* s = selectOf(tool);
    // The rocking waits for the lift to end. At 15 degrees and 1 s a full swing takes 1 + 2 + 1 =
    // 4 s and repeats until it is stopped.
    runThen(s, MoveTo::create(0.5f, tool->getOriginSelect() + Vec2(0, 20)), [s] { wobble(s, 15, 1.0f); });
    tool->moveUseToTouchPos(true);
}

} // namespace

void BeforeEffect_None::execute(Tool*, bool) {}

void Before_1::execute(Tool* tool, bool) {
    liftAndGlide(tool);
}

void Before_2::execute(Tool* tool, bool) {
    liftAndGlide(tool);
}

void BeforeEffect_3::execute(Tool* tool, bool) {
    tool->stopToolAction();
    visible(tool, 0, 1, 1);
    // With no displacement the sprite hops twice, 30 high, and lands where it started after 0.5 s.
    useOf(tool)->runAction(JumpBy::create(0.5f, Vec2(0, 0), 30, 2));
}

void Before_3::execute(Tool* tool, bool handOver) {
    tool->stopToolAction();
    // A hand-over keeps the opacity as it is; otherwise the normal sprite drops to 150 of 255,
    // about 59 percent.
    if (!handOver) normalOf(tool)->setOpacity(150);
}

void Before_4::execute(Tool* tool, bool handOver) {
    Touch* current = tool->getCurrentTouch();
    if (!current) return;
    Touch* probe = Touch::create(current->getID(), current->getLocation(), current->getLocationInView());
    if (handOver && !tool->isTouchTool(probe) && isActive(tool)) {
        // The data lives on the stack, so a listener must not keep the pointer after the dispatch
        // returns.
        LogicData data;
        data.tool = tool;
        data.name = "false";
        Director::getInstance()->getEventDispatcher()->dispatchCustomEvent("test", &data);
    }
}

void BeforeNext::execute(Tool* tool, bool) {
    tool->stopToolAction();
    normalOf(tool)->setVisible(false);
    selectOf(tool)->setOpacity(160);
    selectOf(tool)->setVisible(true);
}
