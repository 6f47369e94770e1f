#include "support/GLTest.h"

#include <cstdio>

#include "engine/base/Scheduler.h"
#include "engine/director/Director.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Sprite.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

using namespace engine;

namespace {

class TextureCacheTest : public enginetest::ScreenTest {
protected:
    TextureCache* cache() { return Director::getInstance()->getTextureCache(); }
    // Steps frames until pred holds (the worker decodes in real time); at most about 5 s.
    template <class P> bool stepUntil(P pred) {
        for (int i = 0; i < 500 && !pred(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            Director::getInstance()->step(1);
        }
        return pred();
    }
    std::string writeBytes(const char* name, const std::string& bytes) {
        std::string p = tempDir() + "/" + name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
};

TEST_F(TextureCacheTest, SyncAddFindsCachedAndGivesNoneOnFailure) {
    std::string path = writeImage("a.png", 16, 8, Color4B(1, 2, 3, 255));
    Texture2D* t = cache()->addImage(path);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getContentSizeInPixels(), Size(16, 8));
    EXPECT_EQ(cache()->addImage(path), t);
    EXPECT_EQ(cache()->getTextureForKey(path), t);
    EXPECT_EQ(cache()->getTextureCount(), 1u);

    EXPECT_EQ(cache()->addImage(tempDir() + "/none.png"), nullptr);
    EXPECT_EQ(cache()->addImage(writeBytes("bad.png", "\x89PNG\r\n\x1a\nrubbish")), nullptr);
    EXPECT_EQ(cache()->addImage(""), nullptr);
    EXPECT_EQ(cache()->getTextureCount(), 1u);
    EXPECT_TRUE(logs().contains("none.png"));
}

TEST_F(TextureCacheTest, AddImageUnderAKeyAndRemoveIt) {
    const uint8_t px[16] = {255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 255};
    auto* img = new Image();
    ASSERT_TRUE(img->initWithRawData(px, sizeof(px), 2, 2));
    Texture2D* t = cache()->addImage(img, "gif_frame_0");
    img->release();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(cache()->getTextureForKey("gif_frame_0"), t);
    EXPECT_EQ(t->getReferenceCount(), 1u);
    cache()->removeTextureForKey("gif_frame_0");
    EXPECT_EQ(cache()->getTextureForKey("gif_frame_0"), nullptr);
}

TEST_F(TextureCacheTest, RemoveUnusedKeepsTexturesInUse) {
    std::string used = writeImage("used.png", 4, 4, Color4B(9, 9, 9, 255));
    std::string unused = writeImage("unused.png", 4, 4, Color4B(9, 9, 9, 255));
    Sprite* s = Sprite::create(used);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(cache()->addImage(unused), nullptr);
    cache()->removeUnusedTextures();
    EXPECT_NE(cache()->getTextureForKey(used), nullptr);
    EXPECT_EQ(cache()->getTextureForKey(unused), nullptr);
    AutoreleasePool::getInstance()->clear(); // the sprite goes
    cache()->removeUnusedTextures();
    EXPECT_EQ(cache()->getTextureCount(), 0u);
    cache()->addImage(used);
    cache()->removeAllTextures();
    EXPECT_EQ(cache()->getTextureCount(), 0u);
}

// Within a budget, unused textures stay, the least recently used going first once the cache's pictures
// exceed it; textures in use are never dropped and count as just used.
TEST_F(TextureCacheTest, UnusedTexturesStayWithinTheBudgetLeastRecentlyUsedFirst) {
    // 16 x 16 pictures: 1 KiB each decoded.
    std::vector<std::string> files;
    for (const char* name : {"a.png", "b.png", "c.png", "d.png"})
        files.push_back(writeImage(name, 16, 16, Color4B(9, 9, 9, 255)));
    cache()->setUnusedBudget(3 * 1024);
    for (const std::string& f : files)
        ASSERT_NE(cache()->addImage(f), nullptr);
    cache()->addImage(files[0]);             // a is asked for again: b is now the oldest
    Sprite* held = Sprite::create(files[1]); // b in use
    ASSERT_NE(held, nullptr);
    cache()->removeUnusedTextures(); // 4 KiB: one goes, the oldest unused one (c)
    EXPECT_NE(cache()->getTextureForKey(files[0]), nullptr);
    EXPECT_NE(cache()->getTextureForKey(files[1]), nullptr) << "in use";
    EXPECT_EQ(cache()->getTextureForKey(files[2]), nullptr);
    EXPECT_NE(cache()->getTextureForKey(files[3]), nullptr);
    AutoreleasePool::getInstance()->clear(); // b is let go, seen in use at the last call: newer than d, a
    cache()->setUnusedBudget(1024);
    cache()->removeUnusedTextures();
    EXPECT_EQ(cache()->getTextureCount(), 1u);
    EXPECT_NE(cache()->getTextureForKey(files[1]), nullptr);
    // Asked for again, a texture that stayed is not decoded again.
    EXPECT_EQ(cache()->getLoadCount(files[1]), 1u);
    cache()->addImage(files[1]);
    EXPECT_EQ(cache()->getLoadCount(files[1]), 1u);
    cache()->setUnusedBudget(0);
    cache()->removeUnusedTextures();
    EXPECT_EQ(cache()->getTextureCount(), 0u);
}

TEST_F(TextureCacheTest, AsyncCompletesOnceOnTheEngineThreadPerRequest) {
    std::string good = writeImage("good.png", 8, 8, Color4B(0, 255, 0, 255));
    std::string bad = writeBytes("bad.png", "\x89PNG\r\n\x1a\n not really");
    const std::thread::id engineThread = std::this_thread::get_id();
    struct Result {
        int calls = 0;
        Texture2D* texture = nullptr;
        bool onEngineThread = true;
    };
    Result first, second, failed;
    auto recorder = [&](Result& r) {
        return [&r, engineThread](Texture2D* t) {
            ++r.calls;
            r.texture = t;
            r.onEngineThread = r.onEngineThread && std::this_thread::get_id() == engineThread;
        };
    };
    cache()->addImageAsync(good, recorder(first));
    cache()->addImageAsync(good, recorder(second)); // same file while the first is pending
    cache()->addImageAsync(bad, recorder(failed));
    EXPECT_EQ(first.calls + second.calls + failed.calls, 0); // nothing completes inside these calls
    ASSERT_TRUE(stepUntil([&] { return first.calls && second.calls && failed.calls; }));
    Director::getInstance()->step(3);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(failed.calls, 1);
    EXPECT_TRUE(first.onEngineThread && second.onEngineThread && failed.onEngineThread);
    ASSERT_NE(first.texture, nullptr);
    EXPECT_EQ(first.texture, second.texture);
    EXPECT_EQ(cache()->getTextureForKey(good), first.texture);
    EXPECT_EQ(failed.texture, nullptr);
    EXPECT_EQ(cache()->getTextureForKey(bad), nullptr);
}

TEST_F(TextureCacheTest, AsyncOfACachedOrMissingImageCompletesInsideTheCall) {
    std::string good = writeImage("good.png", 8, 8, Color4B(0, 255, 0, 255));
    Texture2D* t = cache()->addImage(good);
    int cachedCalls = 0, missingCalls = 0, emptyCalls = 0;
    Texture2D* got = nullptr;
    Texture2D* missing = t;
    cache()->addImageAsync(good, [&](Texture2D* x) {
        ++cachedCalls;
        got = x;
    });
    cache()->addImageAsync(tempDir() + "/nope.png", [&](Texture2D* x) {
        ++missingCalls;
        missing = x;
    });
    cache()->addImageAsync("", [&](Texture2D*) { ++emptyCalls; });
    EXPECT_EQ(cachedCalls, 1);
    EXPECT_EQ(got, t);
    EXPECT_EQ(missingCalls, 1);
    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(emptyCalls, 1);
    Director::getInstance()->step(5);
    EXPECT_EQ(cachedCalls + missingCalls + emptyCalls, 3);
}

TEST_F(TextureCacheTest, ManyAsyncRequestsEachCompleteOnce) {
    std::vector<std::string> files;
    for (int i = 0; i < 12; ++i) {
        char name[32]; // formatted: GCC 12 reports a false overlap for string concatenation here
        std::snprintf(name, sizeof name, "f%d.png", i);
        files.push_back(writeImage(name, 4 + i, 4, Color4B(0, 0, 255, 255)));
    }
    std::vector<int> calls(files.size() * 2, 0);
    for (size_t i = 0; i < calls.size(); ++i)
        cache()->addImageAsync(files[i % files.size()],
                               [&calls, i](Texture2D* t) { calls[i] += t ? 1 : 100; });
    ASSERT_TRUE(stepUntil([&] {
        for (int c : calls)
            if (!c) return false;
        return true;
    }));
    Director::getInstance()->step(3);
    for (size_t i = 0; i < calls.size(); ++i)
        EXPECT_EQ(calls[i], 1) << i;
    EXPECT_EQ(cache()->getTextureCount(), files.size());
}

struct UploadBudgetCase {
    size_t budget;
    std::vector<int> completedPerFrame;
};

// Decoded pictures are uploaded in the order they were decoded, until a frame's uploads reach the budget;
// the rest complete in the frames after. A picture larger than the budget goes up a band of rows a frame.
// Sizes: 64 x 64 is 16 KiB (256 bytes a row), 32 x 32 is 4 KiB, 8 x 8 is 256 bytes.
TEST_F(TextureCacheTest, AsyncUploadsOfAFrameStopOnceTheyReachTheBudget) {
    const int sides[] = {64, 32, 32, 64, 8};
    const UploadBudgetCase cases[] = {
        {16384,
         {1, 3, 1}}, // 16 KiB; then 4 + 4 + 16 KiB (8 KiB before the last is under the budget); then 8 x 8
        {0, {5}},    // no limit
        // 64 x 64 in four bands of 16 rows; each 32 x 32 spends a frame's budget; the second 64 x 64 the
        // same; the 8 x 8 in the frame after.
        {4096, {0, 0, 0, 1, 1, 1, 0, 0, 0, 1, 1}},
        {size_t(1) << 20, {5}},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.budget);
        cache()->setUploadBudget(c.budget);
        int completed = 0;
        for (size_t i = 0; i < std::size(sides); ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "b%d_%zu.png", round, i);
            std::string path = writeImage(name, sides[i], sides[i], Color4B(9, 9, 9, 255));
            cache()->addImageAsync(path, [&completed](Texture2D* t) { completed += t ? 1 : 100; });
        }
        cache()->waitForAsyncLoads();
        std::vector<int> perFrame;
        for (int frame = 0; frame < 16 && completed < static_cast<int>(std::size(sides)); ++frame) {
            int before = completed;
            Director::getInstance()->step(1);
            perFrame.push_back(completed - before);
        }
        EXPECT_EQ(perFrame, c.completedPerFrame);
        ++round;
    }
    cache()->setUploadBudget(TextureCache::kUploadBudget);
}

