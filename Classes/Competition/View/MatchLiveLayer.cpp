/*
 * Drives a timed show in which tapped icons change a score. Once the entry animation ends, control
 * goes to the count-in, directly or by way of the tutorial, and then to startShow, which starts
 * the clock, the icons, the skater and the moving rink together. Clicked icons report to
 * calculateScore, the one place that changes _liveScore; countDownFinish stops the timers, stores
 * the score and opens the result page after a pause. Time left is worked out from the system
 * clock, so a slow frame rate does not lengthen the show.
 */
#include "Competition/View/MatchLiveLayer.h"

#include "AppFramework/Create.h"
#include "AppFramework/ScreenFit.h"
#include "Competition/Catalogue/MatchAct.h"
#include "Competition/Catalogue/MatchActManager.h"
#include "Competition/Data/MatchRequireDataManager.h"
#include "Competition/View/CheerSprite.h"
#include "Competition/View/MatchFinishLayer.h"
#include "Competition/View/role/Role.h"
#include "Component/helper/AppHelper.h"
#include "audio/XNAudioUtil.h"
#include "data/DataText.h"
#include "guide/NoviceGuideLayer.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/studio/Timeline.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {
constexpr const char* kTag = "MatchLiveLayer";

struct Cheer {
    const char* image;
    bool good;
};
// createSprite draws an index from 0 to 4, so a change in length needs a change there too. If the
// draw is even and each icon is tapped, five icons bring on average 3 x 5 - 2 x 3 = 9 points.
constexpr Cheer kCheers[] = {{"content/public/btn_praise.png", true},
                             {"ui_public/excise/smile.png", true},
                             {"ui_public/excise/applause.png", true},
                             {"ui_public/excise/angry.png", false},
                             {"content/public/btn_criticize.png", false}};

// Pads one digit, so 7 becomes 07 and 12 stays 12. It expects zero or more; showCountDownTime
// returns before it would format a negative number.
std::string twoDigits(int value) {
    return (value <= 9 ? "0" : "") + std::to_string(value);
}
} // namespace

MatchLiveLayer* MatchLiveLayer::show(engine::Node* parent) {
    MatchLiveLayer* page = create();
    if (page && parent) parent->addChild(page, kZOrder);
    return page;
}

MatchLiveLayer* MatchLiveLayer::create() {
    return appFramework::autoreleased(new (std::nothrow) MatchLiveLayer(),
                                      [](MatchLiveLayer* page) { return page->init(); });
}

bool MatchLiveLayer::init() {
    if (!initWithCSBFile(kLayout)) return false;
    if (engine::Node* bg = findViewByName<engine::Node>(_rootNode, "bg")) bg->setVisible(false);
    if (auto* bar = findViewByName<engine::ui::LoadingBar>(_rootNode, "competition_progress"))
        bar->setPercent(float(_liveScore));
    if (_timeline) _timeline->play("default", false);
    initModel();
    initBg();
    return true;
}

// The page can run without a skater: when creation fails _role stays null, and the later steps
// that use it test for that.
void MatchLiveLayer::initModel() {
    _role = Role::create(ROLE_SKATING);
    if (!_role) return;
    _role->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    _role->setScale(0.6f);
    _role->setPosition(appFramework::SCREEN_SIZE.width / 2, appFramework::SCREEN_SIZE.height / 2 - 400);
    addToContentLayer(_role, 0);
    _role->playRoleAnimation("stand_2", true);
    _role->makeUp();
}

void MatchLiveLayer::initBg() {
    _rink.init(this, _bgLayer);
}

void MatchLiveLayer::onEnter() {
    StudioLayer::onEnter();
}

// Both routes end in the count-in. In the tutorial it waits for the guide's notice, unless
// noviceGuide finds the wrong step and starts it itself.
void MatchLiveLayer::onEnterTransitionDidFinish() {
    StudioLayer::onEnterTransitionDidFinish();
    competition::playOnce(_timeline, "in", [this] {
        if (competition::tutorialOn())
            noviceGuide();
        else
            initCountDownGoCSB();
    });
}

void MatchLiveLayer::onExit() {
    engine::NotificationCenter::getInstance()->removeObserver(this, NoviceGuideLayer::kNotification);
    _listening = false;
    StudioLayer::onExit();
}

// The page has no buttons of its own to serve; cheer icons report through the callback set in
// createSprite.
void MatchLiveLayer::onButtonClick(engine::Ref*, TouchType) {}

// The base handler still runs, but its answer is dropped and true is returned whatever it says.
bool MatchLiveLayer::onBackKeyDown() {
    StudioLayer::onBackKeyDown();
    return true;
}

