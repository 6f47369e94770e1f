/*
 * Loads the act table, builds picture paths for acts and keeps their unlock flags in the stored
 * settings. Reading, setting and clearing a flag, as well as the clash check during loading, go
 * through keyOf(), so a change to the key format reaches them together but orphans flags already
 * stored. Acts are handed out as raw pointers, which is why a reload retires the old ones instead
 * of freeing them.
 */
#include "Competition/Catalogue/MatchActManager.h"

#include "Competition/Catalogue/MatchAct.h"
#include "data/IRCManager.h"
#include "utils/CSVParse.h"

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/UserDefault.h"

#include <cstdio>
#include <new>

namespace {
constexpr const char* kTag = "MatchActManager";

// The format must hold exactly one int conversion; results beyond 127 characters are cut off.
std::string formatted(const char* format, int value) {
    char text[128];
    std::snprintf(text, sizeof text, format, value);
    return text;
}
} // namespace

MatchActManager* MatchActManager::getInstance() {
    // Never deleted, so act pointers stay usable until the process ends.
    static MatchActManager* instance = new (std::nothrow) MatchActManager();
    return instance;
}

MatchActManager::MatchActManager() {
    loadConfig();
}

void MatchActManager::loadConfig() {
    // Rows read before stay alive for the run: the chosen acts and the pages' row lists point into them.
    _retired.insert(_retired.end(), _acts.begin(), _acts.end());
    _acts.clear();
    engine::RefPtr<CSVParse> table(CSVParse::create(kConfigFile, false));
    if (!table) {
        engine::logMessage(engine::LogLevel::Error, kTag, "act table %s could not be read; no acts",
                           kConfigFile);
        // The list was cleared above, so a failed reload leaves the catalogue empty, not on its
        // earlier rows.
        return;
    }
    IRCManager* catalogue = IRCManager::getInstance();
    // Data starts at row 1, so a table with a single row yields no acts.
    for (unsigned r = 1; r < table->getRows(); ++r) {
        auto* act = new MatchAct();
        act->initFromParser(table.get(), static_cast<int>(r));
        // Act unlocks and owned catalogue items share the store's bare-id keys.
        if (catalogue->findCSVItem(keyOf(act)))
            engine::logMessage(engine::LogLevel::Error, kTag, "act %d has the key of a catalogue item",
                               act->getId());
        // An act with a clashing key is still added; the clash is only logged.
        _acts.push_back(act);
    }
}

std::string MatchActManager::getColorFile(int colour) {
    return formatted("ui_public/competition/act/btn_act%d.png", colour);
}

std::string MatchActManager::getActImageFile(int icon) {
    return formatted("ui_public/competition/act/icon/%d.png", icon);
}

std::string MatchActManager::getLockFile(int lockKind) {
    switch (lockKind) {
    case MatchAct::kLockCoin:
        return "ui_public/public/currency/coin.png";
    case MatchAct::kLockVideo:
        return "ui_public/public/get_free.png";
    default:
        return "";
    }
}

std::string MatchActManager::keyOf(const MatchAct* act) {
    return act ? std::to_string(act->getId()) : std::string();
}

// The lock kind is not consulted: a free act also answers false until a purchase is stored for it.
bool MatchActManager::isPurchase(const MatchAct* act) const {
    if (!act) return false;
    return engine::UserDefault::getInstance()->getBoolForKey(keyOf(act).c_str(), false);
}

// Only records the unlock; no coins are taken here.
void MatchActManager::purchase(const MatchAct* act) {
    if (!act) return;
    auto* store = engine::UserDefault::getInstance();
    store->setBoolForKey(keyOf(act).c_str(), true);
    store->flush();
}

void MatchActManager::unPurchaseAllAct() {
    // Every act's unlock is written, then committed at once: a kill in between leaves the table as it was.
    auto* store = engine::UserDefault::getInstance();
    // Retired acts are not visited, so the flag of an id absent from the current table stays as
    // stored.
    for (const MatchAct* act : _acts)
        store->setBoolForKey(keyOf(act).c_str(), false);
    store->flush();
}
