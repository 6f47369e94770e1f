#pragma once

#include "engine/base/Ref.h"

#include <string>

class CSVParse;

// What the game reports when something that a mission waits for has happened.
enum Condition : int {
    CONDITION_MATCH_WIN = 1,     // a competition won
    CONDITION_SPA_FINISHED = 2,  // the spa left after a finished tool
    CONDITION_PHOTO_SHARED = 3,  // a photo shared
    CONDITION_NAILS_SAVED = 4,   // the nails saved
    CONDITION_PRACTICE_PASS = 5, // a practice chapter passed
};

// One row of "configs/mission_config.csv".
class Mission : public engine::Ref {
public:
    static constexpr int kTypeDaily = 2;
    static constexpr int kTypeGift = 3;

    Mission() = default;
    ~Mission() override = default;

    // Fills the fields from a data row; empty or missing cells read as 0 or "".
    void initFromParser(CSVParse* parser, int row);

    int getId() const { return _id; }
    int getMissionType() const { return _type; }
    int getCondition() const { return _condition; }
    int getConditionP1() const { return _p1; }
    int getCoin() const { return _coin; }
    int getRewardId() const { return _rewardId; }
    int getConditionP2() const { return _p2; }
    int getConditionP3() const { return _p3; }
    std::string getDescription() const { return _description; }
    std::string getDesIcon() const { return _desIcon; }

private:
    int _id = -1;
    int _coin = -1;
    int _rewardId = -1;
    int _type = 1;
    int _condition = 1;
    int _p1 = -1;
    int _p2 = -1;
    int _p3 = -1;
    std::string _description;
    std::string _desIcon;
};
