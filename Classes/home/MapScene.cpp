/*
 * Runs the map page: a sideways scrolling landscape whose transparent touch areas lead to the
 * modules, with a button bar above it. On arrival it either continues the tutorial or offers the
 * daily bonus and a competition tip, and while the tutorial runs, taps on the bar and the places
 * are ignored. showMapThemeTip picks _tipTheme and _tipCase, which are saved as the current
 * competition when the player accepts the tip or enters a module other than the competition.
 * Notifications bring the results of other layers back here; the page listens between onEnter and
 * onExit, and for tutorial steps only once noviceGuide has run.
 */
#include "home/MapScene.h"

#include "AppFramework/Create.h"
#include "AppFramework/Localization.h"
#include "Competition/Catalogue/MatchThemeManager.h"
#include "Competition/Rank/RankLayer.h"
#include "Component/controller/SceneEnter.h"
#include "analytics/XNAnalysis.h"
#include "audio/XNAudioUtil.h"
#include "guide/CommonGuideLayer.h"
#include "guide/CommonGuideManager.h"
#include "guide/NoviceGuideLayer.h"
#include "guide/NoviceGuideManager.h"
#include "home/RatingGuideLayer.h"
#include "home/SettingLayer.h"
#include "home/VirtualCurrencyLayer.h"
#include "mission/DailyMission.h"
#include "mission/MissionManager.h"
#include "rewards/AdsRewardLayer.h"
#include "rewards/AdsRewardUILayer.h"
#include "rewards/DailyBoundsLayer.h"
#include "rewards/DailyMissionLayer.h"
#include "rewards/FortuneWheelUI.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/studio/Timeline.h"
#include "engine/ui/ScrollView.h"

#include <cstdio>
#include <new>

using namespace engine;

namespace {

constexpr const char* kTag = "map";
constexpr const char* kMissionNoti = "daily_mission_noti";
constexpr const char* kNoviceNoti = "novice_guidance";
// The mission id is appended to this, so mission 7 has its reward flag under
// "key_daily_mission_get_reward_7".
constexpr const char* kMissionRewardKey = "key_daily_mission_get_reward";

// The places of the landscape: picture centre, touch-area corner and size (none for the last).
struct MapPlace {
    const char* name;
    Vec2 centre;
    Vec2 corner;
    Size size;
};
// The index in this table becomes the tag of the touch area, and the first six rows must stay in
// step with kModuleScenes and kModuleEvents. The corner is the lower left one: map_make reacts
// from x 210 to 570 and from y 670 to 1030.
const MapPlace kPlaces[] = {
    {"map_make", {390, 720}, {210, 670}, {360, 360}},
    {"map_competition", {585, 530}, {335, 270}, {500, 340}},
    {"map_dress", {870, 640}, {700, 620}, {370, 380}},
    {"map_excise", {1270, 780}, {1140, 610}, {390, 350}},
    {"map_spa", {1450, 580}, {1280, 240}, {360, 400}},
    {"map_nail", {1880, 420}, {1640, 140}, {500, 380}},
    {"map_freestore", {1870, 780}, {1670, 520}, {400, 350}},
    {"map_soon", {2300, 560}, {0, 0}, {0, 0}},
};
// Entry i belongs to kPlaces[i]: index 0, map_make, enters scene 5 and reports "Click_MapMakeUp".
// Reordering one table alone would send players to the wrong module.
constexpr int kModuleScenes[] = {5, 7, 6, 8, 3, 4};
const char* const kModuleEvents[] = {"Click_MapMakeUp",   "Click_MapCompetition", "Click_MapDress",
                                     "Click_MapPractice", "Click_MapSpa",         "Click_MapNail"};
// Left edges by tile number minus one. Tiles 1 and 5 start outside the inner width of 2201, at
// -440 and 2201, where the view can be pulled by the bounce.
constexpr int kTileLeft[] = {-440, 0, 441, 1321, 2201};
// Tiles are added in this order, so where they overlap a later one covers an earlier one.
constexpr int kTileOrder[] = {2, 3, 4, 1, 5};

// A saved theme id of 0 means that no competition has been chosen.
bool caseUnderWay() {
    return static_cast<int>(MatchThemeManager::getInstance()->getThemeCaseId().x) != 0;
}

UserDefault* store() {
    return UserDefault::getInstance();
}

} // namespace

