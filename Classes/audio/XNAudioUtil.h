#pragma once

#include <string>
#include <vector>

namespace engine {
class AudioEngine;
}

extern const char* KEY_ALL_AUDIO;
extern const char* KEY_VOICE_AUDIO;
extern const char* KEY_BG_MUSIC;
extern const char* KEY_EFFECT_MUSIC;
extern const char* KEY_BG_VOLUME;
extern const char* KEY_EFFECT_VOLUME;

// The one place through which the game plays sound: background music, effects, the skater's voice lines
// (one at a time) and the button click, under four switches and two volumes kept in the stored settings.
// Music is on while the master and music switches are set; effects while the master and effect switches are.
// Engine thread only.
class XNAudioUtil {
public:
    static constexpr unsigned kNoSound = 0xFFFFFFFFu;
    static constexpr const char* kButtonClick = "sounds/ui/bt_common.mp3";

    static XNAudioUtil* getInstance();
    // Drops the instance (tests; the game keeps it for the run).
    static void destroyInstance();
    virtual ~XNAudioUtil();

    void loadAudioConfig();
    void saveAudioConfig();

    void preloadBackgroundMusic(const std::string& path);
    void preloadEffect(const std::string& path);
    void preloadAllEffects();

    void playBackGroundMusic(const std::string& path);
    void stopBackGroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();

    unsigned playEffect(const std::string& path, bool loop);
    unsigned playEffectWithStop(const std::string& path, bool loop, unsigned soundId);
    void stopEffectBySoundId(unsigned soundId);
    void stopEffectByPath(const std::string& path);
    void stopAllEffect();
    void playRandomEffect(const std::vector<std::string>& paths);
    // A voice line: dropped while another is marked as playing; the mark lasts `seconds`.
    void playModelEffect(const std::string& path, float seconds);
    void update(float delta);

    void exitStopAndSaveConfig();
    void closeBgMusic();
    void closeAllEffect();
    void closeAllAudio();
    void openBgMusic();
    void openAllEffect();
    void openAllAudio();
    void setBgMusicVolume(float volume);
    void setEffectMusicVolume(float volume);
    void switchAllAudio();
    void switchAllAudioByVoice();

    bool getAudioState() const { return _allAudio && _voiceAudio; }
    bool getBgMusicState() const { return _bgMusic; }
    bool getEffectState() const { return _effectMusic; }
    float getBgVolume() const { return _bgVolume; }
    float getEffectVolume() const { return _effectVolume; }
    bool getAllAudioState() const { return _allAudio; }
    bool getVoiceState() const { return _voiceAudio; }
    const std::string& getVoiceInProgress() const { return _voiceInProgress; }
    const std::string& getRememberedTrack() const { return _track; }

private:
    XNAudioUtil();
    bool musicOn() const { return _allAudio && _bgMusic; }
    bool effectsOn() const { return _allAudio && _effectMusic; }
    void startRememberedTrack();

    float _frameCounter = 0;
    std::string _voiceInProgress;
    bool _allAudio = true;
    bool _voiceAudio = true;
    bool _bgMusic = true;
    bool _effectMusic = true;
    std::string _track;
    float _bgVolume = 1.0f;
    float _effectVolume = 1.0f;
    engine::AudioEngine* _player = nullptr;
    static XNAudioUtil* s_instance;
};
