/*
 * Shows the skater as one skeleton, dressed by putting pictures on named slots and setting slot
 * alpha to 1 or 0. Apart from the mixed pair, a play call reads the outfit from
 * MatchRequireDataManager, resets the pose through freshPose, which runs dressUp and makeUp, and
 * only then starts a track. Completion listeners dress the model again and start the next
 * animation, so a routine drives itself from one completion to the next. Clothes go on before
 * make-up, because resetDress hides the earrings that makeUp may show again.
 */
#include "Competition/View/role/Role.h"

#include "AppFramework/Create.h"
#include "AppFramework/TomzelLibrary/spine/SpineUtils.h"
#include "Competition/Data/MatchRequireDataManager.h"
#include "Component/helper/AppHelper.h"
#include "data/CSVItem.h"
#include "data/IRCManager.h"
#include "depends/component/data/GameData.h"

#include "engine/director/Director.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"

#include <cstdio>
#include <new>

namespace {
constexpr const char* kTag = "Role";

std::string format3(const char* format, const std::string& folder, int a, int b) {
    // Longer paths are cut to 255 characters. A format with a single %d may be passed too: printf
    // ignores the surplus argument, so b is then dropped.
    char text[256];
    std::snprintf(text, sizeof text, format, folder.c_str(), a, b);
    return text;
}

// The texture of an existing picture, or none (missing files are not handed to the cache).
engine::Texture2D* pictureTexture(const std::string& file) {
    auto* cache = engine::Director::getInstance()->getTextureCache();
    if (!cache || !engine::FileUtils::getInstance()->isFileExist(file)) return nullptr;
    return cache->addImage(file);
}
} // namespace

Role* Role::create(RoleState state) {
    return appFramework::autoreleased(new (std::nothrow) Role(), [&](Role* role) { return role->init(state); });
}

bool Role::init(RoleState state) {
    if (!engine::Node::init()) return false;
    _state = state;
    bool skating = state == ROLE_SKATING;
    _skeleton = engine::SkeletonAnimation::createWithFile(skating ? kSkatingSkeleton : kStandSkeleton,
                                                          skating ? kSkatingAtlas : kStandAtlas, 1.0f);
    if (_skeleton)
        addChild(_skeleton);
    else
        engine::logMessage(engine::LogLevel::Error, kTag, "no skeleton for the %s model",
                           skating ? "skating" : "standing");
    return true;
}

void Role::setSlotsAlpha(const std::string& prefix, float alpha) {
    if (!_skeleton) return;
    // Slots are numbered from 1 and the walk ends at the first missing number, so a slot behind a
    // gap is not reached.
    for (int n = 1;; ++n) {
        engine::skeleton::Slot* slot = _skeleton->findSlot(prefix + "_" + std::to_string(n));
        if (!slot) break;
        slot->color.a = alpha;
    }
}

void Role::changeClothesWithSpine(const std::string& category, int index, bool hideMissing) {
    if (!_skeleton) return;
    std::string folder = category;
    // Only the picture folder changes for skating; the slot names keep the plain category. Skating
    // shoes 3 put skating_shoes/3_1.png on slot shoes_1.
    if (_state == ROLE_SKATING && category == "shoes") folder = "skating_shoes";
    if (_state == ROLE_SKATING && category == "socks") folder = "skating_socks";
    for (int n = 1;; ++n) {
        std::string slotName = category + "_" + std::to_string(n);
        engine::skeleton::Slot* slot = _skeleton->findSlot(slotName);
        if (!slot) break;
        engine::Texture2D* texture = pictureTexture(format3("content/dress/%s/%d_%d.png", folder, index, n));
        // A one-piece item may have just "3.png" instead of "3_1.png". Only the first slot falls
        // back to it; later slots count as having no picture.
        if (!texture && n == 1) texture = pictureTexture(format3("content/dress/%s/%d.png", folder, index, 0));
        if (texture) {
            slot->color.a = 1.0f;
            SpineUtils::changeDisplay(_skeleton, slotName, texture);
        } else if (hideMissing) {
            slot->color.a = 0.0f;
        }
    }
    // Runs after the swaps, when the pictures just replaced may no longer be in use.
    if (auto* cache = engine::Director::getInstance()->getTextureCache()) cache->removeUnusedTextures();
}

