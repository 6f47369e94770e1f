// The operate logics on a real model armature in a running scene: strokes into real canvases read back,
// bubbles made and washed away by count and timing, regions reached and the events they post.

#include "support/GLTest.h"

#include "game/tools/RuntimeCatalogue.h"
#include "game/tools/ToolsTestUtil.h"

#include "Component/effect/EyeLogics.h"
#include "Component/effect/MakeUpFoamLogics.h"
#include "Component/effect/MakeUpLogics.h"
#include "Component/runtimeLibs/tool_core/Effect.h"
#include "Component/runtimeLibs/tool_core/LogicData.h"
#include "Component/runtimeLibs/tool_core/RuntimeFactory.h"
#include "Component/runtimeLibs/tool_core/Tool.h"
#include "Component/runtimeLibs/tool_core/ToolManager.h"
#include "Component/runtimeLibs/tool_effect/FoamLogics.h"
#include "Component/runtimeLibs/tool_effect/NailLogics.h"
#include "Component/runtimeLibs/tool_effect/PaintLogics.h"
#include "Component/runtimeLibs/tool_effect/RectLogics.h"

#include "engine/armature/Armature.h"
#include "engine/director/Director.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

using namespace engine;
using toolstest::Readback;

namespace {

// Every logic of the catalogue.
const std::vector<std::string> kLogicNames = toolstest::runtimeNamesOf({"logics", "make-up logics"});

// Skin is red and target pictures are green, so a pixel read back from a canvas tells fresh paint
// from the picture that was on the bone before.
const Color4B kRed(255, 0, 0, 255);
const Color4B kGreen(0, 255, 0, 255);

// "model" at (320, 480). Each 40 x 40 display centred on its bone, so in world space:
// cheek [300, 340] x [460, 500] (opaque), clear [100, 140] x [460, 500] (transparent), spot_1 and spot_2 both
// [500, 540] x [460, 500], eye_l [300, 340] x [660, 700], eye_r [300, 340] x [260, 300],
// h_eyebrow and brow both [100, 140] x [660, 700].
const char* const kModel = R"({
  "frameRate": 24,
  "armatures": [{"name": "model", "bones": [
      {"name": "cheek", "displays": [{"name": "skin.png"}]},
      {"name": "clear", "x": -200, "displays": [{"name": "clear.png"}]},
      {"name": "spot_1", "x": 200, "displays": [{"name": "skin.png"}]},
      {"name": "spot_2", "x": 200, "displays": [{"name": "skin.png"}]},
      {"name": "eye_l", "y": 200, "displays": [{"name": "clear.png"}]},
      {"name": "eye_r", "y": -200, "displays": [{"name": "clear.png"}]},
      {"name": "h_eyebrow", "x": -200, "y": 200, "displays": [{"name": "skin.png"}]},
      {"name": "brow", "x": -200, "y": 200, "displays": [{"name": "skin.png"}]}
  ]}]})";

// The shared stage: pictures and the model file in a temporary folder, the model in the running
// scene, and an emptied tool manager. The manager, file lookup and armature data are singletons
// that outlive a test, so SetUp starts them afresh and TearDown puts them back. A test normally
// makes a tool, drives its logic by direct touch calls, lets frames pass and then reads pixels,
// opacities or recorded events.
class LogicsTest : public enginetest::GLTest {
protected:
    // The order matters: the search path and pictures come first, then the model file that names
    // them, then the armature, and last the manager that is bound to the running scene.
    void SetUp() override {
        GLTest::SetUp();
        // Short names such as "skin.png" in the model and the tool beans resolve through this
        // path; only a tool's own pictures are given by full path.
        FileUtils::getInstance()->setSearchPaths({tempDir() + "/"});
        writeImage("skin.png", 40, 40, kRed);
        writeImage("clear.png", 40, 40, Color4B(0, 0, 0, 0));
        writeImage("target.png", 40, 40, kGreen);
        writeImage("brush.png", 8, 8, Color4B(255, 255, 255, 255));
        writeImage("bubble.png", 10, 10, Color4B(200, 200, 255, 255));
        writeImage("normal.png", 60, 60, Color4B(200, 60, 60, 255));
        writeImage("use.png", 20, 20, Color4B(60, 60, 200, 255));
        // Folders for the painters that build a path from a folder name and an index, such as
        // makeup/lip/4.png; -p also creates the parents.
        for (const char* folder : {"makeup/lip", "makeup/eyelash/1", "makeup/eyelash/3", "makeup/x",
                                   "makeup/y", "content/cake/cream"}) {
            std::string dir = tempDir() + "/" + folder;
            std::system(("mkdir -p " + dir).c_str());
        }
        // The stream is a temporary, so it is closed and flushed at the end of this statement,
        // before the next line loads the file.
        std::ofstream(tempDir() + "/model.ExportJson") << kModel;
        ASSERT_TRUE(ArmatureDataManager::getInstance()->addArmatureFileInfo("model.ExportJson"));
        model = Armature::create("model");
        // A bone's world centre is this position plus its own offset: "clear" at x -200 is centred
        // on 120 and so spans 100 to 140.
        model->setPosition(Vec2(320, 480));
        show(model);
        manager = ToolManager::getInstance();
        // The manager is one instance for the whole run, so whatever an earlier test registered is
        // dropped before this scene is bound to it.
        manager->clear(true);
        manager->clearToolfnCall();
        manager->registerManager(scene(), 49);
        drawFrame();
    }
    // The listeners have a fixed priority and belong to no node, so the scene does not take them
    // along. They must be removed by hand, because their callbacks write into this fixture.
    void TearDown() override {
        manager->clear(true);
        manager->clearToolfnCall();
        for (auto* listener : listeners)
            Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
        // The next test registers a model of the same name, so neither the armature data nor
        // remembered file lookups may carry over.
        ArmatureDataManager::destroyInstance();
        FileUtils::getInstance()->setSearchPaths({});
        FileUtils::getInstance()->purgeCachedEntries();
        GLTest::TearDown();
    }

