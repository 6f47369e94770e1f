#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

#include <string>

class CSVParse;

// One practice chapter: a row of "configs/dot_config.csv" with its number, name, score and up to 15 star
// positions in design units; (0, 0) marks a slot without a star.
class Train : public engine::Ref {
public:
    Train() = default;
    ~Train() override = default;

    // Fills every field from the data row.
    void initFromParser(CSVParse* parser, int row);
    // Reads one star cell "{x,y}"; y is taken as its absolute value. A cell without two numbers reads (0, 0).
    engine::Vec2 dotPos(CSVParse* parser, int row, const char* column);

    int getId() const { return _id; }
    engine::Vec2 getDot1() const { return _dots[0]; }
    engine::Vec2 getDot2() const { return _dots[1]; }
    engine::Vec2 getDot3() const { return _dots[2]; }
    engine::Vec2 getDot4() const { return _dots[3]; }
    engine::Vec2 getDot5() const { return _dots[4]; }
    engine::Vec2 getDot6() const { return _dots[5]; }
    engine::Vec2 getDot7() const { return _dots[6]; }
    engine::Vec2 getDot8() const { return _dots[7]; }
    engine::Vec2 getDot9() const { return _dots[8]; }
    engine::Vec2 getDot10() const { return _dots[9]; }
    engine::Vec2 getDot11() const { return _dots[10]; }
    engine::Vec2 getDot12() const { return _dots[11]; }
    engine::Vec2 getDot13() const { return _dots[12]; }
    engine::Vec2 getDot14() const { return _dots[13]; }
    engine::Vec2 getDot15() const { return _dots[14]; }
    // Slot 1..15 as stored, empty slots included; (0, 0) outside that range.
    engine::Vec2 getDot(int slot) const;
    int getScore() const { return _score; }
    // The chapter's name from the string table.
    std::string getName() const;
    int getNameId() const { return _name; }

    static constexpr int kDotCount = 15;

private:
    int _id = -1;
    engine::Vec2 _dots[kDotCount];
    int _score = 0;
    int _name = 0;
};