void MatchLiveLayer::close() {
    competition::closePage(this);
}

// Three paths lead here: the end of the entry animation, the tutorial's fallback and the
// tutorial's notice. _countInStarted is set on the first and not cleared, so a repeated notice
// can't start a second show on this page.
void MatchLiveLayer::initCountDownGoCSB() {
    if (_countInStarted) return;
    _countInStarted = true;
    engine::Node* countIn = AppHelper::loadCSB(kCountInLayout, "");
    if (!countIn) {
        engine::logMessage(engine::LogLevel::Warn, kTag, "no %s; the show starts at once", kCountInLayout);
        startShow();
        return;
    }
    AppHelper::fitToVisibleArea(countIn);
    addToUILayer(countIn, 110);
    // Two things end the count-in separately: this timer removes the picture after 3.8 seconds,
    // while the end of its animation starts the show.
    countIn->runAction(
        engine::Sequence::create(engine::DelayTime::create(3.8f), engine::RemoveSelf::create()));
    competition::playOnce(AppHelper::getActionTimeLine(kCountInLayout, countIn), "in",
                          [this] { startShow(); });
}

// The start time must be set before the clock is scheduled, because each tick works out the time
// left from it.
void MatchLiveLayer::startShow() {
    _startTime = getCurrentTime();
    _running = true;
    schedule([this](float dt) { showCountDownTime(dt); }, kCountDownKey);
    startLittleGame();
    startMatchAvtLive();
    setBgScroll(true);
}

// Integer division drops the part of a second: 12999 ms gives 12.
int64_t MatchLiveLayer::getCurrentTime() {
    return AppHelper::currentTimeMillis() / 1000;
}

// With a start at 1000 and 30 seconds to run, second 1012 gives 18, 1030 gives 0 and 1031 gives
// -1. The negative value is what ends the show.
int MatchLiveLayer::leftTime() {
    return static_cast<int>(_startTime + _showSeconds - getCurrentTime());
}

void MatchLiveLayer::showCountDownTime(float) {
    int left = leftTime();
    // Zero is still drawn, so the player sees 00:00:00 before the show ends.
    if (left < 0) {
        countDownFinish();
        return;
    }
    // The remainder is split from the left: 3725 seconds give 3725 / 3600 = 1, then 125 / 60 = 2,
    // then 5, shown as 01:02:05.
    if (auto* clock = findViewByName<engine::ui::Text>(_rootNode, "Text_2"))
        clock->setString(twoDigits(left / 3600) + ":" + twoDigits(left % 3600 / 60) + ":" +
                         twoDigits(left % 60));
}

// Both timers stop first; if the clock kept ticking, the time left would still be negative and
// this would run again. The score is stored before the delayed result page is created.
void MatchLiveLayer::countDownFinish() {
    unschedule(kCountDownKey);
    unschedule(kSpawnKey);
    _running = false;
    _over = true;
    MatchRequireDataManager::getInstance()->setLiveScore(_liveScore);
    if (_role) _role->playRoleTookCurtainAnimation();
    setBgScroll(false);
    // The delay runs as an action of this page, so it belongs to the page it captures.
    runAction(engine::Sequence::create(engine::DelayTime::create(3.0f),
                                       engine::CallFunc::create([this] { MatchFinishLayer::show(this); })));
}

// Names keep the order of the selection and null acts are skipped, so an empty selection hands the
// skater an empty list.
void MatchLiveLayer::startMatchAvtLive() {
    std::vector<std::string> names;
    for (const MatchAct* act : MatchActManager::getInstance()->getSelectLiveActs())
        if (act) names.push_back(act->getActionName());
    if (_role) _role->playMatchLiveAniamtion(names);
}

void MatchLiveLayer::startLittleGame() {
    schedule([this](float dt) { createSprite(dt); }, 1.0f, kSpawnKey);
}

void MatchLiveLayer::createSprite(float) {
    const Cheer& cheer = kCheers[AppHelper::randomI(0, 4)];
    CheerSprite* icon = CheerSprite::create(cheer.image, cheer.good, CHEER_POP, false);
    if (!icon) {
        engine::logMessage(engine::LogLevel::Warn, kTag, "no cheer picture %s", cheer.image);
        return;
    }
    icon->setClickResult([this](bool good) { calculateScore(good); });
    addToUILayer(icon, 100);
}

