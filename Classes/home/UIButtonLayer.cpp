/*
 * Turns finished touches on a row of layout buttons into actions, choosing the action by the
 * button's node name. init loads the layout, builds the preview parts and sets the timeline
 * callback; after that, touches arrive through onButtonClick and check box changes through
 * onCheckBoxClick. The name is the key state shared with the preview code, which renames buttons
 * and so changes what the next touch does. The capture layers and the logo are stored here and
 * used when a photo is taken. The layout root and the timeline may be absent, so the methods that
 * use them check first.
 */
#include "home/UIButtonLayer.h"

#include "AppFramework/Create.h"
#include "AppFramework/ScreenFit.h"
#include "AppFramework/TomzelLibrary/systemfunction/android/XNSystemFunction.h"
#include "Component/controller/SceneEnter.h"
#include "Component/helper/AppHelper.h"
#include "audio/XNAudioUtil.h"
#include "home/PanelServices.h"
#include "home/SettingLayer.h"
#include "pages/PopDialog.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/studio/Timeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"

#include <new>

using panels::kClickSound;
using panels::playSound;

namespace {
constexpr const char* kTag = "UIButtonLayer";
constexpr const char* kPopSound = "sounds/ui/bt_pop.mp3";
constexpr const char* kCameraSound = "sounds/ui/bt_camera.mp3";
constexpr const char* kFolderSound = "sounds/ui/bt_folder.mp3";

} // namespace

UIButtonLayer* UIButtonLayer::create(const std::string& layoutFile, bool previewEnabled) {
    return appFramework::autoreleased(new (std::nothrow) UIButtonLayer(), [&](UIButtonLayer* bar) {
        return bar->init(layoutFile, previewEnabled);
    });
}

UIButtonLayer::~UIButtonLayer() = default;

// An empty layoutFile skips the layout load and sets up a plain layer. A layout that yields no
// root node is only logged and init still succeeds, so later code must keep testing _rootNode and
// _timeline.
bool UIButtonLayer::init(const std::string& layoutFile, bool previewEnabled) {
    bool ok = layoutFile.empty() ? CFLayer::init() : initWithCSBFile(layoutFile);
    if (!ok) return false;
    if (!layoutFile.empty() && !_rootNode)
        engine::logMessage(engine::LogLevel::Warn, kTag, "no layout %s", layoutFile.c_str());
    // The flag has to be stored first, because initPreview reads it to decide whether to build the
    // photo button.
    setPreviewEnable(previewEnabled);
    initPreview();
    if (_timeline) _timeline->setLastFrameCallFunc(_lastFrameDelegate);
    // The music check box and the privacy button stay in the layout but are hidden and disabled
    // here. Their branches in the click handlers take effect only if something shows and enables
    // them again.
    if (auto* music = findViewByName<engine::ui::CheckBox>(_rootNode, kMusic)) {
        music->setVisible(false);
        music->setEnabled(false);
    }
    if (auto* privacy = findViewByName<engine::ui::Button>(_rootNode, kPrivacy)) {
        privacy->setVisible(false);
        privacy->setEnabled(false);
    }
    return true;
}

std::vector<engine::Node*> UIButtonLayer::getCaptureLayers() const {
    return std::vector<engine::Node*>(_captureLayers.begin(), _captureLayers.end());
}

// Builds the new list before giving up the old one, so a layer present in both keeps a reference
// throughout. Null entries are dropped, which lets showPhotoFrame use the last entry without a
// check.
void UIButtonLayer::setCaptureLayers(const std::vector<engine::Node*>& layers) {
    engine::Vector<engine::Node*> list;
    for (engine::Node* layer : layers)
        if (layer) list.pushBack(layer);
    _captureLayers.swap(list);
}

void UIButtonLayer::setLogo(engine::Sprite* logo) {
    _logo = logo;
}

void UIButtonLayer::onEnter() {
    StudioLayer::onEnter();
}

void UIButtonLayer::onExit() {
    StudioLayer::onExit();
}

void UIButtonLayer::cleanup() {
    // A capture layer may hold the bar itself: let go of them with the scene.
    _captureLayers.clear();
    StudioLayer::cleanup();
}

// The unlock is an action run on the bar itself, kLockSeconds after the lock.
void UIButtonLayer::lockForAWhile() {
    AppHelper::lockScreen(nullptr);
    runAction(engine::Sequence::create(engine::DelayTime::create(kLockSeconds),
                                       engine::CallFunc::create([] { AppHelper::unlockScreen(nullptr); })));
}

