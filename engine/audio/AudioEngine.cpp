#include "engine/audio/AudioEngine.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <sys/stat.h>

namespace engine {

namespace {

constexpr const char* kTag = "audio";
constexpr int kInitialChannels = 32;
constexpr int kMaxChannels = 256;

AudioEngine* g_instance = nullptr;

// Which play a channel carries: bumped before each play, read by the audio thread when a channel ends,
// so an end reported late is never taken for the end of a later sound on the same channel.
std::array<std::atomic<uint64_t>, kMaxChannels> g_generation{};
// Never destroyed: the mixer's thread runs until the process ends when no one closes the device, and may
// report an end after the static destructors have run.
struct Finished {
    std::mutex mutex;
    std::vector<std::pair<int, uint64_t>> channels;
};
Finished& finishedQueue() {
    static auto* queue = new Finished();
    return *queue;
}

// Audio thread (or inside a halt on the engine thread).
void onChannelFinished(int channel) {
    if (channel < 0 || channel >= kMaxChannels) return;
    Finished& queue = finishedQueue();
    std::lock_guard<std::mutex> lock(queue.mutex);
    queue.channels.emplace_back(channel, g_generation[channel].load());
}

float clamp01(float v) {
    if (!(v >= 0.0f)) return 0.0f; // also NaN
    return v > 1.0f ? 1.0f : v;
}

int toMixVolume(float v) {
    return static_cast<int>(std::lround(clamp01(v) * MIX_MAX_VOLUME));
}

bool isRegularFile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

AudioEngine* AudioEngine::getInstance() {
    if (!g_instance) g_instance = new AudioEngine();
    return g_instance;
}

bool AudioEngine::hasInstance() {
    return g_instance != nullptr;
}

void AudioEngine::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

AudioEngine::AudioEngine() {
    _open = openDevice();
}

AudioEngine::~AudioEngine() {
    closeDevice();
}

bool AudioEngine::openDevice() {
    auto tryOpen = [this]() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            logMessage(LogLevel::Warn, kTag, "SDL audio: %s", SDL_GetError());
            return false;
        }
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            logMessage(LogLevel::Warn, kTag, "no audio device (%s): %s",
                       SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "no driver",
                       Mix_GetError());
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        return true;
    };
    bool ok = tryOpen();
    if (!ok) {
        const char* driver = std::getenv("SDL_AUDIODRIVER");
        if (!driver || std::string(driver) != "dummy") {
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            ok = tryOpen();
        }
    }
    if (!ok) {
        logMessage(LogLevel::Error, kTag, "audio disabled: not even the dummy driver opens");
        return false;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    Mix_AllocateChannels(kInitialChannels);
    Mix_ChannelFinished(&onChannelFinished);
    Mix_VolumeMusic(toMixVolume(_musicVolume));
    _driver = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "";
    logMessage(LogLevel::Info, kTag, "audio open on driver %s", _driver.c_str());
    return true;
}

void AudioEngine::closeDevice() {
    if (!_open) return;
    Mix_ChannelFinished(nullptr);
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [path, chunk] : _chunks)
        Mix_FreeChunk(chunk);
    for (auto& [path, music] : _music)
        Mix_FreeMusic(music);
    _chunks.clear();
    _music.clear();
    _voices.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    std::lock_guard<std::mutex> lock(finishedQueue().mutex);
    finishedQueue().channels.clear();
    _open = false;
}

void AudioEngine::record(AudioOp op, const std::string& path, unsigned id, bool loop, float value,
                         float pitch, float pan) {
    _records.push_back({op, path, id, loop, value, pitch, pan});
}

const std::vector<AudioRecord>& AudioEngine::records() {
    collectFinished();
    return _records;
}

size_t AudioEngine::countRecords(AudioOp op, const std::string& path) {
    collectFinished();
    return static_cast<size_t>(std::count_if(_records.begin(), _records.end(), [&](const AudioRecord& r) {
        return r.op == op && (path.empty() || r.path == path);
    }));
}

std::string AudioEngine::resolve(const std::string& path, const char* what) const {
    if (path.empty()) {
        logMessage(LogLevel::Warn, kTag, "%s: empty path", what);
        return "";
    }
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    if (full.empty()) {
        logMessage(LogLevel::Warn, kTag, "%s: file not found: %s", what, path.c_str());
        return "";
    }
    if (!isRegularFile(full)) {
        logMessage(LogLevel::Warn, kTag, "%s: not a sound file: %s", what, path.c_str());
        return "";
    }
    return full;
}

