/*
 * Scores a finished case, shows the result and settles it. Once the page has entered, four module
 * scores, the tips bonus and the live score are added into one running total, which is then
 * compared with the case's pass score. A win passes through a delay and a reward pop-up before its
 * record and fans are stored, while a loss is cleared at once. The tutorial takes its own path: it
 * wins without a comparison and is paid when the guide sends its notification. Flags keep payment,
 * listening and leaving from happening twice.
 */
#include "Competition/View/MatchFinishLayer.h"

#include "AppFramework/Create.h"
#include "AppFramework/Localization.h"
#include "Competition/Catalogue/MatchAct.h"
#include "Competition/Catalogue/MatchActManager.h"
#include "Competition/Catalogue/MatchTheme.h"
#include "Competition/Catalogue/MatchThemeManager.h"
#include "Competition/Data/MatchRequireDataManager.h"
#include "Competition/Rank/Fans.h"
#include "Competition/Rank/RankLayer.h"
#include "Competition/View/CompetitionPage.h"
#include "Component/controller/SceneEnter.h"
#include "Train/Train.h"
#include "Train/TrainManager.h"
#include "analytics/XNAnalysis.h"
#include "audio/XNAudioUtil.h"
#include "data/CSVItem.h"
#include "data/Coin.h"
#include "data/DataText.h"
#include "data/IRCManager.h"
#include "guide/CommonGuideManager.h"
#include "guide/NoviceGuideLayer.h"
#include "guide/NoviceGuideManager.h"
#include "mission/MissionManager.h"
#include "rewards/RewardPopup.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/UserDefault.h"
#include "engine/studio/Timeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <new>

namespace {
constexpr const char* kTag = "MatchFinishLayer";
constexpr const char* kGotNodeName = "got_node";
// Module titles are the string ids after this base: module 1 reads 16018 and module 4 reads 16021.
constexpr int kModuleTitleBase = 16017;
} // namespace

MatchFinishLayer* MatchFinishLayer::show(engine::Node* parent) {
    MatchFinishLayer* page = create();
    if (page && parent) parent->addChild(page, kZOrder);
    return page;
}

MatchFinishLayer* MatchFinishLayer::create() {
    return appFramework::autoreleased(new (std::nothrow) MatchFinishLayer(),
                                      [](MatchFinishLayer* page) { return page->init(); });
}

bool MatchFinishLayer::init() {
    if (!initWithCSBFile(kLayout)) return false;
    // The pair carries two ids as floats, cast back to int here. The page keeps its own copy
    // because the manager's current case is replaced during settling, while the coins and fans are
    // still looked up by these ids afterwards.
    engine::Vec2 pair = MatchThemeManager::getInstance()->getThemeCaseId();
    _themeId = static_cast<int>(pair.x);
    _caseIndex = static_cast<int>(pair.y);
    // onButtonClick matches the new name. Without the rename, a click on this button would fit
    // none of its branches.
    if (auto* close = findViewByName<engine::ui::Button>(_rootNode, "btn_close"))
        close->setName("btn_close_score");
    if (_timeline) _timeline->play("default", false);
    return true;
}

void MatchFinishLayer::onEnter() {
    StudioLayer::onEnter();
}

void MatchFinishLayer::onExit() {
    // Unregisters only if noviceGuide registered and the last tutorial step has not already done
    // so, so the center is not left calling a page that has gone.
    if (_listening)
        engine::NotificationCenter::getInstance()->removeObserver(this, NoviceGuideLayer::kNotification);
    _listening = false;
    StudioLayer::onExit();
}

// Scoring comes first and the verdict waits for the "in" animation to end, so the total is
// complete before anything is judged.
void MatchFinishLayer::onEnterTransitionDidFinish() {
    StudioLayer::onEnterTransitionDidFinish();
    // Each of the first three calls adds its part to _totalScore, so each must run once, and
    // before initTotalScore displays the sum.
    initForModuleScore();
    initTipsScore();
    initLiveScore();
    initTotalScore();
    // Integer division reduces the theme id to its hundreds: theme 301 is reported as
    // "Complete_Competition3".
    XNAnalysis::getInstance()->sendEvent("Complete_Competition" + std::to_string(_themeId / 100), "");
    competition::playOnce(_timeline, "in", [this] {
        // Both icons start hidden; win() or lose() later shows the one that applies.
        for (const char* name : {"win_icon", "loser_icon"})
            if (engine::Node* icon = findViewByName<engine::Node>(_rootNode, name)) icon->setVisible(false);
        if (_timeline) _timeline->play("total_points", false);
        // The tutorial's own ending belongs to its result step; at any other step the result is judged.
        _tutorial = competition::tutorialOn() && competition::tutorialStep() == 10;
        if (competition::tutorialOn() && !_tutorial)
            engine::logMessage(engine::LogLevel::Warn, kTag,
                               "tutorial at step %d, judging the result as usual",
                               competition::tutorialStep());
        // The tutorial wins whatever the total is. Returning here skips judgeResult, so
        // _winToStore stays false and showRank will not record a passed case.
        if (_tutorial) {
            win();
            AppHelper::lockScreen(this);
            AppHelper::delayInvoked(
                kRewardDelay, [this] { AppHelper::unlockScreen(this); }, this);
            return;
        }
        // The sound must follow the same rule as judgeResult, where reaching the pass score is
        // enough: with a pass score of 200, a total of 200 wins and 199 loses.
        int pass = MatchThemeManager::getInstance()->getPassMatchScore(_themeId, _caseIndex);
        XNAudioUtil::getInstance()->playEffect(
            _totalScore >= pass ? "sounds/ui/win.mp3" : "sounds/ui/unlock.mp3", false);
        judgeResult();
    });
}

