// The settings page and the rating prompt's offer rules.
#include "PanelsTest.h"

#include "depends/component/data/GameData.h"
#include "home/RatingGuideLayer.h"
#include "home/SettingLayer.h"
#include "home/VirtualCurrencyLayer.h"
#include "mission/MissionManager.h"
#include "rewards/AdsRewardDataManager.h"

#include "engine/base/RefPtr.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Slider.h"

#include <algorithm>

namespace {

using panelstest::PanelsTest;

// Works the settings page and the rating prompt through their own widgets, then compares the live
// audio values, the stored keys, the search paths and the language tables with what each control
// should have changed. Settings tests get the page from open(), look widgets up by name and use
// tapNode or slideTo. Rating tests write the stored keys or the launch time first and then ask
// showInNode or shouldShowRating for the decision. Much of the state lives in singletons and the
// store and outlasts a page, so the order of writing, opening and reading matters.
class SettingsTest : public PanelsTest {
protected:
    // Asks the director for the running scene at every call, because a language choice replaces
    // that scene and the loops below then open another page. Gives null when no page was added, so
    // callers assert before using it.
    SettingLayer* open() {
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        SettingLayer::showInNode(running, nullptr);
        steps(20);
        for (engine::Node* child : running->getChildren())
            if (auto* page = dynamic_cast<SettingLayer*>(child)) return page;
        return nullptr;
    }
    // The page must not be null, and the type has to be that of the named widget.
    template <class T> T* widget(SettingLayer* page, const char* name) {
        return AppHelper::findViewByName<T>(page->getRootNode(), name);
    }
    // Drags the slider's knob to a share of its width.
    void slideTo(engine::ui::Slider* slider, float share) {
        // The touch starts at the middle of the slider wherever the knob is, and ends at the given
        // share of the width, from 0 to 1. On a slider 400 wide, a share of 0.8 moves the finger
        // from x = 200 to x = 320. The points are converted because touches are given in world
        // coordinates, and a frame follows each event so that the slider handles them one by one.
        const engine::Size& size = slider->getContentSize();
        engine::Vec2 start = slider->convertToWorldSpace(engine::Vec2(size.width * 0.5f, size.height * 0.5f));
        engine::Vec2 end = slider->convertToWorldSpace(engine::Vec2(size.width * share, size.height * 0.5f));
        glView()->touchBeganAt(1, start);
        steps(1);
        glView()->touchMovedAt(1, end);
        steps(1);
        glView()->touchEndedAt(1, end);
        steps(1);
    }
};

TEST_F(SettingsTest, SwitchesAreStoredAtOnceAndTheSliderSetsBothVolumesStoredOnLeaving) {
    auto* audio = XNAudioUtil::getInstance();
    // A known stored volume gives the slider its starting place: 0.5 is shown as 50 percent.
    audio->setBgMusicVolume(0.5f);
    audio->saveAudioConfig();
    SettingLayer* page = open();
    engine::RefPtr<SettingLayer> kept(page); // checked after it leaves the stage
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getLocalZOrder(), SettingLayer::kZOrder);
    auto* slider = widget<engine::ui::Slider>(page, "volume");
    EXPECT_EQ(slider->getPercent(), 50);
    // The tap on this unselected box further down turns the music off, so a mark in the box means
    // off.
    EXPECT_FALSE(widget<engine::ui::CheckBox>(page, "btn_music")->isSelected());

    slideTo(slider, 0.8f);
    EXPECT_NEAR(audio->getBgVolume(), 0.8f, 0.02f);
    EXPECT_NEAR(audio->getEffectVolume(), 0.8f, 0.02f);
    EXPECT_NEAR(engine::AudioEngine::getInstance()->getEffectsVolume(), 0.8f, 0.02f);
    // Sliding changes the live volumes at once, but the store keeps the old 0.5 until the page
    // leaves.
    EXPECT_NEAR(store()->getFloatForKey("BgVolume", 0), 0.5f, 0.001f); // not yet stored