Scene* MapScene::createScene() {
    MapScene* page = create();
    if (!page) return nullptr;
    Scene* scene = Scene::create();
    scene->addChild(page);
    return scene;
}

MapScene* MapScene::create() {
    return appFramework::autoreleased(new (std::nothrow) MapScene(), [](MapScene* p) { return p->init(); });
}

// onExit removes observers by name; this clears whatever is still registered, so the centre can't
// call a destroyed page.
MapScene::~MapScene() {
    NotificationCenter::getInstance()->removeAllObservers(this);
}

// The layout comes first because initUi looks up its buttons under _rootNode, which the layout
// supplies.
bool MapScene::init() {
    if (!initWithCSBFile(kLayout)) return false;
    if (_timeline) _timeline->play("default", false);
    initUi();
    initScrollView();
    return true;
}

// Gives null when there is no layout or no node of that name, so check the result before using it.
Node* MapScene::button(const std::string& name) const {
    return _rootNode ? AppHelper::findViewByName<Node>(_rootNode, name) : nullptr;
}

// The hints on the mission and bonus buttons are worked out once here; later changes arrive
// through the notifications registered in onEnter.
void MapScene::initUi() {
    _currencyLayer = VirtualCurrencyLayer::create();
    if (_currencyLayer) addToUILayer(_currencyLayer, 100);
    aboutBtnMissionGuidance();
    aboutBtnDailyGuidance();
}

void MapScene::onEnter() {
    StudioLayer::onEnter();
    XNAudioUtil::getInstance()->playBackGroundMusic("sounds/bg/soft.mp3");
    NotificationCenter* center = NotificationCenter::getInstance();
    center->addObserver(this, &MapScene::dailyMissionGuidance, kMissionNoti);
    center->addObserver(this, &MapScene::finishSignIn, DailyBoundsLayer::kSuccessNotification);
    center->addObserver(this, &MapScene::closeSignIn, DailyBoundsLayer::kCloseNotification);
}

void MapScene::onExit() {
    NotificationCenter* center = NotificationCenter::getInstance();
    // kNoviceNoti is on the list although onEnter does not add it: noviceGuide registers it later,
    // when the tutorial is running.
    for (const char* name : {kNoviceNoti, kMissionNoti, DailyBoundsLayer::kSuccessNotification,
                             DailyBoundsLayer::kCloseNotification})
        center->removeObserver(this, name);
    StudioLayer::onExit();
}

void MapScene::onEnterTransitionDidFinish() {
    StudioLayer::onEnterTransitionDidFinish();
    if (_isFirstEnter) {
        _isFirstEnter = false;
        if (_timeline) {
            studio::Timeline* timeline = _timeline;
            // The state of the tip button is decided when the "btn_in" animation ends. With a
            // competition under way the tip loops "tip_standby" and carries a hint; without one,
            // both the hint and the new-mission text go.
            timeline->setLastFrameCallFunc([this, timeline] {
                // Cleared first, because the looping "tip_standby" has a last frame too and would
                // run this callback again on each round.
                timeline->clearLastFrameCallFunc();
                Node* tip = button("btn_tip");
                Node* newMission = button("txt_newmission");
                if (!caseUnderWay()) {
                    if (tip) AppHelper::removeGuidance(tip);
                    if (newMission) newMission->setVisible(false);
                } else {
                    timeline->play("tip_standby", true);
                    showHint(tip);
                    if (newMission) newMission->setVisible(true);
                }
            });
            timeline->play("btn_in", false);
        }
    }
    if (FortuneWheelUI* wheel = FortuneWheelUI::create()) addToUILayer(wheel, 0);
    // startGuidance is used as a question here: true means the tutorial is in progress, and the
    // bonus, tip and rating prompt are then skipped.
    if (!NoviceGuideManager::getInstance()->startGuidance()) {
        // The bonus and the competition tip are not opened together. If the bonus layer shows, the
        // tip waits for finishSignIn or closeSignIn; if it does not, the tip comes at once.
        if (!DailyBoundsLayer::showInNode(this, 0, nullptr)) showMapThemeTip();
        RatingGuideLayer::showInNode(getUILayer(), 0);
    } else {
        // Keeps touches out while the view jumps to the right end and glides back to the left. The
        // glide lasts 2 seconds, the same as the delay before noviceGuide, so the first guide step
        // appears on a resting map.
        AppHelper::lockScreen(this);
        if (_scrollView) {
            _scrollView->jumpToRight();
            _scrollView->scrollToLeft(2.0f, true);
        }
        runAction(Sequence::create(DelayTime::create(2.0f), CallFunc::create([this] { noviceGuide(); })));
    }
    AdsRewardUILayer::showInNode(getUILayer());
}

