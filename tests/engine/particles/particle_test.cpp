/*
 * Tests particle systems from their property list file to the pixels on screen. Small helpers
 * build the file text, the fixture writes it to a folder the loader can read, and the created
 * system is checked through its getters, its particle array or the drawn frame. Time moves only
 * when a test steps the director or draws a frame, so the step counts are chosen against the
 * durations and lifetimes set in each test. The expected numbers assume about 60 steps to a
 * second.
 */
#include "engine/animation/anim_fixtures.h"

#include "engine/director/Director.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Scene.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

using namespace engine;
using namespace animtest;
using enginetest::colorNear;

namespace {

// Values are inserted as they are, so callers pass finished XML elements and nothing is escaped.
// The map sorts its keys, so the file lists them alphabetically whatever order the test wrote them
// in.
std::string plist(const std::map<std::string, std::string>& entries) {
    std::string body;
    for (const auto& [key, value] : entries)
        body += "<key>" + key + "</key>" + value + "\n";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n" + body +
           "</dict></plist>\n";
}

// std::to_string writes six decimals, so 1.5 becomes 1.500000.
std::string real(float v) {
    return "<real>" + std::to_string(v) + "</real>";
}

std::string color(float r, float g, float b, float a) {
    return "<array>" + real(r) + real(g) + real(b) + real(a) + "</array>";
}

class ParticleTest : public AnimFileTest {
protected:
    void SetUp() override {
        AnimFileTest::SetUp();
        // A fixed seed makes the drand48 family of random functions repeat the same sequence in
        // each test, so checks on counts and positions do not vary between runs.
        srand48(7);
    }
};

TEST_F(ParticleTest, ReadsTheKeysOfTheFormat) {
    write("all.plist", plist({{"maxParticles", "<integer>30</integer>"},
                              {"duration", real(2)},
                              {"emissionRate", real(15)},
                              {"life", real(1.5f)},
                              {"lifeVariance", real(0.5f)},
                              {"angle", real(45)},
                              {"angleVariance", real(10)},
                              {"emitterMode", "<string>radius</string>"},
                              {"startRadius", real(20)},
                              {"endRadius", real(80)},
                              {"rotatePerSecond", real(90)},
                              {"startSize", real(12)},
                              {"endSize", real(2)},
                              {"startColor", color(1, 0.5f, 0, 1)},
                              {"endColor", color(0, 0, 1, 0)},
                              {"startSpin", real(0)},
                              {"endSpin", real(180)},
                              {"positionVarianceX", real(5)},
                              {"positionType", "<string>grouped</string>"},
                              {"texture", "<string>dot.png</string>"}}));
    // The image has to exist before create, which loads the texture named in the file. Its width
    // of 8 is checked below to show that this very image was used.
    ASSERT_TRUE(writeSolidPng(path("dot.png"), 8, 8, kGreen));
    ParticleSystemQuad* p = ParticleSystemQuad::create("all.plist");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getTotalParticles(), 30);
    EXPECT_FLOAT_EQ(p->getDuration(), 2);
    EXPECT_FLOAT_EQ(p->getEmissionRate(), 15);
    EXPECT_FLOAT_EQ(p->getLife(), 1.5f);
    EXPECT_FLOAT_EQ(p->getAngle(), 45);
    EXPECT_EQ(p->getEmitterMode(), ParticleSystem::Mode::RADIUS);
    EXPECT_FLOAT_EQ(p->getEndRadius(), 80);
    EXPECT_FLOAT_EQ(p->getRotatePerSecond(), 90);
    EXPECT_FLOAT_EQ(p->getStartSize(), 12);
    EXPECT_FLOAT_EQ(p->getEndSize(), 2);
    EXPECT_FLOAT_EQ(p->getStartColor().g, 0.5f);
    EXPECT_FLOAT_EQ(p->getEndColor().b, 1);
    EXPECT_FLOAT_EQ(p->getEndSpin(), 180);
    EXPECT_FLOAT_EQ(p->getPosVar().x, 5);
    EXPECT_EQ(p->getPositionType(), ParticleSystem::PositionType::GROUPED);
    ASSERT_NE(p->getTexture(), nullptr);
    EXPECT_EQ(p->getTexture()->getPixelsWide(), 8);