    // A registered tool at (x, y) whose logic is `name`, working on the model with the given bone and target.
    Tool* makeTool(const std::string& name, const std::string& bone, const std::string& target = "target.png",
                   float x = 600, float y = 100) {
        // The scene keeps the tool alive, so the returned pointer holds until the tool is taken
        // out of the scene. The default place (600, 100) keeps its 60 x 60 picture clear of the
        // bones, the nearest of which ends at x 540 and starts at y 460.
        Tool* tool = Tool::create(tempDir() + "/normal.png", "", tempDir() + "/use.png");
        tool->setPosition(Vec2(x, y));
        scene()->addChild(tool);
        tool->setDefaultState(manager->addDefaultEffect("Default_1"));
        tool->setAfterState(manager->addAfterEffect("After_3"));
        tool->setLogicCode(manager->addLogic(name));
        ToolBean bean;
        // Tools given the same bone name work on the same bone of this one model, which is how
        // several tests get two logics onto a shared canvas.
        bean.node = model;
        bean.boneName = bone;
        bean.brushPath = "brush.png";
        bean.targetPath = target;
        bean.particle = "";
        tool->setLogicData(bean);
        manager->registerTool(tool);
        return tool;
    }
    // Gives null when the tool's logic is of another type. The tests use the result directly, so T
    // must match the name passed to makeTool.
    template <class T> T* logicOf(Tool* tool) { return dynamic_cast<T*>(tool->getLogic()); }

    // Records the logic events of these names as "event:name".
    void listen(std::initializer_list<const char*> names) {
        // The listened events must carry a LogicData as user data, since the callback casts
        // without a check. It copies the name out at once, so nothing points at the data after the
        // dispatch. "logic_done" from a tool on "cheek" is recorded as "logic_done:cheek".
        for (const char* name : names) {
            std::string event = name;
            // The event name is captured by value because the callback outlives this loop pass.
            auto* listener = EventListenerCustom::create(event, [this, event](EventCustom* e) {
                events.push_back(event + ":" + static_cast<LogicData*>(e->getUserData())->name);
            });
            Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
            listeners.push_back(listener);
        }
    }
    // Counts in frames of a sixtieth of a second, rounded to the nearest: 0.05 s is 3 frames, 0.11
    // s is 6.6 and so 7. Timers and actions advance only through these frames, so touches sent
    // without a wait between them happen at the same moment.
    void wait(float seconds) {
        for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5f); i < n; ++i)
            drawFrame();
    }
    // A stroke of `moves` equal steps from a to b.
    static void stroke(OperateLogic* logic, const Vec2& a, const Vec2& b, int moves) {
        // There is no touchEnd here; a caller that wants the release sends it. With zero moves
        // only the touch-down is sent.
        logic->touchDown(a);
        Vec2 previous = a;
        for (int i = 1; i <= moves; ++i) {
            // Computed from the start point rather than from the previous step, so rounding does
            // not build up and the last move ends on b.
            Vec2 next = a + (b - a) * (static_cast<float>(i) / moves);
            logic->touchMove(previous, next);
            previous = next;
        }
    }
    // A tap of touch `id` at `location` (view point `view`), sent straight to the event dispatcher.
    static void tapThroughDispatcher(int id, const Vec2& location, const Vec2& view) {
        // Unlike the direct calls on a logic, this reaches whatever listens for touches. Both
        // events carry the same Touch object, so a listener that claims it at the start gets its
        // end as well. Location counts y from the bottom and view from the top: 680 and 280 add up
        // to the 960 of the screen height.
        auto* dispatcher = Director::getInstance()->getEventDispatcher();
        Touch* touch = Touch::create(id, location, view);
        std::vector<Touch*> touches = {touch};
        EventTouch began;
        began.setTouches(touches);
        began.setEventCode(EventTouch::EventCode::Began);
        dispatcher->dispatchEvent(&began);
        EventTouch ended;
        ended.setTouches(touches);
        ended.setEventCode(EventTouch::EventCode::Ended);
        dispatcher->dispatchEvent(&ended);
    }
    // Compares the whole "event:name" text, so the same event for another bone is not counted.
    int count(const std::string& event) const {
        int n = 0;
        for (const auto& e : events)
            n += e == event;
        return n;
    }
    // The bubble belongs to the scene, as foam would; a logic learns of it only when the test
    // hands it over with addNode.
    Sprite* bubbleAt(const Vec2& position) {
        Sprite* bubble = Sprite::create("bubble.png");
        bubble->setPosition(position);
        scene()->addChild(bubble);
        return bubble;
    }

    // Held by the scene, not by this pointer.
    Armature* model = nullptr;
    ToolManager* manager = nullptr;
    // In the order of dispatch, so comparing the whole list also checks the sequence.
    std::vector<std::string> events;
    // Kept only so that TearDown can remove them.
    std::vector<EventListener*> listeners;
};

// The catalogue size is checked first, so a logic lost from the list cannot shorten the loop
// unnoticed. The tools stay registered from one pass to the next, so later logics meet a cheek
// bone that earlier ones have already worked on.
TEST_F(LogicsTest, EveryLogicIsRegisteredAndSurvivesAStrokeOnTheModel) {
    ASSERT_EQ(kLogicNames.size(), 43u) << "24 logics and 19 make-up logics";
    int registered = 0;
    // The two base types are not in the catalogue list, so they are counted apart: 2 + 43 = 45
    // registrations expected at the end.
    for (const char* base : {"Effect", "OperateLogic"})
        registered += RuntimeFactory::getInstance()->getRuntimeByName(base) != nullptr;
    for (const std::string& name : kLogicNames) {
        SCOPED_TRACE(name);
        Tool* tool = makeTool(name, "cheek");
        OperateLogic* logic = tool->getLogic();
        ASSERT_NE(logic, nullptr);
        registered += RuntimeFactory::getInstance()->getRuntimeByName(name) != nullptr;
        // Runs inside the cheek's rectangle, [300, 340] x [460, 500], so logics that test for a
        // hit have something to work on.
        stroke(logic, Vec2(310, 470), Vec2(330, 490), 6);
        logic->touchEnd(Vec2(330, 490));
        logic->touchClick(Vec2(330, 490));
        // Lets delayed work from the release and the click run before the results are cleared; the
        // second wait does the same for the clearing itself.
        wait(0.5f);
        logic->clearResults();
        wait(0.5f);
    }
    EXPECT_EQ(registered, 2 + static_cast<int>(kLogicNames.size()));
    EXPECT_FALSE(logs().contains("Assert failed"));
}

