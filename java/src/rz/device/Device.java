package rz.device;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.Comparator;
import java.util.HashMap;
import java.util.HashSet;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.PriorityQueue;
import java.util.Set;
import java.util.concurrent.ExecutionException;
import java.util.concurrent.ScheduledThreadPoolExecutor;
import java.util.concurrent.ThreadFactory;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.TimeoutException;

/**
 * What the stand-in classes share: the thread on which the "device" answers, the record of calls it received,
 * scripted answers and failures set by tests, and the device's folders.
 *
 * Answers run on one daemon thread ("rz-answers") in the order of their due time, like callbacks posted to a
 * phone's main looper; equal due times keep the order in which they were posted. Delays count real time,
 * or, once the host asked for it (useHostFrames, headless runs), the host's frames: a delay of d ms is due
 * ceil(d * fps / 1000) frames after the frame in which it was posted, and hostFrame(n) delivers what is due
 * by frame n before the host runs it, so a run plays the same way every time.
 */
public final class Device {
    private Device() {}

    /**
     * One received call: the Java method, its action number (-1 for the service objects' methods), its int
     * argument (0 when none), its text (the arguments joined by "|" for the service objects) and its arguments.
     */
    public static final class Call {
        public final String method;
        public final int action;
        public final int value;
        public final String text;
        public final List<String> args;

        Call(String method, int action, int value, String text) {
            this.method = method;
            this.action = action;
            this.value = value;
            this.text = text == null ? "" : text;
            this.args = Collections.singletonList(this.text);
        }

        Call(String method, String[] args) {
            this.method = method;
            this.action = -1;
            this.value = 0;
            List<String> list = new ArrayList<>();
            for (String a : args) list.add(a == null ? "" : a);
            this.args = Collections.unmodifiableList(list);
            this.text = String.join("|", this.args);
        }

        @Override
        public String toString() {
            return method + " " + action + " " + value + " \"" + text + "\"";
        }
    }

    /** An answer scripted for an action: code, text, answer action and delay before it is delivered. */
    public static final class Answer {
        public final int code;
        public final String text;
        public final int action;
        public final int delayMs;

        public Answer(int code, String text, int action, int delayMs) {
            this.code = code;
            this.text = text == null ? "" : text;
            this.action = action;
            this.delayMs = delayMs;
        }
    }

    // Nested classes rather than lambdas on the start-up path: a JVM's first lambda costs milliseconds.
    private static final ScheduledThreadPoolExecutor ANSWERS = new ScheduledThreadPoolExecutor(1, new ThreadFactory() {
        @Override
        public Thread newThread(Runnable r) {
            Thread t = new Thread(r, "rz-answers");
            t.setDaemon(true);
            return t;
        }
    });

    private static final Object LOCK = new Object();
    private static final List<Call> calls = new ArrayList<>();
    private static final Map<Integer, List<Answer>> scripts = new HashMap<>();
    private static final Map<Integer, String> textAnswers = new HashMap<>();
    private static final Map<Integer, String> failures = new HashMap<>();
    private static final Map<String, String> methodFailures = new HashMap<>();
    private static final Map<String, String> methodAnswers = new HashMap<>();
    private static final Map<String, String> handOverWaits = new HashMap<>();
    private static final Set<String> nullAnswers = new HashSet<>();
    private static final Set<String> withheld = new HashSet<>(Arrays.asList(
            System.getProperty("rink.withholdNativeInit", "").split(",")));
    private static String assetRoot = System.getProperty("rink.assetRoot", "");
    // -Drink.failEveryCall=true: every call of the game throws, as a broken device part would.
    private static final boolean failEveryCall = Boolean.getBoolean("rink.failEveryCall");
    private static int pending = 0;
    private static int delivered = 0;
    private static double delayScale = 1.0;
    private static String writableDir = System.getProperty("java.io.tmpdir") + "/";

    /** An answer waiting for a host frame. */
    private static final class Timed {
        final long frame;
        final long order;
        final Runnable task;

