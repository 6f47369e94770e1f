/*
 * Checks the page that introduces a case: its task rows with their done marks, the tips line, and
 * the ways out to a module, the act chooser or the theme list. Tests fill the shared record or the
 * chapter list first, because the page works out its rows when it opens, then call open() and read
 * the page through the helpers. In the tutorial the buttons are held until a notice arrives, and
 * the completed step at that moment decides whether the page moves on or is simply unlocked. The
 * last test replaces the case table itself.
 */
#include "CompetitionPageTest.h"

#include "Competition/View/MatchActLayer.h"
#include "Competition/View/MatchIntroduceLayer.h"
#include "Competition/View/MatchThemeSelectLayer.h"
#include "Competition/View/role/Role.h"
#include "guide/NoviceGuideLayer.h"

#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/ui/Button.h"

namespace {

using competitiontest::CompetitionPageTest;

class IntroductionTest : public CompetitionPageTest {
protected:
    void SetUp() override {
        CompetitionPageTest::SetUp();
        writeThemes();
        scene();
        drawFrame();
    }
    // The 22 frames take the page past its entry, so a test can tap as soon as this returns. The
    // page is kept for readyEnabled() and done(), which search inside it and so need open() to
    // have run.
    MatchIntroduceLayer* open(int theme = 101, int caseIndex = 1) {
        _page = MatchIntroduceLayer::show(scene(), theme, caseIndex);
        steps(22);
        return _page;
    }
    bool readyEnabled() const {
        // A button that is missing or of another type counts as not enabled.
        auto* ready = dynamic_cast<engine::ui::Button*>(find("btn_ready", _page));
        return ready && ready->isEnabled();
    }
    // Rows count from 1. The marks share one name, so the search starts from the row's own node.
    bool done(int row) const {
        return find("logo_done", find("tips_" + std::to_string(row), _page))->isVisible();
    }
    // Looks at the direct children of the running scene and no deeper, which is where the pages
    // tested here are placed.
    template <class T> bool onScene() const {
        for (engine::Node* child : engine::Director::getInstance()->getRunningScene()->getChildren())
            if (dynamic_cast<T*>(child)) return true;
        return false;
    }

