/*
 * Builds a hand from an armature and up to five nails, and passes a tapped nail on to the scene.
 * createNails() fills _fingerMap, which the other methods walk to reach the nails in finger order
 * or to turn a nail back into its finger number. A tap is accepted only while the event switch is
 * on and turns it off, so the scene has to switch it on again before the next one. The tap prompts
 * are children of the hand, found by a tag made from the finger number.
 */
#include "nail/NailHand.h"

#include "AppFramework/ScreenFit.h"
#include "Component/helper/AppHelper.h"
#include "nail/NailItem.h"

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureData.h"
#include "engine/director/Director.h"
#include "engine/renderer/TextureCache.h"

#include <new>

namespace {

constexpr const char* kHandSkin = "res-normal/content/Nail/model/hand.png";
constexpr const char* kShadowSkin = "res-normal/content/Nail/model/shadow6.png";
// Tags of the tap prompts: one per finger.
constexpr int kClickPromptTagBase = 7700;

struct FingerGeometry {
    float scaleX, scaleY, rotation;
    engine::Vec2 position;
};

// Rotation in degrees, positive clockwise; positions in the hand's coordinates.
constexpr FingerGeometry kFingerGeometry[] = {
    {0.14f, 0.135f, -24.0f, {16.5f, 491.0f}}, {0.16f, 0.155f, -7.2f, {128.0f, 708.0f}},
    {0.17f, 0.16f, 4.0f, {288.0f, 763.0f}},   {0.165f, 0.16f, 16.0f, {448.0f, 697.0f}},
    {0.15f, 0.155f, 42.0f, {530.0f, 385.0f}},
};

} // namespace

NailHand* NailHand::create() {
    auto* hand = new (std::nothrow) NailHand();
    if (hand && hand->init()) {
        hand->autorelease();
        return hand;
    }
    delete hand;
    return nullptr;
}

NailHand::~NailHand() {
    engine::ArmatureDataManager::getInstance()->removeArmatureFileInfo(kArmatureFile);
    // The children go before the cache is swept, so textures that only they were using can be
    // dropped as well.
    removeAllChildrenWithCleanup(true);
    if (auto* cache = engine::Director::getInstance()->getTextureCache()) cache->removeUnusedTextures();
}

bool NailHand::init() {
    if (!engine::Layer::init()) return false;
    // The file has to be registered first, because the armature is then created by its name alone.
    engine::ArmatureDataManager::getInstance()->addArmatureFileInfo(kArmatureFile);
    _armature = engine::Armature::create(kArmatureName);
    if (_armature) {
        AppHelper::setBonesBlendFuncAlpha(_armature);
        _armature->setPosition(appFramework::CFVec2(320, 350, false, false));
        addChild(_armature);
        AppHelper::changeBoneSkin(_armature, "hand", kHandSkin);
        AppHelper::changeBoneSkin(_armature, "shadow6", kShadowSkin);
    }
    // The nails are added after the armature, so at the same z order they draw on top of the hand.
    // They are made even when the armature could not be loaded.
    createNails();
    return true;
}

void NailHand::createNails() {
    for (int f = kFinger1; f <= kFinger5; ++f) {
        NailItem* nail = NailItem::create();
        // A nail that cannot be made is left out of the map, so allFingers() is then shorter and
        // the lookup by finger gives null.
        if (!nail) continue;
        // Fingers count from 1 and the table from 0: finger 1 takes entry 0, placed at (16.5,
        // 491).
        const FingerGeometry& g = kFingerGeometry[f - 1];
        nail->setScaleX(g.scaleX);
        nail->setScaleY(g.scaleY);
        nail->setRotation(g.rotation);
        nail->setPosition(g.position);
        AppHelper::addNodeEvent(
            nail,
            [this](const AppHelper::_EventParams& params) {
                if (params.type == 2) nailItemTouchCallback(dynamic_cast<engine::Node*>(params.sender));
            },
            true);
        addChild(nail, 0);
        // The map holds plain pointers; the nails stay alive as children of this layer.
        _fingerMap[static_cast<FingerType>(f)] = nail;
    }
}

