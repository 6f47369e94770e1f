/*
 * Poses a tool's normal, select and use sprites when use begins or a tap ends: most looks stop
 * what is running, then set visibility and opacity and start new moves. Each execute works on the
 * tool it is given and keeps nothing between calls, so lasting state sits in the tool and in
 * ToolManager. Sequences shared by several looks are in the file-local helpers, and those looks
 * differ mainly in fade time, turn time and angle. A look that takes the action lock gives it back
 * from the end callback of its own animation, so lock and animation must stay paired.
 */
#include "Component/runtimeLibs/tool_effect/UsingEffects.h"

#include "Component/runtimeLibs/tool_core/Tool.h"
#include "Component/runtimeLibs/tool_core/ToolManager.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Sprite.h"

using namespace toolfx;
using namespace engine;

RUNTIME_REGISTER(Using_1)
RUNTIME_REGISTER(Using_2)
RUNTIME_REGISTER(Using_3)
RUNTIME_REGISTER(Using_4)
RUNTIME_REGISTER(Using_5)
RUNTIME_REGISTER(Using_6)
RUNTIME_REGISTER(Using_RotateNegative45)
RUNTIME_REGISTER(UsingShadow_3)
RUNTIME_REGISTER(UsingShadow_4)
RUNTIME_REGISTER(UsingShadow_5)
RUNTIME_REGISTER(UsingShadow_6)
RUNTIME_REGISTER(UsingShadow_7)
RUNTIME_REGISTER(UsingShadow_8)
RUNTIME_REGISTER(UsingShadow_9)
RUNTIME_REGISTER(UsingShadow_10)
RUNTIME_REGISTER(UsingShadow_11)
RUNTIME_REGISTER(UsingShadow_12)
RUNTIME_REGISTER(UsingShadow_13)
RUNTIME_REGISTER(Click_1)
RUNTIME_REGISTER(Click_2)
RUNTIME_REGISTER(Click_3)
RUNTIME_REGISTER(Click_4)
RUNTIME_REGISTER(ClickShadow_1)
RUNTIME_REGISTER(ClickShadow_2)
RUNTIME_REGISTER(ClickShadow_3)

namespace {

// Active-mode toggle: true when the activating path is to run. On the active tool touched directly it
// ends active mode; with the touch handed over it does nothing.
bool activates(Tool* tool, bool handOver) {
    // handOver matters only for a tool that is already active. An inactive tool gives true for
    // either value, an active one gives false for either value, and the flag then decides just
    // whether exitActive runs.
    if (!isActive(tool)) return true;
    if (!handOver) ToolManager::getInstance()->exitActive();
    return false;
}

// U at the screen centre, S rises and rocks, N sinks and fades; the tool stays in use.
void centreActive(Tool* tool) {
    tool->stopToolAction();
    ToolManager::getInstance()->enterActive(tool);
    useOf(tool)->setPosition(screenCentre(tool));
    activeLook(tool);
}

// Stop; N shown; S faded; U shown; U turns to the finger.
void shadowTurn(Tool* tool, float fade, float d, float a) {
    tool->stopToolAction();
    normalOf(tool)->setVisible(true);
    fadeAway(selectOf(tool), fade);
    useOf(tool)->setVisible(true);
    turnToTouch(tool, d, a);
}

// Stop; N shown then faded; S hidden; U shown; U turns to the finger.
void normalFadeTurn(Tool* tool, float fade, float d, float a) {
    // The normal sprite has to be visible before it fades, or one left hidden by an earlier look
    // would fade unseen.
    tool->stopToolAction();
    normalOf(tool)->setVisible(true);
    fadeAway(normalOf(tool), fade);
    selectOf(tool)->setVisible(false);
    useOf(tool)->setVisible(true);
    turnToTouch(tool, d, a);
}

// Stop; N back to full opacity; when U shows, the tool locks while U hops home.
void hopUseHome(Tool* tool) {
    tool->stopToolAction();
    normalOf(tool)->setOpacity(255);
    // Leaves before the lock is taken: with no hop there would be no end callback to release it.
    if (!useOf(tool)->isVisible()) return;
    tool->setActionLock(true);
    runThen(useOf(tool), JumpTo::create(0.5f, tool->getOriginUse(), 30, 2), unlockOf(tool));
}

} // namespace

void Using_1::execute(Tool* tool, bool) {
    tool->stopToolAction();
    visible(tool, 0, 0, 1);
    tool->moveUseToTouchPos(true);
}

void Using_2::execute(Tool* tool, bool) {
    // This look makes no stopToolAction call of its own, unlike Using_1.
    normalOf(tool)->setOpacity(255);
    tool->moveUseToTouchPos(true);
    visible(tool, 1, 0, 1);
}

void Using_3::execute(Tool* tool, bool handOver) {
    // A touch on an already active tool ends here, before any sprite changes.
    if (!activates(tool, handOver)) return;
    tool->stopToolAction();
    ToolManager::getInstance()->enterActive(tool);
    tool->moveUseToTouchPos(true);
    visible(tool, 0, 1, 1);
    Sprite* s = selectOf(tool);
    // The target is measured from the stored origin and not from the current position, so repeated
    // activation does not push the sprite higher: an origin of (100, 50) gives (100, 70) each
    // time.
    runThen(s, MoveTo::create(0.5f, tool->getOriginSelect() + Vec2(0, 20)), [s] { wobble(s, 15, 1.0f); });
}

// Differs from Using_5 only in the angle, -90 against -45.
void Using_4::execute(Tool* tool, bool) {
    normalOf(tool)->setOpacity(255);
    tool->stopToolAction();
    turnToTouch(tool, 0.3f, -90);
}

