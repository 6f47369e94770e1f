#pragma once

#include "data/TZShopDelegate.h"
#include "pages/StudioLayer.h"

#include "engine/base/Geometry.h"

#include <vector>

namespace engine {
enum class TextHAlignment;
enum class TextVAlignment;
namespace ui {
class Text;
}
} // namespace engine

// The coin counter ("coin.csb"): shows the balance, refreshes on "coin_noti", flies coins into its icon and
// shows the floating amounts and the two-tap purchase text. Other pages find it by its node name.
//
// A gain shown with addVirtualCurrencyWithAction reaches the balance 2 s later; when the counter leaves the
// stage before that, the amount is added as it leaves, so no gain is lost with the counter. Until then it is
// stored as owed (Coin::addOwed), so a kill during the flight loses nothing either.
class VirtualCurrencyLayer : public StudioLayer, public TZShopDelegate {
public:
    static constexpr const char* kLayout = "coin.csb";
    static constexpr const char* kCoinImage = "ui_public/public/currency/coin.png";
    static constexpr const char* kAmountFont = "ui_public/cuyuanjianti.ttf";
    static constexpr const char* kCoinShowSound = "sounds/ui/bt_folder.mp3";
    static constexpr const char* kCoinArriveSound = "sounds/ui/coin_out.mp3";
    static constexpr const char* kMoreCoinsText = "去收集更多的金币";
    static constexpr const char* kTapAgainText = "再次点击购买";
    static constexpr int kConfirmTextTag = 10001;
    static constexpr int kFlyingCoins = 5;
    static constexpr float kSettleDelay = 2.0f;

    static VirtualCurrencyLayer* create();
    ~VirtualCurrencyLayer() override;

    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onButtonClick(engine::Ref* sender, TouchType type) override;

    // Plays "rose" and writes the balance.
    void updateUI();
    void addVirtualCurrency(int amount);
    void addVirtualCurrencyWithAction(int amount, const engine::Vec2& from);
    void showText(int amount, const engine::Vec2& position, const engine::Vec2& anchor,
                  engine::TextHAlignment hAlignment, engine::TextVAlignment vAlignment);
    void showConfirmTextOrGoShop(int price, const engine::Vec2& position, const engine::Vec2& anchor,
                                 engine::TextHAlignment hAlignment, engine::TextVAlignment vAlignment);
    bool isShowingConfirmText() const { return _showingConfirmText; }
    void refreshCurrencyNoti(engine::Ref* object);

    // Sum of the gains still waiting for their 2 s.
    int getPendingAmount() const;
    engine::ui::Text* getBalanceLabel() const { return _balanceLabel; }

protected:
    VirtualCurrencyLayer() = default;

private:
    struct Pending {
        int id;
        int amount;
    };
    void settle(int id);
    void settleAll();
    void writeBalance();

    engine::ui::Text* _balanceLabel = nullptr;
    bool _showingConfirmText = false;
    std::vector<Pending> _pending;
    int _nextPendingId = 0;
};
