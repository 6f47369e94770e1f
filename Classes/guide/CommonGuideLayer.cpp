/*
 * Builds an overlay that is either a yes/no dialogue or a looping hand animation, depending on
 * which init overload runs. The show functions create the layer and hand it to the parent, which
 * then keeps it alive. In the dialogue form a released button goes through onButtonClick, which
 * reports the answer, plays a sound, starts close and then runs the stored callback. The _closing
 * flag is shared by onButtonClick and close, so one answer is handled once. The yes callback is
 * read at the moment of the click, so it can be set after show returns.
 */
#include "guide/CommonGuideLayer.h"

#include "Component/helper/AppHelper.h"
#include "analytics/XNAnalysis.h"
#include "audio/XNAudioUtil.h"

#include "engine/base/RefPtr.h"
#include "engine/studio/Timeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

#include <new>

namespace {
// The argument types pick the init overload, so both forms share one path. A layer whose init
// fails was never autoreleased and is deleted here.
template <class... Args> CommonGuideLayer* make(const Args&... args) {
    auto* layer = new (std::nothrow) CommonGuideLayer();
    if (layer && layer->init(args...)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}
} // namespace

// With a null parent the layer is still returned, but it is only autoreleased, so the caller has
// to attach or retain it.
CommonGuideLayer* CommonGuideLayer::show(engine::Node* parent, bool subjectHint, const std::string& text) {
    CommonGuideLayer* layer = create(subjectHint, text);
    if (layer && parent) parent->addChild(layer, kZOrder);
    return layer;
}

CommonGuideLayer* CommonGuideLayer::show(engine::Node* parent, const engine::Vec2& point) {
    CommonGuideLayer* layer = create(point);
    if (layer && parent) parent->addChild(layer, kZOrder);
    return layer;
}

CommonGuideLayer* CommonGuideLayer::create(bool subjectHint, const std::string& text) {
    return make(subjectHint, text);
}

CommonGuideLayer* CommonGuideLayer::create(const engine::Vec2& point) {
    return make(point);
}

bool CommonGuideLayer::init(bool subjectHint, const std::string& text) {
    if (!engine::Layer::init()) return false;
    // Both values are stored before the dialogue is built, because showDialogueBoxInfo reads
    // _tipText.
    _subjectHint = subjectHint;
    _tipText = text;
    showDialogueBoxInfo();
    return true;
}

bool CommonGuideLayer::init(const engine::Vec2& point) {
    if (!engine::Layer::init()) return false;
    showClickTip(point);
    return true;
}

void CommonGuideLayer::onEnter() {
    engine::Layer::onEnter();
}

void CommonGuideLayer::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
}

void CommonGuideLayer::onExit() {
    engine::Layer::onExit();
}

void CommonGuideLayer::showDialogueBoxInfo() {
    _dialogueNode = AppHelper::loadCSB("tips3.csb", "");
    // A dialogue that fails to load leaves an empty layer, and init still returns true.
    if (!_dialogueNode) return;
    AppHelper::fitToVisibleArea(_dialogueNode);
    _dialogueTimeline = AppHelper::getActionTimeLine("tips3.csb", _dialogueNode);
    addChild(_dialogueNode);
    if (_dialogueTimeline) {
        _dialogueTimeline->play("default", false);
        _dialogueTimeline->play("in", false);
    }
    XNAudioUtil::getInstance()->playEffect("sounds/ui/done.mp3", false);
    // An empty text keeps the wording that came with the loaded scene.
    if (auto* text = AppHelper::findViewByName<engine::ui::Text>(_dialogueNode, "text_tips_2"))
        if (!_tipText.empty()) text->setString(_tipText);
    auto* yes = AppHelper::findViewByName<engine::ui::Button>(_dialogueNode, "btn_ok");
    auto* no = AppHelper::findViewByName<engine::ui::Button>(_dialogueNode, "btn_no");
    // The listeners are added only when both buttons are found; if one is missing, the other gets
    // none.
    if (!yes || !no) return;
    auto handler = [this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
        onButtonClick(sender, type);
    };
    yes->addTouchEventListener(handler);
    no->addTouchEventListener(handler);
}

void CommonGuideLayer::onButtonClick(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED || _closing) return;
    auto* button = dynamic_cast<engine::Node*>(sender);
    if (!button) return;
    // Without a timeline, close removes the layer at once, which can drop its last reference. This
    // one keeps the members valid until the method returns.
    engine::RefPtr<CommonGuideLayer> keepAlive(this);
    const std::string name = button->getName();
    if (name == "btn_ok") {
        XNAnalysis::getInstance()->sendEvent(_subjectHint ? "SubjectHint_Success" : "HeadHint_Success", "");
        XNAudioUtil::getInstance()->playEffect("sounds/ui/btn_done.mp3", false);
        // The callback is copied out first and run after close, so with a timeline it runs while
        // the "out" animation is still playing.
        std::function<void()> callback = _yesCallback;
        close();
        if (callback) callback();
    } else if (name == "btn_no") {
        XNAnalysis::getInstance()->sendEvent(_subjectHint ? "SubjectHint_Cancel" : "HeadHint_Cancel", "");
        XNAudioUtil::getInstance()->playEffect("sounds/ui/close.mp3", false);
        std::function<void()> callback = _noCallback;
        close();
        if (callback) callback();
    }
}

void CommonGuideLayer::close() {
    if (_closing) return;
    // Set before the animation starts, so further clicks and further close calls return early
    // while it plays.
    _closing = true;
    AppHelper::lockScreen(this);
    if (!_dialogueTimeline) {
        removeFromParent();
        return;
    }
    // Removal waits for the last frame of "out". The screen is unlocked before removeFromParent,
    // since that call may release the layer.
    _dialogueTimeline->setLastFrameCallFunc([this] {
        _dialogueTimeline->clearLastFrameCallFunc();
        AppHelper::unlockScreen(this);
        removeFromParent();
    });
    _dialogueTimeline->play("out", false);
}

void CommonGuideLayer::showClickTip(const engine::Vec2& point) {
    _handNode = AppHelper::loadCSB("hand_1.csb", "");
    if (!_handNode) return;
    _handTimeline = AppHelper::getActionTimeLine("hand_1.csb", _handNode);
    addChild(_handNode);
    if (_handTimeline) _handTimeline->play("hand_standby", true);
    // The point is applied in this layer's own coordinates, as the hand is its child.
    _handNode->setPosition(point);
    if (auto* ring = AppHelper::findViewByName<engine::ui::Layout>(_handNode, "hand"))
        ring->setVisible(false);
}
