/*
 * Fills a page from one theme and case: the catalogue's rows are copied into _rows, each is
 * checked against the requirement record, and _doneCount gathers the finished ones until
 * enableReady compares it with the rows on show. A go button leads through pushSceneByIndex to the
 * module's scene, and each entry to the page dresses the skater again from the record. In the
 * tutorial _guiding keeps the ready button out of this flow until noviceGuide or noviceGuideNoti
 * gives the tutorial up. _listening mirrors whether the page is registered for the guide's notice.
 */
#include "Competition/View/MatchIntroduceLayer.h"

#include "AppFramework/Create.h"
#include "Competition/Catalogue/MatchTheme.h"
#include "Competition/Catalogue/MatchThemeManager.h"
#include "Competition/Data/MatchRequireDataManager.h"
#include "Competition/View/CompetitionPage.h"
#include "Competition/View/MatchActLayer.h"
#include "Competition/View/role/Role.h"
#include "Component/controller/SceneEnter.h"
#include "Component/helper/AppHelper.h"
#include "Train/TrainManager.h"
#include "analytics/XNAnalysis.h"
#include "audio/XNAudioUtil.h"
#include "guide/CommonGuideManager.h"
#include "guide/NoviceGuideLayer.h"
#include "home/VirtualCurrencyLayer.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/studio/Timeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <new>
#include <utility>

namespace {
constexpr const char* kTag = "MatchIntroduceLayer";
// Indexed by module number minus one, so the order carries meaning: module 3 reads entry 2, the
// dress-up scene. The training scene stands twice because modules 5 and 6 both lead there.
constexpr int kModuleScenes[] = {SceneEnter::SCENE_SPA,  SceneEnter::SCENE_MAKEUP, SceneEnter::SCENE_DRESSUP,
                                 SceneEnter::SCENE_NAIL, SceneEnter::SCENE_TRAIN,  SceneEnter::SCENE_TRAIN};

engine::Node* runningScene() {
    return engine::Director::getInstance()->getRunningScene();
}

// The opener lives in a function-local static, which is built on first use. Another file can
// therefore store it while its own static objects are being initialised, whatever order the files
// come in.
MatchIntroduceLayer::PageOpener& themeSelection() {
    static MatchIntroduceLayer::PageOpener show;
    return show;
}
} // namespace

void MatchIntroduceLayer::setThemeSelection(PageOpener show) {
    themeSelection() = std::move(show);
}

MatchIntroduceLayer* MatchIntroduceLayer::show(engine::Node* parent, int theme, int caseIndex) {
    MatchIntroduceLayer* page = create(theme, caseIndex);
    if (page && parent) parent->addChild(page);
    return page;
}

MatchIntroduceLayer* MatchIntroduceLayer::create(int theme, int caseIndex) {
    return appFramework::autoreleased(
        new (std::nothrow) MatchIntroduceLayer(),
        [&](MatchIntroduceLayer* page) { return page->init(theme, caseIndex); });
}

// The ids and _guiding must be set before showMatchIntroduceInfo runs, since it reads the ids to
// fetch the rows and _guiding to decide about the ready button.
bool MatchIntroduceLayer::init(int theme, int caseIndex) {
    if (!initWithCSBFile(kLayout)) return false;
    if ((_coinCounter = VirtualCurrencyLayer::create())) addToUILayer(_coinCounter, 110);
    if (_timeline) _timeline->play("default", false);
    _themeId = theme;
    _caseIndex = caseIndex;
    _guiding = competition::tutorialOn();
    showMatchIntroduceInfo();
    addModel();
    return true;
}

