/*
 * Sends text commands and queries to one Java class and turns the answers into engine events or
 * callback calls. An answer enters through receiveAnswer, is checked on the delivering thread and
 * is then queued to the engine's thread, where handleAnswer posts an event for it or keeps it for
 * the single callback slot. Ad requests are noted in RZAdGate before their command goes out,
 * because answers to unnoted ads are dropped. The remaining helpers cover screen coordinates,
 * folders, text, reward unlocks and click pacing. The static state has no lock of its own, so it
 * belongs to the engine's thread.
 */
#include "bridge/RZUtils.h"

#include "bridge/RZAdGate.h"

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/base/Value.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/jni/JniHelper.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/platform/UserDefault.h"
#include "engine/renderer/TextureCache.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>
#include <sys/stat.h>

namespace {

constexpr const char* kTag = "RZUtils";
constexpr const char* kJavaClass = "rz/utils/RZUtils";
constexpr const char* kNativeVersionKey = "IsNewVeskoAndroidNativeVersion";
constexpr size_t kMaxEventNameLength = 64;

engine::EventDispatcher* dispatcher() {
    return engine::Director::getInstance()->getEventDispatcher();
}

// Posts a custom event whose user data is an engine value holding `value` for the dispatch.
void postValueEvent(const std::string& name, const engine::Value& value) {
    // Listeners receive a pointer to this local copy, so one that needs the value after the
    // dispatch must copy it.
    engine::Value held = value;
    dispatcher()->dispatchCustomEvent(name, &held);
}

// Posts `name` 0.1 s from now with a copy of `value` (none: no user data).
void postLater(const std::string& name, std::optional<engine::Value> value) {
    RZUtilsTimer::delayExecute(0.1f, [name, value](float) {
        if (value)
            postValueEvent(name, *value);
        else
            dispatcher()->dispatchCustomEvent(name, nullptr);
    });
}

// The more-games events carry the plain text itself.
void postTextLater(const std::string& name, const char* text) {
    // Only the pointer is captured, so the text must still exist 0.1 s later; the callers pass
    // string literals. The const_cast merely fits the dispatcher's parameter, and listeners must
    // not write through it.
    RZUtilsTimer::delayExecute(
        0.1f, [name, text](float) { dispatcher()->dispatchCustomEvent(name, const_cast<char*>(text)); });
}

std::string orEmpty(const char* s) {
    return s ? std::string(s) : std::string();
}

} // namespace

bool RZUtils::s_started = false;
RZUtilsTimer* RZUtils::s_timer = nullptr;
RZUtils::ActionCallback RZUtils::s_callback;
// -1 until the first callback request. clearActionCallback leaves it alone, so it still names the
// last request after the slot is emptied.
int RZUtils::s_lastCallbackAction = -1;
// The answer handleAnswer is working on, handed to handleActionCallback through this field; empty
// between answers.
std::optional<RZUtils::Answer> RZUtils::s_pending;
// Answers no event consumed, waiting for deliverPending to pass them to the callback.
std::deque<RZUtils::Answer> RZUtils::s_toDeliver;
int RZUtils::s_timerCounter = 0;
int RZUtils::s_interstitialCount = 0;
// In design coordinates, as the caller gave it to showBanner.
int RZUtils::s_adsLastPosY = -1;
bool RZUtils::s_adsDisabled = false;
std::string RZUtils::s_deviceType;
std::map<std::string, RZUtils::GetFreeUnlockedInfo> RZUtils::s_getFreeUnlockedMap;
// The key of the last reward video asked for; a granted reward unlocks it, because the answer
// itself carries no key.
std::string RZUtils::s_lastWatchGetFreeLockKey;
float RZUtils::s_getFreeRewardIntervalTime = 0;
std::map<std::string, int64_t> RZUtils::s_canClickLastTimeMap;

// ---- life ----

void RZUtils::start(const char*, unsigned int) {
    if (s_started) return;
    s_started = true;
    timer();
    auto* store = engine::UserDefault::getInstance();
    // Two keys delay the change by one launch. The first launch only sets the second key to false;
    // the next launch finds it false and then sets "isFirstRunAfterInstall" to false. During the
    // whole first launch this function therefore leaves that key untouched.
    if (store->getBoolForKey("isFirstRunAfterInstall2", true))
        store->setBoolForKey("isFirstRunAfterInstall2", false);
    else
        store->setBoolForKey("isFirstRunAfterInstall", false);
    store->flush();
}

void RZUtils::onAppResume(bool) {}

void RZUtils::setVeskoNativeAndroidVersion(int version) {
    std::string answer = callaction_retstr(RZAction::kNativeVersion, stringAddInt("", version, 1).c_str());
    // Only "Y" writes the setting. Another answer, or an empty one, leaves the stored value, so a
    // "Y" from an earlier run stays in force.
    if (answer == "Y") engine::UserDefault::getInstance()->setIntegerForKey(kNativeVersionKey, 1);
}

bool RZUtils::isUseNewAndroidAdRule() {
    return engine::UserDefault::getInstance()->getIntegerForKey(kNativeVersionKey, 0) == 1;
}

