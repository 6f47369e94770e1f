// The tool effects on a real tool in a running scene, stepped on the manual clock: sprite positions,
// rotations, opacities, visibility and the action lock at the moments that matter.

#include "support/GLTest.h"

#include "Component/runtimeLibs/tool_core/Effect.h"
#include "Component/runtimeLibs/tool_core/LogicData.h"
#include "Component/runtimeLibs/tool_core/RuntimeFactory.h"
#include "Component/runtimeLibs/tool_core/Tool.h"
#include "Component/runtimeLibs/tool_core/ToolManager.h"

#include "engine/director/Director.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Every effect of the catalogue.
const std::vector<std::string> kEffectNames = {"Default_1",
                                               "Default_2",
                                               "Default_3",
                                               "Default_4",
                                               "DefaultShadow_1",
                                               "DefaultShadow_3",
                                               "DefaultShadow_4",
                                               "DefaultShadow_6",
                                               "DefaultShadow_7",
                                               "DefaultNext",
                                               "BeforeEffect_None",
                                               "Before_1",
                                               "Before_2",
                                               "BeforeEffect_3",
                                               "Before_3",
                                               "Before_4",
                                               "BeforeNext",
                                               "After_4",
                                               "After_1",
                                               "After_2",
                                               "After_3",
                                               "After_5",
                                               "After_6",
                                               "After_RotateNegative45",
                                               "AfterShadow_1",
                                               "AfterShadow_2",
                                               "AfterShadow_4",
                                               "AfterNext",
                                               "AfterShadow_5",
                                               "After_ClipNail",
                                               "Using_1",
                                               "Using_2",
                                               "Using_3",
                                               "Using_4",
                                               "Using_5",
                                               "Using_6",
                                               "Using_RotateNegative45",
                                               "UsingShadow_3",
                                               "UsingShadow_4",
                                               "UsingShadow_5",
                                               "UsingShadow_6",
                                               "UsingShadow_7",
                                               "UsingShadow_8",
                                               "UsingShadow_9",
                                               "UsingShadow_10",
                                               "UsingShadow_11",
                                               "UsingShadow_12",
                                               "UsingShadow_13",
                                               "Click_1",
                                               "Click_2",
                                               "Click_3",
                                               "Click_4",
                                               "ClickShadow_1",
                                               "ClickShadow_2",
                                               "ClickShadow_3",
                                               "DefaultEyeMask_1",
                                               "UsingEyeMask_1",
                                               "ClickEyeMask_1",
                                               "AfterEyeMask_1",
                                               "Default_Shower",
                                               "After_Shower",
                                               "Click_Shower",
                                               "Click_Painting",
                                               "Using_Painting",
                                               "Using_Blusher",
                                               "UsingShadow_Stone",
                                               "Default_Oil",
                                               "Click_Oil",
                                               "After_Oil",
                                               "UsingShadow_Oil",
                                               "DefaultShadow_2",
                                               "UsingShadow_10_Ext",
                                               "UsingShadow_10_MU",
                                               "UsingShadow_6_Ext",
                                               "AfterShadow_4_Ext",
                                               "DefaultNext_Ext",
                                               "DefaultLipGross",
                                               "UsingLipGross",
                                               "UsingShadow_5_Lashes",
                                               "AfterShadow_delay"};

// The tool stands at (320, 480), anchored in its middle, 100 x 80: tool space = world - (270, 440).
const Vec2 kToolPosition(320, 480);
// One finger position used by most tests, 20 points right of and above the tool's middle, so
// following the finger can be told from staying at the origin.
const Vec2 kTouchWorld(340, 500);
// The same point in tool space: 340 - 270 = 70 and 500 - 440 = 60. The offset is the tool's lower
// left corner, its position less half of 100 x 80.
const Vec2 kTouchInTool(70, 60);

::testing::AssertionResult near(const Vec2& actual, const Vec2& expected, float tolerance = 0.01f) {
    // Each axis is compared by itself, so the accepted area is a square around the expected point,
    // edges included.
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") instead of ("
                                         << expected.x << ", " << expected.y << ")";
}

// Cases print as their effect's name.
template <class Case> void printCase(const Case& c, std::ostream* os) {
    *os << c.name;
}

