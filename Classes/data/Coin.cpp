#include "data/Coin.h"

#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/UserDefault.h"

#include <climits>

namespace {
const char* const kKeyCoin = "KEY_COIN";
const char* const kCoinNotification = "coin_noti";
} // namespace

Coin* Coin::s_pInstance = nullptr;

Coin* Coin::getInstance() {
    if (!s_pInstance) s_pInstance = new Coin();
    return s_pInstance;
}

Coin::~Coin() = default;

int Coin::getCoin() {
    return engine::UserDefault::getInstance()->getIntegerForKey(kKeyCoin, 0);
}

void Coin::setCoin(int value) {
    auto* store = engine::UserDefault::getInstance();
    store->setIntegerForKey(kKeyCoin, value);
    store->flush();
}

bool Coin::updateCoin(int amount) {
    long long balance = static_cast<long long>(getCoin()) + amount;
    if (balance < 0) return false;
    if (balance > INT_MAX) {
        engine::logMessage(engine::LogLevel::Warn, "coin", "balance %d + %d is too large; refused", getCoin(),
                           amount);
        return false;
    }
    setCoin(static_cast<int>(balance));
    engine::NotificationCenter::getInstance()->postNotification(kCoinNotification);
    return true;
}
