// The title page and the world map played headless: entry animations, the play button, the places of the
// landscape, the tutorial's arrival and the tips, on the real pack.

#include "game/shell/ShellTest.h"

#include "Competition/Catalogue/MatchThemeManager.h"
#include "Component/controller/LoadingScene.h"
#include "Component/controller/SceneEnter.h"
#include "Component/helper/AppHelper.h"
#include "guide/CommonGuideLayer.h"
#include "guide/CommonGuideManager.h"
#include "guide/NoviceGuideLayer.h"
#include "guide/NoviceGuideManager.h"
#include "home/HomeScene.h"
#include "home/MapScene.h"
#include "home/RatingGuideLayer.h"
#include "home/SettingLayer.h"
#include "mission/MissionManager.h"
#include "rewards/AdsRewardLayer.h"
#include "rewards/DailyBoundsLayer.h"
#include "rewards/DailyMissionLayer.h"
#include "rewards/FortuneWheelUI.h"

#include "engine/audio/AudioEngine.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Scene.h"
#include "engine/studio/Timeline.h"
#include "engine/ui/ScrollView.h"

#include <string>

namespace {

using engine::Director;
using engine::Node;
using engine::Vec2;

// Puts the title page or the map on the Director, steps frames by hand, and checks what a tap,
// drag, key or notification brings about. Pages are found as direct children of the running scene,
// pop-ups with findIn, and a departure to another page is mostly read from
// SceneManager::hasNextScene without waiting for the change. Tutorial, theme case and mission
// state live in singletons and UserDefault, and the map acts on them as it arrives. A test
// therefore sets that state before showing the map, unless it is about a change made afterwards.
class HomeMapTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The title page clears this flag when it plays its entry, so it has to be raised again
        // for each test.
        GameData::getInstance()->setFirstToHome(true);
        MatchThemeManager::getInstance()->replaceThemeCaseId();
        CommonGuideManager::getInstance()->clearDatas();
    }
    template <class T> static T* pageOf(engine::Scene* scene) {
        // There may be no running scene yet, for example while arrive is still polling; that
        // counts as page not found.
        if (!scene) return nullptr;
        for (Node* child : scene->getChildren())
            if (auto* page = dynamic_cast<T*>(child)) return page;
        return nullptr;
    }
    template <class T> static T* running() { return pageOf<T>(Director::getInstance()->getRunningScene()); }
    // Steps until the page of that kind runs (or `limit` seconds pass).
    template <class T> T* arrive(double limit = 8) {
        // The default limit of 8 gives 480 steps. The look comes before the step, so a page that
        // already runs is returned without advancing time.
        for (int i = 0; i < static_cast<int>(limit * 60); ++i) {
            if (T* page = running<T>()) return page;
            stepLoaded();
        }
        return nullptr;
    }
    MapScene* showMap() {
        Director::getInstance()->runWithScene(MapScene::createScene());
        // The steps let the Director take up the new scene and the page open what belongs to its
        // arrival. The result is null if no map came up, so callers assert on it.
        steps(2);
        return running<MapScene>();
    }
    // The map on its own: the bonus pop-up and the tips that arrival opened are closed.
    MapScene* showBareMap() {
        MapScene* map = showMap();
        steps(2);
        engine::Scene* scene = Director::getInstance()->getRunningScene();
        // One layer is found per pass, so each loop runs until none of its kind is left. The bonus
        // is removed directly rather than through kCloseNotification, because that notification
        // brings up the theme tip.
        while (auto* bonus = findIn<DailyBoundsLayer>(scene))
            bonus->removeFromParent();
        while (auto* tip = findIn<CommonGuideLayer>(scene))
            tip->removeFromParent();
        while (auto* rating = findIn<RatingGuideLayer>(scene))
            rating->removeFromParent();
        steps(1);
        return map;
    }
    // Taps a point of the landscape (inner-container coordinates) with the view at its left end.
    void tapPlace(MapScene* map, const Vec2& inner) {
        // The conversion uses the container's present position, so the same landscape coordinates
        // hold after scrolling, provided the place is on the screen at the time of the tap.
        Vec2 world = map->getScrollView()->getInnerContainer()->convertToWorldSpace(inner);
        tap(world.x, world.y);
    }
    // Call it before the map is shown: an arrival with the tutorial still open starts at the right
    // end and ignores the buttons.
    static void endTutorial() { NoviceGuideManager::getInstance()->finishGuidance(); }
};

