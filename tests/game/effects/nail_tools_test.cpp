// The nail salon's tool looks and painting logics on real tools and canvases, and the whole catalogue.

#include "support/GLTest.h"

#include "game/tools/ToolsTestUtil.h"

#include "Component/runtimeLibs/tool_core/Effect.h"
#include "Component/runtimeLibs/tool_core/RuntimeFactory.h"
#include "Component/runtimeLibs/tool_core/Tool.h"
#include "Component/runtimeLibs/tool_core/ToolManager.h"
#include "Component/smearnode/SmearNode.h"
#include "nail/NailPaintLogics.h"
#include "nail/NailToolEffects.h"

#include "engine/director/Director.h"
#include "engine/events/Event.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <cstdlib>
#include <string>

using namespace engine;
using toolstest::Readback;

namespace {

// Builds small tools and canvases from pictures written to a temporary folder, runs the registered
// looks and logics on them, and checks sprite state, texture pointers or canvas pixels. Looks are
// fetched by name from the RuntimeFactory and executed directly on a tool, while logics are
// attached through the ToolManager and driven with touch positions. The tests of the other looks
// run NailDefault_1 first, because the brush's return is measured against the home position it
// leaves in getOriginUse. The ToolManager and the file search paths are shared by the whole
// process, so the fixture resets them around each test.
const Color4B kPink(255, 100, 180, 255);

class NailToolsTest : public enginetest::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        FileUtils::getInstance()->setSearchPaths({tempDir() + "/"});
        std::system(("mkdir -p " + tempDir() + "/res-normal/content/Nail/blingtool " + tempDir() +
                     "/res-normal/content/Nail/colortool")
                        .c_str());
        // The tests tell these three heads apart by path, through the texture each path loads;
        // their differing colours are not read back.
        writeImage("res-normal/content/Nail/blingtool/1_5.png", 8, 8, Color4B(1, 1, 1, 255));
        writeImage("res-normal/content/Nail/blingtool/3_3.png", 8, 8, Color4B(2, 2, 2, 255));
        writeImage("res-normal/content/Nail/colortool/3_3.png", 8, 8, Color4B(3, 3, 3, 255));
        writeImage("bottle.png", 40, 80, Color4B(200, 60, 60, 255));
        writeImage("brush.png", 16, 16, Color4B(255, 255, 255, 255));
        writeImage("nail.png", 40, 40, kPink);
        writeImage("glitter.png", 6, 6, Color4B(255, 255, 0, 255));
        manager = ToolManager::getInstance();
        // Cleared before registering, so that nothing a previous test left in the singleton meets
        // this test's scene.
        manager->clear(true);
        manager->clearToolfnCall();
        manager->registerManager(scene(), 49);
    }
    void TearDown() override {
        manager->clear(true);
        manager->clearToolfnCall();
        // Without this reset and the purge of remembered lookups, a later fixture could still
        // resolve names into this test's temporary folder.
        FileUtils::getInstance()->setSearchPaths({});
        FileUtils::getInstance()->purgeCachedEntries();
        GLTest::TearDown();
    }
    // Pass true for any test that uses headTexture: it looks the child up by the name "head" and
    // dereferences the result, which is null on a tool built without one.
    Tool* bottle(bool withHead) {
        Tool* tool = Tool::create("bottle.png", "bottle.png", "brush.png");
        tool->setPosition(Vec2(320, 200));
        tool->setToolPageIndex(3);
        if (withHead) {
            Sprite* head = Sprite::create("brush.png");
            head->setName("head");
            tool->getUseSprite()->addChild(head);
        }
        show(tool);
        return tool;
    }
    void run(const char* name, Tool* tool) {
        auto* effect = static_cast<Effect*>(RuntimeFactory::getInstance()->getRuntimeByName(name));
        // The assertion returns from this helper alone: an unknown name marks the test as failed,
        // but the test's own body carries on.
        ASSERT_NE(effect, nullptr);
        effect->execute(tool, false);
    }
    Texture2D* texture(const std::string& path) {
        // The cache hands back the same object for a path already loaded, so comparing pointers is
        // enough to prove which picture a sprite shows.
        return Director::getInstance()->getTextureCache()->addImage(path);
    }
    Texture2D* headTexture(Tool* tool) {
        return static_cast<Sprite*>(tool->getUseSprite()->getChildByName("head"))->getTexture();
    }
    void wait(float seconds) {
        // Counts 60 frames to the second. Adding 0.5 rounds to the nearest frame, so 0.4 gives 24
        // frames and a product just under a whole number does not lose one.
        for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5f); i < n; ++i)
            drawFrame();
    }
    // A registered tool whose logic is `name`, with the brush as its bean's brush.
    template <class T> T* logicTool(const char* name) {
        Tool* tool = bottle(false);
        tool->setDefaultState(manager->addDefaultEffect("NailDefault_1"));
        tool->setLogicCode(manager->addLogic(name));
        ToolBean bean;
        bean.brushPath = "brush.png";
        tool->setLogicData(bean);
        manager->registerTool(tool);
        // Null when the name created a logic of another class, which is why the polish test
        // asserts on it before use.
        return dynamic_cast<T*>(tool->getLogic());
    }
    SmearNode* canvas() {
        SmearNode* node = SmearNode::create("nail.png", "brush.png");
        // The 40 x 40 picture is centred here, so a world point minus 80 is a canvas pixel: (100,
        // 100) lands on (20, 20).
        node->setPosition(Vec2(100, 100));
        show(node);
        return node;
    }

    ToolManager* manager = nullptr;
};

