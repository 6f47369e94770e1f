/*
 * Dresses and refreshes cells by asking IRCManager for the lock kind of the current type and
 * index, then adding or removing tagged child sprites. The tags are the record of what a cell
 * shows: refreshing finds old badges by them, and releaseToken picks the analytics token from
 * them. Touches go to Adapter first for the press feedback and then to the callback set with
 * setTouchEventCall. Cell numbers are 1-based, except in getItem.
 */
#include "widgets/IRCAdapter.h"

#include "AppFramework/TomzelLibrary/systemfunction/android/XNSystemFunction.h"
#include "ads/XNAdsManager.h"
#include "analytics/XNAnalysis.h"
#include "data/IRCManager.h"
#include "data/RoleManager.h"

#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

#include <cstdio>
#include <cstdlib>

using engine::Node;
using engine::Vec2;

namespace {

const char* const kRewardKey = "main";
const char* const kPriceFont = "ui_public/cuyuanjianti.ttf";
constexpr float kPriceFontSize = 62;
const char* const kNewItemImage = "content/public/guidance.png";
const char* const kGiftImageFormat = "assets_ld/giftsroom/gifts_%d/main.png";
const char* const kRingType = "ring";
constexpr float kBadgeScale = 0.7f;
constexpr float kGiftScale = 0.35f;
constexpr float kNewItemScale = 1.4285714f;

void removeChildWithTag(Node* cell, int tag) {
    if (cell->getChildByTag(tag)) cell->removeChildByTag(tag);
}

// Removes the first child present with one of the tags; true when one was removed.
bool removeFirstOf(Node* cell, std::initializer_list<int> tags) {
    // The search stops at the first match, so list order counts: a cell with both a lock and a
    // coin badge would lose only the lock in one call.
    for (int tag : tags) {
        if (cell->getChildByTag(tag)) {
            cell->removeChildByTag(tag);
            return true;
        }
    }
    return false;
}

bool rewardVideoReady() {
    return XNAdsManager::getInstance()->isRewardAvailable(kRewardKey);
}

} // namespace

IRCAdapter* IRCAdapter::createWithFiles(GridView* grid, const std::string& lockImage,
                                        const std::string& rewardImage, const std::string& coinImage,
                                        const std::string& giftImage, const std::string& gameImage,
                                        const std::string& dailyImage, const std::string& selectionImage) {
    auto* adapter = new (std::nothrow) IRCAdapter(grid, lockImage, selectionImage);
    if (!adapter) return nullptr;
    adapter->_rewardImage = rewardImage;
    adapter->_coinImage = coinImage;
    adapter->_giftImage = giftImage;
    adapter->_gameImage = gameImage;
    adapter->_dailyImage = dailyImage;
    adapter->autorelease();
    return adapter;
}

IRCAdapter::IRCAdapter(GridView* grid, const std::string& lockImage, const std::string& selectionImage)
    : IAPAdapter(grid, lockImage, selectionImage) {}

IRCAdapter::~IRCAdapter() = default;

// ---- badges ----

Node* IRCAdapter::addBadge(Node* cell, const std::string& image, const Vec2& at, int tag, int z,
                           float scale) {
    auto* badge = engine::Sprite::create(image);
    if (!badge) {
        // An empty name is the normal way to have no badge, so only a named image that fails to
        // load is logged.
        if (!image.empty()) engine::log("IRCAdapter: badge image %s did not load", image.c_str());
        return nullptr;
    }
    const engine::Size& s = cell->getContentSize();
    // The position scales with the cell: (0.75, 0.25) on a 200 by 100 cell puts the badge at (150,
    // 25).
    badge->setPosition(s.width * at.x, s.height * at.y);
    badge->setTag(tag);
    badge->setScale(scale);
    cell->addChild(badge, z);
    return badge;
}

void IRCAdapter::addRewardOrLock(Node* cell, bool rewardReady) {
    // Both badges go before one is added, so repeated refreshes do not stack them and a cell can
    // change between lock and reward without showing both.
    removeChildWithTag(cell, kRewardTag);
    removeChildWithTag(cell, kLockTag);
    if (rewardReady)
        addBadge(cell, _rewardImage, _rewardPos, kRewardTag, _rewardZ, kBadgeScale);
    else
        addBadge(cell, _lockImage, _lockPos, kLockTag, _lockZ, kBadgeScale);
}

