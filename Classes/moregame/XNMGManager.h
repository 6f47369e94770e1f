#pragma once

#include "moregame/TZMoreGameDelegate.h"
#include "utils/DelegateManager.h"

// Game-side facade of the more-games service: a fixed 60 x 60 icon and offer-wall rewards told to the
// listeners on the engine thread. Engine thread only (the reward arrives from Java and is queued).
class XNMGManager : public DelegateManager<TZMoreGameDelegate> {
public:
    static XNMGManager* getInstance();

    void showMoreGameIcon(int x, int y, int a, int b);
    void hideMoreGameIcon();
    bool hasMoreGameIcon();
    void clickMoreGameIcon() {}
    void showMoreGame();
    bool hasMoreGame();
    void showIntegralWall();
    bool hasIntegralWall();
    void activeIntegralWallReward() {}

private:
    XNMGManager() = default;
};
