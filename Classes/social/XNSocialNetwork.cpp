/*
 * Shares an image in two steps: it is saved to the album, then the stored path is passed to the
 * Java bridge. The result callback lives in XNSocialNetworkJNI, so the getter and setter forward
 * there and no second copy can fall out of step.
 */
#include "social/XNSocialNetwork.h"

#include "AppFramework/TomzelLibrary/systemfunction/android/XNSystemFunction.h"
#include "social/XNSocialNetworkJNI.h"

#include "engine/platform/UserDefault.h"

XNSocialNetwork* XNSocialNetwork::m_pInstance = nullptr;

XNSocialNetwork* XNSocialNetwork::getInstance() {
    // Made once, safely from whichever thread comes first (the Java part's result may be the first use).
    static XNSocialNetwork* instance = (m_pInstance = new XNSocialNetwork());
    return instance;
}

XNSocialNetwork::ResultCallback XNSocialNetwork::getOnSocialNeworkResult() const {
    return XNSocialNetworkJNI::getInstance()->getResultCallback();
}

void XNSocialNetwork::setOnSocialNeworkResult(ResultCallback callback) {
    XNSocialNetworkJNI::getInstance()->setResultCallback(std::move(callback));
}

void XNSocialNetwork::shareWithImage(engine::Image* image) {
    XNSystemFunction system;
    system.saveToAlbum(
        image,
        [](bool saved) {
            // A failed save or an empty "ShareAndroid" value ends the share here, with no call to
            // Java.
            if (!saved) return;
            std::string path = engine::UserDefault::getInstance()->getStringForKey("ShareAndroid", "");
            if (!path.empty()) XNSocialNetworkJNI::getInstance()->shareWithImage(path);
        },
        "share");
}
