/*
 * Shows the themes as cards, works out which are covered by a lock and turns a tapped card into a
 * theme and case for the introduction page. What a tap does depends on the pair kept by
 * MatchThemeManager: theme 0 means no case is under way and one is drawn, the same theme resumes
 * its case, and another theme first asks whether to give the old one up. Lock state is read twice
 * through unlockRow, at creation for the resting covers and after the entry animation for an
 * unlock still to be shown. The tutorial opens a fixed case instead.
 */
#include "Competition/View/MatchThemeSelectLayer.h"

#include "AppFramework/Create.h"
#include "Competition/Catalogue/MatchTheme.h"
#include "Competition/Catalogue/MatchThemeManager.h"
#include "Competition/Data/MatchRequireDataManager.h"
#include "Competition/View/CompetitionPage.h"
#include "Competition/View/MatchIntroduceLayer.h"
#include "Component/controller/SceneEnter.h"
#include "Component/helper/AppHelper.h"
#include "Train/TrainManager.h"
#include "audio/XNAudioUtil.h"
#include "guide/CommonGuideLayer.h"
#include "guide/CommonGuideManager.h"
#include "guide/NoviceGuideLayer.h"
#include "home/VirtualCurrencyLayer.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/UserDefault.h"
#include "engine/studio/Timeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <cstdio>
#include <new>

namespace {
constexpr const char* kTag = "MatchThemeSelectLayer";

engine::Node* runningScene() {
    return engine::Director::getInstance()->getRunningScene();
}

// The introduction's close button returns here.
[[maybe_unused]] const bool kIntroductionReturnsHere = [] {
    // This runs during static initialisation, before a page exists. It works in whatever order the
    // files are initialised because the introduction keeps the opener in a function-local static.
    MatchIntroduceLayer::setThemeSelection([](engine::Node* parent) { MatchThemeSelectLayer::show(parent); });
    return true;
}();
} // namespace

MatchThemeSelectLayer* MatchThemeSelectLayer::show(engine::Node* parent) {
    MatchThemeSelectLayer* page = create();
    if (page && parent) parent->addChild(page);
    return page;
}

MatchThemeSelectLayer* MatchThemeSelectLayer::create() {
    return appFramework::autoreleased(new (std::nothrow) MatchThemeSelectLayer(),
                                      [](MatchThemeSelectLayer* page) { return page->init(); });
}

bool MatchThemeSelectLayer::init() {
    if (!initWithCSBFile(kLayout)) return false;
    if ((_coinCounter = VirtualCurrencyLayer::create())) addToUILayer(_coinCounter, 110);
    if (_timeline) _timeline->play("default", false);
    showMatchThemeInfo();
    showThemeUnlockedState();
    _guiding = competition::tutorialOn();
    // The tutorial state is asked again when the delay ends, while _guiding, set just above,
    // already affects clicks during the wait.
    runAction(engine::Sequence::create(engine::DelayTime::create(2.0f), engine::CallFunc::create([this] {
                                           if (competition::tutorialOn()) noviceGuide();
                                       })));
    return true;
}

void MatchThemeSelectLayer::onEnter() {
    StudioLayer::onEnter();
}

void MatchThemeSelectLayer::onExit() {
    engine::NotificationCenter::getInstance()->removeObserver(this, NoviceGuideLayer::kNotification);
    _listening = false;
    StudioLayer::onExit();
}

// The unlock animation uses the same timeline as the entry animation, so it has to wait for the
// entry to end.
void MatchThemeSelectLayer::onEnterTransitionDidFinish() {
    StudioLayer::onEnterTransitionDidFinish();
    competition::playOnce(_timeline, "in", [this] { showThemeUnlockState(); });
}

// Cards count from 1. The 0 for a card without a theme is what chooseTheme takes as nothing to
// play; with four themes, card 4 reads entry 3 and card 5 gives 0.
int MatchThemeSelectLayer::themeOfCard(int n) const {
    if (n < 1 || n > static_cast<int>(_themes.size())) return 0;
    return _themes[static_cast<size_t>(n - 1)]->getThemeId();
}