void RZUtils::resetState() {
    s_started = false;
    if (s_timer) {
        // Drops the delayed events and deliveries still scheduled on the timer, so nothing from
        // before the reset fires after it. The next call of timer() makes a new one.
        engine::Director::getInstance()->getScheduler()->unscheduleAllForTarget(s_timer);
        s_timer->release();
        s_timer = nullptr;
    }
    s_callback = nullptr;
    s_lastCallbackAction = -1;
    s_pending.reset();
    s_toDeliver.clear();
    s_timerCounter = 0;
    s_interstitialCount = 0;
    s_adsLastPosY = -1;
    s_adsDisabled = false;
    s_deviceType.clear();
    s_getFreeUnlockedMap.clear();
    s_lastWatchGetFreeLockKey.clear();
    s_getFreeRewardIntervalTime = 0;
    s_canClickLastTimeMap.clear();
    // Blocks until the watch thread has ended, so this must not be called from the expiry handler.
    RZAdGate::reset();
}

// ---- protocol ----

bool isKnownRZAction(int value) {
    // No default: the compiler reports an action missing here.
    switch (static_cast<RZAction>(value)) {
    case RZAction::kOpenUrl:
    case RZAction::kShowBanner:
    case RZAction::kHideBanner:
    case RZAction::kHomeEntered:
    case RZAction::kLeaveApp:
    case RZAction::kShowMoreGameButton:
    case RZAction::kHideMoreGameButton:
    case RZAction::kUpdateMoreGameData:
    case RZAction::kSetMoreGameFolder:
    case RZAction::kShowMoreGameDialog:
    case RZAction::kShowInterstitial:
    case RZAction::kRemoveBanner:
    case RZAction::kPlayRewardVideo:
    case RZAction::kEnableMoreGameEvents:
    case RZAction::kShowCrossInterstitial:
    case RZAction::kMoreGames:
    case RZAction::kMessageYesNo:
    case RZAction::kMessage:
    case RZAction::kMessage3Button:
    case RZAction::kBackPressed:
    case RZAction::kDeviceType:
    case RZAction::kIsBannerVisible:
    case RZAction::kTemporaryFolder:
    case RZAction::kIsRewardVideoReady:
    case RZAction::kIsBannerReallyVisible:
    case RZAction::kIsNetworkAvailable:
    case RZAction::kIsMoreGameEnabled:
    case RZAction::kAdsSize:
    case RZAction::kIsWifiNetworkAvailable:
    case RZAction::kDeviceOSFullname:
    case RZAction::kIsInterstitialReady:
    case RZAction::kNativeVersion:
    case RZAction::kRewardGranted:
    case RZAction::kRewardVideoStarted:
    case RZAction::kRewardVideoClosed:
    case RZAction::kNamedEvent:
    case RZAction::kMoreGameShown:
    case RZAction::kMoreGameClosed:
    case RZAction::kMoreGameSelected:
    case RZAction::kNoEffect:
    case RZAction::kInterstitialStarted:
    case RZAction::kInterstitialClosed:
    case RZAction::kInterstitialFailed:
    case RZAction::kAdClicked:
        return true;
    }
    // The enum has int as its fixed underlying type, so the cast is defined for any number; one
    // without an enumerator, such as 2, matches no case and ends up here.
    return false;
}

bool RZUtils::sendable(RZAction action) {
    if (isKnownRZAction(rzActionNumber(action))) return true;
    engine::logMessage(engine::LogLevel::Warn, kTag, "unknown action %d not sent", rzActionNumber(action));
    return false;
}

void RZUtils::callaction_void(RZAction action, const char* text) {
    if (!sendable(action)) return;
    engine::JniHelper::callStaticVoidMethod(kJavaClass, "cpp_actionvoid", rzActionNumber(action),
                                            orEmpty(text));
}

void RZUtils::callaction_void_callback(RZAction action, int value, const char* text,
                                       ActionCallback callback) {
    if (!sendable(action)) return;
    std::printf("callaction_void_callback\n");
    // One slot serves all callback actions. A new request replaces the earlier callback, even with
    // an empty one, and answers are not matched to the request they belong to. The slot is filled
    // before the Java call so that an answer finds it ready; an action that is not sendable leaves
    // it as it was.
    s_lastCallbackAction = rzActionNumber(action);
    s_callback = std::move(callback);
    engine::JniHelper::callStaticVoidMethod(kJavaClass, "cpp_actionvoid_callback", rzActionNumber(action),
                                            value, orEmpty(text));
}

std::string RZUtils::callaction_retstr(RZAction action, const char* text) {
    // The empty text reads as "no" for callers that compare with "Y" or "1".
    if (!sendable(action)) return {};
    return engine::JniHelper::callStaticStringMethod(kJavaClass, "cpp_action_retstring",
                                                     rzActionNumber(action), orEmpty(text));
}

void RZUtils::clearActionCallback() {
    // Answers still waiting in s_toDeliver are not delivered after this: deliverPending finds the
    // slot empty and logs them as dropped.
    s_callback = nullptr;
}

int RZUtils::getLastActionCallbackType() {
    return s_lastCallbackAction;
}

void RZUtils::delayExecute(float delay, std::function<void(float)> fn) {
    RZUtilsTimer::delayExecute(delay, std::move(fn));
}