// Follows one canvas through its life: made by Logic_1's touch-down, painted by its move, shared
// with Logic_9 and wiped by that tool's release.
TEST_F(LogicsTest, PaintingMakesTheCanvasAtTheFirstTouchAndPaintsFromTheFirstMove) {
    Tool* tool = makeTool("Logic_1", "cheek");
    auto* logic = logicOf<Logic_1>(tool);
    EXPECT_EQ(logic->getCanvas(), nullptr);
    logic->touchDown(Vec2(310, 480));
    SmearBone* canvas = logic->getCanvas();
    ASSERT_NE(canvas, nullptr);
    // The canvas replaces the skin as the bone's display, and that is where a later tool finds it.
    EXPECT_EQ(model->getBone("cheek")->getDisplayRenderNode(), canvas);
    EXPECT_TRUE(logic->getLogicResults().empty()); // not a result at the touch that made it
    // The stroke runs level through the middle of the bone: world (320, 480) is pixel (20, 20) of
    // the 40 x 40 canvas.
    logic->touchMove(Vec2(305, 480), Vec2(335, 480));
    {
        Readback px(canvas);
        EXPECT_TRUE(enginetest::colorNear(px.pixel(20, 20), kGreen));
        EXPECT_EQ(px.painted(0, 30, 40, 40), 0); // far from the stroke
    }
    // A second tool on the same bone shares the canvas.
    Tool* second = makeTool("Logic_9", "cheek");
    logicOf<Logic_9>(second)->touchDown(Vec2(310, 480));
    EXPECT_EQ(logicOf<Logic_9>(second)->getCanvas(), canvas);
    // Logic_9's release fades the stroke out and leaves an empty canvas at full opacity.
    logicOf<Logic_9>(second)->touchEnd(Vec2(310, 480));
    // 27 frames, enough for the fade to end. The opacity check below matters because a canvas left
    // faded out would hide the next strokes.
    wait(0.45f);
    Readback px(canvas);
    EXPECT_EQ(px.painted(0, 0, 40, 40), 0);
    EXPECT_EQ(canvas->getSprite()->getOpacity(), 255);
}

TEST_F(LogicsTest, SlowEraseDeepensWhileTheFingerRestsAndPostsItsPhases) {
    listen({"logic_begin", "logic_done"});
    Tool* tool = makeTool("Logic_2", "cheek");
    auto* logic = logicOf<Logic_2>(tool);
    // Logic_2 has its canvas before the first touch, unlike Logic_1, because an eraser needs a
    // filled picture to take away from.
    SmearBone* canvas = logic->getCanvas();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(Readback(canvas).pixel(20, 20).a, 255); // filled at refresh
    logic->touchDown(Vec2(320, 480));
    wait(0.3f); // no move yet: nothing erased
    EXPECT_EQ(Readback(canvas).pixel(20, 20).a, 255);
    logic->touchMove(Vec2(315, 480), Vec2(325, 480));
    // Four frames after the move some alpha is already gone. Only the direction is compared, 255
    // above once above later, so the test does not depend on the amount taken per tick.
    wait(0.06f);
    const int once = Readback(canvas).pixel(20, 20).a;
    wait(1.0f);
    const int later = Readback(canvas).pixel(20, 20).a;
    EXPECT_LT(once, 255);
    EXPECT_LT(later, once);
    logic->touchEnd(Vec2(325, 480));
    wait(0.5f);
    // No frame passes between reading later and the release, so an equal value half a second on
    // means the tick took nothing more.
    EXPECT_EQ(Readback(canvas).pixel(20, 20).a, later); // the tick stopped at release
    EXPECT_EQ(events, (std::vector<std::string>{"logic_begin:cheek", "logic_done:cheek"}));

    // Without a canvas the phases are still posted.
    events.clear();
    // Neither the bone nor the picture exists. The name in the events therefore comes from the
    // tool's data and not from a bone that was found.
    Tool* none = makeTool("Logic_2", "no_such_bone", "missing.png");
    logicOf<Logic_2>(none)->touchDown(Vec2(0, 0));
    logicOf<Logic_2>(none)->touchEnd(Vec2(0, 0));
    EXPECT_EQ(events, (std::vector<std::string>{"logic_begin:no_such_bone", "logic_done:no_such_bone"}));
}

TEST_F(LogicsTest, FoamOnlyOverOpaquePixelsAtMostOneBubblePerFiftiethOfASecond) {
    Tool* tool = makeTool("Logic_3", "cheek", "bubble.png");
    auto* foam = logicOf<Logic_3>(tool);
    EXPECT_TRUE(foam->isInRect(Vec2(320, 480)));
    EXPECT_FALSE(foam->isInRect(Vec2(320, 460))); // the lower edge maps past the picture
    foam->touchDown(Vec2(320, 480));
    // No frame runs between these five moves, so the first makes a bubble and the other four meet
    // the closed gate.
    for (int i = 0; i < 5; ++i)
        foam->touchMove(Vec2(320, 480), Vec2(321, 480));
    EXPECT_EQ(foam->getLogicResults().size(), 1u);
    // Three frames, well past the 0.02 s gate.
    wait(0.05f);
    foam->touchMove(Vec2(320, 480), Vec2(321, 480));
    EXPECT_EQ(foam->getLogicResults().size(), 2u);

    Tool* clear = makeTool("Logic_3", "clear", "bubble.png");
    auto* none = logicOf<Logic_3>(clear);
    none->touchDown(Vec2(120, 480));
    // The wait after each move keeps the gate open, so the missing bubbles can only be due to the
    // transparent picture.
    for (int i = 0; i < 5; ++i) {
        none->touchMove(Vec2(120, 480), Vec2(121, 480));
        wait(0.05f);
    }
    EXPECT_TRUE(none->getLogicResults().empty());
}

