package rz.utils;

import java.util.List;
import java.util.Map;

import rz.device.Device;

/**
 * The utility class the game reaches with numbered actions. It answers the way a phone does: queries at once,
 * everything else later, from the device's answer thread, through the native `cppcallback`.
 */
public final class RZUtils {
    private RZUtils() {}

    // Implemented by the game library (or registered by a test).
    public static native void cppcallback(int code, String text, int action);

    public static native String javaActionRetString(int query);

    // Answer numbers the device sends.
    static final int VIDEO_STARTED = 54, VIDEO_REWARD = 53, VIDEO_CLOSED = 55;
    static final int INTERSTITIAL_STARTED = 119, INTERSTITIAL_CLOSED = 120, INTERSTITIAL_FAILED = 121;
    static final int LEAVE_APP = 16;

    // What the device answers to queries when no test said otherwise.
    private static final Map<Integer, String> DEVICE_TEXT = Map.ofEntries(
            Map.entry(32, "0"),         // back key not taken by the device
            Map.entry(33, "phone"),     // device type
            Map.entry(52, "1"),         // reward video ready
            Map.entry(64, "Y"),         // network up
            Map.entry(79, "1"),         // more games enabled
            Map.entry(102, "{640,100}"), // banner size in screen pixels
            Map.entry(104, "Y"),        // Wi-Fi up
            Map.entry(106, "Linux " + System.getProperty("os.version", "")),
            Map.entry(118, "1"),        // interstitial ready
            Map.entry(136, "Y"));       // native version accepted

    private static volatile boolean bannerVisible = false;

    /** An action with no result. */
    public static void cpp_actionvoid(int action, String text) {
        Device.record("cpp_actionvoid", action, 0, text);
        if (sendScripted(action)) return;
        switch (action) {
        case 1:
            Device.showCard(Device.inDeviceLanguage("Web page", "网页"), text, true, 1500);
            break;
        case 25:
        case 7000:
            Device.showMoreGamesCard(1500);
            break;
        case 12:
            bannerVisible = true;
            break;
        case 13:
        case 35:
            bannerVisible = false;
            break;
        case 51: // reward video: starts, rewards, closes
            if ("1".equals(query(52))) {
                answer(0, "", VIDEO_STARTED, 300);
                answer(1, "", VIDEO_REWARD, 1800);
                answer(0, "", VIDEO_CLOSED, 2000);
            }
            break;
        case 31:
        case 135: // interstitial: shows and closes, or fails
            // It covers the game 1.2 s after the request, once a scene change's 1.0 s fade into the loading
            // page is over (the game's frames stop under it, so a fade cut in two would go on after it), and
            // closes 1.5 s later, while the loading page still waits.
            if ("1".equals(query(118))) {
                answer(0, "", INTERSTITIAL_STARTED, 1200);
                answer(0, "", INTERSTITIAL_CLOSED, 2700);
            } else {
                answer(0, "", INTERSTITIAL_FAILED, 300);
            }
            break;
        case LEAVE_APP: // the back key on the title screen: the player leaves
            Device.showCard(Device.inDeviceLanguage("Goodbye", "再见"),
                            Device.inDeviceLanguage("Leaving the game", "正在离开游戏"), true, 200);
            answer(0, "", LEAVE_APP, 200);
            break;
        default:
            break;
        }
    }

    /** An action answered later through the native callback slot: dialogs. */
    public static void cpp_actionvoid_callback(int action, int value, String text) {
        Device.record("cpp_actionvoid_callback", action, value, text);
        if (sendScripted(action)) return;
        // The player presses the first button after a moment.
        Device.showCard(Device.inDeviceLanguage("Message", "消息"), text, true, 500);
        answer(action == 7 ? 0 : 1, "", action, 500);
    }

    /** An action with a text result. */
    public static String cpp_action_retstring(int action, String text) {
        Device.record("cpp_action_retstring", action, 0, text);
        sendScripted(action);
        return query(action);
    }

    private static String query(int action) {
        String own;
        if (action == 36 || action == 57) own = bannerVisible ? "Y" : "N";
        else if (action == 40) own = System.getProperty("java.io.tmpdir", "/tmp") + "/";
        else own = DEVICE_TEXT.getOrDefault(action, "");
        return Device.textAnswer(action, own);
    }

    private static boolean sendScripted(int action) {
        List<Device.Answer> script = Device.scriptFor(action);
        if (script == null) return false;
        for (Device.Answer a : script) answer(a.code, a.text, a.action, a.delayMs);
        return true;
    }

    private static void answer(int code, String text, int action, int delayMs) {
        Device.later(delayMs, "answer " + action, () -> cppcallback(code, text, action));
    }
}
