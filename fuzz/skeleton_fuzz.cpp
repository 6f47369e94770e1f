// Skeletons and atlases: the input's text before the first NUL byte is the atlas, the rest the skeleton;
// each animation the skeleton defines is posed over a few frames.
#include "EngineFuzz.h"

#include "engine/base/Ref.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonData.h"

#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    const char* nul = static_cast<const char*>(memchr(text, 0, size));
    const std::string atlasText(text, nul ? nul : text + size);
    const std::string skeletonText = nul ? std::string(nul + 1, text + size) : std::string();
    std::shared_ptr<engine::skeleton::Atlas> atlas =
        engine::skeleton::Atlas::createFromData(atlasText, fuzzFolder(), "fuzz.atlas");
    if (!atlas) return 0;
    auto skeleton = engine::skeleton::SkeletonData::createFromData(skeletonText, atlas, 0.5f, "fuzz.json");
    if (!skeleton) return 0;
    if (engine::SkeletonAnimation* node = engine::SkeletonAnimation::createWithData(skeleton)) {
        node->retain();
        for (const auto& animation : skeleton->getAnimations()) {
            node->setAnimation(0, animation->getName(), true);
            for (int i = 0; i < 12; ++i)
                node->update(1.0f / 20);
        }
        node->setToSetupPose();
        node->release();
    }
    engine::AutoreleasePool::getInstance()->clear();
    return 0;
}
