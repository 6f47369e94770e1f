#pragma once

#include "AppFramework/SingleTon.h"

#include "engine/base/RefPtr.h"

#include <vector>

class Rank;

// The rank table "configs/rank_config.csv" (rivals plus the player's row, id 1) and the best position the
// player has reached ("key_rank_num", default 65).
class RankManager : public SingleTon<RankManager> {
public:
    // The one manager, created on first use (which loads the table) and kept for the process.
    static RankManager* getInstance();
    ~RankManager() override;

    // (Re)reads the table; rows handed out before are released.
    void loadConfig();
    // The rows in file order; they stay owned by the manager until the next load.
    void getRankVector(std::vector<Rank*>& out) const;
    // Reloads the table (so the player's row carries the stored fans and wins), then the rows by fans,
    // most first.
    void getRankVectorByOrder(std::vector<Rank*>& out);
    int getLastRank() const;
    // Stores the position and flushes, unconditionally.
    void setCurRankNum(int position);

    static bool sortByFans(const Rank* a, const Rank* b);

    static constexpr const char* kConfigFile = "configs/rank_config.csv";
    static constexpr const char* kRankKey = "key_rank_num";
    static constexpr int kDefaultRank = 65;

private:
    RankManager();
    void clearRows();

    std::vector<engine::RefPtr<Rank>> _rows;
};
