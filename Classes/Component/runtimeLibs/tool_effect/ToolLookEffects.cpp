/*
 * Gives a tool its look at rest, on a click, in use and after use by placing, fading and animating
 * its normal, select and use sprites. The effects keep no state of their own: what one leaves for
 * the next lies on the tool, in its sprites, name, saved origin and action lock, or in
 * ToolManager. The Default effects lay the sprites out and then call saveOriginPos, and later
 * effects send the use sprite back to getOriginUse, so the layout has to come first. Callbacks
 * capture the raw tool pointer, so the tool must outlive them.
 */
#include "Component/runtimeLibs/tool_effect/ToolLookEffects.h"

#include "Component/runtimeLibs/tool_core/Tool.h"
#include "Component/runtimeLibs/tool_core/ToolManager.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/events/Event.h"
#include "engine/scene/Sprite.h"

using namespace toolfx;
using namespace engine;

// Every effect defined below has its entry here; a new one needs its own.
RUNTIME_REGISTER(DefaultEyeMask_1)
RUNTIME_REGISTER(UsingEyeMask_1)
RUNTIME_REGISTER(ClickEyeMask_1)
RUNTIME_REGISTER(AfterEyeMask_1)
RUNTIME_REGISTER(Default_Shower)
RUNTIME_REGISTER(After_Shower)
RUNTIME_REGISTER(Click_Shower)
RUNTIME_REGISTER(Click_Painting)
RUNTIME_REGISTER(Using_Painting)
RUNTIME_REGISTER(Using_Blusher)
RUNTIME_REGISTER(UsingShadow_Stone)
RUNTIME_REGISTER(Default_Oil)
RUNTIME_REGISTER(Click_Oil)
RUNTIME_REGISTER(After_Oil)
RUNTIME_REGISTER(UsingShadow_Oil)
RUNTIME_REGISTER(DefaultShadow_2)
RUNTIME_REGISTER(UsingShadow_10_Ext)
RUNTIME_REGISTER(UsingShadow_10_MU)
RUNTIME_REGISTER(UsingShadow_6_Ext)
RUNTIME_REGISTER(AfterShadow_4_Ext)
RUNTIME_REGISTER(DefaultNext_Ext)
RUNTIME_REGISTER(DefaultLipGross)
RUNTIME_REGISTER(UsingLipGross)
RUNTIME_REGISTER(UsingShadow_5_Lashes)
RUNTIME_REGISTER(AfterShadow_delay)

namespace {

// These names do double duty: they find the mask children and, set as the tool's own name, record
// which side was taken.
constexpr const char* kLeftMask = "LeftEyeMask";
constexpr const char* kRightMask = "RightEyeMask";

// A copy of S's picture at a fraction of the tool's box, added as a plain child.
void addMask(Tool* tool, const char* name, float fx, bool flipped) {
    // The select sprite lends only its frame; without one the mask is an empty sprite, still found
    // by name. On a tool 200 wide, the fractions 0.3 and 0.7 put the masks at x 60 and 140.
    Sprite* s = selectOf(tool);
    Sprite* mask =
        s->getSpriteFrame() ? Sprite::createWithSpriteFrame(s->getSpriteFrame()) : Sprite::create();
    if (!mask) return;
    mask->setLocalZOrder(10);
    mask->setName(name);
    mask->setFlippedX(flipped);
    const Size size = tool->getContentSize();
    mask->setPosition(Vec2(size.width * fx, size.height * 0.5f));
    tool->addSlefChild(mask, false);
}

} // namespace

// Hides the sprites by opacity, not by the visible flag, because AfterEyeMask_1 reads a use sprite
// at opacity 0 as no mask being out.
void DefaultEyeMask_1::execute(Tool* tool, bool) {
    useOf(tool)->setOpacity(0);
    selectOf(tool)->setOpacity(0);
    addMask(tool, kLeftMask, 0.3f, false);
    addMask(tool, kRightMask, 0.7f, true);
    tool->saveOriginPos();
}