TEST_F(LogicsTest, UnpacedFoamStopsAt151AndStartsAgainAfterClearing) {
    // A fixed seed makes draws from the drand48 family repeat from run to run.
    srand48(7);
    Tool* tool = makeTool("Logic_1_ext", "cheek", "bubble.png");
    auto* foam = logicOf<Logic_1_ext>(tool);
    foam->touchDown(Vec2(320, 480));
    // No frames pass here, so all 200 moves come at one moment; 151 make a bubble and the last 49
    // are refused.
    for (int i = 0; i < 200; ++i)
        foam->touchMove(Vec2(320, 480), Vec2(320, 481));
    EXPECT_EQ(foam->getLogicResults().size(), 151u);
    foam->clearResults();
    EXPECT_TRUE(foam->getLogicResults().empty());
    // Clearing empties the list at once and makes room again, with no wait and no new touch-down.
    foam->touchMove(Vec2(320, 480), Vec2(320, 481));
    EXPECT_EQ(foam->getLogicResults().size(), 1u);

    // MyLogic_1: the 200th bubble at once, then one per 0.02 s.
    Tool* paced = makeTool("MyLogic_1", "cheek", "bubble.png");
    auto* myFoam = logicOf<MyLogic_1>(paced);
    // 205 moves at one moment give 201 bubbles: 200 freely, one more through the gate, and four
    // refused until time passes.
    for (int i = 0; i < 205; ++i)
        myFoam->touchMove(Vec2(320, 480), Vec2(320, 481));
    EXPECT_EQ(myFoam->getLogicResults().size(), 201u);
    wait(0.05f);
    myFoam->touchMove(Vec2(320, 480), Vec2(320, 481));
    EXPECT_EQ(myFoam->getLogicResults().size(), 202u);
}

// Both halves hand over bubbles made elsewhere and hold the finger still, so the washing is driven
// by the repeating tick and not by moves.
TEST_F(LogicsTest, SpraysWashHandedBubblesAwayTenPerTick) {
    Tool* tool = makeTool("Logic_2_ext", "cheek");
    auto* spray = logicOf<Logic_2_ext>(tool);
    Vector<Node*> bubbles;
    for (int i = 0; i < 25; ++i)
        bubbles.pushBack(bubbleAt(Vec2(200, 300)));
    spray->addNode(bubbles);
    spray->addNode(bubbles); // handed twice, added once
    EXPECT_EQ(spray->getLogicResults().size(), 25u);
    spray->touchDown(Vec2(200, 300));
    // Seven frames, about 0.117 s, go just past the first tick. The following waits of six frames
    // each hold one more tick, so the count goes 25, 15, 5, 0, the last tick taking the five that
    // are left.
    wait(0.11f);
    EXPECT_EQ(spray->getLogicResults().size(), 15u);
    wait(0.1f);
    EXPECT_EQ(spray->getLogicResults().size(), 5u);
    wait(0.1f);
    EXPECT_EQ(spray->getLogicResults().size(), 0u);
    spray->touchEnd(Vec2(200, 300));

    // The vertical band: only bubbles under the finger, at most 40 a tick.
    Tool* shower = makeTool("Logic_VerticallyErase", "cheek");
    auto* band = logicOf<Logic_VerticallyErase>(shower);
    Vector<Node*> more;
    for (int i = 0; i < 45; ++i)
        more.pushBack(bubbleAt(Vec2(400, 250)));
    // The finger at x 400 covers 390 to 410, while this bubble spans 445 to 455.
    Node* aside = bubbleAt(Vec2(450, 250)); // the use sprite is 20 wide: outside the band
    more.pushBack(aside);
    band->addNode(more);
    band->touchDown(Vec2(400, 300));
    // The first tick takes 40 of the 45 bubbles in the band and leaves 5 plus the one aside, so 6.
    // The second takes those 5 and only the one aside remains.
    wait(0.31f);
    EXPECT_EQ(band->getLogicResults().size(), 6u);
    wait(0.3f);
    EXPECT_EQ(band->getLogicResults().size(), 1u);
    EXPECT_EQ(band->getLogicResults().at(0), aside);
    band->touchEnd(Vec2(400, 300));
}

TEST_F(LogicsTest, WipeLineSamplesOfTheMakeUpWiper) {
    Tool* tool = makeTool("MyLogic_2", "cheek");
    auto* wiper = logicOf<MyLogic_2>(tool);
    // Each probe is a fresh node one unit in size, so a hit means that a sample of the line falls
    // into that very unit. The finger stays at (100, 300) throughout.
    auto probe = [&](const Vec2& at) {
        Node* dot = Node::create();
        dot->setContentSize(Size(1, 1));
        dot->setPosition(at);
        scene()->addChild(dot);
        return wiper->isCrossRect(dot, Vec2(100, 300));
    };
    EXPECT_TRUE(probe(Vec2(2, 202)));        // the first sample
    EXPECT_TRUE(probe(Vec2(99.5f, 299.5f))); // the last one, the finger itself
    // The samples for this finger lie on the diagonal y = x + 200. (2, 205) is 3 above it, while
    // (0, 200) is on it but short of the first sample.
    EXPECT_FALSE(probe(Vec2(2, 205)));
    EXPECT_FALSE(probe(Vec2(0, 200))); // before the first sample

    Vector<Node*> handed;
    handed.pushBack(bubbleAt(Vec2(50, 250)));
    wiper->addNode(handed);
    // This addNode takes the nodes out of the caller's vector, so the caller must not count on its
    // contents afterwards.
    EXPECT_TRUE(handed.empty());
    EXPECT_EQ(wiper->getLogicResults().size(), 1u);
}

