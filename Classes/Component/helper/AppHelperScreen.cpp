// Screen lock, colour layers, text tips, margin moves and debug overlays.
#include "Component/helper/AppHelper.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"

#include <climits>

namespace {

// Puts helper layers, text tips and debugging boxes on top of a node or the running scene. The
// overlays are built by createLayerColor, which centres a layer on the rectangle's origin; callers
// that want the rectangle covered literally set the anchor back to zero. The debug functions do
// nothing until setDebugEnable turns them on, and they report dragged or changed values in the
// log. The debug switch and the text tip flag live in the shared instance.
constexpr const char* kTag = "AppHelper";
const engine::Color4B kOverlayColour(255, 255, 0, 160);

// Null when no node is given and no scene is running, so callers have to check the result.
engine::Node* targetOrRunningScene(engine::Node* node) {
    return node ? node : engine::Director::getInstance()->getRunningScene();
}

} // namespace

// Covers the visible area with a fully transparent layer that has its own touch listener. The tag
// allows one such layer per target: further calls return early, and a single unlockScreen undoes
// them all.
void AppHelper::lockScreen(engine::Node* node) {
    engine::Node* target = targetOrRunningScene(node);
    if (!target || target->getChildByTag(kLockScreenTag)) return;
    engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    engine::LayerColor* layer =
        createLayerColor(engine::Rect(0, 0, visible.width, visible.height), engine::Color4B(255, 0, 0, 0));
    // Without this the layer would be centred on (0, 0) and cover only a quarter of the area.
    layer->setAnchorPoint(engine::Vec2::ZERO);
    layer->setLocalZOrder(kOverlayZOrder);
    layer->setTag(kLockScreenTag);
    target->addChild(layer, kOverlayZOrder, kLockScreenTag);
    addNodeEvent(layer, nullptr, true);
}

// Pass the same node as to lockScreen. With null, the scene running now is searched, which must
// still be the one that was locked.
void AppHelper::unlockScreen(engine::Node* node) {
    engine::Node* target = targetOrRunningScene(node);
    if (!target) return;
    if (engine::Node* layer = target->getChildByTag(kLockScreenTag)) layer->removeFromParentAndCleanup(true);
}

// The origin of rect becomes the centre of the layer: a rectangle at (100, 100) of 50 by 50 covers
// 75 to 125 on both axes.
engine::LayerColor* AppHelper::createLayerColor(const engine::Rect& rect, const engine::Color4B& colour) {
    engine::LayerColor* layer = engine::LayerColor::create(colour);
    layer->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // Layers ignore their anchor for positioning by default, so the centring needs this switched
    // off.
    layer->setIgnoreAnchorPointForPosition(false);
    layer->setPosition(rect.origin);
    layer->setContentSize(rect.size);
    return layer;
}

void AppHelper::setLayerColorCenterOfScreen(engine::LayerColor* layer) {
    if (!layer) return;
    engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    layer->setPosition(visible.width * 0.5f, visible.height * 0.5f);
    layer->setContentSize(visible);
    layer->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    layer->setIgnoreAnchorPointForPosition(false);
}

void AppHelper::showTextTip(const std::string& text, const engine::Vec2& position,
                            const engine::Color3B& colour, float fontSize, const engine::Vec2& anchor,
                            engine::TextHAlignment horizontalAlignment,
                            engine::TextVAlignment verticalAlignment) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    engine::Label* label = engine::Label::createWithTTF(text, kTextTipFont, fontSize);
    // Nothing is shown and the flag stays as it was when the font gives no label or no scene is
    // running.
    if (!label || !scene) {
        engine::logMessage(engine::LogLevel::Warn, kTag, "text tip not shown: %s", text.c_str());
        return;
    }
    label->setAnchorPoint(anchor);
    label->setAlignment(horizontalAlignment, verticalAlignment);
    label->setPosition(position);
    label->setColor(colour);
    scene->addChild(label, INT_MAX);
    getInstance()->_textTipShowing = true;
    // The label rises 150 units in two seconds. The flag is cleared before RemoveSelf, because
    // removing the label also ends its actions and a later step might not run.
    label->runAction(engine::Sequence::create(
        engine::EaseOut::create(engine::MoveBy::create(2.0f, engine::Vec2(0, 150)), 0.6f),
        engine::CallFunc::create([] { getInstance()->_textTipShowing = false; }),
        engine::RemoveSelf::create()));
}

bool AppHelper::isShowingTextTip() {
    return getInstance()->_textTipShowing;
}