        Timed(long frame, long order, Runnable task) {
            this.frame = frame;
            this.order = order;
            this.task = task;
        }
    }

    private static final long HOST_FRAME_TIMEOUT_MS = 10_000;
    private static final PriorityQueue<Timed> byFrame = new PriorityQueue<>(new Comparator<Timed>() {
        @Override
        public int compare(Timed a, Timed b) {
            return a.frame != b.frame ? Long.compare(a.frame, b.frame) : Long.compare(a.order, b.order);
        }
    });
    private static int frameRate = 0; // 0: real time
    private static long frameNow = 0;
    private static long frameOrder = 0;

    public static void log(String tag, String message) {
        System.err.println("[java] " + tag + ": " + message);
    }

    /**
     * Records a call. When a test asked for this action to fail, throws the exception it named (once).
     */
    public static void record(String method, int action, int value, String text) {
        String failure;
        synchronized (LOCK) {
            calls.add(new Call(method, action, value, text));
            failure = failures.remove(action);
        }
        if (failEveryCall) failure = "the device fails every call (" + method + ")";
        if (failure != null) throw new IllegalStateException(failure);
    }

    /**
     * Records a call of a service object's method ("Class.method") with its arguments as text. When a test
     * asked for this method to fail, throws the exception it named (once).
     */
    public static void recordCall(String method, String... args) {
        String failure;
        String waitFor;
        synchronized (LOCK) {
            calls.add(new Call(method, args));
            failure = methodFailures.remove(method);
            waitFor = handOverWaits.remove(method);
        }
        if (waitFor != null) awaitHandOver(waitFor);
        if (failEveryCall) failure = "the device fails every call (" + method + ")";
        if (failure != null) throw new IllegalStateException(failure);
    }

    /**
     * Hands `service` over on a thread of its own and waits for it, as a method that waits on another Java
     * thread does; records "Device.handOverWait" with "done", or "timed out" after 3 s.
     */
    private static void awaitHandOver(String service) {
        Thread t = new Thread(() -> Services.handOver(service), "hand-over " + service);
        t.setDaemon(true);
        t.start();
        boolean done;
        try {
            t.join(3000);
            done = !t.isAlive();
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            done = false;
        }
        synchronized (LOCK) {
            calls.add(new Call("Device.handOverWait", new String[] {service, done ? "done" : "timed out"}));
        }
    }

    /** The answer a test set for a service method ("Class.method"), or `fallback`. */
    public static String methodAnswer(String method, String fallback) {
        synchronized (LOCK) {
            if (nullAnswers.contains(method)) return null;
            String s = methodAnswers.get(method);
            return s == null ? fallback : s;
        }
    }

    public static boolean methodAnswer(String method, boolean fallback) {
        String s = methodAnswer(method, (String) null);
        return s == null ? fallback : Boolean.parseBoolean(s) || "1".equals(s);
    }

    public static int methodAnswer(String method, int fallback) {
        String s = methodAnswer(method, (String) null);
        if (s == null) return fallback;
        try {
            return Integer.parseInt(s.trim());
        } catch (NumberFormatException e) {
            return fallback;
        }
    }

    /** Whether the hand-over (nativeInit) of a service class (its simple name) is held back. */
    public static boolean isWithheld(String service) {
        synchronized (LOCK) {
            return withheld.contains(service) || withheld.contains("all");
        }
    }

    /** The folder the packaged assets are read from ("" when unknown). */
    public static String getAssetRoot() {
        synchronized (LOCK) {
            return assetRoot;
        }
    }

    /** Runs `task` on the answer thread after `delayMs` (scaled by the test's delay scale). */
    public static void later(int delayMs, String what, Runnable task) {
        later(delayMs, what, task, true);
    }

