/*
 * Passes more-games calls from C++ to a Java object and brings the offer-wall reward back.
 * nativeInit comes first: it hands the Java object to init(), which looks up the methods by name
 * and signature. Each call then checks that its method was found; if not, it logs, does nothing
 * and answers false where an answer is due. The reward callback is shared between threads, so a
 * mutex guards it.
 */
#include "moregame/TZMoreGameWemboJNI.h"

namespace {
// The values index the method table passed to _java.init(), so both lists must keep the same
// order: kHasMoreGame is 4 and hasMoreGame is the fifth entry.
enum Method : size_t {
    kShowMoreGameIcon,
    kHasMoreGameIcon,
    kHideMoreGameIcon,
    kShowMoreGame,
    kHasMoreGame,
    kShowIntegralWall,
    kHasIntegralWall,
};
} // namespace

TZMoreGameWemboJNI* TZMoreGameWemboJNI::getInstance() {
    static TZMoreGameWemboJNI* instance = new TZMoreGameWemboJNI();
    return instance;
}

bool TZMoreGameWemboJNI::init(JNIEnv* env, jobject object) {
    // Stores the VM as well, so this bridge works when its hand-over comes first.
    return _java.init(
        env, object,
        {"get TZMoreGameWemboJNI class Failed!", "Cache TZMoreGameWemboJNI jobject Failed!", false},
        {
            {"showMoreGameIcon", "(IIII)V",
             "JNI get Java method showMoreGameIcon(int width, int height, int x, int y) Failed!"},
            {"hasMoreGameIcon", "()Z", "JNI get Java method _hasMoreGameIcon() Failed!"},
            {"hideMoreGameIcon", "()V", "JNI get Java method _hideMoreGameIcon() Failed!"},
            {"showMoreGame", "()V", "JNI get Java method showMoreGame() Failed!"},
            {"hasMoreGame", "()Z", "JNI get Java method _hasMoreGame() Failed!"},
            {"showIntegralWall", "()V", "JNI get Java method _showIntegralWall() Failed!"},
            {"hasIntegralWall", "()Z", "JNI get Java method _hasIntegralWall() Failed!"},
        });
}

bool TZMoreGameWemboJNI::found(size_t method, const char* failure) const {
    if (_java.hasMethod(method)) return true;
    jniLog("%s", failure);
    return false;
}

// Java takes the size before the position: a call with x 10, y 20, width 60 and height 60 is sent
// as 60, 60, 10, 20.
void TZMoreGameWemboJNI::showMoreGameIcon(int x, int y, int width, int height) {
    if (found(kShowMoreGameIcon, "JNI call showMoreGameIcon(int width, int height, int x , int y) Failed!"))
        _java.callVoid(kShowMoreGameIcon, width, height, x, y);
}

bool TZMoreGameWemboJNI::hasMoreGameIcon() {
    return found(kHasMoreGameIcon, "JNI call hasMoreGameIcon() Failed!") &&
           _java.callBoolean(kHasMoreGameIcon);
}

void TZMoreGameWemboJNI::hideMoreGameIcon() {
    if (found(kHideMoreGameIcon, "JNI call hideMoreGameIcon() Failed!")) _java.callVoid(kHideMoreGameIcon);
}

void TZMoreGameWemboJNI::showMoreGame() {
    if (!found(kShowMoreGame, "JNI call showMoreGame() Failed!")) return;
    jniTrace("JNI call showMoreGame() ---->!");
    _java.callVoid(kShowMoreGame);
}

bool TZMoreGameWemboJNI::hasMoreGame() {
    return found(kHasMoreGame, "JNI call hasMoreGame() Failed!") && _java.callBoolean(kHasMoreGame);
}

void TZMoreGameWemboJNI::showIntegralWall(std::function<void(int)> callback) {
    // When the method is missing, the callback stored earlier stays in place.
    if (!found(kShowIntegralWall, "JNI call showIntegralWall() Failed!")) return;
    {
        // The lock ends before the Java call, so a reward reported during that call can take the
        // mutex without a deadlock.
        std::lock_guard<std::mutex> lock(_callbackMutex);
        _rewardCallback = std::move(callback);
    }
    _java.callVoid(kShowIntegralWall);
}

bool TZMoreGameWemboJNI::hasIntegralWall() {
    return found(kHasIntegralWall, "JNI call hasIntegralWall() Failed!") &&
           _java.callBoolean(kHasIntegralWall);
}

void TZMoreGameWemboJNI::onIntegralWallReward(int reward) {
    jniTrace("JNI onIntegralWallReward");
    std::function<void(int)> callback;
    {
        std::lock_guard<std::mutex> lock(_callbackMutex);
        // A copy is called after the lock is released, so the callback may itself open the wall
        // again. The stored one is kept, so a later reward reaches it too.
        callback = _rewardCallback;
    }
    if (!callback) return;
    jniTrace("JNI onIntegralWallReward in");
    callback(reward);
}

extern "C" {

// JNI finds this function by its name, which spells out the Java package, class and method;
// renaming one side alone breaks the link.
JNIEXPORT void JNICALL Java_com_tomzel_libwembo_moregame_TZMoreGame_nativeInit(JNIEnv* env, jobject thiz) {
    TZMoreGameWemboJNI::getInstance()->init(env, thiz);
}

JNIEXPORT void JNICALL Java_com_tomzel_libwembo_moregame_TZMoreGame_integralWallReward(JNIEnv*, jobject,
                                                                                       jint reward) {
    TZMoreGameWemboJNI::getInstance()->onIntegralWallReward(reward);
}

} // extern "C"
