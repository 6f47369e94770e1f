/*
 * Shows the day's missions in numbered rows, pays their coins and the big gift, and counts down to
 * the next refresh. init refreshes the missions, copies them into the list and numbers the
 * buttons; drawing and taps then find their row by that number. Rewards already taken are stored
 * flags, while those still waiting in a pop-up are kept in _pending, and both keep a reward from
 * being offered again. Every tap that ends on a node also posts a notification for listeners
 * elsewhere.
 */
#include "rewards/DailyMissionLayer.h"

#include "Component/controller/SceneEnter.h"
#include "analytics/XNAnalysis.h"
#include "audio/XNAudioUtil.h"
#include "mission/MissionManager.h"
#include "rewards/PageHelpers.h"
#include "rewards/RewardPopup.h"

#include "engine/base/Clock.h"
#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/UserDefault.h"
#include "engine/studio/Timeline.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widget.h"

#include <cstdio>
#include <new>

namespace {
constexpr const char* kCoinPicture = "ui_public/public/currency/coin.png";
constexpr const char* kCountdownKey = "showCountDown";
// Shares _pending with the mission ids, so no mission may have the id 0.
constexpr int kBigGift = 0;

engine::UserDefault* store() {
    return engine::UserDefault::getInstance();
}

bool storedFlag(const char* prefix, int n) {
    // A flag never stored reads as false, which means not taken yet.
    return store()->getBoolForKey(MissionManager::missionKey(prefix, n).c_str(), false);
}

void storeFlag(const char* prefix, int n) {
    store()->setBoolForKey(MissionManager::missionKey(prefix, n).c_str(), true);
    // Written out at once, so a reward already taken is not offered again after a sudden end of
    // the app.
    store()->flush();
}

// The row number a button name ends with.
int rowNumberOf(const std::string& name) {
    // Reads one digit only: "btn_go_3" gives 3. A name without a number gives a value outside the
    // rows, such as 53 for "btn_close", which missionOfRow and missionTransform turn away by their
    // range checks.
    return name.empty() ? 0 : name.back() - '0';
}
} // namespace

void DailyMissionLayer::show(engine::Node* parent) {
    DailyMissionLayer* layer = create();
    if (!layer) return;
    // If no scene is running either, the layer is not added and the pool releases it.
    if (!parent) parent = engine::Director::getInstance()->getRunningScene();
    if (parent) parent->addChild(layer, kZOrder);
}

