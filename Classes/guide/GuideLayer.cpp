/*
 * Implements two shaded guides that cut a hole with an inverted clipping node and take touches
 * through a swallowing listener. GuideLayer sits inside its clipping node and closes when a touch
 * is released in the hole or when an optional delay runs out. NoEventGuideLayer owns its clipping
 * node and steps through texts on taps, moving the hole between the "out" and "in" animations.
 * Both add their tip to the parent rather than to themselves, so removing the guide does not
 * remove the tip and each has to take it away explicitly. Code that may release the layer holds a
 * reference to it first.
 */
#include "guide/GuideLayer.h"

#include "AppFramework/Localization.h"
#include "Component/helper/AppHelper.h"
#include "audio/XNAudioUtil.h"
#include "utils/CSVParse.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/studio/Timeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <cstdio>
#include <cstdlib>
#include <new>

namespace {
constexpr int kTopZOrder = 2147483647;
// Black at alpha 160 of 255, about 63 percent opaque.
const engine::Color4B kShade(0, 0, 0, 160);

// Inverting draws the children everywhere except under the stencil. The name "clipping" is the key
// by which the timed close in loadTipModelAndWords finds this node in the parent, so the two have
// to match.
engine::ClippingNode* holeClipping(engine::Node* stencil) {
    engine::ClippingNode* clipping = engine::ClippingNode::create(stencil);
    clipping->setInverted(true);
    clipping->setAlphaThreshold(0.0f);
    clipping->setName("clipping");
    return clipping;
}

// A snapshot of the node as a sprite at its world centre, to serve as a hole of its shape.
engine::Node* snapshotOf(engine::Node* node) {
    if (!node) return nullptr;
    // A null node or a failed capture gives null, which showGuideWithMaskNodeWithTipWords turns
    // into no guide at all.
    engine::RenderTexture* capture = AppHelper::captureNodeImage(node, engine::Vec2(0, 0), 1.0f);
    if (!capture || !capture->getTexture()) return nullptr;
    engine::Sprite* sprite = engine::Sprite::createWithTexture(capture->getTexture());
    // A render texture holds its image upside down, so the sprite is flipped back.
    sprite->setFlippedY(true);
    const engine::Size& size = node->getContentSize();
    // A sprite is placed by its middle, so the node's middle is converted: for a 100 by 60 node
    // that is the local point (50, 30).
    sprite->setPosition(node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2)));
    return sprite;
}

// A swallowing single-touch listener bound to the owner's four touch operations.
template <class T> engine::EventListenerTouchOneByOne* swallowingListener(T* owner) {
    // The callbacks hold a bare owner pointer. Both callers tie the listener to the owner or to a
    // node inside it, so the owner must stay the holder of that node.
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [owner](engine::Touch* t, engine::Event* e) { return owner->touchBegin(t, e); };
    listener->onTouchMoved = [owner](engine::Touch* t, engine::Event* e) { owner->touchMove(t, e); };
    listener->onTouchEnded = [owner](engine::Touch* t, engine::Event* e) { owner->touchEnd(t, e); };
    listener->onTouchCancelled = [owner](engine::Touch* t, engine::Event* e) { owner->touchCancel(t, e); };
    return listener;
}

// Marks the texts as read and writes the store at once. GuideLayer::loadNextTipWords plays no
// voice after that.
void flushWordsRead() {
    auto* store = engine::UserDefault::getInstance();
    store->setBoolForKey(GuideLayer::kWordsReadKey, true);
    store->flush();
}
} // namespace

// An empty path or an unreadable table gives an empty list, which the guides take as having no
// tip.
std::vector<std::string> GuideLayer::readConfigValues(const std::string& config) {
    std::vector<std::string> values;
    if (config.empty()) return values;
    CSVParse* parser = CSVParse::create(config.c_str(), false);
    if (!parser) {
        engine::log("GuideLayer: %s cannot be read", config.c_str());
        return values;
    }
    // Row 0 is skipped, so values start at the second row and a table of one row gives nothing.
    for (unsigned row = 1; row < parser->getRows(); ++row)
        values.emplace_back(parser->getDatas(row, "value"));
    return values;
}

engine::ClippingNode* GuideLayer::makeClipping(engine::Node* mask) {
    return holeClipping(mask);
}

