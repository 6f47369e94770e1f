// The nail salon with the Java part: reward videos for tools and grid items, the device alerts, and the
// multi-touch switch of single-nail design reaching the view so that two fingers scale a sticker.
#include "game/nail/NailTest.h"
#include "jvm/bridges/AssetListing.h"
#include "jvm/bridges/JvmFixture.h"

#include "engine/audio/AudioEngine.h"
#include "widgets/NailDecoSprite.h"

#include "engine/platform/GLView.h"

namespace {

using jvmtest::JniHelper;
using jvmtest::kControl;

// The alert texts are compared whole, including the bar that ends them as the call log records
// them. This one is expected when an item carries the lock badge; the next one when the video
// badge is there but the network is gone at the tap.
constexpr const char* kNoVideo = "视频暂时无法播放，请稍后再试！|";
constexpr const char* kNoNetwork = "对不起，网络连接失败，请检查你的网络设置！|";

class NailJava : public nailtest::NailTest {
protected:
    // The order matters: the Java part must run before the static calls below can reach it, and
    // its state is reset before this fixture's own settings go in, so that the reset does not undo
    // them.
    void SetUp() override {
        NailTest::SetUp();
        ASSERT_TRUE(jvmtest::startJava());
        JniHelper::callStaticVoidMethod(kControl, "reset");
        JniHelper::callStaticVoidMethod(kControl, "setDelayScale", 0.0);
        JniHelper::callStaticVoidMethod(kControl, "setAssetRoot", std::string(RINK_ASSET_DIR));
        JniHelper::callStaticVoidMethod("rz/device/Device", "setWritableDir",
                                        engine::FileUtils::getInstance()->getWritablePath());
    }
    // Leaves the salon in single-nail design with shape 1 chosen. The call log is cleared last, so
    // the counts in a test start after everything that opening and designing caused. A failed
    // ASSERT returns only from this helper, not from the test that called it.
    void openAndDesign() {
        ASSERT_NE(open(), nullptr);
        seconds(1);
        chooseShape(1);
        design(3);
        JniHelper::callStaticVoidMethod(kControl, "clearCalls");
    }
    // Scripts two results for request 51, first 54 and then 55, which make up a video left before
    // its reward. A test that wants a later video to succeed must call clearScript for 51 first.
    void skipNextVideo() {
        JniHelper::callStaticVoidMethod(kControl, "script", 51, 0, std::string(""), 54, 0);
        JniHelper::callStaticVoidMethod(kControl, "script", 51, 0, std::string(""), 55, 0);
    }
    // When this is called decides what is tested. Called before the tools are drawn, it gives them
    // the lock badge; called afterwards, the video badge stays and the refusal comes only at the
    // tap.
    void networkDown() {
        JniHelper::callStaticVoidMethod(kControl, "setMethodAnswer",
                                        std::string("XNSystemFunction.checkNetworkAvailable"),
                                        std::string("false"));
    }
    // Lets the Java part play and answer, then the bridges hand the outcome over on later ticks.
    void playOut() {
        // The first wait lets the tap's request get to the Java part. Without it awaitIdle could
        // find nothing to wait for and return before the video had begun.
        seconds(0.6);
        ASSERT_TRUE(JniHelper::callStaticBooleanMethod(kControl, "awaitIdle", 5000));
        seconds(0.5);
    }
    // The texts of the Java part's calls of one method, in order.
    static std::vector<std::string> callTexts(const std::string& method) {
        // The index i stands for the same recorded call in both lookups, so the text belongs to
        // the method just matched. Arguments of other methods are skipped, and a method that was
        // not called gives an empty list.
        std::vector<std::string> out;
        int n = JniHelper::callStaticIntMethod(kControl, "callCount");
        for (int i = 0; i < n; ++i)
            if (JniHelper::callStaticStringMethod(kControl, "callMethod", i) == method)
                out.push_back(JniHelper::callStaticStringMethod(kControl, "callText", i));
        return out;
    }
    static std::vector<std::string> alerts() { return callTexts("XNSystemFunction.popAlertDialog"); }
    static std::vector<std::string> switchCalls() {
        return callTexts("XNSystemFunction.setMultipleTouchEnabled");
    }
    // Counts the calls that hand a video request to the ads part. Zero together with an alert
    // shows that the request was turned down before it got that far.
    static int videoRequests() {
        return JniHelper::callStaticIntMethod(kControl, "countCalls", std::string("cpp_actionvoid"));
    }
    // Tool 5 of the polish tray is a reward-video item (5405).
    Tool* videoTool() const { return trayTool(5); }
};

TEST_F(NailJava, AWatchedVideoUnlocksTheTool) {
    openAndDesign();
    Tool* t = videoTool();
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t->getChildByTag(NailScene::kTagVideo), nullptr);
    tapNode(t->getNormalSprite());
    // Checked before playOut, while the answer is still out: the tap alone marks the tool as
    // waiting, and the outcome clears the mark again.
    EXPECT_EQ(page()->getPendingRewardTool(), t);
    playOut();
    EXPECT_TRUE(owned("5405"));
    EXPECT_EQ(t->getChildByTag(NailScene::kTagVideo), nullptr);
    EXPECT_EQ(t->getChildByTag(NailScene::kTagLock), nullptr);
    EXPECT_EQ(page()->getPendingRewardTool(), nullptr);
    // With the badge gone and 5405 owned, touching the tool must now be accepted instead of
    // starting another video.
    EXPECT_TRUE(page()->touchTool(t));
    EXPECT_TRUE(alerts().empty());
}