void MatchIntroduceLayer::showMatchIntroduceInfo() {
    auto* record = MatchRequireDataManager::getInstance();
    auto* themes = MatchThemeManager::getInstance();
    // The practice flag is raised before the rows below ask the record what is done.
    if (!TrainManager::getInstance()->getPlayedChapters().empty()) record->setPractice(true);
    if (auto* title = findViewByName<engine::ui::Text>(_rootNode, "Text")) {
        // The name on the theme's own row is preferred; a null row falls back to the manager's
        // lookup by id.
        const MatchTheme* first = themes->getData(_themeId, 1);
        title->setString(first ? first->getThemeName() : themes->getThemeName(_themeId));
    }
    themes->getThemeDatas(_rows, _themeId, _caseIndex);
    if (_rows.size() != size_t(kRows))
        engine::logMessage(engine::LogLevel::Warn, kTag, "case %d/%d has %d rows", _themeId, _caseIndex,
                           int(_rows.size()));
    // Counting restarts here so that filling the page again does not add to the old total.
    _doneCount = 0;
    // Layout nodes count from 1 and the vector from 0, so tips_1 shows _rows[0] and tips_3 shows
    // _rows[2].
    for (int n = 1; n <= kRows; ++n) {
        auto* node = findViewByName<engine::Node>(_rootNode, competition::formatInt("tips_%d", n));
        if (!node) continue;
        if (n > static_cast<int>(_rows.size())) {
            node->setVisible(false); // the case has no such row
            continue;
        }
        const MatchTheme* row = _rows[static_cast<size_t>(n - 1)];
        // The row number goes into the button's name because onButtonClick learns which row was
        // pressed from that name alone.
        if (auto* go = findViewByName<engine::ui::Button>(node, "btn_go"))
            go->setName(competition::formatInt("btn_go_%d", n));
        // Stays null unless this is the first row, it has wanted ids and the layout has
        // text_tips2. The null later decides between filling the tips line and hiding its panel.
        engine::ui::Text* tips = nullptr;
        if (n == 1 && !row->getRequireId().empty()) {
            tips = findViewByName<engine::ui::Text>(node, "text_tips2");
            std::vector<int> wanted = row->getRequireId();
            bool matched = false;
            // One common id is enough. With chosen items 4 and 7 and wanted ids 7 and 9, the
            // search stops at 7; the inner break leaves only the id loop, so the flag is tested
            // again to leave the outer one.
            for (int chosen : record->getDataByModuleIndex(row->getCaseRequireIndex())) {
                for (int id : wanted)
                    if (chosen == id) {
                        matched = true;
                        break;
                    }
                if (matched) break;
            }
            if (matched) {
                record->setFinishTips(true);
                XNAnalysis::getInstance()->sendEvent("Complete_Tips", "");
            }
        }
        if (auto* icon = findViewByName<engine::ui::ImageView>(node, "icon"))
            icon->loadTexture(row->getRequireIcon());
        if (auto* description = findViewByName<engine::ui::Text>(node, "text_tips1"))
            description->setString(row->getCaseRequireDes());
        if (tips) {
            tips->setString(row->getRequireIdDes());
        } else if (engine::Node* panel = findViewByName<engine::Node>(node, "tips2")) {
            panel->setVisible(false);
            // This node is looked up from the page root, unlike the panel, which belongs to the
            // row.
            if (engine::Node* extra = findViewByName<engine::Node>(_rootNode, "text_tips3"))
                extra->setVisible(false);
        }
        bool done = record->getBoolByModuleIndex(row->getCaseRequireIndex());
        if (engine::Node* mark = findViewByName<engine::Node>(node, "logo_done")) mark->setVisible(done);
        if (done) ++_doneCount;
    }
    if (!_guiding) enableReady();
}

// The cap matches the loop that fills the page: five rows give 3, two give 2. The -1 can't equal
// _doneCount, which starts at 0 and only grows, so the ready button stays off for an empty case.
int MatchIntroduceLayer::shownRows() const {
    // A case of fewer rows is ready once each of its rows is done; an empty case never is.
    return _rows.empty() ? -1 : std::min(static_cast<int>(_rows.size()), kRows);
}

void MatchIntroduceLayer::enableReady() {
    if (auto* ready = findViewByName<engine::ui::Button>(_rootNode, "btn_ready"))
        ready->setEnabled(_doneCount == shownRows());
}

// The skater is created once and becomes a child of the shadow node; a further call finds _role
// set and only dresses it again.
void MatchIntroduceLayer::addModel() {
    auto* shadow = findViewByName<engine::Node>(_rootNode, "model_shadow");
    if (!shadow) {
        engine::logMessage(engine::LogLevel::Warn, kTag, "the layout has no model_shadow; no model");
        return;
    }
    if (!_role) {
        _role = Role::create(ROLE_STAND);
        if (!_role) return;
        _role->setScale(0.5f);
        // The position is in the shadow's own coordinates. A shadow of 200 by 60 puts the skater
        // at (120, 30), 20 units right of its centre.
        _role->setPosition(
            engine::Vec2(shadow->getContentSize().width / 2 + 20, shadow->getContentSize().height / 2));
        shadow->addChild(_role);
        _role->playRoleAnimation("stand_1", true);
    }
    modelDress();
}

// The reset comes first so that pieces of an earlier outfit do not stay under the new one. Both
// addModel and onEnter call this, so coming back to the page shows what the record holds by then.
void MatchIntroduceLayer::modelDress() {
    if (!_role) return;
    _role->resetDress();
    _role->dressUp(MatchRequireDataManager::getInstance()->getDressUpData());
    _role->makeUp();
}

void MatchIntroduceLayer::onEnter() {
    StudioLayer::onEnter();
    modelDress();
}

// The standby loop and the tutorial wait for the end of the entry animation. Both animations run
// on the same timeline, so starting the loop earlier would cut the entry short.
void MatchIntroduceLayer::onEnterTransitionDidFinish() {
    StudioLayer::onEnterTransitionDidFinish();
    competition::playOnce(_timeline, "in", [this] {
        if (_timeline) _timeline->play("standby", true);
        if (competition::tutorialOn()) noviceGuide();
    });
}

