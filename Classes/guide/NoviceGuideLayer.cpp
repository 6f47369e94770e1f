/*
 * Shows one tutorial step and waits for the player to complete it. Creation loads the step table
 * and enters showCurGuide, which either shows a dialogue and moves on to the next row after a
 * delay, or hangs a hand on a named node of the running scene. A release inside the hand's panel
 * records the step in NoviceGuideManager and posts a notification. A missing row, target, hand or
 * panel leads to abandon, which ends the tutorial. The hand is a child of the target and not of
 * this layer, so onExit has to take it away.
 */
#include "guide/NoviceGuideLayer.h"

#include "Component/helper/AppHelper.h"
#include "analytics/XNAnalysis.h"
#include "audio/XNAudioUtil.h"
#include "guide/NoviceGuideManager.h"
#include "utils/CSVParse.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/platform/UserDefault.h"
#include "engine/studio/Timeline.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

#include <cstdio>
#include <new>

namespace {
constexpr float kConversationSeconds = 2.0f;
constexpr float kStepEightHandSeconds = 0.5f;
constexpr int kHandZOrder = 300;
// Above whatever is drawn after the target in its page (the map's other houses), wherever it sits.
constexpr float kHandGlobalZ = 1000.0f;
// Used both by raise, which must leave this node alone, and by showHintClick, which attaches the
// touch listener to it.
constexpr const char* kTapArea = "Panel_1";

// Draws the hand's pictures above the page; its invisible tap area keeps its place among the touch listeners.
void raise(engine::Node* node, float z) {
    // Only the tap area itself is skipped; the recursion still goes on into its children and
    // raises them.
    if (node->getName() != kTapArea) node->setGlobalZOrder(z);
    for (engine::Node* child : node->getChildren())
        raise(child, z);
    // A widget keeps its internal parts in a list separate from getChildren, so without this
    // second pass they would stay at their old depth beneath the page.
    if (auto* widget = dynamic_cast<engine::ui::Widget*>(node))
        for (engine::Node* part : widget->getProtectedChildren())
            raise(part, z);
}
} // namespace

// With a null parent the layer is still returned, but it is autoreleased and in no tree, so the
// caller must add or retain it at once.
NoviceGuideLayer* NoviceGuideLayer::showGuide(engine::Node* parent, int step) {
    NoviceGuideLayer* layer = create(step);
    if (layer && parent) parent->addChild(layer, kZOrder);
    return layer;
}