TEST_F(LogicsTest, RegionsAreFoundInNameOrderAndRevealedOnce) {
    listen({"logic_done"});
    // "spot" is no bone by itself; it selects the two bones whose names contain it, spot_1 and
    // spot_2.
    Tool* tool = makeTool("Logic_5", "spot");
    auto* reveal = logicOf<Logic_5>(tool);
    EXPECT_EQ(reveal->getRects().size(), 2u);
    // Both spots cover the same rectangle, so the point hits both and the name order decides. A
    // point outside them gives the text "no_rect", not an empty name.
    EXPECT_EQ(reveal->isInRect(Vec2(520, 480)), "spot_1");
    EXPECT_EQ(reveal->isInRect(Vec2(10, 10)), "no_rect");
    model->getBone("spot_1")->getDisplayRenderNode()->setOpacity(0);
    // The first move reveals spot_1, the second passes on to spot_2 in the same place, and the
    // third finds both done and posts nothing.
    reveal->touchMove(Vec2(520, 480), Vec2(521, 480));
    reveal->touchMove(Vec2(520, 480), Vec2(521, 480));
    reveal->touchMove(Vec2(520, 480), Vec2(521, 480));
    EXPECT_EQ(model->getBone("spot_1")->getDisplayRenderNode()->getOpacity(), 255);
    EXPECT_EQ(events, (std::vector<std::string>{"logic_done:spot_1", "logic_done:spot_2"}));
}

// One step takes 51 off the opacity, a fifth of 255, so it goes 204, 153, 102, 51, 0 and a full
// fade posts five events.
TEST_F(LogicsTest, StepFadersActOnEveryNthMoveAndStopAtZero) {
    listen({"logic_done"});
    // The value every is the number of moves that make one step. The third case touches (250,
    // 450), outside the drawn cheek, to show that MyLogic_e8 works on a region larger than the
    // picture.
    struct Case {
        const char* logic;
        const char* bone;
        Vec2 point;
        int every;
    };
    for (const Case& c :
         {Case{"Logic_8", "cheek", Vec2(320, 480), 42}, Case{"MyLogic_e8", "cheek", Vec2(320, 480), 17},
          Case{"MyLogic_e8", "cheek", Vec2(250, 450), 17}}) {
        SCOPED_TRACE(std::string(c.logic) + " at " + std::to_string(c.point.x));
        events.clear();
        Node* display = model->getBone("cheek")->getDisplayRenderNode();
        // The case before left the same display at 0. The new tool made below also brings a move
        // counter that starts afresh.
        display->setOpacity(255);
        Tool* tool = makeTool(c.logic, c.bone);
        OperateLogic* logic = tool->getLogic();
        // One move short of a step: 41 for Logic_8, 16 for MyLogic_e8.
        for (int i = 1; i < c.every; ++i)
            logic->touchMove(c.point, c.point);
        EXPECT_EQ(display->getOpacity(), 255);
        logic->touchMove(c.point, c.point);
        EXPECT_EQ(display->getOpacity(), 204);
        // Enough moves for ten further steps where only four are left, so the surplus shows that
        // zero is the end and posts no more events.
        for (int i = 0; i < c.every * 10; ++i)
            logic->touchMove(c.point, c.point);
        EXPECT_EQ(display->getOpacity(), 0);
        EXPECT_EQ(count("logic_done:cheek"), 5);
    }
    // The grown regions leave out "h_eyebrow".
    Tool* tool = makeTool("MyLogic_e8", "brow");
    // "h_eyebrow" also contains "brow" and lies in the same place, so without the exclusion it
    // would be picked up along with it.
    EXPECT_EQ(logicOf<MyLogic_e8>(tool)->getRects().count("h_eyebrow"), 0u);
    EXPECT_EQ(logicOf<MyLogic_e8>(tool)->getRects().count("brow"), 1u);
}

TEST_F(LogicsTest, RubbingDistanceFadesTheBone) {
    listen({"logic_move"});
    Tool* tool = makeTool("Logic_CalcDistance", "cheek");
    auto* rub = logicOf<Logic_CalcDistance>(tool);
    EXPECT_EQ(rub->getMonitorDistance(), 5000);
    Node* display = model->getBone("cheek")->getDisplayRenderNode();
    // 125 moves of 20 make 2500, half of the 5000 that fade the bone completely; half of 255 is
    // 127.5, cut to 127.
    for (int i = 0; i < 125; ++i)
        rub->touchMove(Vec2(310, 480), Vec2(330, 480)); // 20 each
    EXPECT_EQ(rub->getDistanceSum(), 2500);
    EXPECT_EQ(display->getOpacity(), 127);
    for (int i = 0; i < 125; ++i)
        rub->touchMove(Vec2(310, 480), Vec2(330, 480));
    EXPECT_EQ(display->getOpacity(), 0);
    EXPECT_TRUE(rub->isLogicDone());
    // 250 moves were made but only 249 reported: the one that reaches 5000 finishes the work and
    // posts no logic_move.
    EXPECT_EQ(count("logic_move:cheek"), 249);
    // Sub-pixel moves never add up.
    for (int i = 0; i < 100; ++i)
        rub->touchMove(Vec2(310, 480), Vec2(310.5f, 480));
    EXPECT_EQ(rub->getDistanceSum(), 5000);
}

TEST_F(LogicsTest, PhaseReporterPostsOneEventPerPhase) {
    listen({"logic_begin", "logic_move", "logic_done", "logic_click"});
    Tool* tool = makeTool("Logic_7", "cheek");
    OperateLogic* logic = tool->getLogic();
    // A click stands alone: it brings neither a begin nor a done event with it.
    logic->touchClick(Vec2(1, 1));
    EXPECT_EQ(events, (std::vector<std::string>{"logic_click:cheek"}));
    events.clear();
    stroke(logic, Vec2(1, 1), Vec2(5, 5), 2);
    logic->touchEnd(Vec2(5, 5));
    EXPECT_EQ(events, (std::vector<std::string>{"logic_begin:cheek", "logic_move:cheek", "logic_move:cheek",
                                                "logic_done:cheek"}));
}

