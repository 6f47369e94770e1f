#pragma once

#include "bridge/JavaObjectBridge.h"

#include <string>

// The object bridge over the Java social-network object
// (com.common.android.social_network.SocialNetworkCenter).
class XNSocialNetworkJNI {
public:
    static XNSocialNetworkJNI* getInstance();

    bool init(JNIEnv* env, jobject object);
    void shareWithImage(const std::string& path);
    // The Java part's sharing result, on its thread: handed to XNSocialNetwork's result callback.
    void onNetworkResult(int result);

private:
    XNSocialNetworkJNI() = default;
    JavaObjectBridge _java;
};