RZUtilsTimer* RZUtils::timer() {
    if (!s_timer) {
        // Held by hand for the run: a static owner would drop it after the director at exit.
        s_timer = RZUtilsTimer::create();
        // create() returns an autoreleased object, which would go away with the pool without this
        // reference; resetState gives it back.
        s_timer->retain();
    }
    return s_timer;
}

void RZUtils::receiveAnswer(int code, const std::string& text, int action) {
    // A texture clean-up is recognised by its code alone, so it passes with any action number and
    // also skips the ad gate below.
    if (code != kRZCodeTextureCleanup && !isKnownRZAction(action)) {
        engine::logMessage(engine::LogLevel::Warn, kTag, "answer for unknown action %d (code %d) refused",
                           action, code);
        return;
    }
    const auto known = static_cast<RZAction>(action);
    auto* director = engine::Director::getInstance();
    if (code != kRZCodeTextureCleanup) {
        // Only answers about an ad the game asked for, and only while it is open, are acted on.
        if (!RZAdGate::accept(known)) return;
        // The video or interstitial covers the game: frames (and queued work) stop at once.
        if (known == RZAction::kRewardVideoStarted || known == RZAction::kInterstitialStarted)
            director->stopAnimation();
        else if (known == RZAction::kRewardVideoClosed || known == RZAction::kInterstitialClosed)
            director->startAnimation();
    }
    // Holds its own copy of the text, since the queued function runs after the caller's string may
    // be gone.
    Answer answer{code, known, text};
    // handleAnswer uses the unlocked statics and the engine, so it has to run on the engine's
    // thread, whichever thread brought the answer.
    director->getScheduler()->performFunctionInEngineThread([answer] { handleAnswer(answer); });
}

// Has to run before the command is sent: Java may answer at once, and a started answer that finds
// the gate Idle is dropped.
void RZUtils::noteAdRequest(bool video) {
    // An ad that starts and never closes is ended after a bounded time as if it had failed: the video
    // closed unwatched, the interstitial failed.
    RZAdGate::setExpiryHandler([](RZAdGate::Kind ended) {
        auto* director = engine::Director::getInstance();
        // The started answer stopped the frames and no closing answer came to restart them. This
        // comes before the queued closing, because queued work stands still with the frames.
        director->startAnimation();
        Answer closing{
            0, ended == RZAdGate::Kind::Video ? RZAction::kRewardVideoClosed : RZAction::kInterstitialFailed,
            ""};
        // Goes straight to handleAnswer. Through receiveAnswer it would be refused, as the gate
        // has already set this kind to Idle.
        director->getScheduler()->performFunctionInEngineThread([closing] { handleAnswer(closing); });
    });
    RZAdGate::requested(video ? RZAdGate::Kind::Video : RZAdGate::Kind::Interstitial);
}

bool RZUtils::isReservedEventName(const std::string& name) {
    static const std::set<std::string> reserved = {
        // posted by this bridge with their own payloads
        "vkGetFreeRewardNotif", "_vkGetFreeStartedRZBase", "vkGetFreeStartedNotif", "vkGetFreeClosedNotif",
        "vkInterstitialStartedNotif", "vkInterstitialClosedNotif", "vkInterstitialFailNotif", "vkAdsClick",
        "vkMoreGameEvent",
        // the game's own events, whose listeners expect their own payloads
        "reward_callback", "logic_begin", "logic_move", "logic_done", "coin_noti", "novice_guidance",
        "daily_mission_noti", "daliy_bounds_close", "daliy_bounds_success"};
    return reserved.count(name) != 0;
}

// Splits at the first comma only: "level_up,3,gold" posts the event "level_up" with the text
// "3,gold". Text without a comma, or with nothing before it, is ignored without a log line.
void RZUtils::postNamedEvent(const std::string& text) {
    size_t comma = text.find(',');
    if (comma == std::string::npos || comma == 0) return;
    std::string name = text.substr(0, comma);
    bool printable = name.size() <= kMaxEventNameLength;
    // Refuses control characters and the space, which is 0x20. Reading the bytes as unsigned keeps
    // those from 0x80 up, such as UTF-8 letters, from looking negative and being refused.
    for (unsigned char c : name)
        if (c < 0x21 || c == 0x7F) printable = false;
    if (!printable || isReservedEventName(name)) {
        // Cut to 64 characters because a name refused for its length also gets here.
        engine::logMessage(engine::LogLevel::Warn, kTag, "named event refused: \"%.64s\"", name.c_str());
        return;
    }
    postValueEvent(name, engine::Value(text.substr(comma + 1)));
}

void RZUtils::handleAnswer(const Answer& answer) {
    if (answer.code == kRZCodeTextureCleanup) {
        // The device is short of memory: every unused texture goes, whatever the cache may keep otherwise.
        if (auto* cache = engine::Director::getInstance()->getTextureCache()) {
            // Saved and put back around the clean-up, so the zero budget applies to this one pass
            // only.
            const size_t budget = cache->getUnusedBudget();
            cache->setUnusedBudget(0);
            cache->removeUnusedTextures();
            cache->setUnusedBudget(budget);
        }
        return;
    }
    if (answer.action == RZAction::kNamedEvent) {
        postNamedEvent(answer.text);
        return;
    }
    s_pending = answer;
    std::printf("handleActionCallback begin\n");
    // True means the answer became an event or needs nothing more; it then never reaches the
    // callback.
    if (handleActionCallback()) {
        std::printf("handleActionCallback end\n");
        s_pending.reset();
        return;
    }
    if (!s_callback) {
        engine::logMessage(engine::LogLevel::Info, kTag, "answer %d (code %d) dropped: no callback",
                           rzActionNumber(answer.action), answer.code);
        s_pending.reset();
        return;
    }
    // Unconsumed answers wait in arrival order; none replaces another.
    s_toDeliver.push_back(std::move(*s_pending));
    s_pending.reset();
    // Delivery goes through the scheduler, so the callback runs outside this function. Since
    // deliverPending takes the whole queue, several answers that arrive before the timer fires go
    // out together.
    timer()->start();
}