TEST_F(HomeMapTest, OnlyTheFirstTitlePageOfARunPlaysItsEntry) {
    Director::getInstance()->runWithScene(HomeScene::createScene());
    steps(3);
    HomeScene* first = running<HomeScene>();
    ASSERT_NE(first, nullptr);
    // The frame number tells the animations apart: up to 20 the entry is playing, from 21 on the
    // idle loop. Three steps are too few to leave the entry, half a second is enough.
    EXPECT_LE(first->getActionTimeLine()->getCurrentFrame(), 20) << "in";
    seconds(0.5);
    EXPECT_GE(first->getActionTimeLine()->getCurrentFrame(), 21) << "then btn_standby";
    EXPECT_FALSE(GameData::getInstance()->getFirstToHome());
    EXPECT_EQ(
        engine::AudioEngine::getInstance()->countRecords(engine::AudioOp::PlayMusic, "sounds/bg/happy.mp3"),
        1u);
    EXPECT_NE(first->getRootNode()->findNodeByName("btn_setting"), nullptr);
    EXPECT_NE(first->getUILayer()->getChildByName("btn_moregame"), nullptr);

    // The first page has lowered the flag by now, so this second one must be past frame 20 after
    // the same three steps.
    Director::getInstance()->replaceScene(HomeScene::createScene());
    steps(3);
    HomeScene* again = running<HomeScene>();
    ASSERT_NE(again, nullptr);
    EXPECT_GE(again->getActionTimeLine()->getCurrentFrame(), 21) << "straight into the idle loop";
    EXPECT_TRUE(again->onBackKeyDown()) << "the back key stops at the title page";
}

TEST_F(HomeMapTest, PlayLeadsThroughTheLoadingPageToTheMap) {
    Director::getInstance()->runWithScene(HomeScene::createScene());
    seconds(0.5);
    tap(320, 260);
    seconds(1.1);
    // The loading page is itself the scene, so the running scene is cast directly; running<T>()
    // would search only its children.
    EXPECT_NE(dynamic_cast<LoadingScene*>(Director::getInstance()->getRunningScene()), nullptr);
    // Loading takes a varying number of frames, hence polling instead of a fixed wait.
    MapScene* map = arrive<MapScene>();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(
        engine::AudioEngine::getInstance()->countRecords(engine::AudioOp::PlayMusic, "sounds/bg/soft.mp3"),
        1u);
}

TEST_F(HomeMapTest, TheLandscapeHoldsSevenTouchAreasOverItsPlaces) {
    endTutorial();
    MapScene* map = showBareMap();
    ASSERT_NE(map, nullptr);
    engine::ui::ScrollView* view = map->getScrollView();
    EXPECT_FLOAT_EQ(view->getInnerContainer()->getContentSize().width, 2201);
    for (int i = 1; i <= 7; ++i) {
        Node* area = view->getChildByName("layer_" + std::to_string(i));
        ASSERT_NE(area, nullptr) << i;
        // The tags follow the names: layer_1 carries 1000 and layer_7 carries 1006.
        EXPECT_EQ(area->getTag(), 999 + i);
    }
    EXPECT_EQ(view->getChildByName("layer_8"), nullptr) << "the coming-soon place has none";
    // The make-up place starts the map's suggestion as the case under way and enters make-up.
    tapPlace(map, Vec2(390, 720));
    // The Vec2 holds a pair, theme in x and case in y: theme 101, case 1.
    EXPECT_EQ(MatchThemeManager::getInstance()->getThemeCaseId(), Vec2(101, 1));
    EXPECT_EQ(CommonGuideManager::getInstance()->getNoPlaytModule().size(), 3u) << "make-up counts as played";
    EXPECT_TRUE(SceneManager::getInstance()->hasNextScene());
}