bool MapScene::onBackKeyDown() {
    // Leaving with the back key also ends the tutorial, before the title page is entered.
    NoviceGuideManager::getInstance()->finishGuidance();
    SceneEnter::getInstance()->enterScene(SceneEnter::SCENE_HOME, SceneEnter::ADS_3572);
    return true;
}

void MapScene::onButtonClick(Ref* sender, TouchType type) {
    if (type != TouchType::ENDED || NoviceGuideManager::getInstance()->startGuidance()) return;
    auto* node = dynamic_cast<Node*>(sender);
    if (!node) return;
    const std::string& name = node->getName();
    if (name == "btn_home") {
        XNAudioUtil::getInstance()->playEffect("sounds/ui/bt_common.mp3", false);
        SceneEnter::getInstance()->enterScene(SceneEnter::SCENE_HOME, SceneEnter::ADS_3572);
    } else if (name == "btn_task") {
        DailyMissionLayer::show(this);
    } else if (name == "btn_daily") {
        DailyBoundsLayer::showInNode(this, 1, nullptr);
    } else if (name == "btn_setting") {
        SettingLayer::showInNode(this, nullptr);
    } else if (name == "btn_rank") {
        RankLayer::show(this, nullptr);
    } else if (name == "btn_tip") {
        XNAnalysis::getInstance()->sendEvent("Click_HeadHint", "");
        // Without a competition the tip proposes one; with one under way it points to a module
        // still to be played.
        if (!caseUnderWay())
            showMapThemeTip();
        else
            showMapModuleTip();
    }
}

// Candidates are the unlocked themes among 101, 201, 301 and 401, minus the last one played. With
// 101 and 201 unlocked and 101 played last, only 201 remains.
void MapScene::showMapThemeTip() {
    MatchThemeManager* themes = MatchThemeManager::getInstance();
    const int last = static_cast<int>(themes->getLastThemeCaseId().x);
    std::vector<int> candidates;
    for (int theme = 101; theme <= 401; theme += 100)
        if (themes->isUnlockTheme(theme) && theme != last) candidates.push_back(theme);
    // With no candidate the previous theme stays, 101 at the start. The check also keeps the
    // random range from becoming 0 to -1 and the index from reaching into an empty vector.
    if (!candidates.empty())
        _tipTheme =
            candidates[static_cast<size_t>(AppHelper::randomI(0, static_cast<int>(candidates.size()) - 1))];
    // The pick is stored before the check below, so _tipTheme and _tipCase can change even when no
    // dialogue opens; listenerCallback reads them later.
    _tipCase = themes->getCurThemeRandomCaseId(_tipTheme);
    if (caseUnderWay()) return;
    char text[512];
    std::snprintf(text, sizeof(text), "%s滑冰比赛马上开始了，快去准备吧！",
                  themes->getThemeName(_tipTheme).c_str());
    if (CommonGuideLayer* dialogue = CommonGuideLayer::show(this, true, text)) {
        // Copied by value so that a yes saves the competition named in the text, even if the
        // fields have been picked anew in the meantime.
        const int theme = _tipTheme, caseIndex = _tipCase;
        dialogue->setClickBtnYesCallFunc([theme, caseIndex] {
            MatchThemeManager::getInstance()->saveThemeCaseId(theme, caseIndex);
            CommonGuideManager::getInstance()->setCommonGuideMap(true);
            CommonGuideManager::getInstance()->commonGuideModuleTransform(5);
        });
    }
}

