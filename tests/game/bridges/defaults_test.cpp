// Without any Java part: every export exists under its JNI name, and the object bridges answer their
// defaults.
#include "game/bridges/BridgeFixture.h"
#include "game/bridges/RecordingListeners.h"

#include "AppFramework/TomzelLibrary/systemfunction/android/SystemFunctionManager.h"
#include "AppFramework/TomzelLibrary/systemfunction/android/XNSystemFunction.h"
#include "analytics/XNAnalysis.h"
#include "bridge/JNIHelper.h"
#include "moregame/TZMoreGameWemboJNI.h"
#include "moregame/XNMGManager.h"
#include "social/XNSocialNetwork.h"

#include "engine/platform/UserDefault.h"
#include "engine/renderer/Image.h"

#include <dlfcn.h>
#include <jni.h>

// Runs the bridge singletons and the system function wrapper with no Java virtual machine behind
// them, and checks the default each call answers together with the log line it leaves, if any. The
// tests share one habit: they search the fixture's log for a message, or clear it first when they
// count lines, so the order of calls and checks inside a test matters. The first test works on the
// symbol table of the loaded game library instead. The export declared here is called directly by
// the last test, from a second thread, the way a Java caller would reach it.
extern "C" JNIEXPORT void JNICALL
Java_com_common_android_social_1network_SocialNetworkCenter_nativeNetworkResult(JNIEnv*, jobject, jint);
#include <filesystem>

