/*
 * Lets the player pick acts for the show from a scrolling strip into a row of slots. Strip and
 * slots are built when the "in" animation ends; from then on a tap runs through touchBegin,
 * touchEnd and bottomActNodeClick, which selects a free act or hands a locked one to lockAct. Node
 * names carry 1-based act numbers that must match the order of MatchActManager's list. The
 * selection and the slot nodes change together, and their count decides whether the done button is
 * on. In the tutorial, notifications drive the same calls and button touches are ignored.
 */
#include "Competition/View/MatchActLayer.h"

#include "AppFramework/Create.h"
#include "AppFramework/ScreenFit.h"
#include "AppFramework/TomzelLibrary/systemfunction/android/XNSystemFunction.h"
#include "Competition/Catalogue/MatchAct.h"
#include "Competition/Catalogue/MatchActManager.h"
#include "Competition/Data/MatchRequireDataManager.h"
#include "Competition/View/role/Role.h"
#include "Component/controller/SceneEnter.h"
#include "Component/helper/AppHelper.h"
#include "ads/XNAdsManager.h"
#include "analytics/XNAnalysis.h"
#include "audio/XNAudioUtil.h"
#include "data/Coin.h"
#include "guide/NoviceGuideLayer.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Transition.h"
#include "engine/studio/Timeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"

#include <new>

namespace {
constexpr const char* kTag = "MatchActLayer";
constexpr const char* kVideoKey = "main";
} // namespace

MatchActLayer* MatchActLayer::show(engine::Node* parent) {
    MatchActLayer* page = create();
    if (page && parent) parent->addChild(page, kZOrder);
    return page;
}

MatchActLayer* MatchActLayer::create() {
    return appFramework::autoreleased(new (std::nothrow) MatchActLayer(),
                                      [](MatchActLayer* page) { return page->init(); });
}

bool MatchActLayer::init() {
    if (!initWithCSBFile(kLayout)) return false;
    if (engine::Node* bg = findViewByName<engine::Node>(_rootNode, "bg")) bg->setVisible(false);
    if (_timeline) _timeline->play("default", false);
    _selection.clear();
    // Read before showBntDone and the strip's set-up, both of which branch on it.
    _guiding = competition::tutorialOn();
    showBntDone(false);
    initModel();
    initBg();
    return true;
}

void MatchActLayer::initModel() {
    _role = Role::create(ROLE_SKATING);
    if (!_role) return;
    _role->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    _role->setScale(0.6f);
    _role->setPosition(appFramework::SCREEN_SIZE.width / 2, appFramework::SCREEN_SIZE.height / 2 - 360);
    addToContentLayer(_role, 0);
    _role->playRoleAnimation("stand_2", true);
    _role->resetDress();
    _role->dressUp(MatchRequireDataManager::getInstance()->getDressUpData());
    _role->makeUp();
}

void MatchActLayer::initBg() {
    _rink.init(this, _bgLayer);
}

void MatchActLayer::onEnter() {
    StudioLayer::onEnter();
    XNAdsManager::getInstance()->addDelegate(this);
    XNAdsManager::getInstance()->hideBannerAds();
    // Registers the observer once per stay; the flag is cleared by onExit and by the tutorial's
    // last step, so a new entry registers again.
    if (!_listening) {
        _listening = true;
        engine::NotificationCenter::getInstance()->addObserver(this, &MatchActLayer::noviceGuideNoti,
                                                               NoviceGuideLayer::kNotification);
    }
}

void MatchActLayer::onEnterTransitionDidFinish() {
    StudioLayer::onEnterTransitionDidFinish();
    competition::playOnce(_timeline, "in", [this] {
        // An existing strip means that an earlier entry has already built the page, so strip and
        // slots are not added a second time.
        if (_strip) return;
        initScrollView();
        initActsShadow(kSlots);
    });
}

void MatchActLayer::onExit() {
    XNAdsManager::getInstance()->removeDelegate(this);
    engine::NotificationCenter::getInstance()->removeObserver(this, NoviceGuideLayer::kNotification);
    _listening = false;
    StudioLayer::onExit();
}