// A 64 x 64 picture: red rows above, blue rows below, and one pixel of the given alpha on its last row.
std::string writeBanded(const std::string& dir, const char* name, uint8_t lastRowAlpha) {
    std::vector<uint8_t> px;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            uint8_t a = (y == 63 && x == 5) ? lastRowAlpha : 255;
            if (y < 32)
                px.insert(px.end(), {255, 0, 0, a});
            else
                px.insert(px.end(), {0, 0, 255, a});
        }
    auto* img = new Image();
    std::string path = dir + "/" + name;
    bool ok = img->initWithRawData(px.data(), px.size(), 64, 64) && img->saveToFile(path, false);
    img->release();
    EXPECT_TRUE(ok) << path;
    return path;
}

// The completions of one asynchronous request.
struct Completion {
    int calls = 0;
    Texture2D* got = nullptr;
};

// Asks for the picture asynchronously and waits until it is decoded (not yet uploaded).
void requestDecoded(TextureCache* cache, const std::string& path, Completion& c) {
    cache->addImageAsync(path, [&c](Texture2D* t) {
        ++c.calls;
        c.got = t;
    });
    cache->waitForAsyncLoads();
}

// Steps one frame at a time until the count moves; the frames it took.
template <class F> int framesUntil(F done) {
    int frames = 0;
    while (!done() && frames < 100) {
        Director::getInstance()->step(1);
        ++frames;
    }
    return frames;
}

