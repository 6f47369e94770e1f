package com.tomzel.libwembo.moregame;

import rz.device.Device;

/** The partner's more-games service: an icon, a list of games and an offer wall that pays a reward. */
public class TZMoreGame {
    private static TZMoreGame instance;

    public static synchronized TZMoreGame getInstance() {
        if (instance == null) instance = new TZMoreGame();
        return instance;
    }

    private volatile boolean iconShown = false;

    public native void nativeInit();

    public native void integralWallReward(int reward);

    public void showMoreGameIcon(int width, int height, int x, int y) {
        Device.recordCall("TZMoreGame.showMoreGameIcon", Integer.toString(width), Integer.toString(height),
                Integer.toString(x), Integer.toString(y));
        iconShown = true;
    }

    public boolean hasMoreGameIcon() {
        Device.recordCall("TZMoreGame.hasMoreGameIcon");
        return iconShown;
    }

    public void hideMoreGameIcon() {
        Device.recordCall("TZMoreGame.hideMoreGameIcon");
        iconShown = false;
    }

    public void showMoreGame() {
        Device.recordCall("TZMoreGame.showMoreGame");
        Device.showMoreGamesCard(1500);
    }

    public boolean hasMoreGame() {
        Device.recordCall("TZMoreGame.hasMoreGame");
        return Device.methodAnswer("TZMoreGame.hasMoreGame", true);
    }

    /** The offer wall: the player completes an offer and the reward comes back from the answer thread. */
    public void showIntegralWall() {
        Device.recordCall("TZMoreGame.showIntegralWall");
        int reward = Device.methodAnswer("TZMoreGame.reward", 25);
        Device.later(500, "offer-wall reward", () -> integralWallReward(reward));
    }

    public boolean hasIntegralWall() {
        Device.recordCall("TZMoreGame.hasIntegralWall");
        return Device.methodAnswer("TZMoreGame.hasIntegralWall", true);
    }
}