// Gives each test three images of different sizes, an emptied tool manager tied to the scene, and
// helpers that build a tool, put a finger on it, run an effect by name and step the frames.
// Effects act on the tool's normal, select and use sprites, called N, S and U in the comments.
class EffectsTest : public enginetest::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        _normal = writeImage("normal.png", 100, 80, Color4B(200, 60, 60, 255));
        _select = writeImage("select.png", 60, 40, Color4B(60, 200, 60, 255));
        _use = writeImage("use.png", 40, 20, Color4B(60, 60, 200, 255));
        ToolManager* manager = ToolManager::getInstance();
        // The manager is a singleton, so tools and callbacks from an earlier test would still be
        // in it. It is emptied before it is registered with this test's scene.
        manager->clear(true);
        manager->clearToolfnCall();
        manager->registerManager(scene(), 49);
    }
    void TearDown() override {
        // The manager lets go of its tools before the base class tears down the scene that holds
        // them.
        ToolManager::getInstance()->clear(true);
        ToolManager::getInstance()->clearToolfnCall();
        GLTest::TearDown();
    }

    // A tool on screen whose use sprite is anchored at `useAnchor`.
    Tool* makeTool(const Vec2& useAnchor = Vec2(0.5f, 0.5f)) {
        Tool* tool = Tool::create(_normal, _select, _use);
        // The drag point becomes the use sprite's anchor. It is set before any effect runs,
        // because idle effects place the sprite according to it.
        tool->setDragPoint(useAnchor);
        tool->setPosition(kToolPosition);
        show(tool);
        return tool;
    }
    // The second point is the same place counted from the top of a 960-point screen: 960 - 500 =
    // 460.
    void touch(Tool* tool) { tool->setCurrentTouch(Touch::create(0, kTouchWorld, Vec2(340, 460))); }
    // handOver tells the effect whether the touch was passed on to the tool (true) or landed on it
    // directly (false). An unknown name fails the test and returns from this helper alone, so the
    // caller's remaining lines still run.
    void run(const std::string& name, Tool* tool, bool handOver = false) {
        auto* effect = static_cast<Effect*>(RuntimeFactory::getInstance()->getRuntimeByName(name));
        ASSERT_NE(effect, nullptr) << name;
        effect->execute(tool, handOver);
    }
    // Steps frames until `seconds` of game time have passed.
    void wait(float seconds) {
        // Counts 60 frames to a second, so 2.5 s is 150 frames. Rounding keeps a product that
        // falls just below a whole number from losing a frame.
        for (int i = 0, n = static_cast<int>(std::lround(seconds * 60)); i < n; ++i)
            drawFrame();
    }
    // Compares the visible flags of the normal, select and use sprites and nothing else. A sprite
    // faded to opacity 0 still counts as shown, so tests that care about fading check the opacity
    // separately.
    static ::testing::AssertionResult looks(Tool* tool, bool n, bool s, bool u) {
        const bool vn = tool->getNormalSprite()->isVisible(), vs = tool->getSelectSprite()->isVisible(),
                   vu = tool->getUseSprite()->isVisible();
        if (vn == n && vs == s && vu == u) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "visible N " << vn << " S " << vs << " U " << vu;
    }

    std::string _normal, _select, _use;
};

TEST_F(EffectsTest, EveryEffectIsRegisteredAndRunsOnARealTool) {
    for (const std::string& name : kEffectNames) {
        SCOPED_TRACE(name);
        Tool* tool = makeTool();
        touch(tool);
        void* first = RuntimeFactory::getInstance()->getRuntimeByName(name);
        void* second = RuntimeFactory::getInstance()->getRuntimeByName(name);
        ASSERT_NE(first, nullptr);
        // Two lookups of one name must give two objects, so an effect can hold state for its own
        // run without sharing it with another tool.
        EXPECT_NE(first, second);
        static_cast<Effect*>(first)->execute(tool, false);
        // Long enough for delayed steps to run as well, such as the late reveal in
        // "AfterShadow_delay", which comes about 2 s after the start.
        wait(2.5f);
        EXPECT_EQ(tool->getNormalSprite()->getParent(), tool);
        EXPECT_EQ(tool->getUseSprite()->getParent(), tool);
        // Some effects make the tool active. Active mode is ended before the tool leaves the
        // scene, so the manager does not go on driving a removed tool.
        ToolManager::getInstance()->exitActive();
        tool->removeFromParent();
    }
    EXPECT_FALSE(logs().contains("Assert failed"));
}

