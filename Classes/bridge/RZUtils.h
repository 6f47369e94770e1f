#pragma once

#include "bridge/RZProtocol.h"

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>

// How a design coordinate becomes a screen coordinate: 0 adds the viewport origin once, 1 not at all,
// 2 twice (any other value acts as 0).
enum RZAlignment : int {
    kRZAlignmentDefault = 0,
    kRZAlignmentNoOffset = 1,
    kRZAlignmentDoubleOffset = 2,
};

// An interstitial location of the Chartboost network; the ads facade uses 1.
typedef int RZChartboostLocation;

class RZUtilsTimer;

// The game's general bridge to the app's Java class "rz/utils/RZUtils": numbered actions (RZAction) in three
// call shapes, the answers of the Java part turned into custom events or a call of the one callback slot on
// the engine thread, and banner, interstitial, more-games, dialog, device, folder, coordinate, time and text
// helpers. Static members only. Everything but the answer export runs on the engine thread.
class RZUtils {
public:
    using ActionCallback = std::function<void(int code, const char* text)>;

    // Unlock state of one reward-video lock key.
    struct GetFreeUnlockedInfo {
        bool unlocked = false;
        int64_t time = 0; // milliseconds since the epoch of the last unlock
    };

    RZUtils() = delete;

    // ---- life ----
    // Runs once per process; the arguments are not used.
    static void start(const char* packageName, unsigned int number);
    static void onAppResume(bool resumed);
    static void setVeskoNativeAndroidVersion(int version);
    static bool isUseNewAndroidAdRule();

    // ---- protocol ----
    // An action value that names no RZAction is not sent (logged); callaction_retstr then answers "".
    static void callaction_void(RZAction action, const char* text);
    static void callaction_void_callback(RZAction action, int value, const char* text,
                                         ActionCallback callback);
    static std::string callaction_retstr(RZAction action, const char* text);
    // Works on the answer being handled; true when it was consumed.
    static bool handleActionCallback();
    static void clearActionCallback();
    static int getLastActionCallbackType();
    static void delayExecute(float delay, std::function<void(float)> fn);

    // An answer of the Java part, from any thread: switches the frame loop at once for a started or closed
    // video or interstitial and queues the rest onto the engine thread in arrival order. An action that
    // names no RZAction is refused (logged) unless the code asks for the texture clean-up.
    static void receiveAnswer(int code, const std::string& text, int action);

    // ---- banner ----
    static void showBanner(const char* text, char kind, int x, int y, int w, int h, RZAlignment alignment,
                           const engine::Vec2& offset);
    static int getAdsLastPosY();
    static void hideBanner();
    static void removeBanner();
    static bool isBannerVisible();
    static bool isBannerReallyVisible();
    static engine::Size getAdsSize(char type);

    // ---- interstitials ----
    static bool isInterstitialReady(RZChartboostLocation location);
    static void showChartboost(RZChartboostLocation location);
    static void showChartboost(int every, bool force, bool forceAlways, RZChartboostLocation location);
    static void showVeskoCrossInterstitial();
    static void setAdsDisabled(bool disabled);
    static bool isAdsDisabled();

    // ---- more games ----
    static void showMoreGameButton(int x, int y, int w, int h, const char* first, const char* second,
                                   RZAlignment alignment, char kind);
    static void hideMoreGameButton();
    static void updateMoreGameData(const char* text, bool flag, const char* appId);
    static void setMoreGameFolder(const char* folder);
    static void showMoreGameDialog(const char* first, const char* second);
    static void setMoreGameEventCallbackEnabled();
    static bool isMoreGameEnabled();

    // ---- dialogs (title, button 2 and button 3 may be null) ----
    static void showMessage(const char* message);
    static void showMessage(const char* title, const char* message);
    static void showMessageYesNo(const char* message, int value, ActionCallback callback);
    static void showMessageYesNo(const char* title, const char* message, int value, ActionCallback callback);
    static void showMessage3Button(const char* message, int value, ActionCallback callback);
    static void showMessage3Button(const char* title, const char* message, const char* button1,
                                   const char* button2, const char* button3, int value,
                                   ActionCallback callback);

    // ---- device ----
    static std::string getDeviceType();
    static int getDeviceOSVersion();
    static std::string getDeviceOSFullname();
    static bool isNetworkAvailable();
    static bool isWifiNetworkAvailable();
    static bool backPressed();
    static void openURL(const char* url);

