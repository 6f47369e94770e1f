package rz.device;

import java.util.LinkedHashMap;
import java.util.Map;

import com.common.android.social_network.SocialNetworkCenter;
import com.common.android.systemfunction.XNSystemFunction;
import com.tomzel.library.analyticssdk.XNAnalytics;
import com.tomzel.libwembo.moregame.TZMoreGame;

/**
 * The app's service objects and their hand-over to the game library: each one calls its nativeInit, as the
 * activity does on a phone once the library is loaded. The system functions go first, the more-games object
 * last. A hand-over can be held back by name ("XNSystemFunction", "XNAnalytics", "SocialNetworkCenter",
 * "TZAdsManager", "ulko.TZAdsManager", "TZMoreGame", or "all"), by a test or the property
 * rink.withholdNativeInit.
 */
public final class Services {
    private Services() {}

    private static Map<String, Runnable> handOvers() {
        Map<String, Runnable> all = new LinkedHashMap<>();
        for (String name : NAMES)
            all.put(name, new HandOver(name));
        return all;
    }

    private static final String[] NAMES = {"XNSystemFunction", "XNAnalytics", "SocialNetworkCenter", "TZAdsManager",
                                           "ulko.TZAdsManager", "TZMoreGame"};

    // One service's nativeInit (a class rather than lambdas: a JVM's first lambdas cost milliseconds at start).
    private static final class HandOver implements Runnable {
        private final String name;

        HandOver(String name) {
            this.name = name;
        }

        @Override
        public void run() {
            switch (name) {
            case "XNSystemFunction":
                XNSystemFunction.getInstance().nativeInit();
                break;
            case "XNAnalytics":
                XNAnalytics.getInstance().nativeInit();
                break;
            case "SocialNetworkCenter":
                SocialNetworkCenter.getInstance().nativeInit();
                break;
            case "TZAdsManager":
                com.tomzel.libwembo.ads.TZAdsManager.getInstance().navtiveInit();
                break;
            case "ulko.TZAdsManager":
                com.tomzel.library.ulko.ads.TZAdsManager.getInstance().navtiveInit();
                break;
            default:
                TZMoreGame.getInstance().nativeInit();
                break;
            }
        }
    }

    /** Hands every service object over that is not held back. */
    public static void handOverAll() {
        for (String name : handOvers().keySet())
            if (!Device.isWithheld(name)) handOver(name);
    }

    /** Hands one service object over on the calling thread; false when there is no such service or no native side. */
    public static boolean handOver(String name) {
        Runnable r = handOvers().get(name);
        if (r == null) {
            Device.log("services", "no service " + name);
            return false;
        }
        try {
            r.run();
            return true;
        } catch (UnsatisfiedLinkError e) {
            Device.log("services", "no native side for " + name + ": " + e.getMessage());
            return false;
        }
    }

    /** The ads-manager callbacks of "TZAdsManager" or "ulko.TZAdsManager". */
    static AdsCallbacks ads(String name) {
        if ("TZAdsManager".equals(name)) return com.tomzel.libwembo.ads.TZAdsManager.getInstance();
        if ("ulko.TZAdsManager".equals(name)) return com.tomzel.library.ulko.ads.TZAdsManager.getInstance();
        return null;
    }
}
