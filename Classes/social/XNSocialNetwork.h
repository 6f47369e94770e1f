#pragma once

#include <functional>

namespace engine {
class Image;
}

// Sharing the photo: the image is saved into the album folder "share" and, once written, its path goes to
// the Java social-network object. The result callback is called on the Java part's thread; it moves its own
// work to the engine thread.
class XNSocialNetwork {
public:
    using ResultCallback = std::function<void(int)>;

    static XNSocialNetwork* getInstance();
    virtual ~XNSocialNetwork() = default;

    virtual ResultCallback getOnSocialNeworkResult() const;
    // An empty function clears the callback (kept by the Java bridge, which calls it).
    virtual void setOnSocialNeworkResult(ResultCallback callback);

    void shareWithImage(engine::Image* image);

private:
    XNSocialNetwork() = default;
    static XNSocialNetwork* m_pInstance;
};
