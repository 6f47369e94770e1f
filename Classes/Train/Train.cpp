/*
 * Turns one row of the practice table into a chapter object. Numbers and star cells are parsed
 * once in initFromParser, while the name is kept as a string id and looked up at each getName
 * call.
 */
#include "Train/Train.h"

#include "AppFramework/Localization.h"
#include "data/DataText.h"
#include "utils/CSVParse.h"
#include "utils/StringHelper.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

void Train::initFromParser(CSVParse* parser, int row) {
    if (!parser) return;
    _id = datatext::toInt(parser->getDatas(row, "id"));
    _name = datatext::toInt(parser->getDatas(row, "name"));
    _score = datatext::toInt(parser->getDatas(row, "score"));
    char column[16];
    for (int i = 0; i < kDotCount; ++i) {
        // Columns count from 1 and the array from 0: "dot_1" fills _dots[0], "dot_15" fills
        // _dots[14].
        std::snprintf(column, sizeof(column), "dot_%d", i + 1);
        _dots[i] = dotPos(parser, row, column);
    }
}

engine::Vec2 Train::dotPos(CSVParse* parser, int row, const char* column) {
    if (!parser) return engine::Vec2::ZERO;
    std::vector<std::string> pieces;
    if (!StringHelper::splitWithForm(parser->getDatas(row, column), pieces) || pieces.size() < 2)
        return engine::Vec2::ZERO;
    double x = std::strtod(pieces[0].c_str(), nullptr);
    // A cell with 120 and -300 gives (120, 300).
    double y = std::fabs(std::strtod(pieces[1].c_str(), nullptr));
    return engine::Vec2(static_cast<float>(x), static_cast<float>(y));
}

engine::Vec2 Train::getDot(int slot) const {
    if (slot < 1 || slot > kDotCount) return engine::Vec2::ZERO;
    return _dots[slot - 1];
}

std::string Train::getName() const {
    return appFramework::Localization::getInstance()->getString(_name);
}