void MatchThemeSelectLayer::showMatchThemeInfo() {
    MatchThemeManager::getInstance()->getAllTheme(_themes);
    if (_themes.size() < size_t(kCards))
        engine::logMessage(engine::LogLevel::Warn, kTag, "only %d themes for %d cards", int(_themes.size()),
                           kCards);
    // The vector carries two ids, the theme in x and the case in y, and is not a position.
    engine::Vec2 pair = MatchThemeManager::getInstance()->getThemeCaseId();
    int theme = static_cast<int>(pair.x);
    for (int n = 1; n <= kCards; ++n) {
        auto* card = findViewByName<engine::Node>(_rootNode, "scene" + std::to_string(n));
        if (!card) continue;
        // The card number is put into the name so that onButtonClick can read it back from the
        // pressed button.
        if (auto* button = findViewByName<engine::ui::Button>(card, "btn_scene"))
            button->setName(competition::formatInt("btn_scene_%d", n));
        if (n > static_cast<int>(_themes.size())) {
            card->setVisible(false); // no theme for this card
            continue;
        }
        const MatchTheme* row = _themes[static_cast<size_t>(n - 1)];
        if (auto* name = findViewByName<engine::ui::Text>(card, "Text_1"))
            name->setString(row->getThemeName());
        if (auto* coins = findViewByName<engine::ui::TextAtlas>(card, "AtlasLabel_1"))
            coins->setString(std::to_string(row->getRewardCoins()));
        // The hand marks the card of the case under way. It relies on the hundreds of a theme id
        // being the card number: 301 / 100 = 3 puts it on card 3.
        if (theme != 0 && theme / 100 == n) {
            engine::Size size = card->getContentSize();
            _guideHand = CommonGuideLayer::show(card, engine::Vec2(size.width / 2, size.height / 2));
        }
    }
}

// Locks the last n cards and opens the others, setting each cover both ways so that earlier states
// don't matter. With four cards, 3 leaves only card 1 open, 1 covers only card 4 and 0 opens them
// all.
void MatchThemeSelectLayer::showThemeLockNum(int n) {
    for (int card = 1; card <= kCards; ++card)
        if (auto* lock = findViewByName<engine::Node>(_rootNode, "scene_d" + std::to_string(card)))
            lock->setVisible(card > kCards - n);
}

// Each call gives one of two answers: a number of locks to show at rest, or a card whose unlock
// animation is due. The other value keeps its neutral setting, -1 for locks or 0 for the card. It
// changes no stored state, so both callers can ask in turn.
void MatchThemeSelectLayer::unlockRow(int* locksAtCreation, int* animatedCard, bool* firstVisit) const {
    auto* themes = MatchThemeManager::getInstance();
    *locksAtCreation = -1;
    *animatedCard = 0;
    *firstVisit = engine::UserDefault::getInstance()->getBoolForKey(kFirstVisitKey, true);
    if (*firstVisit) {
        *animatedCard = 1;
        return;
    }
    // Each pair is a theme and the locks left once it is open. The highest theme stands first
    // because the first unlocked one ends the search: with 201 and 301 both open, 301 decides.
    const int rows[][2] = {{401, 0}, {301, 1}, {201, 2}};
    for (const auto& [theme, locks] : rows) {
        if (!themes->isUnlockTheme(theme)) continue;
        // A count other than zero means resting covers; zero means the unlock is still to be
        // played. For theme 301 that is one lock in the first case and the animation of card 3 in
        // the second.
        if (themes->getThemeUnlockTime(theme) != 0)
            *locksAtCreation = locks;
        else
            *animatedCard = theme / 100;
        return;
    }
    *locksAtCreation = 3;
}

// When an animation is due the covers are left as the layout and timeline have them, and
// showThemeUnlockState sets them at its end.
void MatchThemeSelectLayer::showThemeUnlockedState() {
    int locks = -1, card = 0;
    bool first = false;
    unlockRow(&locks, &card, &first);
    if (locks >= 0) showThemeLockNum(locks);
}

