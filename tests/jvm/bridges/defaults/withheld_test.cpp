// A Java part that never hands its service objects over: every object bridge answers its defaults and calls
// nothing, while the static utility bridge works; a late hand-over from Java's thread brings them up.
#include "jvm/bridges/JvmFixture.h"

#include "game/bridges/RecordingListeners.h"

#include "AppFramework/TomzelLibrary/systemfunction/android/SystemFunctionManager.h"
#include "AppFramework/TomzelLibrary/systemfunction/android/XNSystemFunction.h"
#include "ads/XNAdsManagerJNI.h"
#include "analytics/XNAnalysis.h"
#include "bridge/JNIHelper.h"
#include "moregame/XNMGManager.h"
#include "social/XNSocialNetwork.h"

#include "engine/platform/UserDefault.h"
#include "engine/renderer/Image.h"

namespace {

using jvmtest::JniHelper;
using jvmtest::kControl;

class WithheldHandOver : public jvmtest::JvmTest {
protected:
    std::vector<std::string> vmOptions() const override { return {"-Drink.withholdNativeInit=all"}; }
};

TEST_F(WithheldHandOver, EveryBridgeAnswersItsDefaultsUntilHandedOver) {
    EXPECT_EQ(JNIHelper::stJavaVM.load(), nullptr) << "no hand-over has stored the VM";
    XNSystemFunction system;
    EXPECT_TRUE(system.checkNetworkAvailable());
    EXPECT_TRUE(system.isTablet());
    EXPECT_EQ(system.getSDCardPath(), "");
    EXPECT_EQ(system.listAssetFiles("bg"), 0);
    system.popAlertDialog("alert", "");
    bool rated = false;
    system.go2MarketDetail([&] { rated = true; });

    XNAnalysis::getInstance()->sendEvent("Click_Video", "");
    XNAnalysis::getInstance()->sendEvent("Click_Video", "", {{"a", "b"}});
    EXPECT_FALSE(XNAnalysis::getInstance()->getDebugMode());

    auto* image = new engine::Image();
    std::vector<unsigned char> pixels(16, 255);
    image->initWithRawData(pixels.data(), pixels.size(), 2, 2);
    XNSocialNetwork::getInstance()->shareWithImage(image);
    image->release();
    EXPECT_FALSE(engine::UserDefault::getInstance()->hasKey("ShareAndroid"));

    auto* ads = XNAdsManagerJNI::getInstance();
    ads->preload();
    EXPECT_FALSE(ads->showRewardedAds());
    EXPECT_FALSE(ads->isRewardAvailable());
    EXPECT_FALSE(ads->needShowAdsTips());

    EXPECT_FALSE(XNMGManager::getInstance()->hasMoreGame());
    XNMGManager::getInstance()->showMoreGameIcon(1, 2, 3, 4);
    EXPECT_TRUE(logs().contains("JNI call showMoreGameIcon(int width, int height, int x , int y) Failed!"));

    ASSERT_TRUE(awaitJava());
    EXPECT_EQ(JniHelper::callStaticIntMethod(kControl, "callCount"), 0) << "no Java object was called";
    EXPECT_FALSE(rated);

    // The static utility bridge needs no hand-over.
    EXPECT_TRUE(RZUtils::isNetworkAvailable());
    EXPECT_EQ(JniHelper::callStaticIntMethod(kControl, "callCount"), 1);

    // The Java part hands its objects over late, from its own thread; the more-games object alone is enough
    // for its bridge to work.
    JniHelper::callStaticVoidMethod(kControl, "handOver", std::string("TZMoreGame"), 0);
    ASSERT_TRUE(awaitJava());
    EXPECT_NE(JNIHelper::stJavaVM.load(), nullptr);
    EXPECT_TRUE(XNMGManager::getInstance()->hasMoreGame());
    EXPECT_FALSE(SystemFunctionManager::getInstance()->isInitialized());
    for (const char* service : {"XNSystemFunction", "XNAnalytics"})
        JniHelper::callStaticVoidMethod(kControl, "handOver", std::string(service), 0);
    ASSERT_TRUE(awaitJava());
    EXPECT_TRUE(SystemFunctionManager::getInstance()->isInitialized());
    EXPECT_FALSE(system.getSDCardPath().empty());
    XNAnalysis::getInstance()->sendEvent("Click_Video", "");
    EXPECT_EQ(callsOf("XNAnalytics.sendEvent"), std::vector<std::string>{"Click_Video||"});
}

} // namespace
