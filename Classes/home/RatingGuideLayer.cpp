/*
 * Offers the player a visit to the store page and pays coins for it once. showInNode refuses when
 * the prompt was closed in this run, when the stored flag says the reward was paid, or when the
 * install time fails its check. The store button sets s_storeRequested, and payStoreReward, queued
 * on the engine thread, uses that flag up before it pays. Because the answer can come after the
 * prompt has left, s_onStage tells whether there is still one to remove. shouldShowRating and
 * doIosRateAction keep a separate record of time and count.
 */
#include "home/RatingGuideLayer.h"

#include "AppFramework/Create.h"
#include "AppFramework/ScreenFit.h"
#include "AppFramework/TomzelLibrary/systemfunction/android/XNSystemFunction.h"
#include "Component/helper/AppHelper.h"
#include "audio/XNAudioUtil.h"
#include "data/Coin.h"
#include "depends/component/data/GameData.h"
#include "home/VirtualCurrencyLayer.h"

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Scheduler.h"
#include "engine/director/Director.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Scene.h"
#include "engine/studio/Timeline.h"

#include <cstdlib>
#include <new>
#include <string>

namespace {
constexpr const char* kTag = "RatingGuideLayer";

bool s_closedThisRun = false;
// The store page was opened by the prompt and its answer has not been paid yet.
bool s_storeRequested = false;
// The prompt on the stage, if any.
RatingGuideLayer* s_onStage = nullptr;

// Text without leading digits, the empty string included, gives 0; digits beyond the 64-bit range
// give its nearest limit.
int64_t parseInt64(const std::string& text) {
    return std::strtoll(text.c_str(), nullptr, 10);
}

int64_t nowSeconds() {
    return AppHelper::currentTimeMillis() / 1000;
}

// Engine thread. Pays once per installation, and only for a store visit the prompt asked for.
void payStoreReward() {
    if (!s_storeRequested) {
        engine::logMessage(engine::LogLevel::Info, kTag,
                           "rating result without a store visit from the prompt");
        return;
    }
    // Used up before the paid check, so one visit gives at most one payment and a repeated answer
    // ends in the log above.
    s_storeRequested = false;
    auto* store = engine::UserDefault::getInstance();
    if (!store->getBoolForKey(RatingGuideLayer::kRatedKey, true)) return;
    store->setBoolForKey(RatingGuideLayer::kRatedKey, false);
    store->flush();
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    auto* counter =
        scene ? AppHelper::findViewByName<VirtualCurrencyLayer>(scene, kVirtualCurrencyLayerCommonName)
              : nullptr;
    if (counter) {
        counter->addVirtualCurrencyWithAction(
            RatingGuideLayer::kReward,
            engine::Vec2(appFramework::SCREEN_SIZE.width * 0.5f, appFramework::SCREEN_SIZE.height * 0.5f));
    } else {
        // No counter on screen: the coins go straight onto the balance.
        Coin::getInstance()->updateCoin(RatingGuideLayer::kReward);
    }
    if (s_onStage) s_onStage->removeRatingBag();
}
} // namespace

RatingGuideLayer* RatingGuideLayer::showInNode(engine::Node* parent, int number) {
    if (s_closedThisRun) return nullptr;
    if (!engine::UserDefault::getInstance()->getBoolForKey(kRatedKey, true)) return nullptr;
    if (!isShowRateCountTime()) return nullptr;
    RatingGuideLayer* prompt = create(parent, number);
    if (!prompt) return nullptr;
    if (parent) parent->addChild(prompt, kZOrder);
    prompt->showRatingGuideLayer();
    XNAudioUtil::getInstance()->playEffect("sounds/ui/bt_pop.mp3", false);
    return prompt;
}

RatingGuideLayer* RatingGuideLayer::create(engine::Node* parent, int number) {
    return appFramework::autoreleased(new (std::nothrow) RatingGuideLayer(),
                                      [&](RatingGuideLayer* prompt) { return prompt->init(parent, number); });
}

bool RatingGuideLayer::init(engine::Node*, int) {
    if (!initWithCSBFile(kLayout) || !_rootNode) {
        engine::logMessage(engine::LogLevel::Warn, kTag, "rating prompt %s could not be built", kLayout);
        return false;
    }
    return true;
}

