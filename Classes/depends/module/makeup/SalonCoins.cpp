/*
 * Shows a coin price on a node and takes the coins for a purchase. The two functions share no
 * state: the badge displays an amount while the purchase takes its own signed price, so the caller
 * has to hand the same figure to both.
 */
#include "depends/module/makeup/SalonCoins.h"

#include "data/Coin.h"
#include "data/IRCManager.h"
#include "home/VirtualCurrencyLayer.h"

#include "engine/platform/UserDefault.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

#include <cstdlib>

namespace saloncoins {

engine::Sprite* addPriceBadge(engine::Node* owner, int price, float scale, const engine::Vec2& position,
                              int z) {
    engine::Sprite* badge = engine::Sprite::create("ui_public/public/currency/coin.png");
    if (!badge || !owner) return nullptr;
    badge->setScale(scale);
    badge->setPosition(position);
    owner->addChild(badge, z, kBadgeTag);
    // The sign is dropped for display, so a price of -200 reads "200". The label sits inside the
    // badge and is scaled along with it.
    if (auto* label =
            engine::Label::createWithTTF(std::to_string(std::abs(price)), "ui_public/cuyuanjianti.ttf", 62)) {
        label->setColor(engine::Color3B::WHITE);
        label->setName("coin_num");
        label->setPosition(badge->getContentSize().width * 0.5f, badge->getContentSize().height * 0.15f);
        badge->addChild(label);
    }
    return badge;
}

bool buy(const std::string& category, int index, int price, VirtualCurrencyLayer* counter,
         const engine::Vec2& point) {
    engine::UserDefault::Group group; // the debit and the item in one commit
    // A refused debit returns here, before the item is recorded or the counter changes.
    if (!Coin::getInstance()->updateCoin(price)) return false;
    IRCManager::getInstance()->purchase(category, index);
    if (counter) {
        counter->showText(price, point, {1, 0}, engine::TextHAlignment::RIGHT,
                          engine::TextVAlignment::BOTTOM);
        counter->updateUI();
    }
    return true;
}

} // namespace saloncoins