    // Music off: stored at once; the slider now moves only the effects.
    tapNode(widget<engine::ui::CheckBox>(page, "btn_music"));
    steps(1);
    EXPECT_FALSE(audio->getBgMusicState());
    // The default passed here is the opposite of the expected value, so a key that was never
    // written fails the check.
    EXPECT_FALSE(store()->getBoolForKey("BgMusic", true));
    slideTo(slider, 0.3f);
    // With the music off the slide to 0.3 leaves its volume at 0.8, so the two volumes now differ
    // and both must be stored separately on leaving.
    EXPECT_NEAR(audio->getBgVolume(), 0.8f, 0.02f);
    EXPECT_NEAR(audio->getEffectVolume(), 0.3f, 0.02f);
    EXPECT_TRUE(logs().contains("_pAudioSlider------->  slide 0.3"));

    tapNode(widget<engine::ui::CheckBox>(page, "btn_effect"));
    steps(1);
    EXPECT_FALSE(audio->getEffectState());
    EXPECT_FALSE(store()->getBoolForKey("EffectMusic", true));

    // Closing is what writes the volumes. The default of 0 in the reads below cannot pass for 0.8
    // or 0.3, so both keys must really have been stored.
    tapNode(widget<engine::ui::Button>(page, "btn_close"));
    seconds(0.3);
    EXPECT_EQ(page->getParent(), nullptr);
    EXPECT_NEAR(store()->getFloatForKey("BgVolume", 0), 0.8f, 0.02f);
    EXPECT_NEAR(store()->getFloatForKey("EffectVolume", 0), 0.3f, 0.02f);
}

TEST_F(SettingsTest, ALanguageChoiceStoresItRebuildsTheSearchPathsAndReplacesTheSceneWithAMap) {
    // Two choices in a row make the second a real change of language whichever one was active
    // before the test.
    for (const char* choice : {"Chinese", "english"}) {
        SCOPED_TRACE(choice);
        SettingLayer* page = open();
        ASSERT_NE(page, nullptr);
        // Remembered to show that the scene was replaced; the page belongs to this old scene and
        // is not used after the tap.
        engine::Scene* before = engine::Director::getInstance()->getRunningScene();
        tapNode(widget<engine::ui::CheckBox>(page, choice));
        steps(2);
        std::string code = std::string(choice) == "english" ? "en" : "zh";
        EXPECT_EQ(store()->getStringForKey("languageCode", ""), code);
        const auto& paths = engine::FileUtils::getInstance()->getSearchPaths();
        // Looks for a part of each path, so the folder in front of it does not matter.
        auto has = [&](const std::string& tail) {
            return std::any_of(paths.begin(), paths.end(),
                               [&](const std::string& p) { return p.find(tail) != std::string::npos; });
        };
        EXPECT_TRUE(has("res-normal-" + code + "/csb"));
        EXPECT_TRUE(has("res-normal/csb"));
        EXPECT_TRUE(has("res-normal/content"));
        EXPECT_FALSE(has("csbFile"));
        EXPECT_EQ(GameData::getInstance()->getLanguageFont(), "ui_public/cuyuanjianti.ttf");
        // The texts follow the language: the next settings page shows them.
        EXPECT_EQ(appFramework::Localization::getInstance()->getString(16118),
                  code == "zh" ? "音乐" : "Music");
        engine::Scene* now = engine::Director::getInstance()->getRunningScene();
        ASSERT_NE(now, before);
        // A coin counter found by its common name is what marks the new scene as a map here.
        EXPECT_NE(AppHelper::findViewByName<VirtualCurrencyLayer>(now, kVirtualCurrencyLayerCommonName),
                  nullptr);
        // Later pages are found through the new search paths.
        VirtualCurrencyLayer* counter = VirtualCurrencyLayer::create();
        ASSERT_NE(counter, nullptr);
        EXPECT_NE(counter->getRootNode(), nullptr);
    }
}