void UsingEyeMask_1::execute(Tool* tool, bool) {
    Touch* touch = tool->getCurrentTouch();
    if (!touch) return;
    // The offset from the tool's left edge picks the half: with the edge at 300 and a width of
    // 200, a touch at 380 gives 80, below 100, so the left mask.
    const float x = touch->getLocation().x - tool->getBoundingBox().getMinX();
    const char* side = x < tool->getContentSize().width / 2 ? kLeftMask : kRightMask;
    // AfterEyeMask_1 finds the mask to bring back by this name, so nothing may rename the tool in
    // between.
    tool->setName(side);
    Node* mask = tool->getChildByName(side);
    // A mask at opacity 0 has been taken already, so repeated calls during one use do not move the
    // use sprite again.
    if (!mask || mask->getOpacity() == 0) return;
    mask->setOpacity(0);
    Sprite* u = useOf(tool);
    u->setVisible(true);
    u->setOpacity(255);
    u->setPosition(tool->convertToNodeSpace(touch->getLocation()));
}

// The jump ends at the mask's own position, so it bounces twice and lands where it began. Only the
// right mask moves.
void ClickEyeMask_1::execute(Tool* tool, bool) {
    Node* mask = tool->getChildByName(kRightMask);
    if (mask && mask->isVisible()) mask->runAction(JumpTo::create(0.5f, mask->getPosition(), 30, 2));
}

// Swaps the use sprite back for the mask it stood for. The fade-out ends at opacity 0, which makes
// a second call return at the guard.
void AfterEyeMask_1::execute(Tool* tool, bool) {
    Sprite* u = useOf(tool);
    if (u->getOpacity() == 0) return;
    if (Node* mask = tool->getChildByName(tool->getName())) {
        mask->setVisible(true);
        mask->runAction(FadeIn::create(0.35f));
    }
    // Moving by minus its own y takes the sprite down to y 0 of the tool, from 120 by -120. Place
    // comes after the fade so that the leap back to the origin is not seen.
    u->runAction(Sequence::create(
        Spawn::create(MoveBy::create(0.35f, Vec2(0, -u->getPosition().y)), FadeOut::create(0.35f)),
        Place::create(tool->getOriginUse())));
    logMessage(LogLevel::Debug, "effect", "use sprite pos is %f", u->getPosition().x);
}

void Default_Shower::execute(Tool* tool, bool) {
    const Size size = tool->getContentSize();
    const Vec2 centre(size.width / 2, size.height / 2);
    normalOf(tool)->setPosition(centre);
    selectOf(tool)->setPosition(centre);
    visible(tool, 1, 1, 0);
    tool->saveOriginPos();
}

// The normal sprite starts to fade in at 0.4 s, while the use sprite still has 0.1 s of its way
// home to go, and is full at 0.9 s. It is made visible at opacity 0 first, since a fade on a
// hidden sprite would not show.
void After_Shower::execute(Tool* tool, bool) {
    tool->stopToolAction();
    Sprite* n = normalOf(tool);
    n->setOpacity(0);
    n->setVisible(true);
    runThen(useOf(tool), MoveTo::create(0.5f, tool->getOriginUse()), [tool] { visible(tool, 1, 1, 0); });
    n->runAction(Sequence::create(DelayTime::create(0.4f), FadeIn::create(0.5f)));
}

// An active tool is left as it is. Otherwise the opacity is set to full, as a fade stopped halfway
// could have left it lower.
void Click_Shower::execute(Tool* tool, bool) {
    if (isActive(tool)) return;
    tool->stopToolAction();
    normalOf(tool)->setOpacity(255);
    visible(tool, 1, 1, 0);
    const Vec2 home = tool->getOriginUse();
    runThen(selectOf(tool), JumpTo::create(0.7f, home, 40, 2), [tool] { visible(tool, 1, 1, 0); });
    normalOf(tool)->runAction(dipBlink(0.7f, home));
}

// Only a use sprite that is already showing jumps; if it is hidden, the click just restores the
// normal sprite's opacity.
void Click_Painting::execute(Tool* tool, bool) {
    if (isActive(tool)) return;
    tool->stopToolAction();
    normalOf(tool)->setOpacity(255);
    if (useOf(tool)->isVisible())
        runThen(useOf(tool), JumpTo::create(0.5f, tool->getOriginUse(), 30, 2),
                [tool] { normalOf(tool)->setOpacity(255); });
}

void Using_Painting::execute(Tool* tool, bool) {
    if (isActive(tool)) return;
    tool->stopToolAction();
    visible(tool, 1, -1, 1);
    turnToTouch(tool, 0.15f, -45);
}

