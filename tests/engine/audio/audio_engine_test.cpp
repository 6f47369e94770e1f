// The audio player on SDL's dummy driver: effects and music really decode and play (silently, in real time).
#include "support/EngineTest.h"

#include "engine/audio/AudioEngine.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <thread>

namespace {

using engine::AudioEngine;
using engine::AudioOp;

// A mono 16-bit PCM WAV of a sine tone.
void writeWav(const std::string& path, double seconds, int rate = 22050) {
    int samples = static_cast<int>(seconds * rate);
    uint32_t dataBytes = static_cast<uint32_t>(samples) * 2;
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    auto u32 = [f](uint32_t v) { std::fwrite(&v, 4, 1, f); };
    auto u16 = [f](uint16_t v) { std::fwrite(&v, 2, 1, f); };
    std::fwrite("RIFF", 1, 4, f);
    u32(36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate) * 2);
    u16(2);
    u16(16);
    std::fwrite("data", 1, 4, f);
    u32(dataBytes);
    for (int i = 0; i < samples; ++i) {
        auto s = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440.0 * i / rate));
        std::fwrite(&s, 2, 1, f);
    }
    std::fclose(f);
}

// The dummy driver and the sounds the tests play, found through the search path.
void prepareSounds(const std::string& dir) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::FileUtils::getInstance()->setSearchPaths({dir + "/"});
    std::filesystem::create_directories(dir + "/sounds/voice");
    writeWav(dir + "/sounds/short.wav", 0.15);
    writeWav(dir + "/sounds/long.wav", 3.0);
    FILE* f = std::fopen((dir + "/sounds/broken.mp3").c_str(), "wb");
    std::fputs("this is not a sound", f);
    std::fclose(f);
}

// Whether the mixer library is in the process (without loading it).
bool mixerLoaded() {
    void* lib = dlopen(AudioEngine::backendLibrary(), RTLD_NOW | RTLD_NOLOAD);
    if (lib) dlclose(lib);
    return lib != nullptr;
}

class AudioTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        prepareSounds(tempDir());
        audio = AudioEngine::getInstance();
    }
    void TearDown() override {
        AudioEngine::destroyInstance();
        engine::FileUtils::getInstance()->setSearchPaths({});
        EngineTest::TearDown();
    }
    // Waits (real time: the dummy driver plays at the device's pace) until `done` holds.
    template <class F> bool waitFor(F done, double seconds = 5.0) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return done();
    }
    AudioEngine* audio = nullptr;
};

TEST_F(AudioTest, EffectPlaysThroughDummyDriverAndFinishes) {
    ASSERT_TRUE(audio->isDeviceOpen());
    EXPECT_EQ(audio->getDriverName(), "dummy");
    unsigned id = audio->playEffect("sounds/short.wav");
    ASSERT_NE(id, AudioEngine::kInvalidSoundId);
    EXPECT_TRUE(audio->isEffectPlaying(id));
    ASSERT_TRUE(
        waitFor([&] { return audio->countRecords(AudioOp::EffectFinished, "sounds/short.wav") == 1; }));
    EXPECT_FALSE(audio->isEffectPlaying(id));
}

// The player made by the test itself.
class AudioLoadTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        prepareSounds(tempDir());
    }
    void TearDown() override {
        AudioEngine::destroyInstance();
        engine::FileUtils::getInstance()->setSearchPaths({});
        EngineTest::TearDown();
    }
};

// The mixer and its decoders stay out of the process until the first sound: making the player, setting
// volumes, stopping and pausing what does not play and asking for a missing file load nothing.
TEST_F(AudioLoadTest, TheMixerLoadsAtTheFirstSoundAndNotBefore) {
    if (mixerLoaded()) GTEST_SKIP() << "an earlier test in this process loaded the mixer (run it alone)";
    AudioEngine* audio = AudioEngine::getInstance();
    audio->setEffectsVolume(0.5f);
    audio->setBackgroundMusicVolume(0.25f);
    audio->stopAllEffects();
    audio->pauseAllEffects();
    audio->stopBackgroundMusic();
    audio->pauseForBackground();
    audio->resumeFromBackground();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ(audio->playEffect("sounds/missing.wav"), AudioEngine::kInvalidSoundId);
    EXPECT_FALSE(mixerLoaded());

    unsigned id = audio->playEffect("sounds/long.wav");
    EXPECT_TRUE(mixerLoaded());
    ASSERT_NE(id, AudioEngine::kInvalidSoundId);
    EXPECT_TRUE(audio->isEffectPlaying(id));
    EXPECT_EQ(audio->getDriverName(), "dummy");
    // The volumes set before the device opened hold.
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 0.5f);
    audio->playBackgroundMusic("sounds/long.wav");
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
}

