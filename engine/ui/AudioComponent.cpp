/*
 * Plays and stops one sound per component through a player shared by the whole program, which is
 * the engine's own until setSoundPlayer gives another. playEffect keeps the id it was given and
 * stopEffect uses it up, so the two work as a pair.
 */
#include "engine/ui/AudioComponent.h"

#include "engine/audio/AudioEngine.h"

namespace engine::ui {

namespace {
// The engine's audio player; the component's volume is the effect's gain.
class EnginePlayer : public SoundPlayer {
public:
    unsigned playEffect(const std::string& file, bool loop, float volume) override {
        return AudioEngine::getInstance()->playEffect(file, loop, 1.0f, 0.0f, volume);
    }
    void stopEffect(unsigned soundId) override { AudioEngine::getInstance()->stopEffect(soundId); }
};

EnginePlayer g_enginePlayer;
SoundPlayer* g_player = nullptr;
} // namespace

AudioComponent* AudioComponent::create(const std::string& name) {
    auto* c = new (std::nothrow) AudioComponent();
    if (!c) return nullptr;
    c->setName(name);
    c->autorelease();
    return c;
}

AudioComponent::~AudioComponent() = default;

void AudioComponent::setSoundPlayer(SoundPlayer* player) {
    // Only the pointer is stored and nothing here deletes it, so the caller keeps the player alive
    // while it is set.
    g_player = player;
}

SoundPlayer* AudioComponent::getSoundPlayer() {
    return g_player ? g_player : &g_enginePlayer;
}

unsigned AudioComponent::playEffect() {
    if (_file.empty()) return 0;
    _soundId = getSoundPlayer()->playEffect(_file, _loop, _volume);
    return _soundId;
}

void AudioComponent::stopEffect() {
    // Id 0 means nothing to stop; clearing it below makes a repeated stop do nothing.
    if (_soundId == 0) return;
    getSoundPlayer()->stopEffect(_soundId);
    _soundId = 0;
}

} // namespace engine::ui
