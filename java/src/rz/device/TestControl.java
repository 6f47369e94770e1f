package rz.device;

import java.util.List;

/**
 * What tests use to steer the stand-in: scripted results and answers, failures, and the calls received.
 * Every method is static and safe from any thread.
 */
public final class TestControl {
    private TestControl() {}

    /** Forgets calls, scripts, results and failures, and puts the delays back to normal. */
    public static void reset() {
        Device.reset();
        com.common.android.systemfunction.XNSystemFunction.getInstance().restoreDefaults();
    }

    /** Forgets the calls received so far; scripts, answers and failures stay. */
    public static void clearCalls() {
        Device.clearCalls();
    }

    /** Multiplies every answer delay (0: answers come as soon as the answer thread gets to them). */
    public static void setDelayScale(double scale) {
        Device.setDelayScale(scale);
    }

    /** The text `cpp_action_retstring` gives for `action` from now on; null restores the device's own. */
    public static void setTextAnswer(int action, String text) {
        Device.setTextAnswer(action, text);
    }

    /**
     * When `onAction` arrives, deliver (code, text, answerAction) after `delayMs` instead of the device's own
     * answers. Several scripts for one action are delivered in the order they were added.
     */
    public static void script(int onAction, int code, String text, int answerAction, int delayMs) {
        Device.addScript(onAction, new Device.Answer(code, text, answerAction, delayMs));
    }

    public static void clearScript(int onAction) {
        Device.clearScript(onAction);
    }

    /** Delivers one answer from the answer thread after `delayMs`, as if the device sent it on its own. */
    public static void deliver(int code, String text, int action, int delayMs) {
        Device.later(delayMs, "answer " + action, () -> rz.utils.RZUtils.cppcallback(code, text, action));
    }

    /** The next call carrying `action` throws an IllegalStateException with `message`. */
    public static void failNext(int action, String message) {
        Device.failNext(action, message);
    }

    public static int callCount() {
        return Device.calls().size();
    }

    public static String callMethod(int index) {
        Device.Call c = call(index);
        return c == null ? "" : c.method;
    }

    public static int callAction(int index) {
        Device.Call c = call(index);
        return c == null ? -1 : c.action;
    }

    public static int callValue(int index) {
        Device.Call c = call(index);
        return c == null ? 0 : c.value;
    }

    public static String callText(int index) {
        Device.Call c = call(index);
        return c == null ? "" : c.text;
    }

    /** Every call so far, one a line: method, action, value and the quoted text. */
    public static String callLog() {
        StringBuilder sb = new StringBuilder();
        for (Device.Call c : Device.calls()) sb.append(c).append('\n');
        return sb.toString();
    }

    /** Answers delivered (or dropped for want of a native side) so far. */
    public static int deliveredCount() {
        return Device.deliveredCount();
    }

    /** Waits until every posted answer has been delivered; false when `timeoutMs` passed first. */
    public static boolean awaitIdle(int timeoutMs) {
        try {
            return Device.awaitIdle(timeoutMs);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            return false;
        }
    }

    // ---- the service objects ----

    /** The next call of a service method ("Class.method", as recorded) throws an IllegalStateException. */
    public static void failNextMethod(String method, String message) {
        Device.failNextMethod(method, message);
    }

    /**
     * What a service method answers from now on, as text ("true", "0", a path...); null restores the device's
     * own. Also "SocialNetworkCenter.result" (the sharing result), "TZMoreGame.reward" (the offer-wall reward)
     * and "XNSystemFunction.ratingDelayMs".
     */
    public static void setMethodAnswer(String method, String answer) {
        Device.setMethodAnswer(method, answer);
    }

    /** A text-answering service method ("Class.method") answers null from now on (until reset). */
    public static void setMethodAnswerNull(String method) {
        Device.setMethodAnswerNull(method);
    }