TEST_F(SettingsTest, ALanguageChoiceRereadsTheMissionAndFreeStoreTablesAndKeepsTheirProgress) {
    struct Case {
        const char* choice;
        const char* mission; // mission 1's description
        const char* store;   // the free store's first title
    };
    // English comes twice, so the tables are read again in both directions and returning to a
    // language used before is covered as well.
    const Case cases[] = {
        {"english", "Win a skating competition", "Free coins"},
        {"Chinese", "赢得一场滑冰比赛", "免费金币"},
        {"english", "Win a skating competition", "Free coins"},
    };
    auto* missions = MissionManager::getInstance();
    auto* rewards = SingleTon<AdsRewardDataManager>::getInstance();
    // The result is not used: the call is made for its effect on the day and has to stay ahead of
    // finishMission.
    missions->isCompleteMission(1); // turns the day before progress is made
    missions->finishMission(CONDITION_MATCH_WIN, 1);
    ASSERT_TRUE(missions->isCompleteMission(1));
    // The count is written straight into the store under the manager's own key, standing for one
    // reward already taken.
    store()->setIntegerForKey(AdsRewardDataManager::countKey("Freegold").c_str(), 1);
    store()->flush();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        SettingLayer* page = open();
        ASSERT_NE(page, nullptr);
        tapNode(widget<engine::ui::CheckBox>(page, c.choice));
        steps(2);
        // The list is fetched again in every round, as the tables have been read anew, and mission
        // 1 is found by its id rather than by its place.
        engine::Vector<Mission*> all = MissionManager::getInstance()->getAllMissions();
        auto first = std::find_if(all.begin(), all.end(), [](Mission* m) { return m->getId() == 1; });
        ASSERT_NE(first, all.end());
        EXPECT_EQ((*first)->getDescription(), c.mission);
        std::vector<std::string> titles = rewards->getRewardItemNameByLanguage();
        ASSERT_FALSE(titles.empty());
        EXPECT_EQ(titles.front(), c.store);
        // The texts change with the language while the progress does not: the win and the count of
        // 1, both made before the loop, must survive all three rounds.
        EXPECT_TRUE(MissionManager::getInstance()->isCompleteMission(1));
        EXPECT_EQ(rewards->getItemCurrentCount("Freegold"), 1);
    }
}

TEST_F(SettingsTest, TheBackKeyPassesToThePageBelow) {
    SettingLayer* page = open();
    ASSERT_NE(page, nullptr);
    // False means that the page has not used up the key.
    EXPECT_FALSE(page->onBackKeyDown());
}

// Closing the prompt is remembered for the rest of the run, outside any one prompt. That memory is
// cleared before and after each test, so a test that closes the prompt cannot hide it from the
// next one.
class RatingTest : public PanelsTest {
protected:
    void SetUp() override {
        PanelsTest::SetUp();
        RatingGuideLayer::resetRun();
    }
    void TearDown() override {
        RatingGuideLayer::resetRun();
        PanelsTest::TearDown();
    }
};