TEST_F(NailToolsTest, TheWholeCatalogueIsRegistered) {
    // The two bases, the effects and logics of the tool runtime and the nail salon's eight.
    EXPECT_EQ(RuntimeFactory::getInstance()->getRegisteredNames().size(), 133u);
    // The total alone could stay right with one name misspelt, so the salon's own names are also
    // looked up one by one.
    for (const char* name : {"NailDefault_1", "NailUse_1", "NailAfter_1", "NailClick_1", "NailBefore_1",
                             "NailLogic_1", "NailRemoverLogic_1", "NailsRemoverLogic"})
        EXPECT_NE(RuntimeFactory::getInstance()->getRuntimeByName(name), nullptr) << name;
}

TEST_F(NailToolsTest, IdleLookShowsAllThreeSpritesCentred) {
    Tool* tool = bottle(false);
    // With the anchor in the corner, the centred position is half the size difference: (40 - 16) /
    // 2 = 12 across and (80 - 16) / 2 = 32 up.
    tool->getUseSprite()->setAnchorPoint(Vec2(0, 0));
    run("NailDefault_1", tool);
    EXPECT_EQ(tool->getUseSprite()->getPosition(),
              Vec2(12, 32)); // 40 x 80 tool, 16 x 16 brush from its corner
    EXPECT_EQ(tool->getOriginUse(), Vec2(12, 32));
    EXPECT_TRUE(tool->getSelectSprite()->isVisible());
    EXPECT_TRUE(tool->getUseSprite()->isVisible());
    EXPECT_EQ(tool->getUseSprite()->getLocalZOrder(), 30);
}

TEST_F(NailToolsTest, TheBrushGoesBackLockedAndDriesItsHead) {
    Tool* tool = bottle(true);
    run("NailDefault_1", tool);
    tool->setCurrentTouch(Touch::create(0, Vec2(400, 400), Vec2(400, 560)));
    run("NailUse_1", tool);
    wait(0.4f);
    EXPECT_EQ(tool->getUseSprite()->getLocalZOrder(), 50);
    EXPECT_NEAR(tool->getUseSprite()->getRotation(), 135, 0.01f);
    run("NailAfter_1", tool);
    EXPECT_TRUE(tool->isActionLock());
    // The lock is sampled twice: still held after 15 frames, released after 12 more. The return
    // must therefore end between 0.25 and 0.45 seconds, and a change to its length outside that
    // range fails here.
    wait(0.25f);
    EXPECT_TRUE(tool->isActionLock());
    wait(0.2f);
    EXPECT_FALSE(tool->isActionLock());
    EXPECT_EQ(tool->getUseSprite()->getPosition(), tool->getOriginUse());
    EXPECT_EQ(tool->getUseSprite()->getLocalZOrder(), 30);
    EXPECT_EQ(headTexture(tool), texture("res-normal/content/Nail/blingtool/1_5.png"));

    Tool* plain = bottle(false); // no head: still returns and unlocks
    run("NailDefault_1", plain);
    run("NailAfter_1", plain);
    wait(0.5f);
    EXPECT_FALSE(plain->isActionLock());
}

