#include "support/GLTest.h"

#include "engine/director/Director.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <vector>

using namespace engine;

namespace {

class QueuedDrawsTest : public enginetest::ScreenTest {
protected:
    static Color4B colourOf(int k) {
        return Color4B(uint8_t(40 + k * 2), uint8_t(250 - k), uint8_t((k * 37) % 256), 255);
    }
    // Sprite k of a frame: 20 x 20 pixels, each in its own texture (one draw call each), in rows of 25.
    static Vec2 centreOf(int k) { return Vec2(20.0f + float(k % 25) * 24, 100.0f + float(k / 25) * 24); }
};

TEST_F(QueuedDrawsTest, EverySixtyFourDrawsAreHandedOnAndTheFrameKeepsItsOrder) {
    const struct {
        int sprites;
        unsigned handOns;
    } cases[] = {{1, 0}, {63, 0}, {64, 1}, {65, 1}, {128, 2}, {200, 3}};
    static_assert(Renderer::kBatchesPerHandOn == 64, "the table counts in 64s");
    for (const auto& c : cases) {
        scene()->removeAllChildren();
        for (int k = 0; k < c.sprites; ++k) {
            Sprite* s = Sprite::createWithTexture(solidTexture(colourOf(k), 20, 20));
            ASSERT_NE(s, nullptr);
            // Draw 65, drawn after the first hand-on, half covers draw 64 from before it.
            s->setPosition(k == 64 ? centreOf(63) + Vec2(10, 0) : centreOf(k));
            show(s);
        }
        drawFrame();
        Renderer* renderer = Director::getInstance()->getRenderer();
        EXPECT_EQ(renderer->getDrawnBatches(), unsigned(c.sprites)) << c.sprites;
        EXPECT_EQ(renderer->getHandOns(), c.handOns) << c.sprites;
        for (int k = 0; k < c.sprites; ++k) {
            const Vec2 at = k == 64 ? centreOf(63) + Vec2(15, 0) : centreOf(k) - Vec2(5, 0);
            EXPECT_EQ(pixelAt(at), colourOf(k)) << c.sprites << " sprites, sprite " << k;
        }
        if (c.sprites > 64) {
            EXPECT_EQ(pixelAt(centreOf(63) + Vec2(5, 0)), colourOf(64)) << c.sprites;
        }
    }
}

} // namespace
