#pragma once

#include "pages/PopLayerBase.h"

#include "engine/base/RefPtr.h"

#include <memory>

namespace engine {
class ClippingNode;
class Image;
class RenderTexture;
} // namespace engine

// The photo page ("photos.csb"): the photo masked into a frame with the logo. Save writes the photo with a
// logo into the album folder "default"; share hands the plain photo to the sharing service and reports
// mission condition 3. The first successful share of the installation pays 50 coins through the reward
// pop-up. A tap on the background closes the page.
class PhotoPreviewLayer : public PopLayerBase {
public:
    using PopLayerBase::init;
    static constexpr const char* kLayout = "photos.csb";
    static constexpr const char* kMaskImage = "ui_public/photos/photos.png";
    static constexpr const char* kLogoImage = "ui/home/logo_1.png";
    static constexpr const char* kRewardImage = "ui_public/public/currency/coin.png";
    static constexpr const char* kCloseSound = "sounds/ui/close";
    static constexpr const char* kShareRewardKey = "key_share_photo_reward";
    static constexpr const char* kAlbumFolder = "default";
    static constexpr int kZOrder = 600;
    static constexpr int kShareReward = 50;
    // What the sharing service reports for a picture that was shared.
    static constexpr int kShareDone = 1;

    // Takes the image over (released with the page, or at once when the page cannot be built).
    static void showPhotoPreviewLayer(engine::Node* parent, engine::Image* image);
    static PhotoPreviewLayer* create(engine::Image* image);
    ~PhotoPreviewLayer() override;

    virtual bool init(engine::Image* image);
    void onEnter() override;
    void onExit() override;
    void onButtonClick(engine::Ref* sender, TouchType type) override;

    void closePreviewLayer();
    // From any thread: the result goes on to the engine thread and reaches the page only while it is on
    // the stage.
    void onSocialNeworkResult(int result);
    void showSocialNeworkResultUI();

    engine::Image* getImage() const { return _image; }
    engine::ClippingNode* getClippingNode() const { return _clippingNode; }
    // The picture the last button press composed (photo with the logo).
    engine::RenderTexture* getComposedPicture() const { return _composed; }

protected:
    PhotoPreviewLayer() = default;

private:
    void handleShareResult(int result);
    engine::RenderTexture* composePicture();

    engine::RefPtr<engine::Image> _image;
    engine::ClippingNode* _clippingNode = nullptr;
    engine::RefPtr<engine::RenderTexture> _composed;
    // Alive while the page is on the stage; answers from other threads check it on the engine thread.
    std::shared_ptr<int> _alive;
};