void IRCAdapter::addCoinBadge(Node* cell, long index) {
    int price = IRCManager::getInstance()->getVGC(_type, static_cast<int>(index));
    // Only a negative value is a price to show: -50 gives a badge reading 50, while zero or more
    // gives none. A coin badge already on the cell stays as it is, with its old label.
    if (price >= 0 || cell->getChildByTag(kCoinTag)) return;
    Node* badge = addBadge(cell, _coinImage, _coinPos, kCoinTag, _coinZ, kBadgeScale);
    if (!badge) return;
    auto* label = engine::Label::createWithTTF(std::to_string(std::abs(price)), kPriceFont, kPriceFontSize,
                                               engine::Size::ZERO, engine::TextHAlignment::LEFT,
                                               engine::TextVAlignment::TOP);
    if (!label) return;
    const engine::Size& b = badge->getContentSize();
    label->setPosition(b.width * 0.5f, b.height * 0.15f);
    label->setTextColor(engine::Color4B::WHITE);
    badge->addChild(label);
}

void IRCAdapter::addNewItemHand(Node* cell, long index) {
    // For type "ring" and index 3 the key is "addGuidance_ring_3". A key that was never stored
    // reads as false, so no hand appears.
    std::string key = "addGuidance_" + _type + "_" + std::to_string(index);
    if (!engine::UserDefault::getInstance()->getBoolForKey(key.c_str(), false)) return;
    CSVItem* item = IRCManager::getInstance()->findCSVItem(_type, static_cast<int>(index));
    // atoi gives 0 for text that does not start with a number, so such an item gets no hand, just
    // like one whose type is "0".
    if (!item || std::atoi(item->getType().c_str()) == 0) return;
    auto* hand = engine::Sprite::create(kNewItemImage);
    if (!hand) {
        engine::log("IRCAdapter: new-item image %s did not load", kNewItemImage);
        return;
    }
    // The old hand is removed only once the new sprite exists, so a failed load leaves the cell
    // unchanged.
    removeChildWithTag(cell, kNewItemTag);
    const engine::Size& s = cell->getContentSize();
    hand->setPosition(s.width * 0.8f, s.height * 0.8f);
    hand->setTag(kNewItemTag);
    hand->setScale(kNewItemScale);
    cell->addChild(hand);
}

void IRCAdapter::addSelection(Node* cell) {
    // An existing sprite is kept together with its visibility, so dressing the chosen cell again
    // does not hide its mark.
    if (_selectionImage.empty() || cell->getChildByTag(kSelectionTag)) return;
    auto* selection = engine::Sprite::create(_selectionImage);
    if (!selection) {
        engine::log("IRCAdapter: selection image %s did not load", _selectionImage.c_str());
        return;
    }
    const engine::Size& s = cell->getContentSize();
    Vec2 at(s.width * _selectedPos.x, s.height * _selectedPos.y);
    // The ring offset is in cell units, not a fraction: on a 100 by 100 cell the default centre
    // (50, 50) becomes (65, 25).
    if (_type == kRingType) at += Vec2(15, -25);
    selection->setLocalZOrder(_selectedZ);
    selection->setPosition(at);
    selection->setTag(kSelectionTag);
    cell->addChild(selection, _selectedZ);
    // It stays hidden until the inherited markChosen finds it by its tag.
    selection->setVisible(false);
}

void IRCAdapter::itemView(Node* cell, long index) {
    if (!cell) return;
    int kind = IRCManager::getInstance()->isFree(_type, static_cast<int>(index));
    switch (kind) {
    case IRCManager::REWARD:
        // While _videoBadgeAlways is true, its initial value, the test ends there and neither the
        // ad manager nor the network is asked.
        addRewardOrLock(cell, _videoBadgeAlways ||
                                  (rewardVideoReady() && XNSystemFunction().checkNetworkAvailable()));
        break;
    case IRCManager::COIN:
        addCoinBadge(cell, index);
        break;
    case IRCManager::GIFT: {
        char path[128];
        std::snprintf(path, sizeof path, kGiftImageFormat, RoleManager::getInstance()->getLatestModel());
        // The path is built from the latest model at dressing time and replaces whatever
        // createWithFiles or setGiftPath stored. Model 3 gives
        // "assets_ld/giftsroom/gifts_3/main.png".
        _giftImage = path;
        addBadge(cell, _giftImage, _giftPos, kGiftTag, _giftZ, kGiftScale);
        break;
    }
    case IRCManager::GAME:
        addBadge(cell, _gameImage, _gamePos, kGameTag, _gameZ, 1.0f);
        break;
    case IRCManager::DAILY:
        addBadge(cell, _dailyImage, _dailyPos, kDailyTag, _dailyZ, kBadgeScale);
        break;
    case IRCManager::FREE:
        // An item that has become free may still carry the badge of its former kind, which has to
        // go before the hand is considered.
        removeFirstOf(cell, {kLockTag, kRewardTag, kCoinTag, kGameTag, kDailyTag, kGiftTag});
        addNewItemHand(cell, index);
        break;
    default:
        break;
    }
    // The selection sprite does not depend on the lock kind, so a kind without a case above still
    // gets one.
    addSelection(cell);
}

