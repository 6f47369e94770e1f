/*
 * Gives the panel tests a known starting state and a few probes to read results with. Set-up runs
 * the shell's own first, then drops recorded sounds, clears both panel hooks and runs one step on
 * the scene; tear-down clears the hooks again before the shell's, so no hook outlives its test.
 * The helpers turn nodes into taps and read back the balance, played sounds, current animation and
 * screen lock.
 */
#pragma once

#include "game/shell/ShellTest.h"

#include "data/Coin.h"
#include "home/PanelServices.h"

#include "engine/audio/AudioEngine.h"
#include "engine/director/Director.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Scene.h"
#include "engine/studio/Timeline.h"
#include "engine/ui/Widget.h"

#include <string>

namespace panelstest {

// The shell fixture with a fresh coin balance, recorded audio and no route or mission hooks.
class PanelsTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        engine::AudioEngine::getInstance()->clearRecords();
        panels::setRouteSource(nullptr);
        panels::setMissionSink(nullptr);
        scene();
        steps(1);
    }
    void TearDown() override {
        panels::setRouteSource(nullptr);
        panels::setMissionSink(nullptr);
        ShellTest::TearDown();
    }
    static engine::UserDefault* store() { return engine::UserDefault::getInstance(); }
    static int balance() { return Coin::getInstance()->getCoin(); }
    static void setBalance(int coins) {
        store()->setIntegerForKey("KEY_COIN", coins);
        store()->flush();
    }
    static size_t played(const std::string& file) {
        return engine::AudioEngine::getInstance()->countRecords(engine::AudioOp::PlayEffect, file);
    }
    // Centre of a node in world space.
    static engine::Vec2 centreOf(engine::Node* node) {
        // The centre is taken in the node's own space, so a 100 x 40 node gives (50, 20) before
        // the conversion to world space.
        const engine::Size& size = node->getContentSize();
        return node->convertToWorldSpace(engine::Vec2(size.width * 0.5f, size.height * 0.5f));
    }
    void tapNode(engine::Node* node) {
        engine::Vec2 p = centreOf(node);
        tap(p.x, p.y);
    }
    // The animation a timeline plays, by its first frame.
    static std::string playing(engine::studio::Timeline* timeline) {
        if (!timeline) return "";
        for (const std::string& name : timeline->getAnimationNames()) {
            // Both ends of the frame range must match; null or no match gives an empty string, and
            // of two names with one range the first listed wins.
            const auto* info = timeline->getAnimationInfo(name);
            if (info->startIndex == timeline->getStartFrame() && info->endIndex == timeline->getEndFrame())
                return name;
        }
        return "";
    }
    static bool locked() {
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        return running && running->getChildByTag(AppHelper::kLockScreenTag);
    }
};

} // namespace panelstest
