/*
 * Forwards the game's more-games calls to TZMoreGameWemboJNI and turns the reward number into a
 * listener event. showIntegralWall() passes a callback down; the reward travels back through it,
 * becomes text and is queued on the scheduler before the listeners hear of it.
 */
#include "moregame/XNMGManager.h"

#include "moregame/TZMoreGameWemboJNI.h"

#include "engine/base/Scheduler.h"
#include "engine/director/Director.h"

#include <string>

XNMGManager* XNMGManager::getInstance() {
    static XNMGManager* instance = new XNMGManager();
    return instance;
}

void XNMGManager::showMoreGameIcon(int x, int y, int, int) {
    TZMoreGameWemboJNI::getInstance()->showMoreGameIcon(x, y, 60, 60);
}

void XNMGManager::hideMoreGameIcon() {
    TZMoreGameWemboJNI::getInstance()->hideMoreGameIcon();
}

bool XNMGManager::hasMoreGameIcon() {
    return TZMoreGameWemboJNI::getInstance()->hasMoreGameIcon();
}

void XNMGManager::showMoreGame() {
    TZMoreGameWemboJNI::getInstance()->showMoreGame();
}

bool XNMGManager::hasMoreGame() {
    return TZMoreGameWemboJNI::getInstance()->hasMoreGame();
}

bool XNMGManager::hasIntegralWall() {
    return TZMoreGameWemboJNI::getInstance()->hasIntegralWall();
}

void XNMGManager::showIntegralWall() {
    TZMoreGameWemboJNI::getInstance()->showIntegralWall([](int reward) {
        // From the Java part's thread: the listeners are walked on the engine thread.
        std::string text = std::to_string(reward);
        // The text is captured by value because the outer callback's local may be gone when the
        // queued function runs; a reward of 50 reaches the listeners as "50".
        engine::Director::getInstance()->getScheduler()->performFunctionInEngineThread([text] {
            XNMGManager::getInstance()->dispatchDelegateEvent(&TZMoreGameDelegate::onIntegralWallReward,
                                                              text);
        });
    });
}
