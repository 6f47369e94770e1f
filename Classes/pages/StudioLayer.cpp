/*
 * Builds a page from a layout file and turns its widgets' events into virtual calls and sounds.
 * initWithCSBFile loads the tree, fits it, binds its buttons and check boxes and attaches the
 * timeline; initWithFile just loads a widget and adds it. A bound event goes to onClick or
 * onCBClick, which prefers a stored callback over the virtual handler and then plays the sound
 * found through the widget's name. The banner ad is shown while the page is on the stage.
 */
#include "pages/StudioLayer.h"

#include "AppFramework/Create.h"
#include "AppFramework/ScreenFit.h"
#include "ads/XNAdsManager.h"
#include "audio/XNAudioUtil.h"

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/studio/LayoutReader.h"
#include "engine/studio/Timeline.h"
#include "engine/ui/AudioComponent.h"
#include "engine/ui/Button.h"

#include <new>

namespace {
constexpr const char* kTag = "StudioLayer";
}

StudioLayer* StudioLayer::createWithCSB(const std::string& file) {
    return appFramework::autoreleased(new (std::nothrow) StudioLayer(),
                                      [&](StudioLayer* page) { return page->initWithCSBFile(file); });
}

StudioLayer* StudioLayer::create(const std::string& file) {
    return appFramework::autoreleased(new (std::nothrow) StudioLayer(),
                                      [&](StudioLayer* page) { return page->initWithFile(file); });
}

StudioLayer::~StudioLayer() {
    if (auto* cache = engine::Director::getInstance()->getTextureCache()) cache->removeUnusedTextures();
}

// Returns true even if the layout can't be loaded: the page is then empty and _rootNode stays
// null, so code that uses the root has to test it.
bool StudioLayer::initWithCSBFile(const std::string& file) {
    if (!CFLayer::init()) return false;
    auto* reader = engine::studio::LayoutReader::getInstance();
    _rootNode = reader->createNode(file);
    if (_rootNode) {
        AppHelper::fitToVisibleArea(_rootNode);
        addToUILayer(_rootNode, kUIZOrder, 0);
        // A null callback selects the default binding to onClick, through which a subclass's
        // onButtonClick is reached.
        setClickForBtns(_rootNode, nullptr);
        setClickForCheckBoxs(_rootNode, nullptr);
        if (engine::studio::Timeline* timeline = reader->createTimeline(file)) {
            _timeline = timeline;
            // The timeline is an action and advances only while a node runs it; a subclass can
            // then start a named animation on _timeline, as PopDialog::dialogShow does.
            _rootNode->runAction(_timeline);
        }
    }
    return true;
}

// No fitting, event binding or timeline here, so a page made this way has to bind its own widgets.
// Like initWithCSBFile it returns true when the load fails.
bool StudioLayer::initWithFile(const std::string& file) {
    if (!CFLayer::init()) return false;
    engine::ui::Widget* widget = engine::studio::LayoutReader::getInstance()->createWidget(file);
    if (widget) {
        _rootNode = widget;
        addToUILayer(_rootNode, kUIZOrder, 0);
    }
    return true;
}

void StudioLayer::onEnter() {
    CFLayer::onEnter();
    XNAdsManager::getInstance()->showBannerAds();
}

void StudioLayer::onExit() {
    // Undoes onEnter in reverse order: the banner goes before the base class takes the page off
    // the stage.
    XNAdsManager::getInstance()->hideBannerAds();
    CFLayer::onExit();
}

void StudioLayer::setBackground(const std::string& imageFile) {
    // The sprite is made on the first call and gets a new texture on later ones. If the first
    // image fails to load, _background stays null and the next call tries again.
    if (!_background) {
        _background = engine::Sprite::create(imageFile);
        if (!_background) return;
        _background->setPosition(appFramework::SCREEN_SIZE.width * 0.5f,
                                 appFramework::SCREEN_SIZE.height * 0.5f);
        addToBgLayer(_background, 0, 0);
    } else {
        _background->setTexture(imageFile);
    }
}

namespace {
// Depth-first over the tree, the node included: every widget of kind W gets its listener installed.
template <class W> void bindTree(engine::Node* node, const std::function<void(W*)>& install) {
    if (!node) return;
    // The search goes on below a match, so widgets nested in other widgets are bound too.
    if (auto* widget = dynamic_cast<W*>(node)) install(widget);
    for (engine::Node* child : node->getChildren())
        bindTree<W>(child, install);
}
} // namespace

