/*
 * Shows a photo cropped by a mask and lets the player save or share it. create takes over the
 * image and hands it to init, which builds the picture; a button press then composes a copy with
 * the logo. Save and share answers arrive later through callbacks, so they check the _alive token,
 * made in onEnter and dropped in onExit, before they touch the page. A finished share closes the
 * page and may open the coin pop-up on the running scene, where s_rewardOffer and a stored flag
 * decide whether it is offered.
 */
#include "home/PhotoPreviewLayer.h"

#include "AppFramework/Create.h"
#include "AppFramework/TomzelLibrary/systemfunction/android/XNSystemFunction.h"
#include "Component/helper/AppHelper.h"
#include "ads/XNAdsManager.h"
#include "audio/XNAudioUtil.h"
#include "depends/component/data/GameData.h"
#include "home/GotCSBLayer.h"
#include "home/PanelServices.h"
#include "social/XNSocialNetwork.h"

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Scheduler.h"
#include "engine/director/Director.h"
#include "engine/platform/UserDefault.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/studio/Timeline.h"
#include "engine/ui/Button.h"

#include <algorithm>
#include <new>
#include <utility>

namespace {
constexpr const char* kTag = "PhotoPreviewLayer";

// One reward pop-up for the share at a time: a second share cannot offer the same reward again. The pop-up's
// take callback holds the token, so the offer ends with the pop-up, taken or not (a scene left by the back
// key takes its pop-up along).
std::weak_ptr<int> s_rewardOffer;

// Builds a new sprite with its own texture at each call. Null comes back for a missing image or a
// texture that cannot be made.
engine::Sprite* photoSprite(engine::Image* image) {
    if (!image) return nullptr;
    auto texture = engine::RefPtr<engine::Texture2D>::adopt(new (std::nothrow) engine::Texture2D());
    if (!texture) return nullptr;
    return texture->initWithImage(image) ? engine::Sprite::createWithTexture(texture) : nullptr;
}
} // namespace

void PhotoPreviewLayer::showPhotoPreviewLayer(engine::Node* parent, engine::Image* image) {
    PhotoPreviewLayer* page = create(image);
    if (!page) {
        engine::logMessage(engine::LogLevel::Warn, kTag, "photo page %s could not be built", kLayout);
        return;
    }
    if (parent) parent->addChild(page, kZOrder);
}

PhotoPreviewLayer* PhotoPreviewLayer::create(engine::Image* image) {
    // The page takes over the caller's reference.
    auto held = engine::RefPtr<engine::Image>::adopt(image);
    // The reference is adopted before this allocation, so held drops it if the page cannot be
    // made.
    auto* page = new (std::nothrow) PhotoPreviewLayer();
    if (!page) return nullptr;
    page->_image = std::move(held);
    return appFramework::autoreleased(page, [image](PhotoPreviewLayer* p) { return p->init(image); });
}

PhotoPreviewLayer::~PhotoPreviewLayer() = default;