// Turns the answer in s_pending into events posted 0.1 s later. It returns false for actions
// without an event of their own, such as the dialog answers, and handleAnswer then offers those to
// the callback.
bool RZUtils::handleActionCallback() {
    if (!s_pending) return false;
    const Answer& a = *s_pending;
    engine::Value text(a.text);
    switch (a.action) {
    case RZAction::kRewardGranted:
        // The unlock is stored at once and the event follows later, so a listener that asks
        // isGetFreeUnlocked already sees it. With an empty key nothing is unlocked, but the event
        // is still posted.
        if (!s_lastWatchGetFreeLockKey.empty()) setGetFreeUnlocked(s_lastWatchGetFreeLockKey.c_str(), true);
        postLater("vkGetFreeRewardNotif", engine::Value(a.code));
        return true;
    case RZAction::kRewardVideoStarted:
        // Posted without user data for both kinds of ad, next to the event that names the kind and
        // carries the text.
        postLater("_vkGetFreeStartedRZBase", std::nullopt);
        postLater("vkGetFreeStartedNotif", text);
        return true;
    case RZAction::kRewardVideoClosed:
        postLater("vkGetFreeClosedNotif", text);
        return true;
    case RZAction::kInterstitialStarted:
        postLater("_vkGetFreeStartedRZBase", std::nullopt);
        postLater("vkInterstitialStartedNotif", text);
        return true;
    case RZAction::kInterstitialClosed:
        postLater("vkInterstitialClosedNotif", text);
        return true;
    case RZAction::kInterstitialFailed:
        postLater("vkInterstitialFailNotif", text);
        return true;
    case RZAction::kAdClicked:
        postLater("vkAdsClick", text);
        return true;
    case RZAction::kMoreGameShown:
        postTextLater("vkMoreGameEvent", "show");
        return true;
    case RZAction::kMoreGameClosed:
        postTextLater("vkMoreGameEvent", "close");
        return true;
    case RZAction::kMoreGameSelected:
        postTextLater("vkMoreGameEvent", "selected");
        return true;
    case RZAction::kLeaveApp:
        engine::Director::getInstance()->end();
        return true;
    // Counts as handled, so neither an event nor the callback follows.
    case RZAction::kNoEffect:
        return true;
    default:
        return false;
    }
}

void RZUtils::deliverPending() {
    std::deque<Answer> batch;
    // The queue is emptied before any callback runs. Answers added meanwhile go into the fresh
    // queue for a later delivery, and the loop's own list does not change under it.
    batch.swap(s_toDeliver);
    for (const Answer& a : batch) {
        // Tested for each answer, since a callback may clear the slot and the rest of the batch
        // then has no receiver.
        if (!s_callback) {
            engine::logMessage(engine::LogLevel::Info, kTag, "answer %d (code %d) dropped: no callback",
                               rzActionNumber(a.action), a.code);
            continue;
        }
        // A copy: the callback may replace the slot while it runs.
        ActionCallback callback = s_callback;
        // The text pointer is valid only during the call; a callback that keeps the text must copy
        // it.
        callback(a.code, a.text.c_str());
    }
}

// ---- banner ----

void RZUtils::showBanner(const char* text, char kind, int x, int y, int w, int h, RZAlignment alignment,
                         const engine::Vec2& offset) {
    // Noted before the disabled check and the conversion, so getAdsLastPosY gives the requested
    // position even when no banner is shown.
    s_adsLastPosY = y;
    if (s_adsDisabled) return;
    // Negative positions and sizes of zero or less reach Java unconverted, so their meaning does
    // not depend on the screen scale.
    if (x >= 0) x = design2RuntimeX(x, alignment);
    if (y >= 0) y = design2RuntimeY(y, alignment);
    if (w > 0) w = design2RuntimeW(w);
    if (h > 0) h = design2RuntimeH(h);
    // Offsets are distances, so they are scaled without the viewport origin. Fractions go before
    // scaling: 1.9 at scale 2 gives 2, not 3.
    int ox = design2RuntimeW(static_cast<int>(offset.x));
    int oy = design2RuntimeH(static_cast<int>(offset.y));
    char message[256] = {};
    // Kind 'A' at 10,20 with size 100 by 50, scale 2, origin 0, no text and no offset becomes
    // "A,20,40,200,100,,0,0".
    std::snprintf(message, sizeof(message), "%c,%d,%d,%d,%d,%s,%d,%d", kind, x, y, w, h, text ? text : "", ox,
                  oy);
    callaction_void(RZAction::kShowBanner, message);
}