// Asks unlockRow again instead of keeping the answer from creation. If card 3 is due, 4 - 3 = 1
// lock remains after its animation on a page of four cards.
void MatchThemeSelectLayer::showThemeUnlockState() {
    int locks = -1, card = 0;
    bool first = false;
    unlockRow(&locks, &card, &first);
    if (card == 0) return;
    // Card 1's animation is the first visit's: it ends with themes 2 to 4 locked.
    int after = first ? 3 : kCards - card;
    competition::playOnce(_timeline, competition::formatInt("scene%d_unlock", card),
                          [this, after] { showThemeLockNum(after); });
    // The first-visit flag is cleared only here. Clearing it at creation would make the second
    // unlockRow call miss the first visit, and card 1 would not get its animation. The flush
    // writes the change out at once.
    if (first) {
        engine::UserDefault::getInstance()->setBoolForKey(kFirstVisitKey, false);
        engine::UserDefault::getInstance()->flush();
    }
}

// The pointer is cleared with the removal, so a second call does nothing.
void MatchThemeSelectLayer::removeGuideHand() {
    if (_guideHand) _guideHand->removeFromParent();
    _guideHand = nullptr;
}

// A missing theme skips the draw, and a draw of 0 also means there is nothing to play; in both
// cases the page stays open. Otherwise the pair is saved, so that a later visit finds this case
// under way.
void MatchThemeSelectLayer::chooseTheme(int n) {
    int theme = themeOfCard(n);
    int drawn = theme ? MatchThemeManager::getInstance()->getCurThemeRandomCaseId(theme) : 0;
    if (drawn == 0) {
        engine::logMessage(engine::LogLevel::Warn, kTag, "card %d has no case to play", n);
        return;
    }
    MatchThemeManager::getInstance()->saveThemeCaseId(theme, drawn);
    removeGuideHand();
    MatchIntroduceLayer::show(runningScene(), theme, drawn);
    removeFromParent();
}

// Drops what belongs to the case being given up. Training data is part of it because the
// introduction page marks practice as done from the chapters played.
void MatchThemeSelectLayer::clearDatas() {
    MatchThemeManager::getInstance()->replaceThemeCaseId();
    CommonGuideManager::getInstance()->clearDatas();
    MatchRequireDataManager::getInstance()->resetData();
    TrainManager::getInstance()->resetData();
}

// Names the theme that has to be played first and the count stored for it. The id passed in is
// that earlier theme, not the locked one that was tapped.
void MatchThemeSelectLayer::showLockTip(int themeId) {
    engine::Node* tip = AppHelper::loadCSB(kLockTipLayout, "");
    if (!tip) {
        engine::logMessage(engine::LogLevel::Warn, kTag, "no %s", kLockTipLayout);
        return;
    }
    AppHelper::fitToVisibleArea(tip);
    engine::studio::Timeline* timeline = AppHelper::getActionTimeLine(kLockTipLayout, tip);
    if (timeline) timeline->play("in", false);
    XNAudioUtil::getInstance()->playEffect("sounds/ui/done.mp3", false);
    addToUILayer(tip, 100);
    auto* themes = MatchThemeManager::getInstance();
    const MatchTheme* row = themes->getData(themeId, 1);
    if (auto* name = findViewByName<engine::ui::Text>(tip, "name"))
        name->setString(row ? row->getThemeName() : themes->getThemeName(themeId));
    if (auto* number = findViewByName<engine::ui::Text>(tip, "number"))
        number->setString(std::to_string(themes->getThemeUnlockTime(themeId)));
    if (auto* ok = findViewByName<engine::ui::Button>(tip, "btn_ok"))
        ok->addTouchEventListener([this, tip, timeline, ok](engine::Ref*, TouchType type) {
            if (type != TouchType::ENDED) return;
            // A second tap during the exit animation would queue another removal of the same tip,
            // so the button is switched off at the first release.
            ok->setTouchEnabled(false);
            if (timeline) timeline->play("out", false);
            XNAudioUtil::getInstance()->playEffect("sounds/ui/close.mp3", false);
            // The wait runs on the page, and its 0.6 seconds give the exit animation time before
            // the tip goes.
            runAction(engine::Sequence::create(engine::DelayTime::create(0.6f),
                                               engine::CallFunc::create([tip] { tip->removeFromParent(); })));
        });
}