    /**
     * As later(); an uncounted task is not an answer: tests waiting for the device to go idle do not wait
     * for it, and it is not counted as delivered.
     */
    private static void later(int delayMs, String what, Runnable task, boolean counted) {
        Runnable guarded = counted ? guarded(what, task) : task;
        long scaled;
        synchronized (LOCK) {
            if (counted) ++pending;
            scaled = Math.round(Math.max(0, delayMs) * delayScale);
            if (frameRate > 0) {
                long frames = (scaled * frameRate + 999) / 1000;
                byFrame.add(new Timed(frameNow + frames, frameOrder++, guarded));
                return;
            }
        }
        ANSWERS.schedule(guarded, scaled, TimeUnit.MILLISECONDS);
    }

    private static Runnable guarded(String what, Runnable task) {
        return () -> {
            try {
                task.run();
            } catch (UnsatisfiedLinkError e) {
                log("device", "no native side for " + what + " (" + e.getMessage() + "); answer dropped");
            } catch (Throwable e) {
                log("device", what + " failed: " + e);
            } finally {
                synchronized (LOCK) {
                    --pending;
                    ++delivered;
                    LOCK.notifyAll();
                }
            }
        };
    }

    /** Something the device shows over the game: a dialog, a toast, a page or a sheet. */
    private static final class Card {
        final String title;
        final String text;
        final boolean modal;

        Card(String title, String text, boolean modal) {
            this.title = title == null ? "" : title;
            this.text = text == null ? "" : text;
            this.modal = modal;
        }
    }

    private static final List<Card> cards = new ArrayList<>();

    /** A text of the device itself, in the device's language (the VM's locale): Chinese or English. */
    public static String inDeviceLanguage(String english, String chinese) {
        return "zh".equals(Locale.getDefault().getLanguage()) ? chinese : english;
    }

    /** The page listing the other games, held for a moment. */
    public static void showMoreGamesCard(int holdMs) {
        showCard(inDeviceLanguage("More games", "更多游戏"),
                 inDeviceLanguage("The list of our other games", "我们的其他游戏"), true, holdMs);
    }

    /**
     * Shows a card over the game for `holdMs` (a delay like any other: real time, or the host's frames): a
     * modal one (a dialog, a page, a sheet) takes the player's input while it is up, a toast does not. The
     * host draws the newest card still up.
     */
    public static void showCard(String title, String text, boolean modal, int holdMs) {
        Card card = new Card(title, text, modal);
        synchronized (LOCK) {
            cards.add(card);
        }
        log("card", title + (text == null || text.isEmpty() ? "" : ": " + text));
        later(holdMs, "card " + title, new Runnable() {
            @Override
            public void run() {
                synchronized (LOCK) {
                    cards.remove(card);
                }
            }
        }, false);
    }

    /**
     * The newest card still up as "modal|toast", "\n", its title, "\n", its text; "" when none is. Asked by the
     * host once a frame.
     */
    public static String shownCard() {
        synchronized (LOCK) {
            if (cards.isEmpty()) return "";
            Card c = cards.get(cards.size() - 1);
            return (c.modal ? "modal" : "toast") + "\n" + c.title + "\n" + c.text;
        }
    }

    /**
     * Delays count the host's frames, `fps` of them a second, from the host's next hostFrame call on;
     * 0 goes back to real time (answers waiting for frames are then delivered at once).
     */
    public static void useHostFrames(int fps) {
        List<Runnable> now = new ArrayList<>();
        synchronized (LOCK) {
            frameRate = Math.max(0, fps);
            if (frameRate == 0)
                while (!byFrame.isEmpty()) now.add(byFrame.poll().task);
        }
        for (Runnable r : now) ANSWERS.execute(r);
    }

    /**
     * The host is about to run frame `frame`: every answer due by then is delivered, one after the other on
     * the answer thread, before this returns (answers they post that are due by then too).
     */
    public static void hostFrame(int frame) {
        for (;;) {
            Timed next;
            synchronized (LOCK) {
                frameNow = Math.max(frameNow, frame);
                next = byFrame.peek();
                if (next == null || next.frame > frameNow) return;
                byFrame.poll();
            }
            try {
                ANSWERS.submit(next.task).get(HOST_FRAME_TIMEOUT_MS, TimeUnit.MILLISECONDS);
            } catch (TimeoutException e) {
                log("device", "an answer still runs after " + HOST_FRAME_TIMEOUT_MS + " ms; frame " + frame
                        + " goes on without it");
            } catch (ExecutionException e) {
                log("device", "answer failed: " + e.getCause());
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
                return;
            }
        }
    }