    // Defaults of a minimal file: forever, gravity mode, free particles, rate = count / life.
    write("min.plist", plist({{"maxParticles", "<integer>10</integer>"}, {"life", real(2)}}));
    ParticleSystemQuad* m = ParticleSystemQuad::create("min.plist");
    ASSERT_NE(m, nullptr);
    EXPECT_FLOAT_EQ(m->getDuration(), ParticleSystem::DURATION_INFINITY);
    EXPECT_EQ(m->getEmitterMode(), ParticleSystem::Mode::GRAVITY);
    EXPECT_EQ(m->getPositionType(), ParticleSystem::PositionType::FREE);
    // No rate is given in the file, so it follows from 10 particles / 2 seconds of life = 5 per
    // second.
    EXPECT_FLOAT_EQ(m->getEmissionRate(), 5);
}

TEST_F(ParticleTest, AFileThatCannotBeReadGivesNone) {
    // The header and opening tags take 67 characters, so cutting at 70 ends the text inside the
    // first key tag and leaves malformed XML.
    write("cut.plist", plist({{"maxParticles", "<integer>10</integer>"}}).substr(0, 70));
    write("nocount.plist", plist({{"life", real(1)}}));
    write("huge.plist", plist({{"maxParticles", "<integer>999999999</integer>"}}));
    write("notplist.plist", "hello");
    for (const char* name : {"cut.plist", "nocount.plist", "huge.plist", "notplist.plist", "missing.plist"}) {
        // Cleared for each name, so the log line required below must come from this file and not
        // from an earlier failure.
        logs().clear();
        EXPECT_EQ(ParticleSystemQuad::create(name), nullptr) << name;
        EXPECT_FALSE(logs().lines().empty()) << name;
    }
    // Works because "missing.plist" is the last name in the loop and its log lines have not been
    // cleared yet.
    EXPECT_TRUE(logs().contains("Particle file not found: missing.plist"));
    // A texture that does not load is logged; the system still works.
    write("notex.plist",
          plist({{"maxParticles", "<integer>10</integer>"}, {"texture", "<string>gone.png</string>"}}));
    logs().clear();
    EXPECT_NE(ParticleSystemQuad::create("notex.plist"), nullptr);
    EXPECT_TRUE(logs().contains("texture gone.png cannot be loaded"));
}

// Emission lasts 0.5 s and each particle lives another 0.5 s, so the system is done after about 1
// s. The test looks at three moments: while emitting, after emission with particles still alive,
// and after the last one has died. Removal belongs to the third moment only.
TEST_F(ParticleTest, AFiniteSystemEndsAndRemovesItself) {
    write("burst.plist", plist({{"maxParticles", "<integer>20</integer>"},
                                {"duration", real(0.5f)},
                                {"life", real(0.5f)},
                                {"emissionRate", real(40)},
                                {"speed", real(50)},
                                {"angleVariance", real(180)}}));
    ParticleSystemQuad* p = ParticleSystemQuad::create("burst.plist");
    ASSERT_NE(p, nullptr);
    p->setAutoRemoveOnFinish(true);
    // Auto-remove takes the node out of its parent, which may drop the last reference. The extra
    // one keeps p valid for the checks after that and is given back by the release below.
    p->retain();
    show(p);
    drawFrame();
    Director::getInstance()->step(20);
    EXPECT_TRUE(p->isActive());
    // About 21 frames at 40 particles per second give roughly 14, well above the bound.
    EXPECT_GT(p->getParticleCount(), 5);
    EXPECT_EQ(p->getParent(), scene());
    Director::getInstance()->step(15); // past the duration: no new particles
    EXPECT_FALSE(p->isActive());
    // Inactive means only that emission has stopped. The node stays in the scene while living
    // particles still have to be drawn.
    EXPECT_EQ(p->getParent(), scene());
    Director::getInstance()->step(35); // the last ones have died
    EXPECT_EQ(p->getParticleCount(), 0);
    EXPECT_EQ(p->getParent(), nullptr);
    EXPECT_FALSE(p->isRunning());
    p->release();

    // Without auto-remove the finished system stays where it is.
    ParticleSystemQuad* q = ParticleSystemQuad::create("burst.plist");
    show(q);
    // 90 steps are about 1.5 s, well past the 1 s this system needs.
    Director::getInstance()->step(90);
    EXPECT_EQ(q->getParticleCount(), 0);
    EXPECT_EQ(q->getParent(), scene());
    // An endless system never stops.
    ParticleSystemQuad* forever = ParticleSystemQuad::create("burst.plist");
    // Replaces the 0.5 s read from the file before the system is shown, so the 120 steps below run
    // about four times past the old end.
    forever->setDuration(ParticleSystem::DURATION_INFINITY);
    forever->setAutoRemoveOnFinish(true);
    show(forever);
    Director::getInstance()->step(120);
    EXPECT_TRUE(forever->isActive());
    EXPECT_EQ(forever->getParent(), scene());
}

