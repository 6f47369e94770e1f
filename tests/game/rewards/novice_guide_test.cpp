/*
 * Drives the tutorial layer through a small guidance table and checks what each tap completes.
 * Every test starts with a page and a node named "target" on the running scene, and most then show
 * one step, let a frame pass so that the hand appears on the target, and tap. Completion is read
 * from three places: the numbers gathered from "novice_guidance", the stored "Novice_" flags, and
 * whether the layer still has a parent. Two tests leave the layer aside and check the shipped
 * table and the manager's stored flag.
 */
#include "RewardsTest.h"

#include "Component/helper/AppHelper.h"
#include "guide/NoviceGuideLayer.h"
#include "utils/CSVParse.h"

#include "engine/events/EventDispatcher.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/Text.h"

namespace {

using rewardstest::RewardsTest;

// Steps 1 and 2 as shipped (a dialogue, then its "btn_ok"); steps 3 to 12 point at "target"; then a row
// whose target is nowhere, and a dialogue row with nothing after it.
std::string table() {
    std::string text =
        "steps,target_node_name,guidance_event,desc_id\r\n1,,talk,16401\r\n2,btn_ok,click,0\r\n";
    for (int step = 3; step <= 12; ++step)
        text += std::to_string(step) + ",target,click,0\r\n";
    text += "13,nowhere,click,0\r\n14,,talk,0\r\n";
    return text;
}

// Gives each test one page and one target, so a layer, its hand and its completions can be
// followed without the game's real pages.
class NoviceGuideTest : public RewardsTest {
protected:
    void SetUp() override {
        RewardsTest::SetUp();
        // Written before any layer is shown, so the steps come from these rows and not from the
        // shipped table.
        writeText("configs/guidance_cfg.csv", table());
        _page = engine::Layer::create();
        engine::Director::getInstance()->getRunningScene()->addChild(_page);
        _target = engine::Node::create();
        _target->setName("target");
        _target->setContentSize(engine::Size(100, 100));
        _target->setPosition(engine::Vec2(200, 300));
        _page->addChild(_target);
        // The number is read from the manager at the moment of the post, so the expected lists
        // hold only if the manager is updated before the event goes out.
        engine::NotificationCenter::getInstance()->addObserver(
            _page,
            [this](engine::Ref*) { _posted.push_back(NoviceGuideManager::getInstance()->getCompleteStep()); },
            "novice_guidance");
    }
    void TearDown() override {
        // The callback captures this fixture while the notification centre is shared, so the
        // observer has to go before the fixture does.
        engine::NotificationCenter::getInstance()->removeAllObservers(_page);
        RewardsTest::TearDown();
    }
    // The world centre of the hand's tap area on a node, or (-1, -1) when it has no hand.
    static engine::Vec2 handCentre(engine::Node* node) {
        // The hand hangs on the target node itself, and its tap area is the child panel, so either
        // lookup may come back null.
        engine::Node* hand = node ? node->getChildByName("click_tip") : nullptr;
        engine::Node* panel = hand ? hand->getChildByName("Panel_1") : nullptr;
        if (!panel) return engine::Vec2(-1, -1);
        const engine::Size& size = panel->getContentSize();
        return panel->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    }
    void tapAt(const engine::Vec2& point) {
        tap(point.x, point.y);
        steps(1);
    }
    // The default of true makes a key that was never written read as unsent; only a stored false
    // counts as sent.
    static bool eventUnsent(int step) {
        return store()->getBoolForKey(("Novice_" + std::to_string(step)).c_str(), true);
    }
    engine::Layer* _page = nullptr;
    engine::Node* _target = nullptr;
    std::vector<int> _posted;
};

// The dialogue moves the layer on to step 2 within a frame, but the hand on the button comes only
// after the two seconds. The single entry in _posted shows that the dialogue row posts nothing of
// its own.
TEST_F(NoviceGuideTest, TheDialogueIsFollowedByItsButtonStepTwoSecondsLater) {
    // The reference keeps the layer alive after it leaves its parent, so getParent() can still be
    // asked at the end.
    engine::RefPtr<NoviceGuideLayer> layer(NoviceGuideLayer::showGuide(_page, 1));
    ASSERT_NE(layer.get(), nullptr);
    // This is the largest 32-bit int, so no sibling on the page can have a higher order.
    EXPECT_EQ(layer->getLocalZOrder(), 2147483647);
    steps(1);
    engine::Node* box = layer->getConversationNode();
    ASSERT_NE(box, nullptr);
    auto* text = AppHelper::findViewByName<engine::ui::Text>(box, "text_tips_2");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), appFramework::Localization::getInstance()->getString(16401));
    EXPECT_EQ(layer->getCurStep(), 2);
    engine::Node* ok = box->findNodeByName("btn_ok");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->getChildByName("click_tip"), nullptr);
    seconds(2.0);
    ASSERT_NE(ok->getChildByName("click_tip"), nullptr);
    EXPECT_EQ(layer->getTargetNode(), ok);

    tapAt(handCentre(ok));
    EXPECT_EQ(_posted, (std::vector<int>{2}));
    EXPECT_EQ(NoviceGuideManager::getInstance()->getCompleteStep(), 2);
    EXPECT_EQ(layer->getParent(), nullptr);
    EXPECT_FALSE(eventUnsent(2));
    // Completing one step does not end the tutorial; the flag stays on until the guidance is
    // finished.
    EXPECT_TRUE(NoviceGuideManager::getInstance()->startGuidance());
}