// Sums the catalogue scores of the given items; an id listed twice counts twice, and an empty list
// gives 0.
int MatchFinishLayer::MakeDressNailScore(const std::vector<int>& itemIds) {
    int score = 0;
    for (int id : itemIds) {
        CSVItem* item = IRCManager::getInstance()->findCSVItem(std::to_string(id));
        if (!item) {
            engine::logMessage(engine::LogLevel::Warn, kTag, "item %d is not in the catalogue; it scores 0",
                               id);
            continue;
        }
        score += datatext::toInt(item->getScore());
    }
    return score;
}

int MatchFinishLayer::practiceScore() {
    std::vector<Train*> chapters = TrainManager::getInstance()->getConfigDatas();
    int score = 0;
    for (const auto& [key, chapter] : TrainManager::getInstance()->getPlayedChapters()) {
        // Chapter numbers start at 1, so chapter 1 reads chapters[0]. The range is tested before
        // the entry itself, which keeps the index valid when the null check reads it.
        if (chapter < 1 || chapter > static_cast<int>(chapters.size()) || !chapters[size_t(chapter - 1)]) {
            engine::logMessage(engine::LogLevel::Warn, kTag, "played chapter %d is not in the chapter table",
                               chapter);
            continue;
        }
        score += chapters[static_cast<size_t>(chapter - 1)]->getScore();
    }
    // Scores up to 99 pass through and anything from 100 is cut to the cap, so 130 becomes 100.
    return score > kPracticeCap - 1 ? kPracticeCap : score;
}

void MatchFinishLayer::initForModuleScore() {
    auto* record = MatchRequireDataManager::getInstance();
    for (int i = 1; i <= 4; ++i) {
        // Modules 1 to 3 score lists of item ids from the match record; module 4 is the practice
        // score. The score is added to the total even if its line is missing from the layout.
        int score = i == 1   ? MakeDressNailScore(record->getMakeupData())
                    : i == 2 ? MakeDressNailScore(record->getDressData())
                    : i == 3 ? MakeDressNailScore(record->getNailData())
                             : practiceScore();
        engine::Node* line = findViewByName<engine::Node>(_rootNode, competition::formatInt("score_bg%d", i));
        if (auto* title = findViewByName<engine::ui::Text>(line, "text_scene"))
            title->setString(appFramework::Localization::getInstance()->getString(kModuleTitleBase + i));
        if (auto* number = findViewByName<engine::ui::Text>(line, "number"))
            number->setString(std::to_string(score));
        _totalScore += score;
    }
}

void MatchFinishLayer::setLineText(const std::string& panel, const std::string& text) {
    engine::Node* line = findViewByName<engine::Node>(_rootNode, panel);
    if (auto* tips = findViewByName<engine::ui::Text>(line, "tips")) tips->setString(text);
}

void MatchFinishLayer::initTipsScore() {
    int bonus = MatchRequireDataManager::getInstance()->getFinishTips() ? kTipsBonus : 0;
    setLineText("tips_score", competition::formatInt("Tips加分：%d", bonus));
    _totalScore += bonus;
}

// Adds the scores of the chosen acts to the recorded live score: a record of 15 with acts worth 10
// and 20 gives 45. It has to run before lose() or showRank() resets the act manager.
void MatchFinishLayer::initLiveScore() {
    int live = MatchRequireDataManager::getInstance()->getLiveScore();
    for (const MatchAct* act : MatchActManager::getInstance()->getSelectLiveActs())
        if (act) live += act->getActScore();
    setLineText("live_score", competition::formatInt("现场发挥加分：%d", live));
    _totalScore += live;
}