TEST_F(HomeMapTest, TheCompetitionPlaceKeepsTheCaseUnderWay) {
    endTutorial();
    MapScene* map = showBareMap();
    ASSERT_NE(map, nullptr);
    // Saved after the map has arrived and different from the suggestion (101, 1), so a tap that
    // started the suggested case would show up in the next check.
    MatchThemeManager::getInstance()->saveThemeCaseId(201, 2);
    tapPlace(map, Vec2(585, 430));
    EXPECT_EQ(MatchThemeManager::getInstance()->getThemeCaseId(), Vec2(201, 2));
    EXPECT_TRUE(SceneManager::getInstance()->hasNextScene());
}

TEST_F(HomeMapTest, TheFreeStorePlaceOpensTheStoreOverTheMap) {
    endTutorial();
    MapScene* map = showBareMap();
    ASSERT_NE(map, nullptr);
    // The place at x = 1870 lies near the right end of the 2201-wide landscape and has to be
    // scrolled into view before it can be tapped.
    map->getScrollView()->jumpToRight();
    steps(1);
    tapPlace(map, Vec2(1870, 690));
    steps(1);
    EXPECT_NE(findIn<AdsRewardLayer>(Director::getInstance()->getRunningScene()), nullptr);
    // The store is a layer on the same scene, so no change of page may be queued.
    EXPECT_FALSE(SceneManager::getInstance()->hasNextScene());
}

TEST_F(HomeMapTest, ADragAcrossAPlaceScrollsAndEntersNothing) {
    endTutorial();
    MapScene* map = showBareMap();
    ASSERT_NE(map, nullptr);
    // Converted once, before the drag. Converting again for each move would follow the scrolling
    // map and distort the finger's path.
    Vec2 start = map->getScrollView()->getInnerContainer()->convertToWorldSpace(Vec2(390, 720));
    glView()->touchBeganAt(1, start);
    for (int i = 1; i <= 6; ++i) {
        // Six moves of 10 units, a frame apart, take the finger 60 units to the left. The touch
        // begins on the make-up place, so only the drag keeps it from counting as a tap there.
        glView()->touchMovedAt(1, start - Vec2(10.0f * i, 0));
        steps(1);
    }
    glView()->touchEndedAt(1, start - Vec2(60, 0));
    steps(2);
    EXPECT_FALSE(SceneManager::getInstance()->hasNextScene());
    EXPECT_LT(map->getScrollView()->getInnerContainer()->getPositionX(), 0) << "the map moved";
}

TEST_F(HomeMapTest, TheFirstArrivalRunsTheTutorialAndIgnoresTheButtons) {
    // True means the tutorial is still to be played; the same call returns false at the end of the
    // test, once the back key has finished it.
    ASSERT_TRUE(NoviceGuideManager::getInstance()->startGuidance());
    MapScene* map = showMap();
    ASSERT_NE(map, nullptr);
    steps(3);
    EXPECT_LT(map->getScrollView()->getInnerContainer()->getPositionX(), -1000) << "starts at the right end";
    EXPECT_EQ(findIn<DailyBoundsLayer>(map), nullptr) << "no bonus during the tutorial";
    // The handler is called directly, so it is the map's own check that must turn the click down,
    // not a layer swallowing the touch.
    map->onButtonClick(map->getRootNode()->findNodeByName("btn_setting"), StudioLayer::TouchType::ENDED);
    EXPECT_EQ(findIn<SettingLayer>(Director::getInstance()->getRunningScene()), nullptr);
    // Long enough for the glide to finish; the first guide step is looked for once the map stands
    // at its left end.
    seconds(2.2);
    EXPECT_NEAR(map->getScrollView()->getInnerContainer()->getPositionX(), 0, 1) << "glided to the left end";
    EXPECT_NE(findIn<NoviceGuideLayer>(Director::getInstance()->getRunningScene()), nullptr) << "step 1";
    // The back key ends the tutorial for good and leads to the title page.
    backKey();
    EXPECT_FALSE(NoviceGuideManager::getInstance()->startGuidance());
    EXPECT_TRUE(SceneManager::getInstance()->hasNextScene());
}