    // ---- folders ----
    // The writable path followed by `sub` (with a final "/"), creating each folder of it. A sub-path that is
    // absolute or has a ".." piece is refused (logged): the writable path itself comes back.
    static std::string getWritableFolderPath(const char* sub);
    static std::string getCachesFolderPath(const char* sub);
    static std::string getTemporaryFolderPath();

    // ---- screen coordinates ----
    static int design2RuntimeX(int v, RZAlignment alignment);
    static int design2RuntimeY(int v, RZAlignment alignment);
    static int design2RuntimeW(int v);
    static int design2RuntimeH(int v);
    static float runtime2DesignW(int v);
    static float runtime2DesignH(int v);

    // ---- time and chance ----
    static int64_t millisecond();
    static void randomize();
    static int randomInt(int n);
    static std::string getSystemYMDHMS();
    static std::string getSystemYMD();

    // ---- text ----
    static bool equals(const char* a, const char* b);
    static bool equals(const std::string& a, const char* b);
    static bool startWith(const char* text, const char* prefix);
    static bool startWith(const std::string& text, const std::string& prefix);
    static bool endWith(const char* text, const char* suffix);
    static bool endWith(const std::string& text, const std::string& suffix);
    static std::string stringAddInt(const std::string& base, int value, int width);
    static void stringAddInt(std::string& inOut, int value, int width);
    static void parsePositionCString(const char* text, float& x, float& y);
    static void parsePositionString(const std::string& text, float& x, float& y);

    // ---- reward-video unlocks and click pacing ----
    static bool isGetFreeUnlocked(const char* key);
    static void setGetFreeUnlocked(const char* key, bool unlocked);
    static void clearGetFreeUnlocked();
    // Asks Java to play a reward video for the key; false when the tap guard refused the request (then
    // nothing was asked and the last key is unchanged).
    static bool playGetFreeRewardVideo(const char* key);
    static bool isGetFreeRewardVideoReady(const char* key);
    static void setGetFreeRewardIntervalTime(float seconds);
    static const char* getLastRewardVideoLockKey();
    static bool canClick(const char* name, long intervalMs);

    // Custom-event names the Java part may not post through a named event: the bridge's own and the
    // game's internal ones.
    static bool isReservedEventName(const std::string& name);

    // Back to the state at process start (tests; the engine's director reset drops the timer's schedules).
    static void resetState();

private:
    friend class RZUtilsTimer;
    struct Answer {
        int code = 0;
        RZAction action = RZAction::kNoEffect;
        std::string text;
    };
    static bool sendable(RZAction action);
    // The engine-thread half of an answer.
    static void handleAnswer(const Answer& answer);
    static void postNamedEvent(const std::string& text);
    // The game asks the Java part for a reward video (or an interstitial): answers about it are acted on.
    static void noteAdRequest(bool video);
    static RZUtilsTimer* timer();
    static void deliverPending();

    static bool s_started;
    static RZUtilsTimer* s_timer;
    static ActionCallback s_callback;
    static int s_lastCallbackAction;
    static std::optional<Answer> s_pending; // the answer being handled
    static std::deque<Answer> s_toDeliver;  // unconsumed answers waiting for the callback slot
    static int s_timerCounter;
    static int s_interstitialCount;
    static int s_adsLastPosY;
    static bool s_adsDisabled;
    static std::string s_deviceType;
    static std::map<std::string, GetFreeUnlockedInfo> s_getFreeUnlockedMap;
    static std::string s_lastWatchGetFreeLockKey;
    static float s_getFreeRewardIntervalTime;
    static std::map<std::string, int64_t> s_canClickLastTimeMap;
};

// The bridge's scheduler companion: runs the callback slot on the next engine tick and runs delayed
// functions.
class RZUtilsTimer : public engine::Ref {
public:
    ~RZUtilsTimer() override;
    static RZUtilsTimer* create();

    // Schedules onTimer once on the next engine tick.
    void start();
    // Hands the waiting answers to the callback slot, in arrival order.
    void onTimer(float dt);
    // Runs fn once after `delay` seconds under the key "_utilsTimer<n>".
    void execute(float delay, std::function<void(float)> fn);
    static void delayExecute(float delay, std::function<void(float)> fn);

private:
    RZUtilsTimer() = default;
};