// useAnchor is the input; the other fields are the expected result: where the use and select
// sprites stand in tool space and which of the three sprites are visible.
struct IdleCase {
    const char* name;
    Vec2 useAnchor;
    Vec2 use;
    Vec2 select;
    bool n, s, u;
};

// Tool 100 x 80, select sprite 60 x 40 anchored in its middle at (50, 40), use sprite 40 x 20.
const IdleCase kIdleCases[] = {
    {"Default_2", {0.5f, 0.5f}, {100, 10}, {50, 40}, true, false, true},
    {"Default_3", {0.5f, 0.5f}, {125, 10}, {50, 40}, true, false, true},
    {"Default_4", {0.5f, 0.5f}, {50, 40}, {50, 40}, true, false, true},
    {"DefaultShadow_3", {0, 0}, {30, 30}, {50, 40}, true, true, true},
    {"DefaultShadow_4", {0, 0}, {50, 40}, {50, 40}, true, true, false},
    {"DefaultShadow_6", {0, 0}, {30, 60}, {30, 60}, true, true, true},
    {"DefaultShadow_7", {0, 0}, {30, 0}, {50, 60}, true, true, true},
    {"DefaultShadow_2", {0.5f, 0.5f}, {100, 10}, {100, 10}, true, true, true},
    {"Default_Shower", {0.5f, 0.5f}, {50, 40}, {50, 40}, true, true, false},
    {"Default_Oil", {0, 0}, {50, 40}, {50, 40}, true, true, true},
    {"DefaultLipGross", {0, 0}, {30, 30}, {50, 40}, true, true, true},
};

// GoogleTest finds this overload by the type's namespace and prints the case name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const IdleCase& c, std::ostream* os) {
    printCase(c, os);
}

class IdleEffectTest : public EffectsTest, public ::testing::WithParamInterface<IdleCase> {};

TEST_P(IdleEffectTest, PlacesTheSpritesAndSavesThemAsOrigins) {
    const IdleCase& c = GetParam();
    // The anchor decides which point of the sprite the expected position describes. In
    // "DefaultShadow_3" the 40 x 20 use sprite is anchored at its lower left corner, so standing
    // at (30, 30) puts its middle at (50, 40), the middle of the tool.
    Tool* tool = makeTool(c.useAnchor);
    run(c.name, tool);
    EXPECT_TRUE(near(tool->getUseSprite()->getPosition(), c.use));
    EXPECT_TRUE(near(tool->getSelectSprite()->getPosition(), c.select));
    // The stored origins matter as much as the positions: releases and taps later move the sprites
    // back to these values, so an idle effect that placed without saving would send them to the
    // wrong place.
    EXPECT_TRUE(near(tool->getOriginUse(), c.use));
    EXPECT_TRUE(near(tool->getOriginSelect(), c.select));
    EXPECT_TRUE(looks(tool, c.n, c.s, c.u));
}

INSTANTIATE_TEST_SUITE_P(Catalogue, IdleEffectTest, ::testing::ValuesIn(kIdleCases),
                         [](const ::testing::TestParamInfo<IdleCase>& param) {
                             // The name becomes part of the test's name, where GoogleTest allows
                             // only letters, digits and underscores and wants no duplicates. New
                             // rows have to keep to that.
                             return std::string(param.param.name);
                         });

TEST_F(EffectsTest, LipGlossDrawsTheNormalSpriteAboveTheOthers) {
    Tool* tool = makeTool();
    run("DefaultLipGross", tool);
    EXPECT_EQ(tool->getSelectSprite()->getLocalZOrder(), 5);
    EXPECT_EQ(tool->getUseSprite()->getLocalZOrder(), 10);
    // A higher local order is drawn later, so the normal sprite at 15 covers the use sprite at 10
    // and the select sprite at 5.
    EXPECT_EQ(tool->getNormalSprite()->getLocalZOrder(), 15);
}

