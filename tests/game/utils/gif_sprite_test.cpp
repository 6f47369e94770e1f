/*
 * Plays small generated GIF files through two kinds of sprite and checks frame order, timing,
 * repeat counts and what they leave in the engine's caches. The fixture encodes solid-colour
 * frames, writes them to a temporary file and returns its path, which the tests hand to create().
 * Some tests put the sprite on the stage and let drawFrame() advance it; others call update() or
 * updateGif() directly, so that the elapsed time is exact. The sharing and cleanup tests hold
 * their sprites with retain(), because they depend on knowing which release() is the last.
 */
#include "Component/extend/gif/CacheGif.h"
#include "Component/extend/gif/InstantGif.h"
#include "GifTestWriter.h"
#include "engine/director/Director.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/SpriteFrame.h"
#include "support/GLTest.h"

#include <fstream>

namespace {

using enginetest::colorNear;
using giftest::rgb;
using giftest::solidFrame;

class GifSpriteTest : public enginetest::ScreenTest {
protected:
    // A 4 x 4 GIF of solid frames (red, green, blue, ...), each lasting delayCs hundredths.
    std::string writeGif(const std::string& name, int frames, int delayCs = 5) {
        giftest::Image img;
        img.width = 4;
        img.height = 4;
        img.globalColors = {rgb(255, 0, 0), rgb(0, 255, 0), rgb(0, 0, 255), rgb(255, 255, 255)};
        for (int i = 0; i < frames; ++i) {
            // The colour follows the frame number, so the last of three frames is blue. The pixel
            // checks below rely on this.
            giftest::Frame f = solidFrame(0, 0, 4, 4, uint8_t(i % 4));
            f.delayCs = delayCs;
            img.frames.push_back(f);
        }
        std::vector<uint8_t> bytes = giftest::encode(img);
        std::string path = tempDir() + "/" + name;
        // The stream is a temporary that is destroyed at the end of this statement, which flushes
        // and closes the file before anyone opens the returned path.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
        return path;
    }
    static engine::TextureCache* textures() { return engine::Director::getInstance()->getTextureCache(); }
};

TEST_F(GifSpriteTest, CacheGifPlaysOnTheDirectorsFramesAndStopsAfterItsRepeats) {
    const std::string path = writeGif("three.gif", 3);
    for (int repeat : {1, 2}) {
        CacheGif* gif = CacheGif::create(path.c_str(), repeat);
        ASSERT_NE(gif, nullptr);
        int calls = 0;
        gif->setLastFrameCallBack([&calls, gif](GifBase* sender) {
            EXPECT_EQ(sender, gif);
            ++calls;
        });
        EXPECT_EQ(gif->getTotaolFrames(), 3);
        EXPECT_EQ(gif->getContentSize(), engine::Size(4, 4));
        gif->setPosition(100, 100);
        show(gif);
        std::vector<int> shown{gif->getCurrentFrameIndex()};
        // Only changes of the index are recorded, so the list does not depend on how many draws a
        // frame lasts. Sixty draws are about one second, while two rounds take 300 ms, which
        // leaves ample time for an unwanted further round to show up.
        for (int frame = 0; frame < 60; ++frame) {
            drawFrame();
            if (shown.back() != gif->getCurrentFrameIndex()) shown.push_back(gif->getCurrentFrameIndex());
        }
        // Frame 0 shows from creation (index -1 until the first update); 50 ms frames at 60 frames a
        // second; the last frame stays once the repeats are used up.
        std::vector<int> expected =
            repeat == 1 ? std::vector<int>{-1, 0, 1, 2} : std::vector<int>{-1, 0, 1, 2, 0, 1, 2};
        EXPECT_EQ(shown, expected) << "repeat " << repeat;
        // The callback belongs to the end of the whole playback, not to each round: with two
        // repeats the last frame is reached twice, yet it is called once.
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(gif->getRepeat(), 0);
        EXPECT_TRUE(colorNear(pixelAt(100, 100), engine::Color4B(0, 0, 255, 255)));
        gif->removeFromParent();
    }
}

TEST_F(GifSpriteTest, LongTicksAreSkipped) {
    CacheGif* gif = CacheGif::create(writeGif("long.gif", 3, 100).c_str(), 0);
    ASSERT_NE(gif, nullptr);
    // The first update moves the index from -1 to 0. Frames last 1000 ms here, so 10 ms cannot
    // reach the next one.
    gif->update(0.01f);
    EXPECT_EQ(gif->getCurrentFrameIndex(), 0);
    // If this 1.2 s tick counted, frame 0 would be over. It is dropped whole, while the 1.0 s tick
    // after it still counts and brings frame 1.
    gif->update(1.2f);
    EXPECT_EQ(gif->getCurrentFrameIndex(), 0);
    gif->update(1.0f);
    EXPECT_EQ(gif->getCurrentFrameIndex(), 1);
}

TEST_F(GifSpriteTest, SingleFrameGifIsNeverUpdated) {
    CacheGif* gif = CacheGif::create(writeGif("one.gif", 1).c_str(), 1);
    ASSERT_NE(gif, nullptr);
    bool called = false;
    gif->setLastFrameCallBack([&called](GifBase*) { called = true; });
    show(gif);
    // With nothing to advance, the sprite never asks for updates. The last-frame callback
    // therefore stays silent even with a repeat of 1, so nobody can wait on it for a still image.
    EXPECT_FALSE(engine::Director::getInstance()->getScheduler()->isUpdateScheduled(gif));
    for (int i = 0; i < 30; ++i)
        drawFrame();
    EXPECT_FALSE(called);
}

TEST_F(GifSpriteTest, CacheGifsOfOneFileShareFramesUntilTheLastGoes) {
    const std::string path = writeGif("shared.gif", 2);
    CacheGif* first = CacheGif::create(path.c_str(), 0);
    first->retain();
    // Counted while the first sprite already exists, so an equal count afterwards means that the
    // second one added no texture.
    const size_t texturesWithOne = textures()->getTextureCount();
    CacheGif* second = CacheGif::create(path.c_str(), 0);
    second->retain();
    EXPECT_EQ(textures()->getTextureCount(), texturesWithOne);
    engine::SpriteFrame* frame0 = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(path + "_0");
    ASSERT_NE(frame0, nullptr);
    EXPECT_NE(textures()->getTextureForKey(path + "_1"), nullptr);

    // This drops the references the pool holds from creation. The two retain() calls are then what
    // keeps the sprites alive, and each release() below destroys its sprite at once.
    engine::AutoreleasePool::getInstance()->clear();
    first->release();
    // The same frame object must still be cached, not a new one loaded under the same name,
    // because the second sprite is still using it.
    EXPECT_EQ(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(path + "_0"), frame0);
    EXPECT_NE(textures()->getTextureForKey(path + "_0"), nullptr);
    EXPECT_NE(textures()->getTextureForKey(path + "_1"), nullptr);

    second->release();
    EXPECT_EQ(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(path + "_0"), nullptr);
    EXPECT_EQ(textures()->getTextureForKey(path + "_0"), nullptr);
    EXPECT_EQ(textures()->getTextureForKey(path + "_1"), nullptr);
}

TEST_F(GifSpriteTest, InstantGifReuploadsOneTextureAndWraps) {
    const std::string path = writeGif("instant.gif", 3);
    InstantGif* gif = InstantGif::create(path.c_str(), 0);
    ASSERT_NE(gif, nullptr);
    gif->retain();
    const std::string key = gif->getGifFrameName(0);
    EXPECT_EQ(key.rfind("_instant_", 0), 0u); // the path field stays empty
    engine::Texture2D* texture = textures()->getTextureForKey(key);
    EXPECT_EQ(gif->getTexture(), texture);

    // The argument is in milliseconds. Frame 0 covers the first 50, so 60 falls in frame 1.
    gif->updateGif(60);
    EXPECT_EQ(gif->getCurrentFrameIndex(), 1);
    EXPECT_NE(gif->getTexture(), texture); // replaced under the same key
    EXPECT_EQ(gif->getTexture(), textures()->getTextureForKey(key));
    gif->updateGif(230); // 290 ms is past the 150 ms total: 290 % 150 = 140, frame 2
    EXPECT_EQ(gif->getCurrentFrameIndex(), 2);
    gif->setPosition(200, 200);
    show(gif);
    drawFrame();
    EXPECT_TRUE(colorNear(pixelAt(200, 200), engine::Color4B(0, 0, 255, 255)));

    // A second sprite of the same file gets a key of its own. Unlike CacheGif, the two share no
    // texture, so destroying one must leave the other's in place.
    InstantGif* other = InstantGif::create(path.c_str(), 0);
    EXPECT_NE(other->getGifFrameName(0), key);
    // The parent's reference and the one from retain() both have to go before the texture is
    // dropped from the cache.
    gif->removeFromParent();
    gif->release();
    EXPECT_EQ(textures()->getTextureForKey(key), nullptr);
    EXPECT_NE(textures()->getTextureForKey(other->getGifFrameName(0)), nullptr);
}

TEST_F(GifSpriteTest, MissingOrBrokenFilesGiveNoSprite) {
    EXPECT_EQ(CacheGif::create((tempDir() + "/none.gif").c_str(), 1), nullptr);
    EXPECT_EQ(InstantGif::create((tempDir() + "/none.gif").c_str(), 1), nullptr);
    EXPECT_EQ(CacheGif::create(nullptr, 1), nullptr);
    EXPECT_EQ(InstantGif::create(nullptr, 1), nullptr);
    // Only the six signature bytes are written, so the file opens and looks like a GIF but ends
    // before any screen size or frame.
    std::ofstream(tempDir() + "/bad.gif") << "GIF89a";
    EXPECT_EQ(CacheGif::create((tempDir() + "/bad.gif").c_str(), 1), nullptr);
    EXPECT_EQ(InstantGif::create((tempDir() + "/bad.gif").c_str(), 1), nullptr);
}

} // namespace
