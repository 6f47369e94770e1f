// Sound through the audio player on SDL's dummy driver: the four switches and two volumes with their stored
// keys, music that does not restart for the same track, effects that obey the switches, voice-line pacing.
#include "game/bridges/BridgeFixture.h"

#include "engine/audio/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"

#include <cstdlib>
#include <filesystem>

namespace {

using engine::AudioEngine;
using engine::AudioOp;

// A short silent 8-bit mono WAV (the player tells formats apart by their content, not by the name).
std::vector<uint8_t> silentWav() {
    // 800 samples at 8000 per second last 0.1 s.
    const uint32_t samples = 800;
    std::vector<uint8_t> out;
    // Chunk names are exactly four characters without a terminator, so fmt needs its trailing
    // space.
    auto text = [&](const char* s) { out.insert(out.end(), s, s + 4); };
    // WAV numbers are little-endian: le(8000, 4) writes 0x40, 0x1F, 0, 0.
    auto le = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    text("RIFF");
    // The size counts what follows this field: 4 bytes of WAVE, 24 of the fmt chunk, 8 of the data
    // header and the samples, 836 here.
    le(36 + samples, 4);
    text("WAVE");
    text("fmt ");
    le(16, 4);
    // Format 1 is plain PCM; then come one channel, the sample rate, bytes per second (8000 * 1 *
    // 1), bytes per frame and bits per sample.
    le(1, 2);
    le(1, 2);
    le(8000, 4);
    le(8000, 4);
    le(1, 2);
    le(8, 2);
    text("data");
    le(samples, 4);
    // 8-bit WAV samples are unsigned, so silence is the middle value 128; zeros would be full
    // deflection.
    out.insert(out.end(), samples, 128);
    return out;
}

constexpr const char* kHome = "sounds/music/home.mp3";
constexpr const char* kMap = "sounds/music/map.mp3";
constexpr const char* kVoiceA = "sounds/voice/a.mp3";
constexpr const char* kVoiceB = "sounds/voice/b.mp3";

class Audio : public bridgetest::BridgeTest {
protected:
    void SetUp() override {
        BridgeTest::SetUp();
        // SDL reads this variable when it opens audio, so it has to be set before the player is
        // created below.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        auto* files = engine::FileUtils::getInstance();
        // The tests name files by relative path, and this makes those resolve inside the temporary
        // directory.
        files->setSearchPaths({tempDir() + "/"});
        for (const char* path :
             {kHome, kMap, kVoiceA, kVoiceB, XNAudioUtil::kButtonClick, "sounds/tool/brush.mp3"}) {
            std::filesystem::create_directories(std::filesystem::path(tempDir() + "/" + path).parent_path());
            files->writeDataToFile(silentWav(), tempDir() + "/" + path);
        }
        player = AudioEngine::getInstance();
        player->clearRecords();
    }
    // Goes in reverse: the util first, since it drives the player, then the player, then the
    // search path into the temporary directory.
    void TearDown() override {
        XNAudioUtil::destroyInstance();
        AudioEngine::destroyInstance();
        engine::FileUtils::getInstance()->setSearchPaths({});
        BridgeTest::TearDown();
    }
    // Without a path it counts the operation over all files.
    size_t count(AudioOp op, const std::string& path = "") { return player->countRecords(op, path); }
    AudioEngine* player = nullptr;
};

TEST_F(Audio, DefaultsAreAllOnAndTheFirstTrackPlaysAtHalfVolume) {
    auto* audio = XNAudioUtil::getInstance();
    EXPECT_TRUE(audio->getAllAudioState());
    EXPECT_TRUE(audio->getVoiceState());
    EXPECT_TRUE(audio->getBgMusicState());
    EXPECT_TRUE(audio->getEffectState());
    EXPECT_TRUE(audio->getAudioState());
    EXPECT_FLOAT_EQ(audio->getBgVolume(), 1.0f);
    EXPECT_FLOAT_EQ(player->getBackgroundMusicVolume(), 1.0f);

    audio->playBackGroundMusic(kHome);
    EXPECT_EQ(count(AudioOp::PlayMusic, kHome), 1u);
    EXPECT_FLOAT_EQ(audio->getBgVolume(), 0.5f);
    EXPECT_FLOAT_EQ(player->getBackgroundMusicVolume(), 0.5f);
    EXPECT_FALSE(engine::UserDefault::getInstance()->hasKey(KEY_BG_VOLUME)) << "kept in memory until a save";

    // The same track again does not restart it; another track does; an empty one stops the music.
    audio->playBackGroundMusic(kHome);
    EXPECT_EQ(count(AudioOp::PlayMusic), 1u);
    audio->playBackGroundMusic(kMap);
    EXPECT_EQ(count(AudioOp::PlayMusic, kMap), 1u);
    // Changing tracks may have recorded stops of its own, so the check is relative.
    size_t stops = count(AudioOp::StopMusic);
    audio->playBackGroundMusic("");
    EXPECT_EQ(count(AudioOp::StopMusic), stops + 1);
    EXPECT_FALSE(player->isBackgroundMusicPlaying());
}

TEST_F(Audio, VolumesClampAndOnlyMoveWhileTheirSwitchIsOn) {
    auto* audio = XNAudioUtil::getInstance();
    // Each pair is the asked and the kept value, held to 0 to 1. The last pair leaves both volumes
    // at 1.0, which is what shows further down that 0.2 was refused while the switches are off.
    const std::pair<float, float> cases[] = {{1.7f, 1.0f}, {-0.2f, 0.0f}, {0.3f, 0.3f}, {1.0f, 1.0f}};
    for (auto [asked, kept] : cases) {
        audio->setBgMusicVolume(asked);
        EXPECT_FLOAT_EQ(audio->getBgVolume(), kept) << asked;
        EXPECT_FLOAT_EQ(player->getBackgroundMusicVolume(), kept) << asked;
        audio->setEffectMusicVolume(asked);
        EXPECT_FLOAT_EQ(audio->getEffectVolume(), kept) << asked;
        EXPECT_FLOAT_EQ(player->getEffectsVolume(), kept) << asked;
    }
    audio->closeBgMusic();
    audio->closeAllEffect();
    audio->setBgMusicVolume(0.2f);
    audio->setEffectMusicVolume(0.2f);
    EXPECT_FLOAT_EQ(audio->getBgVolume(), 1.0f);
    EXPECT_FLOAT_EQ(audio->getEffectVolume(), 1.0f);

    auto* store = engine::UserDefault::getInstance();
    // The default passed here is true, so false can come only from a stored value.
    EXPECT_FALSE(store->getBoolForKey(KEY_BG_MUSIC, true));
    EXPECT_FALSE(store->getBoolForKey(KEY_EFFECT_MUSIC, true));
    EXPECT_EQ(store->unflushedWriteCount(), 0) << "every switch is flushed";

    // The next run reads them back: switched-off channels are silent in the player.
    XNAudioUtil::destroyInstance();
    audio = XNAudioUtil::getInstance();
    EXPECT_FALSE(audio->getBgMusicState());
    EXPECT_FALSE(audio->getEffectState());
    EXPECT_FLOAT_EQ(player->getBackgroundMusicVolume(), 0.0f);
    EXPECT_FLOAT_EQ(player->getEffectsVolume(), 0.0f);
}

TEST_F(Audio, EffectsObeyTheMasterAndEffectSwitches) {
    auto* audio = XNAudioUtil::getInstance();
    unsigned id = audio->playEffect("sounds/tool/brush.mp3", false);
    EXPECT_NE(id, XNAudioUtil::kNoSound);
    EXPECT_NE(id, AudioEngine::kInvalidSoundId);
    audio->stopEffectBySoundId(id);
    EXPECT_EQ(count(AudioOp::StopEffect), 1u);

    // Refused effects do not reach the player at all, so its count stays at the 1 from the first
    // play.
    audio->closeAllEffect();
    EXPECT_EQ(audio->playEffect("sounds/tool/brush.mp3", false), XNAudioUtil::kNoSound);
    EXPECT_EQ(audio->playEffectWithStop("sounds/tool/brush.mp3", false, id), XNAudioUtil::kNoSound);
    EXPECT_EQ(count(AudioOp::PlayEffect), 1u);

    audio->openAllEffect();
    EXPECT_FLOAT_EQ(player->getEffectsVolume(), audio->getEffectVolume());
    EXPECT_NE(audio->playEffect("sounds/tool/brush.mp3", true), XNAudioUtil::kNoSound);
    EXPECT_EQ(count(AudioOp::PlayEffect), 2u);
}

TEST_F(Audio, VoiceLinesPlayOneAtATimeForTheGivenSeconds) {
    auto* audio = XNAudioUtil::getInstance();
    audio->playModelEffect(kVoiceA, 4.0f);
    // A line asked for while another runs is dropped, not queued: voice B stays silent after the 4
    // s until it is asked for again.
    audio->playModelEffect(kVoiceB, 4.0f);
    EXPECT_EQ(count(AudioOp::PlayEffect, kVoiceA), 1u);
    EXPECT_EQ(count(AudioOp::PlayEffect, kVoiceB), 0u);
    EXPECT_EQ(logs().count("model effect is playing."), 1u);

    // Frames are 1/60 s, so 4 s take 240 of them; one fewer must still block.
    step(239); // just under 4 s
    audio->playModelEffect(kVoiceB, 4.0f);
    EXPECT_EQ(count(AudioOp::PlayEffect, kVoiceB), 0u);
    step(1);
    EXPECT_EQ(audio->getVoiceInProgress(), "");
    audio->playModelEffect(kVoiceB, 4.0f);
    EXPECT_EQ(count(AudioOp::PlayEffect, kVoiceB), 1u);

    // With effects off nothing is heard, but the line is still marked and holds others off.
    step(240);
    // Voice B has run out by now, so voice A is free to be marked. The count of 1 for voice A
    // below is still the play from the start.
    audio->closeAllEffect();
    audio->playModelEffect(kVoiceA, 1.0f);
    EXPECT_EQ(audio->getVoiceInProgress(), kVoiceA);
    EXPECT_EQ(count(AudioOp::PlayEffect, kVoiceA), 1u);
}

TEST_F(Audio, MasterToggleClicksStopsAndRestartsOnlyMusicThatIsOn) {
    auto* audio = XNAudioUtil::getInstance();
    auto* store = engine::UserDefault::getInstance();
    audio->playBackGroundMusic(kHome);
    player->clearRecords();

    audio->switchAllAudio(); // off
    // A reference into the player's own list, so it is read before clearRecords empties that list
    // further down.
    const auto& off = player->records();
    ASSERT_GE(off.size(), 3u);
    // The click has to come first, because turning sound off also stops all effects.
    EXPECT_EQ(off[0].op, AudioOp::PlayEffect);
    EXPECT_EQ(off[0].path, XNAudioUtil::kButtonClick) << "the click is heard when turning sound off";
    EXPECT_EQ(count(AudioOp::StopMusic), 1u);
    EXPECT_EQ(count(AudioOp::StopAllEffects), 1u);
    EXPECT_FALSE(store->getBoolForKey(KEY_ALL_AUDIO, true));
    EXPECT_FALSE(audio->getAudioState());

    // While the master switch is off, music asked for is only remembered.
    audio->playBackGroundMusic(kMap);
    EXPECT_EQ(count(AudioOp::PlayMusic), 0u);

    player->clearRecords();
    audio->switchAllAudio(); // on
    EXPECT_EQ(count(AudioOp::PlayEffect), 0u) << "no click when turning sound on";
    // The remembered track is the one asked for while sound was off, not the home track that
    // played before.
    EXPECT_EQ(count(AudioOp::PlayMusic, kMap), 1u);
    EXPECT_TRUE(store->getBoolForKey(KEY_ALL_AUDIO, false));

    // The player turned music off in the settings: the master switch does not bring it back.
    audio->closeBgMusic();
    // Off, then on; the records are cleared between the two, so the count covers the second toggle
    // alone.
    audio->switchAllAudio();
    player->clearRecords();
    audio->switchAllAudio();
    EXPECT_EQ(count(AudioOp::PlayMusic), 0u);
    audio->openBgMusic();
    EXPECT_EQ(count(AudioOp::PlayMusic, kMap), 1u);
    EXPECT_FLOAT_EQ(player->getBackgroundMusicVolume(), audio->getBgVolume());
}

TEST_F(Audio, VoiceSwitchMutesThePlayerWithoutTouchingTheOthers) {
    auto* audio = XNAudioUtil::getInstance();
    // getAudioState needs both this switch and the master one, so it turns false while the master
    // stays on. Muting sets the player's volumes to 0, and the next toggle brings the sound back.
    audio->switchAllAudioByVoice();
    EXPECT_FALSE(audio->getAudioState());
    EXPECT_TRUE(audio->getAllAudioState());
    EXPECT_FLOAT_EQ(player->getBackgroundMusicVolume(), 0.0f);
    EXPECT_FLOAT_EQ(player->getEffectsVolume(), 0.0f);
    EXPECT_FALSE(engine::UserDefault::getInstance()->getBoolForKey(KEY_VOICE_AUDIO, true));
    audio->switchAllAudioByVoice();
    EXPECT_TRUE(audio->getAudioState());
    EXPECT_FLOAT_EQ(player->getEffectsVolume(), 1.0f);
}

} // namespace