bool RatingGuideLayer::isShowRateCountTime() {
    std::string installed = engine::UserDefault::getInstance()->getStringForKey(
        kInstallTimeKey, AppHelper::currentTimeMillisString());
    const int64_t now = AppHelper::currentTimeMillis();
    // Accepts a time from the helper up to 999 ms ahead of the clock: a difference of -500 passes
    // and -1500 does not. These are milliseconds, while kRateTimeKey holds seconds.
    return now - AppHelper::storedTimeInRange(kInstallTimeKey, parseInt64(installed), now, 1000) >= -999;
}

bool RatingGuideLayer::shouldShowRating() {
    auto* store = engine::UserDefault::getInstance();
    int64_t now = nowSeconds();
    // Both times are in seconds: 179 after launch is too early, 180 is enough.
    if (now - GameData::getInstance()->getLaunchTime() < 180) return false;
    const int64_t rated =
        AppHelper::storedTimeInRange(kRateTimeKey, parseInt64(store->getStringForKey(kRateTimeKey, "")), 0);
    // Requires a full day since the last request: 86399 seconds still refuse, 86400 pass. An empty
    // stored value is parsed as 0 first.
    if (now - rated <= 86399) return false;
    // doIosRateAction raises this count, so starting from 0 its third call brings it to 3 and this
    // returns false.
    return store->getIntegerForKey(kRatePopCountKey, 0) != 3;
}

void RatingGuideLayer::doIosRateAction() {
    auto* store = engine::UserDefault::getInstance();
    int count = store->getIntegerForKey(kRatePopCountKey, 0);
    // Seconds, as shouldShowRating expects; milliseconds here would make the last request look far
    // in the future.
    store->setStringForKey(kRateTimeKey, std::to_string(nowSeconds()));
    store->setIntegerForKey(kRatePopCountKey, count + 1);
    store->flush();
    XNSystemFunction().rateUs();
}

bool RatingGuideLayer::wasClosedThisRun() {
    return s_closedThisRun;
}

void RatingGuideLayer::resetRun() {
    s_closedThisRun = false;
    // A store answer still on its way will then pay nothing.
    s_storeRequested = false;
}

void RatingGuideLayer::onEnter() {
    StudioLayer::onEnter();
    s_onStage = this;
}

void RatingGuideLayer::onExit() {
    // Another prompt may have entered meanwhile; its pointer must stay.
    if (s_onStage == this) s_onStage = nullptr;
    StudioLayer::onExit();
}

void RatingGuideLayer::showRatingGuideLayer() {
    if (!_timeline) return;
    _timeline->setLastFrameCallFunc([this] { _timeline->clearLastFrameCallFunc(); });
    _timeline->play("in", false);
}

void RatingGuideLayer::removeRatingBag() {
    if (!_timeline) {
        removeFromParent();
        return;
    }
    _timeline->setLastFrameCallFunc([this] {
        _timeline->clearLastFrameCallFunc();
        removeFromParent();
    });
    _timeline->play("out", false);
}

void RatingGuideLayer::showRatingReward() {
    engine::Director::getInstance()->getScheduler()->performFunctionInEngineThread(payStoreReward);
}

void RatingGuideLayer::onButtonClick(engine::Ref* sender, TouchType type) {
    if (type != TouchType::ENDED) return;
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (!node) return;
    const std::string& name = node->getName();
    if (name == "btn_close") {
        XNAudioUtil::getInstance()->playEffect("sounds/ui/close.mp3", false);
        // Set before the closing animation starts, so showInNode refuses from the press on.
        s_closedThisRun = true;
        removeRatingBag();
    } else if (name == "btn_reputation") {
        // Must precede the call below, since payStoreReward ignores an answer without it.
        s_storeRequested = true;
        // The store's answer comes on a Java thread, possibly after the prompt is gone: it holds no prompt.
        XNSystemFunction().go2MarketDetail([] {
            engine::Director::getInstance()->getScheduler()->performFunctionInEngineThread(payStoreReward);
        });
    } else if (name == "btn_rateit") {
        // Sets no request, so this button alone earns nothing.
        XNSystemFunction().rateUs();
    }
}
