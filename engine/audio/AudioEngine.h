#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

// What the audio player was asked to do, for tests and diagnostics.
enum class AudioOp {
    PreloadEffect,
    PlayEffect,
    StopEffect,
    StopAllEffects,
    PauseEffect,
    ResumeEffect,
    PauseAllEffects,
    ResumeAllEffects,
    UnloadEffect,
    EffectsVolume,
    EffectFinished, // an effect came to its end by itself
    PreloadMusic,
    PlayMusic,
    PauseMusic,
    ResumeMusic,
    StopMusic,
    MusicVolume,
};

struct AudioRecord {
    AudioOp op;
    std::string path; // as the caller gave it
    unsigned id = 0;  // the effect's sound id; 0 when none was made
    bool loop = false;
    float value = 0; // volume for the volume calls, gain for plays
    float pitch = 1, pan = 0;
};

// The audio player: one music channel and many effect channels addressed by sound id, over SDL2_mixer
// (WAV, MP3, OGG). The mixer library with its decoders loads and the device opens at the first sound asked
// for, not when the player is made: preloads before them wait until the director has drawn its first
// frame, then they start on a thread of their own (decoding the preloads asked for meanwhile); the first
// play or query starts them at once or waits for them. Paths resolve through FileUtils.
// When no audio device opens, SDL's dummy driver is used, which plays (and times) everything without sound. A
// missing, undecodable or folder path logs and plays nothing: effects then give kInvalidSoundId. Pitch is
// recorded but sounds play at their own pitch. Engine thread only.
class AudioEngine {
public:
    static constexpr unsigned kInvalidSoundId = 0;

    static AudioEngine* getInstance();
    // Stops everything, frees the sounds and closes the device; the next getInstance() starts afresh.
    static void destroyInstance();
    // Whether getInstance() has made the player (without making it).
    static bool hasInstance();

    // Effects
    void preloadEffect(const std::string& path);
    // pan -1 (left) .. 1 (right); gain 0..1, multiplied by the effects volume.
    unsigned playEffect(const std::string& path, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    void stopEffect(unsigned soundId);
    void stopAllEffects();
    void pauseEffect(unsigned soundId);
    void resumeEffect(unsigned soundId);
    void pauseAllEffects();
    void resumeAllEffects();
    // Stops the effects playing this file and frees its data.
    void unloadEffect(const std::string& path);
    bool isEffectPlaying(unsigned soundId);
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return _effectsVolume; }

    // Background music
    void preloadBackgroundMusic(const std::string& path);
    // Starts the track from its beginning (looping by default). An empty path plays nothing.
    void playBackgroundMusic(const std::string& path, bool loop = true);
    // Stops the music; its data stays loaded for the next play.
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    // Playing and not paused.
    bool isBackgroundMusicPlaying() const;
    const std::string& getBackgroundMusicPath() const { return _musicPath; }
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return _musicVolume; }

    // The app going to the background pauses what plays; coming back resumes exactly that.
    void pauseForBackground();
    void resumeFromBackground();

    // Opens the device first if no sound has yet.
    bool isDeviceOpen() { return ensureOpen(); }
    // The SDL audio driver in use ("dummy" without a device), or "" when none opened. Opens the device first
    // if no sound has yet.
    const std::string& getDriverName() {
        ensureOpen();
        return _driver;
    }
    // The mixer library loaded at the first sound (its soname).
    static const char* backendLibrary();

    // Everything asked so far (finished effects are noted when the player next looks at its channels).
    const std::vector<AudioRecord>& records();
    void clearRecords() { _records.clear(); }
    size_t countRecords(AudioOp op, const std::string& path = "");

private:
    AudioEngine();
    ~AudioEngine();
    struct Starter;
    // Loads the mixer and opens the device once (or waits for the start a preload began); whether it is open.
    bool ensureOpen();
    void finishStart();
    // Starts the back-end for the preloads held, once the director has drawn a frame.
    void startAfterFirstFrame();
    void deviceOpened(const std::string& driver);
    void closeDevice();
    // Full path of a playable file, or "" (logged).
    std::string resolve(const std::string& path, const char* what) const;
    Mix_Chunk* chunkFor(const std::string& fullPath);
    Mix_Music* musicFor(const std::string& fullPath);
    int freeChannel();
    void applyChannelVolume(int channel, float gain);
    void collectFinished();
    int channelOf(unsigned soundId) const;
    void record(AudioOp op, const std::string& path = "", unsigned id = 0, bool loop = false, float value = 0,
                float pitch = 1, float pan = 0);

    struct Voice {
        unsigned id;
        std::string path;
        std::string fullPath;
        uint64_t generation;
        float gain;
    };

    bool _openTried = false;
    std::unique_ptr<Starter> _starter; // while the back-end starts beside the engine thread
    std::vector<std::string> _held;    // full paths preloaded before the back-end started
    bool _startQueued = false;
    bool _open = false;
    std::string _driver;
    unsigned _nextId = 1;
    float _effectsVolume = 1.0f;
    float _musicVolume = 1.0f;
    std::unordered_map<std::string, Mix_Chunk*> _chunks; // by full path
    std::unordered_map<std::string, Mix_Music*> _music;  // by full path
    std::map<int, Voice> _voices;                        // by channel
    std::string _musicPath;                              // as given to the last play
    std::vector<int> _pausedForBackground;
    bool _musicPausedForBackground = false;
    std::vector<AudioRecord> _records;
};

} // namespace engine
