/*
 * Plays the return of a tool's three sprites to their saved origins after use. The effects differ
 * in which sprites move, which end up visible and whether the tool is locked meanwhile. Most of
 * them stop the tool's running actions first and then start new ones, with the final visibility
 * and the unlock placed in a callback behind the longest movement. The origins must have been
 * saved beforehand, as the idle effects do.
 */
#include "Component/runtimeLibs/tool_effect/AfterEffects.h"

#include "Component/runtimeLibs/tool_core/Tool.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Sprite.h"

using namespace toolfx;
using namespace engine;

RUNTIME_REGISTER(After_4)
ClassBootLoader<After_4>* After_4::After_4Loader = new ClassBootLoader<After_4>("After_4");
RUNTIME_REGISTER(After_1)
RUNTIME_REGISTER(After_2)
RUNTIME_REGISTER(After_3)
RUNTIME_REGISTER(After_5)
RUNTIME_REGISTER(After_6)
RUNTIME_REGISTER(After_RotateNegative45)
RUNTIME_REGISTER(AfterShadow_1)
RUNTIME_REGISTER(AfterShadow_2)
RUNTIME_REGISTER(AfterShadow_4)
RUNTIME_REGISTER(AfterNext)
RUNTIME_REGISTER(AfterShadow_5)
RUNTIME_REGISTER(After_ClipNail)

namespace {

// U moves to its origin in d s and turns straight in r s.
FiniteTimeAction* returnUse(Tool* tool, float d, float r) {
    // Both parts start together and the longer one sets the length: with 0.5 and 0.3 a callback
    // chained behind it runs after 0.5 s.
    return Spawn::create(MoveTo::create(d, tool->getOriginUse()), RotateTo::create(r, 0));
}

// U hidden; S straightens, goes home and hides, then N shows (and the tool unlocks when asked).
void putAway(Tool* tool, bool unlock) {
    // The use sprite is hidden before it travels, so its way home is not seen. The select sprite
    // takes 0.3 + 0.5 = 0.8 s, and only then do the normal sprite and the unlock follow.
    useOf(tool)->setVisible(false);
    Sprite* n = normalOf(tool);
    runThen(selectOf(tool),
            Sequence::create(RotateTo::create(0.3f, 0), MoveTo::create(0.5f, tool->getOriginSelect()),
                             Hide::create()),
            [tool, n, unlock] {
                n->setVisible(true);
                if (unlock) tool->setActionLock(false);
            });
    useOf(tool)->runAction(MoveTo::create(0.3f, tool->getOriginUse()));
}

// S straightens and goes home, U goes home, N comes back and fades in; U shown or hidden.
void settle(Tool* tool, bool showUse) {
    // A tool that is still the active one keeps its present look.
    if (isActive(tool)) return;
    tool->stopToolAction();
    useOf(tool)->setVisible(showUse);
    selectOf(tool)->runAction(
        Sequence::create(RotateTo::create(0.2f, 0), MoveTo::create(0.2f, tool->getOriginSelect())));
    useOf(tool)->runAction(MoveTo::create(0.2f, tool->getOriginUse()));
    normalOf(tool)->runAction(
        Spawn::create(MoveTo::create(0.5f, tool->getOriginDefault()), FadeIn::create(0.9f)));
}

// N back to full opacity, U returns, then U hidden, N shown and the tool unlocked.
void returnAndHide(Tool* tool, float d, float r) {
    tool->stopToolAction();
    normalOf(tool)->setOpacity(255);
    // The callback clears the lock even if the caller never set it, as with
    // After_RotateNegative45.
    runThen(useOf(tool), returnUse(tool, d, r), [tool] {
        visible(tool, 1, -1, 0);
        tool->setActionLock(false);
    });
}

} // namespace

void After_4::execute(Tool* tool, bool) {
    // Unlike After_1, this leaves an active tool alone and never touches the action lock.
    if (isActive(tool)) return;
    tool->stopToolAction();
    putAway(tool, false);
}