void StudioLayer::setClickForBtns(engine::Node* node, const ButtonCallback& callback) {
    ButtonCallback bound =
        callback ? callback : [this](engine::Ref* sender, TouchType type) { onClick(sender, type); };
    // Capturing bound by reference is enough, as bindTree calls this lambda before it returns.
    bindTree<engine::ui::Button>(node, [&bound](engine::ui::Button* b) { b->addTouchEventListener(bound); });
}

void StudioLayer::setClickForCheckBoxs(engine::Node* node, const CheckBoxCallback& callback) {
    CheckBoxCallback bound =
        callback ? callback : [this](engine::Ref* sender, CheckBoxType type) { onCBClick(sender, type); };
    bindTree<engine::ui::CheckBox>(node, [&bound](engine::ui::CheckBox* b) { b->addEventListener(bound); });
}

// Unlike setClickForBtns this covers direct children only and has no fallback: the callback is
// installed as given.
void StudioLayer::setBtnClickCall(engine::Node* node, const ButtonCallback& callback) {
    if (!node) return;
    for (engine::Node* child : node->getChildren())
        if (auto* button = dynamic_cast<engine::ui::Button*>(child)) button->addTouchEventListener(callback);
}

void StudioLayer::onClick(engine::Ref* sender, TouchType type) {
    // The handler may remove the page or the widget; both stay alive until the sound is done.
    engine::RefPtr<engine::Ref> keepPage(this), keepSender(sender);
    // Receives each touch phase, not just the release, so handlers have to check the type as
    // PopDialog does. The sound below is limited to ENDED.
    if (_buttonCallback)
        _buttonCallback(sender, type);
    else
        onButtonClick(sender, type);
    if (type == TouchType::ENDED)
        if (auto* node = dynamic_cast<engine::Node*>(sender)) playEffectByNode(node);
}

void StudioLayer::onCBClick(engine::Ref* sender, CheckBoxType type) {
    engine::RefPtr<engine::Ref> keepPage(this), keepSender(sender);
    if (_checkBoxCallback)
        _checkBoxCallback(sender, type);
    else
        onCheckBoxClick(sender, type);
    // A check box event has no touch phases, so the sound follows each event.
    if (auto* node = dynamic_cast<engine::Node*>(sender)) playEffectByNode(node);
}

// Stands in until a subclass overrides it or a callback is stored.
void StudioLayer::onButtonClick(engine::Ref*, TouchType) {
    engine::logMessage(engine::LogLevel::Debug, kTag, "do something here...");
}

void StudioLayer::onCheckBoxClick(engine::Ref*, CheckBoxType) {
    engine::logMessage(engine::LogLevel::Debug, kTag, "do something here...");
}

// The sound is found by name: the widget's name plus kAudioSuffix names both a node below the
// widget and the audio component on that node. If one of them is absent, or audio is off, nothing
// is played.
void StudioLayer::playEffectByNode(engine::Node* node) {
    if (!node) return;
    std::string key = node->getName() + kAudioSuffix;
    engine::Node* holder = node->findNodeByName(key);
    if (!holder) return;
    auto* audio = dynamic_cast<engine::ui::AudioComponent*>(holder->getComponent(key));
    if (audio && XNAudioUtil::getInstance()->getAudioState()) audio->playEffect();
}

void StudioLayer::installMusicClick(const std::string& checkBoxName,
                                    const std::function<void(engine::ui::CheckBox*)>& sound) {
    auto* box = findViewByName<engine::ui::CheckBox>(_rootNode, checkBoxName);
    if (!box) return;
    box->addEventListener([box, sound](engine::Ref*, CheckBoxType) {
        // The switch comes before the sound, so playEffectByNode tests the new audio state and not
        // the one before the tap.
        XNAudioUtil::getInstance()->switchAllAudio();
        sound(box);
    });
    // Selected stands for audio off, so the box shows the current state when the page opens.
    if (!XNAudioUtil::getInstance()->getAudioState()) box->setSelected(true);
}

// Takes the click sound from the layout, through the component that playEffectByNode looks up.
void StudioLayer::setMusicClick(const std::string& checkBoxName) {
    installMusicClick(checkBoxName, [this](engine::ui::CheckBox* box) { playEffectByNode(box); });
}

// Plays the given file instead, for a check box without an audio component in its layout.
void StudioLayer::setMusicClick(const std::string& checkBoxName, const std::string& soundFile) {
    installMusicClick(checkBoxName, [soundFile](engine::ui::CheckBox*) {
        XNAudioUtil::getInstance()->playEffect(soundFile, false);
    });
}
