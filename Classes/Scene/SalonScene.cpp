/*
 * Carries the behaviour the salon scenes have in common, working on the page the subclass has
 * bound; most steps do nothing without it. A tap on a grid cell goes through handleLockedCell,
 * which either uses it up on a lock or lets the scene handle it. Coin purchases finish there,
 * while a video's result arrives later through the reward delegate and is completed by grantItem.
 * Changes in ownership or video state end in a grid refresh, so the badges follow the catalogue.
 * Listening is started and stopped in pairs, since the callbacks point back at the scene.
 */
#include "Scene/SalonScene.h"

#include "AppFramework/NodeExpanded/GridView.h"
#include "AppFramework/TomzelLibrary/systemfunction/android/XNSystemFunction.h"
#include "Component/controller/SceneEnter.h"
#include "Component/helper/AppHelper.h"
#include "ads/XNAdsManager.h"
#include "ads/XNRewardManager.h"
#include "audio/XNAudioUtil.h"
#include "data/Coin.h"
#include "data/IRCManager.h"
#include "guide/CommonGuideManager.h"
#include "guide/NoviceGuideManager.h"
#include "home/UIButtonLayer.h"
#include "home/VirtualCurrencyLayer.h"
#include "rewards/DailyBoundsLayer.h"
#include "widgets/IRCAdapter.h"

#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"

#include <cstdlib>

namespace {
constexpr const char* kButtonRoot = "ui_public/public/button/";
} // namespace

SalonScene::~SalonScene() {
    // The "logic_done" callback captures this object, so it must be off the dispatcher before the
    // object is gone.
    stopLogicDone();
}

engine::Scene* SalonScene::sceneWith(engine::Node* page) {
    if (!page) return nullptr;
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(page);
    return scene;
}

void SalonScene::playEffect(const char* file) {
    XNAudioUtil::getInstance()->playEffect(file, false);
}

void SalonScene::playVoice(const std::vector<std::string>& lines) {
    // Also keeps the remainder below from dividing by zero.
    if (lines.empty()) return;
    // lrand48 is never negative, so 20 lines give an index from 0 to 19.
    const std::string& line = lines[static_cast<size_t>(lrand48() % static_cast<long>(lines.size()))];
    XNAudioUtil::getInstance()->playModelEffect("sounds/voice/" + line, 4.0f);
}

std::vector<std::string> SalonScene::voiceLines(std::initializer_list<const char*> named, int silent) {
    std::vector<std::string> lines(named.begin(), named.end());
    // The added entries are empty strings and weigh as much in the draw as named ones: 7 names
    // with 10 silent make 17.
    lines.resize(lines.size() + static_cast<size_t>(silent));
    return lines;
}

std::string SalonScene::guidanceKey(const std::string& type, long index) {
    // Type "hair" and index 4 give "addGuidance_hair_4". Changing this format would orphan the
    // flags already stored.
    return "addGuidance_" + type + "_" + std::to_string(index);
}

void SalonScene::clearNewFlag(const std::string& type, long index) {
    auto* store = engine::UserDefault::getInstance();
    store->setBoolForKey(guidanceKey(type, index).c_str(), false);
    // Written out at once, so the mark does not return if the app is closed right after.
    store->flush();
}

bool SalonScene::rewardVideoReady() {
    // The network is asked about only when a video is loaded.
    return XNAdsManager::getInstance()->isRewardAvailable("main") &&
           XNSystemFunction().checkNetworkAvailable();
}

// The bar and the counter

engine::ui::Button* SalonScene::barButton(const std::string& name) const {
    if (!_buttonLayer) return nullptr;
    return AppHelper::findViewByName<engine::ui::Button>(_buttonLayer->getRootNode(), name);
}

void SalonScene::initButtonLayer(int tag, const StudioLayer::ButtonCallback& onClick,
                                 const std::function<void(bool)>& onPreview, int z, bool withLogo) {
    _buttonLayer = UIButtonLayer::create(UIButtonLayer::kLayout, true);
    // The page must be bound before this call; without it the bar is neither wired up nor shown.
    if (!_buttonLayer || !_salonPage) return;
    _buttonLayer->setCaptureLayers({_salonPage->getBgLayer(), _salonPage->getContentLayer()});
    _buttonLayer->setDelegate(onClick);
    if (withLogo) _buttonLayer->setLogo(engine::Sprite::create("ui/public/photos/logo.png"));
    _buttonLayer->playUIAction("default", false);
    _salonPage->addToUILayer(_buttonLayer, z, tag);
    _buttonLayer->setPreviewActionCallBack(onPreview);
}