void MatchFinishLayer::initTotalScore() {
    engine::Node* panel = findViewByName<engine::Node>(_rootNode, "Panel_4");
    // A total of 285 is set as "/285", so the atlas font needs a glyph for the slash as well as
    // for the digits.
    if (auto* total = findViewByName<engine::ui::TextAtlas>(panel, "score_number"))
        total->setString("/" + std::to_string(_totalScore));
}

// A case without a table row pays 0 rather than stopping, so the win can still go on to the rank
// list.
int MatchFinishLayer::rewardCoins() const {
    const MatchTheme* row = MatchThemeManager::getInstance()->getData(_themeId, _caseIndex);
    if (!row)
        engine::logMessage(engine::LogLevel::Warn, kTag, "no row for case %d/%d; no coins", _themeId,
                           _caseIndex);
    return row ? row->getRewardCoins() : 0;
}

int MatchFinishLayer::rewardFans() const {
    const MatchTheme* row = MatchThemeManager::getInstance()->getData(_themeId, _caseIndex);
    if (!row)
        engine::logMessage(engine::LogLevel::Warn, kTag, "no row for case %d/%d; no fans", _themeId,
                           _caseIndex);
    return row ? row->getRewardFans() : 0;
}

// Clearing right after win() is possible because win() only schedules the reward: by the time
// rewardStep runs, the flag below is set, and the coins and fans depend on the ids held by the
// page.
void MatchFinishLayer::judgeResult() {
    auto* themes = MatchThemeManager::getInstance();
    int pass = themes->getPassMatchScore(_themeId, _caseIndex);
    if (_totalScore < pass) {
        lose();
    } else {
        win();
        _winToStore = true; // stored with its pay, when the reward is taken
    }
    clearDatas();
}

// The act manager is not reset here; lose() and showRank() do that. The tutorial win never calls
// this method, so showRank() repeats the theme and match record calls for it.
void MatchFinishLayer::clearDatas() {
    MatchThemeManager::getInstance()->replaceThemeCaseId();
    CommonGuideManager::getInstance()->clearDatas();
    MatchRequireDataManager::getInstance()->resetData();
    TrainManager::getInstance()->resetData();
}

void MatchFinishLayer::lose() {
    if (_timeline) _timeline->play("lose", false);
    if (engine::Node* icon = findViewByName<engine::Node>(_rootNode, "loser_icon")) icon->setVisible(true);
    MatchActManager::getInstance()->resetData();
    MatchThemeManager::getInstance()->replaceThemeCaseId();
    MatchRequireDataManager::getInstance()->resetData();
}

void MatchFinishLayer::win() {
    // Set before the delay starts, so the page's buttons are refused from the verdict until
    // showRank clears it. The mission below is finished at once and does not wait for the payment.
    _settling = true;
    if (engine::Node* icon = findViewByName<engine::Node>(_rootNode, "win_icon")) icon->setVisible(true);
    runAction(engine::Sequence::create(engine::DelayTime::create(kRewardDelay),
                                       engine::CallFunc::create([this] { rewardStep(); })));
    MissionManager::getInstance()->finishMission(1, 1);
}

void MatchFinishLayer::rewardStep() {
    // The tutorial shows its own reward panel instead of the pop-up; the coins are added later, in
    // noviceGuideNoti.
    if (_tutorial) {
        if (_timeline) _timeline->play("out", false);
        showNoviceGotCSB();
        noviceGuide();
        return;
    }
    int coins = rewardCoins();
    // The lock is released by the callback at the end of the "out" animation, so the two calls
    // belong together.
    AppHelper::lockScreen(this);
    competition::playOnce(_timeline, "out", [this] { AppHelper::unlockScreen(this); });
    // A pop-up that cannot be built pays at once and goes on to the rank list, so the page never waits.
    rewardpopup::show(this, rewardpopup::kGiftCoins, "ui_public/public/currency/coin.png", coins,
                      [this] { showRank(); });
}

void MatchFinishLayer::showRank() {
    if (!_settling) return;           // the rank list opens once per win
    engine::UserDefault::Group group; // the win, its coins, fans and wins in one commit
    // Only a judged win gets here with the flag set. judgeResult has already replaced the
    // manager's current case, and setCurThemeCasePlayed takes no id, so saveThemeCaseId has to put
    // this case back first.
    if (_winToStore) {
        _winToStore = false;
        auto* themes = MatchThemeManager::getInstance();
        themes->saveThemeCaseId(_themeId, _caseIndex);
        themes->setCurThemeCasePlayed();
        themes->passTheme(_themeId);
    }
    MatchActManager::getInstance()->resetData();
    MatchThemeManager::getInstance()->replaceThemeCaseId();
    MatchRequireDataManager::getInstance()->resetData();
    // The fans are looked up by the page's own ids, so the replacement and resets above do not
    // affect the amount.
    Fans::getInstance()->updateFans(rewardFans(), 1);
    // Cleared only after the payment: from here the buttons work again, and another call to
    // showRank returns at its first line.
    _settling = false;
    RankLayer::show(this, [this] { leaveTo(SceneEnter::SCENE_MAP); });
}

