/*
 * Ties the game to the shared launch sequence and shows a full-screen ad after a long stay in the
 * background. The launch and background callbacks here run the base's part together with their
 * own. The two background callbacks share one stored value, the leaving time in whole seconds.
 * Scenes must be registered before the base finishes launching, because it asks the table for the
 * home scene.
 */
#include "AppDelegate.h"

#include "AppDelegateScenes.h"
#include "Component/helper/AppHelper.h"
#include "ads/XNAdsManager.h"
#include "bridge/RZUtils.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/UserDefault.h"

#include <cstdlib>
#include <string>

MainDelegate::MainDelegate() = default;
MainDelegate::~MainDelegate() = default;

void MainDelegate::applicationWillFinishLaunching() {
    // Spans the base call and the bridge's start, so the writes of both fall into one group.
    engine::UserDefault::Group records;
    LaunchDelegate::applicationWillFinishLaunching();
    RZUtils::start(kPackageName, 0); // once per process
}

bool MainDelegate::applicationDidFinishLaunching() {
    registerGameScenes();
    LaunchDelegate::applicationDidFinishLaunching(); // starts with applicationWillFinishLaunching
    RZUtils::setVeskoNativeAndroidVersion(2);
    return true;
}

void MainDelegate::applicationDidEnterBackground() {
    LaunchDelegate::applicationDidEnterBackground();
    engine::Director::getInstance()->stopAnimation();
    auto* store = engine::UserDefault::getInstance();
    store->setStringForKey(kLastAdsTimeKey, std::to_string(AppHelper::currentTimeMillis() / 1000));
    store->flush();
    store->checkpoint();
    engine::log("LaunchDelegate::applicationDidEnterBackground();");
}

void MainDelegate::applicationWillEnterForeground() {
    engine::log("LaunchDelegate::applicationWillEnterForeground();");
    LaunchDelegate::applicationWillEnterForeground();
    engine::Director::getInstance()->startAnimation();
    // Without a stored time 0 is used, which makes the absence huge and brings the ad; a stored
    // time ahead of the clock gives a negative absence and no ad. 70 seconds away bring none, 71
    // do.
    std::string stored = engine::UserDefault::getInstance()->getStringForKey(kLastAdsTimeKey, "0");
    int64_t last = std::strtoll(stored.c_str(), nullptr, 10);
    int64_t now = AppHelper::currentTimeMillis() / 1000;
    int64_t away = 0;
    // A stored value so far back that the difference does not fit counts as long away.
    bool overflow = __builtin_sub_overflow(now, last, &away);
    if (overflow || away >= kAdsAfterBackgroundSeconds) XNAdsManager::getInstance()->showFullAds();
}

extern "C" __attribute__((visibility("default"))) void engineApplicationInit() {
    engine::logMessage(engine::LogLevel::Debug, "main", "engineApplicationInit: creating the application");
    new MainDelegate();
}