// The stored mark and the completion are separate: the first touch anywhere writes the mark, while
// only a tap on the hand posts the step and removes the layer.
TEST_F(NoviceGuideTest, ATouchOutsideTheHandCompletesNothingButMarksTheStepsEventOnce) {
    engine::RefPtr<NoviceGuideLayer> layer(NoviceGuideLayer::showGuide(_page, 3));
    steps(1);
    ASSERT_NE(_target->getChildByName("click_tip"), nullptr);
    EXPECT_EQ(layer->getTargetNode(), _target);
    EXPECT_TRUE(eventUnsent(3));
    tapAt(engine::Vec2(600, 900));
    EXPECT_TRUE(_posted.empty());
    EXPECT_FALSE(eventUnsent(3));
    EXPECT_EQ(layer->getParent(), _page);
    EXPECT_TRUE(logs().contains("===------>>>>>>3"));

    tapAt(handCentre(_target));
    EXPECT_EQ(_posted, (std::vector<int>{3}));
    EXPECT_EQ(layer->getParent(), nullptr);
    EXPECT_EQ(_target->getChildByName("click_tip"), nullptr); // the hand goes with the layer
}

// A house drawn after the target (as on the map) does not cover the hand.
TEST_F(NoviceGuideTest, TheHandIsDrawnOverWhatComesAfterItsTarget) {
    auto* house = engine::LayerColor::create(engine::Color4B(120, 60, 200, 255), 300, 300);
    house->setPosition(engine::Vec2(100, 200));
    _page->addChild(house);
    NoviceGuideLayer::showGuide(_page, 3);
    steps(1);
    engine::Node* hand = _target->getChildByName("click_tip");
    ASSERT_NE(hand, nullptr);
    // The square is laid around the target's middle and must lie wholly inside the house, which
    // the check of hidden against all confirms.
    const engine::Vec2 at = _target->convertToWorldSpace(engine::Vec2(50, 50));
    const engine::Rect around(at.x - 60, at.y - 90, 120, 120);
    auto housePurple = [](const engine::Color4B& c) {
        return enginetest::colorNear(c, {120, 60, 200, 255}, 6);
    };
    drawFrame();
    const int shown = countPixels(around, housePurple);
    // The second picture differs from the first only by the hand, so any loss of purple in the
    // first is due to it.
    hand->setVisible(false);
    drawFrame();
    const int hidden = countPixels(around, housePurple);
    hand->setVisible(true);
    // Counting with a test that accepts every colour gives the square's size in pixels, whatever
    // the scale of the frame.
    const int all = countPixels(around, [](const engine::Color4B&) { return true; });
    EXPECT_EQ(hidden, all) << "the house covers the square";
    // If the square held 14400 pixels, fewer than 10800 of them could still be purple with the
    // hand shown.
    EXPECT_LT(shown, hidden * 3 / 4) << "the hand and its ring show over a quarter of it";
}

// The step completes although the target's own listener counts nothing, so the layer has to take
// the touch before it reaches the node below.
TEST_F(NoviceGuideTest, TheTargetItselfNeverSeesTheTap) {
    int targetTouches = 0;
    AppHelper::addNodeEvent(
        _target, [&](const AppHelper::_EventParams&) { ++targetTouches; }, false);
    NoviceGuideLayer::showGuide(_page, 4);
    steps(1);
    tapAt(handCentre(_target));
    EXPECT_EQ(_posted, (std::vector<int>{4}));
    EXPECT_EQ(targetTouches, 0);
}

// Steps 6 and 7 post their completion but keep the layer, so the test removes it as the page
// would. Step 8 also keeps its layer, and loses its hand between 0.4 and about 0.6 seconds after
// the tap.
TEST_F(NoviceGuideTest, StepsSixAndSevenLeaveTheLayerToTheirPageAndStepEightOnlyDropsItsHand) {
    for (int step : {6, 7}) {
        engine::RefPtr<NoviceGuideLayer> layer(NoviceGuideLayer::showGuide(_page, step));
        steps(1);
        tapAt(handCentre(_target));
        EXPECT_EQ(layer->getParent(), _page) << step;
        layer->removeFromParent(); // the page closes
        EXPECT_EQ(_target->getChildByName("click_tip"), nullptr) << step;
    }
    engine::RefPtr<NoviceGuideLayer> layer(NoviceGuideLayer::showGuide(_page, 8));
    steps(1);
    tapAt(handCentre(_target));
    // The list runs on from the loop above, so it also proves that steps 6 and 7 were each posted
    // once.
    EXPECT_EQ(_posted, (std::vector<int>{6, 7, 8}));
    seconds(0.4);
    EXPECT_NE(_target->getChildByName("click_tip"), nullptr);
    seconds(0.2);
    EXPECT_EQ(_target->getChildByName("click_tip"), nullptr);
    EXPECT_EQ(layer->getParent(), _page);
}

