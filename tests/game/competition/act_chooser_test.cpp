/*
 * Drives the act chooser page in a headless scene and checks what taps do to the slots, the coins,
 * the stored unlocks and the scene change. The fixture writes a six-act table; a test that needs
 * other acts or the tutorial sets them up before open(), which builds the page from that state.
 * Input arrives as screen taps or, for acts beyond the screen edge, as direct calls with a node
 * name. Results are read back from the page's nodes and from the shared managers.
 */
#include "CompetitionPageTest.h"

#include "Competition/Scene/MatchScene.h"
#include "Competition/View/MatchActLayer.h"
#include "Competition/View/role/Role.h"
#include "guide/NoviceGuideLayer.h"

#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace {

using competitiontest::CompetitionPageTest;

class ActChooserTest : public CompetitionPageTest {
protected:
    void SetUp() override {
        CompetitionPageTest::SetUp();
        writeActs();
        scene();
        drawFrame();
    }
    // Has to run before the other helpers, which go through _page without a null check.
    MatchActLayer* open() {
        _page = MatchActLayer::show(scene());
        steps(25); // "in", then the strip and the slots
        return _page;
    }
    // Counts from 1 by position in the strip, not by act id: with a table whose first row is act
    // 9, actNode(1) is act 9. A position past the end throws from at().
    engine::Node* actNode(int n) const { return _page->getActNodes().at(static_cast<size_t>(n - 1)); }
    // Taps act n where the player sees it (acts 1 to 4 are on the screen).
    void tapAct(int n) {
        engine::Vec2 at = actNode(n)->convertToWorldSpace(engine::Vec2::ZERO);
        // A failed assertion leaves only this helper, so the calling test goes on without the tap
        // having been sent.
        ASSERT_LT(at.x, 620) << "act " << n << " is off the screen";
        tap(at.x, at.y);
        steps(1);
    }
    // The act ids in the slots 1..5, 0 for an empty one.
    std::vector<int> slots() const {
        std::vector<int> ids;
        for (int k = 1; k <= 5; ++k) {
            engine::Node* slot = _page->getSlot(k);
            // The node in slot k is named after the slot, and its tag carries the act id. A slot
            // that is missing altogether also reads as 0.
            engine::Node* chosen = slot ? slot->getChildByName("act_select_" + std::to_string(k)) : nullptr;
            ids.push_back(chosen ? chosen->getTag() : 0);
        }
        return ids;
    }
    bool doneEnabled() const {
        // A missing button counts as disabled, so an expectation of false does not show that the
        // button exists.
        auto* done = dynamic_cast<engine::ui::Button*>(find("btn_done", _page));
        return done && done->isEnabled();
    }
    bool tipShown(const std::string& text) const {
        // Tips are looked for among the direct children of the running scene, not under the page.
        for (engine::Node* child : engine::Director::getInstance()->getRunningScene()->getChildren())
            if (auto* label = dynamic_cast<engine::Label*>(child))
                if (label->getString() == text) return true;
        return false;
    }
    std::vector<int> liveIds() const {
        std::vector<int> ids;
        // These are the acts the manager was handed, not the page's selection, so the list stays
        // empty until the page passes its choice on.
        for (MatchAct* a : MatchActManager::getInstance()->getSelectLiveActs())
            ids.push_back(a->getId());
        return ids;
    }

    // Null until open(); the test never deletes it.
    MatchActLayer* _page = nullptr;
};

TEST_F(ActChooserTest, TheStripHoldsEveryActAndTheSkaterSkatesTheTappedOne) {
    open();
    ASSERT_EQ(_page->getActNodes().size(), 6u);
    EXPECT_EQ(actNode(1)->getName(), "act_1");
    // n acts need (n + 1) * 20 + n * w points: 7 * 20 + 6 * 120.
    EXPECT_FLOAT_EQ(_page->getStrip()->getInnerContainerSize().width, 860);
    EXPECT_FALSE(find("lock", actNode(1))->isVisible()) << "free";
    EXPECT_TRUE(find("lock", actNode(4))->isVisible()) << "coins";
    EXPECT_NE(find("star", actNode(3))->getChildByTag(MatchActLayer::kStarsTag), nullptr);
    // Act 3 has difficulty 3 in the table, which gives three stars in the bar.
    EXPECT_EQ(find("star", actNode(3))->getChildByTag(MatchActLayer::kStarsTag)->getChildrenCount(), 3u);
    tapAct(2);
    EXPECT_EQ(slots(), (std::vector<int>{2, 0, 0, 0, 0}));
    ASSERT_NE(_page->getRole(), nullptr);
    auto* track = _page->getRole()->getSkeleton()->getCurrent(0);
    ASSERT_NE(track, nullptr);
    // The animation played is the act's action_name cell, here that of row 2.
    EXPECT_EQ(track->animation->getName(), "act_spin");
    EXPECT_TRUE(_page->getRink().isScrolling());
    EXPECT_EQ(played("sounds/ui/library.mp3"), 1u);
}