TEST_F(NailToolsTest, TapShowsTheHeadOfTheKindStoredLast) {
    Tool* tool = bottle(true);
    run("NailDefault_1", tool);
    // The stored flag picks the folder: false gives the head from blingtool, true the one from
    // colortool.
    UserDefault::getInstance()->setBoolForKey(KEY_TOOL_COLOR, false);
    run("NailClick_1", tool);
    EXPECT_EQ(headTexture(tool), texture("res-normal/content/Nail/blingtool/3_3.png"));
    EXPECT_FALSE(tool->isActionLock());
    // The tapped head is temporary: 36 frames later the sprite is back on the picture the brush
    // also returns to after use.
    wait(0.6f);
    EXPECT_EQ(headTexture(tool), texture("res-normal/content/Nail/blingtool/1_5.png"));
    UserDefault::getInstance()->setBoolForKey(KEY_TOOL_COLOR, true);
    run("NailClick_1", tool);
    EXPECT_EQ(headTexture(tool), texture("res-normal/content/Nail/colortool/3_3.png"));
}

TEST_F(NailToolsTest, PolishRevealsThePureColourThroughTheBakedBrush) {
    auto* logic = logicTool<NailLogic_1>("NailLogic_1");
    ASSERT_NE(logic, nullptr);
    logic->touchDown(Vec2(0, 0)); // no canvas: only the base behaviour
    SmearNode* nail = canvas();
    logic->setSmearNode(nail);
    logic->setPureColor(Color4B(0, 0, 255, 255));
    logic->touchDown(Vec2(120, 120));
    EXPECT_EQ(nail->getPaint()->getTexture()->getPixelsWide(), 8); // the 16-pixel brush at scale 0.5
    // The stroke runs along canvas row 20 from x = 2 to x = 38. The 8-pixel brush reaches about 4
    // pixels to either side, so (20, 20) is painted and (20, 35) stays clear.
    logic->touchMove(Vec2(82, 100), Vec2(118, 100));               // canvas from (80, 80) to (120, 120)
    Readback px(nail);
    EXPECT_TRUE(enginetest::colorNear(px.pixel(20, 20), Color4B(0, 0, 255, 255)));
    EXPECT_EQ(px.pixel(20, 35).a, 0);
}

TEST_F(NailToolsTest, GlitterStampsOnlyInsideTheCanvas) {
    // A fixed seed makes draws from the drand48 family repeat, so the pixel counts below do not
    // vary between runs.
    srand48(3);
    auto* logic = logicTool<NailLogic_1>("NailLogic_1");
    SmearNode* nail = canvas();
    logic->setSmearNode(nail);
    logic->setPowder(Sprite::create("glitter.png"));
    logic->setPowderEnable(true);
    logic->touchDown(Vec2(100, 100));
    // Of the 78 units travelled, the first 40 lie outside the canvas, whose left edge is at x =
    // 80. The glitter has to show around row 20 and stay out of the rows from 30 up.
    logic->touchMove(Vec2(40, 100), Vec2(118, 100)); // starts left of the canvas
    Readback px(nail);
    EXPECT_GT(px.painted(0, 15, 40, 25), 0);
    EXPECT_EQ(px.painted(0, 30, 40, 40), 0);
    // A powder too small for a whole step still ends its stroke.
    Sprite* dust = Sprite::create("glitter.png");
    logic->setPowder(dust);
    dust->setScale(0.1f);
    // Nothing is compared here; the check is that the call returns at all. The 6-pixel picture at
    // scale 0.1 is just 0.6 wide over a stroke of 10.
    logic->powderDraw(Vec2(85, 100), Vec2(95, 100));
}

TEST_F(NailToolsTest, RemoversEraseTheirCanvases) {
    auto* one = logicTool<NailRemoverLogic_1>("NailRemoverLogic_1");
    SmearNode* nail = canvas();
    // Fills the canvas with its own opaque picture, so there is something to erase and the
    // untouched pixel at row 35 can still read 255.
    nail->drawSelf();
    one->setSmearNode(nail);
    one->touchDown(Vec2(100, 100));
    one->touchMove(Vec2(82, 100), Vec2(118, 100));
    {
        Readback px(nail);
        EXPECT_EQ(px.pixel(20, 20).a, 0);
        EXPECT_EQ(px.pixel(20, 35).a, 255);
    }
    auto* many = logicTool<NailsRemoverLogic>("NailsRemoverLogic");
    SmearNode* other = canvas();
    other->drawSelf();
    many->addSmearNode(other);
    // Added twice on purpose: the list must keep a single entry for a canvas.
    many->addSmearNode(other);
    EXPECT_EQ(many->getSmearNodes().size(), 1u);
    many->touchDown(Vec2(100, 100));
    // World y = 110 is canvas row 30, the row read back below.
    many->touchMove(Vec2(82, 110), Vec2(118, 110));
    EXPECT_EQ(Readback(other).pixel(20, 30).a, 0);
}

} // namespace
