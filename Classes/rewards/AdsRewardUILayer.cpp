/*
 * Puts a button on the map that opens the free store. showInNode builds the layer through create
 * and hands it to the parent; entering the stage then decides on the pointing hand and starts the
 * animation. A tap sends the analytics event, takes the hand away and opens the store without
 * naming a parent.
 */
#include "rewards/AdsRewardUILayer.h"

#include "analytics/XNAnalysis.h"
#include "rewards/AdsRewardLayer.h"
#include "rewards/PageHelpers.h"

#include "engine/studio/Timeline.h"

#include <new>

AdsRewardUILayer* AdsRewardUILayer::showInNode(engine::Node* parent) {
    AdsRewardUILayer* layer = create(parent);
    if (layer && parent) parent->addChild(layer);
    return layer;
}

AdsRewardUILayer* AdsRewardUILayer::create(engine::Node* parent) {
    auto* layer = new (std::nothrow) AdsRewardUILayer();
    if (layer && layer->init(parent)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool AdsRewardUILayer::init(engine::Node*) {
    if (!initWithCSBFile("btn_freestore.csb") || !getRootNode()) return false;
    rewardpages::setLanguageString(findViewByName<engine::Node>(getRootNode(), "text"), 16117);
    return true;
}

void AdsRewardUILayer::onEnter() {
    StudioLayer::onEnter();
    engine::Node* button = findViewByName<engine::Node>(getRootNode(), "btn_freestore");
    if (button && AdsRewardLayer::isRewardAdsReady()) {
        // An older hand is removed first, so that entering the stage again does not stack a second
        // one.
        AppHelper::removeGuidance(button);
        AppHelper::addGuidanceToNode(button, engine::Vec2(0, 0));
    }
    engine::studio::Timeline* timeline = getActionTimeLine();
    if (!timeline) return;
    // Set before "in" starts. The callback clears itself first, so it answers only the end of "in"
    // and not the looping "standby".
    timeline->setLastFrameCallFunc([timeline] {
        timeline->clearLastFrameCallFunc();
        timeline->play("standby", true);
    });
    timeline->play("in", false);
}

void AdsRewardUILayer::onButtonClick(engine::Ref* sender, TouchType type) {
    if (type != TouchType::ENDED) return;
    auto* button = dynamic_cast<engine::Node*>(sender);
    if (!button || button->getName() != "btn_freestore") return;
    XNAnalysis::getInstance()->sendEvent("Click_Freestore", "");
    AppHelper::removeGuidance(button);
    AdsRewardLayer::show(nullptr);
}
