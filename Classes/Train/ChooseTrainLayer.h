#pragma once

#include "pages/StudioLayer.h"

class ItemView;

// The chapter chooser: every chapter in three columns with its passed and locked marks, the practice score
// since the last reset on a bar out of 100, a button back to the map (or, on a guide route, back along it)
// and "next" along the module route. Tapping any chapter opens the practice game and closes the chooser.
class ChooseTrainLayer : public StudioLayer {
public:
    // Creates a chooser and adds it to the parent.
    static void show(engine::Node* parent);
    static ChooseTrainLayer* create();

    void onEnter() override { StudioLayer::onEnter(); }
    void onEnterTransitionDidFinish() override { engine::Node::onEnterTransitionDidFinish(); }
    void onExit() override { StudioLayer::onExit(); }
    bool init() override;
    void onButtonClick(engine::Ref* sender, TouchType type) override;

    void showChooseLayerInfo();
    void showItemInfo(engine::Node* cell, int n);
    void itemClick(ItemView* list, int n);
    // Plays "out" and removes the chooser at its last frame.
    void close();

    ItemView* getItemView() const { return _itemView; }
    int getUnlockNum() const { return _unlockNum; }
    // The practice score since the last reset, capped at 100.
    static int practiceScore();

    static constexpr const char* kLayout = "excise_choose.csb";
    static constexpr const char* kCellLayout = "excise_shape.csb";
    static constexpr const char* kBackground = "bg/lianxi1.jpg";
    static constexpr const char* kRouteHomeImage = "ui_public/public/button/btn_home.png";

protected:
    ChooseTrainLayer() = default;

private:
    ItemView* _itemView = nullptr;
    int _unlockNum = 1;
};