Mix_Chunk* AudioEngine::chunkFor(const std::string& fullPath) {
    if (auto it = _chunks.find(fullPath); it != _chunks.end()) return it->second;
    if (!_open) return nullptr;
    Mix_Chunk* chunk = Mix_LoadWAV(fullPath.c_str());
    if (!chunk) {
        logMessage(LogLevel::Warn, kTag, "cannot decode %s: %s", fullPath.c_str(), Mix_GetError());
        return nullptr;
    }
    _chunks[fullPath] = chunk;
    return chunk;
}

Mix_Music* AudioEngine::musicFor(const std::string& fullPath) {
    if (auto it = _music.find(fullPath); it != _music.end()) return it->second;
    if (!_open) return nullptr;
    Mix_Music* music = Mix_LoadMUS(fullPath.c_str());
    if (!music) {
        logMessage(LogLevel::Warn, kTag, "cannot decode music %s: %s", fullPath.c_str(), Mix_GetError());
        return nullptr;
    }
    _music[fullPath] = music;
    return music;
}

void AudioEngine::collectFinished() {
    std::vector<std::pair<int, uint64_t>> finished;
    {
        std::lock_guard<std::mutex> lock(finishedQueue().mutex);
        finished.swap(finishedQueue().channels);
    }
    for (auto [channel, generation] : finished) {
        auto it = _voices.find(channel);
        if (it == _voices.end() || it->second.generation != generation) continue; // stopped or replaced
        record(AudioOp::EffectFinished, it->second.path, it->second.id);
        _voices.erase(it);
    }
}

int AudioEngine::channelOf(unsigned soundId) const {
    for (const auto& [channel, voice] : _voices)
        if (voice.id == soundId) return channel;
    return -1;
}

int AudioEngine::freeChannel() {
    int count = Mix_AllocateChannels(-1);
    for (int ch = 0; ch < count; ++ch)
        if (!_voices.count(ch) && !Mix_Playing(ch)) return ch;
    if (count >= kMaxChannels) return -1;
    int grown = std::min(kMaxChannels, count * 2);
    Mix_AllocateChannels(grown);
    return count;
}

void AudioEngine::applyChannelVolume(int channel, float gain) {
    Mix_Volume(channel, toMixVolume(clamp01(gain) * _effectsVolume));
}

// ---- effects ----

void AudioEngine::preloadEffect(const std::string& path) {
    record(AudioOp::PreloadEffect, path);
    std::string full = resolve(path, "preloadEffect");
    if (!full.empty()) chunkFor(full);
}

unsigned AudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    collectFinished();
    unsigned id = kInvalidSoundId;
    std::string full = resolve(path, "playEffect");
    Mix_Chunk* chunk = full.empty() ? nullptr : chunkFor(full);
    if (chunk) {
        int channel = freeChannel();
        if (channel < 0) {
            logMessage(LogLevel::Warn, kTag, "playEffect: all %d channels busy, %s not played", kMaxChannels,
                       path.c_str());
        } else {
            uint64_t generation = ++g_generation[channel];
            applyChannelVolume(channel, gain);
            float p = std::clamp(std::isnan(pan) ? 0.0f : pan, -1.0f, 1.0f);
            auto left = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f - p)));
            auto right = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f + p)));
            Mix_SetPanning(channel, left, right);
            if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
                logMessage(LogLevel::Warn, kTag, "playEffect %s: %s", path.c_str(), Mix_GetError());
            } else {
                id = _nextId++;
                if (_nextId == kInvalidSoundId) _nextId = 1;
                _voices[channel] = Voice{id, path, full, generation, gain};
            }
        }
    }
    record(AudioOp::PlayEffect, path, id, loop, gain, pitch, pan);
    return id;
}

void AudioEngine::stopEffect(unsigned soundId) {
    collectFinished();
    record(AudioOp::StopEffect, "", soundId);
    int channel = channelOf(soundId);
    if (channel < 0) return;
    _voices.erase(channel);
    Mix_HaltChannel(channel);
}

void AudioEngine::stopAllEffects() {
    collectFinished();
    record(AudioOp::StopAllEffects);
    _voices.clear();
    if (_open) Mix_HaltChannel(-1);
}

void AudioEngine::pauseEffect(unsigned soundId) {
    record(AudioOp::PauseEffect, "", soundId);
    int channel = channelOf(soundId);
    if (channel >= 0) Mix_Pause(channel);
}

