#pragma once

// What the wardrobe needs of the shared panels (button bar, coin counter) and of the daily bonus, gathered in
// one place.

#include "engine/base/Geometry.h"
#include "engine/ui/Widget.h"

#include <functional>
#include <string>

namespace engine {
class Node;
class Ref;
namespace ui {
class Button;
}
} // namespace engine

namespace dressup {

using BarDelegate = std::function<void(engine::Ref*, engine::ui::Widget::TouchEventType)>;

// The common button bar ("btn_back", "btn_photos", "btn_next"); every button release reaches the delegate.
engine::Node* createButtonBar(const BarDelegate& delegate);
engine::ui::Button* barButton(engine::Node* bar, const std::string& name);
void barPlayEnterAction(engine::Node* bar);
void barSetPreviewCallback(engine::Node* bar, const std::function<void(bool)>& callback);

// The coin counter.
engine::Node* createCoinCounter();
void coinsWithAction(engine::Node* counter, int amount, const engine::Vec2& from);
void coinConfirmText(engine::Node* counter, int price, const engine::Vec2& at);
bool isShowingConfirmText(engine::Node* counter);
void coinText(engine::Node* counter, int amount, const engine::Vec2& at);
void coinCounterUpdate(engine::Node* counter);

// The seven-day bonus opened from a daily-locked item.
void showDailyBonus(engine::Node* parent);

} // namespace dressup
