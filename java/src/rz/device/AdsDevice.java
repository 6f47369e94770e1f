package rz.device;

/**
 * What both ads-manager classes do on the device: record the calls, answer the questions, and play a
 * rewarded video (expanded, rewarded, collapsed) from the answer thread.
 */
public final class AdsDevice {
    public static final int REWARD_VIDEO = 3571;

    private final String name;
    private final AdsCallbacks callbacks;
    private volatile boolean interstitialShowing = false;

    public AdsDevice(String name, AdsCallbacks callbacks) {
        this.name = name;
        this.callbacks = callbacks;
    }

    public String name() {
        return name;
    }

    public AdsCallbacks callbacks() {
        return callbacks;
    }

    public void call(String method, String... args) {
        Device.recordCall(name + "." + method, args);
    }

    public boolean ask(String method, boolean fallback) {
        Device.recordCall(name + "." + method);
        return Device.methodAnswer(name + "." + method, fallback);
    }

    public void showInterstitial(String placement) {
        call("showInterstitialAds", placement);
        interstitialShowing = true;
        Device.later(300, "interstitial shown", () -> callbacks.expanded(1));
        Device.later(1500, "interstitial closed", () -> {
            interstitialShowing = false;
            callbacks.collapsed(1);
        });
    }

    public boolean isInterstitialShowing() {
        Device.recordCall(name + ".isInterstitialShowing");
        return interstitialShowing;
    }

    public boolean showRewarded() {
        boolean ready = Device.methodAnswer(name + ".isRewardAdsAvailable", true);
        call("showRewardedAds");
        if (!ready) return false;
        Device.later(300, "video shown", () -> callbacks.expanded(REWARD_VIDEO));
        Device.later(1800, "video reward", () -> callbacks.rewarded("main", 1, false));
        Device.later(2000, "video closed", () -> callbacks.collapsed(REWARD_VIDEO));
        return true;
    }
}
