/*
 * Reads and writes the player's fan and win totals in UserDefault. Nothing is cached: each getter
 * goes to the store, and updateFans adds to those values, checks both new totals and only then
 * writes them through the setters.
 */
#include "Competition/Rank/Fans.h"

#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"

#include <climits>

Fans* Fans::getInstance() {
    static Fans* instance = new Fans();
    return instance;
}

namespace {
// A negative stored count (a damaged store) reads as 0, so gains still apply.
int storedCount(const char* key, int fallback) {
    int value = engine::UserDefault::getInstance()->getIntegerForKey(key, fallback);
    if (value >= 0) return value;
    engine::logMessage(engine::LogLevel::Warn, "Fans", "stored %s %d is negative; read as 0", key, value);
    return 0;
}
} // namespace

int Fans::getFans() const {
    return storedCount(kFansKey, kDefaultFans);
}

int Fans::getWinGame() const {
    return storedCount(kWinGameKey, kDefaultWinGame);
}

void Fans::setFans(int fans) {
    auto* store = engine::UserDefault::getInstance();
    store->setIntegerForKey(kFansKey, fans);
    store->flush();
}

void Fans::setWinGame(int wins) {
    auto* store = engine::UserDefault::getInstance();
    store->setIntegerForKey(kWinGameKey, wins);
    store->flush();
}

bool Fans::updateFans(int fans, int wins) {
    // Widened before adding, since an int sum past INT_MAX would overflow before the range check
    // below could see it.
    long long totalFans = static_cast<long long>(getFans()) + fans;
    long long totalWins = static_cast<long long>(getWinGame()) + wins;
    // Fans may be lost but wins may not: from 188 fans, -100 leaves 88, while -200 would give -12
    // and is refused.
    if (totalFans < 0 || wins < 0) return false;
    if (totalFans > INT_MAX || totalWins > INT_MAX) {
        engine::logMessage(engine::LogLevel::Warn, "Fans", "fans %lld or wins %lld too large; refused",
                           totalFans, totalWins);
        return false;
    }
    engine::UserDefault::Group group; // fans and wins in one commit
    setWinGame(static_cast<int>(totalWins));
    setFans(static_cast<int>(totalFans));
    return true;
}
