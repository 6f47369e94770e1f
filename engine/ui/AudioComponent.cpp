#include "engine/ui/AudioComponent.h"

#include "engine/base/Log.h"

namespace engine::ui {

namespace {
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
    g_player = player;
}

SoundPlayer* AudioComponent::getSoundPlayer() {
    return g_player;
}

unsigned AudioComponent::playEffect() {
    if (_file.empty()) return 0;
    SoundPlayer* player = getSoundPlayer();
    if (!player) {
        logMessage(LogLevel::Warn, "ui", "no sound player for \"%s\"", _file.c_str());
        return 0;
    }
    _soundId = player->playEffect(_file, _loop, _volume);
    return _soundId;
}

void AudioComponent::stopEffect() {
    if (_soundId == 0) return;
    if (SoundPlayer* player = getSoundPlayer()) player->stopEffect(_soundId);
    _soundId = 0;
}

} // namespace engine::ui
