/*
 * Answers ad, utility and system calls inside the process, mostly as counters and log lines, and
 * forwards sound calls to the engine's audio player. The audio switches live in the UserDefault
 * store rather than in members, so each query reads them afresh and a change applies from the next
 * call.
 */
#include "shims/ShellServices.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"

namespace {
constexpr const char* kTag = "services";
}

// The function-local static is built once even when threads race here, and the object is not
// deleted, so the pointer stays valid until the process ends.
XNAdsManager* XNAdsManager::getInstance() {
    static XNAdsManager* instance = new XNAdsManager();
    return instance;
}

void XNAdsManager::showBannerAds() {
    if (++_bannerCount >= 1) engine::logMessage(engine::LogLevel::Debug, kTag, "banner shown");
}

// Two shows followed by one hide leave 1 and log nothing here; the second hide reaches 0 and logs
// the line.
void XNAdsManager::hideBannerAds() {
    if (--_bannerCount <= 0) engine::logMessage(engine::LogLevel::Debug, kTag, "banner hidden");
}

// Leaves _bannerCount alone, so this call takes no part in the pairing of shows and hides.
void XNAdsManager::setBannerVisibility(bool visible) {
    engine::logMessage(engine::LogLevel::Debug, kTag, visible ? "banner shown" : "banner hidden");
}

void XNAdsManager::showFullAds() {
    ++_fullAds;
    engine::logMessage(engine::LogLevel::Debug, kTag, "full-screen ad requested");
}

// False is the whole answer: adsRewardedCallback is not called.
bool XNAdsManager::showRewardAds(const std::string&) {
    return false;
}

bool XNAdsManager::isRewardAvailable(const std::string&) {
    return false;
}

void XNAdsManager::resetForTest() {
    _bannerCount = 0;
    _fullAds = 0;
    _enginePrepared = false;
    adsLoadedCallback = nullptr;
    adsLoadFailedCallback = nullptr;
    adsClickedCallback = nullptr;
    adsExpandedCallback = nullptr;
    adsCollapsedCallback = nullptr;
    adsRewardedCallback = nullptr;
}

XNAudioUtil* XNAudioUtil::getInstance() {
    static XNAudioUtil* instance = new XNAudioUtil();
    return instance;
}

void XNAudioUtil::preloadEffect(const std::string& path) {
    engine::AudioEngine::getInstance()->preloadEffect(path);
}

unsigned XNAudioUtil::playEffect(const std::string& path, bool loop) {
    auto* store = engine::UserDefault::getInstance();
    // Both switches count as on when nothing is stored. With either one off no sound starts, and
    // the caller gets 0xFFFFFFFF instead of the engine's return value.
    if (!store->getBoolForKey("AllAudio", true) || !store->getBoolForKey("EffectMusic", true))
        return 0xFFFFFFFFu;
    return engine::AudioEngine::getInstance()->playEffect(path, loop, 1.0f, 0.0f, 1.0f);
}

void XNAudioUtil::stopBackGroundMusic() {
    engine::AudioEngine::getInstance()->stopBackgroundMusic();
}

void XNAudioUtil::switchAllAudio() {
    auto* store = engine::UserDefault::getInstance();
    // With nothing stored the getter yields true, so the first switch stores false.
    store->setBoolForKey("AllAudio", !store->getBoolForKey("AllAudio", true));
    store->flush();
}

bool XNAudioUtil::getAudioState() const {
    auto* store = engine::UserDefault::getInstance();
    return store->getBoolForKey("AllAudio", true) && store->getBoolForKey("VoiceAudio", true);
}

void RZUtils::start(const char* packageName, unsigned int) {
    engine::logMessage(engine::LogLevel::Debug, kTag, "utility bridge started for %s", packageName);
}

void RZUtils::setVeskoNativeAndroidVersion(int version) {
    engine::logMessage(engine::LogLevel::Debug, kTag, "native version %d", version);
}

bool XNSystemFunction::checkNetworkAvailable() {
    return true;
}

void XNSystemFunction::popAlertDialog(const std::string& message, const std::string&) {
    engine::logMessage(engine::LogLevel::Info, kTag, "alert: %s", message.c_str());
}