TEST_F(ActChooserTest, SlotsFillInOrderDoneNeedsThreeAndHandsTheActsOverByAscendingId) {
    // The ids 9, 2, 5, 7 are out of order on purpose: slot order, strip position and ascending id
    // all differ, so a mix-up between them would show.
    writeTable("configs/act_config.csv", {kActHeader, "9,1,1,5,0,,1,act_glide", "2,2,1,5,0,,2,act_spin",
                                          "5,3,1,5,0,,3,act_jump", "7,4,1,5,0,,4,act_lutz"});
    open();
    EXPECT_FALSE(doneEnabled());
    tapAct(1);
    tapAct(2);
    EXPECT_FALSE(doneEnabled());
    tapAct(2);
    EXPECT_EQ(slots(), (std::vector<int>{9, 2, 0, 0, 0})) << "a chosen act takes no second slot";
    tapAct(3);
    EXPECT_EQ(slots(), (std::vector<int>{9, 2, 5, 0, 0}));
    EXPECT_TRUE(doneEnabled()) << "at three";
    seconds(0.6);
    tapNamed("btn_delete2", _page);
    // Deleting leaves a gap: act 5 stays in slot 3 instead of moving up, and the next act chosen
    // goes into slot 2.
    EXPECT_EQ(slots(), (std::vector<int>{9, 0, 5, 0, 0}));
    EXPECT_FALSE(doneEnabled()) << "two left";
    EXPECT_FALSE(_page->getRink().isScrolling());
    tapAct(4);
    EXPECT_EQ(slots(), (std::vector<int>{9, 7, 5, 0, 0})) << "the freed slot first";
    seconds(0.6);
    tapNamed("btn_done", _page);
    // The slots read 9, 7, 5, yet the manager receives 5, 7, 9, so the slot order does not survive
    // the hand-over.
    EXPECT_EQ(liveIds(), (std::vector<int>{5, 7, 9}));
    steps(2);
    EXPECT_TRUE(engine::Director::getInstance()->isRunningSceneTransition()) << "to the match scene";
}

