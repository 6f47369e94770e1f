package rz.app;

import rz.device.Device;
import rz.device.Services;

/** The app's entry as the host starts it: loads the game library the way a phone does. */
public final class AppActivity {
    private AppActivity() {}

    private static volatile boolean libraryLoaded = false;

    // A slow device, for tests: onCreate first waits this long (property rink.startDelayMs).
    private static final long startDelayMs = Long.getLong("rink.startDelayMs", 0L);

    /**
     * Loads `library` from java.library.path (System.loadLibrary, so the native methods of every class resolve
     * to its exports), notes the writable directory and hands the service objects over to the library (their
     * nativeInit). False, logged, when the library cannot be loaded.
     */
    public static boolean onCreate(String library, String writableDir) {
        if (startDelayMs > 0) {
            try {
                Thread.sleep(startDelayMs);
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
            }
        }
        Device.setWritableDir(writableDir);
        try {
            System.loadLibrary(library);
            libraryLoaded = true;
            Services.handOverAll();
        } catch (UnsatisfiedLinkError | SecurityException e) {
            Device.log("AppActivity", "cannot load lib" + library + ".so: " + e.getMessage());
            libraryLoaded = false;
        }
        return libraryLoaded;
    }

    public static boolean isLibraryLoaded() {
        return libraryLoaded;
    }
}