// Unlike Using_Painting it has no check for an active tool, so each call stops the running action
// and starts the look anew.
void Using_Blusher::execute(Tool* tool, bool) {
    tool->stopToolAction();
    normalOf(tool)->setVisible(true);
    fadeAway(selectOf(tool), 0.15f);
    useOf(tool)->setVisible(true);
    turnToTouch(tool, 0.15f, 10);
}

// The use sprite goes to the touch at once, with no animation; if there is no touch point it stays
// where it is.
void UsingShadow_Stone::execute(Tool* tool, bool) {
    tool->stopToolAction();
    useOf(tool)->setOpacity(255);
    visible(tool, 1, -1, 1);
    Vec2 point;
    if (touchPoint(tool, &point)) useOf(tool)->setPosition(point);
}

// Copies the anchor as well as the position, because the position is that of the anchor: for a
// picture 100 wide, anchors 0 and 0.5 would set the two 50 apart.
void Default_Oil::execute(Tool* tool, bool) {
    Sprite* u = useOf(tool);
    u->setAnchorPoint(selectOf(tool)->getAnchorPoint());
    u->setPosition(selectOf(tool)->getPosition());
    visible(tool, 1, 1, 1);
    tool->saveOriginPos();
}

// Takes the action lock before the jump starts and leaves its release to the callback from
// unlockOf.
void Click_Oil::execute(Tool* tool, bool) {
    tool->setActionLock(true);
    tool->stopToolAction();
    normalOf(tool)->setOpacity(255);
    visible(tool, 1, 1, -1);
    runThen(useOf(tool), JumpTo::create(0.7f, tool->getOriginUse(), 40, 2), unlockOf(tool));
}

// Brings the use sprite home upright under the action lock, which the closing callback releases.
void After_Oil::execute(Tool* tool, bool) {
    tool->setActionLock(true);
    tool->stopToolAction();
    normalOf(tool)->runAction(FadeIn::create(0.3f));
    runThen(useOf(tool), Spawn::create(MoveTo::create(0.3f, tool->getOriginUse()), RotateTo::create(0.3f, 0)),
            [tool] {
                // Sets both the flag and the opacity, since either one alone can keep a sprite
                // from showing. The lock is released last, when the look is complete.
                useOf(tool)->setVisible(true);
                useOf(tool)->setOpacity(255);
                normalOf(tool)->setVisible(true);
                selectOf(tool)->setOpacity(255);
                selectOf(tool)->setVisible(true);
                tool->setActionLock(false);
            });
}

void UsingShadow_Oil::execute(Tool* tool, bool) {
    tool->stopToolAction();
    useOf(tool)->setOpacity(255);
    visible(tool, 1, -1, 1);
    turnToTouch(tool, 0.15f, 100);
}

void DefaultShadow_2::execute(Tool* tool, bool) {
    visible(tool, 1, 1, 1);
    Sprite* u = useOf(tool);
    Sprite* s = selectOf(tool);
    // Puts the anchor on the tool's right edge, at a height that rests the unscaled picture on the
    // tool's bottom: 80 high with anchor y 0.5 gives y 40, so it spans 0 to 80. The select sprite
    // then takes the same place.
    u->setPosition(Vec2(tool->getContentSize().width, u->getContentSize().height * u->getAnchorPoint().y));
    s->setAnchorPoint(u->getAnchorPoint());
    s->setPosition(u->getPosition());
    tool->saveOriginPos();
}

// Works as a switch: a call on the active tool leaves active mode, unless `handOver` is set, in
// which case nothing changes.
void UsingShadow_10_Ext::execute(Tool* tool, bool handOver) {
    if (isActive(tool)) {
        if (!handOver) ToolManager::getInstance()->exitActive();
        return;
    }
    tool->stopToolAction();
    ToolManager::getInstance()->enterActive(tool);
    const Vec2 target = screenCentre(tool) + Vec2(200, 0);
    // The turns 15, -30 and 15 add up to 0, so repeating them does not make the sprite drift. One
    // shake takes 0.6 s; with the move and two shakes the whole runs 1.35 s.
    auto* shake = Sequence::create(RotateBy::create(0.15f, 15), RotateBy::create(0.3f, -30),
                                   RotateBy::create(0.15f, 15));
    useOf(tool)->runAction(Sequence::create(MoveTo::create(0.15f, target), Repeat::create(shake, 2)));
    activeLook(tool);
}