TEST_F(ParticleTest, GravityAndRadiusModesMoveParticles) {
    // With room for one particle and a rate of 100 per second, it is emitted almost at once, and
    // its life of 10 s far outlasts the test. Index 0 is therefore the same particle throughout.
    ParticleSystemQuad* g = ParticleSystemQuad::createWithTotalParticles(1);
    g->setLife(10);
    g->setEmissionRate(100);
    g->setAngle(0);
    g->setSpeed(100);
    g->setGravity(Vec2(0, -100));
    show(g);
    drawFrame();
    Director::getInstance()->step(30); // the particle lives for about 0.5 s
    ASSERT_EQ(g->getParticleCount(), 1);
    const auto& p = g->getParticles()[0];
    // Speed 100 along angle 0 for 0.5 s gives 50. The tolerance of 2 absorbs the frame or so
    // between the start and the emission.
    EXPECT_NEAR(p.pos.x, 50, 2);
    EXPECT_NEAR(p.pos.y, -12.5f, 2); // -g t^2 / 2
    EXPECT_LT(p.dir.y, 0);

    ParticleSystemQuad* r = ParticleSystemQuad::createWithTotalParticles(1);
    r->setEmitterMode(ParticleSystem::Mode::RADIUS);
    r->setLife(10);
    r->setEmissionRate(100);
    r->setAngle(0);
    r->setStartRadius(50);
    r->setRotatePerSecond(90);
    show(r);
    Director::getInstance()->step(60);
    ASSERT_EQ(r->getParticleCount(), 1);
    const auto& q = r->getParticles()[0];
    // In radius mode the particle circles the emitter, so its distance stays at the start radius.
    // 60 steps at 90 degrees per second turn it by a quarter circle, which is pi/2.
    EXPECT_NEAR(q.pos.length(), 50, 0.01);
    EXPECT_NEAR(std::atan2(q.pos.y, q.pos.x), kPi / 2, 0.05);
}

// A single particle with a life of 100 s serves the whole test, so each change on screen comes
// from the emitter's scale, position or position type and not from a new particle.
TEST_F(ParticleTest, ParticlesAreDrawnScaledAndLeftBehindByAMovingFreeEmitter) {
    write("big.plist", plist({{"maxParticles", "<integer>1</integer>"},
                              {"life", real(100)},
                              {"emissionRate", real(100)},
                              {"startSize", real(20)},
                              {"startColor", color(0, 1, 0, 1)},
                              {"positionType", "<string>free</string>"}}));
    ParticleSystemQuad* p = ParticleSystemQuad::create("big.plist");
    ASSERT_NE(p, nullptr);
    p->setPosition(320, 480);
    show(p);
    drawFrame();
    drawFrame();
    EXPECT_TRUE(colorNear(pixelAt(320, 480), kGreen));
    // A size of 20 reaches 10 to each side, so a point 15 away is black. Scale 2 doubles the reach
    // to 20 and covers that same point.
    EXPECT_TRUE(colorNear(pixelAt(320 + 15, 480), kBlack));
    p->setScale(2);
    drawFrame();
    EXPECT_TRUE(colorNear(pixelAt(320 + 15, 480), kGreen));
    p->setScale(1);
    // A free particle stays where it was emitted when the emitter moves.
    p->setPosition(100, 100);
    drawFrame();
    EXPECT_TRUE(colorNear(pixelAt(320, 480), kGreen));
    EXPECT_TRUE(colorNear(pixelAt(100, 100), kBlack));
    // A grouped one moves with it.
    p->setPositionType(ParticleSystem::PositionType::GROUPED);
    drawFrame();
    EXPECT_TRUE(colorNear(pixelAt(100, 100), kGreen));
}

} // namespace
