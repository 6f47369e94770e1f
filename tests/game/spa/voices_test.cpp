// The lines, particles and guides of the spa's tools.
#include "game/spa/SpaTest.h"

#include "engine/renderer/TextureCache.h"

#include <gtest/gtest.h>

using namespace spatest;

namespace {

class VoiceTest : public SpaTest {};

struct VoiceCase {
    int page, slot;
    const char* voice; // none: no line
};

TEST_F(VoiceTest, ACoverageCompletionPlaysTheToolsLine) {
    // A null voice means that the tool pays but must stay silent. These cases check that coins and
    // lines are independent of each other.
    const VoiceCase cases[] = {
        {1, 3, "sounds/voice/spa_cleanser_showerhead.mp3"},
        {2, 3, "sounds/voice/great.mp3"},
        {3, 1, "sounds/voice/spa_steamer.mp3"},
        {4, 3, "sounds/voice/spa_facial_mask_showerhead.mp3"},
        {6, 1, "sounds/voice/spa_dark_circles.mp3"},
        {5, 1, nullptr},
        {10, 1, nullptr},
    };
    for (const VoiceCase& c : cases) {
        // Page and slot are folded into one number for the trace: page 1, slot 3 reads 13 and page
        // 10, slot 1 reads 101.
        SCOPED_TRACE(c.page * 10 + c.slot);
        ASSERT_NE(open(), nullptr);
        goToPage(c.page);
        Tool* t = tool(c.page, c.slot);
        ASSERT_NE(t, nullptr);
        stroke(t, cells(30));
        EXPECT_GE(pending(), 1) << "paid";
        size_t lines = 0;
        // Counts every effect whose path starts with the voice folder, since rfind at position 0
        // is a prefix test. A wrong or additional line would therefore show up even when the
        // expected one was played.
        for (const auto& record : engine::AudioEngine::getInstance()->records())
            if (record.op == engine::AudioOp::PlayEffect && record.path.rfind("sounds/voice/", 0) == 0)
                ++lines;
        if (c.voice) {
            EXPECT_EQ(played(c.voice), 1u);
            EXPECT_EQ(lines, 1u);
        } else {
            EXPECT_EQ(lines, 0u);
        }
        // Each case opens a scene of its own and expects exactly one line or none, so nothing
        // recorded by the case before may remain.
        engine::Director::getInstance()->reset();
        resetBridges(); // the voice mark's clearing went with the director's schedules
    }
}

TEST_F(VoiceTest, TheCreamsEndWithTheirParticleAndTheMagicSound) {
    ASSERT_NE(open(), nullptr);
    goToPage(10);
    stroke(tool(10, 1), {{300, 600}, {320, 600}});
    EXPECT_EQ(played("sounds/ui/magic.mp3"), 1u);
    bool particle = false;
    // The particle is recognised by its scale and place alone: half the model's position plus
    // (200, 380). Moving or rescaling it in the scene means changing these numbers too.
    for (engine::Node* child : page()->getUILayer()->getChildren())
        if (child->getScale() == 1.5f &&
            child->getPosition() == model()->getPosition() * 0.5f + engine::Vec2(200, 380))
            particle = true;
    EXPECT_TRUE(particle);
}

TEST_F(VoiceTest, TheTweezersPluckTheStrayBrowHairsPayAndShowTheBrowGuideOnce) {
    ASSERT_NE(open(), nullptr);
    goToPage(9);
    Tool* tweezers = tool(9, 2);
    engine::Node* stray = model()->getBone("brow")->getDisplayRenderNode();
    const engine::Vec2 at = stray->convertToWorldSpace(
        engine::Vec2(stray->getContentSize().width / 2, stray->getContentSize().height / 2));
    std::vector<engine::Vec2> pluck;
    for (int i = 0; i < 44; ++i)
        pluck.push_back(at + engine::Vec2(i % 2 ? 3.0f : -3.0f, 0));
    // The stroke is held because the guide and the changing tweezers pictures are both checked
    // before the release.
    stroke(tweezers, pluck, false);
    EXPECT_NE(page()->getChildByName("brow"), nullptr) << "the brow guide";
    EXPECT_EQ(opacity("brow"), 255 - 51);
    EXPECT_GE(pending(), 1);
    engine::Texture2D* first = tweezers->getUseSprite()->getTexture();
    auto* cache = engine::Director::getInstance()->getTextureCache();
    seconds(0.25);
    const engine::Texture2D* now = tweezers->getUseSprite()->getTexture();
    // Textures are compared by pointer, which relies on the cache giving the same object for the
    // same path. Either picture will do, as long as it differs from the one seen 0.25 seconds
    // earlier.
    EXPECT_TRUE(now == cache->addImage("content/spa/tweezers_u1.png") ||
                now == cache->addImage("content/spa/tweezers_u2.png"));
    EXPECT_NE(now, first);
    release(pluck.back());
    seconds(1.1);
    EXPECT_EQ(page()->getChildByName("brow"), nullptr);
    stroke(tweezers, {at, at + engine::Vec2(3, 0)});
    EXPECT_EQ(page()->getChildByName("brow"), nullptr) << "once per visit";
    EXPECT_EQ(page()->getFinishedTools(), std::vector<Tool*>{tweezers});
}

} // namespace
