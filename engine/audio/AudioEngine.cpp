/*
 * Plays effects and music through SDL_mixer, whose functions are looked up at run time into one
 * table of pointers. A play resolves its path, takes cached or freshly decoded data, picks a
 * channel and keeps a voice for it under a new sound id. When a channel ends, the audio thread
 * puts its number and generation in a locked queue, and the engine thread later matches these
 * against the voices. The device opens either within the call that needs it or on a starter
 * thread, which must be joined before its results are taken over. Requests are also logged as
 * records, including those that play nothing.
 */
#include "engine/audio/AudioEngine.h"

#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <thread>

namespace engine {

namespace {

constexpr const char* kTag = "audio";
// Channels double on demand from here up to the maximum: 32, 64, 128, 256. The maximum also sizes
// the generation table, so a channel number at or above it has no slot there.
constexpr int kInitialChannels = 32;
constexpr int kMaxChannels = 256;

AudioEngine* g_instance = nullptr;

// Which play a channel carries: bumped before each play, read by the audio thread when a channel ends,
// so an end reported late is never taken for the end of a later sound on the same channel.
std::array<std::atomic<uint64_t>, kMaxChannels> g_generation{};
// Never destroyed: the mixer's thread runs until the process ends when no one closes the device, and may
// report an end after the static destructors have run.
struct Finished {
    // Held just long enough to add or take entries. SDL_mixer can run the callback inside a halt,
    // so halting a channel while holding this mutex would make the same thread lock it twice.
    std::mutex mutex;
    std::vector<std::pair<int, uint64_t>> channels;
};
Finished& finishedQueue() {
    static auto* queue = new Finished();
    return *queue;
}

// Audio thread (or inside a halt on the engine thread).
void onChannelFinished(int channel) {
    // The number indexes g_generation below, so anything outside the table is dropped first.
    if (channel < 0 || channel >= kMaxChannels) return;
    Finished& queue = finishedQueue();
    std::lock_guard<std::mutex> lock(queue.mutex);
    // The generation is copied at the moment of the end. If channel 3 ends in generation 7 and is
    // reused as generation 8 before the queue is read, the entry (3, 7) no longer matches the new
    // voice.
    queue.channels.emplace_back(channel, g_generation[channel].load());
}

float clamp01(float v) {
    // Written as a negated comparison because every comparison with NaN is false; a plain v < 0
    // test would let NaN through to lround.
    if (!(v >= 0.0f)) return 0.0f; // also NaN
    return v > 1.0f ? 1.0f : v;
}

// Maps 0..1 to the mixer's 0..MIX_MAX_VOLUME (128), rounding to the nearest step: 0.5 gives 64,
// and anything above 1 gives 128.
int toMixVolume(float v) {
    return static_cast<int>(std::lround(clamp01(v) * MIX_MAX_VOLUME));
}

// Uses stat, so a symbolic link counts as what it points to; folders and paths that cannot be read
// give false.
bool isRegularFile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The mixer and its decoders (and SDL's audio) are loaded at the first sound, not with the engine: they
// pull in a few dozen libraries the first frame does not need. Loaded locally, so their symbols stay out
// of the global scope; once loaded they stay for the life of the process.
#define RINK_MIXER_FUNCTIONS(X)                                                                              \
    X(SDL_InitSubSystem)                                                                                     \
    X(SDL_QuitSubSystem)                                                                                     \
    X(SDL_GetError)                                                                                          \
    X(SDL_GetCurrentAudioDriver)                                                                             \
    X(SDL_TLSCleanup)                                                                                        \
    X(Mix_OpenAudio)                                                                                         \
    X(Mix_CloseAudio)                                                                                        \
    X(Mix_Init)                                                                                              \
    X(Mix_Quit)                                                                                              \
    X(Mix_AllocateChannels)                                                                                  \
    X(Mix_ChannelFinished)                                                                                   \
    X(Mix_LoadWAV)                                                                                           \
    X(Mix_LoadMUS)                                                                                           \
    X(Mix_FreeChunk)                                                                                         \
    X(Mix_FreeMusic)                                                                                         \
    X(Mix_GetChunk)                                                                                          \
    X(Mix_PlayChannel)                                                                                       \
    X(Mix_HaltChannel)                                                                                       \
    X(Mix_Pause)                                                                                             \
    X(Mix_Resume)                                                                                            \
    X(Mix_Playing)                                                                                           \
    X(Mix_Paused)                                                                                            \
    X(Mix_Volume)                                                                                            \
    X(Mix_SetPanning)                                                                                        \
    X(Mix_PlayMusic)                                                                                         \
    X(Mix_HaltMusic)                                                                                         \
    X(Mix_PauseMusic)                                                                                        \
    X(Mix_ResumeMusic)                                                                                       \
    X(Mix_PlayingMusic)                                                                                      \
    X(Mix_PausedMusic)                                                                                       \
    X(Mix_VolumeMusic)

struct MixerApi {
// Each member takes its type from the header's declaration. decltype does not evaluate its
// operand, so naming the function here creates no link-time reference to the library. A mixer call
// made through g_mixer needs its name in the list above.
#define RINK_MIXER_POINTER(name) decltype(&::name) name = nullptr;
    RINK_MIXER_FUNCTIONS(RINK_MIXER_POINTER)
#undef RINK_MIXER_POINTER
};

// Process-wide and kept when the player is destroyed, so a later player reuses the loaded library.
// The pointers are null until loadMixer succeeds, which is why callers first check for an open
// device or an existing voice.
MixerApi g_mixer;
bool g_mixerTried = false;
bool g_mixerLoaded = false;

// Log lines of the back-end's start, written at once on the engine thread or kept for it when the start
// runs on a thread of its own.
class StartLog {
public:
    explicit StartLog(bool keep) : _keep(keep) {}
    // The format attribute counts the hidden this pointer as argument 1 and level as 2, so fmt is
    // 3 and the variable arguments start at 4. Text beyond 1023 characters is cut off.
    void operator()(LogLevel level, const char* fmt, ...) __attribute__((format(printf, 3, 4))) {
        char line[1024];
        va_list args;
        va_start(args, fmt);
        std::vsnprintf(line, sizeof line, fmt, args);
        va_end(args);
        if (_keep)
            _lines.emplace_back(level, line);
        else
            logMessage(level, kTag, "%s", line);
    }
    // Engine thread.
    void flush() {
        // Lines come out in the order they were logged; clearing them afterwards keeps a second
        // flush from repeating them.
        for (const auto& [level, line] : _lines)
            logMessage(level, kTag, "%s", line.c_str());
        _lines.clear();
    }

private:
    bool _keep;
    std::vector<std::pair<LogLevel, std::string>> _lines;
};

bool loadMixer(StartLog& log) {
    // The load is attempted once per process and its result remembered, so a failed load is not
    // retried by a later player either.
    if (g_mixerTried) return g_mixerLoaded;
    g_mixerTried = true;
    void* lib = nullptr;
    // The soname is tried first and the second name only if that fails; each failure logs its own
    // warning.
    for (const char* name : {RINK_SDL_MIXER_SONAME, RINK_SDL_MIXER_LIBRARY}) {
        lib = dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (lib) break;
        log(LogLevel::Warn, "cannot load %s: %s", name, dlerror());
    }
    if (!lib) return false;
    // Filled as a local table and copied to g_mixer only when complete, so a library lacking one
    // function leaves no half-filled table behind.
    MixerApi api;
    bool complete = true;
// dlsym on a library handle also searches the libraries it depends on, which is how the SDL_ names
// are found through the mixer's handle. The lookup carries on after a miss so that all absent
// names are logged in one run.
#define RINK_MIXER_LOOKUP(name)                                                                              \
    api.name = reinterpret_cast<decltype(api.name)>(dlsym(lib, #name));                                      \
    if (!api.name) {                                                                                         \
        log(LogLevel::Error, "the audio mixer has no %s", #name);                                            \
        complete = false;                                                                                    \
    }
    RINK_MIXER_FUNCTIONS(RINK_MIXER_LOOKUP)
#undef RINK_MIXER_LOOKUP
    if (!complete) return false;
    g_mixer = api;
    g_mixerLoaded = true;
    return true;
}

// Loads the mixer and opens the device (SDL's dummy driver when no other opens); the name of the driver,
// or nullopt when audio stays off. Touches nothing of the player.
std::optional<std::string> startBackend(StartLog& log) {
    if (!loadMixer(log)) {
        log(LogLevel::Error, "audio disabled: the mixer library does not load");
        return std::nullopt;
    }
    auto tryOpen = [&log]() {
        if (g_mixer.SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            log(LogLevel::Warn, "SDL audio: %s", g_mixer.SDL_GetError());
            return false;
        }
        // Asks for 44100 Hz stereo with a buffer of 1024 sample frames, which is about 23 ms of
        // sound (1024 / 44100).
        if (g_mixer.Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            log(LogLevel::Warn, "no audio device (%s): %s",
                g_mixer.SDL_GetCurrentAudioDriver() ? g_mixer.SDL_GetCurrentAudioDriver() : "no driver",
                g_mixer.SDL_GetError());
            // Undoes the initialisation above, so that a second attempt initialises the subsystem
            // anew and picks its driver again from the environment.
            g_mixer.SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        return true;
    };
    bool ok = tryOpen();
    if (!ok) {
        const char* driver = std::getenv("SDL_AUDIODRIVER");
        // Retrying makes sense only if the first attempt was not already on the dummy driver. The
        // last argument of setenv makes it replace a driver name that is already set.
        if (!driver || std::string(driver) != "dummy") {
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            ok = tryOpen();
        }
    }
    if (!ok) {
        log(LogLevel::Error, "audio disabled: not even the dummy driver opens");
        return std::nullopt;
    }
    g_mixer.Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    const char* driver = g_mixer.SDL_GetCurrentAudioDriver();
    // An empty string still means that the device opened, merely without a known driver name;
    // failure is expressed by nullopt alone.
    return std::string(driver ? driver : "");
}

// The caller receives the chunk and must store it where it will be freed. SDL keeps its error text
// per thread, so the message is read here, on the thread where the decoding failed.
Mix_Chunk* decode(const std::string& fullPath, StartLog& log) {
    Mix_Chunk* chunk = g_mixer.Mix_LoadWAV(fullPath.c_str());
    if (!chunk) log(LogLevel::Warn, "cannot decode %s: %s", fullPath.c_str(), g_mixer.SDL_GetError());
    return chunk;
}

} // namespace

// The back-end's start on a thread of its own, begun by a preload before any sound: loads the mixer, opens
// the device and decodes the preloads asked for until it ends. The engine thread touches the mixer only
// once it has joined the thread.
struct AudioEngine::Starter {
    std::mutex mutex;
    std::vector<std::string> pending; // full paths still to decode, under the mutex
    bool done = false;                // under the mutex: takes no more paths
    StartLog log{true};
    // Written by the starter thread without the mutex, like log and chunks; the engine thread may
    // read these three only after the join.
    std::optional<std::string> driver;
    std::vector<std::pair<std::string, Mix_Chunk*>> chunks;
    // Declared last and started in the constructor's body, so the members the thread uses exist
    // before it runs. It must be joined before the Starter is destroyed, since destroying a
    // joinable std::thread ends the process.
    std::thread thread;

    explicit Starter(std::vector<std::string> paths) : pending(std::move(paths)) {
        thread = std::thread([this] { run(); });
    }
    void run() {
        driver = startBackend(log);
        decodePending();
        // SDL keeps a thread's error text in storage it frees only for its own threads.
        if (g_mixerLoaded) g_mixer.SDL_TLSCleanup();
    }
    void decodePending() {
        for (;;) {
            std::string path;
            {
                std::lock_guard<std::mutex> lock(mutex);
                // Finding the list empty and setting done happen under one lock. A path offered by
                // add therefore either lands in the list before this check and is decoded, or is
                // refused and left to the caller. Without a driver the remaining paths are
                // dropped.
                if (pending.empty() || !driver) {
                    done = true;
                    return;
                }
                // Paths are taken from the back, so the latest request is decoded first: with A
                // and B pending, B precedes A. Decoding happens after the lock is released, so add
                // does not wait for a whole file.
                path = std::move(pending.back());
                pending.pop_back();
            }
            if (Mix_Chunk* chunk = decode(path, log)) chunks.emplace_back(path, chunk);
        }
    }
    // Whether the thread takes the path (false once it has ended).
    bool add(const std::string& fullPath) {
        std::lock_guard<std::mutex> lock(mutex);
        if (done) return false;
        pending.push_back(fullPath);
        return true;
    }
};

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

AudioEngine::AudioEngine() = default;

const char* AudioEngine::backendLibrary() {
    return RINK_SDL_MIXER_SONAME;
}

// Three cases: a starter is running and is waited for, nothing has been tried and the device opens
// here, or the outcome is already known. A failed attempt is not repeated during this player's
// life.
bool AudioEngine::ensureOpen() {
    if (_starter) {
        finishStart();
    } else if (!_openTried) {
        _openTried = true;
        StartLog log(false);
        std::optional<std::string> driver = startBackend(log);
        if (driver) deviceOpened(*driver);
        // Preloads still held when a play or query opens the device are decoded here on the engine
        // thread, since no starter will be made for them any more.
        std::vector<std::string> held = std::move(_held);
        for (const std::string& fullPath : held)
            if (_open && !_chunks.count(fullPath))
                if (Mix_Chunk* chunk = decode(fullPath, log)) _chunks[fullPath] = chunk;
    }
    return _open;
}

void AudioEngine::startAfterFirstFrame() {
    if (_openTried || _held.empty()) return; // a play opened the device meanwhile
    Director* director = Director::getInstance();
    // Requeues itself each frame until one has been counted.
    if (director->getTotalFrames() == 0) {
        // Queued functions run at the start of the next frame; one queued from there waits for the one after.
        director->getScheduler()->performFunctionInEngineThread([] {
            // The player may have been destroyed while the function was queued; the check keeps
            // this call from creating a new one.
            if (hasInstance()) getInstance()->startAfterFirstFrame();
        });
        return;
    }
    // Set before the device is really open: from now on preloads go to the starter, and ensureOpen
    // waits for it rather than opening a second time.
    _openTried = true;
    _starter = std::make_unique<Starter>(std::move(_held));
    _held.clear();
}

// Blocks the engine thread until the starter has emptied its list. Kept log lines come first so
// they precede the message that the device is open, and the decoded chunks then pass to _chunks,
// which owns them from here on.
void AudioEngine::finishStart() {
    std::unique_ptr<Starter> starter = std::move(_starter);
    starter->thread.join();
    starter->log.flush();
    if (starter->driver) deviceOpened(*starter->driver);
    for (auto& [path, chunk] : starter->chunks)
        _chunks.emplace(path, chunk);
}

// Engine-thread half of the start, shared by both ways of opening. It applies the music volume
// because a volume set while the device was closed has only been stored.
void AudioEngine::deviceOpened(const std::string& driver) {
    g_mixer.Mix_AllocateChannels(kInitialChannels);
    g_mixer.Mix_ChannelFinished(&onChannelFinished);
    g_mixer.Mix_VolumeMusic(toMixVolume(_musicVolume));
    _driver = driver;
    _open = true;
    logMessage(LogLevel::Info, kTag, "audio open on driver %s", _driver.c_str());
}

AudioEngine::~AudioEngine() {
    // The starter has to be joined first: it may have opened the device and decoded chunks that
    // closeDevice can release only once they have been taken over.
    if (_starter) finishStart();
    closeDevice();
}

void AudioEngine::closeDevice() {
    if (!_open) return;
    // The callback goes first so that the halts below report no ends. Sounds are halted before
    // their data is freed, and the data is freed before the mixer closes.
    g_mixer.Mix_ChannelFinished(nullptr);
    g_mixer.Mix_HaltChannel(-1);
    g_mixer.Mix_HaltMusic();
    for (auto& [path, chunk] : _chunks)
        g_mixer.Mix_FreeChunk(chunk);
    for (auto& [path, music] : _music)
        g_mixer.Mix_FreeMusic(music);
    _chunks.clear();
    _music.clear();
    _voices.clear();
    g_mixer.Mix_CloseAudio();
    g_mixer.Mix_Quit();
    g_mixer.SDL_QuitSubSystem(SDL_INIT_AUDIO);
    std::lock_guard<std::mutex> lock(finishedQueue().mutex);
    // Ends queued before the callback was removed belong to this device and are discarded, so the
    // next player starts with an empty queue.
    finishedQueue().channels.clear();
    _open = false;
}

void AudioEngine::record(AudioOp op, const std::string& path, unsigned id, bool loop, float value,
                         float pitch, float pan) {
    _records.push_back({op, path, id, loop, value, pitch, pan});
}

// Returns the live list, not a copy: later calls on the player append to it and may invalidate
// iterators into it.
const std::vector<AudioRecord>& AudioEngine::records() {
    collectFinished();
    return _records;
}

// An empty path counts all records of the operation. Stops, pauses and resumes of single effects
// are recorded by id with an empty path, so asking for those with a path gives 0.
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

// The returned chunk stays owned by _chunks. A failed decode is not remembered, so the next
// request for the same file tries again and logs again.
Mix_Chunk* AudioEngine::chunkFor(const std::string& fullPath) {
    if (auto it = _chunks.find(fullPath); it != _chunks.end()) return it->second;
    if (!ensureOpen()) return nullptr;
    // The start may have decoded it.
    if (auto it = _chunks.find(fullPath); it != _chunks.end()) return it->second;
    StartLog log(false);
    Mix_Chunk* chunk = decode(fullPath, log);
    if (!chunk) return nullptr;
    _chunks[fullPath] = chunk;
    return chunk;
}

Mix_Music* AudioEngine::musicFor(const std::string& fullPath) {
    if (auto it = _music.find(fullPath); it != _music.end()) return it->second;
    if (!ensureOpen()) return nullptr;
    Mix_Music* music = g_mixer.Mix_LoadMUS(fullPath.c_str());
    if (!music) {
        logMessage(LogLevel::Warn, kTag, "cannot decode music %s: %s", fullPath.c_str(),
                   g_mixer.SDL_GetError());
        return nullptr;
    }
    _music[fullPath] = music;
    return music;
}

void AudioEngine::collectFinished() {
    std::vector<std::pair<int, uint64_t>> finished;
    {
        std::lock_guard<std::mutex> lock(finishedQueue().mutex);
        // Swapping empties the queue in one short step, so the audio thread is not held up while
        // the voices are matched and recorded.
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
    // Also the answer for kInvalidSoundId, which no voice carries, so stopping or pausing the id
    // of a failed play touches no channel.
    return -1;
}

int AudioEngine::freeChannel() {
    // An argument of -1 changes nothing and returns the current count.
    int count = g_mixer.Mix_AllocateChannels(-1);
    for (int ch = 0; ch < count; ++ch)
        if (!_voices.count(ch) && !g_mixer.Mix_Playing(ch)) return ch;
    if (count >= kMaxChannels) return -1;
    int grown = std::min(kMaxChannels, count * 2);
    g_mixer.Mix_AllocateChannels(grown);
    // The old count is the index of the first channel just added: with 32 busy channels the mixer
    // grows to 64 and channel 32 is returned.
    return count;
}

void AudioEngine::applyChannelVolume(int channel, float gain) {
    // The two factors multiply before scaling: gain 0.5 at effects volume 0.5 gives 0.25, or 32 of
    // 128.
    g_mixer.Mix_Volume(channel, toMixVolume(clamp01(gain) * _effectsVolume));
}

// ---- effects ----

void AudioEngine::preloadEffect(const std::string& path) {
    record(AudioOp::PreloadEffect, path);
    std::string full = resolve(path, "preloadEffect");
    if (full.empty() || _chunks.count(full)) return;
    // Before any sound, preloads wait for the back-end, which starts beside the engine thread once the
    // first frame is drawn (a play before then starts it at once).
    if (!_openTried) {
        if (std::find(_held.begin(), _held.end(), full) == _held.end()) _held.push_back(full);
        if (!_startQueued) {
            _startQueued = true;
            startAfterFirstFrame();
        }
        return;
    }
    // The starter refuses the path once it has finished; chunkFor then joins it and decodes the
    // file here.
    if (_starter && _starter->add(full)) return;
    chunkFor(full);
}

unsigned AudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    // Collecting first frees the channels of ended sounds for this play and puts their ends ahead
    // of it in the records.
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
            // Raised before the sound starts, because a very short sound may end on the audio
            // thread before Mix_PlayChannel returns. Such an end waits in the queue until the next
            // collection, when the voice stored below is in place.
            uint64_t generation = ++g_generation[channel];
            applyChannelVolume(channel, gain);
            float p = std::clamp(std::isnan(pan) ? 0.0f : pan, -1.0f, 1.0f);
            // Only the side opposite the pan gets quieter: 0 keeps both at 255, 0.5 gives left 128
            // and right 255, and -1 gives left 255 and right 0.
            auto left = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f - p)));
            auto right = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f + p)));
            g_mixer.Mix_SetPanning(channel, left, right);
            // For effects the argument counts repeats, so 0 plays once and -1 repeats without end.
            if (g_mixer.Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
                logMessage(LogLevel::Warn, kTag, "playEffect %s: %s", path.c_str(), g_mixer.SDL_GetError());
            } else {
                id = _nextId++;
                // When the unsigned counter wraps round it reaches 0, which means no sound, so it
                // skips to 1.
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
    // With the voice gone before the halt, the end that the halt reports matches nothing and is
    // not recorded as a natural finish.
    _voices.erase(channel);
    g_mixer.Mix_HaltChannel(channel);
}

void AudioEngine::stopAllEffects() {
    collectFinished();
    record(AudioOp::StopAllEffects);
    _voices.clear();
    if (_open) g_mixer.Mix_HaltChannel(-1);
}

void AudioEngine::pauseEffect(unsigned soundId) {
    record(AudioOp::PauseEffect, "", soundId);
    int channel = channelOf(soundId);
    if (channel >= 0) g_mixer.Mix_Pause(channel);
}

void AudioEngine::resumeEffect(unsigned soundId) {
    record(AudioOp::ResumeEffect, "", soundId);
    int channel = channelOf(soundId);
    if (channel >= 0) g_mixer.Mix_Resume(channel);
}

void AudioEngine::pauseAllEffects() {
    record(AudioOp::PauseAllEffects);
    // Until _open is set the mixer's pointers may be null or a starter may be using the mixer, so
    // the engine thread keeps off it.
    if (_open) g_mixer.Mix_Pause(-1);
}

void AudioEngine::resumeAllEffects() {
    record(AudioOp::ResumeAllEffects);
    if (_open) g_mixer.Mix_Resume(-1);
}

void AudioEngine::unloadEffect(const std::string& path) {
    collectFinished();
    record(AudioOp::UnloadEffect, path);
    if (_starter) finishStart(); // it may be decoding this file
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    // A preload that is still waiting is withdrawn too; otherwise the file would be decoded later
    // despite the unload.
    _held.erase(std::remove(_held.begin(), _held.end(), full), _held.end());
    auto it = _chunks.find(full);
    if (it == _chunks.end()) return;
    for (auto v = _voices.begin(); v != _voices.end();) {
        if (v->second.fullPath == full) {
            g_mixer.Mix_HaltChannel(v->first);
            v = _voices.erase(v);
        } else {
            ++v;
        }
    }
    // A channel may still hold the chunk without a voice (ended but not yet collected): halt those too.
    int count = g_mixer.Mix_AllocateChannels(-1);
    for (int ch = 0; ch < count; ++ch)
        if (g_mixer.Mix_GetChunk(ch) == it->second && g_mixer.Mix_Playing(ch)) g_mixer.Mix_HaltChannel(ch);
    g_mixer.Mix_FreeChunk(it->second);
    _chunks.erase(it);
}

bool AudioEngine::isEffectPlaying(unsigned soundId) {
    collectFinished();
    int channel = channelOf(soundId);
    // The mixer counts a paused channel as playing, so both questions are needed.
    return channel >= 0 && g_mixer.Mix_Playing(channel) && !g_mixer.Mix_Paused(channel);
}

void AudioEngine::setEffectsVolume(float volume) {
    _effectsVolume = clamp01(volume);
    record(AudioOp::EffectsVolume, "", 0, false, _effectsVolume);
    // Sounding effects are rescaled from their stored gain, so repeated volume changes do not add
    // up.
    for (const auto& [channel, voice] : _voices)
        applyChannelVolume(channel, voice.gain);
}

// ---- music ----

void AudioEngine::preloadBackgroundMusic(const std::string& path) {
    record(AudioOp::PreloadMusic, path);
    std::string full = resolve(path, "preloadBackgroundMusic");
    // Loading music needs the open device, so this opens it or waits for the starter at once,
    // where an early effect preload is merely held.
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
    // Reached only with loaded music, so a missing or undecodable file leaves the former path in
    // place and the former track playing.
    _musicPath = path;
    _musicPausedForBackground = false;
    // Unlike for effects, the count here is the number of plays: 1 plays the track once, -1 loops
    // it.
    if (g_mixer.Mix_PlayMusic(music, loop ? -1 : 1) != 0)
        logMessage(LogLevel::Warn, kTag, "playBackgroundMusic %s: %s", path.c_str(), g_mixer.SDL_GetError());
    g_mixer.Mix_VolumeMusic(toMixVolume(_musicVolume));
}

void AudioEngine::stopBackgroundMusic() {
    record(AudioOp::StopMusic, _musicPath);
    // Without this, returning from the background would try to resume music that was stopped in
    // the meantime.
    _musicPausedForBackground = false;
    if (_open) g_mixer.Mix_HaltMusic();
}

void AudioEngine::pauseBackgroundMusic() {
    record(AudioOp::PauseMusic, _musicPath);
    if (_open) g_mixer.Mix_PauseMusic();
}

void AudioEngine::resumeBackgroundMusic() {
    record(AudioOp::ResumeMusic, _musicPath);
    _musicPausedForBackground = false;
    if (_open) g_mixer.Mix_ResumeMusic();
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    return _open && g_mixer.Mix_PlayingMusic() && !g_mixer.Mix_PausedMusic();
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    _musicVolume = clamp01(volume);
    record(AudioOp::MusicVolume, "", 0, false, _musicVolume);
    if (_open) g_mixer.Mix_VolumeMusic(toMixVolume(_musicVolume));
}

// ---- background ----

void AudioEngine::pauseForBackground() {
    collectFinished();
    if (!_open) return;
    _pausedForBackground.clear();
    for (const auto& [channel, voice] : _voices) {
        // Effects the game had already paused are left off the list, so coming back does not start
        // them.
        if (g_mixer.Mix_Playing(channel) && !g_mixer.Mix_Paused(channel)) {
            g_mixer.Mix_Pause(channel);
            _pausedForBackground.push_back(channel);
        }
    }
    if (isBackgroundMusicPlaying()) {
        g_mixer.Mix_PauseMusic();
        _musicPausedForBackground = true;
    }
}

void AudioEngine::resumeFromBackground() {
    if (!_open) return;
    for (int channel : _pausedForBackground)
        if (_voices.count(channel)) g_mixer.Mix_Resume(channel);
    _pausedForBackground.clear();
    if (_musicPausedForBackground) g_mixer.Mix_ResumeMusic();
    _musicPausedForBackground = false;
}

} // namespace engine
