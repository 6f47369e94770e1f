package com.common.android.social_network;

import java.io.File;

import rz.device.Device;

/** Sharing a saved picture: the device shares it and reports the result (1 shared, 0 not) from its thread. */
public class SocialNetworkCenter {
    private static SocialNetworkCenter instance;

    public static synchronized SocialNetworkCenter getInstance() {
        if (instance == null) instance = new SocialNetworkCenter();
        return instance;
    }

    public native void nativeInit();

    public native void nativeNetworkResult(int result);

    public void shareWithImage(String path) {
        Device.recordCall("SocialNetworkCenter.shareWithImage", path);
        int result = path != null && new File(path).isFile() ? 1 : 0;
        int answer = Device.methodAnswer("SocialNetworkCenter.result", result);
        String file = path == null ? "" : new File(path).getName();
        Device.showCard(Device.inDeviceLanguage("Share", "分享"),
                        Device.inDeviceLanguage("Share the picture " + file + " with...", "分享图片 " + file + " 到……"),
                        true, 300);
        Device.later(300, "share result", () -> nativeNetworkResult(answer));
    }
}