void After_1::execute(Tool* tool, bool) {
    // The lock is held for the full 0.8 s of putAway, whose callback clears it.
    tool->setActionLock(true);
    tool->stopToolAction();
    putAway(tool, true);
}

void After_2::execute(Tool* tool, bool) {
    tool->setActionLock(true);
    tool->stopToolAction();
    // The select sprite's visibility is left as it was. Its fade starts only once the use sprite
    // is home, and the lock is cleared at once, before those 0.15 s have passed.
    runThen(useOf(tool), MoveTo::create(0.5f, tool->getOriginUse()), [tool] {
        visible(tool, 1, -1, 0);
        selectOf(tool)->runAction(FadeIn::create(0.15f));
        tool->setActionLock(false);
    });
}

void After_3::execute(Tool* tool, bool) {
    tool->stopToolAction();
    normalOf(tool)->setOpacity(255);
    // No callback follows: the use sprite stays visible at its origin, and its rotation is not
    // changed.
    useOf(tool)->runAction(MoveTo::create(0.5f, tool->getOriginUse()));
}

void After_5::execute(Tool* tool, bool) {
    tool->setActionLock(true);
    tool->stopToolAction();
    normalOf(tool)->setOpacity(255);
    // The turn ends after 0.3 s, but the tool stays locked until the move ends at 0.5 s.
    runThen(useOf(tool), returnUse(tool, 0.5f, 0.3f), unlockOf(tool));
}

void After_6::execute(Tool* tool, bool) {
    tool->setActionLock(true);
    returnAndHide(tool, 0.5f, 0.3f);
}

void After_RotateNegative45::execute(Tool* tool, bool) {
    returnAndHide(tool, 0.5f, 0.5f);
}

void AfterShadow_1::execute(Tool* tool, bool) {
    tool->stopToolAction();
    normalOf(tool)->runAction(FadeIn::create(0.3f));
    // Visibility and positions are put right only after 0.3 s, when the use sprite is home, so the
    // idle sprites take over from it in one step.
    runThen(useOf(tool), returnUse(tool, 0.3f, 0.3f), [tool] {
        Sprite* n = normalOf(tool);
        Sprite* s = selectOf(tool);
        useOf(tool)->setVisible(false);
        n->setPosition(tool->getOriginDefault());
        s->setPosition(tool->getOriginSelect());
        n->setVisible(true);
        s->setOpacity(255);
        s->setVisible(true);
    });
}

void AfterShadow_2::execute(Tool* tool, bool) {
    settle(tool, false);
}

void AfterShadow_4::execute(Tool* tool, bool) {
    tool->setActionLock(true);
    tool->stopToolAction();
    selectOf(tool)->runAction(FadeIn::create(0.3f));
    normalOf(tool)->setOpacity(255);
    runThen(useOf(tool), returnUse(tool, 0.5f, 0.3f), unlockOf(tool));
}

void AfterNext::execute(Tool* tool, bool) {
    tool->stopToolAction();
    normalOf(tool)->setOpacity(255);
    selectOf(tool)->setOpacity(255);
    // Both opacities are restored before the select sprite is hidden, so it is opaque when next
    // shown. The blink then starts from full opacity.
    visible(tool, 1, 0, -1);
    blink(normalOf(tool), 25, 0.85f);
}

void AfterShadow_5::execute(Tool* tool, bool) {
    settle(tool, true);
}

void After_ClipNail::execute(Tool* tool, bool) {
    tool->stopToolAction();
    normalOf(tool)->setOpacity(255);
    // All three actions run together, so the sprite is opaque after 0.2 s while it is still
    // travelling and turning.
    useOf(tool)->runAction(Spawn::create(FadeIn::create(0.2f), MoveTo::create(0.5f, tool->getOriginUse()),
                                         RotateTo::create(0.5f, 0)));
}