// Picks a random module from those not yet played and a text to go with it. If only SCENE_NAIL is
// left, the target is SCENE_NAIL with string 16303; if none is left, the pair stays SCENE_THEME
// with 16305.
void MapScene::showMapModuleTip() {
    if (!caseUnderWay()) return;
    const std::vector<SceneEnter::SceneType> left = CommonGuideManager::getInstance()->getNoPlaytModule();
    int target = SceneEnter::SCENE_THEME;
    int stringId = 16305;
    if (!left.empty()) {
        target = left[static_cast<size_t>(AppHelper::randomI(0, static_cast<int>(left.size()) - 1))];
        switch (target) {
        case SceneEnter::SCENE_MAKEUP:
            stringId = 16301;
            break;
        case SceneEnter::SCENE_DRESSUP:
            stringId = 16302;
            break;
        case SceneEnter::SCENE_NAIL:
            stringId = 16303;
            break;
        case SceneEnter::SCENE_TRAIN:
            stringId = 16304;
            break;
        // A module without a text of its own keeps string 16305, but the target is still that
        // module.
        default:
            break;
        }
    }
    const std::string text = appFramework::Localization::getInstance()->getString(stringId);
    if (CommonGuideLayer* dialogue = CommonGuideLayer::show(this, false, text)) {
        dialogue->setClickBtnYesCallFunc([target] {
            CommonGuideManager::getInstance()->setCommonGuideMap(true);
            CommonGuideManager::getInstance()->commonGuideModuleTransform(target);
            XNAudioUtil::getInstance()->playEffect("sounds/ui/btn_done.mp3", false);
        });
    }
}

// Starts the tutorial steps that begin with an arrival on the map: with 0 steps complete it shows
// step 1, with 4 complete it shows step 5. Steps completed while the map stays open are handled by
// noviceGuideNoti.
void MapScene::noviceGuide() {
    const int step = NoviceGuideManager::getInstance()->getCompleteStep();
    if (step == 0) {
        NoviceGuideLayer::showGuide(this, 1);
    } else if (step == 4) {
        if (_scrollView) _scrollView->scrollToPercentHorizontal(20, 1.0f, true);
        // The scroll takes 1 second and the lock is lifted after 1.2, so touches return only when
        // the landscape has stopped.
        runAction(Sequence::create(DelayTime::create(1.2f),
                                   CallFunc::create([this] { AppHelper::unlockScreen(this); })));
        NoviceGuideLayer::showGuide(this, 5);
    }
    NotificationCenter::getInstance()->addObserver(this, &MapScene::noviceGuideNoti, kNoviceNoti);
}

// Continues after a completed step. Step 2 scrolls on and shows step 3 on the map, while steps 3
// and 5 leave it for the dress-up and theme scenes.
void MapScene::noviceGuideNoti(Ref*) {
    AppHelper::lockScreen(this);
    switch (NoviceGuideManager::getInstance()->getCompleteStep()) {
    case 2:
        if (_scrollView) _scrollView->scrollToPercentHorizontal(30, 1.0f, true);
        NoviceGuideLayer::showGuide(this, 3);
        runAction(Sequence::create(DelayTime::create(1.2f),
                                   CallFunc::create([this] { AppHelper::unlockScreen(this); })));
        break;
    case 3:
        SceneEnter::getInstance()->enterScene(SceneEnter::SCENE_DRESSUP, SceneEnter::ADS_3572);
        break;
    case 5:
        SceneEnter::getInstance()->enterScene(SceneEnter::SCENE_THEME, SceneEnter::ADS_3572);
        break;
    default:
        break;
    }
}

