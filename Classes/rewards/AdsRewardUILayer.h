#pragma once

#include "pages/StudioLayer.h"

// The free store's button on the map ("btn_freestore.csb"): plays "in", then loops "standby"; carries the
// pointing hand when a free-store video may be watched as the map is entered.
class AdsRewardUILayer : public StudioLayer {
public:
    static AdsRewardUILayer* showInNode(engine::Node* parent);
    static AdsRewardUILayer* create(engine::Node* parent);

    void onEnter() override;
    void onButtonClick(engine::Ref* sender, TouchType type) override;
    virtual bool init(engine::Node* parent);
    using StudioLayer::init;

protected:
    AdsRewardUILayer() = default;
};