// A picture larger than a frame's uploads completes once, with its last band, and holds every band's rows.
TEST_F(TextureCacheTest, APictureLargerThanTheBudgetCompletesWithItsLastBandAndShowsWhole) {
    struct Case {
        uint8_t lastRowAlpha;
        bool opaque;
    };
    int round = 0;
    for (const Case& c : {Case{255, true}, Case{0, false}}) {
        SCOPED_TRACE(round);
        cache()->setUploadBudget(4096); // 16 rows a frame
        char name[32];
        std::snprintf(name, sizeof name, "banded%d.png", round++);
        std::string path = writeBanded(tempDir(), name, c.lastRowAlpha);
        Completion done;
        requestDecoded(cache(), path, done);
        EXPECT_EQ(framesUntil([&] { return done.calls > 0; }), 4);
        Director::getInstance()->step(2);
        ASSERT_EQ(done.calls, 1);
        ASSERT_NE(done.got, nullptr);
        EXPECT_EQ(cache()->getTextureForKey(path), done.got);
        EXPECT_EQ(done.got->isOpaque(), c.opaque);
        cache()->setUploadBudget(TextureCache::kUploadBudget);

        Sprite* sprite = Sprite::createWithTexture(done.got);
        sprite->setPosition(Vec2(320, 480));
        show(sprite);
        drawFrame();
        // Design points 10 px inside the top and the bottom edge of the sprite (drawn at one pixel a point).
        EXPECT_EQ(pixelAt(320, 480 + 22), Color4B(255, 0, 0, 255));
        EXPECT_EQ(pixelAt(320, 480 - 22), Color4B(0, 0, 255, 255));
        sprite->removeFromParent();
    }
}