// Three moments are kept apart: a nail counts as done when its treatment starts, the event follows
// when it ends, and the frame tick runs only in between.
TEST_F(LogicsTest, TheClipperTreatsANailOnceAndPostsAtTheEnd) {
    listen({"logic_done"});
    Tool* tool = makeTool("Logic_ClipNail", "");
    auto* clipper = logicOf<Logic_ClipNail>(tool);
    Node* nail = Node::create();
    nail->setContentSize(Size(40, 60));
    nail->setPosition(Vec2(200, 200)); // centre (220, 230)
    scene()->addChild(nail);
    clipper->addNailNodes(nail);
    // Handing over the same nail again adds nothing.
    clipper->addNailNodes(nail);
    EXPECT_EQ(clipper->getNails().size(), 1u);
    clipper->touchDown(Vec2(0, 0));
    // The reach is measured from the nail's centre and must be under 30: from x 220, 250 is
    // exactly 30 and misses, 249 is 29 and hits.
    clipper->touchMove(Vec2(0, 0), Vec2(250, 230)); // 30 away: not yet
    EXPECT_FALSE(clipper->isNailDone(nail));
    clipper->touchMove(Vec2(0, 0), Vec2(249, 230)); // 29 away
    EXPECT_TRUE(clipper->isNailDone(nail));
    // A second pass while the treatment runs starts nothing more.
    clipper->touchMove(Vec2(0, 0), Vec2(249, 230));
    wait(0.5f);
    const int frames = clipper->getClipFrame();
    EXPECT_GE(frames, 2);
    EXPECT_TRUE(events.empty());
    // 1.6 s after the hit the single event is out; the further second below shows that the
    // repeated pass did not queue a second one.
    wait(1.1f);
    EXPECT_EQ(events.size(), 1u);
    wait(1.0f);
    EXPECT_EQ(events.size(), 1u);
    // At two or more frames in half a second, a tick still running would have added about eight in
    // the 2.1 s since frames was read.
    EXPECT_LE(clipper->getClipFrame(), frames + 6); // the frame tick stopped with the treatment

    // The buffer keeps its own record and posts at the start.
    events.clear();
    Tool* buffer = makeTool("Logic_BuffingNail", "");
    auto* buff = logicOf<Logic_BuffingNail>(buffer);
    // The nail the clipper has already finished, which the buffer still accepts.
    buff->addNailNodes(nail);
    buff->touchMove(Vec2(0, 0), Vec2(220, 230));
    EXPECT_EQ(events.size(), 1u);
    EXPECT_FALSE(buffer->isVisible());
    // The tool hides during the treatment and comes back after 1.8 s, just inside this wait.
    wait(1.9f);
    EXPECT_TRUE(buffer->isVisible());
}

// Starts one piece of delayed or repeating work per tool, then takes the scene away before any of
// it has finished. There is nothing to compare at the end: the test passes if the frames
// afterwards run through.
TEST_F(LogicsTest, PendingTreatmentsAndTicksDieWithTheirScene) {
    Tool* clip = makeTool("Logic_ClipNail", "");
    Node* nail = Node::create();
    nail->setContentSize(Size(40, 60));
    scene()->addChild(nail);
    logicOf<Logic_ClipNail>(clip)->addNailNodes(nail);
    // The nail stands at the origin, so its centre is (20, 30) and the move hits it exactly.
    logicOf<Logic_ClipNail>(clip)->touchMove(Vec2(0, 0), Vec2(20, 30));
    Tool* erase = makeTool("Logic_2", "cheek");
    erase->getLogic()->touchDown(Vec2(320, 480));
    // No release follows, so the erase tick is still running when the scene goes.
    erase->getLogic()->touchMove(Vec2(315, 480), Vec2(325, 480));
    Tool* wipe = makeTool("Logic_9", "cheek");
    wipe->getLogic()->touchDown(Vec2(320, 480));
    wipe->getLogic()->touchEnd(Vec2(320, 480));
    Tool* foam = makeTool("Logic_3", "cheek", "bubble.png"); // its one-shot gate opener is pending
    foam->getLogic()->touchDown(Vec2(320, 480));
    foam->getLogic()->touchMove(Vec2(320, 480), Vec2(321, 480));
    Tool* spray = makeTool("Logic_2_ext", "cheek"); // its bubble check repeats while held
    Vector<Node*> bubbles;
    bubbles.pushBack(bubbleAt(Vec2(50, 50)));
    logicOf<Logic_2_ext>(spray)->addNode(bubbles);
    // Held far from the bubble at (50, 50), so the check keeps repeating.
    spray->getLogic()->touchDown(Vec2(400, 400));
    Tool* buffer = makeTool("Logic_BuffingNail", ""); // its 1.8 s return is pending
    logicOf<Logic_BuffingNail>(buffer)->addNailNodes(nail);
    buffer->getLogic()->touchMove(Vec2(0, 0), Vec2(20, 30));
    // The scene goes away mid-stroke, mid-treatment and mid-wipe.
    manager->clear(true);
    Director::getInstance()->replaceScene(Scene::create());
    // The frames carry out the scene change and then outlast the longest pending delay, the
    // buffer's 1.8 s.
    wait(2.0f);
    SUCCEED();
}

TEST_F(LogicsTest, RemoverResolvesGroupsAtEveryTouchDown) {
    // The remover gathers canvases that already exist, so three Logic_1 tools first make one on
    // each bone by touching down.
    for (const char* bone : {"cheek", "spot_1", "brow"})
        makeTool("Logic_1", bone)->getLogic()->touchDown(Vec2(0, 0));
    Tool* tool = makeTool("Logic_11_Remover", "");
    auto* remover = logicOf<Logic_11_Remover>(tool);
    // The getter gives a reference to the logic's own list, so this assignment sets what the next
    // touch-down resolves. Braces mark a group of bones.
    remover->getPendingBones() = {"{cheek,spot_1}", "brow"};
    remover->touchDown(Vec2(0, 0));
    ASSERT_EQ(remover->getCanvases().size(), 3u);
    // The plain name comes first although it was listed second; the members of the group follow in
    // their written order.
    EXPECT_EQ(remover->getCanvases().at(0), model->getBone("brow")->getDisplayRenderNode());
    EXPECT_EQ(remover->getCanvases().at(1), model->getBone("cheek")->getDisplayRenderNode());
    EXPECT_EQ(remover->getCanvases().at(2), model->getBone("spot_1")->getDisplayRenderNode());
    // The plain name is used up once its canvas is found, while the group stays listed and is
    // resolved again at the next touch-down.
    EXPECT_EQ(remover->getPendingBones(), (std::vector<std::string>{"{cheek,spot_1}"}));
    EXPECT_EQ(remover->getPaintType(), SmearNode::ERASE);
    remover->setPaintType(SmearNode::PAINT);
    // The new paint type reaches the canvases with this touch-down.
    remover->touchDown(Vec2(0, 0));
    for (SmearBone* canvas : remover->getCanvases())
        EXPECT_EQ(canvas->getPaintType(), 0);
}

