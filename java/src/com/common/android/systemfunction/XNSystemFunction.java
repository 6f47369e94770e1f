package com.common.android.systemfunction;

import java.io.File;

import rz.device.Device;

/**
 * The device's system functions as the game's system-function bridge calls them: alerts, network and tablet
 * questions, the SD-card path (a folder "sdcard" of the writable directory), gallery indexing, store and
 * rating, e-mail, multi-touch and the app version. The rating flow answers through nativeOnRatingResult from
 * the answer thread.
 */
public class XNSystemFunction {
    private static XNSystemFunction instance;

    public static synchronized XNSystemFunction getInstance() {
        if (instance == null) instance = new XNSystemFunction();
        return instance;
    }

    // Like the game's view, which takes every finger until told otherwise.
    private volatile boolean multipleTouch = true;

    public native void nativeInit();

    public native void nativeDestroy();

    public native void nativeOnRatingResult();

    /** Tells the game's view whether it takes a second finger (the phone's view switch). */
    public native void nativeSetViewMultipleTouch(boolean enabled);

    private static String name(String method) {
        return "XNSystemFunction." + method;
    }

    public void sendMailByIntent(String subject, String body) {
        Device.recordCall(name("sendMailByIntent"), subject, body);
    }

    // How long the player looks at what the device shows before dismissing it or coming back.
    static final int ALERT_MS = 2000, TOAST_MS = 2000, PAGE_MS = 1500;

    /** A native alert; the player dismisses it after a moment, nothing is reported back. */
    public void popAlertDialog(String message, String second) {
        Device.recordCall(name("popAlertDialog"), message, second);
        Device.log("alert", message);
        String text = second == null || second.isEmpty() ? message : message + "\n" + second;
        Device.showCard(Device.inDeviceLanguage("Alert", "提示"), text, true, ALERT_MS);
    }

    public void makeToast(String text) {
        Device.recordCall(name("makeToast"), text);
        Device.showCard("", text, false, TOAST_MS);
    }

    public void showMoreGame() {
        Device.recordCall(name("showMoreGame"));
        Device.showMoreGamesCard(PAGE_MS);
    }

    public void showPrivacy() {
        Device.recordCall(name("showPrivacy"));
        Device.showCard(Device.inDeviceLanguage("Privacy policy", "隐私政策"),
                        Device.inDeviceLanguage("The privacy policy page", "隐私政策页面"), true, PAGE_MS);
    }

    public void showOfficalWebsite() {
        Device.recordCall(name("showOfficalWebsite"));
        Device.showCard(Device.inDeviceLanguage("Website", "网站"),
                        Device.inDeviceLanguage("The game's website", "游戏的网站"), true, PAGE_MS);
    }

    /** The store page; the player comes back after a moment and the rating result is reported. */
    public void go2MarketDetail() {
        Device.recordCall(name("go2MarketDetail"));
        reportRating();
    }

    public void rating() {
        Device.recordCall(name("rating"));
        reportRating();
    }

    private void reportRating() {
        int delay = Device.methodAnswer(name("ratingDelayMs"), 500);
        Device.showCard(Device.inDeviceLanguage("Store", "应用商店"),
                        Device.inDeviceLanguage("The game's page in the store: rate it", "游戏在应用商店的页面：给它评分"),
                        true, delay);
        Device.later(delay, "rating result", this::nativeOnRatingResult);
    }

    public void contactUs() {
        Device.recordCall(name("contactUs"));
    }

    public void sendEmailAndAssetPic(String a, String b, String c) {
        Device.recordCall(name("sendEmailAndAssetPic"), a, b, c);
    }

    public void sendEmailAndFilePic(String a, String b, String c) {
        Device.recordCall(name("sendEmailAndFilePic"), a, b, c);
    }

    /** The album's storage: "sdcard" in the writable directory (made when missing). */
    public String getSdCardPath() {
        Device.recordCall(name("getSdCardPath"));
        String fallback = Device.getWritableDir() + "sdcard";
        String path = Device.methodAnswer(name("getSdCardPath"), fallback);
        if (fallback.equals(path) && !new File(path).mkdirs() && !new File(path).isDirectory())
            Device.log("XNSystemFunction", "cannot make " + path);
        return path;
    }

    public boolean checkNetworkAvailable() {
        Device.recordCall(name("checkNetworkAvailable"));
        return Device.methodAnswer(name("checkNetworkAvailable"), true);
    }

    public boolean isTabletAvailable() {
        Device.recordCall(name("isTabletAvailable"));
        return Device.methodAnswer(name("isTabletAvailable"), false);
    }

    public float densityScale() {
        Device.recordCall(name("densityScale"));
        return Float.parseFloat(Device.methodAnswer(name("densityScale"), "2.0"));
    }

    public void newsBlast() {
        Device.recordCall(name("newsBlast"));
    }

    /** Makes a saved file known to the gallery. */
    public void refreshDCIM(String path) {
        Device.recordCall(name("refreshDCIM"), path);
    }

    /** The number of files in a folder of the packaged assets. */
    public int listAssetFiles(String path) {
        Device.recordCall(name("listAssetFiles"), path);
        int count = 0;
        String root = Device.getAssetRoot();
        if (!root.isEmpty() && path != null && !path.contains("..")) {
            File[] files = new File(root, path).listFiles();
            if (files != null)
                for (File f : files)
                    if (f.isFile()) ++count;
        }
        return Device.methodAnswer(name("listAssetFiles"), count);
    }

    public void setMultipleTouchEnabled(boolean enabled) {
        Device.recordCall(name("setMultipleTouchEnabled"), Boolean.toString(enabled));
        multipleTouch = enabled;
        try {
            nativeSetViewMultipleTouch(enabled);
        } catch (UnsatisfiedLinkError e) {
            Device.log("device", "no native view for setMultipleTouchEnabled: " + e.getMessage());
        }
    }

    /** The device's state at start-up again (tests). */
    public void restoreDefaults() {
        multipleTouch = true;
    }

    public boolean isMultipleTouchEnabled() {
        Device.recordCall(name("isMultipleTouchEnabled"));
        return multipleTouch;
    }

    public String getAppVersionString() {
        Device.recordCall(name("getAppVersionString"));
        return Device.methodAnswer(name("getAppVersionString"), "1.0.0");
    }
}
