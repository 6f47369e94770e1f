// The theme cards on the design frame and on a wider one: 1000 x 750 fits the design's height, so the screen
// is 1280 x 960 design points and the design's 640 stand in its middle (x from 320 to 960).
#include "CompetitionPageTest.h"

#include "Competition/View/MatchActLayer.h"
#include "Competition/View/MatchFinishLayer.h"
#include "Competition/View/MatchIntroduceLayer.h"
#include "Competition/View/MatchLiveLayer.h"
#include "Competition/View/MatchThemeSelectLayer.h"

#include "engine/director/Director.h"

#include "support/WideFrame.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class ThemeCardsTest : public competitiontest::CompetitionPageTest {
protected:
    void SetUp() override {
        CompetitionPageTest::SetUp();
        writeThemes();
        store()->setBoolForKey(MatchThemeSelectLayer::kFirstVisitKey, false);
        scene();
        drawFrame();
    }
};

using ThemeCardsWideTest = testsupport::OnFrame<ThemeCardsTest>;

TEST_P(ThemeCardsWideTest, TheCardsStandOnTheBackgroundInTheMiddleOfTheScreen) {
    MatchThemeSelectLayer* page = MatchThemeSelectLayer::show(scene());
    ASSERT_NE(page, nullptr);
    steps(60);
    // The cards' centres in the design: (170, 600), (470, 600), (170, 290), (470, 290); on the wider
    // screen 320 further right, so the pair stands around the screen's middle.
    const float left = designLeft();
    const struct {
        const char* name;
        float x, y;
    } cards[] = {{"scene1", 170, 600}, {"scene2", 470, 600},   {"scene3", 170, 290},
                 {"scene4", 470, 290}, {"scene_d2", 470, 600}, {"scene_d4", 470, 290}};
    for (const auto& card : cards) {
        SCOPED_TRACE(card.name);
        engine::Node* node = find(card.name, page);
        ASSERT_NE(node, nullptr);
        const engine::Vec2 at = node->getParent()->convertToWorldSpace(node->getPosition());
        EXPECT_NEAR(at.x, left + card.x, 0.05f);
        EXPECT_NEAR(at.y, card.y, 0.05f);
    }
    // The first card, tapped where the player sees it, draws a case and opens its introduction.
    seconds(2.5);
    const engine::Vec2 centre = find("scene1", page)->convertToWorldSpace(engine::Vec2(130, 140));
    EXPECT_NEAR(centre.x, left + 170, 0.05f);
    tap(centre.x, centre.y);
    steps(1);
    MatchIntroduceLayer* intro = nullptr;
    for (engine::Node* child : engine::Director::getInstance()->getRunningScene()->getChildren())
        if (auto* layer = dynamic_cast<MatchIntroduceLayer*>(child)) intro = layer;
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->getThemeId(), 101);
}

TEST_P(ThemeCardsWideTest, TheLockTipShadesTheScreenWithItsBoxInTheMiddle) {
    MatchThemeSelectLayer* page = MatchThemeSelectLayer::show(scene());
    ASSERT_NE(page, nullptr);
    seconds(2.5);
    tapNamed("btn_scene_4", page); // under the cover of the locked fourth card
    engine::Node* tip = find("tips2", page);
    ASSERT_NE(tip, nullptr);
    seconds(0.5);
    EXPECT_NEAR(tip->getContentSize().width, GetParam().screenWidth, 0.05f) << "the shade";
    engine::Node* box = find("bg", tip);
    ASSERT_NE(box, nullptr);
    const engine::Vec2 at = box->getParent()->convertToWorldSpace(box->getPosition());
    EXPECT_NEAR(at.x, GetParam().screenWidth / 2, 0.05f);
    EXPECT_NEAR(at.y, 480, 0.05f);
}

// The competition's pages: each page's content drawn for the design keeps its design place on the wider
// screen, 320 further right, over the background and the skater, who stand in the screen's middle.
struct PagePlace {
    const char* page;
    std::function<void(engine::Scene*)> open;
    const char* node;
    float x; // in the design
};

class CompetitionPagesTest : public competitiontest::CompetitionPageTest {
protected:
    void SetUp() override {
        CompetitionPageTest::SetUp();
        writeActs();
        writeThemes();
        MatchThemeManager::getInstance()->saveThemeCaseId(101, 1);
        scene();
        drawFrame();
    }
};

