#pragma once

#include "bridge/JavaObjectBridge.h"

#include <functional>
#include <mutex>
#include <string>

// The object bridge over the Java social-network object
// (com.common.android.social_network.SocialNetworkCenter). It keeps the sharing result callback that
// XNSocialNetwork offers the game (the facade includes this bridge, not the other way round).
class XNSocialNetworkJNI {
public:
    using ResultCallback = std::function<void(int)>;

    static XNSocialNetworkJNI* getInstance();

    bool init(JNIEnv* env, jobject object);
    void shareWithImage(const std::string& path);
    // The Java part's sharing result, on its thread: handed to the result callback.
    void onNetworkResult(int result);

    ResultCallback getResultCallback() const;
    // An empty function clears the callback.
    void setResultCallback(ResultCallback callback);

private:
    XNSocialNetworkJNI() = default;
    JavaObjectBridge _java;
    mutable std::mutex _mutex;
    ResultCallback _result;
};
