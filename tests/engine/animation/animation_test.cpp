/*
 * Plays a two-picture animation on a sprite and tells from the colour of one screen pixel which
 * frame is showing. The fixture writes red, green and blue pictures; red and green are the
 * animation's frames, and blue is the sprite's own picture, so blue on the screen means the
 * original frame is back. At 60 steps a second a frame of 0.1 s lasts 6 steps and one loop 12. The
 * last test covers the animation cache and input that cannot be used.
 */
#include "engine/animation/anim_fixtures.h"

#include "engine/animation/Animation.h"
#include "engine/director/Director.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Sprite.h"

using namespace engine;
using namespace animtest;
using enginetest::colorNear;

namespace {

class FrameAnimationTest : public AnimFileTest {
protected:
    // The base set-up comes first because the pictures go into the folder it makes the search
    // path.
    void SetUp() override {
        AnimFileTest::SetUp();
        ASSERT_TRUE(writeSolidPng(path("f1.png"), 20, 20, kRed));
        ASSERT_TRUE(writeSolidPng(path("f2.png"), 20, 20, kGreen));
        ASSERT_TRUE(writeSolidPng(path("start.png"), 20, 20, kBlue));
    }
    void TearDown() override {
        AnimationCache::destroyInstance();
        AnimFileTest::TearDown();
    }
    // Two frames of 0.1 s each.
    Animation* twoFrames(int loops, bool restore) {
        // A loops value of -1 repeats without end. The checks are EXPECT because ASSERT macros
        // cannot be used in a function that returns a value.
        Animation* a = Animation::create();
        EXPECT_TRUE(a->addSpriteFrameWithFile("f1.png"));
        EXPECT_TRUE(a->addSpriteFrameWithFile("f2.png"));
        a->setDelayPerUnit(0.1f);
        a->setLoops(loops);
        a->setRestoreOriginalFrame(restore);
        return a;
    }
    Sprite* sprite() {
        Sprite* s = Sprite::create("start.png");
        s->setPosition(320, 480);
        show(s);
        return s;
    }
    Color4B shown() { return pixelAt(320, 480); }
};

TEST_F(FrameAnimationTest, FramesFollowEachOtherForTheLoopsThenStay) {
    Animation* a = twoFrames(4, false);
    EXPECT_EQ(a->getFrames().size(), 2u);
    EXPECT_FLOAT_EQ(a->getDuration(), 0.2f);
    Sprite* s = sprite();
    Animate* animate = Animate::create(a);
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.8f);
    s->runAction(animate);
    drawFrame();
    drawFrame(); // first step: the first frame
    EXPECT_TRUE(colorNear(shown(), kRed));
    // Each 6 steps move on by one frame: green at 0.1 s, red again at 0.2 s as the second loop
    // starts. With the 36 below that makes 48 steps, or 4 loops of 12.
    Director::getInstance()->step(6);
    EXPECT_TRUE(colorNear(shown(), kGreen));
    Director::getInstance()->step(6);
    EXPECT_TRUE(colorNear(shown(), kRed));
    Director::getInstance()->step(36); // 0.8 s in: done on the last frame
    EXPECT_TRUE(colorNear(shown(), kGreen));
    EXPECT_EQ(s->getNumberOfRunningActions(), 0);
}

TEST_F(FrameAnimationTest, EndlessLoopRunsUntilStoppedAndRestoresTheOriginalFrame) {
    Sprite* s = sprite();
    s->runAction(Animate::create(twoFrames(-1, true)));
    drawFrame();
    drawFrame();
    EXPECT_TRUE(colorNear(shown(), kRed));
    // 600 steps are 50 whole loops. The two samples that follow are 6 steps apart, one frame's
    // length, so they must differ wherever in the loop the first one falls.
    Director::getInstance()->step(600);
    EXPECT_EQ(s->getNumberOfRunningActions(), 1);
    Director::getInstance()->step(6);
    Color4B a = shown();
    Director::getInstance()->step(6);
    Color4B b = shown();
    EXPECT_NE(a, b);
    // Stopping the action puts the blue picture back, but the screen shows it after the next draw.
    s->stopAllActions();
    drawFrame();
    EXPECT_TRUE(colorNear(shown(), kBlue));

    // Restored at the end of a finite animation too.
    s->runAction(Animate::create(twoFrames(1, true)));
    Director::getInstance()->step(3);
    EXPECT_TRUE(colorNear(shown(), kRed));
    // 23 steps in all, well past the 12 of the single loop.
    Director::getInstance()->step(20);
    EXPECT_TRUE(colorNear(shown(), kBlue));
}

TEST_F(FrameAnimationTest, CacheKeepsAnimationsByKeyAndBadInputIsLogged) {
    AnimationCache* cache = AnimationCache::getInstance();
    cache->addAnimation(twoFrames(4, false), "key_tweezers");
    ASSERT_NE(cache->getAnimation("key_tweezers"), nullptr);
    EXPECT_EQ(cache->getAnimation("key_tweezers")->getLoops(), 4);
    Sprite* s = sprite();
    // Two actions made from the same cached animation can run on one sprite at the same time.
    s->runAction(Animate::create(cache->getAnimation("key_tweezers")));
    s->runAction(Animate::create(cache->getAnimation("key_tweezers")));
    drawFrame();
    EXPECT_EQ(s->getNumberOfRunningActions(), 2);

    EXPECT_EQ(cache->getAnimation("nope"), nullptr);
    EXPECT_TRUE(logs().contains("Animation not in the cache: nope"));
    EXPECT_EQ(Animate::create(nullptr), nullptr);
    cache->removeAnimation("key_tweezers");
    EXPECT_EQ(cache->size(), 0u);

    // A frame file that does not load is skipped.
    Animation* gaps = Animation::create();
    EXPECT_FALSE(gaps->addSpriteFrameWithFile("missing.png"));
    EXPECT_TRUE(gaps->addSpriteFrameWithFile("f2.png"));
    EXPECT_EQ(gaps->getFrames().size(), 1u);
    EXPECT_TRUE(logs().contains("Animation frame missing.png cannot be loaded"));
    // On a node that is not a sprite it shows nothing and does not fail.
    Node* plain = Node::create();
    show(plain);
    plain->runAction(Animate::create(gaps));
    Director::getInstance()->step(2);
    EXPECT_TRUE(logs().contains("not a sprite"));
}

} // namespace