engine::ClippingNode* GuideLayer::showGuideWithMaskNodeWithTipWords(engine::Node* parent, engine::Node* mask,
                                                                    const std::vector<std::string>& words,
                                                                    int hand, float closeDelay) {
    if (!parent || !mask) return nullptr;
    // The clipping node comes first because the close callback captures it. It joins the parent
    // only after the layer was built, so a failure leaves the parent untouched.
    engine::ClippingNode* clipping = makeClipping(mask);
    GuideLayer* layer = createWithGuideNode(
        parent, mask, [clipping] { clipping->removeFromParent(); }, words, hand, closeDelay);
    if (!layer) return nullptr;
    // The layer is the shade, so it has to be a child of the clipping node for the hole to be cut
    // into it.
    clipping->addChild(layer);
    parent->addChild(clipping, kZOrder);
    return clipping;
}

engine::ClippingNode* GuideLayer::showGuideWithMaskNodeWithTipConfig(engine::Node* parent, engine::Node* mask,
                                                                     const std::string& config, int hand,
                                                                     float closeDelay) {
    return showGuideWithMaskNodeWithTipWords(parent, mask, readConfigValues(config), hand, closeDelay);
}

engine::ClippingNode* GuideLayer::showGuideOnNodeWithTipWords(engine::Node* parent, engine::Node* node,
                                                              const std::vector<std::string>& words, int hand,
                                                              float closeDelay) {
    return showGuideWithMaskNodeWithTipWords(parent, snapshotOf(node), words, hand, closeDelay);
}

engine::ClippingNode* GuideLayer::showGuideOnNodeWithTipConfig(engine::Node* parent, engine::Node* node,
                                                               const std::string& config, int hand,
                                                               float closeDelay) {
    return showGuideWithMaskNodeWithTipWords(parent, snapshotOf(node), readConfigValues(config), hand,
                                             closeDelay);
}

