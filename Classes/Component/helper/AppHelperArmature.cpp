// Bones, skins and movement sequences of armatures.
#include "Component/helper/AppHelper.h"

#include "engine/armature/Armature.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

#include <cstdarg>
#include <cstring>
#include <deque>

namespace {

// Hides, shows and reskins the bones of an armature, lays touch targets over them and plays
// movements one after another. The functions that take a bone name look the bone up first and give
// up when it is missing; they then work through its display index, where 0 is the slot they fill
// or show and -1 means nothing is shown. sequenceAniamtions fills a queue and starts the first
// movement, and onSequenceEvent moves that queue on at each completion. The queue is shared, so a
// new sequence drops whatever an earlier one still had waiting.
constexpr const char* kTag = "AppHelper";
constexpr const char* kSequenceEnd = "SequenceEnd";

// The movements still to play and the one playing, shared by every sequence.
std::deque<std::string> s_sequence;
std::string s_sequenceCurrent;

// Starts the next movement when the current one completes, and detaches itself once nothing waits.
// With a and b, the queue holds b while a plays; the COMPLETE event of a starts b and empties the
// queue, and the next event to arrive, whatever its type, removes the callback.
void onSequenceEvent(engine::Armature* armature, engine::MovementEventType type,
                     const std::string& movement) {
    engine::log("%s = %s, t = %d, size = %d", movement.c_str(), s_sequenceCurrent.c_str(),
                static_cast<int>(type), static_cast<int>(s_sequence.size()));
    // While movements still wait, events of another type or for another movement change nothing.
    if (movement == s_sequenceCurrent && type == engine::MovementEventType::COMPLETE && !s_sequence.empty()) {
        s_sequenceCurrent = s_sequence.front();
        s_sequence.pop_front();
        armature->getAnimation()->play(s_sequenceCurrent, -1, -1);
    } else if (s_sequence.empty()) {
        armature->getAnimation()->setMovementEventCallFunc(nullptr);
        s_sequence.clear();
        s_sequenceCurrent.clear();
    }
}

// The named bone; none (logged when the armature is missing) otherwise.
engine::Bone* boneOf(engine::Armature* armature, const std::string& boneName) {
    if (!armature) {
        engine::logMessage(engine::LogLevel::Warn, kTag, "Armature can not be nullptr!");
        return nullptr;
    }
    return armature->getBone(boneName);
}

} // namespace

void AppHelper::showBone(engine::Armature* armature, const std::string& boneName) {
    engine::Bone* bone = boneOf(armature, boneName);
    if (!bone) return;
    // Only a bone without a display is switched to display 0; one that already shows another
    // display keeps it.
    if (bone->getDisplayManager()->getCurrentDisplayIndex() < 0) bone->changeDisplayWithIndex(0, true);
    if (engine::Node* display = bone->getDisplayRenderNode()) display->setOpacity(255);
}

void AppHelper::hideBone(engine::Armature* armature, const std::string& boneName) {
    engine::Bone* bone = boneOf(armature, boneName);
    if (!bone) return;
    // The opacity is set before the index goes to -1, while the bone still has its current display
    // to hand out.
    if (engine::Node* display = bone->getDisplayRenderNode()) display->setOpacity(0);
    bone->changeDisplayWithIndex(-1, true);
}

// Replaces the picture of a bone in display slot 0. An existing skin only gets the sprite's frame,
// so the display object stays the same; a null sprite just switches the bone to display 0.
void AppHelper::changeBoneSkin(engine::Armature* armature, const std::string& boneName,
                               engine::Sprite* sprite) {
    if (!armature) {
        engine::assertFailed("The Armature is nullptr", __FILE__, __func__, __LINE__);
        return;
    }
    engine::Bone* bone = armature->getBone(boneName);
    if (!bone) return;
    bone->changeDisplayWithIndex(0, true);
    if (auto* skin = dynamic_cast<engine::Skin*>(bone->getDisplayRenderNode())) {
        if (sprite) skin->setSpriteFrame(sprite->getSpriteFrame());
    } else if (sprite) {
        // There is no skin to reuse, so the sprite itself becomes display 0, and the index is set
        // again to bring it up.
        bone->addDisplay(sprite, 0);
        bone->changeDisplayWithIndex(0, true);
    }
}