void IRCAdapter::itemRefresh(Node* cell, long index) {
    if (!cell) return;
    int kind = IRCManager::getInstance()->isFree(_type, static_cast<int>(index));
    if (kind == IRCManager::REWARD) {
        addRewardOrLock(cell, _videoBadgeAlways || rewardVideoReady());
        return;
    }
    // Coin, gift, game and daily items keep the badges itemView gave them; beyond the reward case,
    // only a change to free alters the cell.
    if (kind != IRCManager::FREE) return;
    // Removing one of these badges ends the refresh, so the hand is tried only when a daily badge
    // goes. A freed coin cell just loses its badge, while a freed daily cell may gain the hand.
    if (removeFirstOf(cell, {kLockTag, kRewardTag, kCoinTag, kGameTag})) return;
    if (cell->getChildByTag(kDailyTag)) {
        cell->removeChildByTag(kDailyTag);
        addNewItemHand(cell, index);
        return;
    }
    removeChildWithTag(cell, kGiftTag);
}

// ---- touches ----

const char* IRCAdapter::releaseToken(Node* cell) {
    if (!cell) return "d4kfuj";
    // The order decides when several badges are present: lock wins over reward, and reward over
    // game. Cells with a coin, gift or daily badge, or none, share the last token with a null
    // cell.
    if (cell->getChildByTag(kLockTag)) return "q3mzk8";
    if (cell->getChildByTag(kRewardTag)) return "hw2tav";
    if (cell->getChildByTag(kGameTag)) return "rb9xge";
    return "d4kfuj";
}

void IRCAdapter::touchEvent(Node* cell, TouchEventType type) {
    if (_touchEventCall) _touchEventCall(cell, type);
}

void IRCAdapter::itemDown(Node* cell) {
    Adapter::itemDown(cell);
    touchEvent(cell, DOWN);
}

void IRCAdapter::itemUp(Node* cell) {
    Adapter::itemUp(cell);
    // The token is taken before the callback runs, so it reflects the badge at release even if the
    // callback changes the cell.
    XNAnalysis::getInstance()->sendAdjustEvent(releaseToken(cell));
    touchEvent(cell, UP);
}

void IRCAdapter::itemCancel(Node* cell) {
    Adapter::itemCancel(cell);
    touchEvent(cell, CANCEL);
}

// ---- lookups ----

Node* IRCAdapter::getItem(long k) const {
    // The size is cast to signed long to match k, and negative values are refused before the cast
    // to size_t, which would turn them into huge indexes.
    if (k < 0 || k >= static_cast<long>(_cells.size())) return nullptr;
    return _cells.at(static_cast<size_t>(k));
}

long IRCAdapter::getIndexByNode(Node* node) const {
    if (!node || _cells.empty()) return -1;
    long k = _cells.getIndex(node);
    // getIndex counts from 0, so the first cell is returned as 1, the numbering that
    // getItemWorldPos takes.
    return k < 0 ? -1 : k + 1;
}

Vec2 IRCAdapter::getItemWorldPos(long n) const {
    // Cell 1 is element 0. An n of 0 becomes -1, which getItem answers with null.
    Node* cell = getItem(n - 1);
    if (!cell) {
        engine::log("IRCAdapter::getItemWorldPos: no cell %ld", n);
        return Vec2::ZERO;
    }
    const engine::Size& s = cell->getContentSize();
    // The centre is given in the cell's own space, so the conversion takes in the position and
    // scale of the cell and its ancestors.
    return cell->convertToWorldSpace(Vec2(s.width / 2, s.height / 2));
}