// Enters active mode on every call, with no switching off as in UsingShadow_10_Ext, and places the
// use sprite at once.
void UsingShadow_10_MU::execute(Tool* tool, bool) {
    tool->stopToolAction();
    ToolManager::getInstance()->enterActive(tool);
    useOf(tool)->setPosition(screenCentre(tool, Vec2(0, 200)));
    activeLook(tool);
}

// The growth to 1.3 takes 0.2 s and so outlasts the 0.1 s move and turn. With no touch point the
// sprite only turns and keeps its place and scale.
void UsingShadow_6_Ext::execute(Tool* tool, bool) {
    tool->stopToolAction();
    normalOf(tool)->setVisible(true);
    fadeAway(selectOf(tool), 0.2f);
    useOf(tool)->setVisible(true);
    Vec2 point;
    if (touchPoint(tool, &point))
        useOf(tool)->runAction(Spawn::create(MoveTo::create(0.1f, point), RotateTo::create(0.1f, 45),
                                             ScaleTo::create(0.2f, 1.3f)));
    else
        useOf(tool)->runAction(RotateTo::create(0.1f, 45));
}

// Takes back the turn and the scale along with the position, so it can follow a look such as
// UsingShadow_6_Ext. The unlock hangs on the use sprite's 0.2 s return, not on the select sprite's
// 0.3 s fade.
void AfterShadow_4_Ext::execute(Tool* tool, bool) {
    tool->setActionLock(true);
    tool->stopToolAction();
    selectOf(tool)->runAction(FadeIn::create(0.3f));
    normalOf(tool)->setOpacity(255);
    runThen(useOf(tool),
            Spawn::create(MoveTo::create(0.2f, tool->getOriginUse()), RotateTo::create(0.2f, 0),
                          ScaleTo::create(0.2f, 1.0f)),
            unlockOf(tool));
}

void DefaultNext_Ext::execute(Tool* tool, bool) {
    visible(tool, 1, 0, -1);
    blink(normalOf(tool), 125, 0.45f);
    tool->saveOriginPos();
}

// The three sprites need distinct orders because they overlap: the use sprite is drawn over the
// select sprite, and the normal sprite over both.
void DefaultLipGross::execute(Tool* tool, bool) {
    align(tool, selectOf(tool), 0.5f, 0.5f);
    align(tool, useOf(tool), 0.5f, 0.5f);
    tool->saveOriginPos();
    selectOf(tool)->setLocalZOrder(5);
    useOf(tool)->setLocalZOrder(10);
    normalOf(tool)->setLocalZOrder(15);
    visible(tool, 1, 1, 1);
}

void UsingLipGross::execute(Tool* tool, bool) {
    tool->stopToolAction();
    normalOf(tool)->setVisible(true);
    fadeAway(selectOf(tool), 0.15f);
    useOf(tool)->setVisible(true);
    Vec2 point;
    if (touchPoint(tool, &point))
        useOf(tool)->runAction(Spawn::create(MoveTo::create(0.15f, point), RotateTo::create(0.15f, 135)));
    else
        useOf(tool)->runAction(RotateTo::create(0.15f, -135));
}

// Sets the scale to 1.5 at once; a look that returns it to 1, as AfterShadow_delay does, has to
// follow or the sprite stays enlarged.
void UsingShadow_5_Lashes::execute(Tool* tool, bool) {
    tool->stopToolAction();
    Sprite* u = useOf(tool);
    u->setScale(1.5f);
    u->setOpacity(255);
    u->setVisible(true);
    fadeAway(selectOf(tool), 0.15f);
    normalOf(tool)->setVisible(true);
    Vec2 point;
    if (touchPoint(tool, &point)) u->setPosition(point);
}

// Leaves an active tool alone; otherwise sends the use sprite home at its normal scale in 0.5 s.
void AfterShadow_delay::execute(Tool* tool, bool) {
    if (isActive(tool)) return;
    tool->stopToolAction();
    runThen(useOf(tool),
            Spawn::create(MoveTo::create(0.5f, tool->getOriginUse()), ScaleTo::create(0.5f, 1.0f)), [tool] {
                selectOf(tool)->setVisible(false);
                normalOf(tool)->setVisible(true);
                // A use sprite still hidden on arrival is shown 1.5 s later, about 2 s after the
                // start. This wait runs on the tool, not on the use sprite.
                if (!useOf(tool)->isVisible())
                    runThen(tool, DelayTime::create(1.5f), [tool] { useOf(tool)->setVisible(true); });
            });
}