// The observer goes before the page leaves the stage, so no notice reaches it afterwards. Clearing
// the flag lets a later noviceGuide register again.
void MatchIntroduceLayer::onExit() {
    engine::NotificationCenter::getInstance()->removeObserver(this, NoviceGuideLayer::kNotification);
    _listening = false;
    StudioLayer::onExit();
}

// The range check protects the array access, as the module number comes from catalogue data: 1 to
// 6 map to entries 0 to 5.
void MatchIntroduceLayer::pushSceneByIndex(int module) {
    if (module < 1 || module > 6) {
        engine::logMessage(engine::LogLevel::Warn, kTag, "module %d has no scene", module);
        return;
    }
    SceneEnter::getInstance()->enterScene(kModuleScenes[module - 1], SceneEnter::ADS_3572);
}

// The page stays on stage until its exit animation ends and is removed by the callback. The close
// button does not come through here and removes the page at once.
void MatchIntroduceLayer::close() {
    competition::playOnce(_timeline, "out", [this] { removeFromParent(); });
}

void MatchIntroduceLayer::onButtonClick(engine::Ref* sender, TouchType type) {
    engine::Node* node = competition::releasedButton(sender, static_cast<int>(type), _guiding, kTag);
    if (!node) return;
    const std::string name = node->getName();
    if (name.find("btn_go") != std::string::npos) {
        XNAudioUtil::getInstance()->playEffect("sounds/ui/btn_done.mp3", false);
        int n = competition::numberAfter(name, "btn_go");
        // With three rows only 1 to 3 pass, which keeps the index n - 1 inside the vector.
        if (n < 1 || n > static_cast<int>(_rows.size())) {
            engine::logMessage(engine::LogLevel::Warn, kTag, "%s has no requirement row", name.c_str());
            return;
        }
        // The match flag is raised before leaving for a module's scene; the ready branch lowers it
        // again together with the map flag.
        CommonGuideManager::getInstance()->setCommonGuideMatch(true);
        pushSceneByIndex(_rows[static_cast<size_t>(n - 1)]->getCaseRequireIndex());
    } else if (name == "btn_close") {
        XNAudioUtil::getInstance()->playEffect("sounds/ui/close.mp3", false);
        // An empty std::function throws when called, hence the test. The next page is opened
        // before this one is removed, because removal may end this object's life.
        if (const PageOpener& show = themeSelection())
            show(runningScene());
        else
            engine::logMessage(engine::LogLevel::Error, kTag, "no theme selection to return to");
        removeFromParent();
    } else if (name == "btn_ready") {
        XNAudioUtil::getInstance()->playEffect("sounds/ui/bt_common.mp3", false);
        CommonGuideManager::getInstance()->setCommonGuideMap(false);
        CommonGuideManager::getInstance()->setCommonGuideMatch(false);
        MatchActLayer::show(runningScene());
        close();
    }
}

// At step 6 the guide moves to 7 and _guiding stays on. At another step the page turns into an
// ordinary one, so enableReady has to make up for the call that showMatchIntroduceInfo left out.
void MatchIntroduceLayer::noviceGuide() {
    if (competition::tutorialStep() == 6) {
        NoviceGuideLayer::showGuide(this, 7);
    } else {
        engine::logMessage(engine::LogLevel::Warn, kTag, "tutorial at step %d; the page runs without it",
                           competition::tutorialStep());
        _guiding = false;
        enableReady();
    }
    // A second registration would deliver the same notice twice.
    if (_listening) return;
    _listening = true;
    engine::NotificationCenter::getInstance()->addObserver(this, &MatchIntroduceLayer::noviceGuideNoti,
                                                           NoviceGuideLayer::kNotification);
}

void MatchIntroduceLayer::noviceGuideNoti(engine::Ref*) {
    // One notice is all the page takes: a later one may reach it while it leaves.
    engine::NotificationCenter::getInstance()->removeObserver(this, NoviceGuideLayer::kNotification);
    _listening = false;
    // Once the tutorial has been given up a notice must change nothing, or it could carry the
    // player past the requirements.
    if (!_guiding) return;
    // On step 7 the lock stays on while the exit animation plays; the fallback below takes it off
    // again.
    AppHelper::lockScreen(this);
    if (competition::tutorialStep() == 7) {
        MatchActLayer::show(runningScene());
        close();
        return;
    }
    // Any other step would leave the page locked for good: it gives the tutorial up here.
    engine::logMessage(engine::LogLevel::Warn, kTag, "tutorial notice at step %d; the page runs without it",
                       competition::tutorialStep());
    AppHelper::unlockScreen(this);
    _guiding = false;
    enableReady();
}