// A null target is ignored, so the result of button() can be passed in directly.
void MapScene::showHint(Node* target) {
    // A button carries at most one hint: one already there stays.
    if (target && !target->getChildByTag(AppHelper::kGuidanceTag))
        AppHelper::addGuidanceToNode(target, Vec2(0, 0));
}

// Works out the mission hint from scratch, both when the page is built and when a mission
// notification arrives. The button gets a hint if a mission is complete and its reward flag is not
// set yet.
void MapScene::aboutBtnMissionGuidance() {
    Node* task = button("btn_task");
    MissionManager::getInstance()->refreshMission();
    // A fresh list replaces the one from the previous call, which is released. If the allocation
    // fails, nothing counts as waiting.
    _dailyMission = engine::RefPtr<DailyMission>::adopt(new (std::nothrow) DailyMission());
    bool waiting = false;
    if (_dailyMission) {
        for (Mission* mission : _dailyMission->getDailyMission()) {
            char key[96];
            std::snprintf(key, sizeof(key), "%s_%d", kMissionRewardKey, mission->getId());
            if (MissionManager::getInstance()->isCompleteMission(mission->getId()) &&
                !store()->getBoolForKey(key, false)) {
                // One unclaimed reward is enough for the hint, so the search stops here.
                waiting = true;
                break;
            }
        }
    }
    if (task) {
        if (waiting)
            showHint(task);
        else
            AppHelper::removeGuidance(task);
    }
    // The first visit of a new day shows the hint even with no reward waiting. This has to follow
    // the block above, which would otherwise remove it again. Both flags are then cleared and
    // flushed, so the hint is not forced a second time.
    if (store()->getBoolForKey("is_new_day", false) &&
        store()->getBoolForKey("is_every_day_first_enter", false)) {
        showHint(task);
        store()->setBoolForKey("is_new_day", false);
        store()->setBoolForKey("is_every_day_first_enter", false);
        store()->flush();
    }
}

// During the tutorial the bonus button stays without a hint, since its taps are ignored then.
void MapScene::aboutBtnDailyGuidance() {
    if (NoviceGuideManager::getInstance()->startGuidance() || !DailyBoundsLayer::isDailyBoundsTime()) return;
    showHint(button("btn_daily"));
}

void MapScene::dailyMissionGuidance(Ref*) {
    aboutBtnMissionGuidance();
}

// The bonus has been taken, so its hint goes, and the competition tip held back on arrival
// follows. closeSignIn leaves the hint in place.
void MapScene::finishSignIn(Ref*) {
    if (Node* daily = button("btn_daily")) AppHelper::removeGuidance(daily);
    showMapThemeTip();
}

void MapScene::closeSignIn(Ref*) {
    showMapThemeTip();
}

// ---- the landscape ----

void MapScene::initScrollView() {
    const Size visible = Director::getInstance()->getVisibleSize();
    _scrollView = ui::ScrollView::create();
    _scrollView->setContentSize(visible);
    // The inner area is as high as the view and 2201 wide, so there is only sideways travel.
    _scrollView->setInnerContainerSize(Size(kInnerWidth, visible.height));
    _scrollView->setDirection(ui::ScrollView::Direction::HORIZONTAL);
    _scrollView->setScrollBarEnabled(false);
    _scrollView->setBounceEnabled(true);
    _scrollView->setAnchorPoint(Vec2(0, 0));
    _scrollView->setIgnoreAnchorPointForPosition(false);
    _scrollView->setPosition(Vec2(0, 0));
    addToContentLayer(_scrollView, 0);
    // Both calls add children to _scrollView, so they come after it has been created.
    initBg();
    addListener();
}

