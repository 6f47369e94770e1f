/*
 * Covers the run state that GameData keeps: defaults, the chosen index per type and model, the
 * dress table behind those indices, held sprites and the pause after a share reward. Each test
 * works on the fixture's fresh object, where model 1 is current until setModeId changes it. Time
 * passes only as runFor steps the director, so the half-minute pause is tested without waiting.
 */
#include "DataTestUtil.h"

#include "depends/component/data/GameData.h"
#include "utils/CSVParse.h"

#include "engine/base/Clock.h"
#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"
#include "support/EngineTest.h"

namespace {

class GameDataTest : public enginetest::EngineTest {
protected:
    // A run state of its own, so each test starts from the defaults.
    GameData data;

    // Runs the director for the given seconds of frames on the manual clock.
    void runFor(double seconds) {
        // One second is 60 frames. Adding 0.5 rounds to the nearest frame, so a product that lands
        // just below 1194 for 19.9 seconds still gives 1194.
        engine::Director::getInstance()->step(static_cast<int>(seconds * 60 + 0.5));
    }
};

TEST_F(GameDataTest, FreshRunStartsFromTheDefaults) {
    EXPECT_EQ(data.getModeId(), 1);
    EXPECT_EQ(data.getLanguageFont(), "ui_public/cuyuanjianti.ttf");
    EXPECT_EQ(data.getLogicParentTypeFile(), "makeup");
    EXPECT_TRUE(data.getFirstToHome());
    EXPECT_TRUE(data.getFirstEnterNailScene());
    EXPECT_TRUE(data.shareReady);
    EXPECT_EQ(data.getLaunchTime(), 0);
    EXPECT_EQ(data.getDressModel(), nullptr);
    EXPECT_EQ(data.getMakeUpSprite(), nullptr);
    EXPECT_EQ(data.getShowNativeIconParent(), nullptr);
    EXPECT_FALSE(data.getCurSceneShowNativeIcon());
    EXPECT_TRUE(data.getCurModelIndexMap().empty());
    EXPECT_EQ(data.getIndexByType("top"), 0);
    EXPECT_EQ(data.getMFinishedStar(GameData::MTYPE_NAIL), 0);
}

TEST_F(GameDataTest, ChosenIndicesPerTypeAndModel) {
    data.insertIndexData("top", 3);
    data.insertIndexData("top", 5);
    EXPECT_EQ(data.getIndexByType("top"), 5);
    EXPECT_EQ(data.getIndexByType("skirts"), 0);
    // The form with a model id writes to that model, not the current one, so "hair" stays out of
    // sight until setModeId(2).
    data.insertIndexData(2, "hair", 4);
    EXPECT_EQ(data.getCurModelIndexMap(), (GameData::IndexMap{{"top", 5}}));
    data.setModeId(2);
    EXPECT_EQ(data.getIndexByType("hair"), 4);
    data.clearIndexData();
    EXPECT_EQ(data.getIndexByType("hair"), 0);
}

TEST_F(GameDataTest, DressTableEndsItsHeaderAtTheFirstEmptyCellAndResetBringsItBack) {
    // The empty third cell ends the header, so "skirts" is no type and its values 4, 1 and 9 are
    // dropped.
    data.initConfig(datatest::writeTable(tempDir() + "/dress.csv",
                                         {"modelId,top,,skirts", "1,2,x,4", "2,7,x,1", "1,3,x,9"}));
    EXPECT_EQ(data.getTypeNames(), std::vector<std::string>{"top"});
    EXPECT_EQ(data.getCurModelIndexMap(), (GameData::IndexMap{{"top", 3}})); // a later row of model 1 wins
    data.insertIndexData("top", 8);
    data.insertIndexData("shoes", 2);
    // Reset returns model 1 to its table values: top goes from 8 back to 3, and shoes, which the
    // table does not name, disappears.
    data.resetModelIndex(1);
    EXPECT_EQ(data.getCurModelIndexMap(), (GameData::IndexMap{{"top", 3}}));

    data.initConfig(tempDir() + "/missing.csv");
    EXPECT_TRUE(logs().contains("csv file has some problems."));
    EXPECT_EQ(data.getIndexByType("top"), 3); // the indices stay
}

TEST_F(GameDataTest, CapturesAreHeldUntilReplaced) {
    engine::RefPtr<engine::Sprite> first(engine::Sprite::create());
    engine::RefPtr<engine::Sprite> second(engine::Sprite::create());
    // Clearing the pool drops the reference left by create(). The RefPtr then holds the only one,
    // so a count of 2 below means that data holds the other.
    engine::AutoreleasePool::getInstance()->clear();
    data.setMakeUpSprite(first);
    EXPECT_EQ(first->getReferenceCount(), 2u);
    data.setMakeUpSprite(first);
    EXPECT_EQ(first->getReferenceCount(), 2u);
    data.setMakeUpSprite(second);
    EXPECT_EQ(first->getReferenceCount(), 1u);
    EXPECT_EQ(data.getMakeUpSprite(), second.get());
    data.setMakeUpSpriteBrow(first);
    // Clearing also lets go of the brow sprite, which was set through a different setter.
    data.clearMakeUpSprite();
    EXPECT_EQ(data.getMakeUpSprite(), nullptr);
    EXPECT_EQ(second->getReferenceCount(), 1u);
    EXPECT_EQ(first->getReferenceCount(), 1u);
}

TEST_F(GameDataTest, ShareRewardPauseLastsThirtySecondsFromTheFirstRequest) {
    data.shareReady = false;
    data.delayResetShareStatus();
    runFor(10);
    data.delayResetShareStatus(); // a second share result does not restart the pause
    // 10 + 19.9 = 29.9 seconds after the first request the pause still holds, and 0.2 more end it.
    // A restart at 10 would hold it until 40.
    runFor(19.9);
    EXPECT_FALSE(data.shareReady);
    runFor(0.2);
    EXPECT_TRUE(data.shareReady);
}

TEST_F(GameDataTest, ShareRewardPauseWaitsWhileTheDirectorIsPaused) {
    engine::Director::getInstance()->pause();
    data.shareReady = false;
    data.delayResetShareStatus();
    runFor(40);
    EXPECT_FALSE(data.shareReady);
}

} // namespace
