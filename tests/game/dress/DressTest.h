#pragma once

#include "game/shell/SalonTest.h"

#include "AppFramework/TomzelLibrary/spine/SpineUtils.h"
#include "Scene/DressUpScene.h"
#include "data/Coin.h"

#include "engine/renderer/TextureCache.h"
#include "engine/skeleton/SkeletonAnimation.h"

#include <string>

namespace dresstest {

// The wardrobe on the headless view with the shipped catalogue, a fresh run state (no kept model, no
// make-up, an empty competition record) and the first-run tutorial already done.
class DressTest : public salontest::SalonTest<DressUpScene> {
protected:
    engine::SkeletonAnimation* model() const { return page() ? page()->getDressModel() : nullptr; }
    // Alpha of a model slot; -1 when the model has no such slot.
    float alpha(const std::string& slot) const {
        auto* s = model() ? model()->findSlot(slot) : nullptr;
        return s ? s->color.a : -1.0f;
    }
    // The texture a slot was given by a dressing, or none.
    static engine::Texture2D* shown(const std::string& slot) { return SpineUtils::getDisplayTexture(slot); }
    static engine::Texture2D* picture(const std::string& file) {
        return engine::Director::getInstance()->getTextureCache()->addImage(file);
    }
};

} // namespace dresstest