TEST_F(LogicsTest, IndexPaintersChooseTheirPictures) {
    // The target is a folder name here, not a picture. Index 1 is chosen at the start, and the
    // path is built whether or not the file exists.
    Tool* lip = makeTool("Logic_12", "cheek", "lip");
    EXPECT_EQ(logicOf<Logic_12>(lip)->getTargetPath(), "makeup/lip/1.png");
    logicOf<Logic_12>(lip)->updateIndex(3);
    EXPECT_EQ(logicOf<Logic_12>(lip)->getTargetPath(), "makeup/lip/3.png");

    Tool* lash = makeTool("Logic_10_Type", "spot_1", "eyelash");
    auto* typed = logicOf<Logic_10_Type>(lash);
    EXPECT_EQ(typed->getTargetPath(), "makeup/eyelash/1/1.png");
    // setType alone leaves the path as it was; the type is used when the next updateIndex builds
    // it, here type 3 with index 2.
    typed->setType(3);
    EXPECT_EQ(typed->getTargetPath(), "makeup/eyelash/1/1.png");
    typed->updateIndex(2);
    EXPECT_EQ(typed->getTargetPath(), "makeup/eyelash/3/2.png");

    // The given target plays no part in this path: updateIndex builds it in a fixed folder.
    Tool* cake = makeTool("MyLogic_6", "brow", "anything");
    logicOf<MyLogic_6>(cake)->updateIndex(3);
    EXPECT_EQ(logicOf<MyLogic_6>(cake)->getTargetPath(), "content/cake/cream/3.png");

    // The long form of MyLogic_4 retargets its canvas at once, MyLogic_4_s only in its int form.
    writeImage("makeup/lip/1.png", 40, 40, kRed);
    writeImage("makeup/lip/4.png", 40, 40, Color4B(0, 0, 255, 255));
    TextureCache* cache = Director::getInstance()->getTextureCache();
    // The cache gives the same texture for the same path, so comparing pointers below shows which
    // picture a canvas is set to paint.
    Texture2D* first = cache->addImage("makeup/lip/1.png");
    Texture2D* fourth = cache->addImage("makeup/lip/4.png");
    Tool* now = makeTool("MyLogic_4", "clear", "lip");
    SmearBone* nowCanvas = logicOf<MyLogic_4>(now)->getCanvas();
    ASSERT_NE(nowCanvas, nullptr);
    EXPECT_EQ(nowCanvas->getTarget()->getTexture(), first);
    // The L suffix matters: it selects the long overload, which in these classes behaves
    // differently from the int one.
    logicOf<MyLogic_4>(now)->updateIndex(4L);
    EXPECT_EQ(nowCanvas->getTarget()->getTexture(), fourth);

    Tool* later = makeTool("MyLogic_4_s", "eye_l", "lip");
    drawFrame(); // the new canvas follows its bone from the next update on
    auto* s = logicOf<MyLogic_4_s>(later);
    ASSERT_NE(s->getCanvas(), nullptr);
    s->updateIndex(4L);
    EXPECT_EQ(s->getTargetPath(), "makeup/lip/4.png");
    EXPECT_EQ(s->getCanvas()->getTarget()->getTexture(), first); // until the next touch-down
    // Touch-down brings the canvas in line with the path chosen earlier, so the stroke that
    // follows paints blue.
    s->touchDown(Vec2(320, 680));
    EXPECT_EQ(s->getCanvas()->getTarget()->getTexture(), fourth);
    s->touchMove(Vec2(310, 680), Vec2(330, 680));
    EXPECT_TRUE(enginetest::colorNear(Readback(s->getCanvas()).pixel(20, 20), Color4B(0, 0, 255, 255)));

    Tool* alpha = makeTool("MyLogic_4_s_alpha", "eye_r", "lip");
    logicOf<MyLogic_4_s_alpha>(alpha)->updateIndex(4);
    EXPECT_EQ(logicOf<MyLogic_4_s_alpha>(alpha)->getCanvas()->getTarget()->getTexture(), fourth);
}

TEST_F(LogicsTest, BlinkPainterPaintsTwoBonesAndRetargetsBoth) {
    // Only the pictures with index 1 are written; for index 2 the test looks at the paths alone.
    writeImage("makeup/x/1.png", 40, 40, kGreen);
    writeImage("makeup/y/1.png", 40, 40, kGreen);
    // Two braced lists matched by position: eye_l gets the pictures of folder x, eye_r those of
    // folder y.
    Tool* tool = makeTool("Logic_Blink_Eye", "{eye_l,eye_r}", "{x,y}");
    auto* blink = logicOf<Logic_Blink_Eye>(tool);
    ASSERT_NE(blink->getFirstCanvas(), nullptr);
    ASSERT_NE(blink->getSecondCanvas(), nullptr);
    EXPECT_EQ(blink->getFirstTarget(), "makeup/x/1.png");
    blink->updateIndex(2);
    EXPECT_EQ(blink->getFirstTarget(), "makeup/x/2.png");
    EXPECT_EQ(blink->getSecondTarget(), "makeup/y/2.png");
}

