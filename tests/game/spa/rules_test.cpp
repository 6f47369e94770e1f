// The spa's rules by tool and page: buying, badges, the eye masks, the hair and the eyes, foam hand-over,
// logic completions, leaving.
#include "game/spa/SpaTest.h"

#include "Component/controller/SceneEnter.h"
#include "Component/runtimeLibs/tool_core/LogicData.h"
#include "Component/runtimeLibs/tool_effect/FoamLogics.h"
#include "Scene/MakeUpScene.h"
#include "home/MapScene.h"

#include "engine/events/Event.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Label.h"

#include <gtest/gtest.h>

using namespace spatest;

namespace {

// Plays the spa through touches, taps and page changes and checks what each leaves behind: the
// opacity of the model's bones, the coins, the sounds played and the list of finished tools. The
// fixtures add helpers for one topic each, such as laying an eye mask or dragging the shampoo.
// Bones are read as 255 for shown and 0 for hidden. Tests that run several cases reset the
// director after each one, so that the next case opens a fresh scene, while coins and purchases
// live in singletons and carry over.
engine::Texture2D* texture(const char* file) {
    return engine::Director::getInstance()->getTextureCache()->addImage(file);
}

// The centre of a model bone's display on the screen.
engine::Vec2 boneCentre(engine::Armature* model, const char* bone) {
    // There is no null check here, so the bone must exist and have a display; a hidden one will
    // do, since only its opacity is 0.
    engine::Node* display = model->getBone(bone)->getDisplayRenderNode();
    return display->convertToWorldSpace(
        engine::Vec2(display->getContentSize().width / 2, display->getContentSize().height / 2));
}

class BuyTest : public SpaTest {
protected:
    // updateCoin takes a change, not a total, so the difference is passed: from 49 to 50 it is 1.
    void setBalance(int coins) { Coin::getInstance()->updateCoin(coins - Coin::getInstance()->getCoin()); }
};

TEST_F(BuyTest, APricedToolIsBoughtOnTheSecondTapWhenTheCoinsSuffice) {
    const struct {
        int balance;
        bool bought;
    } cases[] = {{49, false}, {50, true}}; // the refused case first: a purchase is kept
    for (const auto& c : cases) {
        SCOPED_TRACE(c.balance);
        ASSERT_NE(open(), nullptr);
        setBalance(c.balance);
        goToPage(6);
        Tool* cream = tool(6, 2);
        ASSERT_NE(cream, nullptr);
        // Tag 40 is the price badge, and its presence is what marks the tool as not yet bought.
        engine::Node* badge = cream->getChildByTag(40);
        ASSERT_NE(badge, nullptr);
        auto* price = dynamic_cast<engine::Label*>(badge->getChildByName("coin_num"));
        ASSERT_NE(price, nullptr);
        EXPECT_EQ(price->getString(), "50");
        // Its "coin" category also gives it the coverage reward.
        EXPECT_EQ(cream->getPrecentRect(), engine::Rect(93.9f, 393.5f, 450, 500));
        // While the badge is on, the tool refuses to be used; the same call below succeeds once it
        // is paid for.
        EXPECT_FALSE(page()->touchTool(cream));
        tapNode(cream->getNormalSprite());
        EXPECT_EQ(page()->getBuyTool(), cream);
        EXPECT_EQ(Coin::getInstance()->getCoin(), c.balance) << "the first tap only asks";
        EXPECT_EQ(played("sounds/ui/video_unlock.mp3"), 1u);
        EXPECT_FALSE(page()->getCurrencyLayer()->isShowingConfirmText());
        tapNode(cream->getNormalSprite());
        EXPECT_EQ(Coin::getInstance()->getCoin(), c.bought ? 0 : c.balance);
        EXPECT_EQ(cream->getChildByTag(40) == nullptr, c.bought);
        // Two tools of the table carry a price, this one and slot 3 of page 8, so one badge is
        // left after the purchase.
        EXPECT_EQ(page()->getCoinBadges().size(), c.bought ? 1u : 2u);
        EXPECT_EQ(page()->touchTool(cream), c.bought);
        EXPECT_EQ(page()->getCurrencyLayer()->isShowingConfirmText(), !c.bought);
        // The unlock line plays when the first tap asks and again when the second is refused,
        // hence 2; a purchase adds none.
        EXPECT_EQ(played("sounds/ui/video_unlock.mp3"), c.bought ? 1u : 2u);
        // The purchase is recorded under this key, which is why a later visit finds the tool
        // without a badge.
        EXPECT_EQ(IRCManager::getInstance()->isFree("spa_tool_coin_2", 0), c.bought ? 0 : 2);
        engine::Director::getInstance()->reset();
    }
    // A bought tool enters the next visit without a badge.
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(tool(6, 2)->getChildByTag(40), nullptr);
    EXPECT_NE(tool(8, 3)->getChildByTag(40), nullptr);
}

TEST_F(BuyTest, TappingAnotherPricedToolInBetweenOnlyReArmsTheFirst) {
    ASSERT_NE(open(), nullptr);
    setBalance(100);
    goToPage(6);
    Tool* cream = tool(6, 2);
    tapNode(cream->getNormalSprite());
    goToPage(8);
    Tool* patches = tool(8, 3);
    tapNode(patches->getNormalSprite());
    // Only one tool at a time can be waiting for its second tap, so the patches take the place of
    // the cream.
    EXPECT_EQ(page()->getBuyTool(), patches);
    // goToPage only moves forward, so the way back is a direct scroll.
    tray()->scrollToPage(6, true);
    seconds(1);
    tapNode(cream->getNormalSprite());
    // This is the cream's second tap in all, but counts as a first one because the patches came in
    // between: the 100 coins stay.
    EXPECT_EQ(page()->getBuyTool(), cream);
    EXPECT_EQ(Coin::getInstance()->getCoin(), 100);
    EXPECT_NE(cream->getChildByTag(40), nullptr);
    tapNode(cream->getNormalSprite());
    EXPECT_EQ(Coin::getInstance()->getCoin(), 50);
    EXPECT_EQ(cream->getChildByTag(40), nullptr);
    EXPECT_NE(patches->getChildByTag(40), nullptr);
    EXPECT_EQ(page()->getBuyTool(), cream) << "kept after the purchase";
}

TEST_F(BuyTest, AVideoToolIsOnlyMarkedAndAFreeToolMeasuresNoCoverage) {
    ASSERT_NE(open(), nullptr);
    Tool* night = tool(10, 2);
    ASSERT_NE(night, nullptr);
    // Tag 30 is the video badge, as 40 is the price badge.
    auto* badge = dynamic_cast<engine::Sprite*>(night->getChildByTag(30));
    ASSERT_NE(badge, nullptr);
    // Without its Java part the device reports a network (the badge without one: the Java test).
    EXPECT_EQ(badge->getTexture(), texture("ui_public/public/get_free.png"));
    EXPECT_FLOAT_EQ(badge->getScale(), 0.6f);
    // The video badge does not block the tool, unlike a price.
    EXPECT_TRUE(page()->touchTool(night));
    // The size is that of the coverage grid: 10 columns of 45 and 10 rows of 50 make 450 x 500.
    EXPECT_EQ(night->getPrecentRect(), engine::Rect(93.9f, 393.5f, 450, 500));
    Tool* cucumber = tool(8, 1);
    ASSERT_NE(cucumber, nullptr);
    EXPECT_EQ(cucumber->getPrecentRect(), engine::Rect());
    EXPECT_EQ(cucumber->getChildByTag(30), nullptr);
    EXPECT_EQ(cucumber->getChildByTag(40), nullptr);
}

class EyeMaskTest : public SpaTest {
protected:
    // Lays the mask of slot `slot` on the eyes and keeps the finger up.
    void layMask(int slot) {
        goToPage(8);
        // Each mask, whatever its slot, is laid on this one bone, so its centre serves as the
        // target for all of them.
        const engine::Vec2 eyes = boneCentre(model(), "eye_mask_1");
        stroke(tool(8, slot), {eyes, eyes + engine::Vec2(4, 0), eyes + engine::Vec2(8, 0)});
    }
    int changedPixels(const std::vector<uint8_t>& before, const engine::Rect& r) {
        drawScreenFrame();
        int w = 0, h = 0;
        const std::vector<uint8_t> after = region(r, &w, &h);
        int n = 0;
        // Four bytes make a pixel and alpha is ignored. The three colour differences are added up:
        // 20 + 20 + 20 = 60 does not count, 61 does. Testing both sizes keeps the loop inside the
        // shorter buffer.
        for (size_t i = 0; i + 3 < after.size() && i + 3 < before.size(); i += 4)
            if (std::abs(after[i] - before[i]) + std::abs(after[i + 1] - before[i + 1]) +
                    std::abs(after[i + 2] - before[i + 2]) >
                60)
                ++n;
        return n;
    }
};

TEST_F(EyeMaskTest, AMaskLaidOnTheEyesClosesThemAndATouchNoToolTakesRemovesIt) {
    ASSERT_NE(open(), nullptr);
    const engine::Vec2 eyes = boneCentre(model(), "eye_mask_1");
    const engine::Rect eyeBox(eyes.x - 90, eyes.y - 30, 180, 60);
    drawScreenFrame();
    int w = 0, h = 0;
    // Taken before the mask is laid, this picture is the reference for both comparisons below.
    const std::vector<uint8_t> bare = region(eyeBox, &w, &h);
    layMask(2);
    EXPECT_TRUE(page()->isEyeMaskOn());
    auto* mask = dynamic_cast<engine::Sprite*>(model()->getBone("eye_mask_1")->getDisplayRenderNode());
    ASSERT_NE(mask, nullptr);
    // The bone keeps its name for any mask, so only the texture tells that it was the one from
    // slot 2.
    EXPECT_EQ(mask->getTexture(), texture("content/spa/tp/eye_mask_2_s.png"));
    for (const char* bone : {"eye_mask_1", "f_close_eye", "f_close_eyelash"})
        EXPECT_EQ(opacity(bone), 255) << bone;
    EXPECT_EQ(opacity("f_eyelash"), 0) << "released on page 8, the eyes stay closed";
    // The mask now shows on the face, so the picture under the finger must be gone.
    EXPECT_FALSE(tool(8, 2)->getUseSprite()->isVisible());
    EXPECT_GE(pending(), 1);
    EXPECT_LE(pending(), 2);
    EXPECT_GT(changedPixels(bare, eyeBox), 2000) << "the mask covers the eyes on the screen";
    seconds(2.5); // the reward's coins, flown from the screen's middle, have landed

    tap(600, 700); // beside the face: no tool and no button there
    steps(1);
    EXPECT_FALSE(page()->isEyeMaskOn());
    for (const char* bone : {"eye_mask_1", "f_close_eye", "f_close_eyelash"})
        EXPECT_EQ(opacity(bone), 0) << bone;
    EXPECT_EQ(opacity("f_eyelash"), 255);
    EXPECT_EQ(played("sounds/tool/facemask_pick.mp3"), 1u);
    // With no mask left to take off, a second touch must not play the sound again.
    tap(600, 700);
    steps(1);
    EXPECT_EQ(played("sounds/tool/facemask_pick.mp3"), 1u);
    // The same measure that found over 2000 changed pixels now finds nearly none, so the face
    // looks as it did at the start.
    EXPECT_LT(changedPixels(bare, eyeBox), 100);
}

TEST_F(EyeMaskTest, LeavingThePageFadesALaidMaskAndOpensTheEyes) {
    // Taking the mask off by hand before leaving must end in the same state as leaving with it on.
    for (bool takenOff : {false, true}) {
        SCOPED_TRACE(takenOff);
        ASSERT_NE(open(), nullptr);
        layMask(1);
        ASSERT_TRUE(page()->isEyeMaskOn());
        if (takenOff) {
            tap(600, 700);
            steps(1);
        }
        tray()->scrollToPage(9, true);
        // The page change starts a fade, so the opacity is read only after it has had time to end.
        seconds(0.6);
        EXPECT_FALSE(page()->isEyeMaskOn());
        EXPECT_EQ(opacity("eye_mask_1"), 0);
        EXPECT_EQ(opacity("f_close_eye"), 0);
        EXPECT_EQ(opacity("f_eyelash"), 255);
        engine::Director::getInstance()->reset();
    }
}

TEST_F(EyeMaskTest, AMaskThatPaidOnceLaidAgainPaysNothingMore) {
    ASSERT_NE(open(), nullptr);
    layMask(1);
    // The reward reaches the balance when its coins land, so the balance is read after a wait.
    seconds(2.5);
    const int paid = Coin::getInstance()->getCoin();
    EXPECT_GE(paid, 1);
    tap(600, 700);
    steps(1);
    layMask(2);
    seconds(2.5);
    EXPECT_GE(Coin::getInstance()->getCoin(), paid + 1) << "another mask is another tool";
    // The list holds each mask once, in the order in which they were finished.
    EXPECT_EQ(page()->getFinishedTools(), (std::vector<Tool*>{tool(8, 1), tool(8, 2)}));
}

class HairTest : public SpaTest {
protected:
    // Presses on the shampoo and drags it in 20-point steps up to the hair, then one last step.
    void dragShampoo(const engine::Vec2& lastStep) {
        Tool* shampoo = tool(1, 1);
        engine::Vec2 at = worldOf(shampoo->getNormalSprite());
        glView()->touchBeganAt(1, at);
        steps(1);
        // The steps are 20 points, below the limit for wetting, so the way up to the hair changes
        // nothing and only lastStep decides.
        while (at.y < 700) {
            at += engine::Vec2(0, 20);
            glView()->touchMovedAt(1, at);
            steps(1);
        }
        at += lastStep;
        glView()->touchMovedAt(1, at);
        steps(1);
        // The finger stays down for a second, so that a change of hair has ended before the
        // opacities are read.
        seconds(1);
        release(at);
    }
};

TEST_F(HairTest, OnlyAMoveOfMoreThanTwentyFivePointsWetsTheMessyHair) {
    const struct {
        engine::Vec2 last;
        bool wet;
    } cases[] = {{{25, 0}, false}, {{26, 0}, true}, {{0, -26}, true}, {{-20, 20}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.last.x);
        SCOPED_TRACE(c.last.y);
        ASSERT_NE(open(), nullptr);
        dragShampoo(c.last);
        EXPECT_EQ(opacity("mess_hair"), c.wet ? 0 : 255);
        EXPECT_EQ(opacity("wet_hair_1"), c.wet ? 255 : 0);
        engine::Director::getInstance()->reset();
    }
}

TEST_F(HairTest, TheHairGoesFromMessyToWetDriedAndTowelledPageByPage) {
    ASSERT_NE(open(), nullptr);
    goToPage(2); // leaving the wash page wets the hair
    EXPECT_EQ(opacity("mess_hair"), 0);
    EXPECT_EQ(opacity("wet_hair_1"), 255);
    goToPage(3);
    Tool* dryer = tool(3, 1);
    // The finger stays down because the drying runs during use and the swap to dry hair comes with
    // the release.
    stroke(dryer, {{300, 650}, {320, 660}, {340, 650}}, false);
    seconds(0.5);
    EXPECT_EQ(opacity("wet_hair_1"), 255) << "drying";
    // The opacity alone would look the same with an idle dryer; the running action shows that
    // something is happening to the wet hair.
    EXPECT_TRUE(model()->getBone("wet_hair_1")->getDisplayRenderNode()->getNumberOfRunningActions() > 0);
    release({340, 650});
    EXPECT_EQ(opacity("wet_hair_1"), 0);
    EXPECT_EQ(opacity("dry_hair"), 255);
    // The release must also stop the drying action, or it would go on working on a hidden display.
    EXPECT_EQ(model()->getBone("wet_hair_1")->getDisplayRenderNode()->getNumberOfRunningActions(), 0);

    tray()->scrollToPage(2, true); // going back undoes the drying
    seconds(0.6);
    EXPECT_EQ(opacity("dry_hair"), 0);
    EXPECT_EQ(opacity("wet_hair_1"), 255);
    tray()->scrollToPage(3, true);
    seconds(0.6);
    // The scroll skips page 4: what counts is that page 3 is left forwards, not which page comes
    // next.
    tray()->scrollToPage(5, true); // leaving forward wraps the hair in the towel
    seconds(0.6);
    EXPECT_EQ(opacity("towel_on_hair"), 255);
    EXPECT_EQ(opacity("wet_hair_1"), 0);
    EXPECT_EQ(opacity("dry_hair"), 0);
}

TEST_F(HairTest, LeavingTheDryingPageWithNeitherWetNorDryHairLeavesTheTowelHidden) {
    ASSERT_NE(open(), nullptr);
    tray()->scrollToPage(3, true);
    seconds(1);
    // Leaving page 1 has wet the hair, so it is hidden by hand to get a state with neither kind
    // showing.
    page()->hideBone("wet_hair_1");
    tray()->scrollToPage(5, true);
    seconds(1);
    EXPECT_EQ(opacity("towel_on_hair"), 0);
}

TEST_F(HairTest, TheShowerRunsWaterOverTheHairWhileInUse) {
    ASSERT_NE(open(), nullptr);
    Tool* shower = tool(1, 2);
    stroke(shower, {{300, 650}, {310, 650}}, false);
    seconds(0.5);
    EXPECT_EQ(opacity("water_run"), 255);
    EXPECT_EQ(opacity("mess_hair"), 0);
    EXPECT_EQ(opacity("wet_hair_1"), 255);
    auto* water = dynamic_cast<engine::Sprite*>(model()->getBone("water_run")->getDisplayRenderNode());
    ASSERT_NE(water, nullptr);
    engine::Texture2D* first = water->getTexture();
    // Comparing the texture at two moments shows that the frames change, which the opacity cannot
    // tell.
    seconds(0.2);
    EXPECT_NE(water->getTexture(), first) << "the stream is animated";
    release({310, 650});
    EXPECT_EQ(opacity("water_run"), 0);
    EXPECT_EQ(water->getNumberOfRunningActions(), 0);
}

class EyesTest : public SpaTest {
protected:
    // The two helpers are not opposites: in the middle of a fade, or without one of the bones,
    // both are false. A test must therefore ask for the state it expects and not for the absence
    // of the other.
    bool eyesClosed() const { return opacity("f_close_eye") == 255 && opacity("f_eyelash") == 0; }
    bool eyesOpen() const { return opacity("f_close_eye") == 0 && opacity("f_eyelash") == 255; }
};

TEST_F(EyesTest, ToolsCloseTheEyesWhileInUseExceptTheDarkCircleTool) {
    ASSERT_NE(open(), nullptr);
    goToPage(9);
    // The finger is kept down, since the eyes are closed only during use and open again with the
    // release.
    stroke(tool(9, 2), {{300, 650}, {310, 650}}, false);
    EXPECT_TRUE(eyesClosed());
    release({310, 650});
    EXPECT_TRUE(eyesOpen());
    EXPECT_EQ(page()->getChildByName("tool_tips"), nullptr);
    // This is the exception: the eyes stay open although the tool is in use at this moment.
    stroke(tool(9, 1), {{300, 600}, {310, 600}}, false);
    EXPECT_TRUE(eyesOpen());
    // The first use shows the dark-circle guide, which blinks three times and goes.
    EXPECT_NE(page()->getChildByName("tool_tips"), nullptr);
    release({310, 600});
    seconds(1.1);
    EXPECT_EQ(page()->getChildByName("tool_tips"), nullptr);
    stroke(tool(9, 1), {{300, 600}, {310, 600}});
    EXPECT_EQ(page()->getChildByName("tool_tips"), nullptr) << "once per visit";
}

TEST_F(EyesTest, TheFaceMaskFoamKeepsTheEyesClosedUntilAnotherToolIsReleased) {
    ASSERT_NE(open(), nullptr);
    goToPage(4);
    stroke(tool(4, 1), {{300, 600}, {320, 600}});
    EXPECT_TRUE(eyesClosed());
    // The next stroke presses where the tool's picture is, so the tray has to be in order again
    // first.
    seconds(1); // the tool goes back to the tray
    // Slot 3 is used only to have another tool released; that release, and not the time passed,
    // opens the eyes.
    stroke(tool(4, 3), {{300, 600}, {320, 600}});
    EXPECT_TRUE(eyesOpen());
    seconds(1);
    stroke(tool(4, 1), {{300, 600}, {320, 600}});
    EXPECT_TRUE(eyesClosed());
    tray()->scrollToPage(5, true);
    steps(1);
    EXPECT_TRUE(eyesOpen()) << "a page change opens them";
}

class FoamTest : public SpaTest {
protected:
    static std::vector<engine::Vec2> acrossTheHair() {
        std::vector<engine::Vec2> points;
        // The 41 points lie 7 apart and run from x 150 to x 430 at a fixed height.
        for (int i = 0; i <= 40; ++i)
            points.emplace_back(150 + 7 * i, 790);
        return points;
    }
};

TEST_F(FoamTest, TheShampoosFoamGoesToTheShowerOnceAndTheShowerWashesItAway) {
    ASSERT_NE(open(), nullptr);
    Tool* shampoo = tool(1, 1);
    // The shower's own logic holds the foam it is to wash away, so the hand-over can be seen in
    // its list of results.
    auto* shower = dynamic_cast<Logic_2_ext*>(tool(1, 2)->getLogic());
    ASSERT_NE(shower, nullptr);
    stroke(shampoo, acrossTheHair());
    const size_t bubbles = shampoo->getLogic()->getLogicResults().size();
    ASSERT_GT(bubbles, 5u);
    EXPECT_EQ(shower->getLogicResults().size(), bubbles);
    EXPECT_EQ(pending(), 0) << "handing foam over pays nothing";
    stroke(shampoo, {{40, 300}, {50, 300}}); // beside the hair: no new bubble, the same foam again
    EXPECT_EQ(shampoo->getLogic()->getLogicResults().size(), bubbles);
    // The second release offers the same bubbles again; a count that doubled would mean that the
    // shower took them twice.
    EXPECT_EQ(shower->getLogicResults().size(), bubbles);

    std::vector<engine::Vec2> spray = acrossTheHair();
    for (engine::Vec2& p : spray)
        p.y += 120; // the spray's rays reach below the finger
    stroke(tool(1, 2), spray, false);
    seconds(1);
    release(spray.back());
    // The division rounds down: of 7 bubbles at most 2 may be left, since the count must be below
    // 3.
    EXPECT_LT(shower->getLogicResults().size(), bubbles / 2);
}

class CompletionRulesTest : public SpaTest {};

TEST_F(CompletionRulesTest, TheTowelAfterItsCoveragePaidStillWrapsTheHairAndPaysNoMore) {
    ASSERT_NE(open(), nullptr);
    goToPage(3);
    Tool* towel = tool(3, 2);
    // Thirty cells are the first three rows of the grid, 30 of 100, and that is enough for the
    // reward.
    stroke(towel, cells(30));
    const int paid = pending();
    EXPECT_GE(paid, 1);
    EXPECT_LE(paid, 2);
    seconds(0.6);
    EXPECT_EQ(opacity("towel_on_hair"), 255);
    EXPECT_EQ(opacity("wet_hair_1"), 0);
    // This covers a row more than before, so a reward that could be earned twice would show up in
    // the pending amount.
    stroke(towel, cells(40));
    EXPECT_EQ(pending(), paid);
    EXPECT_EQ(page()->getFinishedTools(), std::vector<Tool*>{towel});
}

TEST_F(CompletionRulesTest, TheMarksCreamPaysWhenItsLogicFadesAMarkAndPlaysItsLine) {
    ASSERT_NE(open(), nullptr);
    goToPage(6);
    const engine::Vec2 mark = boneCentre(model(), "pimple_marks_1");
    std::vector<engine::Vec2> rub;
    // The points jump between 2 left and 2 right of the mark's middle, so that the finger keeps
    // moving without leaving the mark.
    for (int i = 0; i < 50; ++i)
        rub.push_back(mark + engine::Vec2(i % 2 ? 2.0f : -2.0f, 0));
    stroke(tool(6, 3), rub, false);
    // One step of the logic takes off 51, a fifth of 255, which leaves 204; the fade is far from
    // complete, yet it already pays.
    EXPECT_EQ(opacity("pimple_marks_1"), 255 - 51);
    EXPECT_GE(pending(), 1);
    EXPECT_EQ(played("sounds/voice/spa_hairdrier.mp3"), 1u);
    release(rub.back());
    EXPECT_EQ(page()->getFinishedTools(), std::vector<Tool*>{tool(6, 3)});
}

TEST_F(CompletionRulesTest, ALogicEventWithoutAToolOrFromAnotherToolChangesNothing) {
    ASSERT_NE(open(), nullptr);
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    LogicData none;
    // The name is that of a real mask bone, so the event could lay a mask if the name alone were
    // enough.
    none.name = "eye_mask_1";
    dispatcher->dispatchCustomEvent("logic_done", &none);
    // This tool is in no tray and has no parent, so the RefPtr is what keeps it alive during the
    // dispatch.
    engine::RefPtr<Tool> stranger(Tool::create("content/spa/tools/eye_mask_1_d.png", "", ""));
    LogicData other;
    other.tool = stranger.get();
    dispatcher->dispatchCustomEvent("logic_done", &other);
    steps(1);
    EXPECT_FALSE(page()->isEyeMaskOn());
    EXPECT_TRUE(page()->getFinishedTools().empty());
    EXPECT_EQ(pending(), 0);
    EXPECT_EQ(opacity("eye_mask_1"), 0);
}

class LeaveTest : public SpaTest {
protected:
    // The spa's mission has the number 2.
    static bool missionDone() { return MissionManager::getInstance()->isCompleteMission(2); }
};

TEST_F(LeaveTest, LeavingCompletesTheSpaMissionOnlyAfterAFinishedTool) {
    const struct {
        const char* name;
        bool finish;
        bool backKey;
    } cases[] = {{"map button, nothing finished", false, false}, {"back key, one tool finished", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(open(), nullptr);
        // Thirty covered cells earn the shower its reward, which puts it on the list of finished
        // tools.
        if (c.finish) stroke(tool(1, 2), cells(30));
        if (c.backKey)
            backKey();
        else
            tapNode(barButton("btn_map"));
        EXPECT_NE(arrive<MapScene>(), nullptr);
        EXPECT_EQ(missionDone(), c.finish);
        engine::Director::getInstance()->reset();
        // The instance and the saved key both remember completed missions, so both go; otherwise
        // the result of one case would show up in the next.
        MissionManager::destroyInstance();
        engine::UserDefault::getInstance()->deleteValueForKey(MissionManager::kCompleteKey);
    }
}

TEST_F(LeaveTest, TheBackKeyGoesToTheMapEndsTheTutorialAndStopsThere) {
    ASSERT_NE(open(), nullptr);
    drawScreenFrame();
    // This point lies on the model, and its colour is kept to tell whether the model is still
    // drawn after the back key.
    const engine::Color4B face = pixelAt(290, 560);
    EXPECT_TRUE(page()->onBackKeyDown());
    // The model's armature data is released at once, while the model is still on the screen.
    steps(1);
    drawScreenFrame();
    const engine::Color4B still = pixelAt(290, 560);
    EXPECT_LT(std::abs(face.r - still.r) + std::abs(face.g - still.g) + std::abs(face.b - still.b), 60);
    // A pixel that was never drawn would equal itself in both frames, so the first one must not be
    // transparent.
    EXPECT_GT(face.a, 0);
    // The default is true, so a missing key would fail as well: leaving has to store false.
    EXPECT_FALSE(engine::UserDefault::getInstance()->getBoolForKey("key_novice_guidance", true));
    EXPECT_NE(arrive<MapScene>(), nullptr);
}

TEST_F(LeaveTest, TheLastPageLeadsOnToTheMakeUp) {
    ASSERT_NE(open(), nullptr);
    goToPage(10);
    EXPECT_EQ(barButton("btn_next"), nullptr);
    ASSERT_NE(barButton("btn_next_done"), nullptr);
    // Going back a page must bring the ordinary button back, so the last page's button is not
    // there to stay.
    tray()->scrollToPage(9, true);
    steps(1);
    EXPECT_EQ(barButton("btn_next_done"), nullptr);
    ASSERT_NE(barButton("btn_next"), nullptr);
    goToPage(10);
    tapNode(barButton("btn_next_done"));
    // Nine taps lead from page 1 to 10, one more from 9 to 10 again, and the last is on the done
    // button: 9 + 1 + 1 = 11. The direct scroll back makes no sound.
    EXPECT_EQ(played("sounds/ui/bt_common.mp3"), 11u);
    EXPECT_NE(arrive<MakeUpScene>(), nullptr);
}

// One tool with the guide it brings up. A negative "above" means that the guide stands below the
// feature's middle.
struct GuideCase {
    int page, slot;
    const char* guide;
    const char* feature; // the bone whose picture the guide outlines
    engine::Vec2 at; // the guide's place: the screen's middle plus 15, the model's y (380) plus 160 or 260
    float above;     // how far the guide stands above the feature's middle
};

TEST_F(SpaTest, TheEyeCreamAndTweezersGuidesOutlineTheDarkCirclesAndTheBrows) {
    // The model stands at (290, 380), scale 0.85, its face 53 right in it: x 335. The dark circles stand 200
    // up in it (y 550), 10 above their guide; the brows 292 up (y 628.2), 11.8 under theirs.
    const GuideCase cases[] = {{9, 1, "tool_tips", "dark_circles", {335, 540}, -10},
                               {9, 2, "brow", "f_brow", {335, 640}, 11.8f}};
    for (const GuideCase& c : cases) {
        SCOPED_TRACE(c.guide);
        ASSERT_NE(open(), nullptr);
        goToPage(c.page);
        Tool* t = tool(c.page, c.slot);
        ASSERT_NE(t, nullptr);
        // The guide is looked up while the tool is still held, because it blinks and goes by
        // itself.
        stroke(t, {{335, 600}, {340, 600}}, false);
        engine::Node* guide = page()->getChildByName(c.guide);
        ASSERT_NE(guide, nullptr);
        EXPECT_EQ(guide->getPosition(), c.at);
        // Drawn at its bone, whether or not it shows now.
        engine::Bone* bone = model()->getBone(c.feature);
        ASSERT_NE(bone, nullptr);
        // The bone's position is given in the model's own space; the conversion adds the model's
        // place and scale.
        const engine::Vec2 feature =
            model()->convertToWorldSpace(engine::Vec2(bone->getWorldInfo()->x, bone->getWorldInfo()->y));
        // The half point absorbs the rounding: 290 + 0.85 * 53 is 335.05, not 335.
        EXPECT_NEAR(feature.x, c.at.x, 0.5f);
        // For the dark circles this is 540 - 550 = -10, for the brows 640 - 628.2 = 11.8.
        EXPECT_NEAR(c.at.y - feature.y, c.above, 0.5f);
        release({340, 600});
        engine::Director::getInstance()->reset();
    }
}

} // namespace