void UIButtonLayer::onButtonClick(engine::Ref* sender, TouchType type) {
    // Only the end of a touch counts. With events disabled the whole press is dropped: no action,
    // no delegate call and no lock.
    if (type != TouchType::ENDED || !_eventEnabled) return;
    auto* button = dynamic_cast<engine::ui::Button*>(sender);
    if (!button) return;
    // The branch or the delegate may drop the last outside reference to the bar, yet lockForAWhile
    // still uses it at the end, so it is retained for the whole call.
    engine::RefPtr<UIButtonLayer> keep(this);
    const std::string name = button->getName();

    if (name == kHome) {
        SceneEnter::getInstance()->enterScene(SceneEnter::SCENE_HOME, SceneEnter::ADS_3572);
        playSound(kClickSound);
    } else if (name == kMoreGames) {
        XNSystemFunction().showMoreGame();
        playSound(kClickSound);
    } else if (name == kPrivacy) {
        XNSystemFunction().showPrivacy();
        playSound(kClickSound);
    } else if (name == kRateUs) {
        PopDialog::showInNode(
            this, "rateus_in", [] { XNSystemFunction().rateUs(); }, nullptr, nullptr, "rateus.csb");
        playSound(kPopSound);
    } else if (name == kMap) {
        playSound(kClickSound);
    } else if (name == kPhotos) {
        // Locks before the flash starts. The flash blinks for 0.35 s and the lock lasts 0.5 s, so
        // further touches are held off while the photo is taken.
        lockForAWhile();
        startCapture();
        playSound(kCameraSound);
    } else if (name == kBack) {
        hidePreview();
        playSound(kClickSound);
    } else if (name == kDone) {
        // Ends whatever action runs on the button, such as one started through playUIAction,
        // before the button slides out and changes its role.
        button->stopAllActions();
        if (auto* particle = engine::ParticleSystemQuad::create(kFinishParticle)) {
            particle->setAutoRemoveOnFinish(true);
            addToUILayer(particle, 100);
            particle->setPosition(appFramework::SCREEN_SIZE.width - 50,
                                  appFramework::SCREEN_SIZE.height - 50);
        }
        showPreview();
        playSound(kClickSound);
    } else if (name == kRestart) {
        hidePhotoFrame();
        hidePreview();
        playSound(kClickSound);
    } else if (name == kClose) {
        hidePhotoFrame();
        playSound(kClickSound);
    } else if (name == kSetting) {
        playSound(kClickSound);
        SettingLayer::showInNode(this, nullptr);
    }

    // Runs after the bar's own action, and also for names without a branch above: btn_next does
    // nothing in the bar and is left entirely to the delegate.
    if (_delegate) _delegate(sender, TouchType::ENDED);
    lockForAWhile();
}

// Check boxes do not go through the delegate, the event switch or the screen lock. Without a
// timeline the fold box does nothing, not even its sound.
void UIButtonLayer::onCheckBoxClick(engine::Ref* sender, CheckBoxType type) {
    auto* box = dynamic_cast<engine::ui::CheckBox*>(sender);
    if (!box) return;
    const std::string& name = box->getName();
    if (name == kFold) {
        if (!_timeline) return;
        _timeline->play(type == CheckBoxType::SELECTED ? kAnimFoldOpen : kAnimFoldUnfold, false);
        playSound(kFolderSound);
    } else if (name == kMusic) {
        XNAudioUtil::getInstance()->switchAllAudio();
        playSound(kClickSound);
    }
}

void UIButtonLayer::playUIAction(const std::string& animationName, bool loop) {
    if (_timeline) _timeline->play(animationName, loop);
}

void UIButtonLayer::playUIAction(const std::string& widgetName, engine::Action* action) {
    engine::Node* widget = _rootNode ? _rootNode->findNodeByName(widgetName) : nullptr;
    if (widget && action) widget->runAction(action);
}

void UIButtonLayer::stopUIAction(const std::string& widgetName) {
    if (engine::Node* widget = _rootNode ? _rootNode->findNodeByName(widgetName) : nullptr)
        widget->stopAllActions();
}

void UIButtonLayer::setButtonVisable(const std::string& widgetName, bool visible) {
    if (auto* button = findViewByName<engine::ui::Button>(_rootNode, widgetName)) button->setVisible(visible);
}

void UIButtonLayer::playRewardBtnAnimate() {
    auto* button = findViewByName<engine::ui::Button>(_rootNode, kReward);
    if (!button) return;
    // A running action keeps its own progress, so each pass needs a fresh sequence. One pass takes
    // 0.3 + 0.5 + 0.2 = 1 s and ends upright at 0 degrees, so the two passes join without a jump
    // and last 2 s.
    auto wiggle = [] {
        return engine::Sequence::create(engine::RotateTo::create(0.3f, 10.0f),
                                        engine::RotateTo::create(0.5f, -10.0f),
                                        engine::RotateTo::create(0.2f, 0.0f));
    };
    button->runAction(engine::Sequence::create(wiggle(), wiggle()));
}