// While the tutorial's hand points at one place, the other places are not entered: a tap on them leaves the
// tutorial where it is, and the hand's place still leads on.
TEST_F(HomeMapTest, DuringTheTutorialOnlyThePlaceUnderTheHandLeadsOn) {
    ASSERT_TRUE(NoviceGuideManager::getInstance()->startGuidance());
    // Set before the map exists, because the arriving map takes the step to show from here.
    NoviceGuideManager::getInstance()->setCompleteStep(4); // the wardrobe done: the hand on the competition
    MapScene* map = showMap();
    ASSERT_NE(map, nullptr);
    // 4.5 seconds in all. Tapping earlier would meet a locked screen, and the taps on the other
    // places would then prove nothing.
    seconds(2.2 + 1.0 + 1.3); // the glide, the scroll to the competition, the screen unlocked
    ASSERT_NE(findIn<NoviceGuideLayer>(Director::getInstance()->getRunningScene()), nullptr);
    const struct {
        const char* place;
        Vec2 inner;
    } others[] = {{"make-up", {390, 720}}, {"wardrobe", {760, 700}}};
    for (const auto& other : others) {
        SCOPED_TRACE(other.place);
        Vec2 world = map->getScrollView()->getInnerContainer()->convertToWorldSpace(other.inner);
        // A tap outside the screen would enter nothing either, so both places must be visible for
        // the checks below to mean something.
        ASSERT_GT(world.x, 0);
        ASSERT_LT(world.x, Director::getInstance()->getVisibleSize().width) << "on the screen";
        tap(world.x, world.y);
        steps(1);
        EXPECT_FALSE(SceneManager::getInstance()->hasNextScene());
        EXPECT_EQ(NoviceGuideManager::getInstance()->getCompleteStep(), 4);
    }
    tapPlace(map, Vec2(585, 440)); // the hand over the competition
    steps(1);
    // The tap on the hand's place does two things: it moves the completed step from 4 to 5 and
    // queues the next page.
    EXPECT_EQ(NoviceGuideManager::getInstance()->getCompleteStep(), 5);
    EXPECT_TRUE(SceneManager::getInstance()->hasNextScene());
}

TEST_F(HomeMapTest, TheThemeTipWaitsForTheBonusPopUp) {
    endTutorial();
    ASSERT_TRUE(DailyBoundsLayer::isDailyBoundsTime()) << "a fresh install has a bonus due";
    MapScene* map = showMap();
    ASSERT_NE(map, nullptr);
    steps(3);
    engine::Scene* scene = Director::getInstance()->getRunningScene();
    EXPECT_NE(findIn<DailyBoundsLayer>(scene), nullptr);
    EXPECT_EQ(findIn<CommonGuideLayer>(scene), nullptr);
    // No frame is stepped before the next check, so the tip has to open within the notification
    // itself.
    engine::NotificationCenter::getInstance()->postNotification(DailyBoundsLayer::kCloseNotification);
    EXPECT_NE(findIn<CommonGuideLayer>(scene), nullptr) << "the theme tip after the pop-up";
    EXPECT_EQ(map->getTipTheme(), 101) << "no theme is open yet, so the suggestion keeps its first value";
}

