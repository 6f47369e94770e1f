// The wardrobe's reward-video items through the Java part: a watched video unlocks and puts the item on, a
// skipped one unlocks nothing, and without network the device alert is shown and no video is asked for.
#include "game/dress/DressTest.h"
#include "jvm/bridges/AssetListing.h"
#include "jvm/bridges/JvmFixture.h"

#include "widgets/IRCAdapter.h"

namespace {

using jvmtest::JniHelper;
using jvmtest::kControl;

class DressRewardJava : public dresstest::DressTest {
protected:
    void SetUp() override {
        DressTest::SetUp();
        ASSERT_TRUE(jvmtest::startDevice());
        ASSERT_NE(open(), nullptr);
        seconds(1);
        JniHelper::callStaticVoidMethod(kControl, "clearCalls");
    }
    void tapItem(long n) {
        engine::Vec2 at = page()->getAdapter()->getItemWorldPos(n);
        tap(at.x, at.y);
    }
    // Lets the Java part play and answer, then the bridges hand the outcome over on later ticks.
    void playOut() {
        seconds(0.6);
        ASSERT_TRUE(JniHelper::callStaticBooleanMethod(kControl, "awaitIdle", 5000));
        seconds(0.5);
    }
    static std::vector<std::string> alerts() {
        std::vector<std::string> out;
        int n = JniHelper::callStaticIntMethod(kControl, "callCount");
        for (int i = 0; i < n; ++i)
            if (JniHelper::callStaticStringMethod(kControl, "callMethod", i) ==
                "XNSystemFunction.popAlertDialog")
                out.push_back(JniHelper::callStaticStringMethod(kControl, "callText", i));
        return out;
    }
    static int videoRequests() {
        return JniHelper::callStaticIntMethod(kControl, "countCalls", std::string("cpp_actionvoid"));
    }
    int wornHair() const { return page()->getDressUpData().at("hair"); }
    static bool owned(const char* id) { return engine::UserDefault::getInstance()->getBoolForKey(id, false); }
};

TEST_F(DressRewardJava, AWatchedVideoUnlocksTheItemAndPutsItOn) {
    ASSERT_NE(page()->getAdapter()->getItem(1)->getChildByTag(IRCAdapter::kRewardTag), nullptr);
    tapItem(2);
    seconds(0.3);
    EXPECT_FALSE(owned("4002")) << "the video is asked for 0.5 s after the tap";
    playOut();
    EXPECT_TRUE(owned("4002"));
    EXPECT_EQ(wornHair(), 2);
    EXPECT_FALSE(engine::UserDefault::getInstance()->getBoolForKey("addGuidance_hair_2", true));
    EXPECT_EQ(page()->getAdapter()->getItem(1)->getChildByTag(IRCAdapter::kRewardTag), nullptr);
    EXPECT_TRUE(alerts().empty());
}

TEST_F(DressRewardJava, ASkippedVideoUnlocksNothing) {
    JniHelper::callStaticVoidMethod(kControl, "script", 51, 0, std::string(""), 54, 0);
    JniHelper::callStaticVoidMethod(kControl, "script", 51, 0, std::string(""), 55, 0);
    tapItem(2);
    playOut();
    EXPECT_FALSE(owned("4002"));
    EXPECT_EQ(wornHair(), 0);
}

TEST_F(DressRewardJava, WithoutNetworkTheAlertIsShownAndNoVideoAskedFor) {
    JniHelper::callStaticVoidMethod(kControl, "setMethodAnswer",
                                    std::string("XNSystemFunction.checkNetworkAvailable"),
                                    std::string("false"));
    tapItem(2);
    playOut();
    EXPECT_EQ(alerts(), std::vector<std::string>{"对不起，网络连接失败，请检查你的网络设置！|"});
    EXPECT_EQ(videoRequests(), 0);
    EXPECT_FALSE(owned("4002"));
    EXPECT_EQ(wornHair(), 0);
}

TEST_F(DressRewardJava, AVideoAskedForByAnotherCategoryIsNotGrantedHere) {
    // A result naming a category the grid does not show (asked for elsewhere) changes nothing here.
    page()->onRewardAdsPlayed("main", 1, false, "nail", 2, 1);
    seconds(1);
    EXPECT_FALSE(owned("5002"));
    EXPECT_FALSE(owned("4002"));
    EXPECT_EQ(wornHair(), 0);
    EXPECT_EQ(videoRequests(), 0) << "no video asked for on the hair grid's behalf";
}

// The pack holds 6 hair icons.
TEST_F(DressRewardJava, AnAssetListingBeyondThePackOrThrowingMakesWhatThePackHolds) {
    for (const jvmtest::ListingCase& c : jvmtest::listingCases()) {
        SCOPED_TRACE(jvmtest::describe(c));
        jvmtest::armListing(c);
        EXPECT_EQ(page()->loadIconData("hair").size(), static_cast<size_t>(c.items < 0 ? 6 : c.items));
    }
    EXPECT_EQ(logs().count("asset listing of res-normal/content/dress/hair/icon"), 1u) << "said once";
}

} // namespace