TEST_F(RatingTest, OfferedWhileNotRatedNotClosedAndInstalledNoLaterThanASecondAhead) {
    struct Case {
        const char* what;
        bool store;       // store an install time
        long long offset; // ms from now
        const char* text; // stored text, when not a number
        bool rated;
        bool shown;
    };
    // The limit lies between 999 and 1000 ms ahead of now. A missing time, a past one and a text
    // that is not a number all leave the prompt on offer, and a player who has rated is refused
    // even with a good time.
    const Case cases[] = {
        {"nothing stored", false, 0, nullptr, false, true},
        {"installed now", true, 0, nullptr, false, true},
        {"999 ms ahead", true, 999, nullptr, false, true},
        {"1000 ms ahead", true, 1000, nullptr, false, false},
        {"an hour ago", true, -3600000, nullptr, false, true},
        {"not a number", true, 0, "soon", false, true},
        {"already rated", true, 0, nullptr, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous row stored, so that the row with nothing stored really starts
        // without a time.
        store()->deleteValueForKey(RatingGuideLayer::kInstallTimeKey);
        if (c.store)
            store()->setStringForKey(RatingGuideLayer::kInstallTimeKey,
                                     c.text ? c.text
                                            : std::to_string(AppHelper::currentTimeMillis() + c.offset));
        // The key holds the reverse of its name: true means not rated yet, hence the negation.
        store()->setBoolForKey(RatingGuideLayer::kRatedKey, !c.rated);
        RatingGuideLayer* prompt = RatingGuideLayer::showInNode(scene(), 0);
        EXPECT_EQ(prompt != nullptr, c.shown);
        if (prompt) {
            EXPECT_EQ(prompt->getParent(), scene());
            EXPECT_EQ(prompt->getLocalZOrder(), RatingGuideLayer::kZOrder);
            // Taken off directly rather than by its close button, which would keep the prompt away
            // in the rows that follow.
            prompt->removeFromParent();
        }
    }
}

TEST_F(RatingTest, ClosingKeepsItAwayForTheRunOnly) {
    RatingGuideLayer* prompt = RatingGuideLayer::showInNode(scene(), 0);
    ASSERT_NE(prompt, nullptr);
    engine::RefPtr<RatingGuideLayer> kept(prompt); // checked after it leaves the stage
    EXPECT_EQ(played("sounds/ui/bt_pop.mp3"), 1u);
    steps(20);
    tapNode(AppHelper::findViewByName<engine::ui::Button>(prompt->getRootNode(), "btn_close"));
    seconds(0.3);
    EXPECT_EQ(prompt->getParent(), nullptr);
    // Refused although the store still says not rated: closing is remembered only in the running
    // program, and resetRun stands for a restart.
    EXPECT_EQ(RatingGuideLayer::showInNode(scene(), 0), nullptr);
    EXPECT_TRUE(store()->getBoolForKey(RatingGuideLayer::kRatedKey, true));
    RatingGuideLayer::resetRun(); // the next run
    EXPECT_NE(RatingGuideLayer::showInNode(scene(), 0), nullptr);
}

TEST_F(RatingTest, AStoreAnswerThePromptDidNotAskForPaysNothing) {
    setBalance(0);
    RatingGuideLayer* prompt = RatingGuideLayer::showInNode(scene(), 0);
    ASSERT_NE(prompt, nullptr);
    // Called without the prompt having sent the player to the store, so it must neither pay coins
    // nor mark the game as rated.
    prompt->showRatingReward();
    steps(2);
    EXPECT_EQ(balance(), 0);
    EXPECT_TRUE(store()->getBoolForKey(RatingGuideLayer::kRatedKey, true));
}

TEST_F(RatingTest, ThePacingRuleNeedsThreeMinutesADayAndFewerThanThreeRequests) {
    // The clock gives milliseconds, while the launch time and the stored request time are in
    // seconds.
    int64_t now = AppHelper::currentTimeMillis() / 1000;
    // Exactly 180 seconds since launch is enough; 179 is one too few.
    GameData::getInstance()->setLaunchTime(static_cast<int>(now - 180));
    EXPECT_TRUE(RatingGuideLayer::shouldShowRating());
    GameData::getInstance()->setLaunchTime(static_cast<int>(now - 179));
    EXPECT_FALSE(RatingGuideLayer::shouldShowRating());
    // Well past the three minutes, so from here on only the day and the number of requests decide.
    GameData::getInstance()->setLaunchTime(static_cast<int>(now - 1000));
    // Records the request itself: the count goes from 0 to 1 and the time is stored as text. That
    // fresh time alone is enough to refuse the next request.
    RatingGuideLayer::doIosRateAction();
    EXPECT_EQ(store()->getIntegerForKey(RatingGuideLayer::kRatePopCountKey, 0), 1);
    EXPECT_EQ(store()->getStringForKey(RatingGuideLayer::kRateTimeKey, ""), std::to_string(now));
    EXPECT_FALSE(RatingGuideLayer::shouldShowRating());
    // 86400 seconds are one day, and a request exactly that old no longer blocks a new one while
    // the count is 1.
    store()->setStringForKey(RatingGuideLayer::kRateTimeKey, std::to_string(now - 86400));
    EXPECT_TRUE(RatingGuideLayer::shouldShowRating());
    // The time rules are still met here, so the refusal comes from the count having reached 3.
    store()->setIntegerForKey(RatingGuideLayer::kRatePopCountKey, 3);
    EXPECT_FALSE(RatingGuideLayer::shouldShowRating());
}

} // namespace