TEST_F(EffectsTest, IdleBlinksDipTheNormalSpriteUntilStopped) {
    Tool* tool = makeTool();
    run("DefaultNext", tool);
    wait(0.25f + 0.85f + 0.1f); // waited, then faded to 25
    EXPECT_NEAR(tool->getNormalSprite()->getOpacity(), 25, 3);
    // The way back takes as long as the way down. This point is 2.3 s in, 0.1 s after the sprite
    // is full again and still inside the pause before the next dip.
    wait(0.25f + 0.85f);
    EXPECT_NEAR(tool->getNormalSprite()->getOpacity(), 255, 3);

    Tool* ext = makeTool();
    run("DefaultNext_Ext", ext);
    wait(0.25f + 0.45f + 0.1f);
    EXPECT_NEAR(ext->getNormalSprite()->getOpacity(), 125, 3);
    // The first tool has run on while the second was watched: 1.2 + 1.1 + 0.8 = 3.1 s. That is in
    // the middle of its second fade down, so an opacity that holds still from here shows that the
    // action was really stopped.
    tool->stopToolAction();
    const uint8_t held = tool->getNormalSprite()->getOpacity();
    wait(1.0f);
    EXPECT_EQ(tool->getNormalSprite()->getOpacity(), held);
}

// The expected angle is given twice because an effect may turn differently when a finger is
// present. "UsingLipGross" does: 135 degrees with a touch, -135 without.
struct TurnCase {
    const char* name;
    float angleWithTouch;
    float angleWithout;
    bool movesToTouch;
};

const TurnCase kTurnCases[] = {
    {"Using_4", -90, -90, true},
    {"Using_5", -45, -45, true},
    {"Using_6", -45, -45, true},
    {"UsingShadow_3", -45, -45, true},
    {"UsingShadow_6", 45, 45, true},
    {"UsingShadow_7", -45, -45, true},
    {"UsingShadow_8", 67, 67, true},
    {"UsingShadow_9", -120, -120, true},
    {"UsingShadow_11", -22, -22, true},
    {"UsingShadow_12", -90, -90, true},
    {"Using_Painting", -45, -45, true},
    {"Using_Blusher", 10, 10, true},
    {"UsingShadow_Oil", 100, 100, true},
    {"UsingLipGross", 135, -135, true},
    {"UsingShadow_6_Ext", 45, 45, true},
    {"Using_RotateNegative45", -45, -45, true},
    {"Using_1", 0, 0, true},
    {"UsingShadow_4", 0, 0, true},
    {"UsingShadow_5", 0, 0, true},
    {"UsingShadow_Stone", 0, 0, true},
    {"UsingShadow_5_Lashes", 0, 0, true},
    {"Using_2", 0, 0, true},
};

void PrintTo(const TurnCase& c, std::ostream* os) {
    printCase(c, os);
}

