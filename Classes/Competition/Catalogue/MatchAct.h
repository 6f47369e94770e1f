#pragma once

#include "engine/base/Ref.h"

#include <string>

class CSVParse;

// One skating act of "configs/act_config.csv": colour, difficulty, score, lock kind (0 free, 1 coins,
// 2 reward video), coin price, icon number and the skating skeleton's animation that performs it.
class MatchAct : public engine::Ref {
public:
    MatchAct() = default;
    ~MatchAct() override = default;

    // Fills the act from one data row; numbers read their leading digits, an empty cell reads 0.
    void initFromParser(CSVParse* parser, int row);

    int getId() const { return _id; }
    int getColorId() const { return _color; }
    int getDifficultValue() const { return _difficult; }
    int getActScore() const { return _score; }
    int getLock() const { return _lock; }
    int getCoin() const { return _coin; }
    int getActImageIndex() const { return _image; }
    std::string getActionName() const { return _actionName; }

    static constexpr int kLockFree = 0, kLockCoin = 1, kLockVideo = 2;

private:
    int _id = -1;
    int _color = 0;
    int _difficult = 0;
    int _score = 0;
    int _lock = -1;
    int _coin = 0;
    int _image = 0;
    std::string _actionName;
};