void MatchActLayer::close() {
    competition::closePage(this);
}

void MatchActLayer::initScrollView() {
    auto* host = findViewByName<engine::Node>(_rootNode, "act_bg");
    if (!host) {
        engine::logMessage(engine::LogLevel::Error, kTag, "the layout has no act_bg; no act strip");
        return;
    }
    _strip = engine::ui::ScrollView::create();
    _strip->setDirection(engine::ui::ScrollView::Direction::HORIZONTAL);
    _strip->setContentSize(engine::Size(appFramework::SCREEN_SIZE.width, kStripHeight));
    _strip->setScrollBarEnabled(false);
    _strip->setBounceEnabled(true);
    _strip->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    _strip->setPosition(engine::Vec2(host->getContentSize().width / 2, host->getContentSize().height / 2));
    host->addChild(_strip);
    initAllActNode();
    // Only steps 7 and 8 have a guide on this page. At another step the flag is dropped, because
    // it would otherwise keep releasedButton rejecting the buttons with no guide to move things
    // on.
    if (_guiding && competition::tutorialStep() != 7 && competition::tutorialStep() != 8) {
        engine::logMessage(engine::LogLevel::Warn, kTag, "tutorial at step %d; the page runs without it",
                           competition::tutorialStep());
        _guiding = false;
    }
    if (_guiding)
        noviceGuide();
    else
        schedule([this](float dt) { clickSecondActTip(dt); }, kHintDelay, kHintKey);
}

void MatchActLayer::initAllActNode() {
    std::vector<MatchAct*> acts = MatchActManager::getInstance()->getConfigDatas();
    // The tap listener is attached to this fully transparent layer, which is stretched to the
    // inner size once the acts' total width is known.
    auto* touchLayer = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0));
    _strip->addChild(touchLayer);
    float width = 0;
    for (size_t i = 0; i < acts.size(); ++i) {
        const MatchAct* act = acts[i];
        engine::Node* node = createActNode(act->getLock(), act->getColorId(), act->getDifficultValue(),
                                           act->getCoin(), act->getActImageIndex(), static_cast<int>(i) + 1);
        _strip->addChild(node);
        // A node without btn_act_bg keeps the size of the one before it. The last size found also
        // serves touchBegin as the hit area of all the acts.
        if (auto* hit = findViewByName<engine::Node>(node, "btn_act_bg"))
            _actButtonSize = hit->getContentSize();
        float w = _actButtonSize.width;
        // Leaves gaps of 20 around buttons of width w. With w = 200 the first centre is 20 + 100 =
        // 120 and the second 40 + 200 + 100 = 340; after two acts the width is 340 + 100 + 20 =
        // 460.
        float x = float(i + 1) * 20 + float(i) * w + w / 2;
        node->setPosition(x, kStripHeight / 2);
        width = x + w / 2 + 20;
        _actNodes.push_back(node);
    }
    _strip->setInnerContainerSize(engine::Size(width, kStripHeight));
    touchLayer->setContentSize(_strip->getInnerContainerSize());
    refreshActsLock();
    setTouchEnabled(true, touchLayer);
}

