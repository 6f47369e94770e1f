/*
 * Helpers the operate logics share: they lead from a logic's bean to its armature, from there to a
 * bone, and on to the canvas or skin the bone displays. boneOf, canvasOf and skinOf pass null
 * through, so calls can be nested and only the last result tested. The others make and wipe
 * canvases, dispatch logic events, and start particles or fades that end by removing their nodes.
 */
#include "Component/runtimeLibs/tool_effect/LogicSupport.h"

#include "Component/runtimeLibs/tool_core/LogicData.h"
#include "Component/runtimeLibs/tool_core/Tool.h"
#include "Component/smearnode/SmearBone.h"
#include "utils/StringHelper.h"

#include "engine/actions/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Sprite.h"

namespace logicfx {

using namespace engine;

Armature* armatureOf(OperateLogic* logic, bool report) {
    ToolBean* bean = logic->getData();
    // The cast gives null for a null node as well as for a node of another type, so both cases
    // reach the warning.
    auto* armature = bean ? dynamic_cast<Armature*>(bean->node) : nullptr;
    if (!armature && report) logMessage(LogLevel::Warn, kTag, "传入数据与逻辑处理类所需数据不符...");
    return armature;
}

Bone* boneOf(Armature* armature, const std::string& name) {
    return armature ? armature->getBone(name) : nullptr;
}

SmearBone* canvasOf(Bone* bone) {
    return bone ? dynamic_cast<SmearBone*>(bone->getDisplayRenderNode()) : nullptr;
}

SmearBone* makeCanvas(Bone* bone, const std::string& targetPath, const std::string& brushPath) {
    if (!bone) return nullptr;
    SmearBone* canvas = SmearBone::createWithBone(bone, targetPath, brushPath);
    if (canvas) canvas->antiAliasing();
    return canvas;
}

void wipeCanvas(SmearNode* canvas) {
    if (!canvas || !canvas->getSprite()) return;
    Sprite* sprite = canvas->getSprite();
    // A wipe under way already clears this canvas: a second one would be stranded by the first one's exit.
    if (sprite->getActionByTag(kWipeActionTag)) return;
    // The reference captured by the callback keeps the canvas alive until the fade ends, even if
    // the logic drops its own during those 0.3 s.
    RefPtr<SmearNode> keep(canvas);
    // Only a canvas that is not running is entered, and only then left again.
    const bool entered = !canvas->isRunning();
    if (entered) canvas->onEnter();
    Action* wipe = Sequence::create(Spawn::create(FadeOut::create(0.3f), TintTo::create(0.3f, 0, 0, 0)),
                                    CallFunc::create([keep, sprite, entered] {
                                        keep->clearSelf();
                                        // FadeOut leaves the sprite at opacity 0, so without this
                                        // the next strokes would be drawn but stay invisible.
                                        sprite->setOpacity(255);
                                        if (entered) keep->onExit();
                                    }));
    wipe->setTag(kWipeActionTag);
    sprite->runAction(wipe);
}

void post(const char* event, Tool* tool, const std::string& name) {
    LogicData data;
    data.tool = tool;
    data.name = name;
    // The listeners get the address of a local, so whatever they want to keep must be copied
    // before dispatch returns.
    Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(event, &data);
}

bool braceList(const std::string& text, std::vector<std::string>& out) {
    return StringHelper::splitWithForm(text, out);
}

Rect worldBox(Node* node) {
    const Vec2 origin = node->convertToWorldSpace(Vec2(0, 0));
    // Only the origin is converted; the size stays in the node's own units, so a node 100 wide
    // shown at scale 0.5 still gives a box 100 wide.
    const Size size = node->getContentSize();
    return Rect(origin.x, origin.y, size.width, size.height);
}

Sprite* skinOf(Bone* bone) {
    return bone ? dynamic_cast<Skin*>(bone->getDisplayRenderNode()) : nullptr;
}

void burst(const std::string& file, Node* parent, const Vec2& position) {
    if (file.empty() || !parent) return;
    ParticleSystemQuad* particle = ParticleSystemQuad::create(file);
    if (!particle) return;
    particle->setAutoRemoveOnFinish(true);
    particle->setPosition(position);
    parent->addChild(particle);
}

void fadeAwayAll(Vector<Node*>& nodes, float seconds) {
    for (Node* node : nodes)
        node->runAction(Sequence::create(FadeOut::create(seconds), RemoveSelf::create()));
    // Emptied at once rather than after the fade, so a second call cannot start another fade on
    // the same nodes.
    nodes.clear();
}

} // namespace logicfx
