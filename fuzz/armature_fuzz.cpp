// Armature files: the data, then an armature of each name the file defines, played a few frames.
#include "EngineFuzz.h"

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureData.h"
#include "engine/base/Ref.h"

// Tries a fixed list of names, skipping those the loaded file does not define, and runs the first
// animation for 30 steps of 1/30, one second in all.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string file = fuzzWriteInput("fuzz.ExportJson", data, size);
    auto* manager = engine::ArmatureDataManager::getInstance();
    if (manager->addArmatureFileInfo(file)) {
        for (const char* name : {"hand", "fuzz", "x", "outer", "model"}) {
            if (!manager->getArmatureData(name)) continue;
            if (engine::Armature* a = engine::Armature::create(name)) {
                a->retain();
                if (auto* anim = a->getAnimation()) {
                    anim->playWithIndex(0);
                    for (int i = 0; i < 30; ++i)
                        a->update(1.0f / 30);
                }
                a->release();
            }
        }
        // The manager is shared by all runs in the process, so the entry is removed before the
        // next input reuses the same file name.
        manager->removeArmatureFileInfo(file);
    }
    // Frees this run's autoreleased objects, which would otherwise pile up from input to input.
    engine::AutoreleasePool::getInstance()->clear();
    return 0;
}