namespace {

class Defaults : public bridgetest::BridgeTest {};

TEST_F(Defaults, EveryJavaExportIsThereUnderItsName) {
    // In JNI names a plain underscore separates package, class and method, so an underscore inside
    // a package name is written _1, as in social_1network.
    std::vector<std::string> names = {
        "Java_rz_utils_RZUtils_cppcallback",
        "Java_rz_utils_RZUtils_javaActionRetString",
        "Java_com_tomzel_library_analyticssdk_XNAnalytics_nativeInit",
        "Java_com_common_android_systemfunction_XNSystemFunction_nativeInit",
        "Java_com_common_android_systemfunction_XNSystemFunction_nativeDestroy",
        "Java_com_common_android_systemfunction_XNSystemFunction_nativeOnRatingResult",
        "Java_com_common_android_social_1network_SocialNetworkCenter_nativeInit",
        "Java_com_common_android_social_1network_SocialNetworkCenter_nativeNetworkResult",
        "Java_com_tomzel_libwembo_moregame_TZMoreGame_nativeInit",
        "Java_com_tomzel_libwembo_moregame_TZMoreGame_integralWallReward",
        "Java_com_tomzel_libwembo_ads_TZAdsManager_onExitCallback",
    };
    // Two packages times seven operations add 14 names to the 11 above. The virtual machine finds
    // a native method by its exact symbol, so each spelling here has to match the Java declaration
    // letter for letter.
    for (const char* prefix :
         {"Java_com_tomzel_libwembo_ads_TZAdsManager_", "Java_com_tomzel_library_ulko_ads_TZAdsManager_"})
        for (const char* op : {"navtiveInit", "onAdsLoaded", "onAdsClicked", "onAdsFailed", "onAdsExpanded",
                               "onAdsCollapsed", "onAdsRewarded"})
            names.push_back(std::string(prefix) + op);
    // RTLD_NOLOAD returns a handle only if the library is already in the process. Loading a second
    // copy would tell nothing about the code the other tests run.
    void* game = dlopen(RINK_BINARY_DIR "/lib/libgame.so", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(game, nullptr) << "the tests run against the game library itself";
    for (const auto& name : names)
        EXPECT_NE(dlsym(game, name.c_str()), nullptr) << name;
    // Just one of the two packages has the exit callback, which is why it is listed by hand above
    // and not in the loop.
    EXPECT_EQ(dlsym(game, "Java_com_tomzel_library_ulko_ads_TZAdsManager_onExitCallback"), nullptr);
    dlclose(game);
}

TEST_F(Defaults, JniAccessWithoutAVirtualMachine) {
    EXPECT_EQ(JNIHelper::getJNIEnv(), nullptr);
    EXPECT_EQ(JNIHelper::makeGlobalRef(nullptr), nullptr);
    // Passes by returning: there is no environment to delete a reference with.
    JNIHelper::deleteGlobalRef(nullptr);
    EXPECT_EQ(JNIHelper::getJClass("rz/utils/RZUtils"), nullptr);
    EXPECT_EQ(JNIHelper::getJObject(std::string("rz/utils/RZUtils")), nullptr);
    JNIHelper::getInstance()->init(nullptr);
    EXPECT_TRUE(logs().contains("get JavaVM Failed!"));
    EXPECT_EQ(JNIHelper::stJavaVM.load(), nullptr);
}

TEST_F(Defaults, SystemFunctionsAnswerDefaultsAndLogWithoutTheJavaObject) {
    XNSystemFunction system;
    // The defaults differ by query: network and tablet answer true, the rest of this group false,
    // zero or an empty string.
    EXPECT_TRUE(system.checkNetworkAvailable());
    EXPECT_TRUE(logs().contains("SystemFunctionManager::checkNetworkAvailable() failed!"));
    EXPECT_TRUE(system.isTablet());
    EXPECT_TRUE(logs().contains("SystemFunctionManager::isTabletAvailable() failed!"));
    EXPECT_EQ(system.getSDCardPath(), "");
    EXPECT_TRUE(logs().contains("SystemFunctionManager::getSdCardPath() failed!"));
    EXPECT_EQ(system.listAssetFiles("bg"), 0);
    EXPECT_TRUE(logs().contains("SystemFunctionManager::listAssetFiles() failed!"));
    EXPECT_FLOAT_EQ(system.densityScale(), 0.0f);
    EXPECT_FALSE(system.isMultipleTouchEnabled());
    EXPECT_EQ(system.getAppVersionString(), "");
    for (auto& line : logs().lines())
        if (line.message.find("SystemFunctionManager") != std::string::npos) {
            EXPECT_EQ(line.tag, "from jni");
            EXPECT_EQ(line.level, engine::LogLevel::Error);
        }

    bool called = false;
    system.go2MarketDetail([&] { called = true; });
    EXPECT_TRUE(logs().contains("SystemFunctionManager::Go2MarketDetail() failed!"));
    // Plays the rating result by hand. A callback kept by the bridge would run here and set the
    // flag.
    SystemFunctionManager::getInstance()->OnRatingResult();
    EXPECT_FALSE(called) << "without the object the callback is not kept";
}

TEST_F(Defaults, AlbumSaveWithoutStorageWritesNothingAnywhere) {
    auto* image = new engine::Image();
    std::vector<unsigned char> pixels(4 * 4 * 4, 200);
    ASSERT_TRUE(image->initWithRawData(pixels.data(), pixels.size(), 4, 4));
    // A list instead of a flag shows that the callback ran exactly once, with false, before
    // saveToAlbum returned.
    std::vector<int> results;
    XNSystemFunction().saveToAlbum(
        image, [&](bool ok) { results.push_back(ok ? 1 : 0); }, "share");
    EXPECT_EQ(results, std::vector<int>{0});
    EXPECT_FALSE(std::filesystem::exists("/share"));
    // Neither the stored key nor the gallery refresh may follow a save that wrote nothing.
    EXPECT_FALSE(engine::UserDefault::getInstance()->hasKey("ShareAndroid"));
    EXPECT_FALSE(logs().contains("refreshDCIM"));

    // Sharing goes through the same save and shares nothing.
    XNSocialNetwork::getInstance()->shareWithImage(image);
    EXPECT_FALSE(engine::UserDefault::getInstance()->hasKey("ShareAndroid"));
    // Released last, since both the save and the share above use the image.
    image->release();
}

TEST_F(Defaults, OtherBridgesStayQuietOrLogTheirLine) {
    // Has to come first, while the log is still empty. The overload with parameters, called next,
    // does log.
    XNAnalysis::getInstance()->sendEvent("Click_Video", "");
    EXPECT_TRUE(logs().lines().empty()) << "an event before the hand-over is dropped silently";
    XNAnalysis::getInstance()->sendEvent("Click_Video", "", {{"k", "v"}});
    EXPECT_TRUE(logs().contains("AnalyticsJNI::sendEvent(std::string eventName, std::string value)2"));
    EXPECT_FALSE(XNAnalysis::getInstance()->getDebugMode());

    EXPECT_FALSE(XNMGManager::getInstance()->hasMoreGame());
    EXPECT_TRUE(logs().contains("JNI call hasMoreGame() Failed!"));
    // Without this the lines logged above would be counted too.
    logs().clear();
    TZMoreGameWemboJNI::getInstance()->onIntegralWallReward(25);
    EXPECT_EQ(logs().lines().size(), 1u);
    EXPECT_TRUE(logs().contains("JNI onIntegralWallReward"));

    // A sharing result with no callback is logged once and goes nowhere.
    logs().clear();
    std::thread java([] {
        Java_com_common_android_social_1network_SocialNetworkCenter_nativeNetworkResult(nullptr, nullptr, 1);
    });
    // The join guarantees that the line has been logged before it is counted.
    java.join();
    EXPECT_EQ(logs().count("XNSocialNetworkJNI::onNetworkResult"), 1u);
}

} // namespace