// With the mark already stored as false, the step must still complete and post. Step 6 is read as
// well to show that only the step's own key is touched.
TEST_F(NoviceGuideTest, AStepsEventIsMarkedOncePerInstall) {
    store()->setBoolForKey("Novice_5", false);
    store()->flush();
    NoviceGuideLayer::showGuide(_page, 5);
    steps(1);
    tapAt(handCentre(_target));
    EXPECT_EQ(_posted, (std::vector<int>{5}));
    EXPECT_FALSE(eventUnsent(5));
    EXPECT_TRUE(eventUnsent(6));
}

TEST_F(NoviceGuideTest, AStepThatCannotBeShownEndsTheTutorialAndLiftsTheLock) {
    struct Case {
        int step;
        const char* log;
    };
    // Step 13 fails on its target and step 15 on its row. Step 14 is found, but its dialogue then
    // looks for row 15, so it fails only after the wait.
    for (Case c : {Case{13, "target nowhere not found"}, Case{15, "no row for step 15"},
                   Case{14, "no row for step 15"}}) {
        // The case before has ended the tutorial, so the flag is raised again; otherwise the check
        // on startGuidance() would pass without this case doing anything.
        store()->setBoolForKey("key_novice_guidance", true);
        // The lock is set first so that its missing tag afterwards shows that ending the tutorial
        // removed it.
        AppHelper::lockScreen(_page);
        engine::RefPtr<NoviceGuideLayer> layer(NoviceGuideLayer::showGuide(_page, c.step));
        seconds(2.1); // a dialogue row waits 2.0 s for its next row
        EXPECT_TRUE(logs().contains(c.log)) << c.step;
        EXPECT_FALSE(NoviceGuideManager::getInstance()->startGuidance()) << c.step;
        EXPECT_EQ(_page->getChildByTag(AppHelper::kLockScreenTag), nullptr) << c.step;
        EXPECT_EQ(layer->getParent(), nullptr) << c.step;
    }
    EXPECT_TRUE(logs().contains("name------> nowhere  node = "));
    EXPECT_TRUE(_posted.empty());
}

TEST_F(NoviceGuideTest, ShippedTableHasADialogueThenElevenClickRows) {
    CSVParse* parser = CSVParse::create("res-normal/configs/guidance_cfg.csv", false);
    ASSERT_NE(parser, nullptr);
    // The header counts as a row, so 13 rows make 12 steps.
    ASSERT_EQ(parser->getRows(), 13u);
    std::vector<GuidanceCfg> rows(12);
    // Row 0 is the header, hence i + 1. Index and step differ by one from here on: rows[3] is step
    // 4.
    for (int i = 0; i < 12; ++i)
        rows[static_cast<size_t>(i)].initFromCSV(parser, i + 1);
    EXPECT_EQ(rows[0].getEvent(), GuidanceCfg::kEventConversation);
    EXPECT_FALSE(rows[0].getDescrition().empty());
    for (int i = 1; i < 12; ++i) {
        EXPECT_EQ(rows[static_cast<size_t>(i)].getStep(), i + 1);
        EXPECT_EQ(rows[static_cast<size_t>(i)].getEvent(), GuidanceCfg::kEventClick) << i + 1;
        EXPECT_FALSE(rows[static_cast<size_t>(i)].getTargetNodeName().empty()) << i + 1;
    }
    EXPECT_EQ(rows[1].getTargetNodeName(), "btn_ok");
    EXPECT_EQ(rows[3].getTargetNodeName(), "btn_done");
}

TEST_F(NoviceGuideTest, ManagerStateAndTheStoredFlag) {
    auto* manager = NoviceGuideManager::getInstance();
    EXPECT_TRUE(manager->startGuidance());
    EXPECT_EQ(manager->getCompleteStep(), 0);
    manager->setCompleteStep(4);
    manager->finishGuidance();
    EXPECT_FALSE(manager->startGuidance());
    // Finishing has to flush the store itself, so that the flag outlasts an app that ends right
    // afterwards.
    EXPECT_EQ(store()->unflushedWriteCount(), 0);
    // The completed step lives only in the instance and falls back to 0, while the finished flag
    // is read from the store and stays.
    NoviceGuideManager::destroyInstance(); // a new run
    EXPECT_EQ(NoviceGuideManager::getInstance()->getCompleteStep(), 0);
    EXPECT_FALSE(NoviceGuideManager::getInstance()->startGuidance());
}

} // namespace
