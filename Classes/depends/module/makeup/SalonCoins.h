#pragma once

// Coin prices on the salon tools: the price badge and the purchase of the second tap.

#include "engine/base/Geometry.h"

#include <string>

namespace engine {
class Node;
class Sprite;
} // namespace engine

class VirtualCurrencyLayer;

namespace saloncoins {

constexpr int kBadgeTag = 40;

// The coin picture (tag 40) with the price's absolute value in a label named "coin_num"; none when the
// picture is missing.
engine::Sprite* addPriceBadge(engine::Node* owner, int price, float scale, const engine::Vec2& position,
                              int z);

// Buys the catalogue item with its (negative) price: the coins are taken first and the item is marked owned
// only when they were; the counter then shows the amount at the point. True when bought.
bool buy(const std::string& category, int index, int price, VirtualCurrencyLayer* counter,
         const engine::Vec2& point);

} // namespace saloncoins
