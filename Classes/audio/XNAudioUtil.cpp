/*
 * Decides from stored switches whether a sound request reaches the engine's player, and remembers
 * the background track so that it can start later. Settings are read when the instance is created
 * and written back by the open, close and switch methods; the two volume setters change memory and
 * player only, until the next save. Closing or switching off stops the sound but keeps the track
 * name, which startRememberedTrack uses when music comes back. Voice lines are limited to one at a
 * time by a mark that a scheduled callback clears.
 */
#include "audio/XNAudioUtil.h"

#include "utils/FileUtility.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/director/Director.h"
#include "engine/platform/UserDefault.h"

#include <algorithm>
#include <cstdlib>

// These strings are the names under which the settings are stored. Changing one makes the saved
// value unreachable, and the default applies again.
const char* KEY_ALL_AUDIO = "AllAudio";
const char* KEY_VOICE_AUDIO = "VoiceAudio";
const char* KEY_BG_MUSIC = "BgMusic";
const char* KEY_EFFECT_MUSIC = "EffectMusic";
const char* KEY_BG_VOLUME = "BgVolume";
const char* KEY_EFFECT_VOLUME = "EffectVolume";

namespace {
constexpr const char* kTag = "XNAudioUtil";
float clamp01(float v) {
    // Comparisons with NaN are false, so the negated test catches it where v <= 0 would not.
    // Examples: -0.2 gives 0, 0.4 stays, 1.7 gives 1.
    if (!(v > 0.0f)) return 0.0f; // NaN too
    return v >= 1.0f ? 1.0f : v;
}
} // namespace

XNAudioUtil* XNAudioUtil::s_instance = nullptr;

XNAudioUtil* XNAudioUtil::getInstance() {
    if (!s_instance) {
        s_instance = new XNAudioUtil();
        s_instance->loadAudioConfig();
    }
    return s_instance;
}

void XNAudioUtil::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

XNAudioUtil::XNAudioUtil() : _player(engine::AudioEngine::getInstance()) {}

XNAudioUtil::~XNAudioUtil() {
    // The callback scheduled by playModelEffect captures this, so it must not outlive the object.
    engine::Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
}

void XNAudioUtil::loadAudioConfig() {
    auto* store = engine::UserDefault::getInstance();
    // A key that was never saved yields the default, so a first run has every switch on and both
    // volumes at 1.
    _allAudio = store->getBoolForKey(KEY_ALL_AUDIO, true);
    _voiceAudio = store->getBoolForKey(KEY_VOICE_AUDIO, true);
    _bgMusic = store->getBoolForKey(KEY_BG_MUSIC, true);
    _effectMusic = store->getBoolForKey(KEY_EFFECT_MUSIC, true);
    _bgVolume = store->getFloatForKey(KEY_BG_VOLUME, 1.0f);
    _effectVolume = store->getFloatForKey(KEY_EFFECT_VOLUME, 1.0f);
    // A switched-off channel is muted in the player while the field keeps the stored volume. The
    // open methods later apply that field to undo the zero.
    _player->setBackgroundMusicVolume(_bgMusic ? _bgVolume : 0.0f);
    _player->setEffectsVolume(_effectMusic ? _effectVolume : 0.0f);
}

void XNAudioUtil::saveAudioConfig() {
    auto* store = engine::UserDefault::getInstance();
    store->setBoolForKey(KEY_ALL_AUDIO, _allAudio);
    store->setBoolForKey(KEY_VOICE_AUDIO, _voiceAudio);
    store->setBoolForKey(KEY_BG_MUSIC, _bgMusic);
    store->setBoolForKey(KEY_EFFECT_MUSIC, _effectMusic);
    store->setFloatForKey(KEY_BG_VOLUME, _bgVolume);
    store->setFloatForKey(KEY_EFFECT_VOLUME, _effectVolume);
    store->flush();
}

void XNAudioUtil::preloadBackgroundMusic(const std::string& path) {
    _player->preloadBackgroundMusic(path);
}

void XNAudioUtil::preloadEffect(const std::string& path) {
    _player->preloadEffect(path);
}

void XNAudioUtil::preloadAllEffects() {
    for (const char* folder : {"sounds/ui", "sounds/voice", "sounds/tool"})
        for (const std::string& file : FileUtility::getSoundFileName(folder))
            preloadEffect(file);
}

void XNAudioUtil::playBackGroundMusic(const std::string& path) {
    bool changed = path != _track;
    // Remembered before the switches are checked, so a track requested while music is off starts
    // once it is turned on. An empty path forgets the track.
    if (changed) _track = path;
    if (!musicOn()) return;
    if (_track.empty()) {
        _player->stopBackgroundMusic();
        return;
    }
    // Asking for the current track again does not restart it from the beginning.
    if (changed) {
        _player->stopBackgroundMusic();
        _player->playBackgroundMusic(_track, true);
    }
    setBgMusicVolume(0.5f);
}

void XNAudioUtil::stopBackGroundMusic() {
    _player->stopBackgroundMusic();
}

void XNAudioUtil::pauseBackgroundMusic() {
    _player->pauseBackgroundMusic();
}

void XNAudioUtil::resumeBackgroundMusic() {
    // Guarded so that resuming after a pause cannot bring back music that a switch has turned off.
    if (musicOn()) _player->resumeBackgroundMusic();
}