TEST_F(HomeMapTest, WithACaseUnderWayTheTipButtonOffersAModule) {
    endTutorial();
    // Stored before the map is made, so the map arrives with theme 101, case 1 already under way.
    MatchThemeManager::getInstance()->saveThemeCaseId(101, 1);
    MapScene* map = showMap();
    ASSERT_NE(map, nullptr);
    seconds(0.5);
    EXPECT_TRUE(map->getRootNode()->findNodeByName("txt_newmission")->isVisible());
    engine::Scene* scene = Director::getInstance()->getRunningScene();
    // Clears the tips the map opened by itself, so that a tip found later can only come from the
    // two calls below.
    for (CommonGuideLayer* shown = findIn<CommonGuideLayer>(scene); shown;
         shown = findIn<CommonGuideLayer>(scene))
        shown->removeFromParent();
    map->showMapThemeTip();
    EXPECT_EQ(findIn<CommonGuideLayer>(scene), nullptr) << "no theme tip while a case is under way";
    map->onButtonClick(map->getRootNode()->findNodeByName("btn_tip"), StudioLayer::TouchType::ENDED);
    EXPECT_NE(findIn<CommonGuideLayer>(scene), nullptr) << "the module tip";
}

TEST_F(HomeMapTest, TheMapCarriesTheWheelAndOpensTheMissionPage) {
    endTutorial();
    MapScene* map = showBareMap();
    ASSERT_NE(map, nullptr);
    // The wheel is searched for in the map, whereas the mission page is looked for in the whole
    // scene.
    EXPECT_NE(findIn<FortuneWheelUI>(map), nullptr);
    map->onButtonClick(map->getRootNode()->findNodeByName("btn_task"), StudioLayer::TouchType::ENDED);
    steps(1);
    EXPECT_NE(findIn<DailyMissionLayer>(Director::getInstance()->getRunningScene()), nullptr);
}

// Hands (the hint's tag) on a node.
int hintsOn(engine::Node* node) {
    int n = 0;
    // Only direct children count, so a hand has to be attached to the button itself to be seen.
    for (engine::Node* child : node->getChildren())
        if (child->getTag() == AppHelper::kGuidanceTag) ++n;
    return n;
}

TEST_F(HomeMapTest, TheTaskButtonCarriesAtMostOneHint) {
    endTutorial();
    // The first map of the day (the missions' day turns at the first look) with a shared photo's coins
    // waiting.
    auto* store = engine::UserDefault::getInstance();
    // Turns the missions' day first, so that mission 3 is finished and the two flags are stored
    // within the new day.
    MissionManager::getInstance()->refreshMission();
    MissionManager::getInstance()->finishMission(3, 1);
    store->setBoolForKey("is_new_day", true);
    store->setBoolForKey("is_every_day_first_enter", true);
    MapScene* map = showBareMap();
    ASSERT_NE(map, nullptr);
    engine::Node* task = map->getRootNode()->findNodeByName("btn_task");
    ASSERT_NE(task, nullptr);
    // Waiting coins and a new day each call for a hint; the button must not end up with one hand
    // for each.
    EXPECT_EQ(hintsOn(task), 1) << "coins waiting and a new day: one hand";
    // The default of true matters: a missing key would read as true and fail, so this proves the
    // map stored false.
    EXPECT_FALSE(store->getBoolForKey("is_new_day", true));

    // Posted back to back without a frame between, so a handler that simply added a hand each time
    // would leave several.
    for (int i = 0; i < 3; ++i)
        engine::NotificationCenter::getInstance()->postNotification("daily_mission_noti");
    EXPECT_EQ(hintsOn(task), 1) << "three notifications while the coins wait";

    // The key ends in the number of the mission finished above. Storing it marks those coins as
    // taken, and the notification after it makes the map look again and remove the hand.
    store->setBoolForKey("key_daily_mission_get_reward_3", true);
    engine::NotificationCenter::getInstance()->postNotification("daily_mission_noti");
    EXPECT_EQ(hintsOn(task), 0) << "the coins taken";
}

} // namespace
