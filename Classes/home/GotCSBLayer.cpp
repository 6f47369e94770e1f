/*
 * Shows a reward pop-up and pays the reward out, either plainly or doubled after a video. A plain
 * take goes straight to clickBtnGet, which pays at once and closes after an animation. A video
 * request only sets _videoPending, and onRewardAdsPlayed finishes the job later. Coins go to the
 * visible counter or to Coin, while other gifts get an overlay on the scene. While the pop-up is
 * open, a parent that listened for reward videos is taken off the list, and close puts it back.
 */
#include "home/GotCSBLayer.h"

#include "AppFramework/Create.h"
#include "AppFramework/ScreenFit.h"
#include "AppFramework/TomzelLibrary/systemfunction/android/XNSystemFunction.h"
#include "ads/XNAdsManager.h"
#include "ads/XNRewardManager.h"
#include "audio/XNAudioUtil.h"
#include "data/Coin.h"
#include "home/PanelServices.h"
#include "home/VirtualCurrencyLayer.h"

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/studio/LayoutReader.h"
#include "engine/studio/Timeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <new>

using panels::kClickSound;
using panels::playSound;

namespace {
constexpr const char* kTag = "GotCSBLayer";
constexpr const char* kOpenSound = "sounds/ui/magic.mp3";
constexpr const char* kDoubledSound = "sounds/got.mp3";
constexpr const char* kVideoKey = "main";

} // namespace

void GotCSBLayer::showGotCSBLayer(engine::Node* parent, GiftType type, const std::string& picture, int amount,
                                  bool doubling, const std::function<void()>& onTake) {
    auto* listener = dynamic_cast<TZRewardAdsDelegate*>(parent);
    // Only a parent that was listening is told again after the pop-up.
    if (listener && !XNRewardManager::getInstance()->hasDelegate(listener)) listener = nullptr;
    // Otherwise the parent would also receive the result of the video that the pop-up asks for.
    if (listener) XNRewardManager::getInstance()->removeDelegate(listener);
    GotCSBLayer* layer = create(type, picture, amount, doubling, onTake);
    if (!layer) {
        engine::logMessage(engine::LogLevel::Warn, kTag, "reward pop-up %s could not be built", kLayout);
        return;
    }
    layer->_mutedParent = listener;
    if (parent) parent->addChild(layer, kZOrder);
}

GotCSBLayer* GotCSBLayer::create(GiftType type, const std::string& picture, int amount, bool doubling,
                                 const std::function<void()>& onTake) {
    return appFramework::autoreleased(new (std::nothrow) GotCSBLayer(), [&](GotCSBLayer* layer) {
        return layer->init(type, picture, amount, doubling, onTake);
    });
}

GotCSBLayer::~GotCSBLayer() = default;

bool GotCSBLayer::init(GiftType type, const std::string& picture, int amount, bool doubling,
                       const std::function<void()>& onTake) {
    // The layout and its root node are the only hard requirements; a widget missing from the
    // layout is skipped below.
    if (!initWithCSBFile(kLayout) || !_rootNode) return false;
    _buttonCallback = [this](engine::Ref* sender, TouchType t) { onButtonClick(sender, t); };
    _onTake = onTake;
    _amount = amount;
    _giftType = type;
    _picturePath = picture;

    if (auto* award = findViewByName<engine::Sprite>(_rootNode, "award")) {
        award->setTexture(picture);
        if (type == GIFT_ITEM) award->setScale(1.2f);
    }
    if (auto* quantity = findViewByName<engine::ui::Text>(_rootNode, "quantity"))
        quantity->setString("+" + std::to_string(amount));

    auto* get = findViewByName<engine::ui::Button>(_rootNode, "btn_get");
    auto* getFree = findViewByName<engine::ui::Button>(_rootNode, "btn_getfree");
    auto* getOne = findViewByName<engine::ui::Button>(_rootNode, "btn_get_1");
    // With doubling the player sees btn_get and btn_getfree; without it only btn_get_1.
    if (get) get->setVisible(doubling);
    if (getFree) {
        getFree->setVisible(doubling);
        if (doubling) getFree->setEnabled(videoReady());
    }
    if (getOne) getOne->setVisible(!doubling);
    // The take buttons stay dead while the opening runs. The timeline has one last-frame callback,
    // and an early take would replace the one that is set below.
    setTouch("btn_get", false);
    setTouch("btn_get_1", false);

    playSound(kOpenSound);
    if (_timeline) {
        _timeline->setLastFrameCallFunc([this] {
            // Cleared first, because "standby" loops and would otherwise call this again at each
            // end.
            _timeline->clearLastFrameCallFunc();
            _timeline->play("standby", true);
            setTouch("btn_get", true);
            setTouch("btn_get_1", true);
        });
        _timeline->play("in", false);
    } else {
        // With no animation to wait for, the buttons must be released here or they could never be
        // pressed.
        setTouch("btn_get", true);
        setTouch("btn_get_1", true);
    }
    return true;
}