void MatchFinishLayer::leaveTo(int scene) {
    if (_leaving) {
        engine::logMessage(engine::LogLevel::Info, kTag, "already leaving; switch to scene %d dropped",
                           scene);
        return;
    }
    // Never set back to false, so the first destination wins, for example when both the rank list
    // and the last tutorial step ask for the map.
    _leaving = true;
    SceneEnter::getInstance()->enterScene(scene, SceneEnter::ADS_3572);
}

void MatchFinishLayer::close() {
    competition::closePage(this);
}

void MatchFinishLayer::onButtonClick(engine::Ref* sender, TouchType type) {
    // Acts on release only, so one tap does not trigger the action for its earlier touch phases as
    // well.
    if (type != TouchType::ENDED) return;
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (!node) return;
    const std::string& name = node->getName();
    if (_settling) {
        engine::logMessage(engine::LogLevel::Info, kTag, "%s waits until the reward is paid", name.c_str());
        return;
    }
    if (name == "btn_close_score") {
        close();
        leaveTo(SceneEnter::SCENE_THEME);
    } else if (name == "btn_home" || name == "btn_replay") {
        XNAudioUtil::getInstance()->playEffect("sounds/ui/bt_common.mp3", false);
        close();
        leaveTo(name == "btn_home" ? SceneEnter::SCENE_MAP : SceneEnter::SCENE_THEME);
    }
}

void MatchFinishLayer::noviceGuide() {
    if (competition::tutorialStep() == 10) NoviceGuideLayer::showGuide(this, 11);
    // Registers once even if the method is called again; a second registration could deliver one
    // notification twice.
    if (_listening) return;
    _listening = true;
    engine::NotificationCenter::getInstance()->addObserver(this, &MatchFinishLayer::noviceGuideNoti,
                                                           NoviceGuideLayer::kNotification);
}

void MatchFinishLayer::showNoviceGotCSB() {
    engine::Node* got = AppHelper::loadCSB(kTutorialRewardLayout, "");
    // A missing layout costs only the picture: rewardStep still calls noviceGuide, which leads to
    // the payment.
    if (!got) {
        engine::logMessage(engine::LogLevel::Warn, kTag, "no %s", kTutorialRewardLayout);
        return;
    }
    // noviceGuideNoti finds the panel by this name in order to remove it.
    got->setName(kGotNodeName);
    AppHelper::fitToVisibleArea(got);
    if (engine::studio::Timeline* timeline = AppHelper::getActionTimeLine(kTutorialRewardLayout, got))
        competition::playOnce(timeline, "in", [timeline] { timeline->play("standby", true); });
    // The panel's own buttons are hidden because the guide's notification, not a click here,
    // collects the reward.
    for (const char* name : {"btn_get", "btn_getfree"})
        if (engine::Node* button = findViewByName<engine::Node>(got, name)) button->setVisible(false);
    if (auto* quantity = findViewByName<engine::ui::Text>(got, "quantity"))
        quantity->setString("+" + std::to_string(kTutorialCoins));
    addToUILayer(got, 100);
}

void MatchFinishLayer::noviceGuideNoti(engine::Ref*) {
    int step = competition::tutorialStep();
    // Step 11 pays only while the win is unsettled. showRank clears _settling, so a repeated
    // notification at this step adds no second 10 coins.
    if (step == 11 && _settling) {
        // This group is opened before the coins are added and lasts through showRank, so coins and
        // fans are written within the same outer group.
        engine::UserDefault::Group group;
        Coin::getInstance()->updateCoin(kTutorialCoins);
        showRank();
        NoviceGuideLayer::showGuide(this, 12);
        if (engine::Node* got = _uiLayer->getChildByName(kGotNodeName)) got->removeFromParent();
    } else if (step == 12) {
        NoviceGuideManager::getInstance()->finishGuidance();
        // Unregistering here and clearing the flag leaves onExit with nothing to remove.
        engine::NotificationCenter::getInstance()->removeObserver(this, NoviceGuideLayer::kNotification);
        _listening = false;
        leaveTo(SceneEnter::SCENE_MAP);
    }
}