void AudioEngine::resumeEffect(unsigned soundId) {
    record(AudioOp::ResumeEffect, "", soundId);
    int channel = channelOf(soundId);
    if (channel >= 0) Mix_Resume(channel);
}

void AudioEngine::pauseAllEffects() {
    record(AudioOp::PauseAllEffects);
    if (_open) Mix_Pause(-1);
}

void AudioEngine::resumeAllEffects() {
    record(AudioOp::ResumeAllEffects);
    if (_open) Mix_Resume(-1);
}

void AudioEngine::unloadEffect(const std::string& path) {
    collectFinished();
    record(AudioOp::UnloadEffect, path);
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    auto it = _chunks.find(full);
    if (it == _chunks.end()) return;
    for (auto v = _voices.begin(); v != _voices.end();) {
        if (v->second.fullPath == full) {
            Mix_HaltChannel(v->first);
            v = _voices.erase(v);
        } else {
            ++v;
        }
    }
    // A channel may still hold the chunk without a voice (ended but not yet collected): halt those too.
    int count = Mix_AllocateChannels(-1);
    for (int ch = 0; ch < count; ++ch)
        if (Mix_GetChunk(ch) == it->second && Mix_Playing(ch)) Mix_HaltChannel(ch);
    Mix_FreeChunk(it->second);
    _chunks.erase(it);
}

bool AudioEngine::isEffectPlaying(unsigned soundId) {
    collectFinished();
    int channel = channelOf(soundId);
    return channel >= 0 && Mix_Playing(channel) && !Mix_Paused(channel);
}

void AudioEngine::setEffectsVolume(float volume) {
    _effectsVolume = clamp01(volume);
    record(AudioOp::EffectsVolume, "", 0, false, _effectsVolume);
    for (const auto& [channel, voice] : _voices)
        applyChannelVolume(channel, voice.gain);
}

// ---- music ----

void AudioEngine::preloadBackgroundMusic(const std::string& path) {
    record(AudioOp::PreloadMusic, path);
    std::string full = resolve(path, "preloadBackgroundMusic");
    if (!full.empty()) musicFor(full);
}

void AudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    record(AudioOp::PlayMusic, path, 0, loop, _musicVolume);
    if (path.empty()) {
        logMessage(LogLevel::Debug, kTag, "playBackgroundMusic: no track given, nothing to play");
        return;
    }
    std::string full = resolve(path, "playBackgroundMusic");
    Mix_Music* music = full.empty() ? nullptr : musicFor(full);
    if (!music) return;
    _musicPath = path;
    _musicPausedForBackground = false;
    if (Mix_PlayMusic(music, loop ? -1 : 1) != 0)
        logMessage(LogLevel::Warn, kTag, "playBackgroundMusic %s: %s", path.c_str(), Mix_GetError());
    Mix_VolumeMusic(toMixVolume(_musicVolume));
}

void AudioEngine::stopBackgroundMusic() {
    record(AudioOp::StopMusic, _musicPath);
    _musicPausedForBackground = false;
    if (_open) Mix_HaltMusic();
}

void AudioEngine::pauseBackgroundMusic() {
    record(AudioOp::PauseMusic, _musicPath);
    if (_open) Mix_PauseMusic();
}

void AudioEngine::resumeBackgroundMusic() {
    record(AudioOp::ResumeMusic, _musicPath);
    _musicPausedForBackground = false;
    if (_open) Mix_ResumeMusic();
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    return _open && Mix_PlayingMusic() && !Mix_PausedMusic();
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    _musicVolume = clamp01(volume);
    record(AudioOp::MusicVolume, "", 0, false, _musicVolume);
    if (_open) Mix_VolumeMusic(toMixVolume(_musicVolume));
}

// ---- background ----

void AudioEngine::pauseForBackground() {
    collectFinished();
    if (!_open) return;
    _pausedForBackground.clear();
    for (const auto& [channel, voice] : _voices) {
        if (Mix_Playing(channel) && !Mix_Paused(channel)) {
            Mix_Pause(channel);
            _pausedForBackground.push_back(channel);
        }
    }
    if (isBackgroundMusicPlaying()) {
        Mix_PauseMusic();
        _musicPausedForBackground = true;
    }
}

void AudioEngine::resumeFromBackground() {
    if (!_open) return;
    for (int channel : _pausedForBackground)
        if (_voices.count(channel)) Mix_Resume(channel);
    _pausedForBackground.clear();
    if (_musicPausedForBackground) Mix_ResumeMusic();
    _musicPausedForBackground = false;
}

} // namespace engine
