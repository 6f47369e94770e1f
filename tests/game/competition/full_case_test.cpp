/*
 * Plays one case from end to end: map, theme choice, introduction, act chooser, live show, result,
 * reward and rank list, and checks that coins, fans and the win are counted once. The salon and
 * practice work is not played but written straight into the record and the chapter list. Scene
 * changes take a time the test cannot know, so until() steps frames until the wanted page is on
 * the stage, while onStage() looks just once.
 */
#include "CompetitionPageTest.h"

#include "Competition/Catalogue/MatchTheme.h"
#include "Competition/Rank/RankLayer.h"
#include "Competition/Scene/MatchScene.h"
#include "Competition/Scene/ThemeScene.h"
#include "Competition/View/CheerSprite.h"
#include "Competition/View/MatchActLayer.h"
#include "Competition/View/MatchFinishLayer.h"
#include "Competition/View/MatchIntroduceLayer.h"
#include "Competition/View/MatchLiveLayer.h"
#include "Competition/View/MatchThemeSelectLayer.h"
#include "Component/controller/SceneEnter.h"
#include "Train/Train.h"
#include "home/GotCSBLayer.h"
#include "home/MapScene.h"

#include "engine/director/Director.h"

#include <chrono>
#include <functional>
#include <thread>

namespace {

using competitiontest::CompetitionPageTest;

class FullCaseTest : public CompetitionPageTest {
protected:
    // The first node of kind T anywhere on the running scene (none during a fade).
    template <class T> static T* onStage() {
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        // During a fade the transition is itself the running scene, so a search could return a
        // page that is leaving or not yet usable.
        if (!running || running->isTransition()) return nullptr;
        T* found = nullptr;
        // A depth-first search. The lambda calls itself, which is why it is held in a
        // std::function and captured by reference; once something is found, the remaining children
        // are skipped.
        std::function<void(engine::Node*)> look = [&](engine::Node* node) {
            if (!found) found = dynamic_cast<T*>(node);
            for (engine::Node* child : node->getChildren())
                if (!found) look(child);
        };
        look(running);
        return found;
    }
    // Steps frames until a T is on the stage; the loading scene waits for images decoded on a worker thread,
    // so this waits in real time too (up to two minutes, however loaded the machine).
    template <class T> T* until() {
        // The sleep in the loop gives the worker thread real time, and the frame step lets the
        // game take up what it decoded. After the deadline one last look is returned, which may be
        // null, so callers have to assert on it.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (std::chrono::steady_clock::now() < deadline) {
            if (T* found = onStage<T>()) return found;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            steps(1);
        }
        return onStage<T>();
    }
};