engine::Node* MatchActLayer::createActNode(int lockKind, int colour, int stars, int coinPrice, int image,
                                           int actNumber) {
    engine::Node* node = AppHelper::loadCSB(kActLayout, "");
    // A missing layout gives an empty node, so that numbering and positions still match the act
    // list.
    if (!node) node = engine::Node::create();
    node->setName("act_" + std::to_string(actNumber));
    if (auto* panel = findViewByName<engine::Node>(node, "star")) {
        auto* star = engine::Sprite::create(kStarImage);
        float s = star ? star->getContentSize().width : 0;
        // Stars of width s with gaps of 10: three stars 30 wide need 4 * 10 + 3 * 30 = 130. Their
        // left edges, where the anchor sits, are then at 10, 50 and 90.
        float layerWidth = float(stars + 1) * 10 + float(stars) * s;
        float layerHeight = node->getContentSize().height > 0 ? node->getContentSize().height
                                                              : panel->getContentSize().height;
        auto* bar = engine::LayerColor::create(engine::Color4B(100, 200, 100, 150), layerWidth, layerHeight);
        bar->setTag(kStarsTag);
        for (int j = 1; j <= stars; ++j) {
            auto* sprite = engine::Sprite::create(kStarImage);
            if (!sprite) break;
            sprite->setAnchorPoint(engine::Vec2(0, 0.5f));
            sprite->setPosition(float(j) * 10 + float(j - 1) * s, layerHeight / 2);
            bar->addChild(sprite);
        }
        bar->setPosition((panel->getContentSize().width - layerWidth) / 2, 0);
        panel->addChild(bar);
    }
    if (auto* button = findViewByName<engine::ui::Button>(node, "btn_act")) {
        button->loadTextures(MatchActManager::getColorFile(colour), "", "");
        button->setTouchEnabled(false); // the strip's own listener handles the taps
    }
    if (auto* icon = findViewByName<engine::ui::ImageView>(node, "Image_1"))
        icon->loadTexture(MatchActManager::getActImageFile(image));
    if (auto* lock = findViewByName<engine::Sprite>(node, "lock")) {
        std::string file = MatchActManager::getLockFile(lockKind);
        if (file.empty())
            lock->setVisible(false);
        else
            lock->setTexture(file);
        // The price is a child of the lock, so it disappears with the lock once the act is bought.
        if (lockKind == MatchAct::kLockCoin) {
            auto* price =
                engine::Label::createWithTTF(std::to_string(coinPrice), "ui_public/cuyuanjianti.ttf", 40);
            if (price) {
                price->enableOutline(engine::Color4B(255, 255, 0, 255), 1);
                price->setPosition(lock->getContentSize().width / 2, 0);
                lock->addChild(price);
            }
        }
    }
    return node;
}

engine::Node* MatchActLayer::createActShdowNode() {
    engine::Node* node = AppHelper::loadCSB(kSlotLayout, "");
    return node ? node : engine::Node::create();
}

void MatchActLayer::initActsShadow(int) {
    auto* panel = findViewByName<engine::Node>(_rootNode, "Panel_ball");
    if (!panel) {
        engine::logMessage(engine::LogLevel::Error, kTag, "the layout has no Panel_ball; no slots");
        return;
    }
    for (int k = 0; k < kSlots; ++k) {
        engine::Node* slot = createActShdowNode();
        engine::Size size;
        if (auto* hit = findViewByName<engine::Node>(slot, "Panel_1")) size = hit->getContentSize();
        // The width left over is shared evenly between the slots and both ends. Were kSlots 4, a
        // panel of 1000 and slots of 200 would give gaps of 200 / 5 = 40 and centres at 140, 380,
        // 620 and 860.
        float gap = (panel->getContentSize().width - kSlots * size.width) / (kSlots + 1);
        slot->setPosition(gap * float(k + 1) + size.width * float(k) + size.width / 2, size.height / 2);
        slot->setName("act_shadow_" + std::to_string(k + 1));
        panel->addChild(slot);
    }
}

// Slots count from 1. The result is null when the panel is missing or the slots are not built yet,
// so callers must test it.
engine::Node* MatchActLayer::getSlot(int k) const {
    auto* panel = _rootNode ? _rootNode->findNodeByName("Panel_ball") : nullptr;
    return panel ? panel->getChildByName("act_shadow_" + std::to_string(k)) : nullptr;
}

