package com.tomzel.libwembo.ads;

import rz.device.AdsCallbacks;
import rz.device.AdsDevice;

/** An ads manager of the second ads path: banners, interstitials, native and rewarded ads. */
public class TZAdsManager implements AdsCallbacks {
    private static TZAdsManager instance;

    public static synchronized TZAdsManager getInstance() {
        if (instance == null) instance = new TZAdsManager();
        return instance;
    }

    private final AdsDevice device = new AdsDevice("TZAdsManager", this);

    public native void navtiveInit();

    public native void onAdsLoaded(int type);

    public native void onAdsClicked(int type);

    public native void onAdsFailed(int type, String message);

    public native void onAdsExpanded(int type);

    public native void onAdsCollapsed(int type);

    public native void onAdsRewarded(String key, int result, boolean skipped);

    public native void onExitCallback(boolean value);

    // ---- the native callbacks, as the shared behaviour and the tests call them ----

    @Override
    public void loaded(int type) {
        onAdsLoaded(type);
    }

    @Override
    public void clicked(int type) {
        onAdsClicked(type);
    }

    @Override
    public void failed(int type, String message) {
        onAdsFailed(type, message);
    }

    @Override
    public void expanded(int type) {
        onAdsExpanded(type);
    }

    @Override
    public void collapsed(int type) {
        onAdsCollapsed(type);
    }

    @Override
    public void rewarded(String key, int result, boolean skipped) {
        onAdsRewarded(key, result, skipped);
    }

    @Override
    public void exit(boolean value) {
        onExitCallback(value);
    }

    // ---- what the native side calls ----

    public void preloadAllAds() {
        device.call("preloadAllAds");
    }

    public void show(int kind) {
        device.call("show", Integer.toString(kind));
    }

    public void showBannerAds() {
        device.call("showBannerAds");
    }

    public void showNative(int a, int b, int c, int d, String text) {
        device.call("showNative", Integer.toString(a), Integer.toString(b), Integer.toString(c),
                Integer.toString(d), text);
    }

    public void showNativeCustom(int a, int b, int c, int d, String text) {
        device.call("showNativeCustom", Integer.toString(a), Integer.toString(b), Integer.toString(c),
                Integer.toString(d), text);
    }

    public boolean needShowAdsTips() {
        return device.ask("needShowAdsTips", true);
    }

    public void hideNative() {
        device.call("hideNative");
    }

    public void showInterstitialAds(String placement) {
        device.showInterstitial(placement);
    }

    public void showCrosspromoAds() {
        device.call("showCrosspromoAds");
    }

    public boolean showRewardedAds() {
        return device.showRewarded();
    }

    public void setBannerAdsVisibility(boolean visible) {
        device.call("setBannerAdsVisibility", Boolean.toString(visible));
    }

    public void removeBannerAds() {
        device.call("removeBannerAds");
    }

    public void setLayout(int layout) {
        device.call("setLayout", Integer.toString(layout));
    }

    public void setDebugMode(boolean on) {
        device.call("setDebugMode", Boolean.toString(on));
    }

    public void setAdsActive(boolean on) {
        device.call("setAdsActive", Boolean.toString(on));
    }

    public boolean isRewardAdsAvailable() {
        return device.ask("isRewardAdsAvailable", true);
    }

    public boolean isInterstitialShowing() {
        return device.isInterstitialShowing();
    }
}
