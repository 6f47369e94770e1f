/*
 * Sets up the resting look of a tool: which sprites show and where they sit. The sprites are
 * placed before saveOriginPos is called, because later effects send them back to the saved
 * positions. A position changed after that call would not be part of the origin.
 */
#include "Component/runtimeLibs/tool_effect/DefaultEffects.h"

#include "Component/runtimeLibs/tool_core/Tool.h"

#include "engine/scene/Sprite.h"

using namespace toolfx;
using engine::Vec2;

RUNTIME_REGISTER(Default_1)
RUNTIME_REGISTER(Default_2)
RUNTIME_REGISTER(Default_3)
RUNTIME_REGISTER(Default_4)
RUNTIME_REGISTER(DefaultShadow_1)
RUNTIME_REGISTER(DefaultShadow_3)
RUNTIME_REGISTER(DefaultShadow_4)
RUNTIME_REGISTER(DefaultShadow_6)
RUNTIME_REGISTER(DefaultShadow_7)
RUNTIME_REGISTER(DefaultNext)

void Default_1::execute(Tool* tool, bool) {
    // The sprites keep the visibility and positions they already have.
    tool->saveOriginPos();
}

void Default_2::execute(Tool* tool, bool) {
    visible(tool, 1, 0, 1);
    auto* u = useOf(tool);
    // The sprite's anchor lies on the tool's right edge. Height times anchor puts its bottom at 0:
    // a height of 60 with anchor 0.5 gives y = 30.
    u->setPosition(Vec2(tool->getContentSize().width, u->getContentSize().height * u->getAnchorPoint().y));
    tool->saveOriginPos();
}

void Default_3::execute(Tool* tool, bool) {
    visible(tool, 1, 0, 1);
    auto* u = useOf(tool);
    const engine::Size size = u->getContentSize();
    const Vec2 anchor = u->getAnchorPoint();
    // The left edge ends up 5 beyond the tool. For a tool 100 wide and a sprite 40 wide with
    // anchor 0.5, x is 100 + 20 + 5 = 125 and the left edge is at 105.
    u->setPosition(Vec2(tool->getContentSize().width + size.width * anchor.x + 5, size.height * anchor.y));
    tool->saveOriginPos();
}

void Default_4::execute(Tool* tool, bool) {
    visible(tool, 1, 0, 1);
    align(tool, useOf(tool), 0.5f, 0.5f);
    tool->saveOriginPos();
}

void DefaultShadow_1::execute(Tool* tool, bool) {
    visible(tool, 1, 1, -1);
    tool->saveOriginPos();
}

void DefaultShadow_3::execute(Tool* tool, bool) {
    align(tool, selectOf(tool), 0.5f, 0.5f);
    align(tool, useOf(tool), 0.5f, 0.5f);
    tool->saveOriginPos();
    visible(tool, 1, 1, 1);
}

void DefaultShadow_4::execute(Tool* tool, bool) {
    useOf(tool)->setPosition(selectOf(tool)->getPosition());
    visible(tool, 1, 1, -1);
    tool->saveOriginPos();
}

void DefaultShadow_6::execute(Tool* tool, bool) {
    visible(tool, 1, 1, 1);
    auto* u = useOf(tool);
    auto* s = selectOf(tool);
    // The use sprite is centred with its top on the tool's top. The select sprite then copies both
    // anchor and position, so the two anchor points coincide even if the sizes differ.
    align(tool, u, 0.5f, 1);
    s->setAnchorPoint(u->getAnchorPoint());
    s->setPosition(u->getPosition());
    tool->saveOriginPos();
}

void DefaultShadow_7::execute(Tool* tool, bool) {
    visible(tool, 1, 1, 1);
    align(tool, selectOf(tool), 0.5f, 1);
    align(tool, useOf(tool), 0.5f, 0);
    tool->saveOriginPos();
}

void DefaultNext::execute(Tool* tool, bool) {
    visible(tool, 1, 0, -1);
    // The blink changes opacity only, so starting it before the save does not alter the saved
    // positions.
    blink(normalOf(tool), 25, 0.85f);
    tool->saveOriginPos();
}
