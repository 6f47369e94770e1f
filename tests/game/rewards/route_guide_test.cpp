/*
 * Checks which scene the guide manager enters for each requested module. Both guided routes and
 * free play count the distinct modules among 4, 5, 6 and 8, and the fourth one leads to the theme
 * scene, 7, instead of its own. Tests pass a list of requests through route() and compare the
 * scenes reached; the routes and free play keep separate records.
 */
#include "RewardsTest.h"

namespace {

using rewardstest::RewardsTest;

class RouteGuideTest : public RewardsTest {
protected:
    CommonGuideManager* guide() { return CommonGuideManager::getInstance(); }
    // Each "next" in turn and the scene it led to (0: no switch).
    std::vector<int> route(const std::vector<int>& nexts, bool freePlay = false) {
        std::vector<int> reached;
        for (int target : nexts) {
            if (freePlay)
                guide()->freeModuleTransform(target);
            else
                guide()->commonGuideModuleTransform(target);
            // Taken after each request, so every request has its own entry and can be compared
            // position by position.
            reached.push_back(takeEnteredScene());
        }
        return reached;
    }
};

// With both routes off a guided request enters nothing. Once a route is on, free play is refused
// and leaves its own record empty.
TEST_F(RouteGuideTest, NoRouteNoSwitchAndNoFreePlayDuringARoute) {
    EXPECT_EQ(route({5, 6}), (std::vector<int>{0, 0}));
    EXPECT_TRUE(guide()->routeModules().empty());
    guide()->setCommonGuideMap(true);
    EXPECT_EQ(route({5}, true), (std::vector<int>{0}));
    EXPECT_TRUE(guide()->freeModules().empty());
}

TEST_F(RouteGuideTest, TheMapThemeTipRouteEndsAtTheThemeSceneAfterNail) {
    guide()->setCommonGuideMap(true);
    // make-up, dress-up, nail; the nail scene's "next" names practice, the fourth module.
    EXPECT_EQ(route({5, 6, 4, 8}), (std::vector<int>{5, 6, 4, 7}));
}

TEST_F(RouteGuideTest, TheMatchRouteVisitsAllFourModules) {
    guide()->setCommonGuideMatch(true);
    // The introduction entered dress-up itself; then nail, practice, make-up, and back to dress-up's name.
    EXPECT_EQ(route({4, 8, 5, 6}), (std::vector<int>{4, 8, 5, 7}));
    // Reaching the theme scene does not switch the route off.
    EXPECT_TRUE(guide()->getCommonGuideMatch());
}

// The repeats of 5 still enter their scene but count once, so 5, 6 and 4 make three and 8 is the
// fourth. Were they counted each time, 6 would already lead to 7.
TEST_F(RouteGuideTest, ARepeatedModuleIsNotRecordedTwice) {
    guide()->setCommonGuideMap(true);
    EXPECT_EQ(route({5, 5, 5, 6, 4, 8}), (std::vector<int>{5, 5, 5, 6, 4, 7}));
}

TEST_F(RouteGuideTest, OtherScenesAreEnteredDirectlyAndNotRecorded) {
    guide()->setCommonGuideMap(true);
    EXPECT_EQ(route({7, 3, 5}), (std::vector<int>{7, 3, 5}));
    // Of the three requests only 5 is a module of the route, so it alone is recorded.
    EXPECT_EQ(guide()->routeModules().size(), 1u);
}

TEST_F(RouteGuideTest, EachSetterSwitchesTheOtherRouteOffAndStartsAfresh) {
    guide()->setCommonGuideMap(true);
    route({5, 6, 4});
    // Even switching the match route off clears the map route and its record.
    guide()->setCommonGuideMatch(false);
    EXPECT_FALSE(guide()->getCommonGuideMap());
    EXPECT_FALSE(guide()->getCommonGuideMatch());
    EXPECT_TRUE(guide()->routeModules().empty());
    guide()->setCommonGuideMatch(true);
    EXPECT_FALSE(guide()->getCommonGuideMap());
    // Had the three earlier modules been kept, 8 would be the fourth and lead to 7.
    EXPECT_EQ(route({8}), (std::vector<int>{8}));
}

TEST_F(RouteGuideTest, FreePlayLeadsToTheThemeSceneFromTheFourthModuleUntilCleared) {
    // 6, 4 and 8 fill three places and 5 is the fourth. From then on even modules already played
    // lead to 7, until the record is cleared.
    EXPECT_EQ(route({6, 4, 8, 5, 6, 4}, true), (std::vector<int>{6, 4, 8, 7, 7, 7}));
    // A route switch does not touch the free-play record.
    guide()->setCommonGuideMap(false);
    EXPECT_EQ(route({6}, true), (std::vector<int>{7}));
    guide()->clearDatas();
    EXPECT_EQ(route({6}, true), (std::vector<int>{6}));
}

TEST_F(RouteGuideTest, PlayedModulesAreRememberedForTheModuleTip) {
    using V = std::vector<SceneEnter::SceneType>;
    // The list keeps this fixed order, and playing a module only takes its entry out.
    EXPECT_EQ(guide()->getNoPlaytModule(), (V{SceneEnter::SCENE_MAKEUP, SceneEnter::SCENE_DRESSUP,
                                              SceneEnter::SCENE_NAIL, SceneEnter::SCENE_TRAIN}));
    guide()->setPlayModule(6);
    guide()->setPlayModule(3); // the spa is no module of the rotation
    guide()->setPlayModule(6);
    EXPECT_EQ(guide()->getNoPlaytModule(),
              (V{SceneEnter::SCENE_MAKEUP, SceneEnter::SCENE_NAIL, SceneEnter::SCENE_TRAIN}));
    for (int m : {5, 4, 8})
        guide()->setPlayModule(m);
    EXPECT_TRUE(guide()->getNoPlaytModule().empty());
    guide()->setCommonGuideMap(true);
    // Clearing forgets the played modules, so all four are offered again.
    guide()->clearDatas();
    EXPECT_TRUE(guide()->getCommonGuideMap()); // the flags stay
    EXPECT_EQ(guide()->getNoPlaytModule().size(), 4u);
}

} // namespace