TEST_F(NailJava, ASkippedVideoKeepsTheBadgeAndBringsTheMusicBack) {
    openAndDesign();
    Tool* t = videoTool();
    skipNextVideo();
    auto* audio = engine::AudioEngine::getInstance();
    // Cleared before the tap, so a ResumeMusic found below can only come from the video's end and
    // not from opening the salon.
    audio->clearRecords();
    tapNode(t->getNormalSprite());
    playOut();
    EXPECT_FALSE(owned("5405"));
    EXPECT_NE(t->getChildByTag(NailScene::kTagVideo), nullptr);
    EXPECT_EQ(page()->getPendingRewardTool(), nullptr) << "the request is over";
    EXPECT_GE(audio->countRecords(engine::AudioOp::ResumeMusic), 1u);
}

// Guards against a wait left over from the failed tool video: if the tool were still pending, the
// reward of the grid's video could be credited to 5405 instead of 5202.
TEST_F(NailJava, AGridVideoAfterAFailedToolVideoUnlocksTheGridItemAndNotTheTool) {
    openAndDesign();
    Tool* t = videoTool();
    skipNextVideo();
    tapNode(t->getNormalSprite());
    playOut();
    // The scripted skip has to go, or the grid's video would be left early as well.
    JniHelper::callStaticVoidMethod(kControl, "clearScript", 51);
    seconds(2); // the ads part drops a second request within 2 s
    tapTab("btn_pattern");
    ASSERT_NE(adapter()->getItem(1)->getChildByTag(IRCAdapter::kRewardTag), nullptr);
    // getItem counts from zero, while tapCell and the ids count from one: getItem(1), tapCell(2)
    // and 5202 all mean the same cell.
    tapCell(2);
    playOut();
    EXPECT_TRUE(owned("5202"));
    EXPECT_EQ(page()->getChosenMap().at("pattern"), 2) << "applied as if tapped";
    EXPECT_FALSE(owned("5405"));
    EXPECT_NE(t->getChildByTag(NailScene::kTagVideo), nullptr);
}

TEST_F(NailJava, AToolVideoRefusedAtOnceEndsTheToolsWait) {
    openAndDesign();
    Tool* t = videoTool();
    ASSERT_NE(t->getChildByTag(NailScene::kTagVideo), nullptr);
    networkDown(); // after the badges were drawn
    tapNode(t->getNormalSprite());
    EXPECT_EQ(page()->getPendingRewardTool(), t);
    playOut();
    // The refusal is told to the player and also reported back to the page. No video request goes
    // out, yet the pending tool is cleared, so a later reward cannot land on it.
    EXPECT_EQ(alerts(), std::vector<std::string>{kNoNetwork});
    EXPECT_EQ(videoRequests(), 0);
    EXPECT_EQ(page()->getPendingRewardTool(), nullptr) << "the refusal names the tool's own request";
    EXPECT_FALSE(owned("5405"));
    EXPECT_NE(t->getChildByTag(NailScene::kTagVideo), nullptr);
}

TEST_F(NailJava, WithoutNetworkAVideoToolIsLockedAndOnlyAlerts) {
    // The network goes before the tools are drawn, so the tool gets the lock badge. A tap on it
    // then gives the other alert and does not set a pending tool.
    networkDown();
    openAndDesign();
    Tool* t = videoTool();
    ASSERT_NE(t->getChildByTag(NailScene::kTagLock), nullptr);
    tapNode(t->getNormalSprite());
    playOut();
    EXPECT_EQ(alerts(), std::vector<std::string>{kNoVideo});
    EXPECT_EQ(videoRequests(), 0);
    EXPECT_EQ(page()->getPendingRewardTool(), nullptr);
}