TEST_F(FullCaseTest, ACaseFromTheMapToAWinPaysCoinsFansAndTheRankOnce) {
    writeActs();
    writeThemes();
    store()->setBoolForKey(MatchThemeSelectLayer::kFirstVisitKey, false);
    Coin::getInstance()->setCoin(0);
    int fans = Fans::getInstance()->getFans(), wins = Fans::getInstance()->getWinGame();
    // What the salons and the practice leave in the record when they are saved.
    auto* record = MatchRequireDataManager::getInstance();
    record->setMakeupData({1202});
    record->setMakeup(true);
    record->setDressData({4002});
    record->setDress(true);
    record->setDressUpData({{"dress", 2}, {"hair", 1}, {"shoes", 3}});
    record->setNailData({5002});
    record->setNail(true);
    // With the three flags above, this covers make-up, dress-up, nail and practice, so the
    // introduction page counts three done rows whichever case it opens.
    TrainManager::getInstance()->setPlayChapter(1);

    engine::Director::getInstance()->runWithScene(MapScene::createScene());
    steps(2);
    // The map's competition place switches to the theme scene.
    SceneEnter::getInstance()->enterScene(SceneEnter::SCENE_THEME, SceneEnter::ADS_3572);
    MatchThemeSelectLayer* themes = until<MatchThemeSelectLayer>();
    ASSERT_NE(themes, nullptr) << "the theme scene";
    seconds(2.5);
    tapNamed("btn_scene_1", themes);
    MatchIntroduceLayer* intro = onStage<MatchIntroduceLayer>();
    ASSERT_NE(intro, nullptr);
    // The tap chose only a theme, so the case is read from the page. The tips bonus, the reward
    // and the store key checked later depend on it.
    int caseIndex = intro->getCaseIndex();
    steps(25);
    EXPECT_EQ(intro->getDoneCount(), 3);
    tapNamed("btn_ready", intro);
    MatchActLayer* acts = until<MatchActLayer>();
    ASSERT_NE(acts, nullptr);
    steps(25);
    for (int n : {1, 2, 3}) {
        // Acts count from 1 and their nodes from 0. tap() needs a position on the screen, so the
        // node's own origin is converted to world coordinates.
        engine::Vec2 at = acts->getActNodes()[size_t(n - 1)]->convertToWorldSpace(engine::Vec2::ZERO);
        tap(at.x, at.y);
        steps(1);
    }
    seconds(0.6);
    tapNamed("btn_done", acts);
    MatchLiveLayer* live = until<MatchLiveLayer>();
    ASSERT_NE(live, nullptr) << "the match scene's live show";
    // Stops after 300 frames, so a show that does not start fails the assertion below instead of
    // hanging the test.
    for (int i = 0; i < 300 && !live->isShowRunning(); ++i)
        steps(1);
    ASSERT_TRUE(live->isShowRunning());
    // Cheer for the good icons only.
    while (!live->isShowOver()) {
        steps(15);
        for (engine::Node* child : live->getUILayer()->getChildren()) {
            auto* icon = dynamic_cast<CheerSprite*>(child);
            // An icon that is bad, still growing or no longer animated is passed over; the next
            // round looks at the icons afresh.
            if (!icon || !icon->isGood() || icon->getScale() < 0.99f ||
                icon->getNumberOfRunningActions() == 0)
                continue;
            tap(icon->getPosition().x, icon->getPosition().y);
            steps(1);
            // The tap and the frame after it can change the list of children, so the walk ends
            // here rather than going on over a changed list.
            break;
        }
    }
    int liveScore = live->getLiveScore();
    EXPECT_GT(liveScore, 30);
    seconds(3.1);
    MatchFinishLayer* result = onStage<MatchFinishLayer>();
    ASSERT_NE(result, nullptr);
    steps(25);
    // Make-up 8, dress-up 8, nail 8, chapter 1 of the shipped practice table, the tips bonus where the case
    // wants eye 1202 (case 1), the live score and acts 1 to 3 (5 + 8 + 10).
    int practice = TrainManager::getInstance()->getConfigDatas()[0]->getScore();
    // With chapter 1 worth 40, the expected total for case 1 is 24 + 40 + 20 + 23 = 107 plus the
    // live score; for another case it is 87 plus the live score.
    int tips = caseIndex == 1 ? 20 : 0;
    EXPECT_EQ(result->getTotalScore(), 24 + std::min(practice, 100) + tips + liveScore + 23);
    ASSERT_TRUE(result->isSettling()) << "a win";
    // Read from the catalogue because the case varies. The balance was set to 0 at the start, so
    // it must later equal this reward exactly.
    int coins = MatchThemeManager::getInstance()->getData(101, caseIndex)->getRewardCoins();
    int fansWon = MatchThemeManager::getInstance()->getData(101, caseIndex)->getRewardFans();
    EXPECT_EQ(MatchThemeManager::getInstance()->getThemeUnlockTime(101), 0) << "stored with the pay";
    GotCSBLayer* reward = until<GotCSBLayer>();
    ASSERT_NE(reward, nullptr);
    seconds(1.5);
    tapNamed("btn_get_1", reward);
    EXPECT_TRUE(store()->getBoolForKey(
        MatchThemeManager::pairKey("key_theme_case_play_", 101, caseIndex).c_str(), false));
    EXPECT_EQ(MatchThemeManager::getInstance()->getThemeUnlockTime(101), 1);
    RankLayer* rank = until<RankLayer>();
    ASSERT_NE(rank, nullptr);
    seconds(2.5);
    EXPECT_EQ(Coin::getInstance()->getCoin(), coins);
    EXPECT_EQ(Fans::getInstance()->getFans(), fans + fansWon);
    EXPECT_EQ(Fans::getInstance()->getWinGame(), wins + 1);
    tapNamed("btn_close", rank);
    seconds(1.2);
    // onStage() gives null during a fade too, so this holds from the moment the page starts to
    // leave, however far the change has come.
    EXPECT_TRUE(engine::Director::getInstance()->isRunningSceneTransition() ||
                onStage<MatchFinishLayer>() == nullptr)
        << "on to the map";
    // A long stretch with nothing tapped, so a second payment made during or after the scene
    // change would show in the checks below.
    seconds(6);
    EXPECT_EQ(onStage<MatchFinishLayer>(), nullptr);
    EXPECT_EQ(Coin::getInstance()->getCoin(), coins) << "paid once";
    EXPECT_EQ(Fans::getInstance()->getFans(), fans + fansWon);
    EXPECT_EQ(Fans::getInstance()->getWinGame(), wins + 1);
    EXPECT_TRUE(MatchRequireDataManager::getInstance()->getMakeupData().empty()) << "the record is cleared";
    EXPECT_TRUE(MatchActManager::getInstance()->getSelectLiveActs().empty());
    EXPECT_EQ(MatchThemeManager::getInstance()->getThemeCaseId(), engine::Vec2(0, 0));
}

} // namespace
