#pragma once

// The numbers of the utility bridge's protocol with the Java class "rz/utils/RZUtils": the actions the game
// sends and the actions of the answers Java delivers.
enum class RZAction : int {
    // sent through "cpp_actionvoid"
    kOpenUrl = 1,
    kShowBanner = 12,
    kHideBanner = 13,
    kHomeEntered = 14,
    kLeaveApp = 16, // also the answer: leave the app
    kShowMoreGameButton = 19,
    kHideMoreGameButton = 20,
    kUpdateMoreGameData = 21,
    kSetMoreGameFolder = 24,
    kShowMoreGameDialog = 25,
    kShowInterstitial = 31,
    kRemoveBanner = 35,
    kPlayRewardVideo = 51,
    kEnableMoreGameEvents = 89,
    kShowCrossInterstitial = 135,
    kMoreGames = 7000,
    // sent through "cpp_actionvoid_callback"; their answers go to the callback slot
    kMessageYesNo = 3,
    kMessage = 7,
    kMessage3Button = 27,
    // sent through "cpp_action_retstring"
    kBackPressed = 32,
    kDeviceType = 33,
    kIsBannerVisible = 36,
    kTemporaryFolder = 40,
    kIsRewardVideoReady = 52,
    kIsBannerReallyVisible = 57,
    kIsNetworkAvailable = 64,
    kIsMoreGameEnabled = 79,
    kAdsSize = 102,
    kIsWifiNetworkAvailable = 104,
    kDeviceOSFullname = 106,
    kIsInterstitialReady = 118,
    kNativeVersion = 136,
    // answers only
    kRewardGranted = 53,
    kRewardVideoStarted = 54,
    kRewardVideoClosed = 55,
    kNamedEvent = 56,
    kMoreGameShown = 68,
    kMoreGameClosed = 69,
    kMoreGameSelected = 70,
    kNoEffect = 76,
    kInterstitialStarted = 119,
    kInterstitialClosed = 120,
    kInterstitialFailed = 121,
    kAdClicked = 122,
};

// The answer code that asks for a texture clean-up, whatever the action.
constexpr int kRZCodeTextureCleanup = 15;

// True when `value` is one of the actions above.
bool isKnownRZAction(int value);

constexpr int rzActionNumber(RZAction action) {
    return static_cast<int>(action);
}
