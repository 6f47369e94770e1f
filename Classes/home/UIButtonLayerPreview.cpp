// The bar's preview mode and its photo.
#include "home/PanelServices.h"
#include "home/PhotoPreviewLayer.h"
#include "home/UIButtonLayer.h"

#include "AppFramework/ScreenFit.h"
#include "Component/helper/AppHelper.h"
#include "ads/XNAdsManager.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/renderer/Image.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/studio/Timeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"

namespace {
constexpr const char* kTag = "UIButtonLayer";
}

// The new name matters as much as the image, since onButtonClick picks its action by name. A null
// button is ignored, so callers can pass a lookup result directly.
void UIButtonLayer::reskin(engine::ui::Button* button, const char* image, const char* name) {
    if (!button) return;
    button->loadTextures(image, "", "", engine::ui::Widget::TextureResType::LOCAL);
    button->setName(name);
}

// Leaves _photoButton null when preview is off, the layout is missing or the image cannot be
// loaded, so users of getPhotoBtn must check it.
void UIButtonLayer::initPreview() {
    if (!_previewEnabled || !_rootNode) return;
    _photoButton = engine::ui::Button::create(kPhotoImage, "", "", engine::ui::Widget::TextureResType::LOCAL);
    if (!_photoButton) return;
    _photoButton->setName(kPhotos);
    _photoButton->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    // The button is built in code rather than read from the layout, so it is wired by hand to the
    // same handler as the others.
    _photoButton->addTouchEventListener(
        [this](engine::Ref* sender, TouchType type) { onButtonClick(sender, type); });
    // The anchor is the middle of the bottom edge and y is minus the button's height: a button 120
    // high gets y = -120, which puts its top edge at 0, just under the screen.
    _photoButton->setPosition(appFramework::CFVec2(appFramework::SCREEN_SIZE.width * 0.5f,
                                                   -_photoButton->getContentSize().height, false, false));
    _photoButton->setVisible(false);
    addToUILayer(_photoButton, 0, 0);
}

// Call this before playing kAnimOut, and play it only when the result is true. The work then runs
// while the buttons are out of view, so the swap of images and names is not seen.
bool UIButtonLayer::atSlideOutEnd(const std::function<void()>& work) {
    if (!_timeline) {
        engine::logMessage(engine::LogLevel::Warn, kTag, "preview needs the bar's timeline");
        return false;
    }
    // The slide closes the fold-out menu; its check box follows.
    if (auto* fold = findViewByName<engine::ui::CheckBox>(_rootNode, kFold)) fold->setSelected(false);
    _timeline->setLastFrameCallFunc([this, work] {
        // Cleared before the work runs, because the work plays kAnimIn on the same timeline and
        // its last frame would otherwise trigger the work again.
        _timeline->clearLastFrameCallFunc();
        work();
    });
    return true;
}

// The callback gets true before the slide out begins, while the buttons change only at its end.
// Without a timeline neither happens.
void UIButtonLayer::showPreview() {
    bool ready = atSlideOutEnd([this] {
        panels::RouteFlags route = panels::currentRoute();
        // The name of the button to turn into "back" depends on the route: match is tested first,
        // then map, then the plain map button. hidePreview uses the same order to restore the
        // name, so the two must be changed together.
        const char* backType = route.match ? kBackGuideMatch : route.map ? kBackGuideMap : kMap;
        reskin(findViewByName<engine::ui::Button>(_rootNode, backType), kBackImage, kBack);
        reskin(findViewByName<engine::ui::Button>(_rootNode, kDone), kNextImage, kNext);
        _timeline->play(kAnimIn, false);
    });
    if (!ready) return;
    if (_previewActionCallback) _previewActionCallback(true);
    _timeline->play(kAnimOut, false);
}

// Mirrors showPreview, but reports false to the callback only after the buttons are restored.
// Outside preview mode the lookups find no back or next button, reskin ignores the nulls, and the
// bar just slides out and in.
void UIButtonLayer::hidePreview() {
    bool ready = atSlideOutEnd([this] {
        panels::RouteFlags route = panels::currentRoute();
        auto* back = findViewByName<engine::ui::Button>(_rootNode, kBack);
        if (route.match)
            reskin(back, kHomeImage, kBackGuideMatch);
        else if (route.map)
            reskin(back, kHomeImage, kBackGuideMap);
        else
            reskin(back, kMapImage, kMap);
        reskin(findViewByName<engine::ui::Button>(_rootNode, kNext), kDoneImage, kDone);
        _timeline->play(kAnimIn, false);
        if (_previewActionCallback) _previewActionCallback(false);
        if (engine::Node* banner = _bgLayer ? _bgLayer->getChildByName("remove_banner") : nullptr)
            banner->removeFromParent();
    });
    if (ready) _timeline->play(kAnimOut, false);
}

void UIButtonLayer::startCapture() {
    engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    engine::Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
    engine::LayerColor* flash =
        engine::LayerColor::create(engine::Color4B(255, 255, 255, 180), visible.width, visible.height);
    // A layer normally ignores its anchor when placed; turning that off makes the position below
    // mean the centre of the flash.
    flash->setIgnoreAnchorPointForPosition(false);
    flash->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    flash->setPosition(origin.x + visible.width * 0.5f, origin.y + visible.height * 0.5f);
    addToUILayer(flash, 0, 0);
    flash->setVisible(false);
    // The order matters: the photo is taken once the blinking is over, and the flash node is
    // removed after that.
    flash->runAction(engine::Sequence::create(engine::Blink::create(0.35f, 2),
                                              engine::CallFunc::create([this] { showPhotoFrame(); }),
                                              engine::RemoveSelf::create()));
}

void UIButtonLayer::showPhotoFrame() {
    engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    // The logo goes on the last capture layer, above its other children, so that it appears in the
    // picture. It sits 20 units from the right and bottom edges: for a visible width of 1136, its
    // right edge is at 1116.
    if (_logo && !_captureLayers.empty()) {
        // A node can have only one parent, so the logo leaves its old one first. The reference
        // held in _logo keeps it alive meanwhile.
        _logo->removeFromParent();
        _logo->setAnchorPoint(engine::Vec2(1, 0));
        _logo->setScale(2.0f);
        _logo->setPosition(visible.width - 20, 20);
        _captureLayers.at(_captureLayers.size() - 1)->addChild(_logo, 65534);
        // The removal is only queued here and runs on a later action step, so the logo is still
        // attached during the capture below.
        _logo->runAction(engine::RemoveSelf::create());
    }
    engine::RenderTexture* capture = AppHelper::captureScreenWithSize(getCaptureLayers(), visible);
    // Assigned before the check, so a failed capture also clears the previous picture from
    // getLastCapture.
    _lastCapture = capture;
    if (!capture) {
        engine::logMessage(engine::LogLevel::Warn, kTag, "photo could not be rendered");
        return;
    }
    engine::Image* image = capture->newImage(true);
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!image || !scene) {
        // An image may exist here without a running scene to show it on; it is released because it
        // will not be passed on.
        engine::safeRelease(image);
        return;
    }
    PhotoPreviewLayer::showPhotoPreviewLayer(scene, image);
}

void UIButtonLayer::hidePhotoFrame() {
    if (engine::Node* frame = _uiLayer ? _uiLayer->getChildByName("name_frame") : nullptr)
        frame->removeFromParent();
    // Runs whether or not a frame was found, so both the close and the restart button reach it.
    XNAdsManager::getInstance()->showFullAds();
}
