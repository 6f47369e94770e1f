#pragma once

#include "game/shell/ShellTest.h"

#include "nail/NailHand.h"
#include "nail/NailItem.h"

#include "engine/director/Director.h"
#include "engine/platform/UserDefault.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Sprite.h"

#include <filesystem>
#include <string>

namespace nailtest {

// The nail parts on the headless view with the shipped pack, and a small set of nail pictures of known
// colours written over the pack's: every bed, outline and top is 200 x 300, so a nail shown at the scene's
// origin spans x 200..400 and y 300..600 on the screen (its container stands at (300, 300), anchored at the
// bottom middle).
class NailPartsTest : public shelltest::ShellTest {
protected:
    static constexpr int kW = 200, kH = 300;
    // The default bed is also the default outline; shape beds are darker; shape 1's outline is the middle
    // half of the width (x 50..150 of the nail).
    const engine::Color4B kDefaultBed{128, 128, 128, 255};
    const engine::Color4B kShapeBed{90, 90, 90, 255};
    const engine::Color4B kClear{0, 0, 0, 0};

    void SetUp() override {
        ShellTest::SetUp();
        engine::UserDefault::getInstance()->setBoolForKey(NailItem::kSmearPromptKey, true);
        image("res-normal/content/Nail/nail_default/1.png", kW, kH, kClear);
        image("res-normal/content/Nail/nail_default/2.png", kW, kH, kClear);
        image("res-normal/content/Nail/nail_default/3.png", kW, kH, kDefaultBed);
        for (int shape = 1; shape <= 5; ++shape) {
            const std::string folder = "res-normal/content/Nail/nail/" + std::to_string(shape);
            image(folder + "/1.png", kW, kH, kClear);
            image(folder + "/2.png", shape == 1 ? kW / 2 : kW, kH, engine::Color4B(255, 255, 255, 255));
            image(folder + "/3.png", kW, kH, kShapeBed);
        }
        image("pattern_blue.png", kW, kH, engine::Color4B(0, 0, 255, 255));
        image("deco_green.png", 40, 40, engine::Color4B(0, 255, 0, 255));
        image("sticker_yellow.png", 40, 40, engine::Color4B(255, 255, 0, 255));
    }
    void TearDown() override {
        engine::Director::getInstance()->reset();
        ShellTest::TearDown();
    }

    void image(const std::string& name, int w, int h, const engine::Color4B& colour) {
        std::filesystem::create_directories(std::filesystem::path(tempDir() + "/" + name).parent_path());
        writeImage(name, w, h, colour);
    }
    static engine::Texture2D* texture(const std::string& file) {
        return engine::Director::getInstance()->getTextureCache()->addImage(file);
    }
    // A nail on the scene at the origin.
    NailItem* shownNail() {
        NailItem* nail = NailItem::create();
        EXPECT_NE(nail, nullptr);
        if (nail) show(nail);
        return nail;
    }
    // A point of a nail's canvas (in its own pixels) in world space.
    static engine::Vec2 onCanvas(NailItem* nail, float x, float y) {
        return nail->getSmearNode()->getSprite()->convertToWorldSpace(engine::Vec2(x, y));
    }
    // Red polish across the whole width of the nail at canvas height y.
    static void paintAcross(NailItem* nail, float y) {
        nail->setSmearTarget(engine::Color4B(255, 0, 0, 255));
        nail->getSmearNode()->draw(onCanvas(nail, -100, y), onCanvas(nail, kW + 100, y));
    }
    static bool isRed(const engine::Color4B& c) { return c.r > 200 && c.g < 60 && c.b < 60; }
    void drag(const engine::Vec2& from, const engine::Vec2& to, int moves = 10) {
        glView()->touchBeganAt(1, from);
        steps(1);
        for (int i = 1; i <= moves; ++i) {
            glView()->touchMovedAt(1, from + (to - from) * (static_cast<float>(i) / moves));
            steps(1);
        }
        glView()->touchEndedAt(1, to);
        steps(1);
    }
};

} // namespace nailtest
