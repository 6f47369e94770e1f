// The spa through the Java part: the reward-video badge follows the device's network, and a visit is
// reported as the timed analytics event "SpaID".
#include "game/spa/SpaTest.h"
#include "jvm/bridges/JvmFixture.h"

#include "engine/renderer/TextureCache.h"

namespace {

using jvmtest::JniHelper;
using jvmtest::kControl;

// Joins the spa page fixture to the Java device, so that one test can drive the page and read the
// calls that reached Java.
class SpaJava : public spatest::SpaTest {
protected:
    void SetUp() override {
        SpaTest::SetUp();
        // A fatal failure inside SetUp makes GoogleTest skip the test body, so no test runs
        // without the device.
        ASSERT_TRUE(jvmtest::startDevice());
    }
    // Walks the recorded calls by index and keeps the texts of the analytics ones, in call order;
    // the same index names a call's method and its text.
    static std::vector<std::string> analytics() {
        std::vector<std::string> out;
        const int n = JniHelper::callStaticIntMethod(kControl, "callCount");
        for (int i = 0; i < n; ++i)
            if (JniHelper::callStaticStringMethod(kControl, "callMethod", i) == "XNAnalytics.sendEvent")
                out.push_back(JniHelper::callStaticStringMethod(kControl, "callText", i));
        return out;
    }
};

TEST_F(SpaJava, TheVideoBadgeShowsTheFreeOfferOnlyWithNetwork) {
    const struct {
        const char* network;
        const char* badge;
    } cases[] = {{"true", "ui_public/public/get_free.png"}, {"false", "ui_public/public/lock.png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.network);
        // The answer is set before open(), so the page already meets it while it is being built.
        JniHelper::callStaticVoidMethod(kControl, "setMethodAnswer",
                                        std::string("XNSystemFunction.checkNetworkAvailable"),
                                        std::string(c.network));
        ASSERT_NE(open(), nullptr);
        // The cast gives null both for a missing child and for one that is no sprite, so the next
        // assertion covers both.
        auto* badge = dynamic_cast<engine::Sprite*>(tool(10, 2)->getChildByTag(30));
        ASSERT_NE(badge, nullptr);
        // Compares texture pointers, which relies on the cache returning the same texture for the
        // same path.
        EXPECT_EQ(badge->getTexture(), engine::Director::getInstance()->getTextureCache()->addImage(c.badge));
        EXPECT_TRUE(page()->touchTool(tool(10, 2))) << "the badge only marks the tool";
        engine::Director::getInstance()->reset();
    }
}

TEST_F(SpaJava, AVisitIsReportedOnceAsTheTimedEventSpaID) {
    ASSERT_NE(open(), nullptr);
    seconds(10);
    EXPECT_TRUE(analytics().empty());
    backKey();
    seconds(2);
    int visits = 0;
    for (const std::string& event : analytics()) {
        if (event.rfind("SpaID|", 0) != 0) continue;
        ++visits;
        // Skips the 6 characters of "SpaID|", so "SpaID|11" gives 11. The range is the 10 seconds
        // before the back key plus at most the 2 after it.
        const int secondsIn = std::atoi(event.c_str() + 6);
        EXPECT_GE(secondsIn, 10) << event;
        EXPECT_LE(secondsIn, 12) << event;
    }
    EXPECT_EQ(visits, 1);
}

} // namespace