std::vector<NailItem*> NailHand::allFingers() const {
    std::vector<NailItem*> nails;
    for (const auto& [finger, nail] : _fingerMap)
        nails.push_back(nail);
    return nails;
}

NailItem* NailHand::getFingerLayerByType(FingerType type) const {
    auto it = _fingerMap.find(type);
    return it == _fingerMap.end() ? nullptr : it->second;
}

void NailHand::nailItemTouchCallback(engine::Node* node) {
    auto* nail = dynamic_cast<NailItem*>(node);
    if (!_eventEnable || !nail) return;
    FingerType finger = kFingerNone;
    for (const auto& [type, item] : _fingerMap)
        if (item == nail) finger = type;
    // Without a callback the tap changes nothing: the switch stays on and the nail is not marked.
    if (!_nailTouchCallback) return;
    // The mark comes first because removeClickPrompt() drops prompts only from marked nails. The
    // switch goes off before the callback runs, so the callback may turn it on again and have that
    // last.
    nail->setEnteredDesign(true);
    removeClickPrompt();
    _eventEnable = false;
    _nailTouchCallback(finger, nail);
}

// Ring

void NailHand::setRing(const std::string& image) {
    AppHelper::showBone(_armature, kRingBone);
    AppHelper::changeBoneSkin(_armature, kRingBone, image);
}

void NailHand::hideRing() {
    if (!_armature) return;
    // Display index -1 selects no display, which hides the bone while keeping it in the armature.
    if (engine::Bone* bone = _armature->getBone(kRingBone)) bone->changeDisplayWithIndex(-1, true);
}

// Tap prompts

engine::Node* NailHand::getClickPrompt(const NailItem* nail) const {
    // Finger 3, for example, has its prompt under tag 7703.
    for (const auto& [finger, item] : _fingerMap)
        if (item == nail) return getChildByTag(kClickPromptTagBase + finger);
    return nullptr;
}

void NailHand::showClickPrompt() {
    for (const auto& [finger, nail] : _fingerMap) {
        if (getClickPrompt(nail)) return;
        engine::Node* prompt = AppHelper::loadRunCSBAction(kPromptFile, kPromptAnimation, true, nullptr);
        if (!prompt) continue;
        const engine::Size& size = nail->getContentSize();
        // The prompt belongs to the hand and not to the nail, so the nail's centre is taken
        // through world space into the hand's coordinates. This also keeps the nail's small scale
        // off the prompt.
        prompt->setPosition(convertToNodeSpace(
            nail->convertToWorldSpace(engine::Vec2(size.width * 0.5f, size.height * 0.5f))));
        addChild(prompt, 0, kClickPromptTagBase + finger);
    }
}

void NailHand::removeClickPrompt() {
    for (const auto& [finger, nail] : _fingerMap)
        if (nail->getEnteredDesign())
            if (engine::Node* prompt = getClickPrompt(nail)) prompt->removeFromParentAndCleanup(true);
}

void NailHand::setClickPromptVisiable(bool visible) {
    for (const auto& [finger, nail] : _fingerMap)
        if (engine::Node* prompt = getClickPrompt(nail)) prompt->setVisible(visible);
}

void NailHand::setDecoTouchEnable(bool enable) {
    for (const auto& [finger, nail] : _fingerMap)
        nail->setDecorateTouchEnable(enable);
}

engine::Vec2 NailHand::getBoneWorldPosition(const char* bone) const {
    engine::Bone* found = _armature && bone ? _armature->getBone(bone) : nullptr;
    if (!found) return {0, 0};
    const engine::BaseData* info = found->getWorldInfo();
    // The world info is in the armature's space.
    return _armature->convertToWorldSpace(engine::Vec2(info->x, info->y));
}