void MatchLiveLayer::calculateScore(bool good) {
    XNAudioUtil::getInstance()->playEffect(good ? "sounds/ui/1_star.mp3" : "sounds/ui/wrong.mp3", false);
    // The limits cut a change short: 98 and a good cheer give 100, 2 and a bad one give 0. The
    // digits and the bar are drawn afterwards because they read the new value.
    _liveScore = std::clamp(_liveScore + (good ? kGoodCheer : -kBadCheer), 0, 100);
    showDigits();
    if (auto* bar = findViewByName<engine::ui::LoadingBar>(_rootNode, "competition_progress"))
        bar->setPercent(float(_liveScore));
    if (!good) return;
    if (auto* particle = engine::ParticleSystemQuad::create("particle/addScore.plist")) {
        // Nothing keeps a pointer to the effect, so it has to remove itself when it ends.
        particle->setAutoRemoveOnFinish(true);
        particle->setPosition(appFramework::SCREEN_SIZE.width / 2, appFramework::SCREEN_SIZE.height / 2);
        addChild(particle, 100);
    }
}

// Splits the score over number2 to number4: 85 gives 0, 8 and 5. Each digit starts from what its
// label shows at that moment, which may be a value halfway through an earlier roll.
void MatchLiveLayer::showDigits() {
    const int digits[] = {_liveScore / 100, _liveScore % 100 / 10, _liveScore % 10};
    for (int i = 0; i < 3; ++i) {
        auto* text = findViewByName<engine::ui::Text>(_rootNode, competition::formatInt("number%d", i + 2));
        if (text) changeNum(text, datatext::toInt(text->getString()), digits[i]);
    }
}

// Rolls one digit a step at a time, the first at once and the rest 0.1 seconds apart. From 3 to 7
// it shows 4 immediately, then 5, 6 and 7 after 0.1, 0.2 and 0.3 seconds. There is no carry, so 9
// to 0 counts down through 8.
void MatchLiveLayer::changeNum(engine::ui::Text* text, int from, int to) {
    if (!text) return;
    // A new count replaces the steps still pending, so two quick changes cannot leave a stale digit.
    text->stopAllActionsByTag(kRollTag);
    // Without this return equal digits would go wrong: the direction would be -1 and a 5 would
    // turn into a 4.
    if (from == to) {
        text->setString(std::to_string(to));
        return;
    }
    int direction = to > from ? 1 : -1;
    int steps = std::abs(to - from);
    text->setString(std::to_string(from + direction));
    for (int i = 1; i < steps; ++i) {
        int value = from + direction * (i + 1);
        // The step runs on the label it captures, and the tag is what lets the next change cancel
        // it.
        auto* step = engine::Sequence::create(
            engine::DelayTime::create(0.1f * float(i)),
            engine::CallFunc::create([text, value] { text->setString(std::to_string(value)); }));
        step->setTag(kRollTag);
        text->runAction(step);
    }
}

// The shorter running time has to be set before the show starts, since leftTime reads it. The
// screen stays locked for the two seconds the tip stands alone, then the guide takes over; the
// count-in waits for its notice.
void MatchLiveLayer::noviceGuide() {
    if (competition::tutorialStep() == 9) {
        _showSeconds = kTutorialShowSeconds;
        AppHelper::lockScreen(this);
        showLittleGameTip();
        AppHelper::delayInvoked(
            2.0f,
            [this] {
                AppHelper::unlockScreen(this);
                NoviceGuideLayer::showGuide(this, 10);
            },
            this);
    } else {
        // Without the step this page belongs to the tutorial cannot go on here; the show runs as usual.
        engine::logMessage(engine::LogLevel::Warn, kTag, "tutorial at step %d; the show runs without it",
                           competition::tutorialStep());
        initCountDownGoCSB();
        // The show is already on its way here, so the page does not register for notices.
        return;
    }
    if (_listening) return;
    _listening = true;
    engine::NotificationCenter::getInstance()->addObserver(this, &MatchLiveLayer::noviceGuideNoti,
                                                           NoviceGuideLayer::kNotification);
}

// Notices at other steps are ignored and the observer stays, so the page goes on waiting for step
// 10.
void MatchLiveLayer::noviceGuideNoti(engine::Ref*) {
    if (competition::tutorialStep() != 10) return;
    if (engine::Node* tip = _uiLayer->getChildByName(kGameTipName)) tip->removeFromParent();
    initCountDownGoCSB();
}

void MatchLiveLayer::showLittleGameTip() {
    engine::Node* tip = AppHelper::loadCSB(kGameTipLayout, "");
    if (!tip) return;
    // noviceGuideNoti finds the tip by this name to remove it. A tip that failed to load is simply
    // not found there, and the tutorial goes on.
    tip->setName(kGameTipName);
    AppHelper::fitToVisibleArea(tip);
    engine::studio::Timeline* timeline = AppHelper::getActionTimeLine(kGameTipLayout, tip);
    addToUILayer(tip, 0);
    if (timeline) timeline->play("standby", true);
}
