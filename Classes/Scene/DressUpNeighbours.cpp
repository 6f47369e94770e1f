/*
 * Builds a three-button bar that reports to one delegate, and turns coin amounts into a balance
 * change, a tip or a log line. The balance itself is kept by the Coin singleton, so the coin
 * functions work without the counter node they are given.
 */
#include "Scene/DressUpNeighbours.h"

#include "Component/helper/AppHelper.h"
#include "data/Coin.h"

#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "engine/ui/Button.h"

#include <cstdlib>

namespace dressup {

namespace {
constexpr const char* kTag = "dressup";

// The listener receives the other touch phases as well as the release, so the delegate has to
// filter them. The name is what barButton and the delegate tell buttons apart by.
engine::ui::Button* makeBarButton(engine::Node* bar, const std::string& name, const std::string& image,
                                  const engine::Vec2& at, const BarDelegate& delegate) {
    auto* button = engine::ui::Button::create(image);
    if (!button) return nullptr;
    button->setName(name);
    button->setPosition(at);
    button->addTouchEventListener(delegate);
    bar->addChild(button);
    return button;
}
} // namespace

engine::Node* createButtonBar(const BarDelegate& delegate) {
    auto* bar = engine::Node::create();
    const char* root = "ui_public/public/button/";
    makeBarButton(bar, "btn_back", std::string(root) + "btn_back.png", {70, 890}, delegate);
    makeBarButton(bar, "btn_photos", std::string(root) + "btn_photo.png", {570, 770}, delegate);
    makeBarButton(bar, "btn_next", std::string(root) + "btn_next.png", {570, 890}, delegate);
    return bar;
}

// Looks up the button's present name, so a renamed button is no longer found under its old one.
// Callers must expect null.
engine::ui::Button* barButton(engine::Node* bar, const std::string& name) {
    return bar ? dynamic_cast<engine::ui::Button*>(bar->getChildByName(name)) : nullptr;
}

void barPlayEnterAction(engine::Node*) {}

void barSetPreviewCallback(engine::Node*, const std::function<void(bool)>&) {}

engine::Node* createCoinCounter() {
    return engine::Node::create();
}

void coinsWithAction(engine::Node*, int amount, const engine::Vec2& from) {
    // The amount is logged at once, but the balance changes two seconds later.
    coinText(nullptr, amount, from);
    AppHelper::delayInvoked(
        2.0f, [amount] { Coin::getInstance()->updateCoin(amount); }, nullptr);
}

void coinConfirmText(engine::Node*, int price, const engine::Vec2& at) {
    // The price is passed as a negative number: with 100 coins, -120 gives -20 and the text about
    // collecting more, while -100 gives 0 and the text asking for a second tap.
    const char* text = Coin::getInstance()->getCoin() + price < 0 ? "去收集更多的金币" : "再次点击购买";
    AppHelper::showTextTip(text, at, engine::Color3B(255, 255, 255), 30, engine::Vec2(1, 0.5f),
                           engine::TextHAlignment::RIGHT, engine::TextVAlignment::CENTER);
}

bool isShowingConfirmText(engine::Node*) {
    return AppHelper::isShowingTextTip();
}

void coinText(engine::Node*, int amount, const engine::Vec2& at) {
    // The sign is written separately, hence the absolute value: -5 becomes "-5", and 0 becomes
    // "+0".
    std::string text = (amount < 0 ? "-" : "+") + std::to_string(std::abs(amount));
    engine::logMessage(engine::LogLevel::Info, kTag, "coins %s at (%.0f, %.0f)", text.c_str(), at.x, at.y);
}

void coinCounterUpdate(engine::Node*) {}

void showDailyBonus(engine::Node*) {
    engine::logMessage(engine::LogLevel::Info, kTag, "daily bonus");
}

} // namespace dressup
