/*
 * Opens the theme page and checks its four cards: their texts, their locks and unlocks, what a tap
 * on them leads to, and how the tutorial takes over. Each test first puts the stored state in
 * place (first-visit flag, wins per theme, case under way, tutorial step) and only then calls
 * open(), which the helpers need for their page pointer. A chosen card ends in an introduction
 * that takes the page's place in the running scene, so introduction() and pageShown() search the
 * scene and not the page.
 */
#include "CompetitionPageTest.h"

#include "Competition/View/MatchIntroduceLayer.h"
#include "Competition/View/MatchThemeSelectLayer.h"
#include "guide/CommonGuideLayer.h"
#include "guide/NoviceGuideLayer.h"

#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"

#include <functional>

namespace {

using competitiontest::CompetitionPageTest;

class ThemeSelectTest : public CompetitionPageTest {
protected:
    void SetUp() override {
        CompetitionPageTest::SetUp();
        writeThemes();
        scene();
        drawFrame();
    }
    // Steps one frame after showing the page, so checks right after open() see it as it stands at
    // creation, before its entry and unlocks have played.
    MatchThemeSelectLayer* open() {
        _page = MatchThemeSelectLayer::show(scene());
        steps(1);
        return _page;
    }
    // Has to run before open(). With the flag unset the page plays the first theme's unlock, which
    // would change the locks during the other tests.
    static void notFirstVisit() { store()->setBoolForKey(MatchThemeSelectLayer::kFirstVisitKey, false); }
    // Which of the lock images d1..d4 are shown, as "0111".
    std::string locks() const {
        // A '1' is a lock that is still shown, read from card 1 to card 4: "0111" means that only
        // the first theme is open.
        std::string out;
        for (int n = 1; n <= 4; ++n)
            out += find("scene_d" + std::to_string(n), _page)->isVisible() ? '1' : '0';
        return out;
    }
    // Null when no introduction is open, which the tests also use to show that a tap was ignored.
    MatchIntroduceLayer* introduction() const {
        for (engine::Node* child : engine::Director::getInstance()->getRunningScene()->getChildren())
            if (auto* intro = dynamic_cast<MatchIntroduceLayer*>(child)) return intro;
        return nullptr;
    }
    bool pageShown() const {
        for (engine::Node* child : engine::Director::getInstance()->getRunningScene()->getChildren())
            if (dynamic_cast<MatchThemeSelectLayer*>(child)) return true;
        return false;
    }

    MatchThemeSelectLayer* _page = nullptr;
};

TEST_F(ThemeSelectTest, CardsShowTheThemesNamesAndRewards) {
    notFirstVisit();
    open();
    EXPECT_EQ(textOf("Text_1", find("scene1", _page)),
              appFramework::Localization::getInstance()->getString(18001));
    EXPECT_EQ(textOf("Text_1", find("scene4", _page)),
              appFramework::Localization::getInstance()->getString(18004));
    auto* coins = dynamic_cast<engine::ui::TextAtlas*>(find("AtlasLabel_1", find("scene3", _page)));
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ(coins->getString(), "120");
    EXPECT_NE(find("btn_scene_2", _page), nullptr);
    EXPECT_EQ(_page->getGuideHand(), nullptr) << "no case under way";
}

TEST_F(ThemeSelectTest, TheFirstVisitUnlocksTheFirstThemeOnceAfterIn) {
    open();
    EXPECT_EQ(locks(), "1111") << "as the layout has them";
    // Together with the next 15 frames this encloses the end of the unlock animation: the lock is
    // still up after 40 frames and gone after 55.
    steps(20 + 20);
    EXPECT_EQ(locks(), "1111") << "scene1_unlock still playing";
    steps(15);
    EXPECT_EQ(locks(), "0111");
    // The fallback is true, so reading false proves that the visit was written to the store.
    EXPECT_FALSE(store()->getBoolForKey(MatchThemeSelectLayer::kFirstVisitKey, true));
    // A second page in the same scene would start with the flag already stored, so the old one is
    // removed and the lock must be off without any animation.
    _page->removeFromParent();
    open();
    EXPECT_EQ(locks(), "0111") << "at creation on the second visit";
}

// One row of stored wins for the first three themes, with the locks expected right after opening
// and after three seconds.
struct UnlockCase {
    int wins101, wins201, wins301;
    const char* atCreation;
    const char* afterIn;
};

TEST_F(ThemeSelectTest, OpenedThemesShowTheirUnlockUntilTheyAreCounted) {
    notFirstVisit();
    // Three wins in a theme open the next: 2 wins in 101 stay at "0111", 3 end at "0011". A theme
    // just opened and without a win of its own starts from the layout's "1111" and plays its
    // unlock, as in 3/0/0. In 3/1/0 theme 201 already has a win, so its card is open from
    // creation.
    const UnlockCase cases[] = {
        {0, 0, 0, "0111", "0111"}, {2, 0, 0, "0111", "0111"}, {3, 0, 0, "1111", "0011"},
        {3, 1, 0, "0011", "0011"}, {3, 3, 0, "1111", "0001"}, {3, 3, 4, "1111", "0000"},
    };
    for (const UnlockCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.wins101) + "/" + std::to_string(c.wins201) + "/" +
                     std::to_string(c.wins301));
        // All three counts are written for every row, so nothing carries over from the row before.
        store()->setIntegerForKey("key_theme_pass_101", c.wins101);
        store()->setIntegerForKey("key_theme_pass_201", c.wins201);
        store()->setIntegerForKey("key_theme_pass_301", c.wins301);
        open();
        EXPECT_EQ(locks(), c.atCreation);
        seconds(3.0);
        EXPECT_EQ(locks(), c.afterIn);
        // The rows share one scene, so each page is taken down before the next one opens.
        _page->removeFromParent();
    }
}