GuideLayer* GuideLayer::createWithGuideNode(engine::Node* parent, engine::Node* mask,
                                            const std::function<void()>& callback,
                                            const std::vector<std::string>& words, int hand,
                                            float closeDelay) {
    auto* layer = new (std::nothrow) GuideLayer();
    if (layer && layer->initWithGuideNode(parent, mask, callback, words, hand, closeDelay)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool GuideLayer::init() {
    return initWithColor(kShade);
}

bool GuideLayer::initWithGuideNode(engine::Node* parent, engine::Node* mask,
                                   const std::function<void()>& callback,
                                   const std::vector<std::string>& words, int hand, float closeDelay) {
    // These tests come before anything is added to the parent, so a failed init leaves nothing
    // behind on it.
    if (!parent || !mask || !init()) return false;
    _tipWords = words;
    _closeCallback = callback;
    _maskNode = mask;
    _parentNode = parent;
    const engine::Size& size = mask->getContentSize();
    engine::Vec2 origin = mask->convertToWorldSpace(engine::Vec2(0, 0));
    // The touch area is measured once, from the mask's lower-left corner in world space and its
    // own scale. A 200 by 100 mask at scale 0.5 with its corner at (300, 400) gives a 100 by 50
    // area there. Moving the mask later does not move this area.
    _holeRect =
        engine::Rect(origin.x, origin.y, size.width * mask->getScaleX(), size.height * mask->getScaleY());
    _touchListener = swallowingListener(this);
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(_touchListener, this);
    if (!_tipWords.empty()) loadTipModelAndWords(closeDelay);
    // Zero means no hand; other values all show the same one.
    if (hand != 0) showHandClickAnimation();
    return true;
}

// Each touch is claimed, so its end arrives in touchEnd. Swallowing is decided anew for each
// touch, because the listener keeps the setting of the previous one.
bool GuideLayer::touchBegin(engine::Touch* touch, engine::Event*) {
    // A touch that begins in the hole also reaches the node under it.
    _touchListener->setSwallowTouches(!_holeRect.containsPoint(touch->getLocation()));
    return true;
}

void GuideLayer::touchMove(engine::Touch*, engine::Event*) {}

void GuideLayer::touchCancel(engine::Touch*, engine::Event*) {}

void GuideLayer::touchEnd(engine::Touch* touch, engine::Event*) {
    // Only the point of release counts: a touch that began outside the hole and ends inside it
    // closes the guide too.
    if (!_closeCallback || !_holeRect.containsPoint(touch->getLocation())) return;
    // The hand and its box are children of the parent, so removing the clipping node would leave
    // them on screen.
    if (engine::Node* hand = _parentNode->findNodeByName("hand")) {
        hand->removeFromParent();
        _parentNode->removeChildByName("mask_box");
    }
    if (_tipNode) {
        _tipNode->removeFromParent();
        _tipNode = nullptr;
    }
    // The callback given by showGuideWithMaskNodeWithTipWords removes the clipping node and with
    // it this layer, so a reference is held until the call returns.
    engine::RefPtr<GuideLayer> keepAlive(this);
    // The callback is moved out and the member emptied before the call, so a second release finds
    // nothing to run.
    std::function<void()> callback = std::move(_closeCallback);
    _closeCallback = nullptr;
    callback();
}

void GuideLayer::loadTipModelAndWords(float delay) {
    _tipNode = AppHelper::loadCSB("res/guide.csb", "");
    if (!_tipNode) return;
    AppHelper::fitToVisibleArea(_tipNode);
    _parentNode->addChild(_tipNode, kTopZOrder);
    _tipTimeline = AppHelper::getActionTimeLine("res/guide.csb", _tipNode);
    if (_tipTimeline) _tipTimeline->play("in", false);
    if (auto* text = AppHelper::findViewByName<engine::ui::Text>(_tipNode, "Text")) {
        text->setFontName("res/assets_ld/minijiantikatong.TTF");
        text->setFontSize(32);
        // Needs at least one text; initWithGuideNode calls this method only when there is one.
        text->setString(_tipWords.front());
    }
    // A delay of 0 leaves the tip up until the hole is tapped, while 5 closes the guide after five
    // seconds.
    if (delay == 0.0f) return;
    engine::Node* parent = _parentNode;
    runAction(engine::Sequence::create(
        engine::DelayTime::create(delay), engine::CallFunc::create([this, parent] {
            // A tap in the hole has already cleared _tipNode, in which case the timed close does
            // nothing.
            if (!_tipNode) return;
            engine::RefPtr<GuideLayer> keepAlive(this);
            _tipNode->removeFromParent();
            _tipNode = nullptr;
            // The timed close reports through this notification and does not run _closeCallback.
            // It is posted while the clipping node is still attached.
            engine::NotificationCenter::getInstance()->postNotification(kCloseNotification);
            parent->removeChildByName("clipping"); // takes this layer
        })));
}

void GuideLayer::showHandClickAnimation() {
    engine::Node* hand = AppHelper::loadRunCSBAction("hand_1.csb", "hand_standby", true, nullptr);
    if (!hand) return;
    // The mask's position is used unchanged as a position in the parent, so the two must share the
    // same coordinates.
    hand->setPosition(_maskNode->getPosition());
    hand->setName("hand");
    float scale = _maskNode->getScale();
    // The hand shrinks with a small mask but never grows: a mask scale of 0.6 gives 0.6, and 1.5
    // gives 1.
    hand->setScale(scale < 1.0f ? scale : 1.0f);
    _parentNode->addChild(hand, kTopZOrder);
    engine::log("nPos=====>Vec2(%f,%f)", hand->getPositionX(), hand->getPositionY());
    engine::Sprite* box = engine::Sprite::create("content/public/shade_box.png");
    if (!box) return;
    box->setPosition(_maskNode->getPosition());
    box->setScale(_maskNode->getScale());
    box->setName("mask_box");
    // One step below the hand, so that the hand is drawn over the box.
    _parentNode->addChild(box, kTopZOrder - 1);
    engine::log("mask_boxPos=====>Vec2(%f,%f)", box->getPositionX(), box->getPositionY());
}

void GuideLayer::loadNextTipWords() {
    if (_tipWordIndex < static_cast<int>(_tipWords.size())) {
        ++_tipWordIndex;
        if (auto* text = _tipNode ? AppHelper::findViewByName<engine::ui::Text>(_tipNode, "Text") : nullptr) {
            text->setFontName("res/assets_ld/minijiantikatong.TTF");
            text->setFontSize(32);
            text->setString(_tipWords[static_cast<size_t>(_tipWordIndex) - 1]);
        }
        // Voices play only until the texts were marked as read. The previous line is stopped
        // first, so two never overlap.
        if (!engine::UserDefault::getInstance()->getBoolForKey(kWordsReadKey, false)) {
            XNAudioUtil::getInstance()->stopAllEffect();
            char voice[64];
            std::snprintf(voice, sizeof voice, "sounds/voice/map_leadinline%d.mp3", _tipWordIndex);
            XNAudioUtil::getInstance()->playEffect(voice, false);
        }
        return;
    }
    showHandClickAnimation();
    flushWordsRead();
}

// Refuses a touch on the skip button, so that it does not also count as a tap for the next text.
bool GuideLayer::tipTouchBegin(engine::Touch* touch, engine::Event*) {
    engine::Node* skip = _tipNode ? _tipNode->findNodeByName("btn_skip") : nullptr;
    return !(skip && AppHelper::isPointInNode(touch->getLocation(), skip));
}

void GuideLayer::tipTouchEnd(engine::Touch* touch, engine::Event* event) {
    // The same test is applied to the point of release, so letting go over the skip button does
    // not advance the text.
    if (tipTouchBegin(touch, event)) loadNextTipWords();
}

void GuideLayer::onSkipButtonClicked(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    // Skipping ends in the same state as reading to the end: the hand is shown and the texts are
    // marked as read.
    showHandClickAnimation();
    XNAudioUtil::getInstance()->stopAllEffect();
    XNAudioUtil::getInstance()->playEffect("sounds/ui/bt_common.mp3", false);
    flushWordsRead();
}

void GuideLayer::onEnter() {
    engine::LayerColor::onEnter();
}
void GuideLayer::onEnterTransitionDidFinish() {
    engine::LayerColor::onEnterTransitionDidFinish();
}
void GuideLayer::onExitTransitionDidStart() {
    engine::LayerColor::onExitTransitionDidStart();
}
void GuideLayer::onExit() {
    engine::LayerColor::onExit();
}

// NoEventGuideLayer

NoEventGuideLayer* NoEventGuideLayer::showGuideWithMaskNodeWithTipWords(
    engine::Node* parent, const std::vector<engine::Vec2>& points, const std::vector<std::string>& words,
    const std::function<void()>& callback) {
    NoEventGuideLayer* layer = createWithGuideNode(parent, points, words, callback);
    // No test of the parent is needed here, since creation fails for a null one.
    if (layer) parent->addChild(layer, kZOrder);
    return layer;
}

NoEventGuideLayer* NoEventGuideLayer::showGuideWithMaskNodeWithTipConfig(
    engine::Node* parent, const std::vector<engine::Vec2>& points, const std::string& config,
    const std::function<void()>& callback) {
    std::vector<std::string> words;
    // The table's values are text ids here, so "12" becomes the localized text 12, whereas
    // GuideLayer shows the values themselves.
    for (const std::string& value : GuideLayer::readConfigValues(config))
        words.push_back(appFramework::Localization::getInstance()->getString(std::atoi(value.c_str())));
    return showGuideWithMaskNodeWithTipWords(parent, points, words, callback);
}

NoEventGuideLayer* NoEventGuideLayer::createWithGuideNode(engine::Node* parent,
                                                          const std::vector<engine::Vec2>& points,
                                                          const std::vector<std::string>& words,
                                                          const std::function<void()>& callback) {
    auto* layer = new (std::nothrow) NoEventGuideLayer();
    if (layer && layer->initWithGuideNode(parent, points, words, callback)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool NoEventGuideLayer::init() {
    return engine::Layer::init();
}

bool NoEventGuideLayer::initWithGuideNode(engine::Node* parent, const std::vector<engine::Vec2>& points,
                                          const std::vector<std::string>& words,
                                          const std::function<void()>& callback) {
    if (!parent || !init()) return false;
    // At least one point is required, because pointOf falls back to the last one and would index
    // an empty list.
    if (points.empty()) {
        engine::log("NoEventGuideLayer: no point for the hole");
        return false;
    }
    _holePoints = points;
    _tipWords = words;
    _parentNode = parent;
    _finishCallback = callback;
    _shadeLayer = engine::LayerColor::create(kShade);
    _stencil = engine::Sprite::create("assets_ld/public/guideMask.png");
    // An empty node stands in for a missing image. It draws nothing, so the shade then has no
    // hole.
    if (!_stencil) _stencil = engine::Node::create();
    _clippingNode = holeClipping(_stencil);
    _clippingNode->addChild(_shadeLayer);
    addChild(_clippingNode, kZOrder);
    placeStencil();
    _touchListener = swallowingListener(this);
    // Bound to the shade, so the listener's priority follows the place of the shade in the scene.
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(_touchListener, _shadeLayer);
    return true;
}

// Indexes beyond the ends use the nearest point. With two points and four texts, the steps take
// points 0, 1, 1 and 1.
engine::Vec2 NoEventGuideLayer::pointOf(int index) const {
    size_t i = index < 0 ? 0 : static_cast<size_t>(index);
    return _holePoints[i < _holePoints.size() ? i : _holePoints.size() - 1];
}

void NoEventGuideLayer::placeStencil() {
    if (_stencil) _stencil->setPosition(pointOf(_tipIndex));
}

void NoEventGuideLayer::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    // The first text waits for the scene transition to end, so its "in" animation is not played
    // during the change of scenes.
    if (!_tipWords.empty()) loadNextTipWords();
}

// The first call only loads the tip with the current text. Later calls play "out" and leave the
// actual change to the last-frame callback, which must be set before that animation starts.
void NoEventGuideLayer::loadNextTipWords() {
    if (!_tipNode) {
        loadTipUI();
        return;
    }
    // Blocks further taps until the next text has been brought in, so one step cannot start inside
    // another.
    _tipReady = false;
    if (!_tipTimeline) return;
    // With three texts, indexes 0 and 1 lead to another text; at 2 the test 3 < 3 fails and the
    // guide finishes.
    if (_tipIndex + 1 < static_cast<int>(_tipWords.size())) {
        _tipTimeline->setLastFrameCallFunc([this] {
            _tipTimeline->clearLastFrameCallFunc();
            ++_tipIndex;
            // The hole and the text change together while the tip is out of view, after which "in"
            // shows the new pair.
            placeStencil();
            if (auto* text = AppHelper::findViewByName<engine::ui::Text>(_tipNode, "Text_1"))
                text->setString(_tipWords[static_cast<size_t>(_tipIndex)]);
            _tipTimeline->play("in", false);
            _tipReady = true;
        });
    } else {
        _tipTimeline->setLastFrameCallFunc([this] {
            _tipTimeline->clearLastFrameCallFunc();
            // Both the finish callback and removeFromParent may drop the last reference to this
            // layer.
            engine::RefPtr<NoEventGuideLayer> keepAlive(this);
            if (_finishCallback) _finishCallback();
            // The finish callback may itself have taken the layer off the scene, and onExit then
            // has already cleared the tip.
            if (_tipNode) _tipNode->removeFromParent();
            _tipNode = nullptr;
            removeFromParent();
        });
    }
    _tipTimeline->play("out", false);
}

void NoEventGuideLayer::loadTipUI() {
    _tipNode = AppHelper::loadCSB("guidance.csb", "");
    if (!_tipNode) return;
    AppHelper::fitToVisibleArea(_tipNode);
    _tipNode->setAnchorPoint(engine::Vec2(0, 0));
    _tipNode->setPosition(engine::Vec2(0, 600));
    // Added above the shade in the parent, so the clipping does not cut it. onExit has to remove
    // it, as it does not leave with this layer.
    _parentNode->addChild(_tipNode, kTopZOrder);
    _tipTimeline = AppHelper::getActionTimeLine("guidance.csb", _tipNode);
    if (_tipTimeline) {
        // Taps count only once the "in" animation has reached its last frame.
        _tipTimeline->setLastFrameCallFunc([this] {
            _tipTimeline->clearLastFrameCallFunc();
            _tipReady = true;
        });
        _tipTimeline->play("in", false);
    }
    if (auto* text = AppHelper::findViewByName<engine::ui::Text>(_tipNode, "Text_1")) {
        // The font and its size depend on the language: 24 for Chinese, 20 otherwise.
        const bool chinese = appFramework::Localization::getInstance()->isChinese();
        text->setFontName(chinese ? "assets_ld/xiaoxin.ttf" : "assets_ld/POETSENONE-REGULAR.ttf");
        text->setFontSize(chinese ? 24 : 20);
        text->setString(_tipWords[static_cast<size_t>(_tipIndex)]);
    }
    placeStencil();
}

// Claims each touch without changing the swallowing, so unlike in GuideLayer the node under the
// hole receives nothing.
bool NoEventGuideLayer::touchBegin(engine::Touch*, engine::Event*) {
    return true;
}

void NoEventGuideLayer::touchMove(engine::Touch*, engine::Event*) {}

void NoEventGuideLayer::touchCancel(engine::Touch*, engine::Event*) {}

void NoEventGuideLayer::touchEnd(engine::Touch*, engine::Event*) {
    // Taps during an animation are dropped, not queued.
    if (!_tipReady) return;
    XNAudioUtil::getInstance()->playEffect("sounds/ui/bt_folder.mp3", false);
    loadNextTipWords();
}

void NoEventGuideLayer::onSkipButtonClicked(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    XNAudioUtil::getInstance()->stopAllEffect();
    XNAudioUtil::getInstance()->playEffect("sounds/ui/bt_common.mp3", false);
    flushWordsRead();
}

void NoEventGuideLayer::onEnter() {
    engine::Layer::onEnter();
}
void NoEventGuideLayer::onExit() {
    // Covers a removal before the last text, when the tip is still in the parent. After a normal
    // finish the pointer is already null.
    if (_tipNode) {
        _tipNode->removeFromParent();
        _tipNode = nullptr;
    }
    engine::Layer::onExit();
}
void NoEventGuideLayer::onExitTransitionDidStart() {
    engine::Layer::onExitTransitionDidStart();
}