// Preloads before the first frame wait for it: the mixer then starts beside the engine thread, without a
// play; the sounds preloaded meanwhile play, and a broken one logs when the start is over.
TEST_F(AudioLoadTest, PreloadsBeforeTheFirstFrameStartTheMixerAfterIt) {
    if (mixerLoaded()) GTEST_SKIP() << "an earlier test in this process loaded the mixer (run it alone)";
    auto* director = engine::Director::getInstance();
    ASSERT_EQ(director->getTotalFrames(), 0u);
    AudioEngine* audio = AudioEngine::getInstance();
    audio->setBackgroundMusicVolume(0.0f);
    audio->preloadEffect("sounds/short.wav");
    audio->preloadEffect("sounds/broken.mp3");
    audio->preloadEffect("sounds/long.wav");
    audio->unloadEffect("sounds/long.wav");
    director->step(1); // the first frame: drawn before anything starts
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(mixerLoaded());
    director->step(1);
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!mixerLoaded() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(mixerLoaded());
    EXPECT_EQ(audio->countRecords(AudioOp::PlayEffect), 0u);

    unsigned id = audio->playEffect("sounds/short.wav");
    ASSERT_NE(id, AudioEngine::kInvalidSoundId);
    EXPECT_TRUE(audio->isEffectPlaying(id));
    EXPECT_TRUE(logs().contains("cannot decode"));
    EXPECT_EQ(audio->playEffect("sounds/broken.mp3"), AudioEngine::kInvalidSoundId);
    unsigned unloaded = audio->playEffect("sounds/long.wav");
    ASSERT_NE(unloaded, AudioEngine::kInvalidSoundId);
    EXPECT_TRUE(audio->isEffectPlaying(unloaded));
    EXPECT_EQ(audio->countRecords(AudioOp::PreloadEffect), 3u);
    EXPECT_EQ(audio->countRecords(AudioOp::UnloadEffect), 1u);
}

// The player goes away while its start still runs (a quick exit): the start ends first, nothing leaks.
TEST_F(AudioLoadTest, DestroyedWhileTheMixerStarts) {
    AudioEngine::getInstance()->preloadEffect("sounds/short.wav");
    AudioEngine::getInstance()->preloadEffect("sounds/long.wav");
    engine::Director::getInstance()->step(2);
    AudioEngine::destroyInstance();
    EXPECT_FALSE(AudioEngine::hasInstance());
    AudioEngine* audio = AudioEngine::getInstance();
    unsigned id = audio->playEffect("sounds/short.wav");
    ASSERT_NE(id, AudioEngine::kInvalidSoundId);
    EXPECT_TRUE(audio->isEffectPlaying(id));
}

// A play before the first frame starts the mixer at once; what was preloaded before it is decoded then.
TEST_F(AudioLoadTest, APlayBeforeTheFirstFrameStartsTheMixerAtOnce) {
    AudioEngine* audio = AudioEngine::getInstance();
    audio->preloadEffect("sounds/broken.mp3");
    audio->preloadEffect("sounds/long.wav");
    EXPECT_FALSE(logs().contains("cannot decode"));
    unsigned id = audio->playEffect("sounds/short.wav");
    ASSERT_NE(id, AudioEngine::kInvalidSoundId);
    EXPECT_TRUE(audio->isEffectPlaying(id));
    EXPECT_TRUE(logs().contains("cannot decode"));
    EXPECT_NE(audio->playEffect("sounds/long.wav"), AudioEngine::kInvalidSoundId);
    engine::Director::getInstance()->step(2); // the start after the first frame finds the device open
    EXPECT_TRUE(audio->isEffectPlaying(id));
}

TEST_F(AudioTest, StopTouchesOnlyItsOwnSoundEvenAfterTheChannelIsReused) {
    unsigned a = audio->playEffect("sounds/long.wav", true);
    unsigned b = audio->playEffect("sounds/long.wav");
    ASSERT_NE(a, AudioEngine::kInvalidSoundId);
    ASSERT_NE(b, AudioEngine::kInvalidSoundId);
    EXPECT_NE(a, b);
    audio->stopEffect(a);
    EXPECT_FALSE(audio->isEffectPlaying(a));
    EXPECT_TRUE(audio->isEffectPlaying(b));

    unsigned c = audio->playEffect("sounds/long.wav"); // takes the channel `a` had
    audio->stopEffect(a);                              // stale id: must not stop c
    EXPECT_TRUE(audio->isEffectPlaying(c));
    EXPECT_EQ(audio->countRecords(AudioOp::EffectFinished), 0u) << "a stop is not an end";

    audio->pauseEffect(c);
    EXPECT_FALSE(audio->isEffectPlaying(c));
    audio->resumeEffect(c);
    EXPECT_TRUE(audio->isEffectPlaying(c));

    audio->stopAllEffects();
    EXPECT_FALSE(audio->isEffectPlaying(b));
    EXPECT_FALSE(audio->isEffectPlaying(c));
}

