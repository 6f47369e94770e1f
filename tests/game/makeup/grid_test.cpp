// The make-up item grid on the right table: the lens's eye items by lock kind, picking and taking off, the
// two-tap coin purchase, reward grants matched to their request, video-state badges and the pick voices.
#include "game/makeup/MakeUpTest.h"

#include "AppFramework/NodeExpanded/GridView.h"
#include "audio/XNAudioUtil.h"
#include "widgets/IRCAdapter.h"

#include "engine/renderer/TextureCache.h"
#include "engine/scene/Sprite.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace makeuptest;

namespace {

// Drives the make-up item grid by simulated taps and compares what a tap leaves behind in several
// places: the cell's badges, the page's applied items, the index in GameData, the coin balance and
// the lock state in IRCManager. A test opens the scene first, then reaches a tool and taps it so
// that the adapter holds that tool's item type, and after that taps cells. Video rewards are
// simulated by calling the page's reward callback directly, with the type and number of the item
// that was asked for. Item numbers count from 1 in taps and records, and the stores are
// singletons, so balances are set as differences from what is already there.
class GridTest : public MakeUpTest {
protected:
    // Page 7's lens, tapped: the grid of the "eye" items slides in.
    void openEyeGrid() {
        // goToPage presses the next button while the current page is lower than the target, so
        // this helper has to start from page 7 or earlier.
        goToPage(7);
        ASSERT_EQ(page()->getCurPage(), 7);
        Tool* lens = tool(7, 1);
        ASSERT_NE(lens, nullptr);
        tapNode(lens->getNormalSprite());
        seconds(1.0);
        ASSERT_TRUE(page()->getGridView()->isVisible());
        ASSERT_EQ(page()->getAdapter()->getType(), "eye");
    }
    // Takes the item number counted from 1, as tapItem does, while the adapter's getItem counts
    // from 0: cell(3) asks for getItem(2).
    engine::Node* cell(long n) const { return page()->getAdapter()->getItem(n - 1); }
    // Gives null when the bone is missing or its current display is not a sprite, so a comparison
    // with a loaded picture fails instead of crashing.
    engine::Texture2D* eyeTexture() const {
        engine::Bone* bone = model()->getBone("eye_1");
        auto* sprite = bone ? dynamic_cast<engine::Sprite*>(bone->getDisplayRenderNode()) : nullptr;
        return sprite ? sprite->getTexture() : nullptr;
    }
    // Tests compare the returned pointer with the texture on the model, which relies on the cache
    // handing out the same object for the same file.
    static engine::Texture2D* picture(const std::string& file) {
        return engine::Director::getInstance()->getTextureCache()->addImage(file);
    }
    // Coins already awarded but not yet on the balance. They have to be read soon after a pick,
    // because they move to Coin as time passes.
    static int pending(MakeUpScene* p) { return p->getCurrencyLayer()->getPendingAmount(); }
};

TEST_F(GridTest, TheEyeGridShowsEachItemsLockAndNoChoiceYet) {
    ASSERT_NE(open(), nullptr);
    EXPECT_FALSE(page()->getGridView()->isVisible()) << "hidden until a tool with items is taken";
    openEyeGrid();
    ASSERT_EQ(page()->getAdapter()->getCount(), 6);
    // Catalogue rows of "eye": 1 free, 2 video, 3 coins, 4 gift, 5 game (no badge picture in this grid),
    // 6 daily bonus.
    EXPECT_TRUE(cell(2)->getChildByTag(IRCAdapter::kRewardTag) ||
                cell(2)->getChildByTag(IRCAdapter::kLockTag));
    const struct {
        long n;
        int badge;
    } cases[] = {{3, IRCAdapter::kCoinTag}, {4, IRCAdapter::kGiftTag}, {6, IRCAdapter::kDailyTag}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_NE(cell(c.n)->getChildByTag(c.badge), nullptr);
    }
    for (int tag : {20, 30, 40, 50, 60, 70})
        EXPECT_EQ(cell(1)->getChildByTag(tag), nullptr) << tag;
    // The selection frame may not have been created yet or may exist hidden; both count as no
    // choice.
    engine::Node* frame = cell(1)->getChildByTag(IAPAdapter::kSelectionTag);
    EXPECT_TRUE(frame == nullptr || !frame->isVisible()) << "eyes start without a chosen cell";
}

TEST_F(GridTest, AnEyePickPutsItOnPaysOnceAndASecondTapTakesItOff) {
    ASSERT_NE(open(), nullptr);
    openEyeGrid();
    ASSERT_TRUE(XNAudioUtil::getInstance()->getVoiceInProgress().empty());

    tapItem(1);
    EXPECT_EQ(applied("eye"), 1);
    EXPECT_EQ(GameData::getInstance()->getIndexByType("eye"), 1);
    EXPECT_EQ(eyeTexture(), picture("res-normal/content/makeup/eye/1.png"));
    // The amount may be 2 or 3, so it is kept and the later checks compare with this value instead
    // of a fixed number.
    const int firstPay = pending(page());
    EXPECT_GE(firstPay, 2);
    EXPECT_LE(firstPay, 3);
    // One of the eye voices is marked (an empty entry marks the bare folder).
    const std::string voice = XNAudioUtil::getInstance()->getVoiceInProgress();
    const auto& eyes = MakeUpScene::eyeVoices();
    // The list holds bare file names, so the folder is cut off before the search. A mark of just
    // the folder becomes an empty string, which matches the list's silent entries.
    EXPECT_NE(std::find(eyes.begin(), eyes.end(), voice.substr(std::string("sounds/voice/").size())),
              eyes.end())
        << voice;

    tapItem(1);
    EXPECT_EQ(applied("eye"), 0) << "the chosen eye tapped again is taken off";
    // Index -1 means the bone exists but shows nothing; taking the eye off has to clear the model
    // as well as the record.
    EXPECT_EQ(model()->getBone("eye_1")->getDisplayManager()->getCurrentDisplayIndex(), -1);
    engine::Node* frame = cell(1)->getChildByTag(IAPAdapter::kSelectionTag);
    EXPECT_TRUE(frame == nullptr || !frame->isVisible());

    tapItem(1);
    EXPECT_EQ(applied("eye"), 1);
    // Checked before time is advanced, while the first award is still pending; a second award
    // would make the sum larger than firstPay.
    EXPECT_EQ(pending(page()), firstPay) << "only the first eye pick of a visit pays";
    seconds(2.5);
    EXPECT_EQ(Coin::getInstance()->getCoin(), firstPay);
}

TEST_F(GridTest, AnEyeTakenOffIsRecordedAsNotWorn) {
    ASSERT_NE(open(), nullptr);
    openEyeGrid();
    tapItem(1);
    EXPECT_EQ(GameData::getInstance()->getIndexByType("eye"), 1) << "put on";
    tapItem(1);
    EXPECT_EQ(applied("eye"), 0);
    EXPECT_EQ(GameData::getInstance()->getIndexByType("eye"), 0) << "taken off: the wardrobe shows no lens";
}

TEST_F(GridTest, ALockedItemWithoutAnUnlockOfItsOwnIsNotPutOn) {
    ASSERT_NE(open(), nullptr);
    openEyeGrid();
    for (long n : {4L, 5L}) { // gift and game items
        SCOPED_TRACE(n);
        tapItem(n);
        // -1 means that no eye was ever recorded, unlike the 0 left by taking one off, so this
        // also catches an item that was put on and removed again.
        EXPECT_EQ(applied("eye"), -1);
        EXPECT_EQ(GameData::getInstance()->getIndexByType("eye"), 0);
        EXPECT_EQ(pending(page()), 0);
    }
    tapItem(6); // the daily bonus opens its pop-up and puts nothing on
    EXPECT_EQ(applied("eye"), -1);
}

// One purchase attempt: the starting balance, the item numbers tapped in order, and whether item 3
// ends up owned.
struct CoinCase {
    const char* name;
    int balance;
    std::vector<long> taps;
    bool bought;
};

// With 50 coins and taps 3, 1, 3, the tap on item 1 cancels the pending confirmation, so the last
// tap merely shows the price again. With 20 coins and taps 3, 3, the second tap buys and leaves 0.
TEST_F(GridTest, ACoinItemIsBoughtByTwoTapsInARowWhenTheBalanceCoversIt) {
    const CoinCase cases[] = {
        {"short by one", 19, {3, 3}, false},
        {"another item between", 50, {3, 1, 3}, false},
        {"exactly the price", 20, {3, 3}, true}, // last: the purchase is stored
    };
    for (const CoinCase& c : cases) {
        SCOPED_TRACE(c.name);
        resetRun();
        ASSERT_NE(open(), nullptr);
        // updateCoin takes a change, not a new balance: going from 50 to 20 would need -30.
        Coin::getInstance()->updateCoin(c.balance - Coin::getInstance()->getCoin());
        openEyeGrid();
        for (long n : c.taps)
            tapItem(n);
        const int spent = c.bought ? 20 : 0;
        // In the case that taps item 1, its pick award is still pending here, so the balance reads
        // exactly 50. Advancing time before this check would let those coins land.
        EXPECT_EQ(Coin::getInstance()->getCoin(), c.balance - spent);
        // isFree gives 2 while the item is locked behind coins and 0 once it is owned.
        EXPECT_EQ(IRCManager::getInstance()->isFree("eye", 3), c.bought ? 0 : 2);
        // Comparing two booleans checks both directions: the badge must go after a purchase and
        // must stay without one.
        EXPECT_EQ(cell(3)->getChildByTag(IRCAdapter::kCoinTag) == nullptr, c.bought);
        EXPECT_EQ(applied("eye") == 3, c.bought) << "a bought item is put on by the same tap";
        EXPECT_TRUE(page()->getCurrencyLayer()->isShowingConfirmText() || c.bought);
        engine::Director::getInstance()->reset();
    }
}

TEST_F(GridTest, TheSameCellOfAnotherItemTypeIsAFirstTap) {
    // Page 3's first two brushes show the eye shadows and the glitter ones; cell 3 costs 20 in both. A tap on
    // each in turn shows each price once and buys nothing; the second tap on the glitter one buys it alone.
    ASSERT_NE(open(), nullptr);
    Coin::getInstance()->updateCoin(50 - Coin::getInstance()->getCoin());
    goToPage(3);
    ASSERT_EQ(page()->getCurPage(), 3);
    const struct {
        int slot;
        const char* type;
    } brushes[] = {{1, "eye_shadow"}, {2, "bling_eye_shadow"}};
    for (const auto& brush : brushes) {
        SCOPED_TRACE(brush.type);
        Tool* each = tool(3, brush.slot);
        ASSERT_NE(each, nullptr);
        tapNode(each->getNormalSprite());
        seconds(1.0);
        ASSERT_EQ(page()->getAdapter()->getType(), brush.type);
        // The remembered first tap has to include the item type. If it held just the number 3, the
        // glitter brush's first tap would pass for a confirmation and take the balance from 50 to
        // 30.
        tapItem(3);
        EXPECT_EQ(Coin::getInstance()->getCoin(), 50) << "bought on its first tap";
        EXPECT_EQ(IRCManager::getInstance()->isFree(brush.type, 3), 2);
        EXPECT_TRUE(page()->getCurrencyLayer()->isShowingConfirmText());
    }
    tapItem(3);
    EXPECT_EQ(Coin::getInstance()->getCoin(), 30);
    EXPECT_EQ(IRCManager::getInstance()->isFree("bling_eye_shadow", 3), 0);
    EXPECT_EQ(IRCManager::getInstance()->isFree("eye_shadow", 3), 2);
}

TEST_F(GridTest, RewardGrantsGoToWhatTheyWereAskedFor) {
    ASSERT_NE(open(), nullptr);
    goToPage(3);
    Tool* videoTool = tool(3, 3);
    ASSERT_NE(videoTool, nullptr);
    ASSERT_NE(videoTool->getChildByTag(30), nullptr);
    // touchTool answers false while the tool is locked and true after its grant, so it serves as
    // the lock check throughout this test.
    EXPECT_FALSE(page()->touchTool(videoTool));

    // The tool's request fails without network: nothing is granted and the tool no longer waits.
    tapNode(videoTool->getNormalSprite());
    EXPECT_EQ(page()->getRewardTool(), videoTool);
    seconds(0.5);
    EXPECT_EQ(page()->getRewardTool(), nullptr);
    EXPECT_NE(videoTool->getChildByTag(30), nullptr);

    // A grid item's grant then picks that item and leaves the tool locked.
    goToPage(7);
    tapNode(tool(7, 1)->getNormalSprite());
    seconds(1.0);
    // Stands in for the answer to a watched video: result 1, not skipped, for item 2 of type
    // "eye". The grant must follow the type and number given here.
    page()->onRewardAdsPlayed("main", 1, false, "eye", 2, 1);
    steps(1);
    EXPECT_EQ(IRCManager::getInstance()->isFree("eye", 2), 0);
    EXPECT_EQ(applied("eye"), 2);
    EXPECT_NE(videoTool->getChildByTag(30), nullptr);
    EXPECT_FALSE(page()->touchTool(videoTool));
    EXPECT_EQ(IRCManager::getInstance()->isFree("makeup_tool_video_1", 0), 1);

    // The tool's own grant removes its badge, even after the video state re-tagged it.
    goToPage(3);
    tapNode(videoTool->getNormalSprite());
    ASSERT_EQ(page()->getRewardTool(), videoTool);
    // The state change swaps the badge under tag 30 for one under tag 20 while the request is
    // still waiting. A grant that looked for tag 30 alone would leave the lock on the tool.
    page()->onRewardAdsStateChanged();
    EXPECT_EQ(videoTool->getChildByTag(30), nullptr);
    EXPECT_NE(videoTool->getChildByTag(20), nullptr) << "no video can play: the lock";
    page()->onRewardAdsPlayed("main", 1, false, "makeup_tool_video_1", 0, 1);
    EXPECT_EQ(videoTool->getChildByTag(20), nullptr);
    EXPECT_EQ(page()->getRewardTool(), nullptr);
    EXPECT_TRUE(page()->touchTool(videoTool));
    EXPECT_EQ(IRCManager::getInstance()->isFree("makeup_tool_video_1", 0), 0);
    EXPECT_EQ(page()->getRewardBadges().size(), 1u) << "the other video tool keeps its badge";
}

TEST_F(GridTest, ASkippedOrFailedVideoGrantsNothing) {
    ASSERT_NE(open(), nullptr);
    openEyeGrid();
    // A grant needs both result 1 and no skip. The first pair fails on the skip alone, the last on
    // the result alone, and the middle one on both.
    for (const auto& [result, skipped] : {std::pair{1, true}, std::pair{0, true}, std::pair{2, false}}) {
        SCOPED_TRACE(result);
        page()->onRewardAdsPlayed("main", result, skipped, "eye", 2, 1);
        EXPECT_EQ(IRCManager::getInstance()->isFree("eye", 2), 1);
        EXPECT_EQ(applied("eye"), -1);
    }
}

TEST_F(GridTest, PicksPlayTheVoicesOfTheirType) {
    ASSERT_NE(open(), nullptr);
    const struct {
        const char* type;
        const std::vector<std::string>* lines; // none: no voice
    } cases[] = {{"eye_shadow", nullptr},
                 {"earrings", &MakeUpScene::pickVoices()},
                 {"eye", &MakeUpScene::eyeVoices()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        seconds(4.1); // the last line's mark is over
        ASSERT_TRUE(XNAudioUtil::getInstance()->getVoiceInProgress().empty());
        // Both voice methods are called for each type, so each must stay silent for types that are
        // not its own; otherwise the mark would come from the wrong list.
        page()->itemClickAddVoice(c.type);
        page()->itemClickeyeVoice(c.type);
        const std::string voice = XNAudioUtil::getInstance()->getVoiceInProgress();
        if (!c.lines) {
            EXPECT_TRUE(voice.empty());
            continue;
        }
        // The prefix is 13 characters long and is asserted first, because substr(13) throws on a
        // shorter string.
        ASSERT_EQ(voice.rfind("sounds/voice/", 0), 0u) << voice;
        EXPECT_NE(std::find(c.lines->begin(), c.lines->end(), voice.substr(13)), c.lines->end()) << voice;
    }
}

TEST_F(GridTest, TheVoiceListsHoldTheirLinesAndTenSilentEntries) {
    const struct {
        const std::vector<std::string>* lines;
        size_t size;
        const char* first;
    } cases[] = {{&MakeUpScene::toolVoices(), 20, "it_fits_me_perfectly.mp3"},
                 {&MakeUpScene::pickVoices(), 20, "it_looks_perfect_on_me.mp3"},
                 {&MakeUpScene::eyeVoices(), 17, "nice_choice.mp3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        ASSERT_EQ(c.lines->size(), c.size);
        EXPECT_EQ(c.lines->front(), c.first);
        EXPECT_EQ(std::count(c.lines->begin(), c.lines->end(), ""), 10);
    }
    // Of the 20 entries 10 are silent, and one spoken line appears twice, so the list has at most
    // nine different spoken lines.
    EXPECT_EQ(std::count(MakeUpScene::pickVoices().begin(), MakeUpScene::pickVoices().end(), "classy.mp3"),
              2);
}

TEST_F(GridTest, TheGridNeverShowsOnTheLashLipAndRougePages) {
    ASSERT_NE(open(), nullptr);
    // The pages are in rising order because goToPage moves forward only.
    for (int p : {5, 6, 8, 9}) {
        SCOPED_TRACE(p);
        goToPage(p);
        tapNode(tool(p, 2)->getNormalSprite());
        seconds(0.5);
        // Proves that the tap really took the tool, so the hidden grid is not just the result of a
        // missed tap.
        EXPECT_EQ(page()->getCurrentTool(), tool(p, 2));
        EXPECT_FALSE(page()->getGridView()->isVisible());
    }
}

} // namespace