using CompetitionPagesWideTest = testsupport::OnFrame<CompetitionPagesTest>;

TEST_P(CompetitionPagesWideTest, ContentStandsInTheMiddleOfTheScreen) {
    const float left = designLeft();
    const PagePlace places[] = {
        {"introduction", [](engine::Scene* s) { MatchIntroduceLayer::show(s, 101, 1); }, "btn_ready", 450},
        {"introduction", [](engine::Scene* s) { MatchIntroduceLayer::show(s, 101, 1); }, "tips_1", 450},
        {"act chooser", [](engine::Scene* s) { MatchActLayer::show(s); }, "btn_done", 570},
        {"act chooser", [](engine::Scene* s) { MatchActLayer::show(s); }, "btn_home", 70},
        {"live show", [](engine::Scene* s) { MatchLiveLayer::show(s); }, "bar_bg", 320},
        {"result", [](engine::Scene* s) { MatchFinishLayer::show(s); }, "score_bg1", 320},
        {"result", [](engine::Scene* s) { MatchFinishLayer::show(s); }, "btn_replay", 420},
    };
    for (const PagePlace& place : places) {
        SCOPED_TRACE(std::string(place.page) + " " + place.node);
        engine::Scene* fresh = engine::Scene::create();
        engine::Director::getInstance()->replaceScene(fresh);
        steps(1);
        place.open(engine::Director::getInstance()->getRunningScene());
        steps(30);
        engine::Node* node = find(place.node);
        ASSERT_NE(node, nullptr);
        const engine::Vec2 at = node->getParent()->convertToWorldSpace(node->getPosition());
        EXPECT_NEAR(at.x, left + place.x, 0.05f);
    }
}

TEST_P(CompetitionPagesWideTest, TheCountInAndTheCheeringHintStandOverTheRinksMiddle) {
    const float left = designLeft();
    auto xOf = [](engine::Node* node) {
        return node->getParent()->convertToWorldSpace(node->getPosition()).x;
    };
    MatchLiveLayer* live = MatchLiveLayer::show(scene());
    ASSERT_NE(live, nullptr);
    steps(30); // "in", then the count-in
    engine::Node* count = find("count_1", live);
    ASSERT_NE(count, nullptr);
    EXPECT_NEAR(xOf(count), left + 320, 0.05f);
    live->removeFromParent();

    tutorialAt(9); // the show of the first-run tutorial opens with the cheering hint
    live = MatchLiveLayer::show(scene());
    steps(21);
    const struct {
        const char* name;
        float x;
    } parts[] = {{"tip_bg", 320}, {"good", 230}, {"bad", 410}};
    for (const auto& part : parts) {
        SCOPED_TRACE(part.name);
        engine::Node* node = find(part.name, live);
        ASSERT_NE(node, nullptr);
        EXPECT_NEAR(xOf(node), left + part.x, 0.05f);
    }
}

TEST_P(CompetitionPagesWideTest, TheTutorialsPrizeShadesTheScreenWithItsBoxInTheMiddle) {
    tutorialAt(10);
    MatchFinishLayer* page = MatchFinishLayer::show(scene());
    ASSERT_NE(page, nullptr);
    seconds(3.6); // the result's entry, then the prize
    engine::Node* got = find("got_node", page);
    ASSERT_NE(got, nullptr);
    engine::Node* shade = find("Panel_shade", got);
    ASSERT_NE(shade, nullptr);
    EXPECT_NEAR(shade->getContentSize().width, GetParam().screenWidth, 0.05f);
    engine::Node* box = find("got_bg", got);
    ASSERT_NE(box, nullptr);
    EXPECT_NEAR(box->getParent()->convertToWorldSpace(box->getPosition()).x, GetParam().screenWidth / 2,
                0.05f);
}

INSTANTIATE_TEST_SUITE_P(Frames, CompetitionPagesWideTest,
                         ::testing::Values(testsupport::kDesignFrame, testsupport::kWideFrame),
                         testsupport::frameName);

INSTANTIATE_TEST_SUITE_P(Frames, ThemeCardsWideTest,
                         ::testing::Values(testsupport::kDesignFrame, testsupport::kWideFrame),
                         testsupport::frameName);

} // namespace
