/*
 * Keeps a coin balance and an owed amount as two integers in UserDefault and caches neither, so a
 * read reflects the store at that moment. A gain still on its way goes through addOwed and later
 * settleOwed; payOwedFromEarlierRun belongs at a start, before new amounts are owed, because it
 * takes the whole owed sum at once. Both ways end in updateCoin, which checks the new balance and
 * posts the notification.
 */
#include "data/Coin.h"

#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/UserDefault.h"

#include <algorithm>
#include <climits>

namespace {
const char* const kKeyCoin = "KEY_COIN";
const char* const kKeyOwed = "key_coin_owed";
const char* const kCoinNotification = "coin_noti";

// Logs a damaged stored count once per value, not at every read.
int nonNegative(const char* key, int stored, int& lastLogged) {
    if (stored >= 0) return stored;
    // The callers start lastLogged at 0, which no negative count equals, so the first damaged
    // value is logged.
    if (stored != lastLogged) {
        engine::logMessage(engine::LogLevel::Warn, "coin", "stored %s %d is negative; read as 0", key,
                           stored);
        lastLogged = stored;
    }
    return 0;
}
} // namespace

Coin* Coin::s_pInstance = nullptr;

Coin* Coin::getInstance() {
    if (!s_pInstance) s_pInstance = new Coin();
    return s_pInstance;
}

Coin::~Coin() = default;

int Coin::getCoin() {
    static int lastLogged = 0;
    return nonNegative(kKeyCoin, engine::UserDefault::getInstance()->getIntegerForKey(kKeyCoin, 0),
                       lastLogged);
}

void Coin::setCoin(int value) {
    auto* store = engine::UserDefault::getInstance();
    store->setIntegerForKey(kKeyCoin, value);
    store->flush();
}

bool Coin::updateCoin(int amount) {
    // Summed in 64 bits so that the range checks see the true result: 100 with -150 gives -50 and
    // is refused.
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

int Coin::getOwed() {
    static int lastLogged = 0;
    return nonNegative(kKeyOwed, engine::UserDefault::getInstance()->getIntegerForKey(kKeyOwed, 0),
                       lastLogged);
}

void Coin::setOwed(int value) {
    auto* store = engine::UserDefault::getInstance();
    if (value > 0)
        store->setIntegerForKey(kKeyOwed, value);
    else
        store->deleteValueForKey(kKeyOwed);
    store->flush();
}

void Coin::addOwed(int amount) {
    if (amount <= 0) return; // only gains fly
    // The sum stops at INT_MAX instead of wrapping to a negative count, which getOwed would read
    // as 0.
    setOwed(static_cast<int>(std::min<long long>(static_cast<long long>(getOwed()) + amount, INT_MAX)));
}

bool Coin::settleOwed(int amount) {
    engine::UserDefault::Group group;
    // Owed 30 settled with 50 leaves 0, not -20. A negative amount leaves the owed count alone.
    if (amount > 0) setOwed(std::max(getOwed() - amount, 0));
    return updateCoin(amount);
}

bool Coin::payOwedFromEarlierRun() {
    int owed = getOwed();
    if (owed == 0) {
        // A key can exist while the count reads 0, when the stored value is negative; setOwed(0)
        // deletes it.
        if (engine::UserDefault::getInstance()->hasKey(kKeyOwed)) setOwed(0);
        return false;
    }
    engine::logMessage(engine::LogLevel::Info, "coin", "%d coins owed by an earlier run are paid", owed);
    engine::UserDefault::Group group;
    setOwed(0);
    if (!updateCoin(owed)) {
        engine::logMessage(engine::LogLevel::Warn, "coin",
                           "the owed %d coins do not fit the balance; dropped", owed);
    }
    return true;
}