void GotCSBLayer::setTouch(const char* name, bool on) {
    if (auto* button = findViewByName<engine::ui::Button>(_rootNode, name)) button->setTouchEnabled(on);
}

bool GotCSBLayer::videoReady() const {
    XNSystemFunction system;
    // Without a network the ads manager is not asked at all.
    return system.checkNetworkAvailable() && XNAdsManager::getInstance()->isRewardAvailable(kVideoKey);
}

void GotCSBLayer::onEnter() {
    StudioLayer::onEnter();
    // Registered only while on the stage; onExit undoes it, so the manager does not keep a pointer
    // to a layer that has gone.
    XNRewardManager::getInstance()->addDelegate(this);
}

void GotCSBLayer::onExit() {
    XNRewardManager::getInstance()->removeDelegate(this);
    StudioLayer::onExit();
}

void GotCSBLayer::onButtonClick(engine::Ref* sender, TouchType type) {
    // A button reports several phases of one touch. Acting on the end alone makes one tap count
    // once and a cancelled press not at all.
    if (type != TouchType::ENDED) return;
    auto* button = dynamic_cast<engine::ui::Button*>(sender);
    if (!button) return;
    // Closing may drop the last reference to the layer, and the button is still used after that.
    engine::RefPtr<GotCSBLayer> keep(this);
    const std::string name = button->getName();
    if (name == "btn_get_1" || name == "btn_get") {
        clickBtnGet(false);
    } else if (name == "btn_getfree") {
        // The call stands on the left so that it is always made. If an earlier video is still
        // pending and this request is refused, false || true keeps the flag set.
        _videoPending = XNAdsManager::getInstance()->showRewardAds(kVideoKey) || _videoPending;
        XNAudioUtil::getInstance()->pauseBackgroundMusic();
    } else if (name == "btn_ok") {
        clickBtnGet(true);
        close();
    }
    // The plain take closes only after its animation, so the button must not accept another tap in
    // the meantime.
    button->setTouchEnabled(false);
    playSound(kClickSound);
}

void GotCSBLayer::close() {
    // The parent listens again once the pop-up is gone, when it is still on the stage.
    if (_mutedParent) {
        engine::Node* parent = getParent();
        // The stored pointer is only compared with the current parent before it is used again, so
        // a parent that no longer holds this layer is not called. The parent has to be read before
        // removeFromParent clears it.
        if (parent && parent->isRunning() && dynamic_cast<TZRewardAdsDelegate*>(parent) == _mutedParent)
            XNRewardManager::getInstance()->addDelegate(_mutedParent);
        // A second close then finds nothing to restore.
        _mutedParent = nullptr;
    }
    removeFromParent();
}

// Pays the reward. A plain take also closes the pop-up, while with doubled set the closing is left
// to the caller. Members are used after a possible close, so callers hold a reference for the
// whole call.
void GotCSBLayer::clickBtnGet(bool doubled) {
    engine::UserDefault::Group group; // what the taker stores and the coins it is paid, in one commit
    if (_onTake) _onTake();
    if (!doubled && _timeline) {
        _timeline->setLastFrameCallFunc([this] {
            _timeline->clearLastFrameCallFunc();
            if (auto* quantity = findViewByName<engine::ui::Text>(_rootNode, "quantity"))
                quantity->setVisible(false);
            close();
        });
        // The animation delays only the closing; the payment below happens at once.
        _timeline->play("getit", false);
    } else if (!doubled) {
        close();
    }
    if (_giftType == GIFT_COIN) {
        // An amount of 50 becomes 100 here. The member itself changes, so this must run only once
        // per pop-up.
        if (doubled) _amount *= 2;
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        auto* counter =
            scene ? findViewByName<VirtualCurrencyLayer>(scene, kVirtualCurrencyLayerCommonName) : nullptr;
        // The amount goes either to the counter or to Coin, never to both, or it would be added
        // twice. Without a running scene there is no counter, and Coin takes it.
        if (counter) {
            counter->addVirtualCurrencyWithAction(_amount,
                                                  engine::Vec2(appFramework::SCREEN_SIZE.width * 0.5f,
                                                               appFramework::SCREEN_SIZE.height * 0.5f));
        } else {
            Coin::getInstance()->updateCoin(_amount);
        }
    } else {
        loadGetCSB();
    }
}

