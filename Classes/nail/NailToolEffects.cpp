/*
 * Runs the animations and texture changes of a tool as execute calls on its normal, select and use
 * sprites. NailDefault_1 sets their stacking and saves the resting positions; NailUse_1 carries
 * the use sprite to the touch, and NailAfter_1 and NailClick_1 bring it back to getOriginUse.
 * Those three first stop the running tool action, so that two moves don't compete for the same
 * sprite. The head child gets its texture kDryHead when a return ends.
 */
#include "nail/NailToolEffects.h"

#include "Component/runtimeLibs/tool_core/Tool.h"

#include "engine/actions/Actions.h"
#include "engine/events/Event.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Sprite.h"

#include <cstdio>

using namespace toolfx;
using namespace engine;

RUNTIME_REGISTER(NailDefault_1)
RUNTIME_REGISTER(NailUse_1)
RUNTIME_REGISTER(NailAfter_1)
RUNTIME_REGISTER(NailClick_1)
RUNTIME_REGISTER(NailBefore_1)

namespace {

constexpr const char* kHead = "head";
constexpr const char* kDryHead = "res-normal/content/Nail/blingtool/1_5.png";

// Null when the use sprite has no child named head or that child is not a Sprite, so callers test
// the result.
Sprite* headOf(Tool* tool) {
    return dynamic_cast<Sprite*>(useOf(tool)->getChildByName(kHead));
}

} // namespace

void NailDefault_1::execute(Tool* tool, bool) {
    const std::pair<Sprite*, int> sprites[] = {{normalOf(tool), 10}, {useOf(tool), 30}, {selectOf(tool), 20}};
    for (const auto& [sprite, z] : sprites) {
        align(tool, sprite, 0.5f, 0.5f);
        sprite->setLocalZOrder(z);
        sprite->setVisible(true);
    }
    // Comes after the loop so that the aligned positions are the ones saved.
    tool->saveOriginPos();
}

void NailUse_1::execute(Tool* tool, bool) {
    tool->stopToolAction();
    selectOf(tool)->setLocalZOrder(20);
    normalOf(tool)->runAction(FadeOut::create(0.5f));
    Sprite* use = useOf(tool);
    Vec2 target = use->getPosition();
    // Without a touch the target stays the position before the lift, so the sprite rises and comes
    // back down. A touch is converted to the parent's space, in which MoveTo works.
    if (Touch* touch = tool->getCurrentTouch())
        target = use->getParent()->convertToNodeSpace(touch->getLocation());
    use->runAction(
        Sequence::create(MoveBy::create(0.1f, Vec2(0, use->getContentSize().height / 2)),
                         CallFunc::create([use] { use->setLocalZOrder(50); }),
                         Spawn::create(MoveTo::create(0.2f, target), RotateTo::create(0.2f, 135))));
}

void NailAfter_1::execute(Tool* tool, bool) {
    // Held for the 0.35 s of the return (0.25 + 0.1) and released in the last callback.
    tool->setActionLock(true);
    tool->stopToolAction();
    selectOf(tool)->setLocalZOrder(20);
    normalOf(tool)->runAction(FadeIn::create(0.5f));
    Sprite* use = useOf(tool);
    const Vec2 home = tool->getOriginUse();
    use->runAction(
        Sequence::create(Spawn::create(MoveTo::create(0.25f, home + Vec2(0, use->getContentSize().width / 2)),
                                       RotateTo::create(0.25f, 0)),
                         CallFunc::create([use] { use->setLocalZOrder(30); }), MoveTo::create(0.1f, home),
                         CallFunc::create([tool] {
                             tool->setActionLock(false);
                             if (Sprite* head = headOf(tool)) head->setTexture(kDryHead);
                         })));
}

void NailClick_1::execute(Tool* tool, bool) {
    tool->stopToolAction();
    if (Sprite* head = headOf(tool)) {
        const bool polish = UserDefault::getInstance()->getBoolForKey(KEY_TOOL_COLOR, true);
        char path[96];
        // With polish true and page index 4 this gives res-normal/content/Nail/colortool/4_3.png.
        std::snprintf(path, sizeof(path),
                      polish ? "res-normal/content/Nail/colortool/%d_3.png"
                             : "res-normal/content/Nail/blingtool/%d_3.png",
                      tool->getToolPageIndex());
        head->setTexture(path);
    }
    runThen(useOf(tool), JumpTo::create(0.5f, tool->getOriginUse(), 40, 2), [tool] {
        if (Sprite* head = headOf(tool)) head->setTexture(kDryHead);
    });
}

void NailBefore_1::execute(Tool* tool, bool) {
    if (Node* mark = selectOf(tool)->getChildByTag(1001)) mark->setVisible(false);
}