NoviceGuideLayer* NoviceGuideLayer::create(int step) {
    auto* layer = new (std::nothrow) NoviceGuideLayer();
    if (layer && layer->initWithConfigFile(step)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

NoviceGuideLayer::~NoviceGuideLayer() = default;

bool NoviceGuideLayer::initWithConfigFile(int step) {
    if (!Layer::init()) return false;
    _curStep = step;
    if (CSVParse* parser = CSVParse::create(kTableFile, false)) {
        // Row 0 is skipped, so table row 3 lands at index 2, which is what rowOf expects when it
        // subtracts one from the step.
        for (unsigned row = 1; row < parser->getRows(); ++row) {
            auto cfg = std::make_unique<GuidanceCfg>();
            cfg->initFromCSV(parser, static_cast<int>(row));
            _guidanceCfgs.push_back(std::move(cfg));
        }
    } else {
        // Creation still succeeds with an empty list. rowOf then finds nothing, and showCurGuide
        // ends the tutorial through abandon.
        engine::log("NoviceGuideLayer: %s cannot be read", kTableFile);
    }
    _curCfg = rowOf(_curStep);
    showCurGuide();
    return true;
}

GuidanceCfg* NoviceGuideLayer::rowOf(int step) const {
    // The test for values below 1 comes before the cast, because a negative step would turn into a
    // huge unsigned number. The returned pointer belongs to _guidanceCfgs and must not be deleted.
    if (step < 1 || static_cast<size_t>(step) > _guidanceCfgs.size()) return nullptr;
    return _guidanceCfgs[static_cast<size_t>(step) - 1].get();
}

void NoviceGuideLayer::showCurGuide() {
    _curCfg = rowOf(_curStep);
    if (!_curCfg) {
        char reason[64];
        std::snprintf(reason, sizeof reason, "no row for step %d", _curStep);
        abandon(reason);
        return;
    }
    if (_curCfg->getEvent() == GuidanceCfg::kEventConversation) {
        // Must run before the step is advanced, since it takes its text from _curCfg.
        showConversation();
        _curStep += 1;
        _curCfg = rowOf(_curStep);
        // Dialogue rows can follow one another. If rows 1 and 2 are dialogues and row 3 is a hand,
        // the hand appears after 4 seconds and _curStep is then 3, so the tap is recorded as step
        // 3.
        runAction(engine::Sequence::create(engine::DelayTime::create(kConversationSeconds),
                                           engine::CallFunc::create([this] { showCurGuide(); })));
        return;
    }
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    std::string name = _curCfg->getTargetNodeName();
    engine::Node* target = scene ? scene->findNodeByName(name) : nullptr;
    // The RefPtr keeps the target alive even if its page drops it, so onExit can still look for
    // the hand on it.
    _targetNode = target;
    engine::log("name------> %s  node = %p ", name.c_str(), static_cast<void*>(target));
    if (!target) {
        abandon("target " + name + " not found");
        return;
    }
    showHintClick();
}

void NoviceGuideLayer::showConversation() {
    _conversationNode = AppHelper::loadCSB("tips3.csb", "");
    // A missing dialogue box does not abandon the step: the caller still schedules the next row,
    // so the tutorial goes on without the text.
    if (!_conversationNode) {
        engine::log("NoviceGuideLayer: tips3.csb cannot be loaded");
        return;
    }
    AppHelper::fitToVisibleArea(_conversationNode);
    engine::studio::Timeline* timeline = AppHelper::getActionTimeLine("tips3.csb", _conversationNode);
    addChild(_conversationNode);
    if (timeline) {
        timeline->play("default", false);
        timeline->play("in", false);
    }
    auto* text = AppHelper::findViewByName<engine::ui::Widget>(_conversationNode, "text_tips_2");
    // An empty description leaves the text that the layout file came with.
    if (auto* label = dynamic_cast<engine::ui::Text*>(text);
        label && _curCfg && !_curCfg->getDescrition().empty())
        label->setString(_curCfg->getDescrition());
}

void NoviceGuideLayer::showHintClick() {
    engine::Node* hand = AppHelper::loadCSB("hand_1.csb", "");
    if (!hand) {
        abandon("hand_1.csb cannot be loaded");
        return;
    }
    hand->setName(kHandName);
    engine::studio::Timeline* timeline = AppHelper::getActionTimeLine("hand_1.csb", hand);
    _targetNode->addChild(hand, kHandZOrder);
    raise(hand, kHandGlobalZ);
    const engine::Size& size = _targetNode->getContentSize();
    // Half the content size is the middle of the target in its own coordinates: for a target of
    // 200 by 100 the hand stands at (100, 50).
    hand->setPosition(engine::Vec2(size.width / 2, size.height / 2));
    if (timeline) timeline->play("hand_standby", true);
    engine::Node* panel = AppHelper::findViewByName<engine::Node>(hand, kTapArea);
    if (!panel) {
        // The hand already hangs on the target here; it goes when the abandoned layer leaves the
        // stage and onExit runs.
        abandon("the hand has no Panel_1");
        return;
    }
    _touchListener = engine::EventListenerTouchOneByOne::create();
    _touchListener->setSwallowTouches(true);
    _touchListener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
    _touchListener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
    _touchListener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
    _touchListener->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) { onTouchCancelled(t, e); };
    // Bound to the panel rather than to this layer, so the panel's place in the scene decides when
    // the listener gets its turn.
    panel->getEventDispatcher()->addEventListenerWithSceneGraphPriority(_touchListener, panel);
}

bool NoviceGuideLayer::onTouchBegan(engine::Touch*, engine::Event*) {
    // Each touch offered is claimed, whatever its position. The hit test waits for the release, so
    // the place where the finger lifts is what counts.
    return true;
}

void NoviceGuideLayer::onTouchMoved(engine::Touch*, engine::Event*) {}

void NoviceGuideLayer::onTouchCancelled(engine::Touch*, engine::Event*) {}

void NoviceGuideLayer::onTouchEnded(engine::Touch* touch, engine::Event*) {
    engine::RefPtr<NoviceGuideLayer> keepAlive(this); // the scene may close the layer's parent
    engine::log("===------>>>>>>%d", _curStep);
    char key[32];
    std::snprintf(key, sizeof key, "Novice_%d", _curStep);
    auto* store = engine::UserDefault::getInstance();
    // A key that was never stored reads as true, so the event is sent once per step and then
    // turned off in the stored settings.
    if (store->getBoolForKey(key, true)) {
        // Steps up to 8 are reported one lower and later ones unchanged: step 1 is sent as 0, step
        // 8 as 7 and step 9 as 9, so 8 is never sent.
        int number = _curStep <= 8 ? _curStep - 1 : _curStep;
        XNAnalysis::getInstance()->sendEvent("NoviceGuide_" + std::to_string(number), "");
        store->setBoolForKey(key, false);
        store->flush();
    }
    engine::Node* panel = _touchListener ? _touchListener->getAssociatedNode() : nullptr;
    if (!panel || !touch) return;
    engine::Vec2 origin = panel->convertToWorldSpace(engine::Vec2(0, 0));
    engine::Rect area(origin.x, origin.y, panel->getContentSize().width, panel->getContentSize().height);
    if (!area.containsPoint(touch->getLocation())) return;

    XNAudioUtil::getInstance()->playEffect("sounds/ui/bt_common.mp3", false);
    int step = _curStep;
    // Recorded before the notification goes out, so an observer that asks for the completed step
    // gets this one.
    NoviceGuideManager::getInstance()->setCompleteStep(step);
    engine::NotificationCenter::getInstance()->postNotification(kNotification);
    // After steps 6 and 7 the layer and its hand stay where they are. Step 8 takes away only the
    // hand, after half a second, and other steps remove the whole layer.
    if (step == 6 || step == 7) return;
    if (step == 8) {
        runAction(engine::Sequence::create(engine::DelayTime::create(kStepEightHandSeconds),
                                           engine::CallFunc::create([this] {
                                               if (_targetNode) _targetNode->removeChildByName(kHandName);
                                               _touchListener = nullptr;
                                           })));
        return;
    }
    removeFromParent();
}

void NoviceGuideLayer::abandon(const std::string& reason) {
    // Only the first failure counts, so the tutorial is not finished twice and the removal is not
    // queued twice.
    if (_abandoned) return;
    _abandoned = true;
    engine::log("NoviceGuideLayer: step %d cannot be shown (%s); the tutorial ends", _curStep,
                reason.c_str());
    NoviceGuideManager::getInstance()->finishGuidance();
    // The layer may not be on its parent yet (a failure while it is created): act in the next frame.
    runAction(engine::CallFunc::create([this] {
        // Every ancestor up to the root is unlocked. This has to come before removeFromParent,
        // after which getParent would return nothing.
        for (engine::Node* node = getParent(); node; node = node->getParent())
            AppHelper::unlockScreen(node);
        removeFromParent();
    }));
}

void NoviceGuideLayer::onExit() {
    if (_targetNode) {
        // The hand may already be gone, as after step 8, so a missing child is accepted.
        if (engine::Node* hand = _targetNode->getChildByName(kHandName)) hand->removeFromParent();
        _touchListener = nullptr;
    }
    Layer::onExit();
}
