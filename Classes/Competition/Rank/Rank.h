#pragma once

#include "engine/base/Ref.h"

#include <string>

class CSVParse;

// One row of "configs/rank_config.csv": a rival, or the player when the id is 1 (whose wins and fans come
// from the stored settings at load).
class Rank : public engine::Ref {
public:
    Rank() = default;
    ~Rank() override = default;

    void initFromParser(CSVParse* parser, int row);

    int getId() const { return _id; }
    int getNameId() const { return _name; }
    // The displayed name from the string table.
    std::string getName() const;
    int getWinGameNum() const { return _winGameNum; }
    int getFansNum() const { return _fansNum; }
    bool isPlayer() const { return _id == kPlayerId; }

    static constexpr int kPlayerId = 1;
    static constexpr int kPlayerNameId = 16022;

private:
    int _id = 0;
    int _name = 0;
    int _winGameNum = 0;
    int _fansNum = 0;
};