class TurnEffectTest : public EffectsTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(TurnEffectTest, TurnsAndFollowsTheFingerOnlyWithATouch) {
    const TurnCase& c = GetParam();
    Tool* withTouch = makeTool();
    // Puts the use sprite at (50, 40) and saves that as its origin, so both tools start from a
    // known place and the one without a touch can be seen to stay there.
    run("Default_4", withTouch);
    touch(withTouch);
    run(c.name, withTouch);
    Tool* without = makeTool();
    run("Default_4", without);
    run(c.name, without);
    // Both tools were started before this wait, so a single 0.6 s covers the turning and moving of
    // the two.
    wait(0.6f);
    EXPECT_NEAR(withTouch->getUseSprite()->getRotation(), c.angleWithTouch, 0.01f);
    EXPECT_NEAR(without->getUseSprite()->getRotation(), c.angleWithout, 0.01f);
    EXPECT_TRUE(near(withTouch->getUseSprite()->getPosition(), c.movesToTouch ? kTouchInTool : Vec2(50, 40)));
    EXPECT_TRUE(near(without->getUseSprite()->getPosition(), Vec2(50, 40)));
    EXPECT_TRUE(withTouch->getUseSprite()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Catalogue, TurnEffectTest, ::testing::ValuesIn(kTurnCases),
                         [](const ::testing::TestParamInfo<TurnCase>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(EffectsTest, UseFadesLeaveTheSpriteVisibleAtOpacityZero) {
    Tool* tool = makeTool();
    run("DefaultShadow_1", tool);
    run("UsingShadow_3", tool);
    wait(0.3f);
    EXPECT_EQ(tool->getSelectSprite()->getOpacity(), 0);
    // The fade leaves the visible flag set. Whatever brings the sprite back must therefore restore
    // its opacity; making it visible would change nothing.
    EXPECT_TRUE(tool->getSelectSprite()->isVisible());
    EXPECT_EQ(tool->getNormalSprite()->getOpacity(), 255);
}

TEST_F(EffectsTest, ScalingUseEffectsAndTheReleasesThatUndoThem) {
    Tool* lashes = makeTool();
    run("UsingShadow_5_Lashes", lashes);
    EXPECT_FLOAT_EQ(lashes->getUseSprite()->getScale(), 1.5f);
    // This release leaves the scale alone, so the lashes stay at 1.5. The next one,
    // "AfterShadow_4_Ext", is what takes them back to 1.
    run("After_Oil", lashes);
    wait(0.5f);
    EXPECT_FLOAT_EQ(lashes->getUseSprite()->getScale(), 1.5f);
    run("AfterShadow_4_Ext", lashes);
    wait(0.4f);
    EXPECT_NEAR(lashes->getUseSprite()->getScale(), 1.0f, 0.001f);

    Tool* ext = makeTool();
    run("UsingShadow_6_Ext", ext); // no touch: no scaling
    wait(0.4f);
    EXPECT_FLOAT_EQ(ext->getUseSprite()->getScale(), 1.0f);
    // With a finger present the same effect now grows the sprite to 1.3, while its 45 degree turn
    // does not depend on a touch.
    touch(ext);
    run("UsingShadow_6_Ext", ext);
    wait(0.4f);
    EXPECT_NEAR(ext->getUseSprite()->getScale(), 1.3f, 0.001f);
    run("AfterShadow_delay", ext);
    // Waits longer than the 0.4 s of the other release, since this one begins with a delay before
    // it shrinks the sprite.
    wait(0.6f);
    EXPECT_NEAR(ext->getUseSprite()->getScale(), 1.0f, 0.001f);
}

// lockedFor is the time in seconds from the start of the effect until its last call frees the
// tool.
struct LockCase {
    const char* name;
    float lockedFor; // 0: never locks
};

const LockCase kLockCases[] = {
    {"After_1", 0.8f},
    {"After_2", 0.5f},
    {"After_5", 0.5f},
    {"After_6", 0.5f},
    {"AfterShadow_4", 0.5f},
    {"After_Oil", 0.3f},
    {"AfterShadow_4_Ext", 0.2f},
    {"Click_1", 0.5f},
    {"Click_2", 0.5f},
    {"Click_4", 0.5f},
    {"ClickShadow_3", 0.5f},
    {"Click_Oil", 0.7f},
    {"After_3", 0},
    {"After_4", 0},
    {"AfterShadow_1", 0},
    {"AfterShadow_2", 0},
    {"AfterNext", 0},
    {"After_ClipNail", 0},
    {"Click_3", 0},
    {"ClickShadow_1", 0},
    {"ClickShadow_2", 0},
    {"After_RotateNegative45", 0},
    {"After_Shower", 0},
    {"Click_Painting", 0},
};

void PrintTo(const LockCase& c, std::ostream* os) {
    printCase(c, os);
}

class LockEffectTest : public EffectsTest, public ::testing::WithParamInterface<LockCase> {};

TEST_P(LockEffectTest, HoldsTheActionLockUntilItsLastCall) {
    const LockCase& c = GetParam();
    Tool* tool = makeTool();
    // The use sprite has to be visible here: taps such as "Click_1" and "Click_4" take no lock
    // when it is hidden, and their rows would fail.
    run("Default_4", tool); // U shown at its origin
    run(c.name, tool);
    // Rows with 0 are checked right after the start and end there, since no release is to be
    // waited for.
    if (c.lockedFor == 0) {
        EXPECT_FALSE(tool->isActionLock());
        return;
    }
    EXPECT_TRUE(tool->isActionLock());
    // Looks 0.1 s before and 0.1 s after the expected end. For a lock of 0.5 s it must still hold
    // at 0.4 s and be gone at 0.6 s.
    wait(c.lockedFor - 0.1f);
    EXPECT_TRUE(tool->isActionLock());
    wait(0.2f);
    EXPECT_FALSE(tool->isActionLock());
}

INSTANTIATE_TEST_SUITE_P(Catalogue, LockEffectTest, ::testing::ValuesIn(kLockCases),
                         [](const ::testing::TestParamInfo<LockCase>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(EffectsTest, AnUnlockAtTheEndOfARotateBackReleasesAnEarlierLock) {
    Tool* tool = makeTool();
    // Set by hand because this effect takes no lock of its own. Its closing call unlocks the tool
    // all the same, whoever set the lock.
    tool->setActionLock(true);
    run("After_RotateNegative45", tool);
    wait(0.6f);
    EXPECT_FALSE(tool->isActionLock());
    EXPECT_TRUE(looks(tool, true, false, false));
}

TEST_F(EffectsTest, TapsOnAHiddenUseSpriteOnlyRestoreTheNormalSprite) {
    for (const char* name : {"Click_1", "Click_4", "ClickShadow_2"}) {
        SCOPED_TRACE(name);
        Tool* tool = makeTool();
        // Lowered first so that the return to 255 can be seen; a new tool's sprite would pass
        // without the effect doing anything.
        tool->getNormalSprite()->setOpacity(150);
        const Vec2 before = tool->getUseSprite()->getPosition();
        run(name, tool);
        EXPECT_FALSE(tool->isActionLock());
        EXPECT_EQ(tool->getNormalSprite()->getOpacity(), 255);
        // Long enough for a jump to have played out if one had been started, so an unchanged
        // position means that none was.
        wait(0.8f);
        EXPECT_TRUE(near(tool->getUseSprite()->getPosition(), before));
    }
}

TEST_F(EffectsTest, SelectSpriteJumpsEndAtTheUseSpritesOrigin) {
    for (const char* name : {"Click_2", "ClickShadow_1", "ClickShadow_3", "Click_Shower"}) {
        SCOPED_TRACE(name);
        Tool* tool = makeTool(Vec2(0, 0));
        // With different origins, landing at (30, 0) proves that the select sprite went to the use
        // sprite's origin and not back to its own at (50, 60).
        run("DefaultShadow_7", tool); // origins differ: U (30, 0), S (50, 60)
        run(name, tool);
        wait(0.9f);
        EXPECT_TRUE(near(tool->getSelectSprite()->getPosition(), Vec2(30, 0)));
    }
    Tool* tool = makeTool(Vec2(0, 0));
    run("DefaultShadow_7", tool);
    run("Click_2", tool);
    wait(0.6f);
    // The first jump ends with the select sprite hidden. The next effect starts from that state
    // and has to show it again, which the last visibility check confirms.
    EXPECT_TRUE(looks(tool, true, false, true));
    run("ClickShadow_1", tool);
    wait(0.9f);
    EXPECT_TRUE(looks(tool, true, true, true));
    EXPECT_EQ(tool->getNormalSprite()->getOpacity(), 255);
}

TEST_F(EffectsTest, ReleasesBringTheSpritesBackToTheirOrigins) {
    Tool* tool = makeTool();
    run("DefaultShadow_3", tool); // origins: all at (50, 40)
    // With a touch set, the use sprite is carried off to the finger, which gives the release a
    // real distance to bring it back.
    touch(tool);
    run("Before_1", tool);
    run("UsingShadow_4", tool);
    wait(0.5f);
    // The normal and select sprites are moved by hand to places no effect would choose, so their
    // return to (50, 40) must be the work of the release.
    tool->getNormalSprite()->setPosition(Vec2(5, 5));
    tool->getSelectSprite()->setPosition(Vec2(7, 7));
    run("AfterShadow_1", tool);
    wait(0.5f);
    EXPECT_TRUE(near(tool->getNormalSprite()->getPosition(), Vec2(50, 40)));
    EXPECT_TRUE(near(tool->getSelectSprite()->getPosition(), Vec2(50, 40)));
    EXPECT_TRUE(near(tool->getUseSprite()->getPosition(), Vec2(50, 40)));
    EXPECT_NEAR(tool->getUseSprite()->getRotation(), 0, 0.01f);
    EXPECT_TRUE(looks(tool, true, true, false));
    EXPECT_EQ(tool->getSelectSprite()->getOpacity(), 255);
}

TEST_F(EffectsTest, TouchDownLiftsAndRocksTheSelectSprite) {
    Tool* tool = makeTool();
    run("DefaultShadow_3", tool);
    run("Before_1", tool); // no touch: U stays, S still lifts and rocks
    wait(0.55f);
    // The lift is 20 points, from y 40 to 60. The use sprite stays at its origin because no finger
    // is set for it to follow.
    EXPECT_TRUE(near(tool->getSelectSprite()->getPosition(), Vec2(50, 60)));
    EXPECT_TRUE(near(tool->getUseSprite()->getPosition(), Vec2(50, 40)));
    EXPECT_TRUE(looks(tool, false, true, true));
    wait(1.0f);
    // The sprite is swinging, so its angle is read near the turning point, with a wider tolerance
    // than a resting sprite would need.
    EXPECT_NEAR(tool->getSelectSprite()->getRotation(), 15, 1.5f);
    run("After_4", tool); // the release stops the rocking and straightens S
    wait(1.0f);
    EXPECT_NEAR(tool->getSelectSprite()->getRotation(), 0, 0.01f);
    EXPECT_TRUE(looks(tool, true, false, false));
}

TEST_F(EffectsTest, HalfOpacityTouchDownOnlyForADirectTouch) {
    Tool* tool = makeTool();
    run("Before_3", tool, true);
    // A handed-over touch leaves the normal sprite at full opacity. The direct touch that follows
    // dims it to 150, and "After_3" restores it.
    EXPECT_EQ(tool->getNormalSprite()->getOpacity(), 255);
    run("Before_3", tool, false);
    EXPECT_EQ(tool->getNormalSprite()->getOpacity(), 150);
    run("After_3", tool);
    EXPECT_EQ(tool->getNormalSprite()->getOpacity(), 255);
}

TEST_F(EffectsTest, ActiveModeTogglesAndHandOvers) {
    ToolManager* manager = ToolManager::getInstance();
    Tool* tool = makeTool();
    manager->registerTool(tool);
    tool->setAfterState(manager->addAfterEffect("After_3"));
    // The effect works as a switch: the first run makes the tool active, a handed-over run keeps
    // it active, and a direct run turns it off.
    run("Using_3", tool);
    EXPECT_TRUE(manager->isActive(tool));
    run("Using_3", tool, true); // handed over: keeps driving the active tool
    EXPECT_TRUE(manager->isActive(tool));
    run("Using_3", tool, false); // the finger on the tool itself ends active mode
    EXPECT_FALSE(manager->isActive(tool));

    run("UsingShadow_10", tool);
    EXPECT_TRUE(manager->isActive(tool));
    EXPECT_TRUE(near(tool->getUseSprite()->getPosition(), Vec2(50, 40))); // screen centre in tool space
    run("UsingShadow_10", tool, false);                                   // always activates
    EXPECT_TRUE(manager->isActive(tool));
    // Active mode is ended between the variants, so the next one has to place the use sprite from
    // a fresh start.
    manager->exitActive();

    run("UsingShadow_10_MU", tool);
    // 200 points above the screen's middle: (50, 240) in tool space is (320, 680) on the screen.
    EXPECT_TRUE(near(tool->getUseSprite()->getPosition(), Vec2(50, 240)));
    manager->exitActive();

    run("UsingShadow_10_Ext", tool);
    EXPECT_TRUE(manager->isActive(tool));
    wait(0.3f);
    // This variant goes 200 points to the right, (520, 480) on the screen, and is given 0.3 s to
    // get there. A direct run then switches it off, unlike plain "UsingShadow_10".
    EXPECT_TRUE(near(tool->getUseSprite()->getPosition(), Vec2(250, 40)));
    run("UsingShadow_10_Ext", tool, false);
    EXPECT_FALSE(manager->isActive(tool));
}

TEST_F(EffectsTest, EffectsThatLeaveTheActiveToolAlone) {
    ToolManager* manager = ToolManager::getInstance();
    for (const char* name : {"After_4", "AfterShadow_2", "AfterShadow_5", "Using_Painting", "Click_Shower",
                             "Click_Painting", "AfterShadow_delay"}) {
        SCOPED_TRACE(name);
        Tool* tool = makeTool();
        run("Default_4", tool);
        manager->enterActive(tool);
        touch(tool);
        // The position (11, 12) and the opacity 99 are values that no effect here sets, so even a
        // reset to the origin or to full opacity would be noticed.
        tool->getUseSprite()->setPosition(Vec2(11, 12));
        tool->getNormalSprite()->setOpacity(99);
        run(name, tool);
        wait(0.6f);
        EXPECT_TRUE(near(tool->getUseSprite()->getPosition(), Vec2(11, 12)));
        EXPECT_EQ(tool->getNormalSprite()->getOpacity(), 99);
        manager->exitActive();
    }
}

TEST_F(EffectsTest, DelayedReleaseShowsAHiddenUseSpriteLater) {
    Tool* tool = makeTool();
    run("Default_1", tool); // U hidden
    run("AfterShadow_delay", tool);
    // 1.9 s after the start the sprite is still hidden and 0.2 s later it is shown, which puts the
    // moment of its reveal at about 2 s.
    wait(0.5f + 1.4f);
    EXPECT_FALSE(tool->getUseSprite()->isVisible());
    wait(0.2f);
    EXPECT_TRUE(tool->getUseSprite()->isVisible());
}

TEST_F(EffectsTest, EyeMasksAreCarriedFromTheTrayAndPutBack) {
    Tool* tool = makeTool();
    run("DefaultEyeMask_1", tool);
    Node* left = tool->getChildByName("LeftEyeMask");
    Node* right = tool->getChildByName("RightEyeMask");
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    // The masks lie 20 points to either side of the tool's middle at x 50, and the right one is
    // the left picture mirrored.
    EXPECT_TRUE(near(left->getPosition(), Vec2(30, 40)));
    EXPECT_TRUE(near(right->getPosition(), Vec2(70, 40)));
    EXPECT_TRUE(static_cast<Sprite*>(right)->isFlippedX());
    EXPECT_EQ(tool->getUseSprite()->getOpacity(), 0);

    // The middle of the tool picks the right mask (strictly less than half is left).
    tool->setCurrentTouch(Touch::create(0, Vec2(320, 480), Vec2(320, 480)));
    run("UsingEyeMask_1", tool);
    // The effect writes the chosen mask's name into the tool itself. From here on the tool answers
    // to that name, and the release can tell which mask to put back.
    EXPECT_EQ(tool->getName(), "RightEyeMask");
    // Picking up is a swap of opacities: the mask in the tray goes to 0 and the use sprite to 255,
    // so a single mask seems to move. The release swaps them back.
    EXPECT_EQ(right->getOpacity(), 0);
    EXPECT_EQ(tool->getUseSprite()->getOpacity(), 255);
    EXPECT_TRUE(near(tool->getUseSprite()->getPosition(), Vec2(50, 40)));

    run("AfterEyeMask_1", tool);
    wait(0.5f);
    EXPECT_EQ(right->getOpacity(), 255);
    EXPECT_EQ(tool->getUseSprite()->getOpacity(), 0);
    EXPECT_TRUE(near(tool->getUseSprite()->getPosition(), tool->getOriginUse()));

    // Left of the middle takes the left mask; taking it again does nothing more.
    tool->setCurrentTouch(Touch::create(0, Vec2(300, 480), Vec2(300, 480)));
    // 300 - 270 = 30 in tool space, less than half of the width of 100, so the left mask is taken.
    run("UsingEyeMask_1", tool);
    EXPECT_EQ(tool->getName(), "LeftEyeMask");
    EXPECT_EQ(left->getOpacity(), 0);
    // A marker position: a repeated pick of the same mask must return early, before it would move
    // the sprite to the finger again.
    tool->getUseSprite()->setPosition(Vec2(1, 1));
    run("UsingEyeMask_1", tool);
    EXPECT_TRUE(near(tool->getUseSprite()->getPosition(), Vec2(1, 1)));
}

TEST_F(EffectsTest, HandOverProbeEventOnlyWhenTheActiveToolIsMissed) {
    ToolManager* manager = ToolManager::getInstance();
    int posted = 0;
    std::string name;
    auto* listener = EventListenerCustom::create("test", [&](EventCustom* event) {
        ++posted;
        // The name is copied into a local string during the callback, so the checks below do not
        // depend on the event's data still being there.
        name = static_cast<LogicData*>(event->getUserData())->name;
    });
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);

    Tool* tool = makeTool();
    run("Default_4", tool);
    manager->enterActive(tool);
    // Far outside the tool: (20, 20) on the screen is (-250, -420) in tool space. The second point
    // is the same place counted from the top, 960 - 20 = 940.
    tool->setCurrentTouch(Touch::create(0, Vec2(20, 20), Vec2(20, 940))); // far from the tool
    run("Before_4", tool, false);
    // A direct touch posts nothing even though the finger is off the tool; the event needs both a
    // handed-over touch and a miss.
    EXPECT_EQ(posted, 0);
    run("Before_4", tool, true);
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(name, "false");
    tool->setCurrentTouch(Touch::create(0, Vec2(320, 480), Vec2(320, 480))); // on the tool itself
    run("Before_4", tool, true);
    // The count stays at 1, since this touch was handed over but hit the tool.
    EXPECT_EQ(posted, 1);
    manager->exitActive();
    // The listener writes to local variables of this test and is not tied to a node, so it has to
    // be removed before they go out of scope.
    Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
}

} // namespace