TEST_F(LogicsTest, EyeMaskLandsOnAnEyeAndComesOffWithATap) {
    listen({"logic_done"});
    model->getBone("eye_l")->getDisplayRenderNode()->setOpacity(0); // no mask on the eyes yet
    model->getBone("eye_r")->getDisplayRenderNode()->setOpacity(0);
    Tool* tool = makeTool("LogicEyeMask_1", "{eye_l,eye_r}");
    auto* mask = logicOf<LogicEyeMask_1>(tool);
    // The eye names, rectangles and covering tools are static, shared by all logics of this class,
    // and the names are already set once the tool has its data.
    EXPECT_EQ(LogicEyeMask_1::_leftBoneName, "eye_l");
    EXPECT_EQ(mask->isInRect(Vec2(320, 680)), "eye_l");
    tool->setName("LeftEyeMask");
    // Shows the picture in the hand first, so that its change to 0 proves the mask moved from the
    // tool to the face.
    tool->getUseSprite()->setOpacity(255);
    mask->touchMove(Vec2(320, 680), Vec2(321, 680));
    auto* skin = static_cast<Sprite*>(model->getBone("eye_l")->getDisplayRenderNode());
    EXPECT_EQ(skin->getOpacity(), 255);
    // The skin takes over the tool's name, which records on the face which mask is lying there.
    EXPECT_EQ(skin->getName(), "LeftEyeMask");
    EXPECT_EQ(tool->getUseSprite()->getOpacity(), 0);
    EXPECT_EQ(LogicEyeMask_1::_leftTool, tool);
    mask->touchMove(Vec2(320, 680), Vec2(321, 680)); // already dropped: nothing more
    EXPECT_EQ(events, (std::vector<std::string>{"logic_done:eye_l"}));

    // A tap on the eye posts the click; the covering tool's logic takes the mask off.
    tapThroughDispatcher(3, Vec2(320, 680), Vec2(320, 280));
    EXPECT_EQ(skin->getOpacity(), 0);
    EXPECT_EQ(tool->getUseSprite()->getOpacity(), 255);
    // Only logic_done is recorded here, so taking the mask off posts one as well.
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(LogicsTest, ADestroyedEyeMaskLogicLeavesNoEyeNamesNorItsToolBehind) {
    model->getBone("eye_l")->getDisplayRenderNode()->setOpacity(0);
    Tool* tool = makeTool("LogicEyeMask_1", "{eye_l,eye_r}");
    tool->setName("LeftEyeMask");
    tool->getUseSprite()->setOpacity(255);
    // Drops the mask first, so the static tool pointer is set and there is something for the
    // destruction to clear.
    tool->getLogic()->touchMove(Vec2(320, 680), Vec2(321, 680));
    const ssize_t children = scene()->getChildrenCount();
    // The manager and the scene both let go of the tool, and the frame after that lets deferred
    // releases happen before the statics are looked at.
    manager->unregisterTool(tool);
    manager->clear(true);
    tool->removeFromParent();
    drawFrame();
    EXPECT_TRUE(LogicEyeMask_1::_leftBoneName.empty());
    EXPECT_EQ(LogicEyeMask_1::_leftTool, nullptr);
    EXPECT_LT(scene()->getChildrenCount(), children); // the tool went
    LogicData data;
    data.tool = tool;
    data.name = "eye_l";
    Director::getInstance()->getEventDispatcher()->dispatchCustomEvent("MaskClickListener", &data);
    SUCCEED();
}

TEST_F(LogicsTest, TwoWipesOfOneCanvasFadeItOnceAndTheNextWipeFadesAgain) {
    Tool* first = makeTool("Logic_1", "cheek");
    Tool* second = makeTool("Logic_1", "cheek"); // the same bone: the second tool shares the first's canvas
    first->getLogic()->touchDown(Vec2(320, 480));
    second->getLogic()->touchDown(Vec2(320, 480));
    auto* canvas = dynamic_cast<SmearBone*>(model->getBone("cheek")->getDisplayRenderNode());
    ASSERT_NE(canvas, nullptr);
    Sprite* sprite = canvas->getSprite();
    // Compared after the wipes, because a wipe must leave the canvas running or paused just as it
    // found it.
    const bool runningBefore = canvas->isRunning();
    // Leaving a page wipes both tools' results: one canvas, two wipes.
    first->getLogic()->clearResults();
    // Comes while the first wipe is still fading. It must neither start a second fade nor leave an
    // action behind on the sprite.
    second->getLogic()->clearResults();
    wait(0.5f);
    EXPECT_EQ(sprite->getOpacity(), 255);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0) << "no wipe is left waiting";
    EXPECT_EQ(canvas->isRunning(), runningBefore);
    // The next wipe fades over 0.3 s again: half-way the canvas is still fading.
    first->getLogic()->clearResults();
    // Half of 0.3 s puts a straight fade near 127; the bounds of 40 and 215 leave room for a few
    // frames either way.
    wait(0.15f);
    EXPECT_GT(sprite->getOpacity(), 40);
    EXPECT_LT(sprite->getOpacity(), 215);
    wait(0.3f);
    EXPECT_EQ(sprite->getOpacity(), 255);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0);
}

TEST_F(LogicsTest, ADestroyedEyeMaskLogicLeavesItsEyeAreasAndRectanglesForTheNextOne) {
    listen({"MaskClickListener"});
    Tool* tool = makeTool("LogicEyeMask_1", "{eye_l,eye_r}");
    // Copies, not references, so they still hold the old values after the logic is gone.
    const Rect left = LogicEyeMask_1::_leftBoundingBox, right = LogicEyeMask_1::_rightBoundingBox;
    // Without a real rectangle here, the comparisons after the destruction would also hold for
    // areas that had been reset to nothing.
    ASSERT_GT(left.size.width, 0);
    manager->unregisterTool(tool);
    manager->clear(true);
    tool->removeFromParent();
    drawFrame();
    EXPECT_TRUE(LogicEyeMask_1::_leftBoneName.empty());
    EXPECT_TRUE(LogicEyeMask_1::_rightBoneName.empty());
    EXPECT_EQ(LogicEyeMask_1::_leftBoundingBox, left);
    EXPECT_EQ(LogicEyeMask_1::_rightBoundingBox, right);
    // The first eye's area still answers a tap (with the names, now empty).
    tapThroughDispatcher(4, Vec2(320, 680), Vec2(320, 280));
    // Exactly one event with nothing after the colon: the area outlived its logic, but the eye
    // name did not.
    EXPECT_EQ(events, (std::vector<std::string>{"MaskClickListener:"}));
}

} // namespace
