package rz.device;

/**
 * What both ads-manager classes do on the device: record the calls, answer the questions, show an interstitial
 * and play a rewarded video (expanded, rewarded, collapsed) from the answer thread. Each class declares its own
 * native callbacks and routes the AdsCallbacks to them.
 */
public abstract class AdsManagerBase implements AdsCallbacks {
    public static final int REWARD_VIDEO = 3571;

    private final String name;
    private volatile boolean interstitialShowing = false;

    protected AdsManagerBase(String name) {
        this.name = name;
    }

    private void call(String method, String... args) {
        Device.recordCall(name + "." + method, args);
    }

    private boolean ask(String method, boolean fallback) {
        Device.recordCall(name + "." + method);
        return Device.methodAnswer(name + "." + method, fallback);
    }

    public void preloadAllAds() {
        call("preloadAllAds");
    }

    public void show(int kind) {
        call("show", Integer.toString(kind));
    }

    public void showBannerAds() {
        call("showBannerAds");
    }

    public void showNative(int a, int b, int c, int d, String text) {
        call("showNative", Integer.toString(a), Integer.toString(b), Integer.toString(c), Integer.toString(d), text);
    }

    public void showNativeCustom(int a, int b, int c, int d, String text) {
        call("showNativeCustom", Integer.toString(a), Integer.toString(b), Integer.toString(c), Integer.toString(d),
                text);
    }

    public boolean needShowAdsTips() {
        return ask("needShowAdsTips", true);
    }

    public void hideNative() {
        call("hideNative");
    }

    public void showInterstitialAds(String placement) {
        call("showInterstitialAds", placement);
        interstitialShowing = true;
        Device.later(300, "interstitial shown", () -> expanded(1));
        Device.later(1500, "interstitial closed", () -> {
            interstitialShowing = false;
            collapsed(1);
        });
    }

    public void showCrosspromoAds() {
        call("showCrosspromoAds");
    }

    public boolean showRewardedAds() {
        boolean ready = Device.methodAnswer(name + ".isRewardAdsAvailable", true);
        call("showRewardedAds");
        if (!ready) return false;
        Device.later(300, "video shown", () -> expanded(REWARD_VIDEO));
        Device.later(1800, "video reward", () -> rewarded("main", 1, false));
        Device.later(2000, "video closed", () -> collapsed(REWARD_VIDEO));
        return true;
    }

    public void setBannerAdsVisibility(boolean visible) {
        call("setBannerAdsVisibility", Boolean.toString(visible));
    }

    public void removeBannerAds() {
        call("removeBannerAds");
    }

    public void setLayout(int layout) {
        call("setLayout", Integer.toString(layout));
    }

    public void setDebugMode(boolean on) {
        call("setDebugMode", Boolean.toString(on));
    }

    public void setAdsActive(boolean on) {
        call("setAdsActive", Boolean.toString(on));
    }

    public boolean isRewardAdsAvailable() {
        return ask("isRewardAdsAvailable", true);
    }

    public boolean isInterstitialShowing() {
        Device.recordCall(name + ".isInterstitialShowing");
        return interstitialShowing;
    }
}