DailyMissionLayer* DailyMissionLayer::create() {
    auto* layer = new (std::nothrow) DailyMissionLayer();
    if (layer && layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

DailyMissionLayer::~DailyMissionLayer() = default;

bool DailyMissionLayer::init() {
    if (!initWithCSBFile("daily_mission.csb") || !getRootNode()) return false;
    if (getActionTimeLine()) getActionTimeLine()->play("defalut", false);
    // Has to run before the list is built, so that the rows come from the refreshed missions.
    MissionManager::getInstance()->refreshMission();
    _view = std::make_unique<DailyMission>();
    for (Mission* mission : _view->getDailyMission())
        _dailyMissions.pushBack(mission);
    initCurrency();
    // Must come before showDailyMissionInfo, which ends by looking the buttons up under their
    // numbered names.
    changeBtnName();
    showDailyMissionInfo();
    schedule([this](float dt) { showCountDown(dt); }, kCountdownKey);
    return true;
}

engine::Node* DailyMissionLayer::rowNode(int k) {
    char name[32];
    std::snprintf(name, sizeof name, "%s%d", "mission", k);
    return findViewByName<engine::Node>(getRootNode(), name);
}

// Rows count from 1 and the list from 0: row 1 is entry 0. Row 0 and rows past the end give null,
// so callers can pass an unchecked number.
Mission* DailyMissionLayer::missionOfRow(int k) const {
    return k >= 1 && static_cast<size_t>(k) <= _dailyMissions.size()
               ? _dailyMissions.at(static_cast<size_t>(k) - 1)
               : nullptr;
}

// The buttons have the same names in each row, so a tap could not tell its row. "btn_go" in row 3
// becomes "btn_go_3", which onButtonClick takes apart again.
void DailyMissionLayer::changeBtnName() {
    auto handler = [this](engine::Ref* sender, TouchType type) { onButtonClick(sender, type); };
    for (int k = 1; static_cast<size_t>(k) <= _dailyMissions.size(); ++k) {
        engine::Node* row = rowNode(k);
        if (!row) continue;
        for (const char* stem : {"btn_go", "btn_get"}) {
            auto* button = findViewByName<engine::ui::Widget>(row, stem);
            if (!button) continue;
            button->setName(std::string(stem) + "_" + std::to_string(k));
            button->addTouchEventListener(handler);
        }
    }
}

void DailyMissionLayer::showDailyMissionInfo() {
    if (auto* scroll = findViewByName<engine::ui::ScrollView>(getRootNode(), "ScrollView_1"))
        scroll->setScrollBarEnabled(false);
    for (int k = 1; static_cast<size_t>(k) <= _dailyMissions.size(); ++k) {
        engine::Node* row = rowNode(k);
        Mission* mission = missionOfRow(k);
        if (!row || !mission) continue;
        engine::Node* logo = findViewByName<engine::Node>(row, "logo");
        engine::Node* text = findViewByName<engine::Node>(row, "text_mission");
        engine::Node* coins = findViewByName<engine::Node>(row, "AtlasLabel_1");
        // A row that lacks one of the three nodes is left as the layout has it; the other rows are
        // still filled.
        if (!logo || !text || !coins) continue;
        rewardpages::setImage(logo, mission->getDesIcon());
        rewardpages::setLanguageText(text, mission->getDescription());
        rewardpages::setText(coins, std::to_string(mission->getCoin()));
    }
    showDailyMissionProgressInfo();
    showDailyMissionBtnState();
}

void DailyMissionLayer::showDailyMissionProgressInfo() {
    engine::Node* root = getRootNode();
    const int complete = _view ? _view->getCompleteMission() : 0;
    auto* bar = findViewByName<engine::ui::LoadingBar>(root, "LoadingBar_1");
    // The cast comes before the division, which could otherwise drop the fraction and leave the
    // bar empty until the last mission. More missions than the gift needs are capped at 100.
    float percent = static_cast<float>(complete) / kMissionsForGift * 100.0f;
    if (percent > 100.0f) percent = 100.0f;
    if (bar) bar->setPercent(percent);
    engine::Node* gift = findViewByName<engine::Node>(root, "btn_gift");
    engine::Node* question = findViewByName<engine::Node>(root, "logo_question");
    // Locked by default; only a full bar with the gift neither taken nor waiting opens it again.
    rewardpages::setTouchable(gift, false);
    if (percent >= 100.0f) {
        // Once the gift is taken or waits in its pop-up, the button is hidden instead of being
        // offered again.
        if (!isGetTodayGiftReward() && !_pending.count(kBigGift)) {
            if (getActionTimeLine()) getActionTimeLine()->play("standby", true);
            rewardpages::setTouchable(gift, true);
        } else if (gift) {
            gift->setVisible(false);
        }
        if (question) question->setVisible(false);
    } else if (question) {
        question->setVisible(true);
    }
}

void DailyMissionLayer::showDailyMissionBtnState() {
    auto* manager = MissionManager::getInstance();
    for (int k = 1; static_cast<size_t>(k) <= _dailyMissions.size(); ++k) {
        engine::Node* row = rowNode(k);
        Mission* mission = missionOfRow(k);
        if (!row || !mission) continue;
        const int id = mission->getId();
        const bool complete = manager->isCompleteMission(id);
        // Coins waiting in this page's pop-up are not offered twice.
        const bool taken = isGetMissionReward(id) || _pending.count(id);
        engine::Node* go = findViewByName<engine::Node>(row, "btn_go_" + std::to_string(k));
        engine::Node* get = findViewByName<engine::Node>(row, "btn_get_" + std::to_string(k));
        // This method runs again after each claim, so the tag is checked to avoid a second hand on
        // the same button.
        if (complete && get && !get->getChildByTag(AppHelper::kGuidanceTag))
            AppHelper::addGuidanceToNode(get, engine::Vec2(0, 0));
        if (go) go->setVisible(!complete);
        if (get) get->setVisible(complete);
        // Comes after the general switch and overrides it, because a taken mission is still a
        // complete one.
        if (taken && get) {
            get->setVisible(false);
            AppHelper::removeGuidance(get);
        }
        // Needs the stored flag, not just a pending one: while the coins wait in the pop-up, the
        // row shows neither a button nor the done mark.
        if (engine::Node* done = findViewByName<engine::Node>(row, "logo_done"))
            done->setVisible(complete && isGetMissionReward(id));
    }
}

bool DailyMissionLayer::isGetMissionReward(int id) {
    return storedFlag(MissionManager::kRewardTakenKey, id);
}
void DailyMissionLayer::setMissionReward(int id) {
    storeFlag(MissionManager::kRewardTakenKey, id);
}
bool DailyMissionLayer::isGetGiftReward(int n) {
    return storedFlag(kGiftTierKey, n);
}
void DailyMissionLayer::setGiftReward(int n) {
    storeFlag(kGiftTierKey, n);
}
bool DailyMissionLayer::isGetTodayGiftReward() {
    return store()->getBoolForKey(MissionManager::kTodayRewardKey, false);
}

void DailyMissionLayer::setTodayGiftReward() {
    store()->setBoolForKey(MissionManager::kTodayRewardKey, true);
    store()->flush();
}

void DailyMissionLayer::showRewardPopup(bool show, int amount, const std::function<void()>& onTake) {
    if (show) rewardpopup::show(this, rewardpopup::kGiftCoins, kCoinPicture, amount, onTake);
}

void DailyMissionLayer::showFinishMissionGift() {
    XNAnalysis::getInstance()->sendEvent("Complete_Dailymission", "");
    // Set before the pop-up opens, so a further tap or a redraw finds the gift already waiting.
    _pending.insert(kBigGift);
    if (engine::Node* gift = findViewByName<engine::Node>(getRootNode(), "btn_gift")) gift->setVisible(false);
    // The pop-up is a child of the page, so the page outlives its callback.
    showRewardPopup(true, kGiftCoins, [this] {
        // The gift counts as taken only from here on; until then nothing about it is stored.
        _pending.erase(kBigGift);
        setTodayGiftReward();
    });
}

int DailyMissionLayer::getCurrentTime() {
    // The refresh follows the device's local day, so the countdown runs to the local midnight.
    auto* clock = engine::Clock::getInstance();
    // Seconds since local midnight: 01:02:03 gives 3723.
    std::tm local = clock->localTime(clock->nowSeconds());
    return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}

int DailyMissionLayer::getTodayLeftTime() {
    // Up to the next local midnight by the calendar: a day the clocks change has 23 or 25 hours.
    auto* clock = engine::Clock::getInstance();
    const int64_t now = clock->nowSeconds();
    std::tm next = clock->localTime(now);
    // On the last day of a month this passes its end, such as day 32 of January, so fromLocalTime
    // has to carry it into the next month as mktime does.
    next.tm_mday += 1;
    next.tm_hour = next.tm_min = next.tm_sec = 0;
    // -1 leaves it to the conversion whether summer time holds at that midnight. The flag copied
    // from now could be wrong by an hour on a day the clocks change.
    next.tm_isdst = -1;
    return static_cast<int>(clock->fromLocalTime(next) - now);
}

std::string DailyMissionLayer::countDownText(int left) {
    char text[128];
    // Splits the seconds into hours, minutes and seconds without leading zeros: 3723 gives 1, 2
    // and 3.
    std::snprintf(text, sizeof text, "%s : %d 时 %d 分 %d 秒", "任务刷新时间剩余", left / 3600,
                  (left % 3600) / 60, left % 60);
    return text;
}

void DailyMissionLayer::showCountDown(float) {
    rewardpages::setText(findViewByName<engine::Node>(getRootNode(), "hint"),
                         countDownText(getTodayLeftTime()));
}

void DailyMissionLayer::missionTransform(const std::string& name) {
    // Indexed by row number. Entry 0 only fills the place before row 1, and entry 3 is not read,
    // since row 3 picks one of the four salons at random.
    static const int kTargets[] = {0, SceneEnter::SCENE_THEME, SceneEnter::SCENE_SPA,
                                   0, SceneEnter::SCENE_NAIL,  SceneEnter::SCENE_TRAIN};
    static const int kSalons[] = {SceneEnter::SCENE_SPA, SceneEnter::SCENE_NAIL, SceneEnter::SCENE_MAKEUP,
                                  SceneEnter::SCENE_DRESSUP};
    const int k = rowNumberOf(name);
    if (k < 1 || k > 5) return;
    // The random number is used directly as an index, so it has to stay within 0 to 3, the size of
    // kSalons.
    const int scene = k == 3 ? kSalons[AppHelper::randomI(0, 3)] : kTargets[k];
    SceneEnter::getInstance()->enterScene(scene, SceneEnter::ADS_3572);
}

void DailyMissionLayer::close() {
    // Keeps a second request from restarting "out"; onButtonClick reads the same flag to ignore
    // taps during the animation.
    if (_closing) return;
    _closing = true;
    XNAudioUtil::getInstance()->playEffect("sounds/ui/close.mp3", false);
    rewardpages::playThenRemove(getActionTimeLine(), "out", this);
}

void DailyMissionLayer::onEnter() {
    StudioLayer::onEnter();
}

void DailyMissionLayer::onEnterTransitionDidFinish() {
    engine::Node::onEnterTransitionDidFinish();
    if (getActionTimeLine()) getActionTimeLine()->play("in", false);
    XNAudioUtil::getInstance()->playEffect("sounds/ui/done.mp3", false);
}

void DailyMissionLayer::onExit() {
    StudioLayer::onExit();
}

bool DailyMissionLayer::onBackKeyDown() {
    // The back key leaves the page open; it goes through close(), which btn_close and the go
    // buttons call.
    return true;
}

void DailyMissionLayer::onButtonClick(engine::Ref* sender, TouchType type) {
    if (type != TouchType::ENDED) return;
    auto* button = dynamic_cast<engine::Node*>(sender);
    if (!button) return;
    // Entering a scene or closing may release the page while this method still runs, so a
    // reference is held to its end.
    engine::RefPtr<DailyMissionLayer> keepAlive(this);
    const std::string name = button->getName();
    const int k = rowNumberOf(name);
    // Cuts the underscore and the digit: "btn_go_3" becomes "btn_go". A name shorter than two
    // characters gives an empty stem, which matches no button.
    const std::string stem = name.size() >= 2 ? name.substr(0, name.size() - 2) : "";
    if (_closing) {
        // Closing: nothing more happens on this page.
    } else if (stem.find("btn_go") != std::string::npos) {
        // The page closes even when the row number is outside 1 to 5 and no scene is entered.
        missionTransform(name);
        close();
    } else if (name.find("btn_get") != std::string::npos) {
        Mission* mission = missionOfRow(k);
        // Both tests are needed: the flag covers coins already taken, _pending those still waiting
        // in the pop-up.
        if (mission && !isGetMissionReward(mission->getId()) && !_pending.count(mission->getId())) {
            XNAudioUtil::getInstance()->playEffect("sounds/ui/get_coin2.mp3", false);
            const int id = mission->getId();
            // Inserted before the redraw below, which hides the button because of it.
            _pending.insert(id);
            // Runs when the coins are taken: the id leaves _pending, the flag is stored, and the
            // redraw then shows the row as done.
            showRewardPopup(true, mission->getCoin(), [this, id] {
                _pending.erase(id);
                setMissionReward(id);
                showDailyMissionBtnState();
            });
            showDailyMissionBtnState();
            AppHelper::removeGuidance(button);
        }
    } else if (name.find("btn_gift_s_") != std::string::npos) {
        XNAudioUtil::getInstance()->playEffect("sounds/ui/got.mp3", false);
        setGiftReward(k);
        showDailyMissionProgressInfo();
    } else if (name == "btn_close") {
        close();
    } else if (name == "btn_gift") {
        if (!isGetTodayGiftReward() && !_pending.count(kBigGift)) showFinishMissionGift();
    }
    // Reached also by taps that changed nothing, even while closing. After a claim it is posted
    // with the pop-up still open, before the reward is stored.
    engine::NotificationCenter::getInstance()->postNotification(kNotification);
}
