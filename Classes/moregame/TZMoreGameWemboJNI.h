#pragma once

#include "bridge/JavaObjectBridge.h"

#include <functional>
#include <mutex>

// The object bridge over the Java more-games object (com.tomzel.libwembo.moregame.TZMoreGame): the icon, the
// list of more games and the offer wall, whose reward comes back on a Java thread.
class TZMoreGameWemboJNI {
public:
    static TZMoreGameWemboJNI* getInstance();

    bool init(JNIEnv* env, jobject object);

    void showMoreGameIcon(int x, int y, int width, int height);
    bool hasMoreGameIcon();
    void hideMoreGameIcon();
    void showMoreGame();
    bool hasMoreGame();
    // Stores the reward callback (also an empty one), then opens the wall.
    void showIntegralWall(std::function<void(int)> callback);
    bool hasIntegralWall();
    // On the Java part's thread: calls the stored callback with the reward.
    void onIntegralWallReward(int reward);

private:
    TZMoreGameWemboJNI() = default;
    // False (logged) when the method was never found.
    bool found(size_t method, const char* failure) const;

    JavaObjectBridge _java;
    std::mutex _callbackMutex;
    std::function<void(int)> _rewardCallback;
};