void Using_5::execute(Tool* tool, bool) {
    normalOf(tool)->setOpacity(255);
    tool->stopToolAction();
    turnToTouch(tool, 0.3f, -45);
}

void Using_6::execute(Tool* tool, bool) {
    tool->stopToolAction();
    visible(tool, 0, 0, 1);
    turnToTouch(tool, 0.3f, -45);
}

void Using_RotateNegative45::execute(Tool* tool, bool) {
    tool->stopToolAction();
    visible(tool, 0, 0, 1);
    useOf(tool)->setRotation(-45);
    tool->moveUseToTouchPos(true);
}

void UsingShadow_3::execute(Tool* tool, bool) {
    shadowTurn(tool, 0.15f, 0.15f, -45);
}

void UsingShadow_4::execute(Tool* tool, bool) {
    tool->stopToolAction();
    // Opacity and visibility are separate: a sprite left transparent by an earlier fade would stay
    // unseen with visibility alone, so both are set.
    useOf(tool)->setOpacity(255);
    useOf(tool)->setVisible(true);
    selectOf(tool)->setVisible(false);
    fadeAway(normalOf(tool), 0.3f);
    Vec2 point;
    // Without a touch point the use sprite is still shown, but it stays where it was.
    if (touchPoint(tool, &point)) useOf(tool)->runAction(MoveTo::create(0.3f, point));
}

void UsingShadow_5::execute(Tool* tool, bool) {
    tool->stopToolAction();
    useOf(tool)->setOpacity(255);
    useOf(tool)->setVisible(true);
    fadeAway(selectOf(tool), 0.15f);
    normalOf(tool)->setVisible(true);
    Vec2 point;
    // Places the sprite at once, where UsingShadow_4 glides there in 0.3 seconds.
    if (touchPoint(tool, &point)) useOf(tool)->setPosition(point);
}

void UsingShadow_6::execute(Tool* tool, bool) {
    shadowTurn(tool, 0.3f, 0.15f, 45);
}

void UsingShadow_7::execute(Tool* tool, bool) {
    normalFadeTurn(tool, 0.15f, 0.15f, -45);
}

void UsingShadow_8::execute(Tool* tool, bool) {
    normalFadeTurn(tool, 0.15f, 0.15f, 67);
}

void UsingShadow_9::execute(Tool* tool, bool) {
    normalFadeTurn(tool, 0.3f, 0.25f, -120);
}

void UsingShadow_10::execute(Tool* tool, bool) {
    centreActive(tool);
}

void UsingShadow_11::execute(Tool* tool, bool) {
    shadowTurn(tool, 0.15f, 0.15f, -22);
}

void UsingShadow_12::execute(Tool* tool, bool) {
    tool->stopToolAction();
    useOf(tool)->setOpacity(255);
    useOf(tool)->setVisible(true);
    fadeAway(selectOf(tool), 0.15f);
    normalOf(tool)->setVisible(true);
    turnToTouch(tool, 0.15f, -90);
}

void UsingShadow_13::execute(Tool* tool, bool handOver) {
    // Adds the toggle that UsingShadow_10 lacks: a repeated call on an active tool leaves the pose
    // alone, while UsingShadow_10 runs the centring again.
    if (activates(tool, handOver)) centreActive(tool);
}

void Click_1::execute(Tool* tool, bool) {
    hopUseHome(tool);
}

void Click_2::execute(Tool* tool, bool) {
    tool->setActionLock(true);
    tool->stopToolAction();
    normalOf(tool)->setOpacity(255);
    visible(tool, 0, 1, -1);
    // The select sprite hops to the use sprite's origin, not to its own. The callback then swaps
    // the sprites back and releases the lock together, so the tool is not unlocked halfway through
    // the pose.
    runThen(selectOf(tool), JumpTo::create(0.5f, tool->getOriginUse(), 30, 2), [tool] {
        visible(tool, 1, 0, -1);
        tool->setActionLock(false);
    });
}

void Click_3::execute(Tool* tool, bool) {
    tool->stopToolAction();
    normalOf(tool)->setOpacity(255);
}

void Click_4::execute(Tool* tool, bool) {
    hopUseHome(tool);
}

void ClickShadow_1::execute(Tool* tool, bool) {
    tool->stopToolAction();
    normalOf(tool)->setOpacity(255);
    visible(tool, 1, 1, -1);
    const Vec2 home = tool->getOriginUse();
    // Both animations get the same 0.7 seconds and the same point, so the two sprites finish
    // together.
    selectOf(tool)->runAction(JumpTo::create(0.7f, home, 40, 2));
    runThen(normalOf(tool), dipBlink(0.7f, home), [tool] { visible(tool, 1, 1, -1); });
}

void ClickShadow_2::execute(Tool* tool, bool) {
    tool->stopToolAction();
    normalOf(tool)->setOpacity(255);
    // A hidden use sprite means there is nothing to bring home, so the select sprite's blink is
    // skipped as well.
    if (!useOf(tool)->isVisible()) return;
    runThen(useOf(tool), JumpTo::create(0.7f, tool->getOriginUse(), 40, 2),
            [tool] { normalOf(tool)->setOpacity(255); });
    selectOf(tool)->runAction(dipBlink(0.7f, tool->getOriginSelect()));
}

void ClickShadow_3::execute(Tool* tool, bool) {
    tool->setActionLock(true);
    tool->stopToolAction();
    normalOf(tool)->setOpacity(255);
    visible(tool, 1, 1, -1);
    // Here the sprites keep their visibility when the hop ends; the callback only unlocks, unlike
    // the one in Click_2.
    runThen(selectOf(tool), JumpTo::create(0.5f, tool->getOriginUse(), 30, 2), unlockOf(tool));
}
