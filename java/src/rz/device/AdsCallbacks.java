package rz.device;

/** The native callbacks of an ads-manager class, as the shared ads behaviour calls them. */
public interface AdsCallbacks {
    void loaded(int type);

    void clicked(int type);

    void failed(int type, String message);

    void expanded(int type);

    void collapsed(int type);

    void rewarded(String key, int result, boolean skipped);

    /** Only the first ads-manager class has an exit callback; the other ignores it. */
    void exit(boolean value);
}
