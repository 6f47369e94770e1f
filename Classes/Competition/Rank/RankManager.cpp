/*
 * Keeps the ranking rows in memory and the player's position in the key-value store; neither is
 * derived from the other here. The table is loaded by the constructor and again by each ordered
 * query, which gives up the manager's hold on the rows an earlier query returned. A failed read
 * leaves the table, and so the results, empty.
 */
#include "Competition/Rank/RankManager.h"

#include "Competition/Rank/Rank.h"
#include "utils/CSVParse.h"

#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"

#include <algorithm>
#include <utility>

RankManager* RankManager::getInstance() {
    static RankManager* instance = new RankManager();
    return instance;
}

RankManager::RankManager() {
    loadConfig();
}

RankManager::~RankManager() {
    clearRows();
}

void RankManager::clearRows() {
    _rows.clear();
}

void RankManager::loadConfig() {
    clearRows();
    CSVParse* parser = CSVParse::create(kConfigFile, false);
    if (!parser) {
        engine::logMessage(engine::LogLevel::Error, "RankManager", "rank table %s could not be read",
                           kConfigFile);
        return;
    }
    // Row 0 is skipped, so file row 1 becomes _rows[0]; a table of one row or none yields no
    // ranks.
    for (unsigned row = 1; row < parser->getRows(); ++row) {
        auto rank = engine::RefPtr<Rank>::adopt(new Rank());
        rank->initFromParser(parser, static_cast<int>(row));
        _rows.push_back(std::move(rank));
    }
}

void RankManager::getRankVector(std::vector<Rank*>& out) const {
    out.assign(_rows.begin(), _rows.end());
}

void RankManager::getRankVectorByOrder(std::vector<Rank*>& out) {
    loadConfig();
    out.assign(_rows.begin(), _rows.end());
    // A stable sort leaves rows with equal fans in file order.
    std::stable_sort(out.begin(), out.end(), sortByFans);
}

int RankManager::getLastRank() const {
    return engine::UserDefault::getInstance()->getIntegerForKey(kRankKey, kDefaultRank);
}

void RankManager::setCurRankNum(int position) {
    auto* store = engine::UserDefault::getInstance();
    store->setIntegerForKey(kRankKey, position);
    store->flush();
}

bool RankManager::sortByFans(const Rank* a, const Rank* b) {
    return a->getFansNum() > b->getFansNum();
}