TEST_F(ThemeSelectTest, ACardTapWithoutACaseDrawsOneAndOpensItsIntroduction) {
    notFirstVisit();
    open();
    seconds(2.5);
    tapNamed("btn_scene_1", _page);
    MatchIntroduceLayer* intro = introduction();
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->getThemeId(), 101);
    // The case is drawn, so either number is accepted; the next check requires the stored pair to
    // match it, for example (101, 2).
    EXPECT_TRUE(intro->getCaseIndex() == 1 || intro->getCaseIndex() == 2);
    EXPECT_EQ(MatchThemeManager::getInstance()->getThemeCaseId(),
              engine::Vec2(101, float(intro->getCaseIndex())));
    EXPECT_FALSE(pageShown());
    EXPECT_EQ(played("sounds/ui/btn_done.mp3"), 1u);
}

TEST_F(ThemeSelectTest, TheThemeOfTheCaseUnderWayReopensItAndAnotherAsksFirst) {
    notFirstVisit();
    // Three wins in 101 open card 2, and the win in 201 keeps its unlock from playing, so both
    // cards are free for the test.
    store()->setIntegerForKey("key_theme_pass_101", 3);
    store()->setIntegerForKey("key_theme_pass_201", 1);
    MatchThemeManager::getInstance()->saveThemeCaseId(201, 1);
    // The nail and the played chapter stand for progress in the running case, which must survive
    // until the player confirms.
    MatchRequireDataManager::getInstance()->setNail(true);
    TrainManager::getInstance()->setPlayChapter(1);
    open();
    ASSERT_NE(_page->getGuideHand(), nullptr) << "the hand on card 2";
    EXPECT_EQ(_page->getGuideHand()->getParent(), find("scene2", _page));
    seconds(2.5);
    tapNamed("btn_scene_1", _page);
    seconds(0.5);
    CommonGuideLayer* dialog = nullptr;
    // The cast result is assigned inside the condition, so dialog is null again if the last child
    // is something else, and the assertion below catches that.
    for (engine::Node* child : _page->getChildren())
        if ((dialog = dynamic_cast<CommonGuideLayer*>(child))) break;
    ASSERT_NE(dialog, nullptr) << "asks before giving the case up";
    std::string name = appFramework::Localization::getInstance()->getString(18002);
    bool named = false;
    // Walks the whole dialog below its root, since the text may sit at any depth. It is a
    // std::function so that the lambda can call itself.
    std::function<void(engine::Node*)> look = [&](engine::Node* node) {
        if (auto* text = dynamic_cast<engine::ui::Text*>(node))
            named = named || text->getString().find(name) != std::string::npos;
        for (engine::Node* child : node->getChildren())
            look(child);
    };
    look(dialog);
    EXPECT_TRUE(named) << "the text names theme 201";
    EXPECT_TRUE(MatchRequireDataManager::getInstance()->getNail()) << "nothing cleared yet";
    // Only the confirmation clears the old progress and then opens a case of the tapped theme.
    tapNamed("btn_ok", dialog);
    seconds(0.6);
    EXPECT_FALSE(MatchRequireDataManager::getInstance()->getNail());
    EXPECT_TRUE(TrainManager::getInstance()->getPlayedChapters().empty());
    ASSERT_NE(introduction(), nullptr);
    EXPECT_EQ(introduction()->getThemeId(), 101);
}