bool PhotoPreviewLayer::init(engine::Image* image) {
    if (!initWithCSBFile(kLayout) || !_rootNode) return false;
    _image = image;
    engine::Sprite* photo = photoSprite(_image);
    engine::Sprite* mask = engine::Sprite::create(kMaskImage);
    auto* photos = findViewByName<engine::Sprite>(_rootNode, "photos");
    auto* frame = findViewByName<engine::Sprite>(_rootNode, "photos_bg");

    if (photo && mask) {
        const engine::Size& maskSize = mask->getContentSize();
        const engine::Size& photoSize = photo->getContentSize();
        // Each ratio tells how far one side must be scaled to fill the mask, and the larger one
        // wins so no gap is left. A 1000x2000 photo in a 500x800 mask gives 0.5 and 0.4; at 0.5 it
        // becomes 500x1000 and the mask cuts 200 off the height. The lower bound of 1 keeps an
        // empty photo size from dividing by zero.
        float sx = maskSize.width / std::max(1.0f, photoSize.width);
        float sy = maskSize.height / std::max(1.0f, photoSize.height);
        photo->setScale(std::max(sx, sy));
        photo->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    }
    if (!_clippingNode && photo && mask && photos) {
        _clippingNode = engine::ClippingNode::create(mask);
        _clippingNode->setAlphaThreshold(0.0f);
        _clippingNode->addChild(photo);
        photos->addChild(_clippingNode);
        const engine::Size& size = photos->getContentSize();
        // The photo's anchor is its middle and it sits at the clipping node's origin, so centring
        // this node centres the photo on "photos".
        _clippingNode->setPosition(size.width * 0.5f, size.height * 0.5f);
        _clippingNode->setLocalZOrder(photos->getLocalZOrder() + 100);
        if (frame) frame->setLocalZOrder(photos->getLocalZOrder() + 200);
    } else if (!_clippingNode) {
        engine::logMessage(engine::LogLevel::Warn, kTag,
                           "photo not shown (photo, mask or \"photos\" missing)");
    }

    if (_timeline) _timeline->play("photos_in", false);

    if (frame) {
        if (engine::Sprite* logo = engine::Sprite::create(kLogoImage)) {
            logo->setAnchorPoint(engine::Vec2(1, 0));
            logo->setScale(0.5f);
            logo->setPosition(frame->getContentSize().width - 30, 150);
            frame->addChild(logo);
        }
    }

    if (engine::Node* panel = _rootNode->findNodeByName("Panel")) {
        AppHelper::addNodeEvent(
            panel,
            [this](const AppHelper::_EventParams& params) {
                if (!params.isTouchEndedInSide()) return;
                XNAdsManager::getInstance()->showFullAds();
                // Locked before closing, because closePreviewLayer undoes the lock, at once when
                // there is no timeline; in the other order the screen would stay locked.
                AppHelper::lockScreen(nullptr);
                closePreviewLayer();
            },
            true);
    }

    if (engine::Node* marker = _rootNode->findNodeByName("share_award")) {
        // The marker stays only when sharing is ready and the reward is unpaid; a missing key
        // reads as true, which means unpaid.
        if (!GameData::getInstance()->shareReady) marker->setVisible(false);
        if (!engine::UserDefault::getInstance()->getBoolForKey(kShareRewardKey, true))
            marker->setVisible(false);
    }
    return true;
}

void PhotoPreviewLayer::onEnter() {
    PopLayerBase::onEnter();
    // A new token for each stay on the stage, so an answer asked for during an earlier stay finds
    // its own token expired.
    _alive = std::make_shared<int>(0);
}

void PhotoPreviewLayer::onExit() {
    _alive.reset();
    PopLayerBase::onExit();
    XNSocialNetwork::getInstance()->setOnSocialNeworkResult(nullptr);
}

// Works from the full-size _image and not from the scaled sprite on screen. _composed keeps the
// result referenced after the return; without a sprite it keeps its former picture.
engine::RenderTexture* PhotoPreviewLayer::composePicture() {
    engine::Sprite* picture = photoSprite(_image);
    if (!picture) return nullptr;
    if (engine::Sprite* logo = engine::Sprite::create(kLogoImage)) {
        logo->setAnchorPoint(engine::Vec2(1, 0));
        logo->setPosition(engine::Director::getInstance()->getVisibleSize().width - 20, 50);
        picture->addChild(logo);
    }
    picture->setAnchorPoint(engine::Vec2::ZERO);
    engine::RenderTexture* composed = AppHelper::captureNodeImage(picture, engine::Vec2::ZERO, 1.0f);
    _composed = composed;
    return composed;
}