void Role::dressUp(const std::map<std::string, int>& outfit) {
    resetDress();
    // The map is walked in key order, so "dress" comes before "skirts" and "top". With dress 3 and
    // top 2 in one outfit the later top hides the dress again.
    for (const auto& [category, index] : outfit) {
        if (category == "dress" && index != 0) {
            hideSlotsAlpha("top");
            hideSlotsAlpha("skirts");
            showSlotsAlpha("dress");
        } else if (category == "dress") {
            hideSlotsAlpha("dress");
            showSlotsAlpha("skirts");
            showSlotsAlpha("top");
            changeClothesWithSpine("skirts", 0, true);
            changeClothesWithSpine("top", 0, true);
        } else if (category == "skirts" || category == "top") {
            hideSlotsAlpha("dress");
            showSlotsAlpha("skirts");
            showSlotsAlpha("top");
        }
        changeClothesWithSpine(category, index, true);
    }
}

void Role::resetDress() {
    if (!_skeleton) return;
    // The skating skeleton has up to four sock slots to clear, the standing one a single slot.
    // Numbers the skeleton lacks are skipped.
    int socks = _state == ROLE_SKATING ? 4 : 1;
    const std::pair<const char*, int> off[] = {{"shoes", 4}, {"socks", socks}, {"dress", 7}, {"top", 5}, {"skirts", 1}};
    for (const auto& [prefix, count] : off)
        for (int n = 1; n <= count; ++n)
            if (auto* slot = _skeleton->findSlot(std::string(prefix) + "_" + std::to_string(n))) slot->color.a = 0.0f;
    // The model is left in its default top, skirt and hair rather than bare, so an outfit needs to
    // name only what differs.
    changeClothesWithSpine("top", 0, true);
    changeClothesWithSpine("skirts", 0, true);
    changeClothesWithSpine("hair", 0, true);
    if (auto* slot = _skeleton->findSlot("earrings_1")) slot->color.a = 0.0f;
}

engine::Sprite* Role::getScaleSprite(engine::Sprite* sprite, float scale) {
    return AppHelper::getScaleSprite(sprite, scale);
}

// Needs a skeleton; makeUp checks for it before calling. A number below 1 means nothing was chosen
// and hides the slot.
void Role::showImage(const std::string& slotName, const std::string& folder, int number) {
    engine::skeleton::Slot* slot = _skeleton->findSlot(slotName);
    if (!slot) {
        engine::logMessage(engine::LogLevel::Warn, kTag, "the model has no slot %s", slotName.c_str());
        return;
    }
    if (number < 1) {
        slot->color.a = 0.0f;
        return;
    }
    slot->color.a = 1.0f;
    SpineUtils::changeDisplay(_skeleton, slotName, format3("content/makeup/%s/%d.png", folder, number, 0));
}

void Role::makeUp() {
    if (!_skeleton) return;
    std::vector<int> ids = MatchRequireDataManager::getInstance()->getMakeupData();
    GameData* data = GameData::getInstance();
    // Without a captured sprite or a matching slot nothing is changed, so the slot keeps its
    // present look.
    auto capture = [&](engine::Sprite* sprite, const char* slotName) {
        engine::Sprite* scaled = sprite ? getScaleSprite(sprite, 1.0f) : nullptr;
        engine::skeleton::Slot* slot = _skeleton->findSlot(slotName);
        if (!scaled || !slot) return;
        slot->color.a = 1.0f;
        SpineUtils::changeDisplayByRendertextrure(_skeleton, slotName, scaled->getTexture());
    };
    capture(data->getMakeUpSprite(), "make_other");
    if (data->getMakeUpSpriteBrow()) {
        // The skeleton's own brow is hidden first, or it would show together with the captured
        // one.
        if (auto* brow = _skeleton->findSlot("brow_1")) brow->color.a = 0.0f;
        capture(data->getMakeUpSpriteBrow(), "make_brow");
    }
    int earring = 0, eye = 0;
    for (int id : ids) {
        CSVItem* item = IRCManager::getInstance()->findCSVItem(std::to_string(id));
        if (!item) {
            engine::logMessage(engine::LogLevel::Warn, kTag, "make-up item %d is not in the catalogue", id);
            continue;
        }
        if (item->getSort() == "earrings")
            earring = id % 100;
        else if (item->getSort() == "eye")
            eye = id % 100;
    }
    showImage("earrings_1", "earrings", earring);
    showImage("eye_1", "eye", eye);
}