int RZUtils::getAdsLastPosY() {
    return s_adsLastPosY;
}

void RZUtils::hideBanner() {
    callaction_void(RZAction::kHideBanner, "");
}

void RZUtils::removeBanner() {
    callaction_void(RZAction::kRemoveBanner, "");
}

bool RZUtils::isBannerVisible() {
    return callaction_retstr(RZAction::kIsBannerVisible, "") == "Y";
}

bool RZUtils::isBannerReallyVisible() {
    return callaction_retstr(RZAction::kIsBannerReallyVisible, "") == "Y";
}

engine::Size RZUtils::getAdsSize(char type) {
    char kind[2] = {type, '\0'};
    std::string answer = callaction_retstr(RZAction::kAdsSize, kind);
    float w = 0, h = 0;
    // Both values stay 0 when the answer has no comma, for example when it is empty. An answer of
    // "{640,100}" at scale 2 gives a size of 320 by 50.
    parsePositionCString(answer.c_str(), w, h);
    // The answer comes from Java: a number that is not finite or does not fit an int reads as 0.
    auto pixels = [&answer](float v) {
        // Both limits are exact as floats. The lower one still fits an int and the upper one is
        // one too many, hence >= and <. NaN fails the comparisons and takes the path to 0.
        if (v >= -2147483648.0f && v < 2147483648.0f) return static_cast<int>(v);
        engine::logMessage(engine::LogLevel::Warn, kTag, "ads size out of range: %.64s", answer.c_str());
        return 0;
    };
    return engine::Size(runtime2DesignW(pixels(w)), runtime2DesignH(pixels(h)));
}

// ---- interstitials ----

bool RZUtils::isInterstitialReady(RZChartboostLocation) {
    if (s_adsDisabled) return false;
    return callaction_retstr(RZAction::kIsInterstitialReady, "") == "1";
}

void RZUtils::showChartboost(RZChartboostLocation location) {
    if (s_adsDisabled) return;
    noteAdRequest(false);
    callaction_void(RZAction::kShowInterstitial, stringAddInt("", location, 1).c_str());
}

// Shows an ad on the call where the count reaches `every`, or when forced. With every = 3 the
// first two calls only count and the third shows and starts again from 0; a forced ad restarts the
// count too. The count is raised before the test, so an `every` of 0 never matches.
void RZUtils::showChartboost(int every, bool force, bool forceAlways, RZChartboostLocation location) {
    if (s_adsDisabled && !forceAlways) return;
    ++s_interstitialCount;
    if (s_interstitialCount == every || force || forceAlways) {
        showChartboost(location);
        s_interstitialCount = 0;
    }
}

void RZUtils::showVeskoCrossInterstitial() {
    // Noted as an interstitial, so its answers use the same gate state, time bound and events as
    // those of showChartboost.
    noteAdRequest(false);
    callaction_void(RZAction::kShowCrossInterstitial, "");
}

void RZUtils::setAdsDisabled(bool disabled) {
    // Sends nothing to Java, so a banner already on screen stays until it is hidden or removed.
    // Reward videos do not look at this flag.
    s_adsDisabled = disabled;
}

bool RZUtils::isAdsDisabled() {
    return s_adsDisabled;
}

// ---- more games ----

void RZUtils::showMoreGameButton(int x, int y, int w, int h, const char* first, const char* second,
                                 RZAlignment alignment, char kind) {
    if (x >= 0) x = design2RuntimeX(x, alignment);
    if (y >= 0) y = design2RuntimeY(y, alignment);
    // Unlike in showBanner, the size is scaled whatever its sign.
    w = design2RuntimeW(w);
    h = design2RuntimeH(h);
    char head[30] = {};
    std::snprintf(head, sizeof(head), "%d,%d,%d,%d,%c", x, y, w, h, kind);
    std::string message = std::string(head) + "," + orEmpty(first) + "," + orEmpty(second);
    callaction_void(RZAction::kShowMoreGameButton, message.c_str());
}

void RZUtils::hideMoreGameButton() {
    callaction_void(RZAction::kHideMoreGameButton, "");
}

void RZUtils::updateMoreGameData(const char* text, bool flag, const char* appId) {
    std::string id = orEmpty(appId);
    // The message is only a notice: the data is still sent. Like any showMessage call it also
    // empties the callback slot.
    if (id.empty() || id == "debug_appid") showMessage("ERROR", "please set APPID");
    std::string message = orEmpty(text) + "," + (flag ? "1" : "0") + "," + id;
    callaction_void(RZAction::kUpdateMoreGameData, message.c_str());
}

void RZUtils::setMoreGameFolder(const char* folder) {
    callaction_void(RZAction::kSetMoreGameFolder, folder);
}

void RZUtils::showMoreGameDialog(const char* first, const char* second) {
    callaction_void(RZAction::kShowMoreGameDialog, (orEmpty(first) + "," + orEmpty(second)).c_str());
}

void RZUtils::setMoreGameEventCallbackEnabled() {
    callaction_void(RZAction::kEnableMoreGameEvents, "");
}

bool RZUtils::isMoreGameEnabled() {
    // Only "0" means off. An empty answer counts as enabled, the reverse of the queries that wait
    // for "Y" or "1".
    return callaction_retstr(RZAction::kIsMoreGameEnabled, "") != "0";
}

