#include "social/XNSocialNetworkJNI.h"

#include "social/XNSocialNetwork.h"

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
    _java.callVoid(0, path);
}

void XNSocialNetworkJNI::onNetworkResult(int result) {
    jniTrace("XNSocialNetworkJNI::onNetworkResult");
    XNSocialNetwork::ResultCallback callback = XNSocialNetwork::getInstance()->getOnSocialNeworkResult();
    if (!callback) return;
    callback(result);
    jniTrace("XNSocialNetworkJNI::onNetworkResult");
}

extern "C" {

JNIEXPORT void JNICALL Java_com_common_android_social_1network_SocialNetworkCenter_nativeInit(JNIEnv* env,
                                                                                              jobject thiz) {
    XNSocialNetworkJNI::getInstance()->init(env, thiz);
}

JNIEXPORT void JNICALL Java_com_common_android_social_1network_SocialNetworkCenter_nativeNetworkResult(
    JNIEnv*, jobject, jint result) {
    XNSocialNetworkJNI::getInstance()->onNetworkResult(result);
}

} // extern "C"
