// The nail salon played on the headless view: the whole hand, shapes and rings from the grid, the zoom into
// one nail, painting and removing polish, apply-to-all, the size slider, the lock kinds of the grid and the
// tools, the back key and the record written when the page is left.
#include "game/nail/NailTest.h"

#include "Component/controller/SceneEnter.h"
#include "data/CSVItem.h"
#include "nail/NailPaintLogics.h"

#include "engine/audio/AudioEngine.h"
#include "engine/scene/Label.h"
#include "engine/ui/Slider.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

namespace {

using nailtest::NailTest;

// Rows of a stroke over a designed nail (about 350 points tall), narrower than the brush's 60-point stamp.
constexpr float kRows = 32, kRemoverRows = 24;

// Each channel may differ by up to 39, which leaves room for blending and filtering: red from 193,
// green 35 to 113, blue 56 to 134. Alpha is not looked at.
bool polishRed(const engine::Color4B& c) {
    // Colour 1, #e84a5f.
    return std::abs(c.r - 0xe8) < 40 && std::abs(c.g - 0x4a) < 40 && std::abs(c.b - 0x5f) < 40;
}

class NailSceneTest : public NailTest {};

TEST_F(NailSceneTest, OpensOnTheWholeHandWithShapesInTheGridAndTheBarRenamed) {
    auto* audio = engine::AudioEngine::getInstance();
    // Forgets sounds played earlier, so the count of one at the end belongs to this opening alone.
    audio->clearRecords();
    ASSERT_NE(open(), nullptr);
    ASSERT_NE(hand(), nullptr);
    EXPECT_EQ(hand()->allFingers().size(), 5u);
    EXPECT_FLOAT_EQ(hand()->getScale(), 0.9f);
    EXPECT_NE(barButton("btn_map"), nullptr);
    ASSERT_NE(barButton("btn_apply_all"), nullptr);
    EXPECT_FALSE(barButton("btn_apply_all")->isVisible());
    ASSERT_NE(barButton("btn_done"), nullptr);
    EXPECT_FALSE(barButton("btn_done")->isVisible());
    EXPECT_NE(page()->getCurrencyLayer(), nullptr);
    EXPECT_TRUE(tab("btn_clippers")->isSelected());
    EXPECT_TRUE(page()->getGridView()->isVisible());
    EXPECT_EQ(adapter()->getType(), "nail");
    EXPECT_EQ(adapter()->getItems().size(), 4u) << "one cell per shape icon";
    EXPECT_FALSE(hand()->isEventEnable()) << "nails answer only once a shape or ring is chosen";
    EXPECT_EQ(audio->countRecords(engine::AudioOp::PlayMusic, "sounds/bg/happy.mp3"), 1u);
}

TEST_F(NailSceneTest, AGuideRouteRenamesTheMapButtonToItsWayBack) {
    struct Case {
        const char* what;
        bool match, map;
        const char* name;
    };
    const Case cases[] = {{"match route", true, false, "btn_back_guide_match"},
                          {"map route", false, true, "btn_back_guide_map"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The guide manager is a singleton; without a new instance the match flag of the first
        // case would still be set in the second.
        CommonGuideManager::destroyInstance();
        if (c.match) CommonGuideManager::getInstance()->setCommonGuideMatch(true);
        if (c.map) CommonGuideManager::getInstance()->setCommonGuideMap(true);
        ASSERT_NE(open(), nullptr);
        EXPECT_NE(barButton(c.name), nullptr);
        EXPECT_EQ(barButton("btn_map"), nullptr);
    }
}

TEST_F(NailSceneTest, AShapeGoesOnEveryNailAndTappingItAgainGoesBackToShapeOne) {
    // Id 5002 is shape 2. Owning it beforehand lets one tap put it on, with no price prompt in
    // between.
    own("5002");
    ASSERT_NE(open(), nullptr);
    chooseShape(2);
    for (NailItem* n : hand()->allFingers())
        EXPECT_EQ(n->getNailIndex(), 2);
    EXPECT_EQ(page()->getChosenMap().at("nail"), 2);
    EXPECT_TRUE(hand()->isEventEnable());
    // Earned coins reach the balance only after their animation, so the balance is read once that
    // has had time to finish. Either 2 or 3 coins is a valid reward.
    seconds(2.5);
    const int paid = Coin::getInstance()->getCoin();
    EXPECT_TRUE(paid == 2 || paid == 3) << paid;

    // A nail cannot be without a shape, so the second tap falls back to shape 1 and the map keeps
    // 1, where a ring taken off leaves 0.
    chooseShape(2);
    for (NailItem* n : hand()->allFingers())
        EXPECT_EQ(n->getNailIndex(), 1);
    EXPECT_EQ(page()->getChosenMap().at("nail"), 1);
    EXPECT_EQ(adapter()->getChooseIndex(), 0);
    chooseShape(1);
    seconds(2.5);
    EXPECT_EQ(Coin::getInstance()->getCoin(), paid) << "the first item of a type pays once a visit";
}

TEST_F(NailSceneTest, ARingIsWornAndTappingItAgainTakesItOff) {
    ASSERT_NE(open(), nullptr);
    tapTab("btn_rings");
    EXPECT_EQ(adapter()->getType(), "ring");
    EXPECT_EQ(page()->getTypeIndex(), 1);
    chooseShape(1);
    EXPECT_EQ(page()->getChosenMap().at("ring"), 1);
    chooseShape(1);
    // The entry stays in the map with the value 0 instead of being erased. That tells a ring taken
    // off from a ring never touched, which matters when the record is written on leaving.
    EXPECT_EQ(page()->getChosenMap().at("ring"), 0);
}

TEST_F(NailSceneTest, TappingANailZoomsItsCentreToTheMiddleOfTheScreenWithItsCounterRotation) {
    ASSERT_NE(open(), nullptr);
    chooseShape(1);
    // The hand's rotation for fingers 1 to 5 in turn, indexed below with finger - 1.
    const float rotations[] = {25, 7, -4, -16, -43};
    for (int finger = 1; finger <= 5; ++finger) {
        SCOPED_TRACE(finger);
        design(finger);
        ASSERT_TRUE(page()->isDesigning());
        EXPECT_EQ(page()->getCurrentNail(), nail(finger));
        EXPECT_FLOAT_EQ(hand()->getScale(), 6.0f);
        EXPECT_FLOAT_EQ(hand()->getRotation(), rotations[finger - 1]);
        // Measured in world coordinates after the zoom, so scale, rotation and position must all
        // agree for the centre to land within a point of (320, 630).
        const engine::Vec2 centre = bedCentre(nail(finger));
        EXPECT_NEAR(centre.x, 320, 1.0);
        EXPECT_NEAR(centre.y, 480 + 150, 1.0);
        press("btn_done_Single");
        // The way back is animated, and the next finger must start from the whole hand at scale
        // 0.9 with no rotation.
        seconds(1.2);
        EXPECT_FLOAT_EQ(hand()->getScale(), 0.9f);
        EXPECT_FLOAT_EQ(hand()->getRotation(), 0);
    }
}

TEST_F(NailSceneTest, DesignModeOffersThePaintToolsAndLeavingItRestoresTheWholeHand) {
    ASSERT_NE(open(), nullptr);
    chooseShape(1);
    design(3);
    EXPECT_NE(barButton("btn_back_Single"), nullptr);
    ASSERT_NE(barButton("btn_done_Single"), nullptr);
    EXPECT_TRUE(barButton("btn_done_Single")->isVisible());
    EXPECT_TRUE(barButton("btn_apply_all")->isVisible());
    EXPECT_TRUE(tab("btn_purecolor")->isSelected());
    ASSERT_NE(page()->getPaintTray(), nullptr);
    EXPECT_EQ(page()->getPaintTray()->getTools().size(), 12u) << "one polish tool per colour file";
    EXPECT_EQ(trayTool(1)->getToolTag(), "colortool");
    // Tool tags count from 1 in tray order, so the first and last tool carry 1 and 12.
    EXPECT_EQ(page()->getTrayFirstTool()->getTag(), 1);
    EXPECT_EQ(page()->getTrayLastTool()->getTag(), 12);
    EXPECT_FALSE(page()->getGridView()->isVisible());
    ASSERT_NE(page()->getRemoverTable(), nullptr);
    EXPECT_TRUE(page()->getRemoverTable()->isVisible());
    ASSERT_NE(page()->getSliderNode(), nullptr);
    EXPECT_TRUE(page()->getSliderNode()->isVisible());
    // Kept to compare pointers at the end: entering design mode again must reuse this tool.
    Tool* remover = page()->getRemoverTool();

    // Another colour tab fills the tray anew, so trayTool(1) now means a glitter tool.
    tapTab("btn_blingcolor");
    EXPECT_EQ(page()->getPaintTray()->getTools().size(), 8u);
    EXPECT_EQ(trayTool(1)->getToolTag(), "blingtool");

    press("btn_done_Single");
    EXPECT_FALSE(page()->isDesigning());
    EXPECT_NE(barButton("btn_map"), nullptr);
    ASSERT_NE(barButton("btn_done"), nullptr);
    EXPECT_TRUE(barButton("btn_done")->isVisible());
    EXPECT_TRUE(tab("btn_rings")->isSelected());
    EXPECT_EQ(page()->getCurrentType(), "ring");
    EXPECT_EQ(page()->getPaintTray(), nullptr);
    seconds(0.6);
    EXPECT_TRUE(page()->getGridView()->isVisible()) << "back once the tab bar has slid out";
    EXPECT_EQ(adapter()->getType(), "ring");

    design(2);
    EXPECT_EQ(page()->getRemoverTool(), remover) << "one remover for the scene";
}

TEST_F(NailSceneTest, APolishStrokeColoursTheNailOnlyAndRecordsTheColour) {
    ASSERT_NE(open(), nullptr);
    chooseShape(1);
    design(3);
    NailItem* n = page()->getCurrentNail();
    // The box is measured while the nail is zoomed in; it would not fit the nail at another hand
    // scale.
    const engine::Rect box = bedBox(n);
    stroke(trayTool(1), zigzag(box, kRows));
    EXPECT_EQ(page()->getChosenMap().count("colortool"), 1u);
    EXPECT_EQ(page()->getChosenMap().at("colortool"), 1);
    // Pixels are read from the last drawn frame, so the stroke has to be drawn before they are
    // sampled.
    drawScreenFrame();
    EXPECT_TRUE(polishRed(pixelAt(box.getMidX(), box.getMidY())));
    // Outside the nail's outline the polish never shows.
    EXPECT_FALSE(polishRed(pixelAt(box.getMinX() - 12, box.getMidY())));
    EXPECT_FALSE(polishRed(pixelAt(box.getMaxX() + 12, box.getMidY())));
}

TEST_F(NailSceneTest, ABrushHeldOverTheNailIsDrawnThere) {
    ASSERT_NE(open(), nullptr);
    chooseShape(1);
    design(3);
    Tool* t = trayTool(1);
    ASSERT_NE(t, nullptr);
    const engine::Vec2 start = worldOf(t->getNormalSprite());
    const engine::Vec2 over = bedCentre(page()->getCurrentNail());
    glView()->touchBeganAt(1, start);
    steps(1);
    // Ten equal moves carry the finger from the bottle to the nail, the last one landing exactly
    // on its centre.
    for (int i = 1; i <= 10; ++i) {
        glView()->touchMovedAt(1, start + (over - start) * (i / 10.0f));
        steps(1);
    }
    seconds(0.4); // out of the bottle and turned; from now on it follows the finger
    glView()->touchMovedAt(1, over + engine::Vec2(1, 0));
    steps(1);
    // The brush's own centre is looked up, because the finger's position does not tell where the
    // sprite is drawn.
    engine::Sprite* brush = t->getUseSprite();
    const engine::Vec2 at = brush->convertToWorldSpace(
        engine::Vec2(brush->getContentSize().width / 2, brush->getContentSize().height / 2));
    ASSERT_GT(at.y, 500.0f) << "the brush stands over the nail, above the tray";
    const engine::Rect around(at.x - 30, at.y - 30, 60, 60);
    // Draws a new frame on each call, so a change of visibility made just before shows in the
    // pixels returned.
    auto sample = [&] {
        drawScreenFrame();
        int w = 0, h = 0;
        return region(around, &w, &h);
    };
    // The same square is captured with and without the brush. Whatever differs must come from the
    // brush, whatever colour the nail beneath it has.
    const std::vector<uint8_t> shown = sample();
    brush->setVisible(false);
    const std::vector<uint8_t> hidden = sample();
    brush->setVisible(true);
    ASSERT_EQ(shown.size(), hidden.size());
    size_t differ = 0;
    // Four bytes make one pixel, and the i + 3 bound keeps the last read inside the buffer. A
    // difference within the tolerance of 10 does not count as brush.
    for (size_t i = 0; i + 3 < shown.size(); i += 4)
        if (!enginetest::colorNear(engine::Color4B(shown[i], shown[i + 1], shown[i + 2], shown[i + 3]),
                                   engine::Color4B(hidden[i], hidden[i + 1], hidden[i + 2], hidden[i + 3]),
                                   10))
            ++differ;
    // The byte count over 4 is the number of pixels, and a sixth of that is the limit. At one
    // pixel per point the 60 by 60 square has 3600 pixels, so more than 600 must differ.
    EXPECT_GT(differ, shown.size() / 4 / 6) << "at least a sixth of the square shows the brush";
    glView()->touchEndedAt(1, over);
    steps(2);
}

TEST_F(NailSceneTest, ThePolishedNailShowsOnTheWholeHand) {
    ASSERT_NE(open(), nullptr);
    chooseShape(1);
    design(3);
    NailItem* n = page()->getCurrentNail();
    stroke(trayTool(1), zigzag(bedBox(n), kRows));
    press("btn_done_Single");
    seconds(1.5); // back to the whole hand
    ASSERT_FLOAT_EQ(hand()->getScale(), 0.9f);
    // Measured again, because the nail has shrunk with the hand from scale 6.0 to 0.9 since the
    // stroke.
    const engine::Rect box = bedBox(n);
    drawScreenFrame();
    // A nail of the whole hand is a finger's width: more than 30 x 40 points, most of it polished.
    EXPECT_GT(box.size.width, 30.0f);
    EXPECT_GT(box.size.height, 40.0f);
    EXPECT_GT(countPixels(box, polishRed), 600) << "the polish is seen on the hand";
}

TEST_F(NailSceneTest, AColourCountsOnlyWhenOneUseCoversMoreThanTenOfTheTwentyFiveCells) {
    ASSERT_NE(open(), nullptr);
    chooseShape(1);
    design(3);
    struct Case {
        const char* what;
        int cells;
        bool recorded;
    };
    // The limit lies between 10/25 = 0.40 and 11/25 = 0.44. The case that records nothing comes
    // first, since a recorded colour would stay in the map and spoil its check.
    const Case cases[] = {{"ten cells", 10, false}, {"eleven cells", 11, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tool* t = trayTool(4);
        // Beginning a use hooks the page up to the canvas's percent callback, which is then called
        // by hand. That gives an exact coverage that a real stroke could not promise.
        page()->toolBegin(t);
        SmearNode* canvas = page()->getCurrentNail()->getSmearNode();
        ASSERT_TRUE(canvas->getPercentDelegate());
        canvas->getPercentDelegate()(static_cast<float>(c.cells) / 25);
        EXPECT_EQ(page()->getChosenMap().count("colortool") == 1, c.recorded);
        if (c.recorded) {
            EXPECT_EQ(page()->getChosenMap().at("colortool"), 4);
        }
    }
}

TEST_F(NailSceneTest, TheCottonPadWipesThePolishAndItsRecords) {
    ASSERT_NE(open(), nullptr);
    chooseShape(1);
    design(3);
    NailItem* n = page()->getCurrentNail();
    const engine::Rect box = bedBox(n);
    stroke(trayTool(1), zigzag(box, kRows));
    // The box stays valid across the tab change because the nail remains zoomed in.
    tapTab("btn_blingcolor");
    stroke(trayTool(1), zigzag(box, kRows));
    EXPECT_EQ(page()->getChosenMap().count("colortool"), 1u);
    EXPECT_EQ(page()->getChosenMap().count("blingtool"), 1u) << "glitter over polish keeps both";
    // One wipe takes off both layers. With 24 rows over about 350 points the rows lie some 15
    // points apart.
    stroke(page()->getRemoverTool(), zigzag(box, kRemoverRows));

    // Wiped colours are erased from the map, unlike a ring taken off, which stays there as 0.
    EXPECT_EQ(page()->getChosenMap().count("colortool"), 0u);
    EXPECT_EQ(page()->getChosenMap().count("blingtool"), 0u);
    drawScreenFrame();
    EXPECT_FALSE(polishRed(pixelAt(box.getMidX(), box.getMidY())));
}

TEST_F(NailSceneTest, TheSliderSetsTheBrushScaleBetweenATenthAndOne) {
    ASSERT_NE(open(), nullptr);
    chooseShape(1);
    design(3);
    auto* slider = AppHelper::findViewByName<engine::ui::Slider>(page()->getSliderNode(), "slider");
    ASSERT_NE(slider, nullptr);
    // The hint key reads true until the slider has been used; the last check of this test sees it
    // turned off.
    EXPECT_TRUE(engine::UserDefault::getInstance()->getBoolForKey("KEY_SHOW_HINT", true));
    const engine::Vec2 a = slider->convertToWorldSpace(engine::Vec2(0, slider->getContentSize().height / 2));
    const engine::Vec2 b = slider->convertToWorldSpace(
        engine::Vec2(slider->getContentSize().width, slider->getContentSize().height / 2));
    // The knob sits at the percent's share of the width, so the touch starts on the knob itself
    // and not elsewhere on the bar.
    const engine::Vec2 knob = slider->convertToWorldSpace(engine::Vec2(
        slider->getContentSize().width * slider->getPercent() / 100.0f, slider->getContentSize().height / 2));
    glView()->touchBeganAt(1, knob);
    steps(1);
    EXPECT_NE(page()->getSizePreview(), nullptr) << "the size preview shows while the knob is held";
    // Close to the left end the slider reads 20, not nearly 0, and the brush scale is the percent
    // over 100, here 0.2.
    glView()->touchMovedAt(1, a + engine::Vec2(4, 0));
    steps(1);
    EXPECT_EQ(slider->getPercent(), 20);
    EXPECT_FLOAT_EQ(ToolManager::getInstance()->getBrushScale(), 0.2f);
    // Ten points beyond the right end the scale still stops at 1.0.
    glView()->touchMovedAt(1, b + engine::Vec2(10, 0));
    steps(1);
    EXPECT_FLOAT_EQ(ToolManager::getInstance()->getBrushScale(), 1.0f);
    glView()->touchEndedAt(1, b);
    steps(1);
    EXPECT_EQ(page()->getSizePreview(), nullptr);
    EXPECT_FALSE(engine::UserDefault::getInstance()->getBoolForKey("KEY_SHOW_HINT", true));
}

TEST_F(NailSceneTest, ApplyToAllCopiesTheDesignedNailOntoTheOtherFour) {
    ASSERT_NE(open(), nullptr);
    chooseShape(1);
    design(3);
    // Held across the button press, as the comparison below needs the designed nail after design
    // mode has ended.
    NailItem* source = page()->getCurrentNail();
    stroke(trayTool(1), zigzag(bedBox(source), kRows));
    tapTab("btn_pattern");
    EXPECT_EQ(adapter()->getType(), "pattern");
    tapCell(1);
    seconds(0.5);
    EXPECT_EQ(page()->getChosenMap().at("pattern"), 1);
    press("btn_apply_all");
    EXPECT_FALSE(page()->isDesigning());
    // The button may be missing or just hidden once design mode is left; the first half keeps a
    // missing one from being dereferenced.
    EXPECT_FALSE(barButton("btn_apply_all") && barButton("btn_apply_all")->isVisible());
    seconds(1.2);
    drawFrame();
    // Finger 3 is left out, being the source of the copy.
    for (int finger : {1, 2, 4, 5}) {
        SCOPED_TRACE(finger);
        NailItem* n = nail(finger);
        EXPECT_TRUE(n->getEnteredDesign());
        // The other nails point to the very texture of the source pattern, so this compares
        // pointers and not images.
        EXPECT_EQ(n->getPattern()->getTexture(), source->getPattern()->getTexture());
        EXPECT_EQ(hand()->getClickPrompt(n), nullptr);
    }
}

TEST_F(NailSceneTest, TheBackKeyLeadsToTheMapAndEndsTheTutorialAlsoInDesign) {
    ASSERT_NE(open(), nullptr);
    chooseShape(1);
    design(2);
    // Marks the tutorial as running, so that the back key has something to end; the line below
    // makes sure that it took effect.
    engine::UserDefault::getInstance()->setBoolForKey(NoviceGuideManager::kRunningKey, true);
    ASSERT_TRUE(NoviceGuideManager::getInstance()->startGuidance());
    backKey();
    steps(1);
    EXPECT_FALSE(NoviceGuideManager::getInstance()->startGuidance());
    // The change of scene runs over several ticks, so after one step the test can only see that it
    // is under way.
    EXPECT_TRUE(SceneManager::getInstance()->isTicking()) << "on the way to the map";
}

TEST_F(NailSceneTest, TheShapeTabShowsTheTipsOnceAfterEachDesign) {
    ASSERT_NE(open(), nullptr);
    // Looks the pop-up up afresh on each call, because it is created and removed during the test
    // and a kept pointer could dangle. Returns null while no child of the UI layer contains the
    // text.
    auto tips = [this]() -> engine::Node* {
        for (engine::Node* child : page()->getUILayer()->getChildren())
            if (child->findNodeByName("text_tips")) return child;
        return nullptr;
    };
    auto tipsShown = [&tips] { return tips() != nullptr; };
    chooseShape(1);
    tapTab("btn_clippers");
    EXPECT_FALSE(tipsShown()) << "no design yet";
    design(2);
    press("btn_done_Single");
    seconds(1.2);
    tapTab("btn_clippers");
    EXPECT_TRUE(tipsShown());
    EXPECT_FALSE(page()->getGridView()->isTouchEnabled())
        << "the grid, drawn on top, does not take the pop-up's taps";
    auto* ok = AppHelper::findViewByName<engine::ui::Button>(tips(), "btn_ok");
    ASSERT_NE(ok, nullptr);
    tapNode(ok);
    // The pop-up leaves with an animation, and the grid takes touches again after it.
    seconds(0.5);
    EXPECT_FALSE(tipsShown()) << "gone after its out animation";
    EXPECT_TRUE(page()->getGridView()->isTouchEnabled());
    tapTab("btn_clippers");
    EXPECT_FALSE(tipsShown()) << "once per design";
}

TEST_F(NailSceneTest, ThePhotoPreviewHidesTheGridAndTurnsApplyAllIntoThePhotoButton) {
    ASSERT_NE(open(), nullptr);
    chooseShape(1);
    design(2);
    press("btn_done_Single");
    seconds(1.2);
    press("btn_done");
    EXPECT_FALSE(page()->getGridView()->isVisible());
    EXPECT_FALSE(hand()->isEventEnable());
    ASSERT_NE(barButton("btn_photos"), nullptr);
    EXPECT_TRUE(barButton("btn_photos")->isVisible());
    EXPECT_NE(barButton("btn_back"), nullptr);
    EXPECT_NE(barButton("btn_next"), nullptr);
    // Going back undoes the preview: the photo button is again the hidden apply-all button, and
    // both the grid and the nails respond.
    press("btn_back");
    seconds(0.6);
    EXPECT_TRUE(page()->getGridView()->isVisible());
    EXPECT_TRUE(hand()->isEventEnable());
    ASSERT_NE(barButton("btn_apply_all"), nullptr);
    EXPECT_FALSE(barButton("btn_apply_all")->isVisible());
    EXPECT_NE(barButton("btn_map"), nullptr);
}

// The record written when the page is left.

TEST_F(NailSceneTest, LeavingWithNothingChosenLeavesTheRecordAlone) {
    // Stands for the result of an earlier visit. Nothing is chosen in this one, so leaving must
    // not overwrite it with an empty list.
    MatchRequireDataManager::getInstance()->setNailData({5001});
    MatchRequireDataManager::getInstance()->setNail(true);
    ASSERT_NE(open(), nullptr);
    // Replacing the scene is what makes the page leave and write its record. The change takes
    // effect in the following steps, so the record is read after them.
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    steps(2);
    EXPECT_EQ(MatchRequireDataManager::getInstance()->getNailData(), std::vector<int>{5001});
    EXPECT_TRUE(MatchRequireDataManager::getInstance()->getNail());
}

TEST_F(NailSceneTest, LeavingWithAShapeAndARingRecordsTheirIdsOnceInCategoryOrder) {
    ASSERT_NE(open(), nullptr);
    // The ring is chosen before the shape on purpose: the record 5001, 5104 then shows the order
    // of the categories, not of the taps. Shape n has id 5000 + n and ring n has 5100 + n.
    tapTab("btn_rings");
    chooseShape(4);
    tapTab("btn_clippers");
    chooseShape(1);
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    steps(2);
    auto* record = MatchRequireDataManager::getInstance();
    EXPECT_EQ(record->getNailData(), (std::vector<int>{5001, 5104}));
    EXPECT_TRUE(record->getNail());
    const std::vector<SceneEnter::SceneType> notPlayed =
        CommonGuideManager::getInstance()->getNoPlaytModule();
    EXPECT_EQ(std::count(notPlayed.begin(), notPlayed.end(), SceneEnter::SCENE_NAIL), 0)
        << "nail counts as played";
    EXPECT_TRUE(MissionManager::getInstance()->isCompleteMission(4));
}

// The ring's 0 in the chosen map makes this visit count as a change, so the old ids are replaced
// by an empty list and the nail flag is cleared. With an untouched map the old record would have
// stayed.
TEST_F(NailSceneTest, ASecondVisitThatTakesEverythingOffNoLongerCountsTheFirstVisitsItems) {
    MatchRequireDataManager::getInstance()->setNailData({5002, 5102});
    MatchRequireDataManager::getInstance()->setNail(true);
    ASSERT_NE(open(), nullptr);
    tapTab("btn_rings");
    chooseShape(1);
    chooseShape(1); // worn and taken off: "ring" -> 0
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    steps(2);
    EXPECT_TRUE(MatchRequireDataManager::getInstance()->getNailData().empty());
    EXPECT_FALSE(MatchRequireDataManager::getInstance()->getNail());
}

TEST_F(NailSceneTest, InAnOverlaidModeTheMapButtonSavesAndLeavingSavesTheSameIdsOnce) {
    int exits = 0;
    // Opens the page in mode 1 with an exit callback, which the map button is expected to call
    // exactly once.
    ASSERT_NE(open(1, [&exits] { ++exits; }), nullptr);
    chooseShape(1);
    press("btn_map");
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(MatchRequireDataManager::getInstance()->getNailData(), std::vector<int>{5001});
    // Saving a second time must give the same single id, not append it again.
    page()->saveData();
    EXPECT_EQ(page()->getSavedIds(), std::vector<int>{5001});
    EXPECT_EQ(MatchRequireDataManager::getInstance()->getNailData(), std::vector<int>{5001});
}

// Lock kinds in the grid

TEST_F(NailSceneTest, ACoinCellShowsItsPriceFirstAndIsBoughtOnTheSecondTap) {
    // The shape costs 20, so 25 coins leave 5, and its reward of 2 or 3 makes the final balance 7
    // or 8.
    Coin::getInstance()->setCoin(25);
    ASSERT_NE(open(), nullptr);
    // Cells are indexed from 0 and shapes numbered from 1, so item 2 is shape 3.
    ASSERT_NE(adapter()->getItem(2)->getChildByTag(IRCAdapter::kCoinTag), nullptr);
    chooseShape(3);
    EXPECT_TRUE(page()->getCurrencyLayer()->isShowingConfirmText());
    EXPECT_FALSE(owned("5003"));
    // The first tap only asks for confirmation, so nothing is put on yet.
    EXPECT_EQ(page()->getChosenMap().count("nail"), 0u);
    chooseShape(3);
    EXPECT_TRUE(owned("5003"));
    EXPECT_EQ(page()->getChosenMap().at("nail"), 3) << "bought and put on in the same tap";
    EXPECT_FALSE(engine::UserDefault::getInstance()->getBoolForKey("addGuidance_nail_3", true));
    seconds(2.5);
    const int coins = Coin::getInstance()->getCoin();
    EXPECT_TRUE(coins == 5 + 2 || coins == 5 + 3) << coins;
}

TEST_F(NailSceneTest, ASecondTapOnTheSameNumberOfAnotherTypeIsAFirstTap) {
    // Enough coins for both items, so a ring left unbought cannot be due to the balance.
    Coin::getInstance()->setCoin(100);
    ASSERT_NE(open(), nullptr);
    chooseShape(3); // the shape's price prompt
    // Both items are number 3, so the remembered first tap would match if the change of type did
    // not clear it.
    tapTab("btn_rings");
    ASSERT_NE(adapter()->getItem(2)->getChildByTag(IRCAdapter::kCoinTag), nullptr);
    chooseShape(3);
    EXPECT_FALSE(owned("5103")) << "the ring's first tap only shows its price";
    EXPECT_EQ(Coin::getInstance()->getCoin(), 100);
}

TEST_F(NailSceneTest, AShortBalanceNeverBuys) {
    // One coin less than the price of 20, so even the second tap must neither buy nor deduct.
    Coin::getInstance()->setCoin(19);
    ASSERT_NE(open(), nullptr);
    chooseShape(3);
    chooseShape(3);
    EXPECT_FALSE(owned("5003"));
    EXPECT_EQ(Coin::getInstance()->getCoin(), 19);
}

TEST_F(NailSceneTest, ADailyCellOpensTheDailyBonusAndChoosesNothing) {
    ASSERT_NE(open(), nullptr);
    ASSERT_NE(adapter()->getItem(3)->getChildByTag(IRCAdapter::kDailyTag), nullptr);
    chooseShape(4);
    EXPECT_EQ(page()->getChosenMap().count("nail"), 0u);
    EXPECT_EQ(Coin::getInstance()->getCoin(), 0);
}

TEST_F(NailSceneTest, AGrantedDailyBonusTakesTheDailyBadgeOffItsCell) {
    ASSERT_NE(open(), nullptr);
    ASSERT_NE(adapter()->getItem(3)->getChildByTag(IRCAdapter::kDailyTag), nullptr);
    // Owned without telling the catalogue's listeners, as the bonus's own grant leaves it.
    CSVItem* item = IRCManager::getInstance()->findCSVItem("nail", 4);
    ASSERT_NE(item, nullptr);
    item->purchase();
    // The badge survives a frame although the item is now owned, which shows that the notification
    // below is what removes it.
    steps(1);
    ASSERT_NE(adapter()->getItem(3)->getChildByTag(IRCAdapter::kDailyTag), nullptr);
    // Listeners are found by this exact string, so its spelling has to match the one the page
    // registers with.
    engine::NotificationCenter::getInstance()->postNotification("daliy_bounds_success");
    steps(1);
    EXPECT_EQ(adapter()->getItem(3)->getChildByTag(IRCAdapter::kDailyTag), nullptr);
    // Once the page is gone the notification reaches nothing of it.
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    steps(2);
    engine::NotificationCenter::getInstance()->postNotification("daliy_bounds_success");
    steps(1);
}

TEST_F(NailSceneTest, TheBarStandsAboveTheTabBarAndItsPhotosCarryNoLogo) {
    ASSERT_NE(open(), nullptr);
    UIButtonLayer* bar = page()->getButtonLayer();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(page()->getTabBar(), nullptr);
    // The order from back to front is tab bar 100, button bar 110, currency display 200.
    EXPECT_EQ(bar->getLocalZOrder(), 110);
    EXPECT_EQ(page()->getTabBar()->getLocalZOrder(), 100);
    EXPECT_EQ(page()->getCurrencyLayer()->getLocalZOrder(), 200);
    EXPECT_EQ(bar->getParent(), page()->getUILayer());
    EXPECT_EQ(bar->getLogo(), nullptr);
}

// Paint tools with badges

TEST_F(NailSceneTest, ACoinToolShowsItsPriceAndIsBoughtWithOneTapWhenTheCoinsSuffice) {
    struct Case {
        const char* what;
        int balance;
        bool bought;
    };
    // Either side of the price of 20: with 20 the tool is bought and 0 remains, with 19 nothing
    // changes and the badge stays.
    const Case cases[] = {{"balance 20", 20, true}, {"balance 19", 19, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first case buys tool 6, so the catalogue is loaded again and the stored purchase
        // flag cleared before the second.
        IRCManager::getInstance()->initConfig("configs/Tomzel0016_IRC_CN.csv");
        engine::UserDefault::getInstance()->setBoolForKey("5406", false);
        ASSERT_NE(open(), nullptr);
        chooseShape(1);
        seconds(2.5); // the first shape's coins have landed
        design(3);
        // Set only after the shape's reward has landed, since a late coin would turn 19 into
        // enough.
        Coin::getInstance()->setCoin(c.balance);
        Tool* t = trayTool(6);
        ASSERT_NE(t, nullptr);
        engine::Node* badge = t->getChildByTag(NailScene::kTagCoin);
        ASSERT_NE(badge, nullptr);
        auto* label = dynamic_cast<engine::Label*>(badge->getChildByName("coin_num"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), "20");
        // A single tap buys here, whereas a coin cell of the grid needs a second one to confirm.
        tapNode(t->getNormalSprite());
        seconds(0.5);
        EXPECT_EQ(owned("5406"), c.bought);
        EXPECT_EQ(Coin::getInstance()->getCoin(), c.bought ? 0 : c.balance);
        EXPECT_EQ(t->getChildByTag(NailScene::kTagCoin) == nullptr, c.bought);
    }
}

TEST_F(NailSceneTest, FreeAndOwnedToolsCarryNoBadge) {
    // Stored before the catalogue is loaded, so that tool 9 counts as owned from the start.
    engine::UserDefault::getInstance()->setBoolForKey("5409", true);
    IRCManager::getInstance()->initConfig("configs/Tomzel0016_IRC_CN.csv");
    ASSERT_NE(open(), nullptr);
    chooseShape(1);
    design(3);
    for (int n : {1, 9, 11, 12}) {
        SCOPED_TRACE(n);
        Tool* t = trayTool(n);
        EXPECT_TRUE(page()->touchTool(t));
    }
}

TEST_F(NailSceneTest, TheTrayWrapsAroundAndKeepsSmallDrags) {
    ASSERT_NE(open(), nullptr);
    chooseShape(1);
    design(3);
    ToolScrollControl* tray = page()->getPaintTray();
    engine::ui::Layout* inner = tray->getInnerContainer();
    const float start = inner->getPositionX();
    // One point to the right is one point, even in the middle of the wide row.
    inner->setPositionX(start + 1);
    EXPECT_FLOAT_EQ(inner->getPositionX() - start, 1.0f);
    // Put back first, so that the next move is measured from the start position.
    inner->setPositionX(start);
    // The row moves right: tool 12 goes in front of tool 1.
    inner->setPositionX(start + 30);
    // Called directly because no frame runs here. Moving the row right by 30 uncovers its left
    // edge, so the last tool is moved to the front and 11 becomes the last.
    page()->udpateItemPositionAndScale();
    EXPECT_EQ(page()->getTrayFirstTool()->getTag(), 12);
    EXPECT_EQ(page()->getTrayLastTool()->getTag(), 11);
    EXPECT_LT(page()->getTrayFirstTool()->getPositionX(), tray->getTool(1)->getPositionX());
    EXPECT_TRUE(logs().contains("udpateItemPositionAndScale : change 12 to first"));
}

TEST_F(NailSceneTest, AnEmptyColourFolderGivesAnEmptyTrayThatScrollsWithoutTools) {
    // The folder exists but holds no colour files, so the glitter tray is built with no tools,
    // where the tray test above finds 8.
    std::filesystem::create_directories(tempDir() + "/res-normal/content/Nail/bling_color");
    ASSERT_NE(open(), nullptr);
    chooseShape(1);
    design(3);
    tapTab("btn_blingcolor");
    ASSERT_NE(page()->getPaintTray(), nullptr);
    EXPECT_TRUE(page()->getPaintTray()->getTools().empty());
    EXPECT_EQ(page()->getTrayFirstTool(), nullptr);
    EXPECT_EQ(page()->getTrayLastTool(), nullptr);
    // A drag along the row: the wrap-around has nothing to move.
    glView()->touchBeganAt(1, engine::Vec2(300, 300));
    // Ten moves of 12 points each take the finger from x 300 to 420.
    for (int i = 1; i <= 10; ++i) {
        glView()->touchMovedAt(1, engine::Vec2(300 + 12.0f * i, 300));
        steps(1);
    }
    glView()->touchEndedAt(1, engine::Vec2(420, 300));
    steps(2);
    page()->udpateItemPositionAndScale();
    // Each wrap logs a line containing "change", so its absence shows that no tool was moved.
    EXPECT_FALSE(logs().contains("change"));
}

TEST_F(NailSceneTest, ANewMarkedCellLosesItsMarkAndIsChosenInTheSameTap) {
    own("5002");
    ASSERT_NE(open(), nullptr);
    // The mark is asserted before the tap, as its absence afterwards would otherwise prove
    // nothing.
    ASSERT_NE(adapter()->getItem(1)->getChildByTag(IRCAdapter::kNewItemTag), nullptr);
    chooseShape(2);
    EXPECT_EQ(adapter()->getItem(1)->getChildByTag(IRCAdapter::kNewItemTag), nullptr);
    EXPECT_FALSE(engine::UserDefault::getInstance()->getBoolForKey("addGuidance_nail_2", true));
    EXPECT_EQ(page()->getChosenMap().at("nail"), 2);
}

TEST_F(NailSceneTest, TheMapsNailPlaceOpensTheScene) {
    SceneEnter::getInstance()->enterScene(SceneEnter::SCENE_NAIL, SceneEnter::ADS_3572);
    bool found = false;
    // Entering the scene takes an unknown number of frames, so the loop is limited by real time
    // and not by a step count. It ends as soon as the page is found, or after 15 seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!found && std::chrono::steady_clock::now() < deadline) {
        // The short sleep lets real time pass between steps, so that the loop does not spin at
        // full speed.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        steps(1);
        // There may be no running scene yet, and the page is searched for among the direct
        // children of the scene.
        if (engine::Scene* running = engine::Director::getInstance()->getRunningScene())
            for (engine::Node* child : running->getChildren())
                if (dynamic_cast<NailScene*>(child)) found = true;
    }
    EXPECT_TRUE(found);
}

} // namespace