// ---- dialogs ----

namespace {
// A null title sends the message alone, while an empty title still sends the bar: "|Hello".
std::string titled(const char* title, const char* message) {
    return title ? orEmpty(title) + "|" + orEmpty(message) : orEmpty(message);
}
} // namespace

void RZUtils::showMessage(const char* message) {
    // Passing no callback empties the slot, so the answer to this dialog is logged and dropped.
    callaction_void_callback(RZAction::kMessage, -1, message, nullptr);
}

void RZUtils::showMessage(const char* title, const char* message) {
    callaction_void_callback(RZAction::kMessage, -1, titled(title, message).c_str(), nullptr);
}

void RZUtils::showMessageYesNo(const char* message, int value, ActionCallback callback) {
    callaction_void_callback(RZAction::kMessageYesNo, value, message, std::move(callback));
}

void RZUtils::showMessageYesNo(const char* title, const char* message, int value, ActionCallback callback) {
    callaction_void_callback(RZAction::kMessageYesNo, value, titled(title, message).c_str(),
                             std::move(callback));
}

void RZUtils::showMessage3Button(const char* message, int value, ActionCallback callback) {
    callaction_void_callback(RZAction::kMessage3Button, value, message, std::move(callback));
}

void RZUtils::showMessage3Button(const char* title, const char* message, const char* button1,
                                 const char* button2, const char* button3, int value,
                                 ActionCallback callback) {
    // Title, message and first button keep their places even when null: a null title, "Hi" and
    // "OK" give "|Hi|OK". The other two buttons are added with their bar only when given.
    std::string text = orEmpty(title) + "|" + orEmpty(message) + "|" + orEmpty(button1);
    if (button2) text += "|" + std::string(button2);
    if (button3) text += "|" + std::string(button3);
    callaction_void_callback(RZAction::kMessage3Button, value, text.c_str(), std::move(callback));
}

// ---- device ----

std::string RZUtils::getDeviceType() {
    // Only an answer with text is kept; after an empty one the next call asks Java again.
    if (!s_deviceType.empty()) return s_deviceType;
    s_deviceType = callaction_retstr(RZAction::kDeviceType, "");
    return s_deviceType;
}

int RZUtils::getDeviceOSVersion() {
    return 0;
}

std::string RZUtils::getDeviceOSFullname() {
    return callaction_retstr(RZAction::kDeviceOSFullname, "");
}

bool RZUtils::isNetworkAvailable() {
    return callaction_retstr(RZAction::kIsNetworkAvailable, "") == "Y";
}

bool RZUtils::isWifiNetworkAvailable() {
    return callaction_retstr(RZAction::kIsWifiNetworkAvailable, "") == "Y";
}

bool RZUtils::backPressed() {
    std::string answer = callaction_retstr(RZAction::kBackPressed, "");
    // Only the first character counts, so text after the "1" does not change the result.
    return !answer.empty() && answer[0] == '1';
}

void RZUtils::openURL(const char* url) {
    callaction_void(RZAction::kOpenUrl, url);
}

// ---- folders ----

std::string RZUtils::getWritableFolderPath(const char* sub) {
    // The sub path is appended directly, so the writable path has to end in a slash. The result
    // ends in one as well.
    std::string result = engine::FileUtils::getInstance()->getWritablePath();
    if (!sub || !*sub) return result;
    std::string path = sub;
    if (path.back() != '/') path += '/';
    bool unsafe = path[0] == '/';
    // Looks at whole path parts. In "a/../b/" the second part is exactly ".." and the path is
    // refused, while a name such as "a..b" passes. The slash added above makes each find succeed,
    // so slash is never npos.
    for (size_t start = 0; start < path.size() && !unsafe;) {
        size_t slash = path.find('/', start);
        if (path.compare(start, slash - start, "..") == 0) unsafe = true;
        start = slash + 1;
    }
    if (unsafe) {
        engine::logMessage(engine::LogLevel::Warn, kTag, "folder outside the writable path refused: %s", sub);
        // A refused path gives the writable folder itself, not an empty string.
        return result;
    }
    // Creates one level per turn, because mkdir makes no parents: "save/img" first makes "save/",
    // then "save/img/".
    for (size_t start = 0; start < path.size();) {
        size_t slash = path.find('/', start);
        result += path.substr(start, slash + 1 - start);
        struct stat st;
        // EEXIST covers a folder that appeared between stat and mkdir. Other failures are only
        // logged and the path is still returned, so opening a file in it can fail later.
        if (stat(result.c_str(), &st) != 0 && mkdir(result.c_str(), 0755) != 0 && errno != EEXIST)
            engine::logMessage(engine::LogLevel::Warn, kTag, "cannot create %s", result.c_str());
        start = slash + 1;
    }
    return result;
}

std::string RZUtils::getCachesFolderPath(const char* sub) {
    return getWritableFolderPath(sub);
}

std::string RZUtils::getTemporaryFolderPath() {
    return callaction_retstr(RZAction::kTemporaryFolder, "");
}

// ---- screen coordinates ----