engine::Node* MatchActLayer::createActSelectNode(int colour, int slot, int image) {
    engine::Node* node = AppHelper::loadCSB(kChosenLayout, "");
    if (!node) node = engine::Node::create();
    if (auto* ball = findViewByName<engine::Sprite>(node, "act_ball"))
        ball->setTexture(MatchActManager::getColorFile(colour));
    if (auto* icon = findViewByName<engine::Sprite>(node, "icon"))
        icon->setTexture(MatchActManager::getActImageFile(image));
    if (auto* remove = findViewByName<engine::ui::Button>(node, "btn_delete")) {
        // The slot number is appended to the name, btn_delete2 for slot 2; onButtonClick reads
        // back just the last character, so slot numbers must stay within 1 to 9.
        remove->setName("btn_delete" + std::to_string(slot));
        remove->addTouchEventListener(
            [this](engine::Ref* sender, TouchType type) { onButtonClick(sender, type); });
    }
    return node;
}

engine::Node* MatchActLayer::clickTipCSB() {
    engine::Node* hand = AppHelper::loadCSB(kHandLayout, "");
    if (!hand) return nullptr;
    if (engine::studio::Timeline* timeline = AppHelper::getActionTimeLine(kHandLayout, hand))
        timeline->play("hand_standby", true);
    if (engine::Node* ring = findViewByName<engine::Node>(hand, "hand")) ring->setVisible(false);
    return hand;
}

