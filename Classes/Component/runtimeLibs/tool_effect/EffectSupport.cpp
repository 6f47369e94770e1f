/*
 * Supplies the small placement and animation steps from which the tool effects are built. The
 * helpers start actions on the sprites and return at once, so several calls on one sprite run side
 * by side unless they are chained with runThen. Nothing here stops an earlier action, so the
 * caller must do that before starting a new look.
 */
#include "Component/runtimeLibs/tool_effect/EffectSupport.h"

#include "Component/runtimeLibs/tool_core/Tool.h"
#include "Component/runtimeLibs/tool_core/ToolManager.h"

#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/events/Event.h"
#include "engine/scene/Sprite.h"

namespace toolfx {

using namespace engine;

Sprite* normalOf(Tool* tool) {
    return tool->getNormalSprite();
}

Sprite* selectOf(Tool* tool) {
    return tool->getSelectSprite();
}

Sprite* useOf(Tool* tool) {
    return tool->getUseSprite();
}

void align(Tool* tool, Node* sprite, float rx, float ry) {
    const Size tool_size = tool->getContentSize();
    const Size size = sprite->getContentSize();
    const Vec2 anchor = sprite->getAnchorPoint();
    // The anchor term corrects for the point by which the sprite is placed. For a tool 100 high
    // and a sprite 40 high with anchor 0.5, a fraction of 1 gives 100 - 20 = 80, which puts the
    // sprite's top at 100.
    sprite->setPosition(Vec2(tool_size.width * rx + (anchor.x - rx) * size.width,
                             tool_size.height * ry + (anchor.y - ry) * size.height));
}

void visible(Tool* tool, int normal, int select, int use) {
    if (normal >= 0) normalOf(tool)->setVisible(normal != 0);
    if (select >= 0) selectOf(tool)->setVisible(select != 0);
    if (use >= 0) useOf(tool)->setVisible(use != 0);
}

void blink(Node* sprite, uint8_t low, float t) {
    // One round lasts 0.5 + 2t seconds, so 2.2 s for t = 0.85.
    sprite->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.25f), FadeTo::create(t, low),
                                                             DelayTime::create(0.25f), FadeIn::create(t))));
}

void wobble(Node* sprite, float a, float t) {
    // The middle turn covers twice the angle in twice the time, which keeps the speed even.
    sprite->runAction(RepeatForever::create(
        Sequence::create(RotateTo::create(t, a), RotateTo::create(2 * t, -a), RotateTo::create(t, 0))));
}

bool touchPoint(Tool* tool, Vec2* point) {
    Touch* touch = tool->getCurrentTouch();
    // Without a touch the output is left unwritten, so callers must check the result first.
    if (!touch) return false;
    *point = tool->convertToNodeSpace(touch->getLocation());
    return true;
}

void turnToTouch(Tool* tool, float d, float a) {
    Vec2 point;
    // The touch position is read once, so the sprite does not follow a finger that moves on during
    // the d seconds.
    if (touchPoint(tool, &point))
        useOf(tool)->runAction(Spawn::create(MoveTo::create(d, point), RotateTo::create(d, a)));
    else
        useOf(tool)->runAction(RotateTo::create(d, a));
}

Vec2 screenCentre(Tool* tool, const Vec2& offset) {
    const Size win = Director::getInstance()->getWinSize();
    // The offset is added in world space, before the conversion, so the tool's own scale or
    // rotation affects it too.
    return tool->convertToNodeSpace(Vec2(win.width / 2, win.height / 2) + offset);
}

void fadeAway(Node* sprite, float d) {
    sprite->runAction(FadeTo::create(d, 0));
}

ActionInterval* dipBlink(float d, const Vec2& point) {
    // The hop and the two fades both take d/2, so they end together, and two rounds fill d. The
    // second hop starts at the point itself and therefore dips in place.
    auto* round = Spawn::create(JumpTo::create(d / 2, point, -40, 1),
                                Sequence::create(FadeTo::create(d / 4, 0), FadeTo::create(d / 4, 255)));
    return Repeat::create(round, 2);
}

void runThen(Node* node, FiniteTimeAction* action, const std::function<void()>& then) {
    // The function runs only if the action reaches its end. Stopping the node's actions earlier
    // drops it, along with any unlock it holds.
    node->runAction(Sequence::create(action, CallFunc::create(then)));
}

std::function<void()> unlockOf(Tool* tool) {
    // The tool is captured as a plain pointer, so it must still exist when the call is made.
    return [tool] { tool->setActionLock(false); };
}

bool isActive(Tool* tool) {
    return ToolManager::getInstance()->isActive(tool);
}

void activeLook(Tool* tool) {
    Sprite* n = normalOf(tool);
    Sprite* s = selectOf(tool);
    s->setVisible(true);
    useOf(tool)->setVisible(true);
    // The move and the wobble change position and rotation separately, so they can run on the same
    // sprite at once.
    s->runAction(MoveTo::create(0.4f, tool->getOriginSelect() + Vec2(0, 40)));
    wobble(s, 20, 0.5f);
    n->runAction(
        Spawn::create(MoveTo::create(0.8f, tool->getOriginDefault() + Vec2(0, -5)), FadeTo::create(0.6f, 0)));
}

} // namespace toolfx
