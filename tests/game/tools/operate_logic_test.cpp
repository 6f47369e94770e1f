/*
 * Checks what the base operate logic does with its particle and its two sounds during a stroke and
 * a tap. The fixture gives one tool a particle, a loop sound and a click sound, and registers it
 * only once its logic and data are set. The tests then call the logic directly or send touches
 * through the view, and read the audio engine's record of operations instead of listening.
 */
#include "ToolRuntimeFixture.h"

#include "audio/XNAudioUtil.h"

#include "engine/audio/AudioEngine.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Sprite.h"

#include <cstdlib>
#include <filesystem>

namespace {

using engine::AudioEngine;
using engine::AudioOp;
using engine::Vec2;

// A short silent 8-bit mono WAV.
std::vector<unsigned char> silentWav() {
    // At 8000 samples a second this lasts a tenth of a second.
    const uint32_t samples = 800;
    std::vector<unsigned char> out;
    out.reserve(44 + samples);
    auto text = [&](const char* s) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<unsigned char>(s[i]));
    };
    // Writes the low byte first, as WAV requires: 8000 becomes 64, 31, 0, 0.
    auto le = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<unsigned char>(v >> (8 * i)));
    };
    text("RIFF");
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36 header bytes plus the samples,
    // 836 in all.
    le(36 + samples, 4);
    text("WAVE");
    text("fmt ");
    // Two of these values pack a pair of 16-bit fields: format 1 (PCM) with 1 channel, and a block
    // of 1 byte with 8 bits a sample. Between them stand the sample rate and the bytes per second,
    // both 8000.
    for (uint32_t v : {16u, 1u | (1u << 16), 8000u, 8000u, 1u | (8u << 16)})
        le(v, 4);
    text("data");
    le(samples, 4);
    // Unsigned 8-bit samples rest at 128; zeros would be full negative swing.
    out.insert(out.end(), samples, 128);
    return out;
}

// The base logic on a tool with a particle and two sounds.
class OperateLogicTest : public toolstest::ToolRuntimeTest {
protected:
    void SetUp() override {
        // The driver is chosen before the audio engine is first asked for, so no sound device is
        // needed.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ToolRuntimeTest::SetUp();
        auto* files = engine::FileUtils::getInstance();
        files->setSearchPaths({tempDir() + "/", std::string(RINK_ASSET_DIR) + "/res-normal/content/"});
        std::filesystem::create_directories(tempDir() + "/sounds");
        for (const char* name : {"sounds/loop.wav", "sounds/click.wav"})
            files->writeDataToFile(silentWav(), tempDir() + "/" + name);
        player = AudioEngine::getInstance();
        // Starts the counts at zero for each test.
        player->clearRecords();

        tool = makeTool(200, 200, "tool", false);
        // Replaces the recording TestLogic from makeTool by the real base logic.
        tool->setLogicCode(manager->addLogic("OperateLogic"));
        tool->setActionPoint(Vec2(1, 1));
        ToolBean bean;
        bean.particle = "particle/unlock.plist";
        bean.soundLoop = "sounds/loop.wav";
        bean.soundClick = "sounds/click.wav";
        tool->setLogicData(bean);
        manager->registerTool(tool);
        logic = tool->getLogic();
    }
    void TearDown() override {
        // The helper goes before the engine it plays through.
        XNAudioUtil::destroyInstance();
        AudioEngine::destroyInstance();
        engine::FileUtils::getInstance()->setSearchPaths({});
        ToolRuntimeTest::TearDown();
    }
    size_t count(AudioOp op, const std::string& path = "") { return player->countRecords(op, path); }

    AudioEngine* player = nullptr;
    Tool* tool = nullptr;
    OperateLogic* logic = nullptr;
};

TEST_F(OperateLogicTest, TheParticleWaitsHiddenOnTheManagersNode) {
    ASSERT_NE(logic, nullptr);
    engine::ParticleSystemQuad* particle = logic->getParticle();
    ASSERT_NE(particle, nullptr);
    EXPECT_EQ(particle->getParent(), stage);
    EXPECT_EQ(particle->getLocalZOrder(), 50);
    EXPECT_FALSE(particle->isVisible());
    // The particle is parked here whenever no stroke is running.
    EXPECT_EQ(particle->getPosition(), Vec2(-100, -100));
    // A bean without a particle keeps the one there is.
    ToolBean plain;
    tool->setLogicData(plain);
    EXPECT_EQ(logic->getParticle(), particle);
}

TEST_F(OperateLogicTest, AStrokeLoopsOneSoundAndCarriesTheParticle) {
    logic->touchDown(Vec2::ZERO);
    // A loop in progress has a nonzero id; 0 means that none is playing.
    unsigned first = logic->getSoundId();
    EXPECT_NE(first, 0u);
    logic->touchDown(Vec2::ZERO); // a second down without an end: the first loop stops
    EXPECT_EQ(count(AudioOp::PlayEffect, "sounds/loop.wav"), 2u);
    EXPECT_EQ(count(AudioOp::StopEffect), 1u);
    EXPECT_TRUE(logic->getParticle()->isVisible());
    EXPECT_EQ(logic->getParticle()->getPosition(), tool->getActionPos());
    // Moving the sprite moves the tool's action point. The touch points passed are zero, so the
    // particle's new place can only come from the tool.
    tool->getUseSprite()->setPosition(90, 70);
    logic->touchMove(Vec2::ZERO, Vec2::ZERO);
    EXPECT_EQ(logic->getParticle()->getPosition(), tool->getActionPos());
    logic->touchEnd(Vec2::ZERO);
    EXPECT_EQ(logic->getSoundId(), 0u);
    EXPECT_EQ(count(AudioOp::StopEffect), 2u);
    EXPECT_FALSE(logic->getParticle()->isVisible());
    EXPECT_EQ(logic->getParticle()->getPosition(), Vec2(-100, -100));
}

TEST_F(OperateLogicTest, ATapPlaysTheClickSoundOnly) {
    // Down and up at the tool's centre with no move between them count as a tap.
    glView()->touchBeganAt(1, Vec2(200, 200));
    glView()->touchEndedAt(1, Vec2(200, 200));
    EXPECT_EQ(count(AudioOp::PlayEffect, "sounds/click.wav"), 1u);
    EXPECT_EQ(count(AudioOp::PlayEffect, "sounds/loop.wav"), 0u);
    for (const auto& r : player->records()) {
        if (r.op == AudioOp::PlayEffect) {
            EXPECT_FALSE(r.loop);
        }
    }
    EXPECT_FALSE(logic->getParticle()->isVisible());
}

TEST_F(OperateLogicTest, ResultsHoldEachNodeOnce) {
    engine::Node* node = engine::Node::create();
    logic->addResult(node);
    logic->addResult(node);
    EXPECT_EQ(logic->getLogicResults().size(), 1u);
    // One reference belongs to create and one to the result list; adding the node again must not
    // take a third.
    EXPECT_EQ(node->getReferenceCount(), 2u);
    logic->clearResults(); // the base removes nothing
    EXPECT_EQ(logic->getLogicResults().size(), 1u);
}

} // namespace