namespace {
// The defaults apply while there is no view: scale 1 and origin 0 leave positions and sizes as
// they are.
struct ViewFit {
    float sx = 1, sy = 1, vx = 0, vy = 0;
};
ViewFit viewFit() {
    ViewFit fit;
    if (auto* view = engine::Director::getInstance()->getOpenGLView()) {
        fit.sx = view->getScaleX();
        fit.sy = view->getScaleY();
        fit.vx = view->getViewPortRect().origin.x;
        fit.vy = view->getViewPortRect().origin.y;
    }
    return fit;
}
int toRuntime(int v, float scale, float origin, RZAlignment alignment) {
    // The alignment decides how often the viewport origin is added. With v = 100, scale 2 and
    // origin 30 the result is 230 by default, 200 with kRZAlignmentNoOffset and 260 with
    // kRZAlignmentDoubleOffset.
    float r = static_cast<float>(v) * scale + origin;
    if (alignment == kRZAlignmentNoOffset)
        r -= origin;
    else if (alignment == kRZAlignmentDoubleOffset)
        r += origin;
    return static_cast<int>(r);
}
} // namespace

int RZUtils::design2RuntimeX(int v, RZAlignment alignment) {
    ViewFit fit = viewFit();
    return toRuntime(v, fit.sx, fit.vx, alignment);
}

int RZUtils::design2RuntimeY(int v, RZAlignment alignment) {
    ViewFit fit = viewFit();
    return toRuntime(v, fit.sy, fit.vy, alignment);
}

int RZUtils::design2RuntimeW(int v) {
    // A length has no position, so the viewport origin is left out; the cast drops the fraction.
    return static_cast<int>(static_cast<float>(v) * viewFit().sx);
}

int RZUtils::design2RuntimeH(int v) {
    return static_cast<int>(static_cast<float>(v) * viewFit().sy);
}

float RZUtils::runtime2DesignW(int v) {
    // The reverse of design2RuntimeW, with the fraction kept: 641 pixels at scale 2 give 320.5.
    return static_cast<float>(v) / viewFit().sx;
}

float RZUtils::runtime2DesignH(int v) {
    return static_cast<float>(v) / viewFit().sy;
}

// ---- time and chance ----

int64_t RZUtils::millisecond() {
    engine::WallTime t = engine::Clock::getInstance()->wallTime();
    // 5 s and 250000 us give 5250; parts of a millisecond are dropped. This is wall time, so it
    // can jump when the device's clock is set.
    return static_cast<int64_t>(static_cast<double>(t.sec) * 1000.0 + static_cast<double>(t.usec) * 0.001);
}

void RZUtils::randomize() {
    // The seed is in whole seconds, so two calls within the same second start the same sequence.
    srand48(static_cast<long>(engine::Clock::getInstance()->nowSeconds()));
}

int RZUtils::randomInt(int n) {
    // Guards the division below. lrand48 is never negative, so n = 6 gives 0 to 5.
    if (n == 0) return 0;
    return static_cast<int>(lrand48() % n);
}

namespace {
std::string localTimeText(const char* format) {
    auto* clock = engine::Clock::getInstance();
    std::tm tm = clock->localTime(clock->nowSeconds());
    // The longer of the two formats in use fills 14 characters for a four-digit year, well within
    // the buffer.
    char buf[32] = {};
    std::strftime(buf, sizeof(buf), format, &tm);
    return buf;
}
} // namespace

std::string RZUtils::getSystemYMDHMS() {
    return localTimeText("%Y%m%d%H%M%S");
}

std::string RZUtils::getSystemYMD() {
    return localTimeText("%Y%m%d");
}

// ---- text ----

bool RZUtils::equals(const char* a, const char* b) {
    // Two nulls are equal, and a null differs from any text, even an empty one.
    if (!a || !b) return a == b;
    return std::strcmp(a, b) == 0;
}

bool RZUtils::equals(const std::string& a, const char* b) {
    // A null is never equal here, not even to an empty string.
    return b && a == b;
}