void GotCSBLayer::loadGetCSB() {
    XNAdsManager::getInstance()->showFullAds();
    auto* reader = engine::studio::LayoutReader::getInstance();
    engine::Node* overlay = reader->createNode(kItemLayout);
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!overlay || !scene) {
        engine::logMessage(engine::LogLevel::Warn, kTag, "item overlay %s not shown", kItemLayout);
        return;
    }
    AppHelper::fitToVisibleArea(overlay);
    // Added to the scene and not to this layer, so that it outlives the pop-up.
    scene->addChild(overlay, kItemZOrder);
    engine::studio::Timeline* timeline = reader->createTimeline(kItemLayout);
    // The overlay has to run the timeline as an action, or play below would not advance it.
    if (timeline) overlay->runAction(timeline);

    if (auto* star = overlay->findNodeByName("star")) star->setVisible(false);
    if (auto* quantity = AppHelper::findViewByName<engine::ui::Text>(overlay, "quantity"))
        quantity->setString("1");
    if (auto* icon = AppHelper::findViewByName<engine::Sprite>(overlay, "dress_icon")) {
        icon->setVisible(true);
        icon->setTexture(_picturePath);
    }
    if (!timeline) {
        // The overlay is normally removed by its last frame. With no timeline nothing would ever
        // take it off the screen.
        overlay->removeFromParent();
        return;
    }
    // Captures the overlay and its timeline but not this layer, which may be gone when the
    // animation ends.
    timeline->setLastFrameCallFunc([timeline, overlay] {
        timeline->clearLastFrameCallFunc();
        overlay->removeFromParent();
    });
    timeline->play("in", false);
}

void GotCSBLayer::onRewardAdsPlayed(const std::string&, int result, bool skipped, const std::string&, int,
                                    int) {
    // Only the video this pop-up asked for counts.
    bool mine = _videoPending;
    // Reset before the result is judged, so one request pays at most once and a failed video
    // leaves nothing pending.
    _videoPending = false;
    // Results 1 and 5 pay, and only if the video was not skipped. In other cases the music resumes
    // and the pop-up stays open.
    if (mine && (result == 1 || result == 5) && !skipped) {
        engine::RefPtr<GotCSBLayer> keep(this);
        auto finish = [this] {
            if (auto* quantity = findViewByName<engine::ui::Text>(_rootNode, "quantity"))
                quantity->setVisible(false);
            // close may release the last reference, while the payment after it still reads the
            // gift type and the taker's callback.
            engine::RefPtr<GotCSBLayer> hold(this);
            close();
            if (_giftType == GIFT_COIN) {
                // clickBtnGet calls _onTake itself, so only the other branch has to call it
                // directly.
                clickBtnGet(true);
            } else {
                if (_onTake) _onTake();
                loadGetCSB();
            }
        };
        if (_timeline) {
            _timeline->setLastFrameCallFunc([this, finish] {
                _timeline->clearLastFrameCallFunc();
                finish();
            });
            _timeline->play("click", false);
        }
        XNAudioUtil::getInstance()->resumeBackgroundMusic();
        playSound(kDoubledSound);
        // Without a timeline the payment is made right here, after the music and sound have been
        // started.
        if (!_timeline) finish();
        return;
    }
    XNAudioUtil::getInstance()->resumeBackgroundMusic();
}

void GotCSBLayer::onRewardAdsStateChanged() {
    auto* getFree = findViewByName<engine::ui::Button>(_rootNode, "btn_getfree");
    if (!getFree) return;
    // Stricter than at creation, since needShowAdsTips must agree as well. Only the enabled state
    // changes, so a button hidden for a plain reward stays hidden.
    getFree->setEnabled(videoReady() && XNAdsManager::getInstance()->needShowAdsTips());
}
