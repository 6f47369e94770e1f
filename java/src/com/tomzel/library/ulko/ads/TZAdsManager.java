package com.tomzel.library.ulko.ads;

import rz.device.AdsManagerBase;

/** An ads manager of the second ads path: banners, interstitials, native and rewarded ads. */
public class TZAdsManager extends AdsManagerBase {
    private static TZAdsManager instance;

    public static synchronized TZAdsManager getInstance() {
        if (instance == null) instance = new TZAdsManager();
        return instance;
    }

    private TZAdsManager() {
        super("ulko.TZAdsManager");
    }

    public native void navtiveInit();

    public native void onAdsLoaded(int type);

    public native void onAdsClicked(int type);

    public native void onAdsFailed(int type, String message);

    public native void onAdsExpanded(int type);

    public native void onAdsCollapsed(int type);

    public native void onAdsRewarded(String key, int result, boolean skipped);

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
        // This ads manager has no exit callback.
    }
}