void MatchActLayer::setTouchEnabled(bool on, engine::Node* target) {
    // The earlier listener goes first, so repeated calls leave a single one; with on false or no
    // target none is left.
    if (_touchListener) {
        getEventDispatcher()->removeEventListener(_touchListener);
        _touchListener = nullptr;
    }
    if (!on || !target) return;
    _touchListener = engine::EventListenerTouchOneByOne::create();
    // Not swallowed, so the scroll view also gets the touch and can be dragged.
    _touchListener->setSwallowTouches(false);
    _touchListener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return touchBegin(t, e); };
    _touchListener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { touchMove(t, e); };
    _touchListener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { touchEnd(t, e); };
    _touchListener->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) { touchCancel(t, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(_touchListener, target);
}

bool MatchActLayer::touchBegin(engine::Touch* touch, engine::Event*) {
    if (!_strip) return false;
    engine::Vec2 p = _strip->convertToNodeSpace(touch->getLocation());
    _moved = false;
    engine::Vec2 inner = _strip->getInnerContainer()->getPosition();
    for (engine::Node* child : _strip->getChildren()) {
        if (child->getName().find("act_") == std::string::npos) continue;
        // Act positions are relative to the inner container, so its scroll offset is added before
        // comparing with a point in strip space; half the button size turns the centre into a
        // corner. With the container at -300, an act at x 340 and 200 wide covers -60 to 140.
        engine::Vec2 origin =
            child->getPosition() + inner - engine::Vec2(_actButtonSize.width / 2, _actButtonSize.height / 2);
        if (engine::Rect(origin.x, origin.y, _actButtonSize.width, _actButtonSize.height).containsPoint(p)) {
            _pressedAct = child;
            return true;
        }
    }
    return false;
}

void MatchActLayer::touchMove(engine::Touch* touch, engine::Event*) {
    engine::Vec2 delta = touch->getDelta();
    // More than five points within one event, along either axis, make the touch a drag. The flag
    // then holds for the rest of the touch, so scrolling the strip does not select the act under
    // the finger.
    if (std::abs(delta.x) > 5 || std::abs(delta.y) > 5) _moved = true;
}

void MatchActLayer::touchEnd(engine::Touch* touch, engine::Event*) {
    if (_moved || !_pressedAct) return;
    // Stored before the click is handled, because textTip places its message there.
    _lastTouch = touch->getLocation();
    bottomActNodeClick(_pressedAct->getName());
}

void MatchActLayer::touchCancel(engine::Touch*, engine::Event*) {
    _moved = false;
}

void MatchActLayer::bottomActNodeClick(const std::string& nodeName) {
    // Each tap restarts the wait for the hint and takes away a hint already shown.
    unschedule(kHintKey);
    if (_actNodes.size() > 1)
        if (engine::Node* tip = _actNodes[1]->getChildByName("tip_act")) {
            XNAnalysis::getInstance()->sendEvent("Click_SecendActHint", "Click_SecendActHint");
            tip->removeFromParent();
        }
    schedule([this](float dt) { clickSecondActTip(dt); }, kHintDelay, kHintKey);
    size_t at = nodeName.rfind('_');
    // For act_12 the text after the last underscore gives 12, which is acts[11]. A name without an
    // underscore or digits gives 0 and is turned away by the range check.
    int n = at == std::string::npos ? 0 : std::atoi(nodeName.c_str() + at + 1);
    std::vector<MatchAct*> acts = MatchActManager::getInstance()->getConfigDatas();
    if (n < 1 || n > static_cast<int>(acts.size())) {
        engine::logMessage(engine::LogLevel::Warn, kTag, "no act for %s", nodeName.c_str());
        return;
    }
    // Set before lockAct, which finds the act's node and list entry by this number.
    _currentActNumber = n;
    MatchAct* act = acts[static_cast<size_t>(n - 1)];
    if (actIsFree(act)) {
        addSelectedAct(act);
        if (_role) _role->playRoleAnimation(act->getActionName(), true);
        setBgScroll(true);
    } else {
        lockAct(act);
    }
}

// Coin and video acts count as free once purchased; an unknown lock kind never does.
bool MatchActLayer::actIsFree(const MatchAct* act) const {
    if (!act) return false;
    switch (act->getLock()) {
    case MatchAct::kLockFree:
        return true;
    case MatchAct::kLockCoin:
    case MatchAct::kLockVideo:
        return MatchActManager::getInstance()->isPurchase(act);
    default:
        return false;
    }
}

void MatchActLayer::textTip(const std::string& text) {
    AppHelper::showTextTip(text, _lastTouch, engine::Color3B(111, 63, 40), 30, engine::Vec2(0.5f, 0.5f),
                           engine::TextHAlignment::RIGHT, engine::TextVAlignment::BOTTOM);
}

void MatchActLayer::noVideoAlert() {
    XNSystemFunction().popAlertDialog(kNoVideoText, "");
}

// Handles a tap on an act that is not free. A coin act takes two taps: the first asks for
// confirmation, the second on the same act buys and selects it. A video act starts a rewarded
// video and is unlocked later, in onAdsRewarded.
void MatchActLayer::lockAct(MatchAct* act) {
    if (act->getLock() == MatchAct::kLockCoin) {
        // Having exactly the price is enough: 150 - 150 = 0 passes, 100 - 150 = -50 does not.
        if (Coin::getInstance()->getCoin() - act->getCoin() < 0) {
            textTip(kMoreCoinsText);
        } else if (act == _lastLockedAct) {
            engine::UserDefault::Group group; // the debit and the act in one commit
            Coin::getInstance()->updateCoin(-act->getCoin());
            MatchActManager::getInstance()->purchase(act);
            addSelectedAct(MatchActManager::getInstance()->getConfigDatas()[size_t(_currentActNumber - 1)]);
            refreshActsLock();
        } else {
            textTip(kTapAgainText);
        }
    } else if (act->getLock() != MatchAct::kLockVideo) {
        // A lock the game does not know can never be lifted, so no video is offered for it.
        engine::logMessage(engine::LogLevel::Warn, kTag, "act %d has lock kind %d; it cannot be unlocked",
                           act->getId(), act->getLock());
        noVideoAlert();
    } else {
        auto* lock = findViewByName<engine::Sprite>(_actNodes[size_t(_currentActNumber - 1)], "lock");
        // The tag left by refreshActsLock tells which picture the player saw. A video lock whose
        // video has gone since then ends in the alert, as does a lock tagged as having none; a
        // node without a lock does nothing.
        int tag = lock ? lock->getTag() : 0;
        if (tag == kVideoLockTag && XNAdsManager::getInstance()->isRewardAvailable(kVideoKey)) {
            // The answer is kept so that onAdsRewarded can tell this request from others with the
            // same key.
            _videoPending = XNAdsManager::getInstance()->showRewardAds(kVideoKey);
        } else if (tag == kVideoLockTag || tag == kNoVideoLockTag) {
            noVideoAlert();
        }
    }
    // Remembered on each path: the next tap on a coin act is compared with it, and onAdsRewarded
    // unlocks it.
    _lastLockedAct = act;
}

// Brings the lock pictures in line with the purchases and with whether a video is ready. The tag
// records the outcome for lockAct, so picture and tag must change together. Nodes and acts are
// paired by index, up to the shorter of the two lists.
void MatchActLayer::refreshActsLock() {
    std::vector<MatchAct*> acts = MatchActManager::getInstance()->getConfigDatas();
    bool video = XNAdsManager::getInstance()->isRewardAvailable(kVideoKey);
    for (size_t i = 0; i < _actNodes.size() && i < acts.size(); ++i) {
        auto* lock = findViewByName<engine::Sprite>(_actNodes[i], "lock");
        if (!lock) continue;
        if (actIsFree(acts[i])) {
            lock->setVisible(false);
        } else if (video) {
            engine::log("======>video yes %d", int(i + 1));
            lock->setTexture("ui_public/public/get_free.png");
            lock->setTag(kVideoLockTag);
        } else {
            engine::log("======>video no %d", int(i + 1));
            lock->setTexture("ui_public/public/lock.png");
            lock->setTag(kNoVideoLockTag);
        }
    }
}

// A loaded ad may make a video available, so the locks are judged again.
void MatchActLayer::onAdsLoaded(int) {
    refreshActsLock();
}

void MatchActLayer::onAdsRewarded(int, std::string key, int, bool skipped) {
    // Only this page's own video request for a video-locked act unlocks it.
    bool mine = _videoPending && key == kVideoKey;
    // Cleared before the checks, so that one request is answered once, even when the video was
    // skipped.
    _videoPending = false;
    if (skipped || !mine || !_lastLockedAct || _lastLockedAct->getLock() != MatchAct::kLockVideo) return;
    // The act is unlocked but not selected; the player's next tap finds it free and adds it.
    MatchActManager::getInstance()->purchase(_lastLockedAct);
    refreshActsLock();
    _lastLockedAct = nullptr;
}

// A repeated act or a full row changes no slot but still plays the sound. Otherwise the lowest
// empty slot is taken, so a gap is refilled: with slots 1 and 3 in use the next act goes to 2.
void MatchActLayer::addSelectedAct(MatchAct* act) {
    XNAudioUtil::getInstance()->playEffect("sounds/ui/library.mp3", false);
    if (act && !_selection.count(act->getId()) && _selection.size() < size_t(kSlots)) {
        for (int k = 1; k <= kSlots; ++k) {
            engine::Node* slot = getSlot(k);
            std::string name = "act_select_" + std::to_string(k);
            if (!slot || slot->getChildByName(name)) continue;
            engine::Node* chosen = createActSelectNode(act->getColorId(), k, act->getActImageIndex());
            // The tag carries the act's id, which deleteSelectAct needs to remove the entry from
            // _selection.
            chosen->setTag(act->getId());
            slot->addChild(chosen, 0, name);
            _selection[act->getId()] = act;
            break;
        }
    }
    showBntDone(_selection.size() >= 3);
}

// Empties slot k and leaves the other slots where they are. The role returns to standing and the
// scroll is switched off whether or not other acts remain chosen.
void MatchActLayer::deleteSelectAct(int k) {
    engine::Node* slot = getSlot(k);
    engine::Node* chosen = slot ? slot->getChildByName("act_select_" + std::to_string(k)) : nullptr;
    if (chosen) {
        _selection.erase(chosen->getTag());
        chosen->removeFromParent();
    }
    showBntDone(_selection.size() >= 3);
    if (_role) _role->playRoleAnimation("stand_2", true);
    setBgScroll(false);
}

void MatchActLayer::showBntDone(bool on) {
    auto* done = findViewByName<engine::ui::Button>(_rootNode, "btn_done");
    if (!done) return;
    done->setEnabled(on);
    if (on && _guiding) {
        noviceGuide();
    } else if (on) {
        // The old hand goes first, because a further tap on an act can call this again while a
        // hand is still there.
        done->removeChildByTag(kDoneHandTag);
        if (engine::Node* hand = clickTipCSB()) {
            hand->setPosition(done->getContentSize().width / 2, done->getContentSize().height / 2);
            done->addChild(hand, 0, kDoneHandTag);
        }
    } else {
        done->removeChildByTag(kDoneHandTag);
    }
}

void MatchActLayer::clickSecondActTip(float) {
    // Unscheduling itself makes the repeating timer fire once; bottomActNodeClick starts it anew.
    unschedule(kHintKey);
    if (_actNodes.size() < 2 || _actNodes[1]->getChildByName("tip_act")) return;
    engine::Node* hand = AppHelper::loadCSB(kHandLayout, "");
    if (!hand) return;
    hand->setName("tip_act");
    if (engine::studio::Timeline* timeline = AppHelper::getActionTimeLine(kHandLayout, hand))
        timeline->play("hand_standby", true);
    _actNodes[1]->addChild(hand);
}

void MatchActLayer::onButtonClick(engine::Ref* sender, TouchType type) {
    // Null for phases other than the release and during the tutorial, when noviceGuideNoti makes
    // the moves instead.
    engine::Node* node = competition::releasedButton(sender, static_cast<int>(type), _guiding, kTag);
    if (!node) return;
    const std::string& name = node->getName();
    if (name.find("btn_delete") != std::string::npos) {
        XNAudioUtil::getInstance()->playEffect("sounds/ui/noise.mp3", false);
        deleteSelectAct(name.back() - '0');
    } else if (name == "btn_done") {
        XNAudioUtil::getInstance()->playEffect("sounds/ui/btn_done.mp3", false);
        std::vector<MatchAct*> acts;
        for (const auto& [id, act] : _selection)
            acts.push_back(act);
        // Saved before the scene changes, because the selection lives in this page.
        MatchActManager::getInstance()->saveSelectLiveActs(acts);
        SceneEnter::getInstance()->enterScene(SceneEnter::SCENE_MATCH, SceneEnter::ADS_3572);
    } else if (name == "btn_home") {
        XNAudioUtil::getInstance()->playEffect("sounds/ui/bt_common.mp3", false);
        SceneEnter::getInstance()->enterScene(SceneEnter::SCENE_MAP, SceneEnter::ADS_3572);
    }
}

// The guide shown is one past the completed step; steps other than 7 and 8 show nothing.
void MatchActLayer::noviceGuide() {
    int step = competition::tutorialStep();
    if (step == 7)
        NoviceGuideLayer::showGuide(this, 8);
    else if (step == 8)
        NoviceGuideLayer::showGuide(this, 9);
}

// Acts on the step completed by the time the notification arrives: at 8 it taps act_1 on the
// player's behalf, at 9 it leads on to the match. Other steps are ignored.
void MatchActLayer::noviceGuideNoti(engine::Ref*) {
    if (!_guiding) return;
    int step = competition::tutorialStep();
    if (step == 8) {
        bottomActNodeClick("act_1");
        // The act is chosen; the tutorial goes on to "done".
        noviceGuide();
    } else if (step == 9) {
        // Unregistered before the change of scene, so that a further notification during the
        // half-second fade cannot start a second one.
        engine::NotificationCenter::getInstance()->removeObserver(this, NoviceGuideLayer::kNotification);
        _listening = false;
        // Without the loading scene: the result's pop-ups decode on the worker meanwhile.
        SceneEnter::getInstance()->preloadLater(SceneEnter::SCENE_MATCH, 0);
        if (engine::Scene* match = SceneEnter::getInstance()->createScene(SceneEnter::SCENE_MATCH))
            engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(0.5f, match));
    }
}
