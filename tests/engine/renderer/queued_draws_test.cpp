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

TEST_F(QueuedDrawsTest, FramesOfManyDrawCallsDrawEachInItsOrder) {
    for (const int sprites : {1, 63, 64, 65, 128, 200}) {
        scene()->removeAllChildren();
        for (int k = 0; k < sprites; ++k) {
            Sprite* s = Sprite::createWithTexture(solidTexture(colourOf(k), 20, 20));
            ASSERT_NE(s, nullptr);
            // Draw 65 half covers draw 64: the later one stays on top.
            s->setPosition(k == 64 ? centreOf(63) + Vec2(10, 0) : centreOf(k));
            show(s);
        }
        drawFrame();
        Renderer* renderer = Director::getInstance()->getRenderer();
        EXPECT_EQ(renderer->getDrawnBatches(), unsigned(sprites)) << sprites;
        for (int k = 0; k < sprites; ++k) {
            const Vec2 at = k == 64 ? centreOf(63) + Vec2(15, 0) : centreOf(k) - Vec2(5, 0);
            EXPECT_EQ(pixelAt(at), colourOf(k)) << sprites << " sprites, sprite " << k;
        }
        if (sprites > 64) {
            EXPECT_EQ(pixelAt(centreOf(63) + Vec2(5, 0)), colourOf(64)) << sprites;
        }
    }
}

} // namespace
