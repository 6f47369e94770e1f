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

    private static Device.Call call(int index) {
        List<Device.Call> all = Device.calls();
        return index >= 0 && index < all.size() ? all.get(index) : null;
    }
}