void Role::freshPose(const std::map<std::string, int>& outfit) {
    // Callers check the skeleton first. The setup pose must come before dressing, since it resets
    // the slots and would undo the clothes.
    _skeleton->clearTracks();
    _skeleton->setToSetupPose();
    dressUp(outfit);
    makeUp();
}

void Role::playRoleAnimation(const std::string& name, bool loop) {
    if (!_skeleton) return;
    std::map<std::string, int> outfit = MatchRequireDataManager::getInstance()->getDressUpData();
    freshPose(outfit);
    _skeleton->setAnimation(0, name, false);
    if (!loop) return;
    // Looping is done here and not by the skeleton, so that the clothes are put on again before
    // each pass. The outfit is the copy taken at the call, while makeUp reads its record anew.
    _skeleton->setCompleteListener([this, outfit, name](int, int) {
        dressUp(outfit);
        makeUp();
        _skeleton->setAnimation(0, name, false);
    });
}

void Role::playRoleMixAniamtion(const std::string& first, const std::string& second) {
    if (!_skeleton) return;
    // Both are queued on track 0 behind what plays there, once each and without dressing the
    // model.
    _skeleton->addAnimation(0, first, false, 0);
    _skeleton->addAnimation(0, second, false, 0);
    _skeleton->setMix(first, second, 0.5f);
}

void Role::playMatchLiveAniamtion(const std::vector<std::string>& actNames) {
    if (!_skeleton) return;
    std::map<std::string, int> outfit = MatchRequireDataManager::getInstance()->getDressUpData();
    _actNames = actNames;
    freshPose(outfit);
    _skeleton->setAnimation(0, "stand_3", false);
    _skeleton->setCompleteListener(
        [this](int trackIndex, int loopCount) { playMatchLiveOneAniamtion(trackIndex, loopCount); });
}

// The track number tells what has just ended: 0 the opening stand, 1 the linking figure, 2 and up
// an act. With three repeats Ani_2 plays three times before the first act, but twice between later
// ones, because the end of an act counts as a repeat too.
void Role::playMatchLiveOneAniamtion(int trackIndex, int) {
    if (!_skeleton) return;
    dressUp(MatchRequireDataManager::getInstance()->getDressUpData());
    makeUp();
    // Acts use different tracks, so starting the next animation would not replace the one that
    // ended.
    _skeleton->clearTracks();
    if (trackIndex == 0) {
        _skeleton->setAnimation(1, "Ani_2", false);
        return;
    }
    // Act n plays on track n + 1, so up to five acts go round endlessly. A sixth would end on
    // track 7 and stop the routine here.
    if (trackIndex < 1 || trackIndex > 6) return;
    if (++_repeatCount < _repeatTimes) {
        _skeleton->setAnimation(1, "Ani_2", false);
        return;
    }
    if (_actPosition == static_cast<int>(_actNames.size())) _actPosition = 0;
    ++_actPosition;
    if (!_actNames.empty())
        _skeleton->setAnimation(_actPosition + 1, _actNames[static_cast<size_t>(_actPosition - 1)], false);
    else
        _skeleton->setAnimation(1, "Ani_2", false);
    _repeatCount = 0;
}

void Role::stopRoleAnimation() {
    if (!_skeleton) return;
    freshPose(MatchRequireDataManager::getInstance()->getDressUpData());
}

void Role::playRoleTookCurtainAnimation() {
    if (!_skeleton) return;
    std::map<std::string, int> outfit = MatchRequireDataManager::getInstance()->getDressUpData();
    stopRoleAnimation();
    _skeleton->setAnimation(0, "Ani_1", false);
    // Ani_1 leads into the looping stand_2. The setup pose again comes before the clothes, which
    // it would otherwise reset.
    _skeleton->setCompleteListener([this, outfit](int, int) {
        _skeleton->setToSetupPose();
        dressUp(outfit);
        makeUp();
        _skeleton->setAnimation(0, "stand_2", true);
    });
}