void SalonScene::initCurrencyLayer(int z, int tag) {
    _currencyLayer = VirtualCurrencyLayer::create();
    if (_currencyLayer && _salonPage) _salonPage->addToUILayer(_currencyLayer, z, tag);
}

void SalonScene::renameBarButton(const std::string& from, const std::string& to, const std::string& image,
                                 bool clearOthers) {
    engine::ui::Button* button = barButton(from);
    if (!button) return;
    // From here on the button is found under its new name only, so a second call with the old name
    // finds nothing and returns.
    button->setName(to);
    if (clearOthers)
        button->loadTextures(kButtonRoot + image, "", "");
    else
        button->loadTextureNormal(kButtonRoot + image);
}

void SalonScene::renameMapButtonForGuide(bool clearOthers) {
    auto* guide = CommonGuideManager::getInstance();
    // The match guide wins when both guides are active. The names given here are the ones
    // guideBackClick recognises.
    if (guide->getCommonGuideMatch())
        renameBarButton("btn_map", "btn_back_guide_match", "btn_home.png", clearOthers);
    else if (guide->getCommonGuideMap())
        renameBarButton("btn_map", "btn_back_guide_map", "btn_home.png", clearOthers);
}

bool SalonScene::guideBackClick(const std::string& name) {
    // Left unset until a name matches; any other name returns before it is read.
    SceneEnter::SceneType target;
    if (name == "btn_back_guide_map")
        target = SceneEnter::SCENE_MAP;
    else if (name == "btn_back_guide_match")
        target = SceneEnter::SCENE_THEME;
    else
        return false;
    playEffect(kClickSound);
    SceneEnter::getInstance()->enterScene(target, SceneEnter::ADS_3572);
    return true;
}

void SalonScene::backToMap() {
    // The tutorial is closed before the scene changes, so the map opens with it finished.
    NoviceGuideManager::getInstance()->finishGuidance();
    SceneEnter::getInstance()->enterScene(SceneEnter::SCENE_MAP, SceneEnter::ADS_3572);
}

void SalonScene::playBarEntrance() {
    // The entering transition can end more than once in a page's life; the flag keeps the slide to
    // the first time.
    if (_barEntered) return;
    _barEntered = true;
    if (_buttonLayer) _buttonLayer->playEnterAction();
}

// Listeners

void SalonScene::startListening() {
    if (_salonPage)
        engine::NotificationCenter::getInstance()->addObserver(
            _salonPage, [this](engine::Ref* sender) { dailyBonusSuccessNoti(sender); }, kDailySuccess);
    // Both managers are handed this scene itself, so stopListening has to run before the scene is
    // destroyed.
    XNRewardManager::getInstance()->addDelegate(this);
    IRCManager::getInstance()->addDelegate(this);
}

void SalonScene::stopListening() {
    XNRewardManager::getInstance()->removeDelegate(this);
    IRCManager::getInstance()->removeDelegate(this);
    if (_salonPage) engine::NotificationCenter::getInstance()->removeObserver(_salonPage, kDailySuccess);
}

void SalonScene::listenLogicDone() {
    // Dropping the earlier listener first means a repeated call replaces it, and logicDone is not
    // run twice for one event.
    stopLogicDone();
    _logicDoneListener = engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        "logic_done", [this](engine::EventCustom* event) { logicDone(event); });
}

void SalonScene::stopLogicDone() {
    if (!_logicDoneListener) return;
    engine::Director::getInstance()->getEventDispatcher()->removeEventListener(_logicDoneListener.get());
    // Once the reference is cleared, a further stop is a no-op, so the destructor can follow an
    // explicit stop.
    _logicDoneListener.reset();
}

void SalonScene::refreshGrid() {
    if (GridView* grid = salonGrid()) grid->refresh();
}

void SalonScene::dailyBonusSuccessNoti(engine::Ref*) {
    refreshGrid();
}

void SalonScene::onRewardAdsStateChanged() {
    refreshGrid();
}

void SalonScene::onLockItemLocalPurchased(const std::string&) {
    refreshGrid();
}

// Locks

void SalonScene::unlockFeedback(const engine::Vec2& at) {
    playEffect(kUnlockSound);
    if (!_salonPage) return;
    if (auto* particle = engine::ParticleSystemQuad::create(kUnlockParticle)) {
        // Nothing keeps a pointer to the particle, so it has to remove itself when it ends.
        particle->setAutoRemoveOnFinish(true);
        particle->setPosition(at);
        _salonPage->addToUILayer(particle, 100);
    }
}