unsigned XNAudioUtil::playEffect(const std::string& path, bool loop) {
    if (!effectsOn()) return kNoSound;
    return _player->playEffect(path, loop, 1.0f, 0.0f, 1.0f);
}

unsigned XNAudioUtil::playEffectWithStop(const std::string& path, bool loop, unsigned soundId) {
    if (!effectsOn()) return kNoSound;
    // The old sound is stopped before the new one starts, so the two do not overlap. With effects
    // off the method has already returned, leaving the old sound alone.
    _player->stopEffect(soundId);
    return playEffect(path, loop);
}

void XNAudioUtil::stopEffectBySoundId(unsigned soundId) {
    _player->stopEffect(soundId);
}

void XNAudioUtil::stopEffectByPath(const std::string&) {}

void XNAudioUtil::stopAllEffect() {
    _player->stopAllEffects();
}

void XNAudioUtil::playRandomEffect(const std::vector<std::string>& paths) {
    // Drawn before the empty check, so an empty list also advances the random sequence by one.
    long draw = lrand48();
    if (paths.empty()) return;
    // lrand48 is never negative, so the remainder is a valid index: a draw of 17 with 5 paths
    // gives 2.
    int index = static_cast<int>(draw % static_cast<long>(paths.size()));
    engine::logMessage(engine::LogLevel::Debug, kTag, "================>index:%d", index);
    playEffect(paths[static_cast<size_t>(index)], false);
}

void XNAudioUtil::playModelEffect(const std::string& path, float seconds) {
    if (!_voiceInProgress.empty()) {
        engine::logMessage(engine::LogLevel::Debug, kTag, "model effect is playing.");
        return;
    }
    _voiceInProgress = path;
    playEffect(path, false);
    auto* director = engine::Director::getInstance();
    // Runs once after the given seconds and frees the slot. With a line of 3 seconds started at 0,
    // a request at second 2 is dropped and one at second 4 plays.
    director->getScheduler()->schedule([this](float) { _voiceInProgress.clear(); }, this, 0.0f, 0, seconds,
                                       director->isPaused(), "ModelAudio");
}

void XNAudioUtil::update(float) {
    _frameCounter += 1.0f;
    if (_frameCounter >= 240.0f) _voiceInProgress.clear();
}

void XNAudioUtil::exitStopAndSaveConfig() {
    // Stops the sound without touching the switches, so the next run starts with the player's own
    // settings.
    stopAllEffect();
    stopBackGroundMusic();
    saveAudioConfig();
}

void XNAudioUtil::closeBgMusic() {
    stopBackGroundMusic();
    _bgMusic = false;
    saveAudioConfig();
}

void XNAudioUtil::closeAllEffect() {
    stopAllEffect();
    _effectMusic = false;
    saveAudioConfig();
}

void XNAudioUtil::closeAllAudio() {
    // Clears the music and effect switches as well as the master, unlike switchAllAudio, which
    // flips the master alone.
    closeBgMusic();
    closeAllEffect();
    _allAudio = false;
    saveAudioConfig();
}

void XNAudioUtil::startRememberedTrack() {
    // Only while music is on: neither switch alone may start music the other one turned off.
    if (!musicOn() || _track.empty()) return;
    // Applied before playing because loadAudioConfig may have left the player at volume 0.
    _player->setBackgroundMusicVolume(_bgVolume);
    _player->playBackgroundMusic(_track, true);
}

void XNAudioUtil::openBgMusic() {
    _bgMusic = true;
    saveAudioConfig();
    startRememberedTrack();
}

void XNAudioUtil::openAllEffect() {
    _effectMusic = true;
    saveAudioConfig();
    _player->setEffectsVolume(_effectVolume);
}

void XNAudioUtil::openAllAudio() {
    // The master must be set first: openBgMusic starts the track only if musicOn is true, which
    // needs both switches.
    _allAudio = true;
    openBgMusic();
    openAllEffect();
    saveAudioConfig();
}

void XNAudioUtil::setBgMusicVolume(float volume) {
    // Ignored while music is off, so the volume kept for later stays as it was.
    if (!_bgMusic) return;
    _bgVolume = clamp01(volume);
    _player->setBackgroundMusicVolume(_bgVolume);
}

void XNAudioUtil::setEffectMusicVolume(float volume) {
    if (!_effectMusic) return;
    _effectVolume = clamp01(volume);
    _player->setEffectsVolume(_effectVolume);
}

void XNAudioUtil::switchAllAudio() {
    playEffect(kButtonClick, false);
    _allAudio = !_allAudio;
    if (_allAudio) {
        // Stays silent if the separate music switch is off.
        startRememberedTrack();
    } else {
        _player->stopBackgroundMusic();
        _player->stopAllEffects();
    }
    saveAudioConfig();
}

void XNAudioUtil::switchAllAudioByVoice() {
    _voiceAudio = !_voiceAudio;
    if (_voiceAudio) {
        _player->setBackgroundMusicVolume(_bgVolume);
        _player->setEffectsVolume(1.0f);
    } else {
        // Mutes without stopping, so the track keeps running. _bgVolume is left alone and supplies
        // the value to restore.
        _player->setBackgroundMusicVolume(0.0f);
        _player->setEffectsVolume(0.0f);
    }
    saveAudioConfig();
}
