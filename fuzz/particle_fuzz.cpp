// Particle files: the property list read through the engine, a system made from it and run for a while.
#include "EngineFuzz.h"

#include "engine/base/Ref.h"
#include "engine/particles/ParticleSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string file = fuzzWriteInput("fuzz.plist", data, size);
    if (engine::ParticleSystemQuad* system = engine::ParticleSystemQuad::create(file)) {
        system->retain();
        for (int i = 0; i < 40; ++i)
            system->update(1.0f / 20);
        system->resetSystem();
        system->update(0.5f);
        system->release();
    }
    engine::AutoreleasePool::getInstance()->clear();
    return 0;
}