TEST_F(NailJava, AVideoCellWithoutNetworkAlertsAndAsksForNothing) {
    ASSERT_NE(open(), nullptr);
    seconds(1);
    JniHelper::callStaticVoidMethod(kControl, "clearCalls");
    // Cut only after opening, so the cell keeps its video badge and the refusal has to come from
    // the tap itself.
    networkDown();
    ASSERT_NE(adapter()->getItem(1)->getChildByTag(IRCAdapter::kRewardTag), nullptr);
    tapCell(2);
    playOut();
    EXPECT_EQ(alerts(), std::vector<std::string>{kNoNetwork});
    EXPECT_EQ(videoRequests(), 0);
    EXPECT_FALSE(owned("5002"));
}

TEST_F(NailJava, ALockedCellOnlyAlerts) {
    ASSERT_NE(open(), nullptr);
    seconds(1);
    JniHelper::callStaticVoidMethod(kControl, "clearCalls");
    // A cell whose video cannot be played shows the lock badge (this adapter draws the video badge always).
    engine::Node* cell = adapter()->getItem(1);
    cell->removeChildByTag(IRCAdapter::kRewardTag);
    cell->addChild(engine::Sprite::create("ui_public/public/lock.png"), 10, IRCAdapter::kLockTag);
    tapCell(2);
    playOut();
    EXPECT_EQ(alerts(), std::vector<std::string>{kNoVideo});
    EXPECT_EQ(videoRequests(), 0);
    // The choice map has no entry for the tab at all, so the locked cell was not applied on the
    // way to the alert.
    EXPECT_EQ(page()->getChosenMap().count("nail"), 0u);
}

// The pack holds 6 ring icons and 12 polish bottles.
TEST_F(NailJava, AnAssetListingBeyondThePackOrThrowingMakesWhatThePackHolds) {
    ASSERT_NE(open(), nullptr);
    seconds(1);
    for (const jvmtest::ListingCase& c : jvmtest::listingCases()) {
        SCOPED_TRACE(jvmtest::describe(c));
        jvmtest::armListing(c);
        // A negative item count marks a case whose listing cannot be used, where the loader must
        // fall back to the 6 icons in the pack. Otherwise the result has exactly the listed number
        // of items.
        EXPECT_EQ(page()->loadIconData("ring").size(), static_cast<size_t>(c.items < 0 ? 6 : c.items));
        // Armed again so that the second loader meets the same case as the first; its fallback is
        // the 12 bottles.
        jvmtest::armListing(c);
        EXPECT_EQ(page()->createSubTools(true).size(), static_cast<size_t>(c.items < 0 ? 12 : c.items));
    }
    // The loop runs through several cases, but the complaint about a folder may appear in the log
    // only once.
    EXPECT_EQ(logs().count("asset listing of res-normal/content/Nail/ring/icon"), 1u) << "said once";
    EXPECT_EQ(logs().count("asset listing of res-normal/content/Nail/color"), 1u);
}

TEST_F(NailJava, TwoFingersScaleAStickerInDesignAndOneFingerOnlyOnTheWholeHand) {
    ASSERT_NE(open(), nullptr);
    seconds(1);
    chooseShape(1);
    // Cleared between choosing the shape and designing, so the first switch recorded is the one
    // that entering design makes.
    JniHelper::callStaticVoidMethod(kControl, "clearCalls");
    design(3);
    EXPECT_TRUE(glView()->isMultipleTouchEnabled());
    EXPECT_EQ(switchCalls(), std::vector<std::string>{"true"});
    NailItem* n = page()->getCurrentNail();
    n->addSticker("res-normal/content/Nail/deco/1.png");
    seconds(2);
    ASSERT_EQ(n->getStickers().size(), 1u);
    NailDecoSprite* sticker = n->getStickers().begin()->first;
    const float before = sticker->getScale();
    const engine::Vec2 c = worldOf(sticker);
    glView()->touchBeganAt(1, c);
    steps(1);
    glView()->touchBeganAt(2, c + engine::Vec2(40, 0));
    steps(1);
    // The fingers start 40 apart and end 70 apart, a ratio of 1.75. The check below asks only for
    // more than 1.2, which leaves room for how the sticker turns the distance into scale.
    glView()->touchMovedAt(2, c + engine::Vec2(70, 0));
    steps(1);
    glView()->touchEndedAt(2, c + engine::Vec2(70, 0));
    glView()->touchEndedAt(1, c);
    steps(1);
    EXPECT_GT(sticker->getScale(), before * 1.2f) << "the second finger widened the sticker";

    press("btn_done_Single");
    steps(1);
    EXPECT_FALSE(glView()->isMultipleTouchEnabled()) << "the Java part's switch reached the view";
    EXPECT_EQ(switchCalls(), (std::vector<std::string>{"true", "false"}));
}

} // namespace