void AppHelper::changeBoneSkin(engine::Armature* armature, const std::string& boneName,
                               const std::string& imageFile) {
    changeBoneSkin(armature, boneName, engine::Sprite::create(imageFile));
}

void AppHelper::changeSkinWithScale(engine::Armature* armature, const std::string& boneName,
                                    engine::Node* node, float scale) {
    if (!armature || !node) return;
    engine::Bone* bone = armature->getBone(boneName);
    if (!bone || !bone->getBoneData()) return;
    const engine::BoneData* data = bone->getBoneData();
    // Only the position depends on scale: with a bone x of 40 and a scale of 0.5 the node sits at
    // 20, and with a scale of 1 it sits at 0. The node's own scale is not set here.
    node->setPosition(data->x * (1 - scale), data->y * (1 - scale));
    bone->addDisplay(node, 0);
    bone->changeDisplayWithIndex(0, true);
}

void AppHelper::setBonesBlendFuncAlpha(engine::Armature* armature) {
    if (!armature) return;
    for (engine::Bone* bone : armature->getBones())
        bone->setBlendFunc(engine::BlendFunc::ALPHA_PREMULTIPLIED);
}

void AppHelper::addBoneEvent(engine::Node* parent, engine::Armature* armature, const std::string& boneName,
                             const NodeEventCallback& callback) {
    // A missing armature and a missing bone end in the same assertion.
    engine::Bone* bone = armature ? armature->getBone(boneName) : nullptr;
    if (!bone) {
        engine::assertFailed("The Bone is nullptr", __FILE__, __func__, __LINE__);
        return;
    }
    if (!parent) return;
    auto* target = engine::Node::create();
    target->setName(boneName);
    target->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    target->setIgnoreAnchorPointForPosition(false);
    // Size and position are taken once, from the display as it stands now; the target does not
    // follow the bone when it moves later. Without a display the target keeps the default size and
    // position.
    if (engine::Node* display = bone->getDisplayRenderNode()) {
        const engine::Size& size = display->getContentSize();
        target->setContentSize(size);
        target->setPosition(
            display->convertToWorldSpace(engine::Vec2(size.width * 0.5f, size.height * 0.5f)));
    }
    if (const engine::BoneData* data = bone->getBoneData()) target->setScale(data->scaleX, data->scaleY);
    parent->addChild(target);
    setNodeEvent(target, false, callback, true);
}

bool AppHelper::isTouchInBone(engine::Bone*, const engine::Vec2&) {
    return false;
}

// The argument list must end with "SequenceEnd" or a null const char*, even after a single name,
// since nothing else stops the reading of arguments. For "a", "b", "SequenceEnd" the queue becomes
// a, b; a is taken out and played, and b waits for onSequenceEvent.
void AppHelper::sequenceAniamtions(engine::Armature* armature, const char* firstName, ...) {
    s_sequence.clear();
    if (firstName) s_sequence.push_back(firstName);
    va_list args;
    va_start(args, firstName);
    while (const char* name = va_arg(args, const char*)) {
        if (std::strcmp(name, kSequenceEnd) == 0) break;
        s_sequence.push_back(name);
    }
    va_end(args);
    // The old queue is already cleared by now, so a call with a null armature still replaces it.
    if (!armature || s_sequence.empty()) return;
    s_sequenceCurrent = s_sequence.front();
    s_sequence.pop_front();
    armature->getAnimation()->setMovementEventCallFunc(onSequenceEvent);
    armature->getAnimation()->play(s_sequenceCurrent, -1, -1);
}