    MatchIntroduceLayer* _page = nullptr;
};

TEST_F(IntroductionTest, RowsShowTheCaseAndItsDoneModules) {
    // Case 1 asks for make-up, dress-up and nail in that order. Leaving dress-up out puts the gap
    // in the middle row, so a page that merely counted done modules from the top would mark the
    // wrong rows.
    MatchRequireDataManager::getInstance()->setMakeup(true);
    MatchRequireDataManager::getInstance()->setNail(true);
    open();
    ASSERT_EQ(_page->getRows().size(), 3u);
    EXPECT_EQ(textOf("Text", _page), appFramework::Localization::getInstance()->getString(18001));
    EXPECT_EQ(textOf("text_tips1", find("tips_2", _page)),
              appFramework::Localization::getInstance()->getString(18013));
    EXPECT_TRUE(done(1));
    EXPECT_FALSE(done(2)) << "dress-up not done";
    EXPECT_TRUE(done(3));
    EXPECT_FALSE(readyEnabled()) << "two of three";
    // Opening the page is enough to save the case as the current one and to store it as opened; no
    // button has been tapped yet.
    EXPECT_EQ(MatchThemeManager::getInstance()->getThemeCaseId(), engine::Vec2(101, 1));
    EXPECT_TRUE(store()->getBoolForKey("key_theme_case_101_1", false)) << "opened";
    ASSERT_NE(_page->getRole(), nullptr);
    EXPECT_EQ(_page->getRole()->getState(), ROLE_STAND);
}

// A done mark sits in its row beside the go button, not over it: a child sees both and the button's face.
TEST_F(IntroductionTest, EachDoneMarkStaysInItsRowClearOfTheGoButton) {
    // The loop runs exactly once; it only keeps the record pointer local to these lines.
    for (auto* record = MatchRequireDataManager::getInstance(); record; record = nullptr) {
        record->setMakeup(true);
        record->setDress(true);
        record->setNail(true);
    }
    open();
    // A node's box in the row's own coordinates.
    auto box = [](engine::Node* node) { return node->getBoundingBox(); };
    for (int row = 1; row <= 3; ++row) {
        SCOPED_TRACE(row);
        engine::Node* tips = find("tips_" + std::to_string(row), _page);
        ASSERT_TRUE(done(row));
        const engine::Rect mark = box(find("logo_done", tips));
        const engine::Rect go = box(find("btn_go_" + std::to_string(row), tips));
        // The boxes are measured from the row's own corner, so a mark inside the row lies between
        // 0 and this size on both axes.
        const engine::Size rowSize = tips->getContentSize();
        EXPECT_FALSE(mark.intersectsRect(go)) << "mark " << mark.getMinY() << ".." << mark.getMaxY()
                                              << ", button " << go.getMinY() << ".." << go.getMaxY();
        // The task's text box stands between the icon and the go button.
        const engine::Rect task = box(find("text_tips1", tips));
        EXPECT_GE(task.getMinX(), box(find("icon", tips)).getMaxX());
        EXPECT_LE(task.getMaxX(), go.getMinX());
        EXPECT_GE(mark.getMinX(), 0);
        EXPECT_GE(mark.getMinY(), 0);
        EXPECT_LE(mark.getMaxX(), rowSize.width);
        EXPECT_LE(mark.getMaxY(), rowSize.height);
    }
    // The first row's tips line fits on its panel.
    engine::Node* line = find("tips2", find("tips_1", _page));
    engine::Node* text = find("text_tips2", line);
    ASSERT_FALSE(textOf("text_tips2", line).empty());
    EXPECT_LE(text->getContentSize().width, line->getContentSize().width);
}

TEST_F(IntroductionTest, AllThreeDoneEnableReady) {
    for (auto* record = MatchRequireDataManager::getInstance(); record; record = nullptr) {
        record->setMakeup(true);
        record->setDress(true);
        record->setNail(true);
    }
    open();
    EXPECT_TRUE(readyEnabled());
}

TEST_F(IntroductionTest, PracticePlayedInThisRunCountsAsDone) {
    // Only the played chapter is set, not the practice flag, so the page has to derive the flag
    // when it opens. Case 2 is used because its third row is the practice.
    TrainManager::getInstance()->setPlayChapter(2);
    open(101, 2); // dress-up, nail, practice
    EXPECT_TRUE(MatchRequireDataManager::getInstance()->getPractice());
    EXPECT_TRUE(done(3));
}

TEST_F(IntroductionTest, AWantedItemSetsTheTipsFlagOnce) {
    // Eye 1202 stands between two copies of 1305, so a repeated item must still end in one flag
    // and one tips text.
    MatchRequireDataManager::getInstance()->setMakeupData({1305, 1202, 1305});
    open();
    EXPECT_TRUE(MatchRequireDataManager::getInstance()->getFinishTips());
    EXPECT_EQ(textOf("text_tips2", find("tips_1", _page)),
              appFramework::Localization::getInstance()->getString(18021));
    EXPECT_TRUE(find("tips2", find("tips_1", _page))->isVisible());
}

TEST_F(IntroductionTest, NoWantedItemsHideTheTipsLine) {
    // The record is not empty, so the tips line is hidden because nothing in it is wanted, not
    // because there was nothing to compare.
    MatchRequireDataManager::getInstance()->setDressData({4002});
    open(101, 2);
    EXPECT_FALSE(MatchRequireDataManager::getInstance()->getFinishTips());
    EXPECT_FALSE(find("tips2", find("tips_1", _page))->isVisible());
    EXPECT_FALSE(find("text_tips3", _page)->isVisible());
}

TEST_F(IntroductionTest, GoEntersTheModuleOnTheMatchRoute) {
    open();
    tapNamed("btn_go_3", _page); // the nail row
    EXPECT_TRUE(CommonGuideManager::getInstance()->getCommonGuideMatch());
    steps(2);
    EXPECT_TRUE(engine::Director::getInstance()->isRunningSceneTransition());
}

TEST_F(IntroductionTest, ReadyTurnsTheRoutesOffAndOpensTheActChooser) {
    auto* record = MatchRequireDataManager::getInstance();
    record->setMakeup(true);
    record->setDress(true);
    record->setNail(true);
    // Switched on beforehand, so the false read after the tap shows that the ready button turned
    // it off.
    CommonGuideManager::getInstance()->setCommonGuideMatch(true);
    open();
    tapNamed("btn_ready", _page);
    EXPECT_FALSE(CommonGuideManager::getInstance()->getCommonGuideMatch());
    EXPECT_FALSE(CommonGuideManager::getInstance()->getCommonGuideMap());
    EXPECT_TRUE(onScene<MatchActLayer>());
    // The act chooser opens at once while this page is still playing out, so for a short time both
    // are on the scene.
    seconds(0.5);
    EXPECT_FALSE(onScene<MatchIntroduceLayer>()) << "closed after out";
}

TEST_F(IntroductionTest, CloseReturnsToTheThemesAndKeepsTheCase) {
    open();
    // Unlike ready, closing swaps the two pages with no waiting time, and the saved case stays, so
    // it is still the current one on the theme list.
    tapNamed("btn_close", _page);
    EXPECT_TRUE(onScene<MatchThemeSelectLayer>());
    EXPECT_FALSE(onScene<MatchIntroduceLayer>());
    EXPECT_EQ(MatchThemeManager::getInstance()->getThemeCaseId(), engine::Vec2(101, 1));
}

TEST_F(IntroductionTest, TheTutorialWaitsForItsStepThenOpensTheActChooser) {
    // No module is marked done in this test, so it is the notice at step 7 that opens the act
    // chooser, not the rule for the ready button.
    tutorialAt(6);
    open();
    tapNamed("btn_close", _page);
    EXPECT_FALSE(onScene<MatchThemeSelectLayer>()) << "buttons wait";
    NoviceGuideManager::getInstance()->setCompleteStep(7);
    engine::NotificationCenter::getInstance()->postNotification(NoviceGuideLayer::kNotification);
    EXPECT_TRUE(onScene<MatchActLayer>());
}

TEST_F(IntroductionTest, ATutorialNoticeAtAnotherStepUnlocksThePage) {
    tutorialAt(6);
    open();
    // Step 3 is not the one the page waits for. The notice must still remove the lock, or the
    // player would be stuck on a page whose buttons do nothing.
    NoviceGuideManager::getInstance()->setCompleteStep(3);
    engine::NotificationCenter::getInstance()->postNotification(NoviceGuideLayer::kNotification);
    EXPECT_EQ(_page->getChildByTag(AppHelper::kLockScreenTag), nullptr) << "not left locked";
    tapNamed("btn_close", _page);
    EXPECT_TRUE(onScene<MatchThemeSelectLayer>());
}

// The page takes one tutorial notice: a second one while it leaves does not wake its ready button.
TEST_F(IntroductionTest, ASecondTutorialNoticeWhileLeavingChangesNothing) {
    auto* record = MatchRequireDataManager::getInstance();
    record->setMakeup(true);
    record->setDress(true);
    record->setNail(true);
    tutorialAt(6);
    open();
    auto* ready = dynamic_cast<engine::ui::Button*>(find("btn_ready", _page));
    ASSERT_NE(ready, nullptr);
    // Finishing all three modules has enabled the button. It is disabled by hand so that anything
    // waking it during the second notice can be seen.
    ready->setEnabled(false);
    NoviceGuideManager::getInstance()->setCompleteStep(7);
    engine::NotificationCenter::getInstance()->postNotification(NoviceGuideLayer::kNotification);
    ASSERT_TRUE(onScene<MatchActLayer>());
    ASSERT_TRUE(onScene<MatchIntroduceLayer>()) << "still playing out";
    // This step would take the path that unlocks the page, so both the button and the missing log
    // line show that the leaving page no longer listens.
    NoviceGuideManager::getInstance()->setCompleteStep(8);
    engine::NotificationCenter::getInstance()->postNotification(NoviceGuideLayer::kNotification);
    EXPECT_FALSE(ready->isEnabled()) << "a leaving page";
    EXPECT_EQ(logs().count("tutorial notice at step 8"), 0u);
    seconds(0.5);
    EXPECT_FALSE(onScene<MatchIntroduceLayer>());
}

// Ready needs every row of the case done: all of them in a case of fewer than three rows.
TEST_F(IntroductionTest, ACaseOfFewerRowsIsReadyWhenEachOfItsRowsIsDone) {
    // Rows are written straight into the case table, and the two flags say what is done. Practice
    // and nail are left out because no row here asks for them.
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        bool makeup, dress;
        bool ready;
    };
    // The fourth number of a row picks its module: 2 is answered by make-up and 3 by dress-up. So
    // with make-up alone, one row is ready and two are not. In the last entry the row belongs to
    // case 2 while case 1 is opened: both flags are set, yet a case without rows must not count as
    // complete.
    const Case cases[] = {
        {"two rows, both done",
         {"1,101,1,2,60,80,5,50,30,18001,18012,a.png,0,", "2,101,1,3,60,80,5,50,30,18001,18013,b.png,0,"},
         true,
         true,
         true},
        {"two rows, one done",
         {"1,101,1,2,60,80,5,50,30,18001,18012,a.png,0,", "2,101,1,3,60,80,5,50,30,18001,18013,b.png,0,"},
         true,
         false,
         false},
        {"one row, done", {"1,101,1,2,60,80,5,50,30,18001,18012,a.png,0,"}, true, false, true},
        {"no row of the case", {"1,101,2,2,60,80,5,50,30,18001,18012,a.png,0,"}, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = std::string(kThemeHeader) + "\r\n";
        for (const std::string& row : c.rows)
            text += row + "\r\n";
        writeText("configs/competitionConfig.csv", text);
        // The order matters: the file is rewritten, cached file entries are dropped, and then the
        // catalogues are read again. Reloading earlier would test the rows of the pass before.
        engine::FileUtils::getInstance()->purgeCachedEntries();
        reloadCatalogues();
        auto* record = MatchRequireDataManager::getInstance();
        // Clears what the previous pass left in the record, so the two flags set next are the only
        // work done.
        record->resetData();
        record->setMakeup(c.makeup);
        record->setDress(c.dress);
        open();
        EXPECT_EQ(readyEnabled(), c.ready);
        // Removed so that the next pass opens its page on a scene without this one.
        _page->removeFromParent();
    }
}

} // namespace