void PhotoPreviewLayer::onButtonClick(engine::Ref* sender, TouchType type) {
    if (type != TouchType::ENDED) return;
    auto* button = dynamic_cast<engine::ui::Button*>(sender);
    if (!button) return;
    const std::string name = button->getName();
    // Composed before the name is looked at, so a press of any button refreshes _composed, though
    // only the save branch uses the result here.
    engine::RenderTexture* composed = composePicture();

    if (name == "btn_save") {
        button->setTouchEnabled(false);
        engine::Image* picture = composed ? composed->newImage(true) : nullptr;
        std::weak_ptr<int> alive = _alive;
        engine::RefPtr<engine::ui::Button> save(button);
        XNSystemFunction().saveToAlbum(
            picture,
            [alive, save](bool saved) {
                // A failed save gives the button back too, with a message, so the player can try again.
                if (alive.expired()) return;
                save->setTouchEnabled(true);
                XNSystemFunction().popAlertDialog(saved ? "Save Successfully!" : "Save Failed!", "");
            },
            kAlbumFolder);
        engine::safeRelease(picture);
    } else if (name == "btn_share") {
        if (GameData::getInstance()->shareReady) {
            std::weak_ptr<int> alive = _alive;
            // Set before the share starts so its answer finds the listener. The token is tested
            // inside the queued function because onExit drops it on the engine thread; testing it
            // earlier would miss a page that leaves in between.
            XNSocialNetwork::getInstance()->setOnSocialNeworkResult([this, alive](int result) {
                engine::Director::getInstance()->getScheduler()->performFunctionInEngineThread(
                    [this, alive, result] {
                        if (!alive.expired()) handleShareResult(result);
                    });
            });
        }
        XNSocialNetwork::getInstance()->shareWithImage(_image);
        // Counts the press itself: it runs without waiting for the share's result, and also when
        // shareReady is false.
        panels::finishMission(3, 1);
    }
}

void PhotoPreviewLayer::onSocialNeworkResult(int result) {
    std::weak_ptr<int> alive = _alive;
    engine::Director::getInstance()->getScheduler()->performFunctionInEngineThread([this, alive, result] {
        if (!alive.expired()) handleShareResult(result);
    });
}

void PhotoPreviewLayer::handleShareResult(int result) {
    if (result != kShareDone) {
        // Cancelled or failed: no reward; the page stays for another try.
        engine::logMessage(engine::LogLevel::Info, kTag, "share not done (%d)", result);
        return;
    }
    // From here a press of share sets no listener until shareReady is true again.
    GameData::getInstance()->shareReady = false;
    GameData::getInstance()->delayResetShareStatus();
    showSocialNeworkResultUI();
}

void PhotoPreviewLayer::showSocialNeworkResultUI() {
    // Without a timeline this call removes the page at once, so the rest uses statics and
    // singletons only and no member of the page.
    closePreviewLayer();
    auto* store = engine::UserDefault::getInstance();
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (store->getBoolForKey(kShareRewardKey, true) && s_rewardOffer.expired() && scene) {
        // The reward counts as paid when the player takes it, together with the coins.
        auto offer = std::make_shared<int>(0);
        s_rewardOffer = offer;
        GotCSBLayer::showGotCSBLayer(scene, GIFT_COIN, kRewardImage, kShareReward, false, [offer] {
            auto* settings = engine::UserDefault::getInstance();
            settings->setBoolForKey(kShareRewardKey, false);
            settings->flush();
        });
    }
    XNSocialNetwork::getInstance()->setOnSocialNeworkResult(nullptr);
}

void PhotoPreviewLayer::closePreviewLayer() {
    if (!_timeline) {
        AppHelper::unlockScreen(nullptr);
        removeFromParent();
        return;
    }
    // The page leaves only after the last frame of "photos_out"; the callback is set before play
    // so the end cannot be missed.
    _timeline->setLastFrameCallFunc([this] {
        _timeline->clearLastFrameCallFunc();
        AppHelper::unlockScreen(nullptr);
        removeFromParent();
    });
    _timeline->play("photos_out", false);
    XNAudioUtil::getInstance()->playEffect(kCloseSound, false);
}