    /** The answers a test scripted for `action`, or null when the device answers as usual. */
    public static List<Answer> scriptFor(int action) {
        synchronized (LOCK) {
            List<Answer> list = scripts.get(action);
            return list == null ? null : new ArrayList<>(list);
        }
    }

    /** The text a test set as the result of `action`, or `fallback`. */
    public static String textAnswer(int action, String fallback) {
        synchronized (LOCK) {
            String s = textAnswers.get(action);
            return s == null ? fallback : s;
        }
    }

    public static String getWritableDir() {
        synchronized (LOCK) {
            return writableDir;
        }
    }

    public static void setWritableDir(String dir) {
        if (dir == null || dir.isEmpty()) return;
        synchronized (LOCK) {
            writableDir = dir.endsWith("/") ? dir : dir + "/";
        }
    }

    // ---- control, used through TestControl ----

    static void reset() {
        synchronized (LOCK) {
            calls.clear();
            scripts.clear();
            textAnswers.clear();
            failures.clear();
            methodFailures.clear();
            methodAnswers.clear();
            handOverWaits.clear();
            nullAnswers.clear();
            delayScale = 1.0;
            cards.clear();
        }
    }

    static void clearCalls() {
        synchronized (LOCK) {
            calls.clear();
        }
    }

    static void setDelayScale(double scale) {
        synchronized (LOCK) {
            delayScale = scale < 0 ? 0 : scale;
        }
    }

    static void setTextAnswer(int action, String text) {
        synchronized (LOCK) {
            if (text == null) textAnswers.remove(action);
            else textAnswers.put(action, text);
        }
    }

    static void addScript(int onAction, Answer answer) {
        synchronized (LOCK) {
            scripts.computeIfAbsent(onAction, k -> new ArrayList<>()).add(answer);
        }
    }

    static void clearScript(int onAction) {
        synchronized (LOCK) {
            scripts.remove(onAction);
        }
    }

    static void failNext(int action, String message) {
        synchronized (LOCK) {
            failures.put(action, message == null ? "failure" : message);
        }
    }

    static void failNextMethod(String method, String message) {
        synchronized (LOCK) {
            methodFailures.put(method, message == null ? "failure" : message);
        }
    }

    static void setMethodAnswerNull(String method) {
        synchronized (LOCK) {
            nullAnswers.add(method);
        }
    }

    static void waitForHandOverIn(String method, String service) {
        synchronized (LOCK) {
            handOverWaits.put(method, service);
        }
    }

    static void setMethodAnswer(String method, String answer) {
        synchronized (LOCK) {
            if (answer == null) methodAnswers.remove(method);
            else methodAnswers.put(method, answer);
        }
    }

    static void setWithheld(String service, boolean hold) {
        synchronized (LOCK) {
            if (hold) withheld.add(service);
            else withheld.remove(service);
        }
    }

    static void setAssetRoot(String root) {
        synchronized (LOCK) {
            assetRoot = root == null ? "" : root;
        }
    }

    static List<Call> calls() {
        synchronized (LOCK) {
            return new ArrayList<>(calls);
        }
    }

    static int deliveredCount() {
        synchronized (LOCK) {
            return delivered;
        }
    }

    static boolean awaitIdle(long timeoutMs) throws InterruptedException {
        long end = System.nanoTime() + timeoutMs * 1_000_000L;
        synchronized (LOCK) {
            while (pending > 0) {
                long left = (end - System.nanoTime()) / 1_000_000L;
                if (left <= 0) return false;
                LOCK.wait(left);
            }
            return true;
        }
    }
}