void MapScene::initBg() {
    for (int n : kTileOrder) {
        char path[64];
        std::snprintf(path, sizeof(path), "bg/map/map_0%d.png", n);
        if (Sprite* tile = Sprite::create(path)) {
            tile->setAnchorPoint(Vec2(0, 0));
            // Tile numbers start at 1 and the array at 0: tile 3 loads "bg/map/map_03.png" and
            // stands at 441.
            tile->setPosition(Vec2(static_cast<float>(kTileLeft[n - 1]), 0));
            _scrollView->addChild(tile);
        }
    }
    if (SkeletonAnimation* scenery = SkeletonAnimation::createWithFile("animation/map/map_1.json",
                                                                       "animation/map/map_1.atlas", 1.0f)) {
        scenery->setAnimation(0, "animation", true);
        // Near the middle of the landscape: 2201 * 0.5 - 20 gives x 1080.5. Added after the tiles,
        // the scenery is drawn over them.
        scenery->setPosition(Vec2(kInnerWidth * 0.5f - 20, -85));
        _scrollView->addChild(scenery);
    }
}

void MapScene::addListener() {
    // The bound has to match the number of rows in kPlaces.
    for (int i = 0; i < 8; ++i) {
        const MapPlace& place = kPlaces[i];
        // A width of 0 means a picture without a touch area. map_soon is such a place, so it can
        // be seen but not tapped.
        if (place.size.width > 0) {
            // Alpha 0 makes the area invisible; it is there only to receive touches and may be
            // larger than the picture or off its centre.
            LayerColor* area =
                LayerColor::create(Color4B(255, 255, 255, 0), place.size.width, place.size.height);
            area->setPosition(place.corner);
            char name[16];
            std::snprintf(name, sizeof(name), "layer_%d", i + 1);
            area->setName(name);
            // listenerCallback subtracts the same 1000 to get back to the row, so the two places
            // must change together.
            area->setTag(1000 + i);
            _scrollView->addChild(area, 300);
            AppHelper::addNodeEvent(
                area, [this](const AppHelper::_EventParams& params) { listenerCallback(params); }, false);
        }
        char path[64];
        std::snprintf(path, sizeof(path), "bg/map/%s.png", place.name);
        if (Sprite* picture = Sprite::create(path)) {
            picture->setPosition(place.centre);
            _scrollView->addChild(picture, 300);
        }
    }
}

// Turns a tap on a touch area into a module or the free store. Tag 1001 gives index 1, which
// enters scene 7 and reports "Click_MapCompetition".
void MapScene::listenerCallback(const AppHelper::_EventParams& params) {
    if (!params.isTouchEndedInSide()) return;
    // During the tutorial its hand leads on from the place it points at; the other places wait.
    if (NoviceGuideManager::getInstance()->startGuidance()) return;
    auto* area = dynamic_cast<Node*>(params.sender);
    if (!area) return;
    const int index = area->getTag() - 1000;
    logMessage(LogLevel::Debug, kTag, "tag=====>%d", index);
    if (index >= 0 && index <= 5) {
        const int scene = kModuleScenes[index];
        // Entering any module but the competition saves the theme and case of the latest tip, or
        // 101 and 1 if none has been picked. The competition itself, index 1, leaves the saved
        // case as it is.
        if (index != 1) MatchThemeManager::getInstance()->saveThemeCaseId(_tipTheme, _tipCase);
        CommonGuideManager* guide = CommonGuideManager::getInstance();
        // The tip dialogues set the map flag to true before they lead to a module; here the player
        // chose the place directly, so both guide flags are reset before the scene changes.
        guide->setCommonGuideMap(false);
        guide->setCommonGuideMatch(false);
        guide->setPlayModule(scene);
        XNAnalysis::getInstance()->sendEvent(kModuleEvents[index], "");
        SceneEnter::getInstance()->enterScene(scene, SceneEnter::ADS_3572);
        XNAudioUtil::getInstance()->playEffect("sounds/ui/btn_done.mp3", false);
    } else if (index == 6) {
        // The free store opens as a layer, without a scene change or any effect on the saved
        // competition.
        AdsRewardLayer::show(nullptr);
        XNAnalysis::getInstance()->sendEvent("Click_Freestorebuild", "");
    }
}