    /**
     * The next call of `method` ("Class.method") hands `service` over on another Java thread and waits for it
     * (up to 3 s) before it answers; the call log then holds "Device.handOverWait" with the service and "done"
     * or "timed out".
     */
    public static void waitForHandOverIn(String method, String service) {
        Device.waitForHandOverIn(method, service);
    }

    /** Holds back (or lets through) the hand-over of a service at start-up; see Services. */
    public static void withholdNativeInit(String service, boolean hold) {
        Device.setWithheld(service, hold);
    }

    /** Hands a service object over (its nativeInit) from the answer thread after `delayMs`. */
    public static void handOver(String service, int delayMs) {
        Device.later(delayMs, "hand-over " + service, () -> Services.handOver(service));
    }

    /** The Java system-function object goes away (nativeDestroy) from the answer thread after `delayMs`. */
    public static void destroySystemFunction(int delayMs) {
        Device.later(delayMs, "system functions destroyed",
                () -> com.common.android.systemfunction.XNSystemFunction.getInstance().nativeDestroy());
    }

    /** A rating result (nativeOnRatingResult) from the answer thread after `delayMs`. */
    public static void ratingResult(int delayMs) {
        Device.later(delayMs, "rating result",
                () -> com.common.android.systemfunction.XNSystemFunction.getInstance().nativeOnRatingResult());
    }

    /** A sharing result (nativeNetworkResult) from the answer thread after `delayMs`. */
    public static void shareResult(int result, int delayMs) {
        Device.later(delayMs, "share result",
                () -> com.common.android.social_network.SocialNetworkCenter.getInstance().nativeNetworkResult(result));
    }

    /** An offer-wall reward (integralWallReward) from the answer thread after `delayMs`. */
    public static void integralWallReward(int reward, int delayMs) {
        Device.later(delayMs, "offer-wall reward",
                () -> com.tomzel.libwembo.moregame.TZMoreGame.getInstance().integralWallReward(reward));
    }

    /**
     * A callback of an ads manager ("TZAdsManager" or "ulko.TZAdsManager") from the answer thread: event is
     * "loaded", "clicked", "failed", "expanded", "collapsed", "rewarded" or "exit".
     */
    public static void adsEvent(String manager, String event, int type, String text, int result, boolean flag,
            int delayMs) {
        AdsCallbacks ads = Services.ads(manager);
        if (ads == null) return;
        Device.later(delayMs, "ads " + event, () -> {
            switch (event) {
            case "loaded": ads.loaded(type); break;
            case "clicked": ads.clicked(type); break;
            case "failed": ads.failed(type, text); break;
            case "expanded": ads.expanded(type); break;
            case "collapsed": ads.collapsed(type); break;
            case "rewarded": ads.rewarded(text, result, flag); break;
            case "exit": ads.exit(flag); break;
            default: Device.log("TestControl", "no ads event " + event); break;
            }
        });
    }

    /** The folder listAssetFiles counts in. */
    public static void setAssetRoot(String root) {
        Device.setAssetRoot(root);
    }

    /** Calls of `method` so far. */
    public static int countCalls(String method) {
        int n = 0;
        for (Device.Call c : Device.calls())
            if (c.method.equals(method)) ++n;
        return n;
    }

    /** The index of the first call of `method` at or after `from`, or -1. */
    public static int indexOfCall(String method, int from) {
        List<Device.Call> all = Device.calls();
        for (int i = Math.max(0, from); i < all.size(); ++i)
            if (all.get(i).method.equals(method)) return i;
        return -1;
    }

    /** Argument `arg` of call `index`, or "" when there is none. */
    public static String callArg(int index, int arg) {
        Device.Call c = call(index);
        return c == null || arg < 0 || arg >= c.args.size() ? "" : c.args.get(arg);
    }

    private static Device.Call call(int index) {
        List<Device.Call> all = Device.calls();
        return index >= 0 && index < all.size() ? all.get(index) : null;
    }
}