bool RZUtils::startWith(const char* text, const char* prefix) {
    if (!text || !prefix) return false;
    // An empty prefix matches any text.
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

bool RZUtils::startWith(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool RZUtils::endWith(const char* text, const char* suffix) {
    if (!text || !suffix) return false;
    return endWith(std::string(text), std::string(suffix));
}

bool RZUtils::endWith(const std::string& text, const std::string& suffix) {
    // The size test has to come first: with a longer suffix the subtraction would wrap round and
    // compare would throw.
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string RZUtils::stringAddInt(const std::string& base, int value, int width) {
    std::string out = base;
    stringAddInt(out, value, width);
    return out;
}

void RZUtils::stringAddInt(std::string& inOut, int value, int width) {
    char format[16] = {};
    // Builds the format first: width 3 gives "%03d", so 7 is appended as "007", and width 1 gives
    // "%01d", which adds no zeros. The padding zero comes from printing the width itself with two
    // digits, so it is there for widths 1 to 9.
    std::snprintf(format, sizeof(format), "%%%02dd", width);
    char number[64] = {};
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(number, sizeof(number), format, value);
#pragma GCC diagnostic pop
    inOut += number;
}

void RZUtils::parsePositionCString(const char* text, float& x, float& y) {
    if (!text) return;
    parsePositionString(std::string(text), x, y);
}

void RZUtils::parsePositionString(const std::string& text, float& x, float& y) {
    size_t comma = text.find(',');
    // Without a comma x and y keep the caller's values, so callers set them beforehand.
    if (comma == std::string::npos) return;
    // Drops the first and last character of the whole text as brackets. In "{12,34}" the comma is
    // at 3, so the first part is the 2 characters from 1, "12", and the second the 2 characters
    // from 4, "34". A part that is not a number reads as 0.
    std::string first = comma > 0 ? text.substr(1, comma - 1) : std::string();
    std::string second =
        text.size() > comma + 1 ? text.substr(comma + 1, text.size() - comma - 2) : std::string();
    x = std::strtof(first.c_str(), nullptr);
    y = std::strtof(second.c_str(), nullptr);
}

// ---- reward-video unlocks and click pacing ----

bool RZUtils::isGetFreeUnlocked(const char* key) {
    auto it = s_getFreeUnlockedMap.find(orEmpty(key));
    return it != s_getFreeUnlockedMap.end() && it->second.unlocked;
}

void RZUtils::setGetFreeUnlocked(const char* key, bool unlocked) {
    std::string k = orEmpty(key);
    auto it = s_getFreeUnlockedMap.find(k);
    if (it == s_getFreeUnlockedMap.end()) {
        // Locking a key that was never unlocked stores nothing.
        if (unlocked) s_getFreeUnlockedMap[k] = GetFreeUnlockedInfo{true, millisecond()};
        return;
    }
    it->second.unlocked = unlocked;
    // Locking keeps the old time, so the wait in isGetFreeRewardVideoReady still runs from the
    // last unlock.
    if (unlocked) it->second.time = millisecond();
}

void RZUtils::clearGetFreeUnlocked() {
    s_getFreeUnlockedMap.clear();
}

bool RZUtils::playGetFreeRewardVideo(const char* key) {
    // All keys share this one name, so a second request within 2 s is refused whatever its key,
    // and the key stored for the running video is not overwritten.
    if (!canClick("_playGetFree_", 2000)) return false;
    s_lastWatchGetFreeLockKey = orEmpty(key);
    noteAdRequest(true);
    callaction_void(RZAction::kPlayRewardVideo, "");
    return true;
}

bool RZUtils::isGetFreeRewardVideoReady(const char* key) {
    if (s_getFreeRewardIntervalTime > 0) {
        auto it = s_getFreeUnlockedMap.find(orEmpty(key));
        if (it != s_getFreeUnlockedMap.end()) {
            // The integer division gives whole seconds: with a wait of 60, an unlock 59.9 s ago
            // counts as 59 and is still too early. A key without an entry has no wait.
            auto elapsed = static_cast<float>((millisecond() - it->second.time) / 1000);
            if (elapsed < s_getFreeRewardIntervalTime) return false;
        }
    }
    return callaction_retstr(RZAction::kIsRewardVideoReady, "") == "1";
}

void RZUtils::setGetFreeRewardIntervalTime(float seconds) {
    s_getFreeRewardIntervalTime = seconds;
}

const char* RZUtils::getLastRewardVideoLockKey() {
    // Points into the static string, so it is valid only until the next reward video request or
    // resetState changes that string.
    return s_lastWatchGetFreeLockKey.c_str();
}

// Paces taps by name. The first tap passes, and a refused one does not renew the stored time: with
// 2000 ms, taps at 0, 1500 and 2100 pass, fail and pass. A gap of exactly the interval is still
// refused.
bool RZUtils::canClick(const char* name, long intervalMs) {
    int64_t now = millisecond();
    std::string k = orEmpty(name);
    auto it = s_canClickLastTimeMap.find(k);
    if (it == s_canClickLastTimeMap.end()) {
        s_canClickLastTimeMap[k] = now;
        return true;
    }
    int64_t elapsed = now - it->second;
    // A clock set back since the last tap does not hold taps off for the length of the jump.
    if (elapsed > static_cast<int64_t>(intervalMs) || elapsed < 0) {
        it->second = now;
        return true;
    }
    return false;
}

// ---- timer ----

RZUtilsTimer* RZUtilsTimer::create() {
    auto* t = new RZUtilsTimer();
    t->autorelease();
    return t;
}

RZUtilsTimer::~RZUtilsTimer() {
    // The functions scheduled by start capture this object, so none may remain once it is gone.
    engine::Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
}

void RZUtilsTimer::start() {
    engine::Director::getInstance()->getScheduler()->schedule([this](float dt) { onTimer(dt); }, this, 0.0f,
                                                              0, 0.0f, false, "onTimer");
}

void RZUtilsTimer::onTimer(float) {
    RZUtils::deliverPending();
}

void RZUtilsTimer::execute(float delay, std::function<void(float)> fn) {
    // Each delayed function gets a key of its own, "_utilsTimer1", "_utilsTimer2" and so on,
    // because they share one target and the key is what tells them apart in the scheduler.
    ++RZUtils::s_timerCounter;
    std::string key = RZUtils::stringAddInt("_utilsTimer", RZUtils::s_timerCounter, 1);
    engine::Director::getInstance()->getScheduler()->schedule(std::move(fn), this, 0.0f, 0, delay, false,
                                                              key);
}

void RZUtilsTimer::delayExecute(float delay, std::function<void(float)> fn) {
    RZUtils::timer()->execute(delay, std::move(fn));
}
