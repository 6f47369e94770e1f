/*
 * Shows the coin balance and plays the gain and price texts around it. A plain gain changes the
 * balance at once; an animated gain is recorded as owed and pending, then settled by a delayed
 * action or, if the counter leaves first, by settleAll. An entry is taken off the pending list
 * before it is paid, which keeps the two routes from paying it twice. The balance itself lives in
 * Coin, and the label is rewritten from it on each update. Registrations made in onEnter are
 * undone in onExit.
 */
#include "home/VirtualCurrencyLayer.h"

#include "AppFramework/Create.h"
#include "AppFramework/ScreenFit.h"
#include "Component/helper/AppHelper.h"
#include "audio/XNAudioUtil.h"
#include "data/Coin.h"
#include "data/IRCManager.h"
#include "depends/component/data/GameData.h"
#include "home/PanelServices.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/studio/Timeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <cstdio>
#include <cstdlib>
#include <new>

using panels::playSound;

namespace {
constexpr const char* kTag = "VirtualCurrencyLayer";
constexpr const char* kCoinNotification = "coin_noti";

// A label on the running scene at z 200, or none when the font does not load or no scene runs.
engine::Label* floatingLabel(const std::string& text, const std::string& font, float size,
                             const engine::Vec2& position, const engine::Vec2& anchor,
                             engine::TextHAlignment hAlignment, engine::TextVAlignment vAlignment, int tag) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    engine::Label* label =
        engine::Label::createWithTTF(text, font, size, engine::Size::ZERO, hAlignment, vAlignment);
    if (!label) return nullptr;
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    scene->addChild(label, 200, tag);
    return label;
}
} // namespace

VirtualCurrencyLayer* VirtualCurrencyLayer::create() {
    return appFramework::autoreleased(new (std::nothrow) VirtualCurrencyLayer(),
                                      [](VirtualCurrencyLayer* page) { return page->init(); });
}

VirtualCurrencyLayer::~VirtualCurrencyLayer() {
    // A counter that never reached the stage still pays what it was given.
    settleAll();
}

// Fails only when the layout load itself reports failure. A missing root or balance label is
// logged, and the counter then works without showing a number.
bool VirtualCurrencyLayer::init() {
    if (!initWithCSBFile(kLayout)) return false;
    if (!_rootNode) engine::logMessage(engine::LogLevel::Warn, kTag, "no layout %s", kLayout);
    if (appFramework::IPHONE_X && _rootNode) _rootNode->setPosition(0, -50);
    setName(kVirtualCurrencyLayerCommonName);
    if (_timeline) _timeline->play("default", false);
    _balanceLabel = findViewByName<engine::ui::Text>(_rootNode, "AtlasLabel_1");
    if (!_balanceLabel) engine::logMessage(engine::LogLevel::Warn, kTag, "%s has no AtlasLabel_1", kLayout);
    writeBalance();
    if (auto* plus = findViewByName<engine::ui::Button>(_rootNode, "btn_plus")) plus->setVisible(false);
    return true;
}

// The manager and the notification centre are given this object as a target, so each registration
// here needs its counterpart in onExit.
void VirtualCurrencyLayer::onEnter() {
    StudioLayer::onEnter();
    IRCManager::getInstance()->addDelegate(this);
    engine::NotificationCenter::getInstance()->addObserver(this, &VirtualCurrencyLayer::refreshCurrencyNoti,
                                                           kCoinNotification);
}

void VirtualCurrencyLayer::onEnterTransitionDidFinish() {
    engine::Node::onEnterTransitionDidFinish();
    if (_timeline) _timeline->play("in", false);
}

void VirtualCurrencyLayer::onExit() {
    IRCManager::getInstance()->removeDelegate(this);
    engine::NotificationCenter::getInstance()->removeObserver(this, kCoinNotification);
    // Pays gains whose coins are still in flight, since the delayed actions may not get to run
    // once the counter is off the stage. The destructor's later call then finds an empty list.
    settleAll();
    StudioLayer::onExit();
}

void VirtualCurrencyLayer::onButtonClick(engine::Ref* sender, TouchType type) {
    if (type != TouchType::ENDED) return;
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (!node) return;
    // The icon and the plus button take taps but do nothing.
    const std::string& name = node->getName();
    if (name == "coin" || name == "btn_plus") return;
}

void VirtualCurrencyLayer::writeBalance() {
    if (!_balanceLabel) return;
    // Enough for any 32-bit value: "-2147483648" takes 11 characters plus the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", Coin::getInstance()->getCoin());
    _balanceLabel->setString(text);
}

void VirtualCurrencyLayer::updateUI() {
    if (_timeline) _timeline->play("rose", false);
    writeBalance();
}

void VirtualCurrencyLayer::addVirtualCurrency(int amount) {
    Coin::getInstance()->updateCoin(amount);
    updateUI();
}

