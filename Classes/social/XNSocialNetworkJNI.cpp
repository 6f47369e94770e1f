/*
 * Connects C++ and the Java social-network object both ways. nativeInit comes first, handing over
 * the object; shares then go out through _java, and results return through nativeNetworkResult to
 * the stored callback.
 */
#include "social/XNSocialNetworkJNI.h"

XNSocialNetworkJNI* XNSocialNetworkJNI::getInstance() {
    static XNSocialNetworkJNI* instance = new XNSocialNetworkJNI();
    return instance;
}

bool XNSocialNetworkJNI::init(JNIEnv* env, jobject object) {
    return _java.init(
        env, object, {"initial JNI SocialNetwork class Failed!", "Cache JNI jobject Java Failed!", true},
        {{"shareWithImage", "(Ljava/lang/String;)V", "JNI get Java method shareWithImage(String) Failed!"}});
}

void XNSocialNetworkJNI::shareWithImage(const std::string& path) {
    // 0 is the position of shareWithImage in the method table given to init, so the two must be
    // changed together.
    _java.callVoid(0, path);
}

XNSocialNetworkJNI::ResultCallback XNSocialNetworkJNI::getResultCallback() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _result;
}

void XNSocialNetworkJNI::setResultCallback(ResultCallback callback) {
    std::lock_guard<std::mutex> lock(_mutex);
    _result = std::move(callback);
}

void XNSocialNetworkJNI::onNetworkResult(int result) {
    jniTrace("XNSocialNetworkJNI::onNetworkResult");
    // The callback is copied under the lock and run after its release, so it may call
    // setResultCallback itself without deadlocking on the non-recursive mutex.
    ResultCallback callback = getResultCallback();
    if (!callback) return;
    callback(result);
    jniTrace("XNSocialNetworkJNI::onNetworkResult");
}

extern "C" {

// In JNI function names "_1" stands for an underscore in the Java name, here the one in
// social_network.
JNIEXPORT void JNICALL Java_com_common_android_social_1network_SocialNetworkCenter_nativeInit(JNIEnv* env,
                                                                                              jobject thiz) {
    XNSocialNetworkJNI::getInstance()->init(env, thiz);
}

JNIEXPORT void JNICALL Java_com_common_android_social_1network_SocialNetworkCenter_nativeNetworkResult(
    JNIEnv*, jobject, jint result) {
    XNSocialNetworkJNI::getInstance()->onNetworkResult(result);
}

} // extern "C"