void MatchThemeSelectLayer::close() {
    competition::closePage(this);
}

void MatchThemeSelectLayer::onButtonClick(engine::Ref* sender, TouchType type) {
    engine::Node* node = competition::releasedButton(sender, static_cast<int>(type), _guiding, kTag);
    if (!node) return;
    const std::string name = node->getName();
    if (name.find("btn_map") != std::string::npos) {
        XNAudioUtil::getInstance()->playEffect("sounds/ui/bt_common.mp3", false);
        SceneEnter::getInstance()->enterScene(SceneEnter::SCENE_MAP, SceneEnter::ADS_3572);
    } else if (name.find("btn_scene") != std::string::npos) {
        XNAudioUtil::getInstance()->playEffect("sounds/ui/btn_done.mp3", false);
        int n = competition::numberAfter(name, "btn_scene");
        auto* themes = MatchThemeManager::getInstance();
        engine::Vec2 pair = themes->getThemeCaseId();
        int theme = static_cast<int>(pair.x);
        // No case is under way, so nothing can be lost and a case is drawn straight away.
        if (theme == 0) {
            chooseTheme(n);
        } else if (themeOfCard(n) == theme) {
            removeGuideHand();
            // Resuming uses the stored case and makes no draw, so the player gets the same
            // requirements back.
            MatchIntroduceLayer::show(runningScene(), theme, static_cast<int>(pair.y));
            removeFromParent();
        } else {
            // Nothing is dropped until the player agrees. snprintf cuts a text that would not fit
            // into the 512 bytes, and the format has to take exactly one string.
            char text[512];
            std::snprintf(text, sizeof text, kGiveUpText, themes->getThemeName(theme).c_str());
            CommonGuideLayer* dialog = CommonGuideLayer::show(this, false, text);
            if (dialog)
                dialog->setClickBtnYesCallFunc([this, n] {
                    // The order matters: chooseTheme saves the new pair, and clearing afterwards
                    // would replace it.
                    clearDatas();
                    chooseTheme(n);
                });
        }
    } else if (name.find("scene_cover") != std::string::npos) {
        // Indexed by the covered card, giving the theme that comes before it; the first two
        // entries are only fillers. A name ending in 3 gives index 3 and theme 201.
        const int prerequisite[] = {0, 0, 101, 201, 301};
        int n = name.back() - '0';
        // The check keeps the index inside the table, since the last character of the name need
        // not be a digit.
        if (n >= 2 && n <= 4) showLockTip(prerequisite[n]);
    }
}

// At step 5 the guide moves to 6 and clicks stay under the tutorial's control. At another step
// _guiding is dropped, so the cards answer as usual.
void MatchThemeSelectLayer::noviceGuide() {
    if (competition::tutorialStep() == 5) {
        NoviceGuideLayer::showGuide(this, 6);
    } else {
        // The tutorial cannot go on from here at this step; the page works without it.
        engine::logMessage(engine::LogLevel::Warn, kTag, "tutorial at step %d; the page runs without it",
                           competition::tutorialStep());
        _guiding = false;
    }
    // One registration is enough; a second would deliver each notice twice.
    if (_listening) return;
    _listening = true;
    engine::NotificationCenter::getInstance()->addObserver(this, &MatchThemeSelectLayer::noviceGuideNoti,
                                                           NoviceGuideLayer::kNotification);
}

// The observer is removed before the step is checked, so the page takes a single notice even when
// the step is wrong. At step 6 it opens theme 101 with case 1 and makes no draw, which gives each
// tutorial run the same case.
void MatchThemeSelectLayer::noviceGuideNoti(engine::Ref*) {
    engine::NotificationCenter::getInstance()->removeObserver(this, NoviceGuideLayer::kNotification);
    _listening = false;
    if (competition::tutorialStep() != 6) return;
    MatchIntroduceLayer::show(runningScene(), 101, 1);
    removeFromParent();
}