TEST_F(AudioTest, BadPathsLogAndPlayNothing) {
    const struct {
        const char* path;
        const char* log;
    } cases[] = {
        {"sounds/missing.mp3", "file not found: sounds/missing.mp3"},
        {"sounds/ui/close", "file not found: sounds/ui/close"},
        {"sounds/voice/", "not a sound file: sounds/voice/"},
        {"sounds/broken.mp3", "cannot decode"},
        {"", "empty path"},
    };
    for (const auto& c : cases) {
        logs().clear();
        EXPECT_EQ(audio->playEffect(c.path), AudioEngine::kInvalidSoundId) << c.path;
        EXPECT_TRUE(logs().contains(c.log)) << c.path;
        audio->preloadEffect(c.path);
    }
    EXPECT_EQ(audio->countRecords(AudioOp::PlayEffect), 5u);
    audio->stopEffect(AudioEngine::kInvalidSoundId);

    audio->playBackgroundMusic("sounds/long.wav");
    audio->playBackgroundMusic(""); // tolerated: the track goes on
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ(audio->getBackgroundMusicPath(), "sounds/long.wav");
    audio->playBackgroundMusic("sounds/broken.mp3");
    EXPECT_TRUE(logs().contains("cannot decode music"));
}

TEST_F(AudioTest, MusicPlaysPausesResumesAndStopsKeepingItsData) {
    audio->preloadBackgroundMusic("sounds/long.wav");
    audio->playBackgroundMusic("sounds/long.wav");
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic(); // a stopped track does not resume
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());

    audio->playBackgroundMusic("sounds/long.wav");
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());

    audio->setBackgroundMusicVolume(1.7f);
    EXPECT_EQ(audio->getBackgroundMusicVolume(), 1.0f);
    audio->setBackgroundMusicVolume(-0.2f);
    EXPECT_EQ(audio->getBackgroundMusicVolume(), 0.0f);
    audio->setEffectsVolume(0.25f);
    EXPECT_EQ(audio->getEffectsVolume(), 0.25f);
}

TEST_F(AudioTest, BackgroundPausesOnlyWhatPlaysAndForegroundResumesThat) {
    unsigned playing = audio->playEffect("sounds/long.wav", true);
    unsigned paused = audio->playEffect("sounds/long.wav", true);
    audio->pauseEffect(paused);
    audio->playBackgroundMusic("sounds/long.wav");
    audio->pauseBackgroundMusic(); // the game paused its music itself

    audio->pauseForBackground();
    EXPECT_FALSE(audio->isEffectPlaying(playing));
    audio->resumeFromBackground();
    EXPECT_TRUE(audio->isEffectPlaying(playing));
    EXPECT_FALSE(audio->isEffectPlaying(paused));
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());

    audio->resumeBackgroundMusic();
    audio->pauseForBackground();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeFromBackground();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
}

TEST_F(AudioTest, RecordsWhatWasAsked) {
    unsigned id = audio->playEffect("sounds/short.wav", true, 1.5f, -0.5f, 0.75f);
    audio->stopEffect(id);
    audio->playBackgroundMusic("sounds/long.wav", true);
    audio->stopBackgroundMusic();
    const auto& r = audio->records();
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].op, AudioOp::PlayEffect);
    EXPECT_EQ(r[0].path, "sounds/short.wav");
    EXPECT_EQ(r[0].id, id);
    EXPECT_TRUE(r[0].loop);
    EXPECT_EQ(r[0].pitch, 1.5f);
    EXPECT_EQ(r[0].pan, -0.5f);
    EXPECT_EQ(r[0].value, 0.75f);
    EXPECT_EQ(r[1].op, AudioOp::StopEffect);
    EXPECT_EQ(r[1].id, id);
    EXPECT_EQ(r[2].op, AudioOp::PlayMusic);
    EXPECT_EQ(r[3].op, AudioOp::StopMusic);
    EXPECT_EQ(r[3].path, "sounds/long.wav");
    audio->clearRecords();
    EXPECT_TRUE(audio->records().empty());
}

} // namespace