// The animation and the payment are separate: the coins are only for show, and the amount is
// booked at the end even when no sprite or coin icon is available.
void VirtualCurrencyLayer::addVirtualCurrencyWithAction(int amount, const engine::Vec2& from) {
    engine::logMessage(engine::LogLevel::Info, kTag, "%d coins fly to the counter", amount);
    showText(amount, from, engine::Vec2(1, 0), engine::TextHAlignment::RIGHT, engine::TextVAlignment::BOTTOM);

    // Without the icon the target stays at the start point, so the coins drop and fly back to
    // where they began.
    engine::Vec2 target = from;
    if (auto* coin = findViewByName<engine::ui::Button>(_rootNode, "coin")) {
        const engine::Size& size = coin->getContentSize();
        target = coin->convertToWorldSpace(engine::Vec2(size.width * 0.5f, size.height * 0.5f));
    } else {
        engine::logMessage(engine::LogLevel::Warn, kTag, "%s has no coin icon", kLayout);
    }

    for (int i = 0; i < kFlyingCoins; ++i) {
        engine::Sprite* sprite = engine::Sprite::create(kCoinImage);
        // One failed load ends the loop, as the others use the same image.
        if (!sprite) break;
        sprite->setPosition(from + engine::Vec2(static_cast<float>(AppHelper::randomI(-100, 100)), 0));
        sprite->setOpacity(0);
        sprite->setScale(0.4f);
        addChild(sprite, 65534);
        sprite->setGlobalZOrder(65535.0f);
        // Coin i waits i * 0.1 s, drops for 0.5 s, flies for 0.75 s and fades for 0.25 s. The last
        // one, i = 4, reaches the icon at 0.4 + 0.5 + 0.75 = 1.65 s and is gone at 1.9 s, just
        // before the balance changes at kSettleDelay = 2 s. Keep that order when changing
        // kFlyingCoins or a duration.
        sprite->runAction(engine::Sequence::create(
            engine::DelayTime::create(static_cast<float>(i) * 0.1f), engine::CallFunc::create([sprite] {
                playSound(kCoinShowSound);
                sprite->setOpacity(255);
            }),
            engine::EaseBounceOut::create(engine::MoveBy::create(0.5f, engine::Vec2(0, -150))),
            engine::Spawn::create(engine::MoveTo::create(0.75f, target),
                                  engine::RotateBy::create(0.75f, 360.0f),
                                  engine::ScaleTo::create(0.75f, 0.5f)),
            engine::FadeOut::create(0.25f), engine::CallFunc::create([] { playSound(kCoinArriveSound); }),
            engine::RemoveSelf::create()));
    }

    // The id tells equal gains apart: two gains of 10 become entries 1 and 2, and each delayed
    // action settles its own.
    int id = ++_nextPendingId;
    _pending.push_back({id, amount});
    Coin::getInstance()->addOwed(amount); // stored with the caller's mark of what paid it
    runAction(engine::Sequence::create(engine::DelayTime::create(kSettleDelay),
                                       engine::CallFunc::create([this, id] { settle(id); })));
}

// An id that is no longer listed was already paid by settleAll, so a late action does nothing.
void VirtualCurrencyLayer::settle(int id) {
    for (auto it = _pending.begin(); it != _pending.end(); ++it) {
        if (it->id != id) continue;
        // The amount is copied out first because erase invalidates the iterator; the loop is left
        // straight after for the same reason.
        int amount = it->amount;
        _pending.erase(it);
        Coin::getInstance()->settleOwed(amount);
        updateUI();
        return;
    }
}

void VirtualCurrencyLayer::settleAll() {
    // Emptying the member list before paying means that a second call, or a settle arriving
    // meanwhile, finds nothing left to pay.
    std::vector<Pending> pending;
    pending.swap(_pending);
    for (const Pending& p : pending) {
        engine::logMessage(engine::LogLevel::Info, kTag, "counter leaves: %d coins added at once", p.amount);
        Coin::getInstance()->settleOwed(p.amount);
    }
}

// Covers animated gains only. After gains of 10 and 20 it returns 30 until the first is settled,
// then 20.
int VirtualCurrencyLayer::getPendingAmount() const {
    int sum = 0;
    for (const Pending& p : _pending)
        sum += p.amount;
    return sum;
}

void VirtualCurrencyLayer::showText(int amount, const engine::Vec2& position, const engine::Vec2& anchor,
                                    engine::TextHAlignment hAlignment, engine::TextVAlignment vAlignment) {
    char text[24];
    // The sign is written separately from the absolute value, so 50 gives "+50" and -30 gives
    // "-30".
    std::snprintf(text, sizeof text, "%s%d", amount > 0 ? "+" : "-", std::abs(amount));
    engine::Label* label = floatingLabel(text, kAmountFont, 65, position, anchor, hAlignment, vAlignment,
                                         engine::Node::INVALID_TAG);
    if (!label) return;
    label->runAction(engine::Sequence::create(
        engine::EaseOut::create(engine::MoveBy::create(2.0f, engine::Vec2(0, 100)), 0.6f),
        engine::RemoveSelf::create()));
}

// Only shows a text; nothing is charged here and no page is opened. The caller reads
// isShowingConfirmText to recognise a second tap.
void VirtualCurrencyLayer::showConfirmTextOrGoShop(int price, const engine::Vec2& position,
                                                   const engine::Vec2& anchor,
                                                   engine::TextHAlignment hAlignment,
                                                   engine::TextVAlignment vAlignment) {
    // The price may be passed with either sign. With 80 coins and a price of 100 or -100 the text
    // asks for more coins; with exactly 100 coins it asks for another tap.
    const char* text = Coin::getInstance()->getCoin() < std::abs(price) ? kMoreCoinsText : kTapAgainText;
    engine::Label* label = floatingLabel(text, GameData::getInstance()->getLanguageFont(), 30, position,
                                         anchor, hAlignment, vAlignment, kConfirmTextTag);
    if (!label) return;
    // Raised for either text, and lowered by the label's own action after 2 s. If no label could
    // be made, the flag is left as it was.
    _showingConfirmText = true;
    // The text lives on the scene; it keeps the counter alive until it has cleared the flag.
    engine::RefPtr<VirtualCurrencyLayer> self(this);
    label->runAction(engine::Sequence::create(
        engine::EaseOut::create(engine::MoveBy::create(2.0f, engine::Vec2(0, 150)), 0.6f),
        engine::CallFunc::create([self] { self->_showingConfirmText = false; }),
        engine::RemoveSelf::create()));
}

void VirtualCurrencyLayer::refreshCurrencyNoti(engine::Ref*) {
    updateUI();
}