TEST_F(ActChooserTest, ASixthActIsNotAdded) {
    writeTable("configs/act_config.csv",
               {kActHeader, "1,1,1,5,0,,1,act_glide", "2,2,1,5,0,,2,act_spin", "3,3,1,5,0,,3,act_jump",
                "4,4,1,5,0,,4,act_lutz", "5,5,1,5,0,,5,act_axel", "6,6,1,5,0,,6,act_camel"});
    open();
    for (int n = 1; n <= 4; ++n)
        tapAct(n);
    // Acts 5 and 6 lie beyond the part of the strip that can be tapped, so their clicks are sent
    // by name.
    _page->bottomActNodeClick("act_5");
    _page->bottomActNodeClick("act_6");
    EXPECT_EQ(slots(), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(_page->getSelection().size(), 5u);
    EXPECT_EQ(played("sounds/ui/library.mp3"), 6u) << "the sixth still sounds";
    // The preview is separate from the choice: the skater performs the sixth act although no slot
    // took it.
    EXPECT_EQ(_page->getRole()->getSkeleton()->getCurrent(0)->animation->getName(), "act_camel");
}

TEST_F(ActChooserTest, ACoinActIsBoughtByASecondTapWithEnoughCoins) {
    Coin::getInstance()->setCoin(100);
    open();
    tapAct(4);
    // The first tap only asks; neither the coins nor the slots change yet.
    EXPECT_TRUE(tipShown("再次点击购买"));
    EXPECT_EQ(Coin::getInstance()->getCoin(), 100);
    EXPECT_EQ(slots()[0], 0);
    tapAct(4);
    // Act 4 costs 30, so 100 - 30 = 70. The same tap stores the unlock under the bare act id and
    // puts the act into the first slot.
    EXPECT_EQ(Coin::getInstance()->getCoin(), 70);
    EXPECT_TRUE(store()->getBoolForKey("4", false));
    EXPECT_EQ(slots()[0], 4);
    EXPECT_FALSE(find("lock", actNode(4))->isVisible());
}

TEST_F(ActChooserTest, AnotherLockedTapInBetweenAsksAgainAndTooFewCoinsNeverBuy) {
    Coin::getInstance()->setCoin(100);
    open();
    tapAct(4);
    _page->bottomActNodeClick("act_5"); // a video act in between
    // The tap on act 5 replaced act 4 as the act last asked about, so this counts as a first tap
    // again and the 100 coins stay.
    tapAct(4);
    EXPECT_EQ(Coin::getInstance()->getCoin(), 100) << "asked again";
    Coin::getInstance()->setCoin(10);
    // Three taps cover both the asking and the buying tap, whichever the page expects next; 10
    // coins are below the price of 30 each time.
    for (int i = 0; i < 3; ++i)
        tapAct(4);
    EXPECT_TRUE(tipShown("你需要更多的金币"));
    EXPECT_EQ(Coin::getInstance()->getCoin(), 10);
    EXPECT_FALSE(store()->getBoolForKey("4", false));
}

TEST_F(ActChooserTest, BuyingWhileFiveAreChosenUnlocksWithoutAdding) {
    writeTable("configs/act_config.csv", {kActHeader, "1,1,1,5,0,,1,a", "2,2,1,5,0,,2,b", "3,3,1,5,0,,3,c",
                                          "4,4,1,5,1,30,4,d", "5,5,1,5,0,,5,e", "6,6,1,5,0,,6,f"});
    Coin::getInstance()->setCoin(40);
    open();
    // The five free acts fill the slots, leaving out act 4, which costs coins.
    for (const char* name : {"act_1", "act_2", "act_3", "act_5", "act_6"})
        _page->bottomActNodeClick(name);
    tapAct(4);
    tapAct(4);
    // 40 - 30 = 10: the purchase goes through although no slot is free, and the selection stays as
    // it was.
    EXPECT_EQ(Coin::getInstance()->getCoin(), 10);
    EXPECT_TRUE(MatchActManager::getInstance()->isPurchase(act(4)));
    EXPECT_EQ(slots(), (std::vector<int>{1, 2, 3, 5, 6}));
}

TEST_F(ActChooserTest, VideoActsOpenOnlyWithThePagesOwnWatchedVideo) {
    open();
    _page->bottomActNodeClick("act_5");
    EXPECT_EQ(find("lock", actNode(5))->getTag(), MatchActLayer::kNoVideoLockTag) << "no video ready";
    // The page does remember act 5 here, so the reward below has an act it could open; only the
    // page's own request for a video is lacking.
    ASSERT_EQ(_page->getLastLockedAct(), act(5));
    // A reward the page did not ask for unlocks nothing.
    _page->onAdsRewarded(1, "main", 1, false);
    EXPECT_FALSE(MatchActManager::getInstance()->isPurchase(act(5)));
    EXPECT_EQ(slots()[0], 0);
}

TEST_F(ActChooserTest, AnActOfAnUnknownLockKindCanNeverBeChosen) {
    open();
    _page->bottomActNodeClick("act_6");
    // The second click matters because it is the one that buys a coin act; for lock kind 7 it must
    // do nothing either.
    _page->bottomActNodeClick("act_6");
    EXPECT_EQ(slots()[0], 0);
    EXPECT_TRUE(logs().contains("act 6 has lock kind 7; it cannot be unlocked"));
    _page->onAdsRewarded(1, "main", 1, false);
    EXPECT_FALSE(MatchActManager::getInstance()->isPurchase(act(6)));
}

TEST_F(ActChooserTest, ADragScrollsAndChoosesNothing) {
    open();
    engine::Vec2 at = actNode(2)->convertToWorldSpace(engine::Vec2::ZERO);
    // The touch is sent in three parts because tapAct cannot move between press and release. The
    // 30 points are little beside an act's width of 120, so it is the movement that rules out a
    // choice.
    glView()->touchBeganAt(1, at);
    glView()->touchMovedAt(1, at + engine::Vec2(-30, 0));
    glView()->touchEndedAt(1, at + engine::Vec2(-30, 0));
    steps(1);
    EXPECT_EQ(slots()[0], 0);
}

TEST_F(ActChooserTest, TheSecondActGetsAHintAfterTenIdleSeconds) {
    open();
    seconds(9.5);
    EXPECT_EQ(actNode(2)->getChildByName("tip_act"), nullptr);
    // 9.5 + 0.6 = 10.1 seconds of waiting, so the hint falls due within this second wait.
    seconds(0.6);
    EXPECT_NE(actNode(2)->getChildByName("tip_act"), nullptr);
    // The tap goes to the first act while the hint sits on the second, so the hint need not be
    // tapped itself to go away.
    tapAct(1);
    EXPECT_EQ(actNode(2)->getChildByName("tip_act"), nullptr) << "removed by a tap";
}

TEST_F(ActChooserTest, TheTutorialChoosesTheFirstActAndGoesStraightToTheMatchScene) {
    // Must come before open(): with step 7 completed, the page puts up the guide for step 8.
    tutorialAt(7);
    open();
    // Reads the step from the guide layer among the page's children, or 0 when there is none.
    auto guideStep = [&] {
        int step = 0;
        for (engine::Node* child : _page->getChildren())
            if (auto* guide = dynamic_cast<NoviceGuideLayer*>(child)) step = guide->getCurStep();
        return step;
    };
    EXPECT_EQ(guideStep(), 8);
    tapNamed("btn_home", _page);
    steps(2);
    EXPECT_FALSE(engine::Director::getInstance()->isRunningSceneTransition()) << "buttons wait";
    // Completing a step is played by hand: the new step is stored first, then the notification is
    // posted. The page reacts inside the post, as the slot is checked with no frame in between.
    NoviceGuideManager::getInstance()->setCompleteStep(8);
    engine::NotificationCenter::getInstance()->postNotification(NoviceGuideLayer::kNotification);
    EXPECT_EQ(slots()[0], 1);
    EXPECT_EQ(guideStep(), 9);
    NoviceGuideManager::getInstance()->setCompleteStep(9);
    engine::NotificationCenter::getInstance()->postNotification(NoviceGuideLayer::kNotification);
    steps(1);
    EXPECT_TRUE(engine::Director::getInstance()->isRunningSceneTransition());
    // With one act in the slots the done button would still be disabled; the tutorial goes on
    // without it and saves no selection.
    EXPECT_TRUE(MatchActManager::getInstance()->getSelectLiveActs().empty()) << "nothing handed over";
    // Without a loading phase the match's pictures decode on the worker while it fades in: the result's
    // pop-ups find them in the cache.
    auto* cache = engine::Director::getInstance()->getTextureCache();
    const char* const later[] = {"ui_public/rank/rank_bg1.png", "ui_public/rank/rank_bg2.png",
                                 "ui_public/kit/dialog_bg.png"};
    auto cached = [&] {
        for (const char* file : later)
            if (!cache->getTextureForKey(file)) return false;
        return true;
    };
    // The sleep gives the worker thread real time, which stepping frames alone does not, and each
    // step lets the main thread go on. After 600 rounds, at least 1.2 seconds, the loop gives up
    // and the checks below name the missing file.
    for (int frame = 0; frame < 600 && !cached(); ++frame) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        steps(1);
    }
    for (const char* file : later)
        EXPECT_NE(cache->getTextureForKey(file), nullptr) << file;
}