// Asked for synchronously while its bands go up, the picture sends its other rows at once (no second
// decode); the asynchronous request still completes once, with the same texture. A purge meanwhile drops
// the rows sent so far and calls nothing.
TEST_F(TextureCacheTest, ABandedUploadFinishesAtASynchronousRequestAndIsDroppedByAPurge) {
    cache()->setUploadBudget(4096);
    std::string path = writeBanded(tempDir(), "sync.png", 255);
    Completion done;
    requestDecoded(cache(), path, done);
    Director::getInstance()->step(2); // 32 of 64 rows
    ASSERT_EQ(done.calls, 0);
    Texture2D* now = cache()->addImage(path);
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(cache()->getLoadCount(path), 1u);
    EXPECT_EQ(done.calls, 0);
    Director::getInstance()->step(1);
    EXPECT_EQ(done.calls, 1);
    EXPECT_EQ(done.got, now);
    Director::getInstance()->step(3);
    EXPECT_EQ(done.calls, 1);
    EXPECT_EQ(cache()->getLoadCount(path), 1u);

    std::string other = writeBanded(tempDir(), "purged.png", 255);
    Completion purged;
    requestDecoded(cache(), other, purged);
    Director::getInstance()->step(1);
    cache()->purge();
    Director::getInstance()->step(6);
    EXPECT_EQ(purged.calls, 0);
    EXPECT_EQ(cache()->getTextureForKey(other), nullptr);
    cache()->setUploadBudget(TextureCache::kUploadBudget);
}

} // namespace