// Moves the widget and its layout margins together, so that a later layout pass does not pull it
// back to the old place. The margins are read when the action is created, not when it runs.
engine::ActionInterval* AppHelper::widgetMoveBy(engine::ui::Widget* widget, float duration,
                                                const engine::Vec2& delta) {
    if (!widget) return nullptr;
    engine::ui::Margin m = widget->getLayoutParameter()->getMargin();
    // The y axis points up while the top margin is measured downwards, hence the opposite signs.
    // Margins 10, 20, 30, 40 (left, top, right, bottom) moved by (5, 8) become 15, 12, 25, 48.
    engine::ui::Margin moved(m.left + delta.x, m.top - delta.y, m.right - delta.x, m.bottom + delta.y);
    auto store = [widget, moved] {
        widgetMarginTo(widget, moved.left, moved.top, moved.right, moved.bottom);
    };
    engine::Vec2 actionDelta = delta;
    // With no duration the move happens at once, whether or not the returned action is run. The
    // action then carries a zero distance, and storing the same absolute margins twice has no
    // further effect.
    if (duration == 0) {
        store();
        widget->setPosition(widget->getPosition() + delta);
        actionDelta = engine::Vec2::ZERO;
    }
    return engine::Sequence::create(engine::MoveBy::create(duration, actionDelta),
                                    engine::CallFunc::create(store));
}

void AppHelper::setDebugEnable(bool on) {
    getInstance()->_debugEnabled = on;
}

bool AppHelper::isDebugEnable() {
    return getInstance()->_debugEnabled;
}

// Shows rect as a box that can be dragged; on release its new rectangle is logged in the form of a
// constructor call.
void AppHelper::debugRect(const engine::Rect& rect, engine::Node* parent) {
    if (!isDebugEnable()) return;
    engine::Node* target = targetOrRunningScene(parent);
    if (!target) return;
    engine::LayerColor* box = createLayerColor(rect, kOverlayColour);
    box->setAnchorPoint(engine::Vec2::ZERO);
    target->addChild(box, kOverlayZOrder);
    addNodeMoveEvent(box, [box](const _EventParams& e) {
        if (!e.isTouchEnded()) return;
        engine::Rect r = box->getBoundingBox();
        engine::log("Rect(%.01f, %.01f, %.01f, %.01f);", r.origin.x, r.origin.y, r.size.width, r.size.height);
    });
}

// The box is 100 by 100 and centred on position. The callback runs when a touch ends inside it.
void AppHelper::debugEnter(const engine::Vec2& position, engine::Node* parent,
                           const std::function<void()>& callback) {
    if (!isDebugEnable() || !parent) return;
    engine::LayerColor* box =
        createLayerColor(engine::Rect(position.x, position.y, 100, 100), kOverlayColour);
    parent->addChild(box, kOverlayZOrder);
    addNodeEvent(
        box,
        [callback](const _EventParams& e) {
            if (e.isTouchEndedInSide() && callback) callback();
        },
        true);
}

void AppHelper::debugPosition(engine::Node* node, const engine::Vec2& origin) {
    if (!isDebugEnable() || !node) return;
    addNodeMoveEvent(node, [node, origin](const _EventParams& e) {
        if (!e.isTouchEnded()) return;
        engine::Vec2 p = node->getPosition() - origin;
        // The position is logged relative to origin with float suffixes, such as Vec2(12.50f,
        // 3.00f).
        engine::log("Vec2(%.2ff, %.2ff)", p.x, p.y);
    });
}

// Adds two boxes to the node: the left one takes step off both scales and the right one adds it.
// For a node 200 wide they are centred at x 65 and 135, which leaves a gap of 20 between them. As
// children they grow and shrink with the node.
void AppHelper::debugScale(engine::Node* node, float step) {
    if (!isDebugEnable() || !node) return;
    const engine::Size& size = node->getContentSize();
    for (int side : {-1, 1}) {
        engine::LayerColor* box = createLayerColor(
            engine::Rect(size.width * 0.5f + 35.0f * static_cast<float>(side), size.height * 0.5f, 50, 50),
            kOverlayColour);
        node->addChild(box);
        float delta = step * static_cast<float>(side);
        addNodeEvent(
            box,
            [node, delta](const _EventParams& e) {
                if (!e.isTouchEndedInSide()) return;
                node->setScale(node->getScaleX() + delta, node->getScaleY() + delta);
                engine::log("scaleX:%f, scaleY:%f", node->getScaleX(), node->getScaleY());
            },
            true);
    }
}