bool SalonScene::handleLockedCell(IRCAdapter* adapter, long index, engine::Node* dailyParent,
                                  const std::function<void()>& retap,
                                  const std::function<void()>& onNewMark) {
    if (!adapter) return true;
    // Read before the new selection overwrites it. Otherwise the first tap on a coin cell would
    // already pass for the second and buy the item.
    const long last = adapter->getLastSelected();
    adapter->setLastSelected(index);
    const std::string type = adapter->getType();
    // The type is remembered with the number: cell 3 of "eye" and then cell 3 of "hair" count as
    // two first taps.
    const std::string lastType = _lastCellType;
    _lastCellType = type;
    // Cell numbers start at 1 and getItem counts from 0, so cell 3 is item 2.
    engine::Node* cell = adapter->getItem(index - 1);
    if (!cell) return true;
    XNSystemFunction system;
    // The tags are tested in order and the first match decides: no video, reward video, coins,
    // then the "new" mark or the daily bonus.
    if (cell->getChildByTag(IRCAdapter::kLockTag)) {
        system.popAlertDialog(kNoVideo, "");
        return true;
    }
    if (cell->getChildByTag(IRCAdapter::kRewardTag)) {
        unlockFeedback(adapter->getItemWorldPos(index));
        if (!system.checkNetworkAvailable()) {
            system.popAlertDialog(kNoNetwork, "");
            return true;
        }
        // The scene hears of the request before the delay, so its state is settled by the time a
        // result can arrive.
        videoRequested(type, index);
        AppHelper::delayInvoked(
            rewardVideoDelay(),
            [type, index] {
                XNRewardManager::getInstance()->showRewardAd(type, static_cast<int>(index));
                XNAudioUtil::getInstance()->pauseBackgroundMusic();
            },
            _salonPage);
        return true;
    }
    if (cell->getChildByTag(IRCAdapter::kCoinTag)) {
        auto* catalogue = IRCManager::getInstance();
        const engine::Vec2 point = adapter->getItemWorldPos(index);
        // The price is a signed change to the balance, so a cost is negative: 500 coins and -300
        // leave 200 and the purchase goes ahead, while 200 coins would give -100 and it does not.
        const int price = catalogue->getVGC(type, static_cast<int>(index));
        auto confirm = [this, price, point] {
            if (_currencyLayer)
                _currencyLayer->showConfirmTextOrGoShop(price, point, engine::Vec2(1, 0.5f),
                                                        engine::TextHAlignment::RIGHT,
                                                        engine::TextVAlignment::BOTTOM);
            unlockFeedback(point);
        };
        auto* coin = Coin::getInstance();
        // The first tap just shows the price; no coins move until the same item is tapped again.
        if (!isSecondCoinTap(last, lastType, index, type)) {
            confirm();
        } else if (coin->getCoin() + price >= 0) {
            // Debit first: the item is owned only when the coins were really taken; both in one commit.
            engine::UserDefault::Group group;
            // If the coins cannot be taken, the tap ends here with nothing bought.
            if (!coin->updateCoin(price)) return true;
            catalogue->purchase(type, static_cast<int>(index));
            if (_currencyLayer)
                _currencyLayer->showText(price, point, engine::Vec2(1, 0), engine::TextHAlignment::RIGHT,
                                         engine::TextVAlignment::BOTTOM);
            // The refresh comes after the purchase and before the retap, so the cell's badges are
            // brought up to date first.
            refreshGrid();
            if (_currencyLayer) _currencyLayer->updateUI();
            clearNewFlag(type, index);
            // Handled again only once the item reads as owned, so one tap never pays twice.
            if (retap && catalogue->isFree(type, static_cast<int>(index)) == 0) retap();
        } else if (!_currencyLayer || !_currencyLayer->isShowingConfirmText()) {
            // A second tap without enough coins shows the confirm text again, unless it is still
            // on screen.
            confirm();
        }
        return true;
    }
    // A cell with both a "new" mark and a daily tag takes this branch, so the tap goes on to the
    // scene and no pop-up opens.
    if (engine::Node* mark = cell->getChildByTag(IRCAdapter::kNewItemTag)) {
        clearNewFlag(type, index);
        mark->removeFromParent();
        if (onNewMark) onNewMark();
    } else if (cell->getChildByTag(IRCAdapter::kDailyTag)) {
        DailyBoundsLayer::showInNode(dailyParent, 1, nullptr);
        return true;
    }
    return false;
}

void SalonScene::grantItem(const std::string& type, long index) {
    // Undoes the pause made when the video was shown, before the sound plays.
    XNAudioUtil::getInstance()->resumeBackgroundMusic();
    playEffect("sounds/ui/got.mp3");
    // Must come before the refresh, or the grid would redraw the item as still locked. The index
    // is 0 when the video was for a tool.
    IRCManager::getInstance()->purchase(type, static_cast<int>(index));
    refreshGrid();
}
