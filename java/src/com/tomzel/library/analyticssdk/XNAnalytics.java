package com.tomzel.library.analyticssdk;

import java.util.HashMap;
import java.util.Map;
import java.util.TreeMap;

import rz.device.Device;

/** The analytics service: events are recorded (and would be sent on). */
public class XNAnalytics {
    private static XNAnalytics instance;

    public static synchronized XNAnalytics getInstance() {
        if (instance == null) instance = new XNAnalytics();
        return instance;
    }

    private volatile boolean debugMode = false;

    public native void nativeInit();

    public void sendEvent(String name, String value, String extra) {
        Device.recordCall("XNAnalytics.sendEvent", name, value, extra);
    }

    /** The map's pairs are recorded as one argument "k=v;k=v" in key order. */
    public void sendEvent(String name, String value, HashMap<String, String> map) {
        StringBuilder pairs = new StringBuilder();
        for (Map.Entry<String, String> e : new TreeMap<>(map).entrySet()) {
            if (pairs.length() > 0) pairs.append(';');
            pairs.append(e.getKey()).append('=').append(e.getValue());
        }
        Device.recordCall("XNAnalytics.sendEventMap", name, value, pairs.toString());
    }

    public void setDebugMode(boolean on) {
        Device.recordCall("XNAnalytics.setDebugMode", Boolean.toString(on));
        debugMode = on;
    }

    public void endSession() {
        Device.recordCall("XNAnalytics.endSession");
    }

    public boolean getDebugMode() {
        Device.recordCall("XNAnalytics.getDebugMode");
        return debugMode;
    }
}