// The rectangle a node covers on the screen.
engine::Rect onScreen(const engine::Node* node) {
    // Two opposite corners are enough for nodes that are moved, scaled or mirrored; a node turned
    // at an angle would need all four.
    engine::Vec2 a = node->convertToWorldSpace(engine::Vec2::ZERO);
    engine::Vec2 b =
        node->convertToWorldSpace(engine::Vec2(node->getContentSize().width, node->getContentSize().height));
    // A mirrored node swaps its corners, so the smaller coordinate becomes the origin and the
    // sizes are made positive.
    return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

// Nothing the player reads covers anything else: the slots' panel and the act strip keep apart and both keep
// off the skater between her skates and her hips (at scale 0.6 the hips stand 180 points above the skates,
// the legs 21 points either side of her middle), and each act's stars' bar stays under its ball. The hand
// the tutorial puts at an act's centre stands on its ball.
TEST_F(ActChooserTest, TheStripTheSlotsTheSkaterAndTheStarsKeepApart) {
    open();
    const engine::Rect strip = onScreen(_page->getStrip());
    const engine::Rect slots = onScreen(find("Panel_ball", _page));
    EXPECT_FALSE(strip.intersectsRect(slots)) << "strip " << strip.origin.y << "-" << strip.getMaxY()
                                              << ", slots " << slots.origin.y << "-" << slots.getMaxY();
    ASSERT_NE(_page->getRole(), nullptr);
    const engine::Vec2 feet = _page->getRole()->convertToWorldSpace(engine::Vec2::ZERO);
    EXPECT_EQ(feet, engine::Vec2(320, 120));
    // With her feet at (320, 120) this spans x 299 to 341 and y 120 to 300.
    const engine::Rect legs(feet.x - 21, feet.y, 42, 180);
    EXPECT_FALSE(legs.intersectsRect(strip)) << "the strip covers her legs";
    EXPECT_FALSE(legs.intersectsRect(slots)) << "the slots cover her legs";
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE(n);
        engine::Node* bar = find("star", actNode(n))->getChildByTag(MatchActLayer::kStarsTag);
        ASSERT_NE(bar, nullptr);
        const engine::Rect ball = onScreen(find("btn_act", actNode(n)));
        EXPECT_FALSE(onScreen(bar).intersectsRect(ball)) << "the stars' bar covers the ball";
        // The centre of the act's whole node is tested against the rectangle of its button, since
        // the two nodes can differ in size and place.
        EXPECT_TRUE(ball.containsPoint(actNode(n)->convertToWorldSpace(
            engine::Vec2(actNode(n)->getContentSize().width / 2, actNode(n)->getContentSize().height / 2))));
    }
}

} // namespace