TEST_F(ThemeSelectTest, TheCardOfTheCaseUnderWayReopensTheSameCase) {
    notFirstVisit();
    store()->setIntegerForKey("key_theme_pass_101", 3);
    store()->setIntegerForKey("key_theme_pass_201", 1);
    MatchThemeManager::getInstance()->saveThemeCaseId(201, 1);
    open();
    seconds(2.5);
    tapNamed("btn_scene_2", _page);
    // The introduction is there right after the tap with no question asked, since the tapped theme
    // is the one under way, and it shows the stored case 1 instead of a new draw.
    ASSERT_NE(introduction(), nullptr);
    EXPECT_EQ(introduction()->getThemeId(), 201);
    EXPECT_EQ(introduction()->getCaseIndex(), 1);
}

TEST_F(ThemeSelectTest, TheCoverOfALockedCardShowsThePrerequisitesWins) {
    notFirstVisit();
    // Two wins in 301 are one short of the three that open card 4. The tip has to name that theme
    // and show the 2 wins.
    store()->setIntegerForKey("key_theme_pass_301", 2);
    open();
    seconds(2.5);
    tapNamed("btn_scene_4", _page); // under the cover of card 4
    EXPECT_EQ(introduction(), nullptr) << "a locked card cannot be chosen";
    engine::Node* tip = find("tips2", _page);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(textOf("name", tip), appFramework::Localization::getInstance()->getString(18003));
    EXPECT_EQ(textOf("number", tip), "2");
    seconds(0.5);
    tapNamed("btn_ok", tip);
    seconds(0.7);
    EXPECT_EQ(find("tips2", _page), nullptr);
}

TEST_F(ThemeSelectTest, DuringTheTutorialCardsWaitAndItsStepOpensTheFirstCase) {
    notFirstVisit();
    tutorialAt(5);
    open();
    seconds(1.0);
    tapNamed("btn_scene_1", _page);
    EXPECT_EQ(introduction(), nullptr) << "the tutorial drives the page";
    tapNamed("btn_map", _page);
    steps(2);
    EXPECT_FALSE(engine::Director::getInstance()->isRunningSceneTransition());
    // With the earlier second and the two frames this makes just over two seconds, when the guide
    // is due.
    seconds(1.1);
    bool guide = false;
    for (engine::Node* child : _page->getChildren())
        if (auto* layer = dynamic_cast<NoviceGuideLayer*>(child)) guide = layer->getCurStep() == 6;
    EXPECT_TRUE(guide) << "step 6 after two seconds";
    // Completes the guide's step by hand and then posts its notification. The introduction must
    // open at once, with the fixed case 1 instead of a drawn one.
    NoviceGuideManager::getInstance()->setCompleteStep(6);
    engine::NotificationCenter::getInstance()->postNotification(NoviceGuideLayer::kNotification);
    ASSERT_NE(introduction(), nullptr);
    EXPECT_EQ(introduction()->getThemeId(), 101);
    EXPECT_EQ(introduction()->getCaseIndex(), 1);
}

// Unlike step 5, a tutorial step that isn't meant for this page leaves the cards to the player and
// is only logged.
TEST_F(ThemeSelectTest, ATutorialAtAnotherStepLetsThePlayerChoose) {
    notFirstVisit();
    tutorialAt(2);
    open();
    seconds(2.1);
    tapNamed("btn_scene_1", _page);
    EXPECT_NE(introduction(), nullptr);
    EXPECT_TRUE(logs().contains("tutorial at step 2; the page runs without it"));
}

// The map button stands clear of the coin counter: a tap at its centre leaves for the map.
TEST_F(ThemeSelectTest, TheMapButtonAnswersATapAtItsCentre) {
    notFirstVisit();
    open();
    seconds(1.0);
    tapNamed("btn_map", _page);
    EXPECT_EQ(played("sounds/ui/bt_common.mp3"), 1u);
    // The sound comes with the tap itself, while the change of scene is checked two frames later.
    steps(2);
    EXPECT_TRUE(engine::Director::getInstance()->isRunningSceneTransition()) << "on to the map";
}

} // namespace
